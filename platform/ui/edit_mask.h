#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Platform::Ui {

// A Delphi edit mask ("!99/99/9999;1;_"): the pattern, whether the literals are stored with the
// value (the second part, "1") and the blank character (the third part). Translated to a Qt
// input mask for QLineEdit; "/" stands for the date separator ".".
class EditMask {
public:
    explicit EditMask(const QString &delphiMask);

    const QString &qtInputMask() const { return m_qtMask; }
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    // The value stored in the field for a line edit's displayed text: with literals when the mask
    // saves them (blanks become spaces), otherwise only the typed characters. Nothing typed at all
    // gives an empty text.
    QString storedValue(const QString &displayText) const;
    // The text to show for a stored value: a value without literals is spread over the input
    // positions.
    QString displayValue(const QString &stored) const;

private:
    QString m_qtMask;
    bool m_saveLiterals = true;
    QChar m_blank = QLatin1Char('_');
    std::vector<QChar> m_positions; // per displayed position: the literal, or QChar() for input
};

} // namespace Platform::Ui

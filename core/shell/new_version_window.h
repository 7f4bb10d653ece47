#pragma once

#include <QDialog>

class QLabel;

namespace Core {

// The notice of a newer program version (and of the classifier checks): a text, a link that a
// click opens with the desktop's handler before the window closes, and OK. Callers may replace
// both texts and the link's address between creation and showing.
class TfrNewVersion final : public QDialog {
    Q_OBJECT
public:
    // The newer version's notice: NewVersionInfo and the setup archive's address.
    TfrNewVersion(const QString &setupArchiveUrl, QWidget *parent = nullptr);

    void SetLink(const QString &text, const QString &address);

    QLabel *Label1; // the notice text
    QLabel *Label2; // the link; its tool tip holds the address a click opens

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Core

#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace Platform::Ui {

class DbGrid;

// The navigator under a grid: buttons to the first, prior, next and last shown record, with their
// hints, and the info panel that tells the focused record's place among the shown ones through a
// mask ("[RecordIndex] из [RecordCount]").
class DbGridNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DbGridNavigator(DbGrid *grid, QWidget *parent = nullptr);

    void setInfoMask(const QString &mask);
    QString infoText() const;

    QToolButton *buttonFirst = nullptr, *buttonPrior = nullptr, *buttonNext = nullptr, *buttonLast = nullptr;
    QLabel *infoPanel = nullptr;

private:
    void refresh();

    DbGrid *m_grid; // not owned
    QString m_mask = QStringLiteral("[RecordIndex] из [RecordCount]");
};

} // namespace Platform::Ui

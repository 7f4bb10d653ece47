#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace Benefits {

// "Внимание.Ошибки при формировании файла выгрузки.": the list of errors that stopped a register
// file, beside the other windows until closed. At most one exists (frmMessErr).
class TfrmMessErr : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMessErr(QWidget *parent = nullptr);
    ~TfrmMessErr() override;

    QPlainTextEdit *cxMemoErr = nullptr;
    QPushButton *cxOK = nullptr, *cxPrint = nullptr;

    void cxPrintClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The open error window, or null.
extern TfrmMessErr *frmMessErr;

// Shows text in the error window: an open window gets the text and comes to the front; otherwise
// a new one is created (an MDI child of the main window when there is one) and listed among the
// main window's windows.
void ShowExportErrors(const QString &text);

} // namespace Benefits

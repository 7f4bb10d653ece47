#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace Platform::Ui {
class DbGrid;
}

// The windows of the exchange log of sick-leave certificates: the log of one certificate and the
// viewer of one logged message.
namespace SickLeave {

// The log of one certificate, read-only, over the main data module's dsELNLog. Made once for the
// run (frmELNLog) and reused; closing it only hides it.
class TfrmELNLog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmELNLog(QWidget *parent = nullptr);

    Platform::Ui::DbGrid *grid() const { return cxgrdbtblvwELNLog; }
    // A double click on a cell of the row (of dsELNLog) in the column of the field: the request
    // or the reply opens in the viewer, the description in a message box.
    void cxgrdbtblvwELNLogCellDblClick(int row, const QString &fieldName);

private:
    Platform::Ui::DbGrid *cxgrdbtblvwELNLog;
};

// The log window of the run; null before the first ShowElnLog.
extern TfrmELNLog *frmELNLog;

// Shows the log of the certificate IdEln modally, with its number in the caption; the list is
// read anew, so that rows written since are there.
void ShowElnLog(int IdEln, const QString &Number);

// The file name proposed for a logged message: the request id between "<ns1:REQUEST_ID>" and
// "</ns1:REQUEST_ID>" when the text names one (":REQUEST_ID>"), else the column's caption, "_"
// and the row's id. Only the file-name part is kept: the id comes from the fund's reply.
QString ProposedSoapName(const QString &Text, const QString &Caption, const QString &Id);

// The viewer of one logged message, which can save it to a file.
class TfElnLogViewer : public QDialog {
    Q_OBJECT
public:
    TfElnLogViewer(const QString &Text, const QString &Name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QPlainTextEdit *memo() const { return mmoSoap; }
    // Asks for the file (the save dialog) and writes the text there.
    void btnSaveToFileClick();

    // The path chosen in the save dialog, empty when cancelled; tests replace it.
    std::function<QString(TfElnLogViewer &)> chooseFile;

private:
    QPlainTextEdit *mmoSoap;
    QPushButton *btnSaveToFile;
    QString m_name;
};

// Shows the message in a viewer modally; the viewer lives for that one showing.
void ShowSoapMessage(const QString &Text, const QString &Name);

// Writes the text and one CR LF to the file: UTF-8 when the text holds "UTF-8" (this letter case),
// else windows-1251. Through a temporary file renamed into place, so that a failure leaves the
// old file as it was; then false with the reason in *error.
bool SaveSoapMessage(const QString &Path, const QString &Text, QString *error);

} // namespace SickLeave

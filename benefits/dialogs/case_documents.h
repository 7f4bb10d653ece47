#pragma once

#include <platform/db/data_set.h>

#include <QDialog>

class QAction;
class QEvent;

namespace Platform::Db {
class Transaction;
}
namespace Platform::Ui {
class DbGrid;
}

namespace Benefits {

// The select of dsRefOrd: every certificate and order of the person :id_empl, each marked with
// whether it is linked to the case :id_hl; certificates first.
extern const QString RefOrdToHLSql;

// The text of the editor's row of the documents of a case: "Количество документов " and the
// number of documents linked to the case, or "Нет документов".
QString caseDocumentsText(Platform::Db::Transaction &transaction, int caseId);

// "Перечень справок, приказов текущего ЛН": the certificates and orders of one person, where a
// click on a row (or Enter released in it) links the document to the case or unlinks it; each
// change is committed (retaining) at once. The caller sets the parameters id_empl and id_hl of
// dsRefOrd, opens it and runs exec().
class TfrmRefOrdToHL : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRefOrdToHL(QWidget *owner = nullptr);
    TfrmRefOrdToHL(Platform::Db::Transaction &transaction, QWidget *owner);
    ~TfrmRefOrdToHL() override;

    Platform::Db::DataSet dsRefOrd;
    Platform::Ui::DbGrid *cxHLFind = nullptr; // the view cxRefOrdToHL; owned by the dialog
    QAction *dxBarButtonClose = nullptr;

    // Flips the link of the current row, commits and reads the list again on the same row.
    void ToggleUsed();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    Platform::Db::Transaction &m_transaction;
    bool m_layoutRestored = false;
};

extern TfrmRefOrdToHL *frmRefOrdToHL;

// Opens the documents window on the person and the case modally over owner.
void ShowCaseDocuments(int personId, int caseId, QWidget *owner = nullptr);

} // namespace Benefits

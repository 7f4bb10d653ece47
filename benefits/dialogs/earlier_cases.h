#pragma once

#include <platform/db/data_set.h>

#include <QDialog>

class QAction;

namespace Platform::Db {
class Transaction;
}
namespace Platform::Ui {
class DbGrid;
}

namespace Benefits {

// The select of dsHLFind: the cases that the case :id_hl of the person :id_employes may continue,
// oldest first.
extern const QString HLFindSql;

// Set by an accept during the current showing; cleared when a dialog is made.
extern bool HLFindAccepted;

// "Журнал больничных листов": a list of benefit cases from which the user chooses the one that
// the current case continues. The caller closes dsHLFind, keeps or replaces its select, sets the
// parameters, opens it and runs exec(); the choice comes back in PickedId (the case) and
// PickedText (its number); a close without accept gives PickedId 0 and an empty PickedText.
class TfrmHLFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHLFind(QWidget *owner = nullptr);
    TfrmHLFind(Platform::Db::Transaction &transaction, QWidget *owner);
    ~TfrmHLFind() override;

    Platform::Db::DataSet dsHLFind;
    Platform::Ui::DbGrid *cxHLFind = nullptr; // the view cxHLFindDBTableView1; owned by the dialog
    QAction *btExit = nullptr;
    QAction *actAcpt = nullptr;

    void actAcptExecute();
    void btExitClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    bool m_layoutRestored = false;
};

extern TfrmHLFind *frmHLFind;

} // namespace Benefits

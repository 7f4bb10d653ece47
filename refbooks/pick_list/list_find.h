#pragma once

#include <platform/db/data_set.h>

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QToolBar;

namespace Platform::Db {
class Transaction;
}
namespace Platform::Ui {
class DbGrid;
}

namespace Refbooks::PickList {

// Inputs of one showing of the dialog, set by the caller before it shows it: the list kind (4
// documents, 5 orders, 6 bank accounts, 7 Mir cards, 9 other organisations, 0 any other list,
// also the page of the person book that "Новая запись" opens), the quoted type codes of kinds 4
// and 5 as they go into an SQL "in" list, and the person whose records are listed.
extern int ListFindKind;
extern QString ListFindCodes;
extern int ListFindPersonId;
// Set when the user accepted a row during the current showing; cleared when a dialog is made.
extern bool ListFindAccepted;

class TfrListFind;
// The dialog while it is shown, or null.
extern TfrListFind *frListFind;

// Opens the person book on the person ListFindPersonId at the page ListFindKind (narrowed to the
// codes of kinds 4 and 5) modally over owner. Installed by the insured persons book, which sits
// beside this folder; without one "Новая запись" only reads the list again.
using NewRecordOpener = std::function<void(QWidget *owner, int kind, const QString &codes, int personId)>;
void setNewRecordOpener(NewRecordOpener opener);

// The pick-from-list dialog: one caller-supplied list of eleven columns (type, name, ID, NUMBER,
// DATE_ISSUE, BDATE, EDATE, name1, name2, name3, NOTE) over the given transaction (the main data
// module's Transact by default). The caller closes dsFind, sets its SelectSQL, recaptions or hides
// its fields, opens it and runs exec(); the choice comes back in the pick results of the run
// state (PickedId, PickedId2, PickedText, PickedText2). Closing without accept is a cancel:
// PickedId 0 and PickedText empty.
class TfrListFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrListFind(QWidget *owner = nullptr);
    TfrListFind(Platform::Db::Transaction &transaction, QWidget *owner);
    ~TfrListFind() override;

    Platform::Db::DataSet dsFind;
    Platform::Ui::DbGrid *cxFind = nullptr; // owned by the dialog

    QAction *dxBarButtonExit = nullptr;
    QAction *dxBarButtonAccpt = nullptr;
    QAction *dxBarButtonNew = nullptr;

    // A column of the grid by its field name (case-insensitive); the caption is its display label.
    Platform::Db::Field &column(const QString &fieldName) const { return dsFind.FieldByName(fieldName); }

    void btAcptClick();
    void btNewClick();
    void btExitClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QString text(const char *field) const;

    QToolBar *m_bar = nullptr; // owned by the dialog
    bool m_layoutRestored = false;
};

} // namespace Refbooks::PickList

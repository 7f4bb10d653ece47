#pragma once

#include <platform/db/data_set.h>

#include <QWidget>

class QAction;
class QStandardItemModel;
class QToolBar;
class QTreeView;

namespace Refbooks::Books {

// One edition of the OKVED classifier as a read-only tree: every row of the edition's table,
// expired ones included, hung by ID_PARENT under ID (0 marks a top-level node). Browse mode: an MDI
// child; pick mode: a hidden top-level window shown modally, whose accept hands the node back
// through PickedId (ID), PickedText (CODE) and PickedText2 (NAME).
class TfrmRefOKVED : public QWidget {
    Q_OBJECT
public:
    enum class Edition { First, Second, SecondWithRates }; // KL_OKVED, KL_OKVED2, KL_OKVED22

    TfrmRefOKVED(QWidget *owner, bool selectMode, Edition edition = Edition::First);
    ~TfrmRefOKVED() override;

    Edition edition() const { return m_edition; }
    QString formName() const;
    const bool SelectMode;

    Platform::Db::DataSet dsOKVED;
    QTreeView *cxDBTreeList1;
    QToolBar *tools;
    QAction *actAcpt;
    QAction *actClose;
    QAction *actExpand;
    QAction *actCollapse;

    // The node with this ID becomes current; false when there is none.
    bool focusNode(int id);
    int focusedId() const;
    void ShowModal();
    // Binds the main window's expand and collapse buttons to this tree.
    void FormActivate();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void accept();
    void build();

    Edition m_edition;
    QStandardItemModel *m_model;
    bool m_closing = false;
    bool m_closedOnce = false;
    bool m_shown = false;
};

// The window of each edition that is open (or shown as a pick dialog), or null.
extern TfrmRefOKVED *frmRefOKVED;
extern TfrmRefOKVED *frmRefOKVED2;
extern TfrmRefOKVED *frmRefOKVED22;

} // namespace Refbooks::Books

/*
 * Lets the user mark which of a person's documents belong to a case, and builds the short text
 * that counts them. ShowCaseDocuments fills the two parameters of dsRefOrd, opens it and runs the
 * dialog; a click or a released Enter leads to ToggleUsed, which writes through a stored
 * procedure, commits and reopens the list. The mark on a row is computed by the select, so the
 * reopening is what makes a change visible. The parameters stay in dsRefOrd while the dialog lives
 * and also name the case for the writes.
 */
#include "case_documents.h"

#include <core/data/main_data_module.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace Benefits {

TfrmRefOrdToHL *frmRefOrdToHL = nullptr;

// Certificates and orders come from separate tables, so a link is identified by id_object together
// with type_object: certificate 5 and order 5 stay distinct. Each half writes the same exists test
// twice, once as text for the user (ISOK_STR) and once as 1 or 0 (ISOK), which ToggleUsed reads.
// The coalesce calls are needed because a null joined with || would make the whole NAME null. The
// final sort is by TYPE_OBJ, then NAME.
const QString RefOrdToHLSql = QStringLiteral(
    "select r.id id, (select int_code from kl_type_object where code = 'REF') type_obj, "
    "k.name||' (№ '||coalesce(r.series, '')||' '||coalesce(r.number, '')|| ' от '||"
    "(select result from get_date_to_str(r.date_issue, 1))||'; '|| iif(r.name1 is null, '', "
    "(select name from get_name_employe(r.name1, r.name2, r.name3, null)))||')' name, "
    "iif((exists(select 1 from bd_ref_ord_to_hl b1 where b1.id_object = r.id and b1.type_object = "
    "(select int_code from kl_type_object where code = 'REF') and b1.id_hl = :id_hl)), "
    "'документ используется в текущем ЛН', '-') isok_str ,"
    "iif((exists(select 1 from bd_ref_ord_to_hl b1 where b1.id_object = r.id and b1.type_object = "
    "(select int_code from kl_type_object where code = 'REF') and b1.id_hl = :id_hl)), 1, 0) isok "
    "from bd_reference r left join kl_reference_view k on k.id = r.id_reference_view "
    "left join kl_type_object kt on kt.int_code = r.type_object and kt.code = 'ISR' "
    "left join bd_employes_insur e on e.id = r.id_object_new where e.id = :id_empl "
    "union all "
    "select ro.id id, (select int_code from kl_type_object where code = 'ORD') type_obj, "
    "ko.name||' (№ '||coalesce(ro.number, '')|| ' от '||(select result from get_date_to_str(ro.date_order, 1))||')' "
    "name, iif((exists(select 1 from bd_ref_ord_to_hl bb where bb.id_object = ro.id and bb.type_object = "
    "(select int_code from kl_type_object where code = 'ORD') and bb.id_hl = :id_hl)),"
    "'документ используется в текущем ЛН', '-') isok_str ,    "
    "iif((exists(select 1 from bd_ref_ord_to_hl bb where bb.id_object = ro.id and bb.type_object = "
    "(select int_code from kl_type_object where code = 'ORD') and bb.id_hl = :id_hl)),1, 0) isok "
    "from bd_order ro left join kl_type_order ko on ko.id = ro.id_type_order "
    "left join kl_type_object kto on kto.int_code = ro.type_object and kto.code = 'ISR' "
    "left join bd_employes_insur eo on eo.id = ro.id_object_new "
    "left join bd_ref_ord_to_hl be  on  be.id_object = ro.id and be.type_object = ro.type_object and be.id_hl = :id_hl "
    "where eo.id = :id_empl order by 2, 3");

namespace {
const QString kLayoutName = QStringLiteral("frmRefOrdToHL");
}

QString caseDocumentsText(Platform::Db::Transaction &transaction, int caseId) {
    // The count yields one row even when nothing is linked, so that case arrives as 0 and gives
    // the second text; three links give "Количество документов 3".
    Platform::Ui::TReadQuery q(QStringLiteral("select count(bb.id) res from bd_ref_ord_to_hl bb where bb.id_hl = :id"),
                               transaction, false, false);
    q.query().setParam(QStringLiteral("id"), caseId);
    q.query().execute();
    const int count = q.FieldValue(QStringLiteral("RES")).toInt();
    return count > 0 ? QStringLiteral("Количество документов ") + QString::number(count)
                     : QStringLiteral("Нет документов");
}

// Core::DM must already exist, because its transaction is taken here.
TfrmRefOrdToHL::TfrmRefOrdToHL(QWidget *owner)
    : TfrmRefOrdToHL(Core::DM->Transact, owner) {}

// Only a reference to the transaction is kept, so it must outlive the dialog.
TfrmRefOrdToHL::TfrmRefOrdToHL(Platform::Db::Transaction &transaction, QWidget *owner)
    : QDialog(owner), dsRefOrd(transaction, QStringLiteral("dsRefOrd")), m_transaction(transaction) {
    build();
}

TfrmRefOrdToHL::~TfrmRefOrdToHL() {
    // The pointer is cleared only if it refers to this dialog, so destroying one instance does not
    // drop another.
    if (frmRefOrdToHL == this)
        frmRefOrdToHL = nullptr;
    // The grid reads dsRefOrd, a member that is gone before QDialog frees its children.
    delete cxHLFind;
    cxHLFind = nullptr;
}

void TfrmRefOrdToHL::build() {
    using Type = Platform::Db::ColumnInfo::Type;
    setWindowTitle(QStringLiteral("Перечень справок, приказов текущего ЛН"));
    resize(760, 400);
    dsRefOrd.SelectSQL = RefOrdToHLSql;
    dsRefOrd.KeyField = QStringLiteral("ID");
    // The two visible fields are added first because showEvent sets the widths of header sections
    // 0 and 1 by position.
    auto &name = dsRefOrd.addDataField(QStringLiteral("NAME"), Type::Text, 667);
    name.setDisplayLabel(QStringLiteral("Справка , приказ"));
    auto &used = dsRefOrd.addDataField(QStringLiteral("ISOK_STR"), Type::Text, 40);
    used.setDisplayLabel(QStringLiteral("Используется в текущем ЛН"));
    // These stay out of sight but are needed by ToggleUsed: ID and TYPE_OBJ identify the document,
    // ISOK holds its present state.
    for (const char *hidden : {"ID", "TYPE_OBJ", "ISOK"})
        dsRefOrd.addDataField(QLatin1String(hidden), Type::Integer).setVisible(false);
    for (int i = 0; i < dsRefOrd.fieldCount(); ++i)
        dsRefOrd.field(i).setReadOnly(true);

    auto *bar = new QToolBar(QStringLiteral("tools"), this);
    dxBarButtonClose = bar->addAction(QStringLiteral("Выход"), this, &QDialog::reject);

    cxHLFind = new Platform::Ui::DbGrid(&dsRefOrd, this);
    cxHLFind->setObjectName(QStringLiteral("cxRefOrdToHL"));
    cxHLFind->setAllowEditing(false);
    cxHLFind->setAllowInserting(false);
    cxHLFind->setAllowDeleting(false);
    cxHLFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxHLFind->installEventFilter(this);
    // Qt does not support exceptions leaving a slot, so a database error in ToggleUsed has to be
    // dealt with inside RunShowingErrors. The same holds for the call in eventFilter.
    connect(cxHLFind, &QAbstractItemView::clicked, this,
            [this] { Platform::Ui::RunShowingErrors([this] { ToggleUsed(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(cxHLFind);
}

bool TfrmRefOrdToHL::eventFilter(QObject *watched, QEvent *event) {
    if (watched == cxHLFind && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true keeps the
        // handled release from reaching the grid.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Platform::Ui::RunShowingErrors([this] { ToggleUsed(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRefOrdToHL::ToggleUsed() {
    if (!dsRefOrd.isActive() || dsRefOrd.isEmpty())
        return;
    // The position is saved before the reopening below, which loses the current row.
    const int recNo = dsRefOrd.RecNo();
    cxHLFind->setUpdatesEnabled(false);
    // The destructor turns repainting back on at every exit, also when the query or the commit
    // throws; otherwise the grid would stay frozen.
    struct Resume {
        QWidget *w;
        ~Resume() { w->setUpdatesEnabled(true); }
    } resume{cxHLFind};
    // The new state is the opposite of the one last read: ISOK 1 sends 0 and unlinks, ISOK 0 sends
    // 1 and links.
    const int flag = dsRefOrd.FieldByName(QStringLiteral("ISOK")).asInteger() == 1 ? 0 : 1;
    {
        Platform::Ui::TReadQuery q(QStringLiteral("select result from set_isok_doc_hl(:id_object, :type_object, "
                                                  ":id_hl, :isok)"),
                                   m_transaction, false, false);
        q.query().setParam(QStringLiteral("id_object"), dsRefOrd.FieldByName(QStringLiteral("ID")).value());
        q.query().setParam(QStringLiteral("type_object"), dsRefOrd.FieldByName(QStringLiteral("TYPE_OBJ")).value());
        // The case is taken from the list's own parameter, so the write goes to the same case
        // whose marks are shown.
        q.query().setParam(QStringLiteral("id_hl"), dsRefOrd.param(QStringLiteral("id_hl")));
        q.query().setParam(QStringLiteral("isok"), flag);
        q.query().execute();
    }
    // The query object is already destroyed by the end of the block above when the transaction is
    // committed.
    Platform::Ui::TryCommit(m_transaction, false);
    dsRefOrd.Close();
    dsRefOrd.Open();
    // The row number is capped in case the list has become shorter: row 7 of a list that now has 5
    // rows becomes row 5. An empty list has no row to go to.
    if (!dsRefOrd.isEmpty())
        dsRefOrd.setRecNo(std::min(recNo, dsRefOrd.RecordCount()));
}

void TfrmRefOrdToHL::showEvent(QShowEvent *event) {
    // Runs on the first show only; repeating it would throw away widths the user has changed
    // since. The default widths are set before the stored layout is restored, so that the stored
    // ones win.
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        cxHLFind->horizontalHeader()->resizeSection(0, 500);
        cxHLFind->horizontalHeader()->resizeSection(1, 225);
        Platform::Ui::restoreLayout(kLayoutName, *this);
    }
    QDialog::showEvent(event);
}

// Closing by the button, by Esc or by the window frame all pass through here, so the layout is
// stored each time.
void TfrmRefOrdToHL::done(int result) {
    Platform::Ui::storeLayout(kLayoutName, *this);
    QDialog::done(result);
}

void ShowCaseDocuments(int personId, int caseId, QWidget *owner) {
    TfrmRefOrdToHL dialog(owner);
    // The dialog lives on the stack, and its destructor resets this pointer on return or on an
    // exception.
    frmRefOrdToHL = &dialog;
    dialog.dsRefOrd.Close();
    // Both parameters must be set before Open, since the select uses them in its filter and its
    // marks.
    dialog.dsRefOrd.setParam(QStringLiteral("id_empl"), personId);
    dialog.dsRefOrd.setParam(QStringLiteral("id_hl"), caseId);
    dialog.dsRefOrd.Open();
    dialog.exec();
}

} // namespace Benefits

/*
 * Lets the user pick one of the cases that a stored procedure offers as a parent for the given
 * case, and hands the choice back through globals. The select needs :id_hl and :id_employes set
 * and dsHLFind opened before a row can be picked. Accepting stores the row's id and number in
 * Core::PickedId and Core::PickedText and raises HLFindAccepted; any other way of closing clears
 * both in done. The caller reads these after the dialog has finished.
 */
#include "earlier_cases.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace Benefits {

bool HLFindAccepted = false;
TfrmHLFind *frmHLFind = nullptr;

// The join condition 1 = 1 pairs every case with every row of the procedure, and the where clause
// then keeps only the cases whose id it returned. The names come from subselects, so a case
// without a doctor still appears, with an empty name.
const QString HLFindSql = QStringLiteral(
    "select h.id, h.number, h.date_out, h.bdate_period, h.edate_period, "
    "(select name from bd_employes_doc where id = h.id_employes_doctor1_new) name, "
    "(select name from bd_employes_doc where id = h.id_employes_doctor_out_new) name1, "
    "(select v.code from kl_view_aid v where v.id = h.id_view_aid) viewaidstr "
    "from bd_hl h left join get_hl_for_parent(:id_hl, :id_employes) pr on 1 = 1 where h.id = pr.id "
    "order by h.date_out");

namespace {
const QString kLayoutName = QStringLiteral("frmHLFind");
}

TfrmHLFind::TfrmHLFind(QWidget *owner)
    : TfrmHLFind(Core::DM->Transact, owner) {}

TfrmHLFind::TfrmHLFind(Platform::Db::Transaction &transaction, QWidget *owner)
    : QDialog(owner), dsHLFind(transaction, QStringLiteral("dsHLFind")) {
    // The flag is lowered only here, so each pick needs a newly constructed dialog; after an
    // accepted run it would still be true.
    HLFindAccepted = false;
    build();
}

TfrmHLFind::~TfrmHLFind() {
    if (frmHLFind == this)
        frmHLFind = nullptr;
    // The grid reads dsHLFind, a member that is gone before QDialog frees its children.
    delete cxHLFind;
    cxHLFind = nullptr;
}

void TfrmHLFind::build() {
    using Type = Platform::Db::ColumnInfo::Type;
    setWindowTitle(QStringLiteral("Журнал больничных листов"));
    resize(900, 400);
    dsHLFind.SelectSQL = HLFindSql;
    dsHLFind.KeyField = QStringLiteral("ID");
    struct Column {
        const char *name;
        Type type;
        int size;
        const char *caption;
    };
    // The order of the entries is the order in which the fields are added to the data set.
    static const Column columns[] = {
        {"VIEWAIDSTR", Type::Text, 300, "Вид нетрудоспособности"},
        {"ID", Type::Integer, 0, "ID"},
        {"NUMBER", Type::Text, 12, "Номер БЛ"},
        {"DATE_OUT", Type::Date, 0, "Дата выдачи"},
        {"BDATE_PERIOD", Type::Date, 0, "Период нетрудоспособности с"},
        {"EDATE_PERIOD", Type::Date, 0, "Период нетрудоспособности по"},
        {"NAME", Type::Text, 250, "Врач, выдавший БЛ"},
        {"NAME1", Type::Text, 250, "Врач, закрывший БЛ"},
    };
    for (const Column &c : columns) {
        auto &f = dsHLFind.addDataField(QLatin1String(c.name), c.type, c.size);
        // The captions are Cyrillic and need UTF-8 decoding, while the plain ASCII field names can
        // go through QLatin1String.
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setReadOnly(true);
        if (c.type == Type::Date)
            f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    }
    // ID is hidden but must stay in the data set, as it is the key field and the value handed
    // back.
    dsHLFind.FieldByName(QStringLiteral("ID")).setVisible(false);

    auto *bar = new QToolBar(QStringLiteral("Tools"), this);
    btExit = bar->addAction(QStringLiteral("Выход"), this, &TfrmHLFind::btExitClick);
    actAcpt = bar->addAction(QStringLiteral("Выбрать"), this, &TfrmHLFind::actAcptExecute);
    actAcpt->setObjectName(QStringLiteral("actAcpt"));

    cxHLFind = new Platform::Ui::DbGrid(&dsHLFind, this);
    cxHLFind->setObjectName(QStringLiteral("cxHLFindDBTableView1"));
    cxHLFind->setAllowEditing(false);
    cxHLFind->setAllowInserting(false);
    cxHLFind->setAllowDeleting(false);
    cxHLFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxHLFind->setHeaderAutoHeight(true);
    cxHLFind->setColumnAutoWidth(true);
    // The clicked index is ignored: the choice is read from the current row of dsHLFind.
    connect(cxHLFind, &QAbstractItemView::doubleClicked, this, [this] { actAcptExecute(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(cxHLFind);
}

void TfrmHLFind::actAcptExecute() {
    // With a closed or empty list the dialog still accepts, giving id 0 and an empty text, so the
    // caller must be ready for 0 even when HLFindAccepted is true.
    const bool row = dsHLFind.isActive() && !dsHLFind.isEmpty();
    // Must be set before accept(), which calls done(); done would otherwise wipe the values stored
    // below.
    HLFindAccepted = true;
    Core::PickedId = row ? dsHLFind.FieldByName(QStringLiteral("ID")).asInteger() : 0;
    Core::PickedText = row ? dsHLFind.FieldByName(QStringLiteral("NUMBER")).asString() : QString();
    accept();
}

void TfrmHLFind::btExitClick() { reject(); }

void TfrmHLFind::showEvent(QShowEvent *event) {
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        Platform::Ui::restoreLayout(kLayoutName, *this);
    }
    QDialog::showEvent(event);
}

void TfrmHLFind::done(int result) {
    // Leaving without a choice also removes what an earlier pick left in the globals, so an old id
    // cannot be mistaken for a new one.
    if (!HLFindAccepted) {
        Core::PickedId = 0;
        Core::PickedText.clear();
    }
    Platform::Ui::storeLayout(kLayoutName, *this);
    QDialog::done(result);
}

} // namespace Benefits

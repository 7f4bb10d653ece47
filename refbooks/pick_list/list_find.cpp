#include "list_find.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>

#include <QAction>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

namespace Refbooks::PickList {

int ListFindKind = 0;
QString ListFindCodes;
int ListFindPersonId = 0;
bool ListFindAccepted = false;
TfrListFind *frListFind = nullptr;

namespace {

NewRecordOpener &opener() {
    static NewRecordOpener o;
    return o;
}

const QString kLayoutName = QStringLiteral("frListFind");

} // namespace

void setNewRecordOpener(NewRecordOpener o) { opener() = std::move(o); }

TfrListFind::TfrListFind(QWidget *owner)
    : TfrListFind(Core::DM->Transact, owner) {}

TfrListFind::TfrListFind(Platform::Db::Transaction &transaction, QWidget *owner)
    : QDialog(owner), dsFind(transaction, QStringLiteral("dsFind")) {
    ListFindAccepted = false;
    build();
}

TfrListFind::~TfrListFind() {
    if (frListFind == this)
        frListFind = nullptr;
    // The grid and its model read dsFind, a member that is gone before QDialog frees its children.
    delete cxFind;
    cxFind = nullptr;
}

void TfrListFind::build() {
    using Type = Platform::Db::ColumnInfo::Type;
    setWindowTitle(QStringLiteral("Выбор справки, свидетельства , договора, приказа, банковских реквизитов, иной  организации"));
    resize(900, 400);

    struct Column {
        const char *name;
        Type type;
        int size;
        const char *caption;
        int width;
    };
    static const Column columns[] = {
        {"type", Type::Text, 255, "Вид/Тип", 243},
        {"name", Type::Text, 255, "Серия / номер", 227},
        {"ID", Type::Integer, 0, "ID", 0},
        {"NUMBER", Type::Text, 50, "Номер", 96},
        {"DATE_ISSUE", Type::Timestamp, 0, "Дата выдачи/Дата приказа", 131},
        {"BDATE", Type::Timestamp, 0, "Дата начала", 100},
        {"EDATE", Type::Timestamp, 0, "Дата окончания", 100},
        {"name1", Type::Text, 255, "Фамилия", 100},
        {"name2", Type::Text, 255, "Имя", 100},
        {"name3", Type::Text, 255, "Отчество", 100},
        {"NOTE", Type::Text, 255, "Примечания", 150},
    };
    for (const Column &c : columns) {
        auto &f = dsFind.addDataField(QString::fromLatin1(c.name), c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setReadOnly(true);
        if (c.type == Type::Timestamp)
            f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    }
    dsFind.FieldByName(QStringLiteral("ID")).setVisible(false);
    dsFind.FieldByName(QStringLiteral("NUMBER")).setEmptyAsNull(true);
    dsFind.FieldByName(QStringLiteral("NOTE")).setEmptyAsNull(true);

    m_bar = new QToolBar(QStringLiteral("Tool"), this);
    dxBarButtonExit = m_bar->addAction(QStringLiteral("Выход"), this, &TfrListFind::btExitClick);
    dxBarButtonAccpt = m_bar->addAction(QStringLiteral("Выбрать"), this, &TfrListFind::btAcptClick);
    dxBarButtonNew = m_bar->addAction(QStringLiteral("Новая запись"), this, &TfrListFind::btNewClick);
    dxBarButtonExit->setToolTip(QStringLiteral("Выход"));
    dxBarButtonAccpt->setToolTip(QStringLiteral("Выбрать"));
    dxBarButtonNew->setToolTip(QStringLiteral("Новая запись"));

    cxFind = new Platform::Ui::DbGrid(&dsFind, this);
    cxFind->setObjectName(QStringLiteral("cxFindDBTableView"));
    cxFind->setAllowEditing(false);
    cxFind->setAllowInserting(false);
    cxFind->setAllowDeleting(false);
    cxFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(cxFind, &QAbstractItemView::doubleClicked, this, [this] { btAcptClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(cxFind);
}

QString TfrListFind::text(const char *field) const {
    if (!dsFind.isActive() || dsFind.isEmpty())
        return {};
    return dsFind.FieldByName(QString::fromLatin1(field)).text();
}

void TfrListFind::btAcptClick() {
    const int id = dsFind.isActive() && !dsFind.isEmpty() ? dsFind.FieldByName(QStringLiteral("ID")).asInteger() : 0;
    const QString sep(QLatin1Char('~'));
    Core::PickedText2.clear();
    if (column(QStringLiteral("name")).displayLabel() == QStringLiteral("Наименование банка")) {
        Core::PickedId = -1;
        Core::PickedId2 = id;
        Core::PickedText = text("name") + sep + text("name1") + sep + text("name2") + sep;
    } else if (column(QStringLiteral("type")).displayLabel() == QStringLiteral("Номер карты МИР")) {
        Core::PickedId = -1;
        Core::PickedId2 = id;
        Core::PickedText = text("type") + sep + text("name") + sep + text("name1") + sep + text("name2") + sep
                           + text("name3");
    } else if (ListFindKind == 9) {
        Core::PickedId = id;
        Core::PickedText = text("type") + sep + text("NUMBER") + sep + text("name") + sep + text("name1");
    } else {
        Core::PickedId = id;
        Core::PickedText = text("name");
        Core::PickedText2 = text("NUMBER");
    }
    ListFindAccepted = true;
    accept();
}

void TfrListFind::btNewClick() {
    if (opener())
        opener()(this, ListFindKind, ListFindCodes, ListFindPersonId);
    // The book may have added a record: the list shows it at once.
    if (dsFind.isActive())
        dsFind.Close();
    dsFind.Open();
}

void TfrListFind::btExitClick() { reject(); }

void TfrListFind::showEvent(QShowEvent *event) {
    if (!m_layoutRestored) {
        m_layoutRestored = true;
        static const int widths[] = {243, 227, 0, 96, 131, 100, 100, 100, 100, 100, 150};
        auto *header = cxFind->horizontalHeader();
        for (int i = 0; i < header->count() && i < int(std::size(widths)); ++i)
            if (widths[i] > 0)
                header->resizeSection(i, widths[i]);
        Platform::Ui::restoreLayout(kLayoutName, *this, {header});
    }
    QDialog::showEvent(event);
}

void TfrListFind::done(int result) {
    Platform::Ui::storeLayout(kLayoutName, *this, {cxFind->horizontalHeader()});
    if (!ListFindAccepted) {
        Core::PickedId = 0;
        Core::PickedText.clear();
    }
    QDialog::done(result);
}

} // namespace Refbooks::PickList

#include "address_page.h"

#include "book_hooks.h"

#include <core/data/main_data_module.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Refbooks::Books {

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kNoIndex = QStringLiteral("000000");

// The rows that cannot be typed while the address comes from KLADR.
const char *const kPlaceRows[] = {"ADDRESS",      "A_COUNTRY", "A_REGION", "A_AREA", "A_CITY", "A_SETTLEMENT",
                                  "A_STREET",     "A_HOME",    "A_FLAT",   "A_KORP", "A_INDEX"};

QString writtenColumns(bool withFias) {
    QString c = QStringLiteral(
        "ID_TYPE_ADDRESS, ADDRESS, ADDRES_CODE_KLADR, A_INDEX, A_COUNTRY, A_REGION, A_AREA, A_CITY, "
        "A_SETTLEMENT, A_STREET, A_HOME, A_KORP, A_FLAT, A_BDATE, A_EDATE, ISACTUAL, A_BUILD, ISKLADR, KODREG, "
        "KODRAI, KODTOW, KODNAS, KODULI, GNI, NOTE, TYPE_OBJECT, ID_EMPLOYE_NEW, DATE_EXPIRY");
    if (withFias)
        c += QStringLiteral(", ADDRES_GUID_FIAS");
    return c;
}

} // namespace

AddressPage::AddressPage(const Options &options, QWidget *parent)
    : QWidget(parent),
      dsTypeAddr(Core::DM->Transact, QStringLiteral("dsTypeAddr")),
      dsAddrIns(Core::DM->Transact, QStringLiteral("dsAddrIns")),
      srAddrIns(&dsAddrIns),
      m_options(options) {
    dsTypeAddr.SelectSQL =
        QStringLiteral("select k.id, k.name\nfrom KL_TYPE_ADDRESS k\nwhere k.code in ('FCT', 'JUR')\norder by 2");
    dsTypeAddr.Open();

    dsAddrIns.SelectSQL = QStringLiteral(
        "select a.* from BD_ADDRESS a\n"
        "where a.ID_INSURED_NEW = :id_insured and a.TYPE_OBJECT = :type_object\n"
        "and coalesce(a.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)");
    dsAddrIns.RefreshSQL = QStringLiteral("select a.* from BD_ADDRESS a where a.ID = :OLD_ID");
    const QString columns = writtenColumns(options.withFias);
    QStringList params;
    QStringList sets;
    for (const QString &c : columns.split(QStringLiteral(", "))) {
        params << QLatin1Char(':') + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    dsAddrIns.InsertSQL = QStringLiteral("insert into BD_ADDRESS (ID, ID_INSURED_NEW, %1) values (:ID, :ID_INSURED_NEW, %2)")
                              .arg(columns, params.join(QStringLiteral(", ")));
    dsAddrIns.UpdateSQL =
        QStringLiteral("update BD_ADDRESS set %1 where ID = :OLD_ID").arg(sets.join(QStringLiteral(", ")));
    dsAddrIns.DeleteSQL = QStringLiteral("delete from BD_ADDRESS where ID = :OLD_ID");
    dsAddrIns.KeyField = QStringLiteral("ID");
    dsAddrIns.GeneratorName = QStringLiteral("GEN_BD_ADDRESS_ID");
    dsAddrIns.keyGeneration = DataSet::KeyGeneration::BeforePost;

    const auto text = [this](const char *name, int size, const char *label = nullptr) -> Field & {
        Field &f = dsAddrIns.addDataField(QString::fromLatin1(name), ColumnInfo::Type::Text, size);
        if (label)
            f.setDisplayLabel(QString::fromUtf8(label));
        f.setEmptyAsNull(true);
        return f;
    };
    const auto integer = [this](const char *name, const char *label = nullptr) -> Field & {
        Field &f = dsAddrIns.addDataField(QString::fromLatin1(name), ColumnInfo::Type::Integer);
        if (label)
            f.setDisplayLabel(QString::fromUtf8(label));
        return f;
    };
    Field &type = dsAddrIns.addLookupField(QStringLiteral("typeaddr"), QStringLiteral("ID_TYPE_ADDRESS"), dsTypeAddr,
                                           QStringLiteral("ID"), QStringLiteral("NAME"));
    type.setDisplayLabel(QStringLiteral("Тип адреса*"));
    integer("ISACTUAL", "Актуальность*");
    text("A_INDEX", 10, "Индекс*");
    if (options.withFias)
        text("ADDRES_GUID_FIAS", 36, "Код по ФИАС");
    text("ADDRES_CODE_KLADR", 50, "Адрес по КЛАДР");
    text("ADDRESS", 500, "Адрес");
    const std::pair<const char *, const char *> places[] = {
        {"A_COUNTRY", "Страна"}, {"A_REGION", "Субъект"}, {"A_AREA", "Район"},   {"A_CITY", "Город"},
        {"A_SETTLEMENT", "Населенный пункт"}, {"A_STREET", "Улица"}, {"A_HOME", "Дом"},
        {"A_FLAT", "Квартира"},                {"A_KORP", "Корпус\\Строение"}};
    for (const auto &[name, label] : places)
        text(name, 50, label).setVisible(false);
    for (auto [name, label] : {std::pair{"A_BDATE", "Действие адреса с"}, std::pair{"A_EDATE", "Действие адреса по"}}) {
        Field &f = dsAddrIns.addDataField(QString::fromLatin1(name), ColumnInfo::Type::Date);
        f.setDisplayLabel(QString::fromUtf8(label));
        f.setVisible(false);
    }
    text("NOTE", 255, "Примечание").setVisible(false);
    for (const char *name : {"A_BUILD", "GNI", "KODREG", "KODRAI", "KODTOW", "KODNAS", "KODULI"})
        text(name, 10).setVisible(false);
    for (const char *name : {"ID", "ID_TYPE_ADDRESS", "ISKLADR", "TYPE_OBJECT", "ID_EMPLOYE_NEW", "ID_INSURED_NEW"})
        integer(name).setVisible(false);
    dsAddrIns.addDataField(QStringLiteral("DATE_EXPIRY"), ColumnInfo::Type::Date).setVisible(false);
    dsAddrIns.FieldByName(QStringLiteral("ID_TYPE_ADDRESS")).setRequired(true);
    dsAddrIns.FieldByName(QStringLiteral("ID_TYPE_ADDRESS")).setDisplayLabel(QStringLiteral("Тип адреса*"));

    dsAddrIns.OnNewRecord = [](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ISACTUAL")).setValue(1);
        ds.FieldByName(QStringLiteral("ISKLADR")).setValue(0);
    };
    dsAddrIns.BeforeDelete = [](DataSet &) {
        if (ShowMessageBox(QStringLiteral("Удалить запись?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
            Abort();
    };
    dsAddrIns.BeforePost = [this](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ID_INSURED_NEW")).setValue(m_ownerId);
        ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(m_options.typeObject);
        const QString index = ds.FieldByName(QStringLiteral("A_INDEX")).asString().trimmed();
        if (index.isEmpty() || index == kNoIndex) {
            ds.FieldByName(QStringLiteral("A_INDEX")).setValue(kNoIndex);
            if (m_options.emptyIndexSetsAddress)
                ds.FieldByName(QStringLiteral("ADDRESS")).setValue(kNoIndex);
        }
    };
    dsAddrIns.AfterDelete = [](DataSet &) { TryCommit(Core::DM->Transact, false); };
    dsAddrIns.AfterPost = [this](DataSet &) {
        TryCommit(Core::DM->Transact, false);
        load(m_ownerId);
        if (afterPost)
            afterPost();
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    const std::pair<const char *, void (DataSet::*)()> commands[] = {
        {"Новый", &DataSet::Append},   {"Редактировать", &DataSet::Edit}, {"Отмена", &DataSet::Cancel},
        {"Удаление", &DataSet::Delete}, {"Сохранить", &DataSet::Post}};
    for (const auto &[caption, method] : commands) {
        QAction *a = bar->addAction(QString::fromUtf8(caption), this, [this, method = method] {
            RunShowingErrors([&] {
                if (dsAddrIns.isActive())
                    (dsAddrIns.*method)();
            });
        });
        if (method == &DataSet::Cancel)
            a->setToolTip(QStringLiteral("Отменить"));
        else if (method == &DataSet::Delete)
            a->setToolTip(QStringLiteral("Удалить"));
    }
    cxIsKLADR = new QCheckBox(QStringLiteral("Адрес из КЛАДРА"), this);
    bar->addWidget(cxIsKLADR);
    layout->addWidget(bar);

    m_stack = new QStackedWidget(this);
    grid = new DbGrid(&dsAddrIns, m_stack);
    grid->dataSetModel()->setCheckFields({QStringLiteral("ISACTUAL")});
    grid->setAllowEditing(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        try {
            dsAddrIns.Edit();
        } catch (const AbortError &) {
        }
    });
    panel = new EditPanel(&dsAddrIns, m_stack);
    panel->addLookupRow(QStringLiteral("ID_TYPE_ADDRESS"), QStringLiteral("Тип адреса*"), true, &dsTypeAddr);
    panel->addRow(QStringLiteral("ISACTUAL"), QStringLiteral("Актуальность*"), true, EditPanel::Kind::Check);
    panel->addRow(QStringLiteral("ADDRESS"), QStringLiteral("Адрес"), false, EditPanel::Kind::Text, 500);
    panel->addRow(QStringLiteral("A_INDEX"), QStringLiteral("Индекс*"), true, EditPanel::Kind::Digits, 6);
    if (options.withFias)
        panel->addRow(QStringLiteral("ADDRES_GUID_FIAS"), QStringLiteral("Код по ФИАС"), true, EditPanel::Kind::Text, 36);
    EditPanel::Row &kladr =
        panel->addRow(QStringLiteral("ADDRES_CODE_KLADR"), QStringLiteral("Адрес по КЛАДР"), false);
    kladr.edit->setReadOnly(true);
    kladrButton = new QToolButton(this);
    kladrButton->setText(QStringLiteral("…"));
    kladrClear = new QToolButton(this);
    kladrClear->setText(QStringLiteral("X"));
    kladr.buttons->addWidget(kladrButton);
    kladr.buttons->addWidget(kladrClear);
    // The address entry window comes with the address component; until the program registers it
    // the buttons cannot do their work.
    const bool addressComponent = bool(bookHooks().editAddress);
    kladrButton->setEnabled(addressComponent);
    kladrClear->setEnabled(addressComponent);
    connect(kladrButton, &QToolButton::clicked, this, &AddressPage::kladrButtonClick);
    connect(kladrClear, &QToolButton::clicked, this, &AddressPage::kladrClearClick);
    for (const auto &[name, label] : places)
        panel->addRow(QString::fromLatin1(name), QString::fromUtf8(label), QByteArray(name) == "A_HOME",
                      EditPanel::Kind::Text, 50);
    panel->addRow(QStringLiteral("A_BDATE"), QStringLiteral("Действие адреса с"), false);
    panel->addRow(QStringLiteral("A_EDATE"), QStringLiteral("Действие адреса по"), false);
    panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, EditPanel::Kind::Text, 255);
    m_stack->addWidget(grid);
    m_stack->addWidget(panel);
    layout->addWidget(m_stack, 1);

    connect(cxIsKLADR, &QCheckBox::clicked, this, &AddressPage::isKladrChanged);
    srAddrIns.OnStateChange = [this](DataSource &) {
        m_stack->setCurrentWidget(dsAddrIns.isEditing() ? static_cast<QWidget *>(panel) : grid);
    };
    srAddrIns.OnDataChange = [this](DataSource &, Field *) {
        const bool fromKladr = dsAddrIns.isActive() && !dsAddrIns.isEmpty() &&
                               dsAddrIns.FieldByName(QStringLiteral("ISKLADR")).asInteger() == 1;
        const QSignalBlocker block(cxIsKLADR);
        cxIsKLADR->setChecked(fromKladr);
        setKladrRowsState(fromKladr);
    };
    cxIsKLADR->setEnabled(addressComponent);
}

AddressPage::~AddressPage() {
    // The grid and the panel go first: they still read the data sets, which are members.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void AddressPage::load(const QVariant &ownerId) {
    m_ownerId = ownerId;
    dsAddrIns.Close();
    dsAddrIns.setParam(QStringLiteral("id_insured"), ownerId);
    dsAddrIns.setParam(QStringLiteral("type_object"), m_options.typeObject);
    dsAddrIns.Open();
}

void AddressPage::isKladrChanged(bool checked) {
    if (!dsAddrIns.isEditing()) {
        const QSignalBlocker block(cxIsKLADR);
        cxIsKLADR->setChecked(!checked);
        return;
    }
    dsAddrIns.FieldByName(QStringLiteral("ISKLADR")).setValue(checked ? 1 : 0);
    if (!checked)
        dsAddrIns.FieldByName(QStringLiteral("ADDRES_CODE_KLADR")).clear();
    setKladrRowsState(checked);
}

void AddressPage::setKladrRowsState(bool fromKladr) {
    kladrButton->setVisible(fromKladr);
    for (const char *name : kPlaceRows) {
        panel->setRowReadOnly(QString::fromLatin1(name), fromKladr);
        if (EditPanel::Row *r = panel->row(QString::fromLatin1(name)); r && r->edit) {
            r->edit->setFocusPolicy(fromKladr ? Qt::NoFocus : Qt::StrongFocus);
            r->edit->setStyleSheet(fromKladr ? QStringLiteral("color: gray") : QString());
        }
    }
}

void AddressPage::kladrButtonClick() {
    BookHooks &hooks = bookHooks();
    if (!hooks.editAddress)
        return;
    const bool empty = hooks.isAddressBaseEmpty && hooks.isAddressBaseEmpty();
    if (hooks.checkKladr)
        hooks.checkKladr(empty);
    if (empty)
        return;
    hooks.editAddress(dsAddrIns, QString(), 0);
}

void AddressPage::kladrClearClick() {
    if (!dsAddrIns.isActive())
        return;
    const std::pair<const char *, const char *> codes[] = {
        {"KODREG", "00"}, {"KODRAI", "000"}, {"KODTOW", "000"}, {"KODNAS", "000"}, {"KODULI", "0000"},
        {"A_INDEX", "000000"}, {"ADDRESS", "000000"}};
    for (const auto &[name, value] : codes)
        dsAddrIns.FieldByName(QString::fromLatin1(name)).setValue(QString::fromLatin1(value));
    for (const char *name : {"A_COUNTRY", "A_REGION", "A_AREA", "A_CITY", "A_SETTLEMENT", "A_STREET", "A_HOME",
                             "A_KORP", "A_FLAT", "A_BUILD", "ADDRES_CODE_KLADR"})
        dsAddrIns.FieldByName(QString::fromLatin1(name)).clear();
}

} // namespace Refbooks::Books

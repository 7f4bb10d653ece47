#include "insured_persons_book.h"

#include "account_cases.h"
#include "person_import.h"
#include "person_print.h"
#include "person_rules.h"

#include <core/data/checks.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <platform/db/statement.h>
#include <platform/print/prepared_report.h>
#include <platform/print/preview_window.h>
#include <platform/print/print_error.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/edit_mask.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <refbooks/books/book_hooks.h>
#include <refbooks/persons/person_window.h>
#include <refbooks/pick_list/list_find.h>

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Refbooks::Insured {

using namespace Platform::Db;
using namespace Platform::Ui;
using Books::EditPanel;
using Type = ColumnInfo::Type;
using K = EditPanel::Kind;

TfrRefEmplIns *frRefEmplIns = nullptr;
int EditedPersonId = 0;

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kActual = QStringLiteral("coalesce(cast(%1.date_expiry as date), date '2050-01-01') > current_date");

QString actual(const char *alias) { return kActual.arg(QString::fromLatin1(alias)); }

// The persons' select up to its order; extra, when given, is one more condition (the refresh
// select's "E.ID = :OLD_ID").
QString personSelect(const QString &extra) {
    QString sql = QStringLiteral(
        "select  /*distinct*/\n  e.id,\n  case e.sex\n   when 0 then 'Мужской'\n   else 'Женский'\n  end sexname,\n"
        "    (select first 1\n         d.num\n     from bd_doc_employes d\n     where\n"
        "         d.id = e.id_doc_employes and\n         d.is_actual = 1) numdoc\n"
        "     ,prr.id_list  idtypelist\n     ,prr.name_list nametypelist\n     ,\n  e.*\n"
        "  ,(select k.ISO_DIG from kl_countrys k where k.id = e.id_country) countrycode\n"
        "  ,(select k.ISO_DIG||' ['||k.short_name||']'  from kl_countrys k where k.id = e.id_country) countryname\n"
        "from bd_employes_insur e\nleft join get_type_empl_org(e.type_empl, '; ', 'E') prr on 1 = 1\n"
        "where coalesce(e.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)");
    if (!extra.isEmpty())
        sql += QStringLiteral(" and ") + extra;
    return sql;
}

// Columns written by the person's insert and update.
const char *const kPersonColumns[] = {
    "ID_DOC_EMPLOYES", "SNILS", "INN_EMPLOYE", "SURNAME", "FSTNAME", "PATNAME", "BIRTHDAY", "SEX", "IS_RESIDENT",
    "PHONE", "NOTE", "IDENT_NUMBER", "ID_ADDRESS_MAIN", "ID_ADDRESS_POSTMAIL", "ISINVALID", "INSUR_YY", "INSUR_MM",
    "INSUR_DATE_RECORD", "SNAME", "AGE_YY", "AGE_MM", "EMAIL", "TYPE_EMPL", "TYPE_EMPL_INTRF", "DATE_EXPIRY",
    "ID_COUNTRY", "RESIDENT_HISTORY", "PAYMENT_TYPE", "LIVE_COND_FLAG", "ID_LIVE_CONDITION", "CODE_NUCLEAR",
    "INV_DAYS", "YEAR_INV_DAYS", "COUNTRYNAME_EI"};

struct FieldDecl {
    const char *name;
    Type type;
    int size;
    const char *label;
    bool grid;
};

void declare(DataSet &ds, std::initializer_list<FieldDecl> fields) {
    for (const FieldDecl &f : fields) {
        Field &field = ds.addDataField(QString::fromLatin1(f.name), f.type, f.size);
        if (f.label)
            field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setVisible(f.grid);
        field.setEmptyAsNull(true);
        if (f.type == Type::Date)
            field.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    }
}

void reopen(DataSet &ds) {
    if (ds.isActive())
        ds.Close();
    ds.Open();
}

QVariant str(const DataSet &ds, const char *name) { return ds.FieldByName(QString::fromLatin1(name)).value(); }
QString text(const DataSet &ds, const char *name) { return ds.FieldByName(QString::fromLatin1(name)).asString(); }

} // namespace

DetailPage::DetailPage(Transaction &transaction, const QString &name, QWidget *parent)
    : QWidget(parent), data(transaction, name), source(&data) {
    m_stack = new QStackedWidget(this);
    grid = new DbGrid(&data, m_stack);
    // The pages' flags are check boxes, as in their edit panels.
    grid->dataSetModel()->setCheckFields({QStringLiteral("IS_ACTUAL"), QStringLiteral("ISACTUAL")});
    grid->setAllowEditing(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The panel scrolls within the page: its rows neither grow the window nor squeeze the list above.
    m_panelScroll = new QScrollArea(m_stack);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setWidgetResizable(true);
    panel = new EditPanel(&data, m_panelScroll);
    m_panelScroll->setWidget(panel);
    m_stack->addWidget(grid);
    m_stack->addWidget(m_panelScroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        try {
            if (data.isActive() && !data.isEmpty())
                data.Edit();
        } catch (const AbortError &) {
        }
    });
    source.OnStateChange = [this](DataSource &) { showPanel(data.isEditing()); };
}

void DetailPage::showPanel(bool editing) {
    if (editing && m_stack->currentWidget() != m_panelScroll)
        m_panelScroll->verticalScrollBar()->setValue(0);
    m_stack->setCurrentWidget(editing ? static_cast<QWidget *>(m_panelScroll) : grid);
}

DetailPage::~DetailPage() {
    delete m_stack; // the editors go before the data set they show
}

TfrRefEmplIns::TfrRefEmplIns(QWidget *owner, bool selectMode)
    : T_Reference(owner, selectMode, QStringLiteral("frRefEmplIns")),
      dsSex(Core::DM->Transact, QStringLiteral("dsSex")),
      dsResident(Core::DM->Transact, QStringLiteral("dsResident")),
      dsTypeDoc(Core::DM->Transact, QStringLiteral("dsTypeDoc")),
      dsTypeAddr(Core::DM->Transact, QStringLiteral("dsTypeAddr")),
      dsViewRef(Core::DM->Transact, QStringLiteral("dsViewRef")),
      dsTypeOrder(Core::DM->Transact, QStringLiteral("dsTypeOrder")),
      dsFreeInsr(Core::DM->Transact, QStringLiteral("dsFreeInsr")),
      dsInsEmp(Core::DM->Transact, QStringLiteral("dsInsEmp")),
      dsTypeEmpl(Core::DM->Transact, QStringLiteral("dsTypeEmpl")),
      dsPaymentType(Core::DM->Transact, QStringLiteral("dsPaymentType")),
      dsLiveCondFlag(Core::DM->Transact, QStringLiteral("dsLiveCondFlag")),
      dsLiveCondition(Core::DM->Transact, QStringLiteral("dsLiveCondition")),
      dsNuclear(Core::DM->Transact, QStringLiteral("dsNuclear")) {
    setWindowTitle(QStringLiteral("Справочник: Застрахованные Физические лица"));
    EditedPersonId = 0;
    Core::PickAccepted = false;
    buildMaster();
    buildPages();
    buildActions();
    FormCreate();
    for (DataSet *ds : {&dsSex, &dsResident, &dsTypeDoc, &dsTypeAddr, &dsViewRef, &dsTypeOrder, &dsFreeInsr})
        ds->Open();
    Core::DM->OpenPersonBookLists();
    reopen(dsTypeEmpl);
    QStringList typeNames;
    for (int i = 0; i < dsTypeEmpl.RecordCount(); ++i)
        typeNames << dsTypeEmpl.FieldByName(QStringLiteral("NAME")).textAt(i);
    typeList->setItems(typeNames);
    const auto baseDataChange = srRefer.OnDataChange;
    srRefer.OnDataChange = [this, baseDataChange](DataSource &s, Field *f) {
        if (baseDataChange)
            baseDataChange(s, f);
        typeList->refresh();
    };
    reloadDetails();
    pcAddProp->setCurrentIndex(PlaceWork);
    UpdateDetailPanel();
}

TfrRefEmplIns::~TfrRefEmplIns() {
    if (frRefEmplIns == this)
        frRefEmplIns = nullptr;
    deleteChildWidgets();
}

void TfrRefEmplIns::buildMaster() {
    dsRefer.SelectSQL = personSelect(QString()) + QStringLiteral("\norder by e.surname");
    QString cols, params, sets;
    for (const char *c : kPersonColumns) {
        const QString n = QString::fromLatin1(c);
        cols += QStringLiteral(", ") + n;
        params += QStringLiteral(", :") + n;
        sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + n + QStringLiteral(" = :") + n;
    }
    dsRefer.InsertSQL = QStringLiteral("insert into BD_EMPLOYES_INSUR (ID") + cols + QStringLiteral(") values (:ID") +
                        params + QStringLiteral(")");
    dsRefer.UpdateSQL = QStringLiteral("update BD_EMPLOYES_INSUR set ") + sets + QStringLiteral(" where ID = :OLD_ID");
    dsRefer.DeleteSQL = QStringLiteral("delete from BD_EMPLOYES_INSUR where ID = :OLD_ID");
    dsRefer.KeyField = QStringLiteral("ID");
    dsRefer.GeneratorName = QStringLiteral("GEN_BD_EMPLOYES_INSUR_ID");
    dsRefer.keyGeneration = DataSet::KeyGeneration::BeforePost;
    // After a post the row is read again by its id, so that the names the select computes (SEXNAME,
    // NAMETYPELIST, COUNTRYNAME, NUMDOC) and the ones the triggers write (NAME, SHORTNAME) are
    // current, and a pick hands back the new name.
    dsRefer.RefreshSQL = personSelect(QStringLiteral("E.ID = :OLD_ID"));
    dsRefer.refreshAfterPost = true;
    declare(dsRefer, {
        {"SURNAME", Type::Text, 64, "Фамилия*", true},
        {"FSTNAME", Type::Text, 64, "Имя*", true},
        {"PATNAME", Type::Text, 64, "Отчество", true},
        {"SNILS", Type::Text, 14, "СНИЛС*", true},
        {"SEXNAME", Type::Text, 7, "Пол*", true},
    });
    // The residency column stands between sex and birthday; its list is declared below.
    Field &resident = dsRefer.addLookupField(QStringLiteral("RESIDENTNAME"), QStringLiteral("IS_RESIDENT"), dsResident,
                                             QStringLiteral("ID"), QStringLiteral("NAME"));
    resident.setDisplayLabel(QStringLiteral("Резидент*"));
    declare(dsRefer, {
        {"BIRTHDAY", Type::Date, 0, "День рождения*", true},
        {"NAMETYPELIST", Type::Text, 500, "Тип физлица", true},
        {"COUNTRYNAME_EI", Type::Text, 250, "Цифровой код страны", true},
        {"ID", Type::Integer, 0, nullptr, false},
        {"SEX", Type::Integer, 0, nullptr, false},
        {"IS_RESIDENT", Type::Integer, 0, nullptr, false},
        {"INN_EMPLOYE", Type::Text, 12, "ИНН", false},
        {"NUMDOC", Type::Text, 50, "Номер документа ", false},
        {"IDTYPELIST", Type::Text, 255, nullptr, false},
        {"COUNTRYNAME", Type::Text, 256, nullptr, false},
        {"RESIDENT_HISTORY", Type::Text, 2500, nullptr, false},
        {"NAME", Type::Text, 250, nullptr, false},
        {"SHORTNAME", Type::Text, 250, nullptr, false},
    });
    for (const char *c : kPersonColumns)
        if (!dsRefer.findField(QString::fromLatin1(c))) {
            const bool isText = QByteArray(c).contains("NAME") || QByteArray(c) == "PHONE" || QByteArray(c) == "NOTE" ||
                                QByteArray(c) == "EMAIL" || QByteArray(c) == "IDENT_NUMBER";
            const bool isDate = QByteArray(c).contains("DATE");
            Field &f = dsRefer.addDataField(QString::fromLatin1(c),
                                            isDate ? Type::Date : isText ? Type::Text : Type::Integer, isText ? 255 : 0);
            f.setVisible(false);
            f.setEmptyAsNull(true);
        }
    dsRefer.FieldByName(QStringLiteral("INSUR_YY")).setDisplayLabel(QStringLiteral("Стаж лет*"));
    dsRefer.FieldByName(QStringLiteral("INSUR_MM")).setDisplayLabel(QStringLiteral("Стаж месяцев*"));
    dsRefer.FieldByName(QStringLiteral("INSUR_DATE_RECORD")).setDisplayLabel(QStringLiteral("Дата записи  стажа в справочник*"));
    for (const char *c : {"INSUR_YY", "INSUR_MM", "INSUR_DATE_RECORD"})
        dsRefer.FieldByName(QString::fromLatin1(c)).setRequired(true);

    dsSex.SelectSQL = QStringLiteral("select \n0 id,'Мужской' name\nfrom  rdb$database\nunion all\nselect \n1 id,'Женский' name\n"
                                     "from  rdb$database\norder by 1");
    dsResident.SelectSQL = QStringLiteral(
        "select \n  0 id,0 code,'не является налоговым резидентом Российской Федерации' name\n  from  rdb$database\n"
        "union all\nselect\n  id,code,name\n  from KL_RESIDENT\norder by 2");

    cxDBVG->addRow(QStringLiteral("SURNAME"), QStringLiteral("Фамилия*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("FSTNAME"), QStringLiteral("Имя*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("PATNAME"), QStringLiteral("Отчество"), false, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("BIRTHDAY"), QStringLiteral("День рождения*"), true, K::Text, 10);
    cxDBVG->addLookupRow(QStringLiteral("SEX"), QStringLiteral("Пол*"), true, &dsSex);
    cxDBVG->addLookupRow(QStringLiteral("IS_RESIDENT"), QStringLiteral("Резидент*"), true, &dsResident);
    {
        // Eleven digits are typed; the field keeps the dashes and the blank of the mask.
        EditPanel::Row &snils = cxDBVG->addRow(QStringLiteral("SNILS"), QStringLiteral("СНИЛС*"), true, K::Text, 14);
        snils.edit->setInputMask(EditMask(QStringLiteral("000\\-000\\-000\\ 00;1;_")).qtInputMask());
        Platform::Ui::keepMaskedClicksAtFirstBlank(snils.edit);
        // A mask with no digit typed leaves only its dashes: that is no SNILS at all.
        dsRefer.FieldByName(QStringLiteral("SNILS")).OnSetText = [](Field &f, const QString &text) {
            if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
                f.clear();
            else
                f.setValue(text);
        };
    }
    cxDBVG->addRow(QStringLiteral("INN_EMPLOYE"), QStringLiteral("ИНН"), false, K::Digits, 12);
    cxDBVG->addRow(QStringLiteral("PHONE"), QStringLiteral("Телефон"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("INSUR_YY"), QStringLiteral("Стаж лет*"), true, K::Integer, 2, 0, 99);
    cxDBVG->addRow(QStringLiteral("INSUR_MM"), QStringLiteral("Стаж месяцев*"), true, K::Integer, 2, 0, 99);
    cxDBVG->addRow(QStringLiteral("INSUR_DATE_RECORD"), QStringLiteral("Дата записи  стажа в справочник*"), true, K::Text, 10);
    cxDBVG->addRow(QStringLiteral("ISINVALID"), QStringLiteral("Инвалидность"), false, K::Check);
    cxDBVG->addRow(QStringLiteral("INV_DAYS"),
                   QStringLiteral("Количество календарных дней, используемых в текущем году по нетрудоспособности до "
                                  "пилотного проекта для лиц, признанных инвалидами"),
                   false, K::Integer, 3, 0, 152);
    cxDBVG->addRow(QStringLiteral("YEAR_INV_DAYS"),
                   QStringLiteral("Год для которого установлено значение количества дней нетрудоспосбности лицам, "
                                  "имеющим инвалидность"),
                   false, K::Integer, 4, 2000, 2050);
    cxDBVG->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("IDENT_NUMBER"), QStringLiteral("Идентификационный номер"), false, K::Text, 12);
    cxDBVG->addRow(QStringLiteral("EMAIL"), QStringLiteral("Email"), false, K::Text, 255);
    {
        // The person types: one check item per type, the value one bit per item in list order.
        dsTypeEmpl.SelectSQL = QStringLiteral("select\n  k.id, k.name\nfrom kl_type_employe k\n"
                                              "where k.code_type_object = 'ISR'\norder by 2");
        EditPanel::Row &types = cxDBVG->addRow(QStringLiteral("TYPE_EMPL_INTRF"), QStringLiteral("Тип физ. лица"), false,
                                               K::Integer);
        if (types.edit)
            types.edit->hide();
        auto *button = new QToolButton(cxDBVG);
        types.buttons->addWidget(button, 1);
        typeList = new Persons::TypeCheckList(dsRefer, QStringLiteral("TYPE_EMPL_INTRF"), button);
    }
    {
        EditPanel::Row &country = cxDBVG->addRow(QStringLiteral("COUNTRYNAME_EI"), QStringLiteral("Цифровой код страны"), false,
                                                         K::Text);
        country.edit->setReadOnly(true);
        auto *pick = new QToolButton(this);
        pick->setText(QStringLiteral("…"));
        connect(pick, &QToolButton::clicked, this, &TfrRefEmplIns::pickCountry);
        country.buttons->addWidget(pick);
        auto *clear = new QToolButton(this);
        clear->setText(QStringLiteral("X"));
        connect(clear, &QToolButton::clicked, this, &TfrRefEmplIns::clearCountry);
        country.buttons->addWidget(clear);
    }
    // The fixed lists of the benefit's payment and of the living conditions; "НЕ ВЫБРАНО" leaves the
    // column empty.
    const QString notChosen = QStringLiteral("select cast(null as smallint) id, cast('НЕ ВЫБРАНО' as varchar(255)) name from rdb$database\n");
    const auto fixed = [](std::initializer_list<std::pair<int, const char *>> items) {
        QStringList rows;
        for (const auto &[id, name] : items)
            rows << QStringLiteral("select cast(%1 as smallint) id, cast('%2' as varchar(255)) name from rdb$database").arg(id).arg(QString::fromUtf8(name));
        return rows.join(QStringLiteral("\nunion all\n"));
    };
    dsPaymentType.SelectSQL = fixed({{0, "Почтовый перевод"}, {1, "Банковский счет (расчетный счет)"},
                                     {2, "Банковский счет (карта МИР)"}, {3, "Через иную организацию"}});
    dsLiveCondFlag.SelectSQL = notChosen + QStringLiteral("union all\n") + fixed({{1, "Проживает"}, {2, "Работает"}});
    dsLiveCondition.SelectSQL = notChosen + QStringLiteral("union all\nselect * from (select cast(k.id as smallint) id, k.name\n"
                                                           "from kl_live_condition k where k.code <> '4' order by k.id)");
    dsNuclear.SelectSQL = notChosen + QStringLiteral("union all\n") +
                          fixed({{1, "ЧАЭС"}, {2, "Семипалатинск"}, {3, "Маяк"}, {4, "Граждане из подразделений особого риска"}});
    for (DataSet *ds : {&dsPaymentType, &dsLiveCondFlag, &dsLiveCondition, &dsNuclear})
        ds->Open();
    cxDBVG->addLookupRow(QStringLiteral("PAYMENT_TYPE"), QStringLiteral("Способ перечисления пособия"), false, &dsPaymentType);
    cxDBVG->addLookupRow(QStringLiteral("LIVE_COND_FLAG"), QStringLiteral("Условия проживания/работы"), false, &dsLiveCondFlag);
    cxDBVG->addLookupRow(QStringLiteral("ID_LIVE_CONDITION"), QStringLiteral("Место проживания/работы"), false,
                         &dsLiveCondition);
    cxDBVG->addLookupRow(QStringLiteral("CODE_NUCLEAR"), QStringLiteral("Причина радиационного воздействия"), false,
                         &dsNuclear);

    dsRefer.OnNewRecord = [this](DataSet &) {
        FNewRecord = true;
        if (pcAddProp)
            pcAddProp->setCurrentIndex(PlaceWork);
    };
    const auto began = [this](DataSet &ds) {
        EditedPersonId = ds.FieldByName(QStringLiteral("ID")).asInteger();
        m_savedResidentCode = ds.FieldByName(QStringLiteral("IS_RESIDENT")).asInteger();
    };
    dsRefer.AfterEdit = began;
    dsRefer.AfterInsert = began;
    dsRefer.BeforePost = [this](DataSet &ds) { personBeforePost(ds); };
    dsRefer.AfterPost = [this](DataSet &ds) { personAfterPost(ds); };
    dsRefer.AfterCancel = [this](DataSet &) {
        FNewRecord = false;
        askSaveDetails();
        // A cancelled new person gives the details of the current one back.
        UpdateDetailPanel();
    };
    dsRefer.AfterDelete = [this](DataSet &) {
        FNewRecord = false;
        // A deleted person stays deleted when the program ends or another window reads the
        // database, as the book's posts and its detail deletes do.
        TryCommit(Core::DM->Transact, false);
        UpdateDetailPanel();
    };
    // A detail record being edited is asked about before the details follow another person.
    dsRefer.BeforeScroll = [this](DataSet &) { askSaveDetails(); };
    dsRefer.AfterScroll = [this](DataSet &) {
        reloadDetails();
        UpdateDetailPanel();
    };
}

void TfrRefEmplIns::buildActions() {
    // The main window's shared buttons find these by object name on the active book.
    const auto action = [this](const char *name, const QString &caption, const QString &hint, void (TfrRefEmplIns::*run)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        addAction(a);
        return a;
    };
    actImport = action("actImport", QStringLiteral("Импорт данных"), QStringLiteral("Импорт данных о застрахованных лицах"),
                       &TfrRefEmplIns::actImportExecute);
    actResident = action("ActResident", QStringLiteral("История резидента"), QStringLiteral("История резидента"),
                         &TfrRefEmplIns::ActResidentExecute);
    actPrintEmplIns = action("actPrintEmplIns", QStringLiteral("Печать сведений о застрахованном лице"),
                             QStringLiteral("Печать сведений о застрахованном лице"), &TfrRefEmplIns::actPrintEmplInsExecute);
}

DetailPage *TfrRefEmplIns::addPage(Page index, const QString &caption, const QString &name) {
    auto *p = new DetailPage(Core::DM->Transact, name, pcAddProp);
    p->setWindowTitle(caption);
    pages[size_t(index)] = p;
    p->data.KeyField = QStringLiteral("ID");
    p->data.AfterPost = [this, p](DataSet &) { detailAfterPost(p); };
    p->data.BeforeDelete = [](DataSet &) {
        if (ShowMessageBox(QStringLiteral("Удалить запись?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
            Abort();
    };
    p->data.AfterDelete = [this, p](DataSet &) { detailAfterPost(p); };
    return p;
}

void TfrRefEmplIns::buildPages() {
    auto *details = new QWidget(this);
    auto *detailsLayout = new QHBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    ChildDS = new QToolBar(QStringLiteral("ChildDS"), details);
    ChildDS->setOrientation(Qt::Vertical);
    const auto nav = [this](const QString &hint, auto step) {
        QAction *a = ChildDS->addAction(hint);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [this, step] {
            DataSet *ds = navigatorDataSet();
            if (!ds || !ds->isActive())
                return;
            try {
                step(*ds);
            } catch (const AbortError &) {
            } catch (const Platform::Db::Error &e) {
                ShowMessageBox(e.message(), kAttention, Mb::IconError);
            }
        });
        return a;
    };
    navInsert = nav(QStringLiteral("Новое значение"), [this](DataSet &ds) {
        if (HasCurrentRecord())
            ds.Append();
    });
    navDelete = nav(QStringLiteral("Удалить"), [](DataSet &ds) {
        if (ds.isEmpty())
            return;
        // The navigator confirms a delete; a page with a question of its own is not asked twice.
        if (!ds.BeforeDelete &&
            ShowMessageBox(QStringLiteral("Удалить запись?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
            return;
        ds.Delete();
    });
    navEdit = nav(QStringLiteral("Редактировать"), [](DataSet &ds) {
        if (!ds.isEmpty() && !ds.isEditing())
            ds.Edit();
    });
    navPost = nav(QStringLiteral("Сохранить"), [](DataSet &ds) {
        if (ds.isEditing())
            ds.Post();
    });
    navCancel = nav(QStringLiteral("Отменить"), [](DataSet &ds) {
        if (ds.isEditing())
            ds.Cancel();
    });
    pcAddProp = new QTabWidget(details);
    detailsLayout->addWidget(ChildDS);
    detailsLayout->addWidget(pcAddProp);
    // The persons above, the detail pages below, a splitter between them; the persons' height is
    // kept with the layout.
    bodyLayout()->removeWidget(Panel200());
    auto *splitter = cxSplitter1 = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("cxSplitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(Panel200());
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    bodyLayout()->addWidget(splitter, 1);
    m_personsHeight = std::max(layoutStore().readInteger(QStringLiteral("Panel200"), 300), 60);
    splitter->setSizes({m_personsHeight, std::max(height() - m_personsHeight, 100)});
    pages.assign(10, nullptr);

    // Places of work.
    dsFreeInsr.SelectSQL = QStringLiteral("select\ni.id, i.name\nfrom bd_insureds_org i\nwhere ") + actual("i") +
                           QStringLiteral("\norder by i.name");
    declare(dsFreeInsr, {{"ID", Type::Integer, 0, nullptr, false}, {"NAME", Type::Text, 255, "Наименование ", true}});
    dsInsEmp.SelectSQL = QStringLiteral(
        "select  i.name,\n    ei.*\nfrom bd_employe_in_insured ei\nleft join bd_insureds_org i on i.id = ei.id_insureds_new\n"
        "where\n    ei.id_employe_new = :mas_id\n    and ei.type_object = :type_object\n"
        "    and ei.type_object_ins = :type_object_ins\n    and ") + actual("ei") +
        QStringLiteral("\norder by i.name, ei.jobtitle , ei.id");
    dsInsEmp.UpdateSQL = QStringLiteral("UPDATE BD_EMPLOYE_IN_INSURED set JOBTITLE = :JOBTITLE, ISMAIN = :ISMAIN, "
                                        "date_expiry = :DATE_EXPIRY where ID = :OLD_ID");
    dsInsEmp.KeyField = QStringLiteral("ID");
    declare(dsInsEmp, {{"NAME", Type::Text, 255, "Наименование", true},
                       {"JOBTITLE", Type::Text, 250, "Должность", true},
                       {"ISMAIN", Type::Integer, 0, "Основная", true},
                       {"ID", Type::Integer, 0, nullptr, false},
                       {"DATE_EXPIRY", Type::Date, 0, "Дата окончания действия", false}});
    dsInsEmp.AfterPost = [this](DataSet &ds) {
        TryCommit(Core::DM->Transact, false);
        reopen(ds);
        if (Books::bookHooks().placeOfWorkPosted)
            Books::bookHooks().placeOfWorkPosted();
    };
    auto *work = new Persons::LinkPage(dsFreeInsr, QStringLiteral("Перечень организаций"), dsInsEmp,
                                       QStringLiteral("Организации, в которых работает сотрудник"), pcAddProp);
    connect(work->btInsert, &QAction::triggered, this, &TfrRefEmplIns::btInsertClick);
    connect(work->btDel, &QAction::triggered, this, &TfrRefEmplIns::btDelClick);
    work->setWindowTitle(QStringLiteral("Места работы"));

    const QString docSelect = QStringLiteral("select\nd.*\nfrom bd_doc_employes d\nwhere d.id_employes_new = :mas_id\n"
                                             "and d.type_object = %1\nand ") + actual("d");
    dsTypeDoc.SelectSQL = QStringLiteral(
        "select k.id, '['||coalesce(k.code, '')||'] '||coalesce(k.name, '') name, k.code\nfrom KL_VIEW_DOC_EMPLOYE k\n"
        "where k.code not like '18'\n  and ( DATE 'Today' >= CAST('01.01.2018' AS DATE)\n"
        "        and k.code not in ('01','02','04','06','07','08')\n      )\norder by 2");
    for (Page index : {DocEmpl, DocEmplRF}) {
        const bool residence = index == DocEmplRF;
        DetailPage *p = addPage(index,
                                residence ? QStringLiteral("Документы, подтверждающие проживание (пребывание) на территории РФ")
                                          : QStringLiteral("Документы удостоверяющие личность"),
                                residence ? QStringLiteral("dsDocEmplRF") : QStringLiteral("dsDocEmpl"));
        p->data.SelectSQL = docSelect.arg(residence ? QStringLiteral("11") : QStringLiteral(":type_object"));
        p->data.TableName = QStringLiteral("BD_DOC_EMPLOYES");
        p->data.GeneratorName = QStringLiteral("GEN_BD_DOC_EMPLOYES_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        p->data.addLookupField(QStringLiteral("doctype"), QStringLiteral("ID_VIEW_DOC_EMPLOYE"), dsTypeDoc,
                               QStringLiteral("ID"), QStringLiteral("NAME"))
            .setDisplayLabel(QStringLiteral("Тип документа*"));
        declare(p->data, {{"ID_VIEW_DOC_EMPLOYE", Type::Integer, 0, "Тип ", false},
                          {"IS_ACTUAL", Type::Integer, 0, "Актуальность*", true},
                          {"SER_DOC", Type::Text, 20, "Серия*", true},
                          {"NUM_DOC", Type::Text, 25, "Номер*", true},
                          {"NUM", Type::Text, 50, "Номер документа*", true},
                          {"DATEDOC", Type::Date, 0, "Дата выдачи*", true},
                          {"DEPT", Type::Text, 100, "Кем выдан*", true},
                          {"DATECONTINUE", Type::Date, 0, "Дата продления документа", true},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_EMPLOYES_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false},
                          {"DATE_EXPIRY", Type::Date, 0, "Дата окончания действия", false}});
        // The data layer refuses a document without these, in the user's language, before the
        // database would.
        for (const char *c : {"ID_VIEW_DOC_EMPLOYE", "NUM_DOC", "DATEDOC", "DEPT", "IS_ACTUAL"})
            p->data.FieldByName(QString::fromLatin1(c)).setRequired(true);
        p->data.FieldByName(QStringLiteral("ID_VIEW_DOC_EMPLOYE")).setDisplayLabel(QStringLiteral("Тип документа*"));
        p->panel->addLookupRow(QStringLiteral("ID_VIEW_DOC_EMPLOYE"), QStringLiteral("Тип документа*"), true, &dsTypeDoc);
        p->panel->addRow(QStringLiteral("IS_ACTUAL"), QStringLiteral("Актуальность*"), true, K::Check);
        p->panel->addRow(QStringLiteral("SER_DOC"), QStringLiteral("Серия*"), true, K::Text, 20);
        p->panel->addRow(QStringLiteral("NUM_DOC"), QStringLiteral("Номер*"), true, K::Text, 25);
        p->panel->addRow(QStringLiteral("DATEDOC"), QStringLiteral("Дата выдачи*"), true, K::Text, 10);
        p->panel->addRow(QStringLiteral("DEPT"), residence ? QStringLiteral("Кем выдан") : QStringLiteral("Кем выдан*"),
                         !residence, K::Text, 100);
        p->panel->addRow(QStringLiteral("DATECONTINUE"), QStringLiteral("Дата продления действия документа(действует до)"),
                         false, K::Text, 10);
        if (!residence)
            p->data.AfterInsert = [this](DataSet &ds) {
                TReadQuery q(QStringLiteral("select result  from get_idkl('KL_VIEW_DOC_EMPLOYE', '21')"),
                             Core::DM->Transact, false, true);
                ds.FieldByName(QStringLiteral("ID_VIEW_DOC_EMPLOYE")).setValue(q.FieldValue(QStringLiteral("RESULT")).toInt());
            };
        p->data.BeforePost = [this, residence](DataSet &ds) {
            ds.FieldByName(QStringLiteral("ID_EMPLOYES_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(residence ? 11 : FObjectKind);
            DocumentRecord doc{text(ds, "SER_DOC"), text(ds, "NUM_DOC"), {}, text(ds, "DEPT"), str(ds, "DATEDOC")};
            const RuleMessage m =
                checkDocumentBeforePost(doc, lookupCode(QStringLiteral("KL_VIEW_DOC_EMPLOYE"), str(ds, "ID_VIEW_DOC_EMPLOYE")),
                                        residence);
            ds.FieldByName(QStringLiteral("NUM")).setValue(doc.num);
            if (residence)
                ds.FieldByName(QStringLiteral("DEPT")).setValue(doc.dept);
            if (!m.ok()) {
                ShowMessageBox(m.text, kAttention, m.icon);
                Abort();
            }
        };
    }

    // Addresses of the person.
    {
        DetailPage *p = addPage(Address, QStringLiteral("Адрес"), QStringLiteral("dsAddrEmpl"));
        dsTypeAddr.SelectSQL = QStringLiteral("select k.id, k.name\nfrom KL_TYPE_ADDRESS k\nwhere k.code not in ('FCT', 'JUR')\n"
                                              "order by 2");
        p->data.SelectSQL = QStringLiteral("select\na.*\nfrom bd_address a\nwhere a.id_employe_new = :mas_id\n"
                                           "and a.type_object = :type_object\nand ") + actual("a");
        p->data.TableName = QStringLiteral("BD_ADDRESS");
        p->data.GeneratorName = QStringLiteral("GEN_BD_ADDRESS_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        p->data.addLookupField(QStringLiteral("TYPEADDR"), QStringLiteral("ID_TYPE_ADDRESS"), dsTypeAddr, QStringLiteral("ID"),
                               QStringLiteral("NAME"))
            .setDisplayLabel(QStringLiteral("Тип адреса"));
        declare(p->data, {{"ID_TYPE_ADDRESS", Type::Integer, 0, "Тип адреса", false},
                          {"ISACTUAL", Type::Integer, 0, "Актуальность*", true},
                          {"A_INDEX", Type::Text, 10, "Индекс*", true},
                          {"ADDRES_GUID_FIAS", Type::Text, 36, "Код по ФИАС", true},
                          {"ADDRES_CODE_KLADR", Type::Text, 50, "Адрес по КЛАДР", true},
                          {"ADDRESS", Type::Text, 500, "Адрес", true},
                          {"A_COUNTRY", Type::Text, 50, "Страна", false},
                          {"A_REGION", Type::Text, 50, "Субъект", false},
                          {"A_AREA", Type::Text, 50, "Район", false},
                          {"A_CITY", Type::Text, 50, "Город", false},
                          {"A_SETTLEMENT", Type::Text, 50, "Населенный пункт", false},
                          {"A_PLAN", Type::Text, 100, "Планировочная структура", false},
                          {"A_STREET", Type::Text, 50, "Улица", false},
                          {"A_HOME", Type::Text, 50, "Дом", false},
                          {"A_FLAT", Type::Text, 50, "Квартира", false},
                          {"A_KORP", Type::Text, 50, "Корпус\\Строение", false},
                          {"A_BUILD", Type::Text, 10, "Строение", false},
                          {"A_BDATE", Type::Date, 0, "Действие адреса с", false},
                          {"A_EDATE", Type::Date, 0, "Действие адреса по", false},
                          {"NOTE", Type::Text, 255, "Примечание", false},
                          {"GNI", Type::Text, 10, "Код ИФНС", false},
                          {"KODREG", Type::Text, 10, nullptr, false},
                          {"KODRAI", Type::Text, 10, nullptr, false},
                          {"KODTOW", Type::Text, 10, nullptr, false},
                          {"KODNAS", Type::Text, 10, nullptr, false},
                          {"KODULI", Type::Text, 10, nullptr, false},
                          {"ISKLADR", Type::Integer, 0, "Адрес из КЛАДРА", false},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_EMPLOYE_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false},
                          {"DATE_EXPIRY", Type::Date, 0, "Дата окончания действия записи", false}});
        p->panel->addLookupRow(QStringLiteral("ID_TYPE_ADDRESS"), QStringLiteral("Тип адреса*"), true, &dsTypeAddr);
        p->panel->addRow(QStringLiteral("ISACTUAL"), QStringLiteral("Актуальность*"), true, K::Check);
        p->panel->addRow(QStringLiteral("A_INDEX"), QStringLiteral("Индекс*"), true, K::Digits, 6);
        p->panel->addRow(QStringLiteral("ADDRESS"), QStringLiteral("Адрес"), false, K::Text, 500);
        p->panel->addRow(QStringLiteral("ADDRES_GUID_FIAS"), QStringLiteral("Код по ФИАС"), false, K::Text, 36);
        EditPanel::Row &kladr =
            p->panel->addRow(QStringLiteral("ADDRES_CODE_KLADR"), QStringLiteral("Адрес по КЛАДР*"), false, K::Text, 50);
        kladr.edit->setReadOnly(true);
        kladrButton = new QToolButton(p);
        kladrButton->setText(QStringLiteral("…"));
        kladrClear = new QToolButton(p);
        kladrClear->setText(QStringLiteral("X"));
        kladr.buttons->addWidget(kladrButton);
        kladr.buttons->addWidget(kladrClear);
        connect(kladrButton, &QToolButton::clicked, this, &TfrRefEmplIns::kladrButtonClick);
        connect(kladrClear, &QToolButton::clicked, this, &TfrRefEmplIns::kladrClearClick);
        const std::pair<const char *, const char *> parts[] = {
            {"A_COUNTRY", "Страна"}, {"A_REGION", "Субъект"}, {"A_AREA", "Район"}, {"A_CITY", "Город"},
            {"A_SETTLEMENT", "Населенный пункт"}, {"A_PLAN", "Планировочная структура"}, {"A_STREET", "Улица"},
            {"A_HOME", "Дом*"}, {"A_FLAT", "Квартира"},
            {"A_KORP", "Корпус\\Строение"}, {"A_BUILD", "Строение"}};
        for (const auto &[name, caption] : parts)
            p->panel->addRow(QString::fromLatin1(name), QString::fromUtf8(caption), QByteArray(name) == "A_HOME", K::Text,
                             QByteArray(name) == "A_BUILD" ? 10 : QByteArray(name) == "A_PLAN" ? 100 : 50);
        p->panel->addRow(QStringLiteral("A_BDATE"), QStringLiteral("Действие адреса с"), false, K::Text, 10);
        p->panel->addRow(QStringLiteral("A_EDATE"), QStringLiteral("Действие адреса по"), false, K::Text, 10);
        p->panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);

        // The check box above the grid; the address component's window is what fills an address
        // from KLADR, so without it the check and the KLADR buttons stay disabled.
        auto *bar = new QToolBar(p);
        bar->addSeparator();
        cxIsKLADR = new QCheckBox(QStringLiteral("Адрес регистрации из КЛАДРА"), bar);
        bar->addWidget(cxIsKLADR);
        static_cast<QVBoxLayout *>(p->layout())->insertWidget(0, bar);
        const bool addressComponent = bool(Books::bookHooks().editAddress);
        kladrButton->setEnabled(addressComponent);
        kladrClear->setEnabled(addressComponent);
        cxIsKLADR->setEnabled(addressComponent);
        connect(cxIsKLADR, &QCheckBox::clicked, this, &TfrRefEmplIns::isKladrClicked);
        p->source.OnDataChange = [this, p](DataSource &, Field *) {
            const bool active = p->data.isActive() && !p->data.isEmpty();
            const QVariant v = active ? p->data.FieldByName(QStringLiteral("ISKLADR")).value() : QVariant();
            const QSignalBlocker block(cxIsKLADR);
            // A null value shows the box inactive.
            cxIsKLADR->setTristate(v.isNull());
            cxIsKLADR->setCheckState(v.isNull() ? Qt::PartiallyChecked : v.toInt() == 1 ? Qt::Checked : Qt::Unchecked);
            cxIsKLADR->setTristate(false);
            setAddressKladrMode(!v.isNull() && v.toInt() == 1);
        };

        p->data.OnNewRecord = [](DataSet &ds) {
            ds.FieldByName(QStringLiteral("ISACTUAL")).setValue(0);
            // A new address is taken from KLADR; without the address component it could then never be
            // filled in, so it starts as typed by hand.
            ds.FieldByName(QStringLiteral("ISKLADR")).setValue(Books::bookHooks().editAddress ? 1 : 0);
            for (auto [name, code] : {std::pair{"KODREG", "00"}, std::pair{"KODRAI", "000"}, std::pair{"KODTOW", "000"},
                                      std::pair{"KODNAS", "000"}, std::pair{"KODULI", "0000"}})
                ds.FieldByName(QString::fromLatin1(name)).setValue(QString::fromLatin1(code));
        };
        p->data.BeforePost = [this](DataSet &ds) {
            ds.FieldByName(QStringLiteral("ID_EMPLOYE_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
            QString index = text(ds, "A_INDEX"), address = text(ds, "ADDRESS");
            normalizeAddressBeforePost(index, address);
            ds.FieldByName(QStringLiteral("A_INDEX")).setValue(index);
            ds.FieldByName(QStringLiteral("ADDRESS")).setValue(address);
        };
    }

    pages[Care] = nullptr; // "Кто может осуществлять уход": never shown

    // Certificates and orders.
    {
        DetailPage *p = addPage(Ref, QStringLiteral("Справки, договора, свидетельства"), QStringLiteral("dsRefers"));
        dsViewRef.SelectSQL = QStringLiteral("select k.id, k.name, k.code\nfrom KL_REFERENCE_VIEW k\norder by 2");
        p->data.SelectSQL = QStringLiteral("select\nrf.*\nfrom bd_reference rf\nwhere  rf.id_object_new = :mas_id\n"
                                           "and rf.type_object = :type_object\nand ") + actual("rf");
        p->data.TableName = QStringLiteral("BD_REFERENCE");
        p->data.GeneratorName = QStringLiteral("GEN_BD_REFERENCE_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        p->data.addLookupField(QStringLiteral("typeRefer"), QStringLiteral("ID_REFERENCE_VIEW"), dsViewRef,
                               QStringLiteral("ID"), QStringLiteral("NAME"))
            .setDisplayLabel(QStringLiteral("Вид справки*"));
        declare(p->data, {{"ID_REFERENCE_VIEW", Type::Integer, 0, "Вид справки*", false},
                          {"SERIES", Type::Text, 50, "Серия*", true},
                          {"NUMBER", Type::Text, 50, "Номер*", true},
                          {"DATE_ISSUE", Type::Date, 0, "Дата выдачи*", true},
                          {"PAGESS", Type::Integer, 0, "Количество страниц", true},
                          {"NAME1", Type::Text, 50, "Фамилия", false},
                          {"NAME2", Type::Text, 50, "Имя", false},
                          {"NAME3", Type::Text, 50, "Отчество", false},
                          {"BDATE", Type::Date, 0, "Действие С", false},
                          {"EDATE", Type::Date, 0, "Действие ПО", false},
                          {"NOTE", Type::Text, 255, "Примечание", false},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_OBJECT_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false}});
        // Refused by the data layer with its own message before the database refuses them.
        for (const char *c : {"ID_REFERENCE_VIEW", "NUMBER", "DATE_ISSUE"})
            p->data.FieldByName(QString::fromLatin1(c)).setRequired(true);
        p->panel->addLookupRow(QStringLiteral("ID_REFERENCE_VIEW"), QStringLiteral("Вид справки*"), true, &dsViewRef);
        p->panel->addRow(QStringLiteral("SERIES"), QStringLiteral("Серия"), false, K::Text, 50);
        p->panel->addRow(QStringLiteral("NUMBER"), QStringLiteral("Номер*"), true, K::Text, 50);
        p->panel->addRow(QStringLiteral("DATE_ISSUE"), QStringLiteral("Дата выдачи*"), true, K::Text, 10);
        p->panel->addRow(QStringLiteral("NAME1"), QStringLiteral("Фамилия"), false, K::Text, 50);
        p->panel->addRow(QStringLiteral("NAME2"), QStringLiteral("Имя"), false, K::Text, 50);
        p->panel->addRow(QStringLiteral("NAME3"), QStringLiteral("Отчество"), false, K::Text, 50);
        p->panel->addRow(QStringLiteral("BDATE"), QStringLiteral("Действие С (Дата рождения)"), false, K::Text, 10);
        p->panel->addRow(QStringLiteral("EDATE"), QStringLiteral("Действие ПО (Дата смерти)"), false, K::Text, 10);
        p->panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);
        p->panel->addRow(QStringLiteral("PAGESS"), QStringLiteral("Количество страниц"), false, K::Integer, 3, 0, 1000);
        p->data.BeforePost = [this](DataSet &ds) {
            ReferenceRecord ref{lookupCode(QStringLiteral("KL_REFERENCE_VIEW"), str(ds, "ID_REFERENCE_VIEW")),
                                str(ds, "NAME1"), str(ds, "NAME2"), str(ds, "BDATE"), str(ds, "EDATE"),
                                str(ds, "DATE_ISSUE")};
            const RuleMessage m = checkReferenceBeforePost(ref, QDate::currentDate());
            if (!m.ok()) {
                ShowMessageBox(m.text, kAttention, m.icon);
                Abort();
            }
            ds.FieldByName(QStringLiteral("ID_OBJECT_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
        };
    }
    {
        DetailPage *p = addPage(Order, QStringLiteral("Приказы"), QStringLiteral("dsOrder"));
        dsTypeOrder.SelectSQL = QStringLiteral("select k.id, k.name\nfrom KL_TYPE_ORDER k\norder by 2");
        p->data.SelectSQL = QStringLiteral("select\nrf.*\nfrom bd_order rf\nwhere  rf.id_object_new = :mas_id\n"
                                           "and rf.type_object = :type_object\nand ") + actual("rf");
        p->data.TableName = QStringLiteral("BD_ORDER");
        p->data.GeneratorName = QStringLiteral("GEN_BD_ORDER_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        p->data.addLookupField(QStringLiteral("typeorder"), QStringLiteral("ID_TYPE_ORDER"), dsTypeOrder,
                               QStringLiteral("ID"), QStringLiteral("NAME"))
            .setDisplayLabel(QStringLiteral("Тип приказа*"));
        declare(p->data, {{"ID_TYPE_ORDER", Type::Integer, 0, "Тип приказа*", false},
                          {"NUMBER", Type::Text, 50, "Номер приказа*", true},
                          {"DATE_ORDER", Type::Date, 0, "Дата приказа*", true},
                          {"BDATE", Type::Date, 0, "Начало", false},
                          {"EDATE", Type::Date, 0, "Дата окончания", false},
                          {"NOTE", Type::Text, 255, "Примечание", false},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_OBJECT_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false}});
        for (const char *c : {"ID_TYPE_ORDER", "NUMBER", "DATE_ORDER"})
            p->data.FieldByName(QString::fromLatin1(c)).setRequired(true);
        p->panel->addLookupRow(QStringLiteral("ID_TYPE_ORDER"), QStringLiteral("Тип приказа*"), true, &dsTypeOrder);
        p->panel->addRow(QStringLiteral("NUMBER"), QStringLiteral("Номер приказа*"), true, K::Text, 50);
        p->panel->addRow(QStringLiteral("DATE_ORDER"), QStringLiteral("Дата приказа*"), true, K::Text, 10);
        p->panel->addRow(QStringLiteral("BDATE"), QStringLiteral("Начало"), false, K::Text, 10);
        p->panel->addRow(QStringLiteral("EDATE"), QStringLiteral("Дата окончания"), false, K::Text, 10);
        p->panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);
        p->data.BeforePost = [this](DataSet &ds) {
            const QString typeName = dsTypeOrder.Lookup(QStringLiteral("ID"), str(ds, "ID_TYPE_ORDER"), QStringLiteral("NAME")).toString();
            const RuleMessage m = checkOrderBeforePost(typeName, str(ds, "BDATE"));
            if (!m.ok()) {
                ShowMessageBox(m.text, kAttention, m.icon);
                Abort();
            }
            ds.FieldByName(QStringLiteral("ID_OBJECT_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
        };
    }

    // Bank accounts: the benefit cases that use a changed account follow it, after it is written.
    {
        DetailPage *p = addPage(AccEmpl, QStringLiteral("Банковские реквизиты"), QStringLiteral("dsAccEmpl"));
        p->data.SelectSQL = QStringLiteral("select\nd.*\nfrom bd_Account d\nwhere d.id_employes_new = :mas_id\n"
                                           "and d.type_object = :type_object\nand ") + actual("d");
        p->data.TableName = QStringLiteral("BD_ACCOUNT");
        p->data.GeneratorName = QStringLiteral("GEN_BD_ACCOUNT_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        declare(p->data, {{"BANK_NAME", Type::Text, 255, "Наименование банка", true},
                          {"ACCOUNT", Type::Text, 50, "Расчетный счет", true},
                          {"ACCOUNT_BIK", Type::Text, 50, "БИК", true},
                          {"ACCOUNT_KS", Type::Text, 50, "Корр. счет", true},
                          {"IS_ACTUAL", Type::Integer, 0, "Актуальность", true},
                          {"BANK_ADDRESS", Type::Text, 500, "Адрес банка", true},
                          {"NOTE", Type::Text, 255, "Примечания", true},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_EMPLOYES_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false}});
        for (const char *c : {"BANK_NAME", "ACCOUNT", "ACCOUNT_BIK", "IS_ACTUAL"})
            p->data.FieldByName(QString::fromLatin1(c)).setRequired(true);
        p->panel->addRow(QStringLiteral("BANK_NAME"), QStringLiteral("Наименование банка"), false, K::Text, 255);
        p->panel->addRow(QStringLiteral("BANK_ADDRESS"), QStringLiteral("Адрес банка"), false, K::Text, 500);
        p->panel->addRow(QStringLiteral("ACCOUNT"), QStringLiteral("Расчетный счет"), false, K::Digits, 20);
        p->panel->addRow(QStringLiteral("ACCOUNT_BIK"), QStringLiteral("БИК"), false, K::Digits, 9);
        p->panel->addRow(QStringLiteral("ACCOUNT_KS"), QStringLiteral("Корр. счет"), false, K::Digits, 20);
        p->panel->addRow(QStringLiteral("IS_ACTUAL"), QStringLiteral("Актуальность"), false, K::Check);
        p->panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечания"), false, K::Text, 255);
        auto savepoint = std::make_shared<AccountCasesSavepoint>(Core::DM->Transact);
        p->data.BeforePost = [this, savepoint](DataSet &ds) {
            ds.FieldByName(QStringLiteral("ID_EMPLOYES_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
            const QString code = accountCheckCode(str(ds, "ACCOUNT"), str(ds, "ACCOUNT_BIK"), str(ds, "ACCOUNT_KS"));
            if (!code.isEmpty()) {
                QString message;
                if (Core::CheckControlDigits(Core::DM->Transact, text(ds, "ACCOUNT"), text(ds, "ACCOUNT_BIK"), code, 0,
                                             message) != Core::ControlCheck::Passed) {
                    ShowMessageBox(QStringLiteral("Несоответствие номера БИК и расчетного счета.\r\n"), QString(), Mb::Ok);
                    Abort();
                }
            }
            // An existing account: its benefit cases get the new details before the row is written,
            // both under one savepoint. A record the data layer will refuse for a missing field
            // changes no case.
            if (ds.state() != DataSetState::Edit)
                return;
            for (const char *c : {"BANK_NAME", "ACCOUNT", "ACCOUNT_BIK", "IS_ACTUAL"})
                if (ds.FieldByName(QString::fromLatin1(c)).isNull())
                    return;
            savepoint->begin();
            try {
                updateCasesOfAccount(Core::DM->Transact, ds.FieldByName(QStringLiteral("ID")).asInteger(),
                                     ds.FieldByName(QStringLiteral("ID_EMPLOYES_NEW")).asInteger(), text(ds, "ACCOUNT_BIK"),
                                     text(ds, "BANK_NAME"), text(ds, "ACCOUNT"));
            } catch (...) {
                savepoint->rollback();
                throw;
            }
        };
        p->data.OnPostError = [savepoint](DataSet &, const Platform::Db::Error &) {
            savepoint->rollback();
            return DataSet::PostErrorAction::Fail;
        };
        p->data.AfterCancel = [savepoint](DataSet &) { savepoint->rollback(); };
        p->data.AfterPost = [this, p, savepoint](DataSet &) {
            savepoint->release();
            detailAfterPost(p);
        };
    }
    {
        DetailPage *p = addPage(AccEmplCard, QStringLiteral("Карта МИР"), QStringLiteral("dsAccEmplCard"));
        p->data.SelectSQL = QStringLiteral("select\nc.*\nfrom bd_paycard c\nwhere c.id_employes_new = :mas_id\n"
                                           "and c.type_object = :type_object\nand ") + actual("c");
        p->data.TableName = QStringLiteral("BD_PAYCARD");
        p->data.GeneratorName = QStringLiteral("GEN_BD_PAYCARD_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        declare(p->data, {{"PAYCARD_NUM", Type::Text, 19, "Номер карты МИР", true},
                          {"IS_ACTUAL", Type::Integer, 0, "Актуальность", true},
                          {"CARDHOLDER_NAME", Type::Text, 50, "Владелец карты", true},
                          {"VALID_THRU", Type::Text, 50, "Срок действия", true},
                          {"NOTE", Type::Text, 255, "Примечания", true},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_EMPLOYES_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false}});
        p->panel->addRow(QStringLiteral("PAYCARD_NUM"), QStringLiteral("Номер карты МИР"), false, K::Text, 19);
        p->panel->addRow(QStringLiteral("IS_ACTUAL"), QStringLiteral("Актуальность"), false, K::Check);
        p->panel->addRow(QStringLiteral("CARDHOLDER_NAME"), QStringLiteral("Владелец карты"), false, K::Text, 50)
            .edit->setToolTip(QStringLiteral("Необязательно к заполнению"));
        p->panel->addRow(QStringLiteral("VALID_THRU"), QStringLiteral("Срок действия"), false, K::Text, 50)
            .edit->setToolTip(QStringLiteral("Необязательно к заполнению"));
        p->panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечания"), false, K::Text, 255);
        p->data.BeforePost = [this](DataSet &ds) {
            ds.FieldByName(QStringLiteral("ID_EMPLOYES_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
            const RuleMessage m = checkPayCardBeforePost(text(ds, "PAYCARD_NUM"));
            if (!m.ok()) {
                ShowMessageBox(m.text, kAttention, m.icon);
                Abort();
            }
        };
    }
    {
        DetailPage *p = addPage(OtherOrg, QStringLiteral("Реквизиты иной организации"), QStringLiteral("dsOtherOrg"));
        p->data.SelectSQL = QStringLiteral("select\n  d.*\nfrom BD_OTHER_ORG d\nwhere d.id_employes_new = :mas_id\n"
                                           "  and d.type_object = :type_object\n  and ") + actual("d");
        p->data.TableName = QStringLiteral("BD_OTHER_ORG");
        p->data.GeneratorName = QStringLiteral("GEN_BD_OTHER_ORG_ID");
        p->data.keyGeneration = DataSet::KeyGeneration::BeforePost;
        declare(p->data, {{"NAME", Type::Text, 255, "Наименование иной организации", true},
                          {"BIC", Type::Text, 9, "БИК", true},
                          {"INN", Type::Text, 12, "ИНН", true},
                          {"IS_ACTUAL", Type::Integer, 0, "Актуальность", true},
                          {"ID", Type::Integer, 0, nullptr, false},
                          {"ID_EMPLOYES_NEW", Type::Integer, 0, nullptr, false},
                          {"TYPE_OBJECT", Type::Integer, 0, nullptr, false}});
        p->data.BeforeDelete = nullptr; // no question of its own
        p->panel->addRow(QStringLiteral("NAME"), QStringLiteral("Наименование иной организации"), false, K::Text, 255);
        p->panel->addRow(QStringLiteral("BIC"), QStringLiteral("БИК"), false, K::Digits, 9);
        p->panel->addRow(QStringLiteral("INN"), QStringLiteral("ИНН"), false, K::Digits, 12);
        p->panel->addRow(QStringLiteral("IS_ACTUAL"), QStringLiteral("Актуальность"), false, K::Check);
        p->data.BeforePost = [this](DataSet &ds) {
            ds.FieldByName(QStringLiteral("ID_EMPLOYES_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
            ds.FieldByName(QStringLiteral("TYPE_OBJECT")).setValue(FObjectKind);
            const RuleMessage m = checkOtherOrgInn(text(ds, "INN"));
            if (!m.ok()) {
                ShowMessageBox(m.text, kAttention, m.icon);
                Abort();
            }
        };
    }
    // The tabs in index order: callers open the book on a page by its index.
    for (int i = 0; i < int(pages.size()); ++i) {
        QWidget *w = i == PlaceWork ? static_cast<QWidget *>(work) : pages[size_t(i)];
        if (i == Care) {
            w = new QWidget(pcAddProp);
            w->setWindowTitle(QStringLiteral("Кто может осуществлять уход"));
        }
        pcAddProp->addTab(w, w->windowTitle());
    }
    pcAddProp->setTabVisible(Care, false);
    pcAddProp->setTabToolTip(OtherOrg, QStringLiteral("Реквизиты иной организации для перечисления пособия застрахованному лицу"));
    connect(pcAddProp, &QTabWidget::currentChanged, this, [this](int) {
        if (dsRefer.state() == DataSetState::Insert && pcAddProp->currentIndex() != PlaceWork)
            pcAddProp->setCurrentIndex(PlaceWork);
        UpdateDetailPanel();
        RunShowingErrors([this] { askSaveDetails(PageChange); });
    });
    // Leaving the page control asks about a pending detail edit as a page change does.
    Books::whenFocusLeaves(pcAddProp, [this] { askSaveDetails(); });
}

QString TfrRefEmplIns::lookupCode(const QString &table, const QVariant &id) const {
    if (id.isNull())
        return {};
    // The table is one of the book's own classifier names, never outside input; the id is bound.
    TReadQuery q(QStringLiteral("select code from %1 where id = :ID").arg(table), Core::DM->Transact, false, false);
    q.query().setParam(QStringLiteral("ID"), id);
    q.query().execute();
    return q.FieldValue(QStringLiteral("CODE")).toString().trimmed();
}

bool TfrRefEmplIns::HasCurrentRecord() const { return T_Reference::HasCurrentRecord(); }

void TfrRefEmplIns::UpdateDetailPanel() {
    T_Reference::UpdateDetailPanel();
    if (!pcAddProp)
        return;
    const bool details = HasCurrentRecord();
    QWidget *pane = cxSplitter1->widget(1);
    if (details != pane->isVisibleTo(this)) {
        if (!details) {
            if (isVisible())
                m_personsHeight = Panel200()->height();
            pane->setVisible(false);
        } else {
            pane->setVisible(true);
            const int total = cxSplitter1->height();
            cxSplitter1->setSizes({m_personsHeight, std::max(total - cxSplitter1->handleWidth() - m_personsHeight, 100)});
        }
    }
    pcAddProp->setVisible(details);
    ChildDS->setVisible(details);
    // Links are added and removed by "<" and ">" only.
    const bool links = pcAddProp->currentIndex() == PlaceWork;
    for (QAction *a : {navInsert, navDelete, navEdit})
        a->setVisible(!links);
}

DataSet *TfrRefEmplIns::navigatorDataSet() {
    const int index = pcAddProp->currentIndex();
    if (index == PlaceWork)
        return &dsInsEmp;
    if (index < 0 || index >= int(pages.size()) || !pages[size_t(index)])
        return nullptr;
    return &pages[size_t(index)]->data;
}

void TfrRefEmplIns::reloadDetails() {
    const QVariant id = dsRefer.isActive() && !dsRefer.isEmpty() ? dsRefer.FieldByName(QStringLiteral("ID")).value()
                                                                 : QVariant(0);
    const auto load = [&](DataSet &ds) {
        if (ds.isActive())
            ds.Close();
        if (ds.SelectSQL.contains(QLatin1String(":mas_id")))
            ds.setParam(QStringLiteral("mas_id"), id.isNull() ? QVariant(0) : id);
        if (ds.SelectSQL.contains(QLatin1String(":id_employe")))
            ds.setParam(QStringLiteral("id_employe"), id.isNull() ? QVariant(0) : id);
        if (ds.SelectSQL.contains(QLatin1String(":type_object")))
            ds.setParam(QStringLiteral("type_object"), FObjectKind);
        if (ds.SelectSQL.contains(QLatin1String(":type_object_ins")))
            ds.setParam(QStringLiteral("type_object_ins"), FInstitutionKind);
        ds.Open();
    };
    load(dsInsEmp);
    for (DetailPage *p : pages)
        if (p)
            load(p->data);
}

void TfrRefEmplIns::personBeforePost(DataSet &ds) {
    EditedPersonId = ds.FieldByName(QStringLiteral("ID")).asInteger();
    PersonRecord r;
    r.id = EditedPersonId;
    r.surname = str(ds, "SURNAME");
    r.fstname = str(ds, "FSTNAME");
    r.birthday = str(ds, "BIRTHDAY");
    r.sex = str(ds, "SEX");
    r.isResident = str(ds, "IS_RESIDENT");
    r.snils = str(ds, "SNILS");
    r.inn = text(ds, "INN_EMPLOYE");
    r.residentHistory = text(ds, "RESIDENT_HISTORY");
    PersonCheckContext context;
    context.newRecord = FNewRecord;
    context.savedResidentCode = m_savedResidentCode;
    context.now = QDateTime::currentDateTime();
    context.citizenByDocuments = [](int id) {
        TReadQuery q(QStringLiteral(" select result from GET_ISRESIDENT_FROM_DOC(:ID, null)"), Core::DM->Transact, false, false);
        q.query().setParam(QStringLiteral("ID"), id);
        q.query().execute();
        return q.FieldValue(QStringLiteral("RESULT")).toInt() == 1;
    };
    context.confirmNonResident = [] {
        return ShowMessageBox(nonResidentQuestion(), kAttention, Mb::IconQuestion | Mb::YesNo) == Id::Yes;
    };
    context.controlDigits = [](const QString &value, const QString &code) {
        QString message;
        Core::CheckControlDigits(Core::DM->Transact, value, QString(), code, 0, message);
        return message;
    };
    const PersonCheck check = checkPersonBeforePost(r, context);
    switch (check.outcome) {
    case PersonCheck::Outcome::Passed:
        break;
    case PersonCheck::Outcome::Rejected:
        if (!check.message.isEmpty())
            ShowMessageBox(check.message, kAttention, Mb::IconInformation);
        rejectPost();
    case PersonCheck::Outcome::Failed:
        throw Platform::Db::Error(check.message);
    case PersonCheck::Outcome::Aborted:
        ShowMessageBox(check.message, kAttention, Mb::IconInformation);
        Abort();
    }
    if (r.residentHistory != text(ds, "RESIDENT_HISTORY"))
        ds.FieldByName(QStringLiteral("RESIDENT_HISTORY")).setValue(r.residentHistory);
    dsReferBeforePost(ds);
}

void TfrRefEmplIns::personAfterPost(DataSet &ds) {
    // Details being edited (not inserted) are posted: places of work first, then the pages.
    if (dsInsEmp.state() == DataSetState::Edit)
        dsInsEmp.Post();
    for (Page index : {DocEmpl, DocEmplRF, Address, Ref, Order, AccEmpl, AccEmplCard, OtherOrg})
        if (page(index)->data.state() == DataSetState::Edit)
            page(index)->data.Post();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TryCommit(Core::DM->Transact, false);
    QApplication::restoreOverrideCursor();
    if (FNewRecord) {
        const QVariant id = ds.FieldByName(QStringLiteral("ID")).value();
        FNewRecord = false;
        ds.ReopenLocate(id);
    }
}

void TfrRefEmplIns::detailAfterPost(DetailPage *p) {
    TryCommit(Core::DM->Transact, false);
    if (p->data.isActive())
        p->data.Close();
    p->data.Open();
}

void TfrRefEmplIns::askSaveDetails(DetailOrder order) {
    // The question's own window takes the focus from the page control: no second question then.
    if (m_askingDetails)
        return;
    m_askingDetails = true;
    const auto done = qScopeGuard([this] { m_askingDetails = false; });
    if (order == PageChange) {
        for (Page index : {Ref, Address, DocEmpl})
            Books::AskSaveChanges(page(index)->data);
        Books::AskSaveChanges(dsInsEmp);
        for (Page index : {Order, AccEmpl, AccEmplCard, DocEmplRF, OtherOrg})
            Books::AskSaveChanges(page(index)->data);
        return;
    }
    for (Page index : {Address, DocEmpl, DocEmplRF})
        Books::AskSaveChanges(page(index)->data);
    Books::AskSaveChanges(dsInsEmp);
    for (Page index : {Ref, Order, AccEmpl, AccEmplCard, OtherOrg})
        Books::AskSaveChanges(page(index)->data);
}

void TfrRefEmplIns::btInsertClick() {
    if (!HasCurrentRecord() || dsFreeInsr.isEmpty())
        return;
    const int org = dsFreeInsr.FieldByName(QStringLiteral("ID")).asInteger();
    if (org == 0)
        return;
    const QVariant key = org;
    try {
        // The first current place of work is the person's main job; any further one is a job besides
        // it. (The column's default marks every link as a job besides the main one, which the
        // certificates and cases then show for a person's only place of work.)
        Statement s(Core::DM->Transact,
                    QStringLiteral("insert into bd_employe_in_insured (ID_INSUREDS_new, ID_EMPLOYE_new, type_object, "
                                   "type_object_ins, ismain) select cast(:ORG as integer), cast(:PERSON as integer), "
                                   "cast(:KIND as integer), cast(:KIND_INS as integer), "
                                   "iif(exists(select 1 from bd_employe_in_insured e where e.id_employe_new = :PERSON "
                                   "and e.type_object = :KIND and e.type_object_ins = :KIND_INS and e.ismain = 1 "
                                   "and coalesce(e.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)), "
                                   "0, 1) from rdb$database"));
        s.setParam(QStringLiteral("ORG"), org);
        s.setParam(QStringLiteral("PERSON"), dsRefer.FieldByName(QStringLiteral("ID")).value());
        s.setParam(QStringLiteral("KIND"), FObjectKind);
        s.setParam(QStringLiteral("KIND_INS"), FInstitutionKind);
        if (!s.execute())
            return;
    } catch (const Platform::Db::Error &e) {
        ShowMessageBox(e.message(), QStringLiteral(" Внимание"), Mb::IconInformation);
        return;
    }
    dsFreeInsr.ReopenLocate(key);
    reloadDetails();
    TryCommit(Core::DM->Transact, false);
}

void TfrRefEmplIns::btDelClick() {
    if (!HasCurrentRecord() || dsInsEmp.isEmpty())
        return;
    try {
        Statement s(Core::DM->Transact, QStringLiteral("delete from bd_employe_in_insured where id = :ID"));
        s.setParam(QStringLiteral("ID"), dsInsEmp.FieldByName(QStringLiteral("ID")).value());
        s.execute();
    } catch (const Platform::Db::Error &e) {
        ShowMessageBox(e.message(), QStringLiteral(" Внимание"), Mb::IconInformation);
    }
    reopen(dsFreeInsr);
    reloadDetails();
    TryCommit(Core::DM->Transact, false);
}

void TfrRefEmplIns::importFile(const QString &fileName) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int result = 0;
    ImportEmplFromXML(fileName, result);
    QApplication::restoreOverrideCursor();
    if (result > 0)
        ShowMessageBox(QStringLiteral("Загрузка успешно завершена!"), kAttention, Mb::IconInformation);
    TryCommit(Core::DM->Transact, false);
    reopen(dsRefer);
}

void TfrRefEmplIns::actImportExecute() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QStringLiteral("Data"),
                                                      QStringLiteral("Файлы данных (*.xml)"));
    if (!file.isEmpty())
        importFile(file);
}

void TfrRefEmplIns::actPrintEmplInsExecute() {
    if (!HasCurrentRecord())
        return;
    const int id = dsRefer.FieldByName(QStringLiteral("ID")).asInteger();
    Platform::Print::PreparedReport document;
    try {
        preparePersonPrint(Core::DM->Transact, {id}, personPrintTemplatePath(), document);
    } catch (const std::exception &e) {
        ShowMessageBox(QString::fromUtf8(e.what()), kAttention, Mb::IconError);
        return;
    }
    Platform::Print::PreviewWindow preview(document, this);
    preview.exec();
    dsRefer.ReopenLocate(id);
}

void TfrRefEmplIns::accept() {
    Core::PickAccepted = true;
    Core::PickedId = HasCurrentRecord() ? dsRefer.FieldByName(QStringLiteral("ID")).asInteger() : 0;
    Core::PickedText = HasCurrentRecord() ? text(dsRefer, "SHORTNAME") : QString();
    Core::PickedText2 = HasCurrentRecord() ? text(dsRefer, "NAME") : QString();
    if (Core::PickedId == 0) {
        if (dsRefer.isEditing())
            dsRefer.Cancel();
        Core::PickAccepted = false;
    }
    close();
}

bool TfrRefEmplIns::FormCloseQuery() {
    if (EditedPersonId < 0)
        return true;
    bool allowed = true;
    if (!acceptVisible())
        allowed = T_Reference::FormCloseQuery();
    if (!Core::PickAccepted) {
        Core::PickedId = 0;
        Core::PickedText.clear();
        Core::PickedText2.clear();
    }
    if (!allowed && dsRefer.isActive() && !dsRefer.isEditing() && !dsRefer.isEmpty())
        dsRefer.Edit();
    return allowed;
}

void TfrRefEmplIns::FormClose() {
    askSaveDetails();
    FClosed = true;
    layoutStore().storeInteger(QStringLiteral("Panel200"),
                               cxSplitter1->widget(1)->isVisibleTo(this) ? Panel200()->height() : m_personsHeight);
    T_Reference::FormClose();
    if (frRefEmplIns == this)
        frRefEmplIns = nullptr;
}

void TfrRefEmplIns::pickCountry() {
    Core::PickedId = 0;
    {
        PickList::TfrListFind dialog(Core::DM->Transact, QApplication::activeWindow());
        PickList::frListFind = &dialog;
        PickList::ListFindKind = 0;
        dialog.setWindowTitle(QStringLiteral(" Справочник ОКСМ"));
        dialog.dxBarButtonNew->setVisible(false);
        dialog.column(QStringLiteral("type")).setVisible(false);
        dialog.column(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Код страны"));
        dialog.column(QStringLiteral("NUMBER")).setDisplayLabel(QStringLiteral("Краткое название страны"));
        dialog.column(QStringLiteral("name1")).setDisplayLabel(QStringLiteral("Полное название страны"));
        for (const char *c : {"DATE_ISSUE", "BDATE", "EDATE", "name2", "name3"})
            dialog.column(QString::fromLatin1(c)).setVisible(false);
        try {
            dialog.dsFind.Close();
            dialog.dsFind.SelectSQL = Core::SqlPickCountries + QStringLiteral("  order by e.iso_dig ");
            dialog.dsFind.Open();
            dialog.exec();
        } catch (...) {
            PickList::frListFind = nullptr;
            throw;
        }
        PickList::frListFind = nullptr;
    }
    if (Core::PickedId == 0)
        return;
    if (!dsRefer.isEditing())
        dsRefer.Edit();
    dsRefer.FieldByName(QStringLiteral("ID_COUNTRY")).setValue(Core::PickedId);
    const QString name = Core::PickedText + QStringLiteral(" [") + Core::PickedText2 + QLatin1Char(']');
    dsRefer.FieldByName(QStringLiteral("COUNTRYNAME_EI")).setValue(name);
    dsRefer.FieldByName(QStringLiteral("COUNTRYNAME")).setValue(name);
}

void TfrRefEmplIns::clearCountry() {
    if (!dsRefer.isEditing())
        dsRefer.Edit();
    for (const char *c : {"ID_COUNTRY", "COUNTRYNAME_EI", "COUNTRYNAME"})
        dsRefer.FieldByName(QString::fromLatin1(c)).clear();
}

void TfrRefEmplIns::isKladrClicked(bool checked) {
    DataSet &ds = page(Address)->data;
    if (!ds.isEditing()) {
        const QSignalBlocker block(cxIsKLADR);
        cxIsKLADR->setChecked(!checked);
        return;
    }
    ds.FieldByName(QStringLiteral("ISKLADR")).setValue(checked ? 1 : 0);
    setAddressKladrMode(checked);
}

void TfrRefEmplIns::setAddressKladrMode(bool fromKladr) {
    EditPanel *panel = page(Address)->panel;
    kladrButton->setVisible(fromKladr);
    for (const char *name : {"ADDRESS", "A_COUNTRY", "A_REGION", "A_AREA", "A_CITY", "A_SETTLEMENT", "A_STREET", "A_HOME",
                             "A_FLAT", "A_BUILD", "A_INDEX"}) {
        const QString field = QString::fromLatin1(name);
        panel->setRowReadOnly(field, fromKladr);
        EditPanel::Row *r = panel->row(field);
        if (!r || !r->edit || field == QLatin1String("ADDRESS"))
            continue;
        const bool typed = field == QLatin1String("A_HOME") || field == QLatin1String("A_INDEX");
        r->edit->setFocusPolicy(fromKladr ? Qt::NoFocus : Qt::StrongFocus);
        QString style = typed ? QStringLiteral("font-weight: bold;") : QString();
        if (fromKladr)
            style += QStringLiteral("color: gray;");
        r->edit->setStyleSheet(style);
        if (r->label)
            r->label->setStyleSheet(style);
    }
}

void TfrRefEmplIns::kladrButtonClick() {
    Books::BookHooks &hooks = Books::bookHooks();
    DataSet &ds = page(Address)->data;
    if (!hooks.editAddress || !ds.isActive())
        return;
    const bool empty = hooks.isAddressBaseEmpty && hooks.isAddressBaseEmpty();
    if (hooks.checkKladr)
        hooks.checkKladr(empty);
    if (empty)
        return;
    hooks.editAddress(ds, QString(), 0);
}

void TfrRefEmplIns::kladrClearClick() {
    DataSet &ds = page(Address)->data;
    if (!ds.isActive() || !ds.isEditing())
        return;
    const std::pair<const char *, const char *> codes[] = {
        {"KODREG", "00"}, {"KODRAI", "000"}, {"KODTOW", "000"}, {"KODNAS", "000"}, {"KODULI", "0000"},
        {"A_INDEX", "000000"}, {"ADDRESS", "000000"}};
    for (const auto &[name, value] : codes)
        ds.FieldByName(QString::fromLatin1(name)).setValue(QString::fromLatin1(value));
    for (const char *name : {"A_COUNTRY", "A_REGION", "A_AREA", "A_CITY", "A_SETTLEMENT", "A_STREET", "A_HOME", "A_KORP",
                             "A_FLAT", "A_BUILD", "ADDRES_CODE_KLADR"})
        ds.FieldByName(QString::fromLatin1(name)).clear();
}

void TfrRefEmplIns::ActResidentExecute() {
    if (ShowMessageBox(QStringLiteral("Посмотреть историю резидента?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
        return;
    const QString history = text(dsRefer, "RESIDENT_HISTORY");
    ShowMessageBox(history.isEmpty() ? QStringLiteral("История не содержит изменений!") : history, QString(), Mb::Ok);
}

void openBookForListFind(QWidget *owner, int kind, const QString &codes, int personId) {
    TfrRefEmplIns book(owner, true);
    book.dsRefer.Close();
    book.dsRefer.SelectSQL = Core::SqlPersonListHead + Core::SqlInsuredPersonWhereId + QString::number(personId);
    book.dsRefer.Open();
    EditedPersonId = -1;
    if (kind >= 0 && kind < book.pcAddProp->count())
        book.pcAddProp->setCurrentIndex(kind);
    // The codes are the calling editor's own quoted code lists, never typed input.
    if (kind == TfrRefEmplIns::Ref) {
        book.dsViewRef.Close();
        book.dsViewRef.SelectSQL = Core::SqlDocumentKinds + QStringLiteral("(") + codes + QStringLiteral(");");
        book.dsViewRef.Open();
        book.page(TfrRefEmplIns::Ref)->data.Close();
        book.page(TfrRefEmplIns::Ref)->data.SelectSQL =
            Core::SqlPersonDocuments + QStringLiteral(" and kk.code in (") + codes + QStringLiteral(");");
    } else if (kind == TfrRefEmplIns::Order) {
        book.dsTypeOrder.Close();
        book.dsTypeOrder.SelectSQL = Core::SqlOrderKinds + QStringLiteral("(") + codes + QStringLiteral(");");
        book.dsTypeOrder.Open();
        book.page(TfrRefEmplIns::Order)->data.Close();
        book.page(TfrRefEmplIns::Order)->data.SelectSQL =
            Core::SqlPersonOrders + QStringLiteral(" and kk.code in (") + codes + QStringLiteral(");");
    }
    book.reloadDetails();
    book.ShowModal();
}

void installListFindOpener() { PickList::setNewRecordOpener(&openBookForListFind); }

void ImportEmplFromXML(const QString &fileName, int &Result) {
    Result = 0;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowMessageBox(QStringLiteral("Ошибка :") + f.errorString() + QStringLiteral("\r\nОтмена загрузки  файла импорта."),
                       QStringLiteral(" Внимание"), Mb::IconInformation);
        return;
    }
    const ImportOutcome outcome = importPersonsFromXml(Core::DM->Transact, f.readAll());
    for (const ImportMessage &m : outcome.messages)
        ShowMessageBox(m.text, m.caption, Mb::IconInformation);
    Result = outcome.result;
}

} // namespace Refbooks::Insured

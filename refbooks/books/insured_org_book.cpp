#include "insured_org_book.h"

#include "book_hooks.h"
#include "okved_tree.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/db/statement.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QDate>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Refbooks::Books {

using namespace Platform::Db;
using namespace Platform::Ui;

bool DopCodeSwitch = false;
TfrRefInsuredOrg *frRefInsuredOrg = nullptr;

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kBreak = QStringLiteral("\n\r\n\r");
const QString kOkvedPlaceholder = QStringLiteral("Коды ОКВЭД");

struct OrgField {
    const char *name;
    ColumnInfo::Type type;
    int size;
    const char *label;
};

const OrgField kFields[] = {
    {"ID", ColumnInfo::Type::Integer, 0, nullptr},
    {"NAME", ColumnInfo::Type::Text, 255, "Наименование*"},
    {"REG_NUM", ColumnInfo::Type::Text, 10, "Регистрационный номер*"},
    {"KPS_NUM", ColumnInfo::Type::Text, 5, "Код подчиненности*"},
    {"DOP_NUM", ColumnInfo::Type::Text, 10, "Дополнительный код"},
    {"INN", ColumnInfo::Type::Text, 12, "ИНН*"},
    {"KPP", ColumnInfo::Type::Text, 50, "КПП"},
    {"OGRN", ColumnInfo::Type::Text, 15, "ОГРН"},
    {"CEO", ColumnInfo::Type::Text, 64, "ФИО руководителя*"},
    {"CFO", ColumnInfo::Type::Text, 64, "ФИО гл.бух."},
    {"NOTE", ColumnInfo::Type::Text, 250, "Примечания"},
    {"PHONES", ColumnInfo::Type::Text, 50, "Телефон"},
    {"CADDR", ColumnInfo::Type::Text, 128, "Адрес"},
    {"EMAIL", ColumnInfo::Type::Text, 50, "Почта email"},
    {"OKOPF", ColumnInfo::Type::Text, 50, "ОКОПФ"},
    {"OKATO", ColumnInfo::Type::Text, 11, nullptr},
    {"OKPO", ColumnInfo::Type::Text, 10, "ОКПО"},
    {"OKFS", ColumnInfo::Type::Text, 50, "ОКФС"},
    {"OKVED", ColumnInfo::Type::Text, 8, "ОКВЭД"},
    {"OKVED1", ColumnInfo::Type::Text, 8, "Код по ОКВЭД (статья 58)"},
    {"ROLE_CEO", ColumnInfo::Type::Text, 250, "Должность руководителя"},
    {"PARENT_NUM", ColumnInfo::Type::Text, 10, nullptr},
    {"ID_ADDRESS_FACT", ColumnInfo::Type::Integer, 0, nullptr},
    {"ID_ADDRESS_JURIDIC", ColumnInfo::Type::Integer, 0, nullptr},
    {"TYPE_INSURED", ColumnInfo::Type::Integer, 0, nullptr},
    {"CREATE_USER", ColumnInfo::Type::Text, 50, nullptr},
    {"MODIFY_USER", ColumnInfo::Type::Text, 50, nullptr},
    {"CREATE_DATE", ColumnInfo::Type::Timestamp, 0, nullptr},
    {"MODIFY_DATE", ColumnInfo::Type::Timestamp, 0, nullptr},
    {"DATE_EXPIRY", ColumnInfo::Type::Date, 0, "Дата окончания"},
};

// Grid columns in this order; every other field is hidden in the grid.
const char *const kGridColumns[] = {"NAME", "REG_NUM", "KPS_NUM", "DOP_NUM", "INN", "KPP",
                                    "OGRN", "CEO",     "CFO",     "NOTE",    "PHONES"};

QString quoted(const QString &label) { return QLatin1Char('"') + label + QLatin1Char('"'); }

QString lookupOkvedName(const QString &table, const QString &code) {
    // The table is one of the two literals below, never outside input; the code is bound.
    TReadQuery q(QStringLiteral("select first 1 NAME from %1 where CODE = :CODE").arg(table), Core::DM->Transact,
                 false, false);
    q.query().setParam(QStringLiteral("CODE"), code);
    q.query().execute();
    return q.FieldValue(QStringLiteral("NAME")).toString();
}

} // namespace

TfrRefInsuredOrg::TfrRefInsuredOrg(QWidget *owner, bool selectMode)
    : T_OrgReference(owner, selectMode, QStringLiteral("frRefInsuredOrg")),
      dsKRVDEPT(Core::DM->Transact, QStringLiteral("dsKRVDEPT")),
      srKRVDEPT(&dsKRVDEPT),
      m_okvedName(kOkvedPlaceholder),
      m_okved1Name(kOkvedPlaceholder) {
    setWindowTitle(QStringLiteral("Справочник: Страхователи"));
    if (QDate::currentDate().year() > 2014)
        DopCodeSwitch = true;

    dsRefer.SelectSQL = QStringLiteral(
        "SELECT\ni.*\nFROM\nBD_INSUREDS_org i\n"
        "where coalesce(i.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)\norder by i.name");
    dsRefer.TableName = QStringLiteral("BD_INSUREDS_ORG");
    dsRefer.KeyField = QStringLiteral("ID");
    dsRefer.GeneratorName = QStringLiteral("GEN_BD_INSUREDS_ORG_ID");
    dsRefer.keyGeneration = DataSet::KeyGeneration::OnNewRecord;
    dsRefer.updateChangedFieldsOnly = true;
    // Declared in the order of the grid's columns, then the hidden ones.
    for (const OrgField &f : kFields) {
        Field &field = dsRefer.addDataField(QString::fromLatin1(f.name), f.type, f.size);
        if (f.label)
            field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setEmptyAsNull(true);
        field.setVisible(std::any_of(std::begin(kGridColumns), std::end(kGridColumns),
                                     [&](const char *c) { return qstrcmp(c, f.name) == 0; }));
    }
    dsRefer.FieldByName(QStringLiteral("OKATO")).setDisplayLabel(QStringLiteral("ОКТМО"));
    if (DopCodeSwitch)
        dsRefer.FieldByName(QStringLiteral("DOP_NUM")).setVisible(false);

    dsRefer.BeforePost = [this](DataSet &ds) { validate(ds); };
    dsRefer.BeforeEdit = [this](DataSet &) { recomputeOkvedNames(); };
    dsRefer.AfterInsert = [this](DataSet &) {
        m_okvedName = kOkvedPlaceholder;
        m_okved1Name = kOkvedPlaceholder;
    };
    dsRefer.AfterPost = [](DataSet &ds) {
        TryCommit(Core::DM->Transact, false);
        ds.Close();
        ds.Open();
    };
    // A delete is made durable at once, as a post is.
    dsRefer.AfterDelete = [](DataSet &) { TryCommit(Core::DM->Transact, false); };
    // A cancelled new organisation gives the details of the current one back.
    dsRefer.AfterCancel = [this](DataSet &) { UpdateDetailPanel(); };
    dsRefer.AfterScroll = [this](DataSet &) {
        if (!m_firstActivation)
            reloadDetails();
        UpdateDetailPanel();
    };

    using K = EditPanel::Kind;
    cxDBVG->addRow(QStringLiteral("NAME"), QStringLiteral("Наименование*"), true, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("REG_NUM"), QStringLiteral("Регистрационный номер*"), true, K::Digits, 10);
    cxDBVG->addRow(QStringLiteral("KPS_NUM"), QStringLiteral("Код подчиненности*"), true, K::Digits, 5);
    EditPanel::Row &parent = cxDBVG->addRow(QStringLiteral("PARENT_NUM"), QStringLiteral("Рег.номер головной орг."),
                                            false, K::Digits, 10);
    parent.edit->setToolTip(QStringLiteral("ЭЛН. Первая часть составного регистрационного номера филиала."));
    cxDBVG->addRow(QStringLiteral("DOP_NUM"), QStringLiteral("Дополнительный код"), false, K::Digits, 10);
    if (DopCodeSwitch)
        cxDBVG->setRowVisible(QStringLiteral("DOP_NUM"), false);
    cxDBVG->addRow(QStringLiteral("INN"), QStringLiteral("ИНН*"), true, K::Digits, 12);
    cxDBVG->addRow(QStringLiteral("KPP"), QStringLiteral("КПП"), false, K::Digits, 9);
    cxDBVG->addRow(QStringLiteral("OGRN"), QStringLiteral("ОГРН"), false, K::Digits, 15);
    cxDBVG->addRow(QStringLiteral("CEO"), QStringLiteral("ФИО руководителя*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("ROLE_CEO"), QStringLiteral("Должность руководителя"), false, K::Text, 250);
    cxDBVG->addRow(QStringLiteral("CFO"), QStringLiteral("ФИО гл.бух."), false, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("EMAIL"), QStringLiteral("Почта email"), false, K::Text, 50);
    cxDBVG->addRow(QStringLiteral("OKOPF"), QStringLiteral("ОКОПФ"), false, K::Digits, 2);
    cxDBVG->addRow(QStringLiteral("OKATO"), QStringLiteral("ОКТМО"), false, K::Digits, 11);
    cxDBVG->addRow(QStringLiteral("OKPO"), QStringLiteral("ОКПО"), false, K::Digits, 10);
    cxDBVG->addRow(QStringLiteral("OKFS"), QStringLiteral("ОКФС"), false, K::Digits, 2);
    const auto okvedRow = [this](const QString &field, const QString &caption) {
        EditPanel::Row &r = cxDBVG->addRow(field, caption, false, K::Text);
        r.edit->setReadOnly(true);
        r.displayText = [this, field] {
            return okvedDisplayText(dsRefer.FieldByName(field).asString(), okvedName(field));
        };
        const auto button = [&](const QString &text, auto slot) {
            auto *b = new QToolButton(this);
            b->setText(text);
            connect(b, &QToolButton::clicked, this, slot);
            r.buttons->addWidget(b);
        };
        button(QStringLiteral("ОКВЭД"), [this, field] { pickOkved(field, false); });
        button(QStringLiteral("X"), [this, field] { clearOkved(field); });
        button(QStringLiteral("ОКВЭД2"), [this, field] { pickOkved(field, true); });
    };
    okvedRow(QStringLiteral("OKVED"), QStringLiteral("Код по ОКВЭД"));
    cxDBVG->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечания"), false, K::Text, 250);
    cxDBVG->addRow(QStringLiteral("PHONES"), QStringLiteral("Телефон"), false, K::Text, 50);
    okvedRow(QStringLiteral("OKVED1"), QStringLiteral("Код по ОКВЭД (статья 58)"));

    // Detail pages below the panel.
    createAddressPage({5, false, true});

    dsKRVDEPT.SelectSQL = QStringLiteral(
        "select\ndd.*\nfrom bd_krv_dept dd\nwhere dd.id_insureds_new = :id_Insured\n"
        "and coalesce(dd.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)");
    dsKRVDEPT.RefreshSQL = QStringLiteral("select dd.* from bd_krv_dept dd where dd.id = :OLD_ID");
    dsKRVDEPT.InsertSQL = QStringLiteral(
        "insert into bd_krv_dept (ID, NAME, SHORTNAME, CODE, IS_ACTUAL, NOTE, ID_INSUREDS_NEW, DATE_EXPIRY) "
        "values (:ID, :NAME, :SHORTNAME, :CODE, :IS_ACTUAL, :NOTE, :ID_INSUREDS_NEW, :DATE_EXPIRY)");
    dsKRVDEPT.UpdateSQL = QStringLiteral(
        "update bd_krv_dept set NAME = :NAME, SHORTNAME = :SHORTNAME, CODE = :CODE, IS_ACTUAL = :IS_ACTUAL, "
        "NOTE = :NOTE, ID_INSUREDS_NEW = :ID_INSUREDS_NEW, DATE_EXPIRY = :DATE_EXPIRY where ID = :OLD_ID");
    dsKRVDEPT.DeleteSQL = QStringLiteral("delete from bd_krv_dept where ID = :OLD_ID");
    dsKRVDEPT.KeyField = QStringLiteral("ID");
    dsKRVDEPT.GeneratorName = QStringLiteral("GEN_BD_KRV_DEPT_ID");
    dsKRVDEPT.keyGeneration = DataSet::KeyGeneration::BeforePost;
    const BookField officeFields[] = {
        {"CODE", ColumnInfo::Type::Text, 10, "Код", true},
        {"SHORTNAME", ColumnInfo::Type::Text, 255, "Наименование территориального органа КРВ", true},
        {"IS_ACTUAL", ColumnInfo::Type::Integer, 0, "Актуальность", true},
        {"NOTE", ColumnInfo::Type::Text, 255, "Примечания", true},
        {"NAME", ColumnInfo::Type::Text, 255, "Полное наименование", false},
        {"ID", ColumnInfo::Type::Integer, 0, nullptr, false},
        {"ID_INSUREDS_NEW", ColumnInfo::Type::Integer, 0, nullptr, false},
        {"DATE_EXPIRY", ColumnInfo::Type::Date, 0, "Дата действия записи", false}};
    addBookFields(dsKRVDEPT, officeFields);
    dsKRVDEPT.FieldByName(QStringLiteral("CODE")).setRequired(true);
    dsKRVDEPT.FieldByName(QStringLiteral("IS_ACTUAL")).setRequired(true);
    dsKRVDEPT.OnNewRecord = [](DataSet &ds) { ds.FieldByName(QStringLiteral("IS_ACTUAL")).setValue(1); };
    dsKRVDEPT.BeforeDelete = [](DataSet &) {
        if (ShowMessageBox(QStringLiteral("Удалить запись?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
            Abort();
    };
    dsKRVDEPT.BeforePost = [this](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ID_INSUREDS_NEW")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
    };
    dsKRVDEPT.AfterDelete = [](DataSet &) { TryCommit(Core::DM->Transact, false); };
    dsKRVDEPT.AfterPost = [this](DataSet &) {
        TryCommit(Core::DM->Transact, false);
        reloadOffices();
    };
    tsKRVDEPT = new QWidget(pcInsured);
    auto *officeLayout = new QVBoxLayout(tsKRVDEPT);
    auto *officeStack = new QStackedWidget(tsKRVDEPT);
    gridKRVDEPT = new DbGrid(&dsKRVDEPT, officeStack);
    gridKRVDEPT->dataSetModel()->setCheckFields({QStringLiteral("IS_ACTUAL")});
    gridKRVDEPT->setAllowEditing(false);
    gridKRVDEPT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(gridKRVDEPT, &QAbstractItemView::doubleClicked, this, [this] {
        try {
            dsKRVDEPT.Edit();
        } catch (const AbortError &) {
        }
    });
    panelKRVDEPT = new EditPanel(&dsKRVDEPT, officeStack);
    panelKRVDEPT->addRow(QStringLiteral("CODE"), QStringLiteral("Код*"), true, K::Digits, 5);
    panelKRVDEPT->addRow(QStringLiteral("IS_ACTUAL"), QStringLiteral("Актуальность*"), true, K::Check);
    panelKRVDEPT->addRow(QStringLiteral("SHORTNAME"), QStringLiteral("Наименование территориального органа КРВ"),
                         false, K::Text, 255);
    panelKRVDEPT->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечания"), false, K::Text, 255);
    officeStack->addWidget(gridKRVDEPT);
    officeStack->addWidget(panelKRVDEPT);
    officeLayout->addWidget(officeStack);
    srKRVDEPT.OnStateChange = [this, officeStack](DataSource &) {
        officeStack->setCurrentWidget(dsKRVDEPT.isEditing() ? static_cast<QWidget *>(panelKRVDEPT) : gridKRVDEPT);
    };
    pcInsured->addTab(tsKRVDEPT, QStringLiteral("Орган КРВ где обслуживается страхователь"));

    // The bar "ChildDS": a navigator on the data set of the active page.
    auto *childDS = new QToolBar(QStringLiteral("ChildDS"), this);
    childDS->setOrientation(Qt::Vertical);
    const std::pair<const char *, void (DataSet::*)()> nav[] = {
        {"Новое значение", &DataSet::Append}, {"Удалить", &DataSet::Delete}, {"Редактировать", &DataSet::Edit},
        {"Сохранить", &DataSet::Post},        {"Отменить", &DataSet::Cancel}};
    for (const auto &[caption, method] : nav)
        childDS->addAction(QString::fromUtf8(caption), this, [this, method = method] {
            DataSet &ds = pcInsured->currentIndex() == 0 ? tsAddress->dsAddrIns : dsKRVDEPT;
            RunShowingErrors([&] {
                if (ds.isActive())
                    (ds.*method)();
            });
        });
    auto *detail = new QWidget(this);
    auto *detailLayout = new QHBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(childDS);
    detailLayout->addWidget(pcInsured, 1);
    // The edit panel sits above the detail pages, with a splitter between them.
    bodyLayout()->removeWidget(Panel200());
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(scrollingPanel(Panel200(), cxDBVG, splitter));
    splitter->addWidget(detail);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    bodyLayout()->addWidget(splitter, 1);
    connect(pcInsured, &QTabWidget::currentChanged, this, [this] {
        RunShowingErrors([&] {
            AskSaveChanges(tsAddress->dsAddrIns);
            AskSaveChanges(dsKRVDEPT);
        });
        UpdateDetailPanel();
    });
    whenFocusLeaves(pcInsured, [this] {
        AskSaveChanges(tsAddress->dsAddrIns);
        AskSaveChanges(dsKRVDEPT);
    });

    FormCreate();
    m_closingMark = false;
    pcInsured->setCurrentIndex(0);
    UpdateDetailPanel();
}

TfrRefInsuredOrg::~TfrRefInsuredOrg() {
    deleteChildWidgets();
    if (frRefInsuredOrg == this)
        frRefInsuredOrg = nullptr;
}

QString TfrRefInsuredOrg::okvedDisplayText(const QString &code, const QString &name) {
    if (name == kOkvedPlaceholder)
        return QStringLiteral("Не указан ").trimmed();
    return QString(code + QStringLiteral("  ") + name).trimmed();
}

QString TfrRefInsuredOrg::okvedName(const QString &fieldName) const {
    return fieldName.compare(QLatin1String("OKVED1"), Qt::CaseInsensitive) == 0 ? m_okved1Name : m_okvedName;
}

void TfrRefInsuredOrg::recomputeOkvedNames() {
    for (auto [field, name] : {std::pair{"OKVED", &m_okvedName}, std::pair{"OKVED1", &m_okved1Name}}) {
        const QString code = dsRefer.FieldByName(QString::fromLatin1(field)).asString().trimmed();
        QString found = lookupOkvedName(QStringLiteral("KL_OKVED22"), code);
        if (found.isEmpty())
            found = lookupOkvedName(QStringLiteral("KL_OKVED"), code);
        *name = found;
    }
}

void TfrRefInsuredOrg::pickOkved(const QString &fieldName, bool secondEdition) {
    Core::PickedId = 0;
    TfrmRefOKVED *&variable = secondEdition ? frmRefOKVED22 : frmRefOKVED;
    auto *tree = new TfrmRefOKVED(this, true,
                                  secondEdition ? TfrmRefOKVED::Edition::SecondWithRates : TfrmRefOKVED::Edition::First);
    variable = tree;
    tree->ShowModal();
    delete tree;
    variable = nullptr;
    if (Core::PickedId == 0)
        return;
    if (!dsRefer.isActive())
        dsRefer.Open();
    if (!dsRefer.isEditing())
        dsRefer.Edit();
    (fieldName.compare(QLatin1String("OKVED1"), Qt::CaseInsensitive) == 0 ? m_okved1Name : m_okvedName) =
        Core::PickedText2;
    dsRefer.FieldByName(fieldName).setValue(Core::PickedText);
}

void TfrRefInsuredOrg::clearOkved(const QString &fieldName) {
    if (!dsRefer.isActive())
        dsRefer.Open();
    if (!dsRefer.isEditing())
        dsRefer.Edit();
    (fieldName.compare(QLatin1String("OKVED1"), Qt::CaseInsensitive) == 0 ? m_okved1Name : m_okvedName) =
        QStringLiteral(" Не указан ");
    dsRefer.FieldByName(fieldName).clear();
}

void TfrRefInsuredOrg::validate(DataSet &ds) {
    const auto field = [&ds](const char *name) -> Field & { return ds.FieldByName(QString::fromLatin1(name)); };
    const auto value = [&](const char *name) { return field(name).asString().trimmed(); };
    if (field("KPS_NUM").isNull() || field("REG_NUM").isNull() || field("INN").isNull() || field("CEO").isNull()) {
        ShowMessageBox(QStringLiteral("Необходимо ввести обязательные поля (выделены жирным шрифтом)"), kAttention,
                       Mb::IconInformation);
        rejectPost();
    }
    QString text;
    bool refused = false;
    const auto add = [&text](const QString &message) { text += message + kBreak; };
    const auto label = [&](const char *name) { return quoted(field(name).displayLabel()); };

    // A registration number, subordination code, INN or OGRN that breaks its rule is kept as the
    // user typed it and the post is refused, so the user can correct it instead of losing it.
    const QString kps = value("KPS_NUM");
    if (kps.size() < 5) {
        add(QStringLiteral("Количество знаков  в поле %1 должно быть не менее 5.").arg(label("KPS_NUM")));
        refused = true;
    }
    if (kps.size() == 5) {
        const QChar last = kps.at(4);
        if (last != QLatin1Char('1') && last != QLatin1Char('2') && last != QLatin1Char('3')) {
            add(QStringLiteral("Последняя цифра в поле %1 должна быть 1, или 2, или 3.").arg(label("KPS_NUM")));
            refused = true;
        }
        if (last != QLatin1Char('2') && !field("PARENT_NUM").isNull())
            field("PARENT_NUM").clear();
        if (last == QLatin1Char('2') && value("PARENT_NUM").isEmpty()) {
            add(QStringLiteral("Рег.номер головной орг. в поле %1 должно быть заполненно!").arg(quoted(QStringLiteral("PARENT_NUM"))));
            refused = true;
        }
        if (!DopCodeSwitch) {
            if (last == QLatin1Char('2') && value("DOP_NUM").size() < 10) {
                add(QStringLiteral("Поле %1 должно быть заполнено обязательно!").arg(label("DOP_NUM")) +
                    QStringLiteral("\n\rКоличество знаков  должно быть не менее 10."));
                field("DOP_NUM").clear();
            } else if (last != QLatin1Char('2')) {
                field("DOP_NUM").clear();
            }
        }
    }
    if (value("REG_NUM").size() < 10) {
        add(QStringLiteral("Количество знаков  в поле %1 должно быть не менее 10.").arg(label("REG_NUM")));
        refused = true;
    }
    const QString inn = value("INN");
    if (inn.size() < 10) {
        add(QStringLiteral("Количество знаков  в поле %1 должно быть не менее 10.").arg(label("INN")));
        refused = true;
    } else if (inn.size() == 11) {
        add(QStringLiteral("Количество знаков  в поле %1 не может равняться 11.").arg(label("INN")));
        refused = true;
    }
    const QString kpp = value("KPP");
    if (kpp.size() >= 2 && kpp.size() <= 8)
        field("KPP").setValue(kpp.rightJustified(9, QLatin1Char('0')));
    const QString ogrn = value("OGRN");
    if (!ogrn.isEmpty()) {
        if (ogrn.size() < 13 || ogrn.size() == 14) {
            add(QStringLiteral("Количество знаков  в поле %1 должно быть 13 или 15 знаков.").arg(label("OGRN")));
            refused = true;
        } else if (ogrn.size() == 13) {
            field("OGRN").setValue(QString(QStringLiteral("00") + ogrn));
        }
    }
    if (bookHooks().checkControlDigits) {
        const QString message = bookHooks().checkControlDigits(value("INN"), QString(), QStringLiteral("INN"), 0);
        if (!message.isEmpty())
            add(message);
    }
    if (!text.isEmpty())
        ShowMessageBox(text, kAttention, Mb::IconInformation);
    if (refused)
        rejectPost();
    dsReferBeforePost(ds);
}

void TfrRefInsuredOrg::UpdateDetailPanel() {
    const bool on = HasCurrentRecord();
    pcInsured->parentWidget()->setVisible(on);
}

void TfrRefInsuredOrg::reloadOffices() {
    dsKRVDEPT.Close();
    if (!HasCurrentRecord())
        return;
    dsKRVDEPT.setParam(QStringLiteral("id_Insured"), dsRefer.FieldByName(QStringLiteral("ID")).value());
    dsKRVDEPT.Open();
}

void TfrRefInsuredOrg::reloadDetails() {
    if (HasCurrentRecord())
        tsAddress->load(dsRefer.FieldByName(QStringLiteral("ID")).value());
    else
        tsAddress->dsAddrIns.Close();
    reloadOffices();
}

void TfrRefInsuredOrg::FormActivate() {
    if (m_closingMark && frRefInsuredOrg == nullptr)
        return;
    UpdateDetailPanel();
    T_Reference::FormActivate();
    if (m_firstActivation) {
        reloadDetails();
        m_firstActivation = false;
    }
}

void TfrRefInsuredOrg::FormShow() {
    reloadDetails();
    T_Reference::FormShow();
    layoutStore().restoreGeometry(*this);
}

bool TfrRefInsuredOrg::FormCloseQuery() {
    const bool allowed = T_Reference::FormCloseQuery();
    if (bookHooks().benefitJournalReopen)
        bookHooks().benefitJournalReopen();
    layoutStore().storeGeometry(*this);
    if (!allowed && !dsRefer.isEditing() && dsRefer.isActive())
        dsRefer.Edit();
    return allowed;
}

void TfrRefInsuredOrg::FormClose() {
    RunShowingErrors([&] {
        AskSaveChanges(tsAddress->dsAddrIns);
        AskSaveChanges(dsKRVDEPT);
    });
    m_closingMark = true;
    T_Reference::FormClose();
    if (frRefInsuredOrg == this)
        frRefInsuredOrg = nullptr;
}

} // namespace Refbooks::Books

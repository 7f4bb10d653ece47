#include "eln_editor_window.h"

#include "eln_send.h"

#include <core/data/main_data_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/window_registry.h>
#include <core/util/run_state.h>
#include <exchange/services/krv_soap_module.h>
#include <platform/net/soap_transport.h>
#include <platform/print/data_set_print_source.h>
#include <platform/print/prepared_report.h>
#include <platform/print/preview_window.h>
#include <platform/print/report.h>
#include <platform/ui/data_set_model.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <platform/ui/wait_cursor.h>
#include <sickleave/fetch/eln_store.h>
#include <sickleave/journal/eln_data_sets.h>

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace SickLeave {

namespace {

using Platform::Db::DataSet;
namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;

const QString kFormName = QStringLiteral("frmELNEdit");
const QString kAttention = QStringLiteral("Внимание");

// A list: the "-" row first (its ID null), then the classifier by ID with CODE, NAME
// (" [name]") and CODENAME ("code [name]").
QString listSql(const QString &table, const QString &where = {}) {
    return QStringLiteral("select id, code, name, codename from (select cast(null as integer) id, "
                          "cast('-' as varchar(20)) code, cast('-' as varchar(300)) name, "
                          "cast('-' as varchar(330)) codename, 0 ord, 0 srt from rdb$database union all "
                          "select k.id, k.code, ' [' || coalesce(k.name, '') || ']', "
                          "coalesce(k.code, '') || ' [' || coalesce(k.name, '') || ']', 1, k.id from %1 k %2) "
                          "order by ord, srt")
        .arg(table, where);
}

enum class Kind { Text, Date, Check, Radio, List, Spin, Number };
enum Shown { Always, V11, V20, State };
struct Row {
    const char *block;
    const char *caption;
    const char *field;
    Kind kind;
    Shown shown;
    bool editable;
    const char *extra; // the list name, the radio items "value=caption|…", or the spin maximum
};

const Row kRows[] = {
    {"", "первичный", "ISFIRST", Kind::Check, Always, false, nullptr},
    {"", "дубликат", "ISCOPY", Kind::Check, Always, false, nullptr},
    {"", "продолжение ЛН №", "PARENTNUMBER", Kind::Text, Always, false, nullptr},
    {"", "№ ЛН", "NUMBER", Kind::Text, Always, false, nullptr},
    {"", "Взамен ранее выданного (сформированного) №", "DOUBLE_NUMBER", Kind::Text, Always, false, nullptr},
    {"ЗАПОЛНЯЕТСЯ ВРАЧОМ МЕДИЦИНСКОЙ ОРГАНИЗАЦИИ", "(наименование медицинской организации)", "MEDNAME", Kind::Text,
     Always, false, nullptr},
    {"", "(адрес медицинской организации)", "MEDADDR", Kind::Text, Always, false, nullptr},
    {"", "Дата выдачи", "DATE_OUT", Kind::Date, Always, false, nullptr},
    {"", "(ОГРН)", "MEDOGRN", Kind::Text, Always, false, nullptr},
    {"", "Ф", "NAME1", Kind::Text, Always, false, nullptr},
    {"", "И", "NAME22", Kind::Text, Always, false, nullptr},
    {"", "О", "NAME3", Kind::Text, Always, false, nullptr},
    {"", "Дата рождения", "BIRTHDAY", Kind::Date, Always, false, nullptr},
    {"", "", "SEX", Kind::Radio, Always, false, "0=м|1=ж"},
    {"", "Причина нетрудоспособности код", "ID_CAUSE_DISABILITY1", Kind::List, Always, false, "cause"},
    {"", "доп.код", "ID_ADD_CAUSE_DISABILITY", Kind::List, Always, false, "addcause"},
    {"", "код изм.", "ID_CAUSE_DISABILITY2", Kind::List, V11, false, "cause"},
    {"", "(место работы - наименование организации)", "LPU_PLACE", Kind::Text, V11, false, nullptr},
    {"", "", "ISMAIN_LPU", Kind::Radio, V11, false, "1=Основное|0=По совместительству"},
    {"", "№", "BASE_NUMBER", Kind::Text, V11, false, nullptr},
    {"", "Состоит на учете в государственных учреждениях службы занятости", "ISBOMG", Kind::Check, V11, false,
     nullptr},
    {"", "Дата 1", "BDATE_PERMIT", Kind::Date, Always, false, nullptr},
    {"", "Дата 2", "EDATE_PERMIT", Kind::Date, Always, false, nullptr},
    {"", "№ путевки", "NUMBER_PERMIT", Kind::Text, Always, false, nullptr},
    {"", "ОГРН санатория или клиники НИИ", "OGRNSANATORIUM", Kind::Text, Always, false, nullptr},
    {"по уходу", "возраст (лет/мес)", "AGE_YEAR_REL_1", Kind::Text, V11, false, nullptr},
    {"", "", "AGE_MONTH_REL_1", Kind::Text, V11, false, nullptr},
    {"", "родственная связь", "CODE1REL", Kind::Text, V11, false, nullptr},
    {"", "ФИО члена семьи, за которым осуществляется уход", "REL1NAME", Kind::Text, V11, false, nullptr},
    {"", "возраст (лет/мес)", "AGE_YEAR_REL_2", Kind::Text, V11, false, nullptr},
    {"", "", "AGE_MONTH_REL_2", Kind::Text, V11, false, nullptr},
    {"", "родственная связь", "CODE2REL", Kind::Text, V11, false, nullptr},
    {"", "ФИО члена семьи, за которым осуществляется уход", "REL2NAME", Kind::Text, V11, false, nullptr},
    {"", "Поставлена на учет в ранние сроки беременности (до 12 недель)", "ISEARLYPERIOD", Kind::Radio, Always, false,
     "1=да|0=нет|2=нет"},
    {"", "Отметки о нарушении режима ", "ID_VIOLATION_TREATMENT", Kind::List, Always, false, "violation"},
    {"", "Дата", "VT_DATE", Kind::Date, Always, false, nullptr},
    {"", "Находился в стационаре:     с", "BDATE_STACIONARY", Kind::Date, Always, false, nullptr},
    {"", " по ", "EDATE_STACIONARY", Kind::Date, Always, false, nullptr},
    {"", "Дата направления в бюро МСЭ:", "DATE_IN_MSE", Kind::Date, Always, false, nullptr},
    {"", "Дата регистрации документов в бюро МСЭ:", "DATE_REG_MSE", Kind::Date, Always, false, nullptr},
    {"", "Освидетельствован в бюро МСЭ:", "DATE_VIEW_MSE", Kind::Date, Always, false, nullptr},
    {"", "Установлена/изменена группа инвалидности/степень утраты трудоспособности", "ISINVALIDCHANGE", Kind::List,
     Always, false, "invalid"},
    {"", "Приступить к работе с", "DATE_WORK", Kind::Date, Always, false, nullptr},
    {"", "Иное", "ID_STATUS_DISABILITY", Kind::List, Always, false, "status"},
    {"", "Дата", "DATE_OTHER", Kind::Date, Always, false, nullptr},
    {"", "Выдан ЛН (продолжение) №", "CONTINUENUMBER", Kind::Text, Always, false, nullptr},
    {"ЗАПОЛНЯЕТСЯ РАБОТОДАТЕЛЕМ", "(место работы - наименование организации)", "NAMEINS", Kind::Text, Always, false,
     nullptr},
    {"", "", "ISMAIN", Kind::Radio, Always, false, "1=Основное|0=По совместительству"},
    {"", "Регистрационный №", "REG_NUM", Kind::Text, Always, false, nullptr},
    {"", "/", "PARENT_NUM", Kind::Text, Always, false, nullptr},
    {"", "Код подчиненности", "KPS_NUM", Kind::Text, Always, false, nullptr},
    {"", "ИНН нетрудоспособного (при наличии)", "INN_EMPLOYE", Kind::Text, Always, false, nullptr},
    {"", "СНИЛС", "SNILS", Kind::Text, Always, false, nullptr},
    {"", "Условия исчисления", "ID_CONDITION_CALCULUS1", Kind::List, Always, true, "condition"},
    {"", "", "ID_CONDITION_CALCULUS2", Kind::List, Always, true, "condition"},
    {"", "", "ID_CONDITION_CALCULUS3", Kind::List, Always, true, "condition"},
    {"", "Акт формы Н-1 от", "DATE_FORM_N1", Kind::Date, Always, true, nullptr},
    {"", "Дата начала работы", "BDATE_WORK_INSURE", Kind::Date, Always, true, nullptr},
    {"", "Страховой стаж: лет", "AGE_YEAR_INSURED", Kind::Spin, Always, true, "130"},
    {"", "мес.", "AGE_MONTH_INSURED", Kind::Spin, Always, true, "12"},
    {"", "в т.ч. нестраховые периоды: лет", "AGE_YEAR_NOTINSURED", Kind::Spin, Always, true, "100"},
    {"", "мес.", "AGE_MONTH_NOTINSURED", Kind::Spin, Always, true, "12"},
    {"", "Причитается пособие за период: с ", "BDATE_PERIOD", Kind::Date, Always, true, nullptr},
    {"", "по", "EDATE_PERIOD", Kind::Date, Always, true, nullptr},
    {"", "Средний заработок для исчисления пособия:", "BASE_AVG_SAL", Kind::Number, Always, true, nullptr},
    {"", "Средний дневной заработок", "AVG_DAY_SUMM", Kind::Number, Always, true, nullptr},
    {"", "Сумма пособия: за счет\nсредств работодателя", "SUMM_INSURED", Kind::Number, Always, true, nullptr},
    {"", "за счет средств\nВелмара", "SUMM_KRV", Kind::Number, Always, true, nullptr},
    {"", "ИТОГО\nНАЧИСЛЕНО", "PAYMENT", Kind::Text, Always, false, nullptr},
    {"", "Фамилия и инициалы руководителя:", "BOSS", Kind::Text, Always, false, nullptr},
    {"", "Фамилия и инициалы гл. бухгалтера:", "BUCH", Kind::Text, Always, false, nullptr},
    {"", "Причина исправления", "ID_COR_REASON", Kind::List, State, true, "correction"},
    {"", "Обоснование исправления", "CORRECTION_NOTE", Kind::Text, State, true, nullptr},
};

// The Enter chains of the employer's part.
const QHash<QString, QString> kEnterChain{
    {QStringLiteral("cxID_CONDITION_CALCULUS1"), QStringLiteral("cxID_CONDITION_CALCULUS2")},
    {QStringLiteral("cxID_CONDITION_CALCULUS2"), QStringLiteral("cxID_CONDITION_CALCULUS3")},
    {QStringLiteral("cxID_CONDITION_CALCULUS3"), QStringLiteral("cxDATE_FORM_N1")},
    {QStringLiteral("cxAGE_YEAR_INSURED"), QStringLiteral("cxAGE_MONTH_INSURED")},
    {QStringLiteral("cxAGE_MONTH_INSURED"), QStringLiteral("cxAGE_YEAR_NOTINSURED")},
    {QStringLiteral("cxAGE_YEAR_NOTINSURED"), QStringLiteral("cxAGE_MONTH_NOTINSURED")},
    {QStringLiteral("cxAGE_MONTH_NOTINSURED"), QStringLiteral("cxEDATE_PERIOD")},
};

// A radio group showing a field's value; display only. Unbound (no data set) it shows no choice.
class RadioRow : public QWidget {
public:
    RadioRow(DataSet *dataSet, const QString &field, const QString &items) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_group.setExclusive(false);
        for (const QString &item : items.split(u'|')) {
            auto *b = new QRadioButton(item.section(u'=', 1));
            b->setProperty("value", item.section(u'=', 0, 0).toInt());
            b->setEnabled(false);
            m_group.addButton(b);
            layout->addWidget(b);
        }
        layout->addStretch();
        if (dataSet)
            m_link = std::make_unique<Platform::Ui::FieldLink>(*dataSet, field, [this] { load(); });
        load();
    }

private:
    void load() {
        const Platform::Db::Field *f = m_link ? m_link->field() : nullptr;
        const bool known = f && !f->isNull();
        bool done = false;
        for (QAbstractButton *b : m_group.buttons()) {
            // The first button of the value only: "нет" may stand twice.
            const bool on = known && !done && b->property("value").toInt() == f->asInteger();
            done = done || on;
            b->setChecked(on);
        }
    }
    QButtonGroup m_group;
    std::unique_ptr<Platform::Ui::FieldLink> m_link;
};

// A spin edit of a whole number from 0 to its maximum, written as it changes.
class DbSpin : public QSpinBox {
public:
    DbSpin(DataSet &dataSet, const QString &field, int maximum)
        : m_link(dataSet, field, [this] { load(); }) {
        setRange(0, maximum);
        load();
        connect(this, &QSpinBox::valueChanged, this, [this](int v) {
            if (m_loading)
                return;
            m_link.write([v](Platform::Db::Field &f) { f.setValue(v); });
        });
    }

private:
    void load() {
        m_loading = true;
        const Platform::Db::Field *f = m_link.field();
        setValue(f ? f->asInteger() : 0);
        m_loading = false;
    }
    Platform::Ui::FieldLink m_link;
    bool m_loading = false;
};

// The grid shows only the given fields of its open data set, under the given captions.
void showFields(Platform::Ui::DbGrid &grid, std::initializer_list<std::pair<const char *, const char *>> columns) {
    DataSet &ds = *grid.dataSet();
    for (int i = 0; i < ds.fieldCount(); ++i)
        ds.field(i).setVisible(false);
    for (const auto &[name, label] : columns)
        if (Platform::Db::Field *f = ds.findField(QLatin1String(name))) {
            f->setVisible(true);
            f->setDisplayLabel(QString::fromUtf8(label));
        }
    QHeaderView *header = grid.horizontalHeader();
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        const Platform::Db::Field *f = grid.dataSetModel()->fieldOfColumn(c);
        grid.setColumnHidden(c, !f || !f->isVisible());
    }
    // In the form's order.
    int place = 0;
    for (const auto &[name, label] : columns)
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (const Platform::Db::Field *f = grid.dataSetModel()->fieldOfColumn(c);
                f && f->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                header->moveSection(header->visualIndex(c), place++);
}

} // namespace

TfrmELNEdit::TfrmELNEdit(Core::TDM &dm, QWidget *parent)
    : QWidget(parent), dsCause(dm.TransactionLup, QStringLiteral("dsCause")),
      dsAddCause(dm.TransactionLup, QStringLiteral("dsAddCause")),
      dsViolation(dm.TransactionLup, QStringLiteral("dsViolation")),
      dsStatusDis(dm.TransactionLup, QStringLiteral("dsStatusDis")),
      dsCondCalc(dm.TransactionLup, QStringLiteral("dsCondCalc")),
      dsCorReason(dm.TransactionLup, QStringLiteral("dsCorReason")),
      dsInvalidGroup(dm.TransactionLup, QStringLiteral("dsInvalidGroup")),
      dsSERV_DATA(dm.Transact, QStringLiteral("dsSERV_DATA")), krvSoap(Exchange::Services::dmKrvSOAP), m_dm(dm) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("ЭЛН"));
    resize(900, 640);
    ElnEditorOpen = true;
    HTTPRIO2 = std::make_shared<Platform::Net::SoapTransport>();
    HTTPRIO2->beforeExecute = [this](const QString &, QString &request) {
        if (!krvSoap)
            throw ElnFailure(QStringLiteral("Модуль подписи не создан"));
        ElnReestrBeforeExecute(*krvSoap, request);
    };
    HTTPRIO2->beforePost = [this](Platform::Net::HttpTimeouts &t, Platform::Net::HttpProxy &p) {
        ElnReestrBeforePost(readSetting, t, p);
    };
    HTTPRIO2->afterExecute = [this](const QString &, QByteArray &reply) {
        if (!krvSoap)
            throw ElnFailure(QStringLiteral("Модуль подписи не создан"));
        ElnReestrAfterExecute(*krvSoap, reply);
    };
    actPrintELN = new QAction(QStringLiteral("Печать ЭЛН"), this);
    actPrintELN->setObjectName(QStringLiteral("actPrintELN"));
    actPrintELN->setToolTip(QStringLiteral("Печать ЭЛН"));
    connect(actPrintELN, &QAction::triggered, this,
            [this] { Platform::Ui::RunShowingErrors([this] { actPrintELNExecute(); }); });
    addAction(actPrintELN);
    FormCreate();
}

TfrmELNEdit::~TfrmELNEdit() {
    ElnEditorOpen = false;
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

QString TfrmELNEdit::TemplateFor(const QString &version) {
    // Compared character code by character code, as text.
    return QString::compare(version, QStringLiteral("2.0"), Qt::CaseSensitive) < 0 ? QStringLiteral("ELN2017.vpt")
                                                                                    : QStringLiteral("ELN2021.vpt");
}

void TfrmELNEdit::FormCreate() {
    DataSet &ds = m_dm.dsELNEdit;
    const auto value = [&ds](const char *name) {
        const Platform::Db::Field *f = ds.isActive() ? ds.findField(QLatin1String(name)) : nullptr;
        return f ? f->value() : QVariant();
    };
    const QString docType = value("DOC_TYPE").toString();
    dsCause.SelectSQL = listSql(QStringLiteral("kl_cause_disability"),
                                docType == u"6" ? QStringLiteral("where k.code in ('04', '07')") : QString());
    dsAddCause.SelectSQL = listSql(QStringLiteral("kl_add_cause_disability"));
    dsViolation.SelectSQL = listSql(QStringLiteral("kl_violation_treatment"));
    dsStatusDis.SelectSQL = listSql(QStringLiteral("kl_status_disability"));
    dsCondCalc.SelectSQL = listSql(QStringLiteral("kl_condition_calculus"));
    dsCorReason.SelectSQL = listSql(QStringLiteral("kl_correction_reasons"));
    dsInvalidGroup.SelectSQL = QStringLiteral(
        "select id, name from (select cast(null as integer) id, cast('-' as varchar(100)) name, 0 ord from rdb$database "
        "union all select 1, 'первая группа', 1 from rdb$database union all select 2, 'вторая группа', 2 from "
        "rdb$database union all select 3, 'третья группа', 3 from rdb$database union all select 9, "
        "'установлена утрата профессиональной трудоспособности', 4 from rdb$database) order by ord");
    for (DataSet *list : {&dsCause, &dsAddCause, &dsViolation, &dsStatusDis, &dsCondCalc, &dsCorReason, &dsInvalidGroup})
        list->Open();
    m_firstVersion = QString::compare(value("VERS").toString(), QStringLiteral("2.0"), Qt::CaseSensitive) < 0;
    dsSERV_DATA.SelectSQL = m_dm.dsSERV_DATA.SelectSQL;
    dsSERV_DATA.KeyField = QStringLiteral("ID");
    dsSERV_DATA.setParam(QStringLiteral("id"), value("ID"));
    dsSERV_DATA.Open();
    buildPage();

    for (const Row &r : kRows)
        if (r.shown == V11)
            setShown(QLatin1String(r.field), m_firstVersion);
    cxSERV_DATA->setVisible(!m_firstVersion);
    control(QStringLiteral("lbSERV_DATA"))->setVisible(!m_firstVersion);
    // The stored pregnancy flag is seen only for cause 5; an empty group lies over it otherwise.
    const bool cause5 = value("ID_CAUSE_DISABILITY1").toInt() == 5 && !value("ID_CAUSE_DISABILITY1").isNull();
    m_pregnancyOverlay->setVisible(!cause5);
    control(QStringLiteral("cxISEARLYPERIOD"))->setVisible(cause5);
    const QString state = m_dm.dsELNJournal.isActive() && !m_dm.dsELNJournal.isEmpty()
                              ? m_dm.dsELNJournal.FieldByName(QStringLiteral("STATE")).asString()
                              : QString();
    ShowCorrection(state == u"060" || state == u"070" || state == u"080");
}

void TfrmELNEdit::setShown(const QString &field, bool shown) {
    for (const QString &prefix : {QStringLiteral("cx"), QStringLiteral("lb")})
        if (QWidget *w = control(prefix + field))
            w->setVisible(shown);
}

void TfrmELNEdit::ShowCorrection(bool visible) {
    setShown(QStringLiteral("ID_COR_REASON"), visible);
    setShown(QStringLiteral("CORRECTION_NOTE"), visible);
}

void TfrmELNEdit::buildPage() {
    DataSet &ds = m_dm.dsELNEdit;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    sbPage = new QScrollArea(this);
    sbPage->setObjectName(QStringLiteral("sbPage"));
    sbPage->setWidgetResizable(true);
    outer->addWidget(sbPage);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *pageCaption = new QLabel(QStringLiteral("ЛИСТОК НЕТРУДОСПОСОБНОСТИ "));
    pageCaption->setObjectName(QStringLiteral("lbPageCaption"));
    pageLayout->addWidget(pageCaption);
    gbPage = new QGroupBox(QStringLiteral("  Листок нетрудоспособности  "));
    gbPage->setObjectName(QStringLiteral("gbPage"));
    pageLayout->addWidget(gbPage);
    auto *form = new QFormLayout(gbPage);
    elnToKRV = new QPushButton(QStringLiteral("-> КРВ"));
    elnToKRV->setObjectName(QStringLiteral("elnToKRV"));
    connect(elnToKRV, &QPushButton::clicked, this, [this] { Platform::Ui::RunShowingErrors([this] { elnToKRVClick(); }); });
    form->addRow(elnToKRV);

    const QHash<QString, DataSet *> lists{{QStringLiteral("cause"), &dsCause},       {QStringLiteral("addcause"), &dsAddCause},
                                          {QStringLiteral("violation"), &dsViolation}, {QStringLiteral("status"), &dsStatusDis},
                                          {QStringLiteral("condition"), &dsCondCalc},  {QStringLiteral("correction"), &dsCorReason},
                                          {QStringLiteral("invalid"), &dsInvalidGroup}};
    // The doctor's place of work: the fund's text when it has one, else the insurer's name.
    const Platform::Db::Field *lpu = ds.isActive() ? ds.findField(QStringLiteral("LPU_EMPLOYER")) : nullptr;
    const QString lpuField = lpu && !lpu->asString().trimmed().isEmpty() ? QStringLiteral("LPU_EMPLOYER")
                                                                           : QStringLiteral("NAMEINS");
    for (const Row &r : kRows) {
        const QString name = QLatin1String(r.field);
        const QString bound = name == u"LPU_PLACE" ? lpuField : name;
        if (*r.block) {
            auto *side = new QLabel(QString::fromUtf8(r.block));
            QFont font = side->font();
            font.setBold(true);
            side->setFont(font);
            form->addRow(side);
        }
        QWidget *w = nullptr;
        switch (r.kind) {
        case Kind::Text: {
            auto *e = new Platform::Ui::DbMaskEdit(ds, bound);
            e->setReadOnly(!r.editable);
            w = e;
            break;
        }
        case Kind::Date: {
            auto *e = new Platform::Ui::DbDateEdit(ds, bound);
            e->setReadOnly(!r.editable);
            if (r.editable) {
                // The clear, now and today buttons of the date editor.
                auto *box = new QWidget;
                auto *h = new QHBoxLayout(box);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(e);
                const auto button = [&](const QString &caption, const QString &nameSuffix, auto setDate) {
                    auto *b = new QPushButton(caption);
                    b->setObjectName(QStringLiteral("cx") + name + nameSuffix);
                    b->setFocusPolicy(Qt::NoFocus);
                    connect(b, &QPushButton::clicked, this, [this, name, setDate] {
                        Platform::Ui::RunShowingErrors([this, name, setDate] {
                            DataSet &edit = m_dm.dsELNEdit;
                            if (!edit.isEditing())
                                edit.Edit();
                            setDate(edit.FieldByName(name));
                        });
                    });
                    h->addWidget(b);
                };
                button(QStringLiteral("Очистить"), QStringLiteral("Clear"), [](Platform::Db::Field &f) { f.clear(); });
                button(QStringLiteral("Сейчас"), QStringLiteral("Now"),
                       [](Platform::Db::Field &f) { f.setValue(QDate::currentDate()); });
                button(QStringLiteral("Сегодня"), QStringLiteral("Today"),
                       [](Platform::Db::Field &f) { f.setValue(QDate::currentDate()); });
                e->setObjectName(QStringLiteral("cx") + name);
                e->installEventFilter(this);
                m_controls.insert(e->objectName(), e);
                w = box;
            } else {
                w = e;
            }
            break;
        }
        case Kind::Number: {
            auto *e = new Platform::Ui::DbNumberEdit(ds, bound);
            e->setReadOnly(!r.editable);
            w = e;
            break;
        }
        case Kind::Check: {
            auto *c = new Platform::Ui::DbCheckBox(ds, bound, QString());
            c->setEnabled(r.editable);
            w = c;
            break;
        }
        case Kind::Radio:
            w = new RadioRow(&ds, bound, QString::fromUtf8(r.extra));
            break;
        case Kind::Spin:
            w = new DbSpin(ds, bound, QByteArray(r.extra).toInt());
            break;
        case Kind::List: {
            DataSet *list = lists.value(QLatin1String(r.extra));
            const QString shownField = list == &dsInvalidGroup || list == &dsCorReason ? QStringLiteral("NAME")
                                                                                         : QStringLiteral("CODE");
            auto *combo = new Platform::Ui::DbLookupCombo(ds, bound, *list, QStringLiteral("ID"),
                                                          list == &dsCorReason ? QStringLiteral("CODENAME") : shownField);
            combo->setMaxVisibleItems(15);
            combo->setFocusPolicy(Qt::StrongFocus);
            combo->setEnabled(r.editable);
            w = combo;
            break;
        }
        }
        QWidget *cell = w;
        if (name == u"ISEARLYPERIOD") {
            // The unbound group with the same items lies in the same place.
            cell = new QWidget;
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            m_pregnancyOverlay = new RadioRow(nullptr, QString(), QString::fromUtf8(r.extra));
            m_pregnancyOverlay->setObjectName(QStringLiteral("rgPregnancyOverlay"));
            h->addWidget(m_pregnancyOverlay);
            h->addWidget(w);
        }
        if (!m_controls.contains(QStringLiteral("cx") + name)) {
            w->setObjectName(QStringLiteral("cx") + name);
            w->installEventFilter(this);
            m_controls.insert(w->objectName(), w);
        }
        auto *caption = new QLabel(QString::fromUtf8(r.caption));
        caption->setObjectName(QStringLiteral("lb") + name);
        m_controls.insert(caption->objectName(), caption);
        form->addRow(caption, cell);
        if (name == u"REL2NAME") {
            cxSERV_DATA = new Platform::Ui::DbGrid(&dsSERV_DATA);
            cxSERV_DATA->setObjectName(QStringLiteral("cxSERV_DATA"));
            cxSERV_DATA->setAllowEditing(false);
            cxSERV_DATA->setAllowInserting(false);
            cxSERV_DATA->setAllowDeleting(false);
            cxSERV_DATA->setMinimumHeight(110);
            auto *careCaption = new QLabel(QStringLiteral("по уходу"));
            careCaption->setObjectName(QStringLiteral("lbSERV_DATA"));
            m_controls.insert(careCaption->objectName(), careCaption);
            form->addRow(careCaption, cxSERV_DATA);
        }
        if (name == u"ISINVALIDCHANGE") {
            auto *caption2 = new QLabel(QStringLiteral("ОСВОБОЖДЕНИЕ ОТ РАБОТЫ"));
            form->addRow(caption2);
            cxTreats = new Platform::Ui::DbGrid(&m_dm.dsELNTreats);
            cxTreats->setObjectName(QStringLiteral("cxTreats"));
            cxTreats->setAllowEditing(false);
            cxTreats->setAllowInserting(false);
            cxTreats->setAllowDeleting(false);
            cxTreats->setEnabled(false);
            cxTreats->setMinimumHeight(110);
            form->addRow(cxTreats);
        }
    }
    showFields(*cxSERV_DATA, {{"START_DATE", "дата с:"},
                             {"END_DATE", "дата по:"},
                             {"CODE_REL", "Родственная связь"},
                             {"SURNAME", "Фамилия"},
                             {"FSTNAME", "Имя"},
                             {"PATNAME", "Отчество"},
                             {"BIRTHDAY", "Дата рождения"},
                             {"SNILS", "СНИЛС"},
                             {"TREATMENT_TYPE_NAME", "Условие оказания медицинской помощи"},
                             {"CODE_CD", "Причина нетрудоспособности"}});
    if (m_dm.dsELNTreats.isActive())
        showFields(*cxTreats, {{"DT1", "C какого числа"},
                                      {"DT2", "По какое число"},
                                      {"JOBTITLE", "Должность врача"},
                                      {"DOC_FIO", "Фамилия И.О. врача"},
                                      {"JOBTITLE_CM", "Должность предс. ВК"},
                                      {"DOC_FIO_CM", "Фамилия И.О. предс. ВК"}});
    sbPage->setWidget(page);
    sbPage->viewport()->installEventFilter(this);
}

void TfrmELNEdit::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    Platform::Ui::restoreLayout(kFormName, *this);
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor) {
        w->dxBarLargeButtonExportJournal->setEnabled(false);
        w->dxBarLargeButtonExportXML->setEnabled(false);
    }
}

bool TfrmELNEdit::settleEdits() {
    DataSet &ds = m_dm.dsELNEdit;
    if (!ds.isActive() || !ds.isEditing())
        return true;
    const int answer = Platform::Ui::ShowMessageBox(QStringLiteral("Данные были изменены. Сохранить данные при выходе?"),
                                                    kAttention, Mb::YesNoCancel | Mb::IconQuestion);
    if (answer == Id::Yes)
        // A failing post shows its error and keeps the window open with the changes in edit.
        return Platform::Ui::RunShowingErrors([&ds] { ds.Post(); }) && !ds.isEditing();
    Platform::Ui::RunShowingErrors([&ds] { ds.Cancel(); });
    return answer == Id::No;
}

void TfrmELNEdit::closeEvent(QCloseEvent *event) {
    if (!settleEdits()) {
        event->ignore();
        return;
    }
    Platform::Ui::TryCommit(m_dm.Transact, false);
    Platform::Ui::RunShowingErrors([this] {
        m_dm.dsELNEdit.Close();
        if (m_dm.dsELNJournal.isActive()) {
            m_dm.dsELNJournal.Close();
            m_dm.dsELNJournal.Open();
        }
    });
    Platform::Ui::storeLayout(kFormName, *this);
    ElnEditorOpen = false;
    Core::TfrmMainVelgor::ReleaseEditorButtons();
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

void TfrmELNEdit::scrollPage(int step) { Platform::Ui::scrollPageBy(*sbPage, step); }

bool TfrmELNEdit::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel && (watched == sbPage->viewport() || qobject_cast<QComboBox *>(watched) ||
                                           qobject_cast<QSpinBox *>(watched))) {
        scrollPage(static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 ? -10 : 10);
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QWidget *next = control(kEnterChain.value(watched->objectName()))) {
                next->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmELNEdit::IsActionEnabled(quint8 code) {
    namespace Cmd = Platform::Ui::DataSetCommand;
    if (code == Cmd::Post || code == Cmd::Cancel)
        return m_dm.dsELNEdit.isActive() && m_dm.dsELNEdit.isEditing();
    return code == Cmd::Refresh;
}

void TfrmELNEdit::ExecuteAction(quint8 code) {
    namespace Cmd = Platform::Ui::DataSetCommand;
    DataSet &ds = m_dm.dsELNEdit;
    if (code == Cmd::Post && ds.isEditing())
        ds.Post();
    else if (code == Cmd::Cancel && ds.isEditing())
        ds.Cancel();
    else if (code == Cmd::Refresh && ds.isActive())
        ds.Refresh();
}

void TfrmELNEdit::actPrintELNExecute() {
    const QString version = m_dm.dsELNEdit.FieldByName(QStringLiteral("VERS")).asString();
    m_lastTemplate = Core::AppPath + QStringLiteral("/TEMPLATE/") + TemplateFor(version);
    Platform::Print::PreparedReport document;
    {
        Platform::Ui::WaitCursor wait;
        Platform::Print::DataSetPrintSource edit(m_dm.dsELNEdit, true);
        Platform::Print::DataSetPrintSource treats(m_dm.dsELNTreats);
        Platform::Print::DataSetPrintSource serv(m_dm.dsSERV_DATA);
        // The certificate's report, made for each print: the templates are read afresh.
        Platform::Print::Report frxELNEdit;
        frxELNEdit.setDataSource(QStringLiteral("ELNEdit"), &edit);
        frxELNEdit.setDataSource(QStringLiteral("ELNTreats"), &treats);
        frxELNEdit.setDataSource(QStringLiteral("ELN_SERV_DATA"), &serv);
        frxELNEdit.load(m_lastTemplate);
        frxELNEdit.prepare(document);
    }
    if (showPrint)
        showPrint(document);
    else
        Platform::Print::showPreview(document, QStringLiteral("Печать ЭЛН"), this,
                                     QStringLiteral("ЭЛН ") + m_dm.dsELNEdit.FieldByName(QStringLiteral("NUMBER")).asString());
}

void TfrmELNEdit::elnToKRVClick() {
    if (Platform::Ui::ShowMessageBox(QStringLiteral("Отправить данные страхователя на сервис КРВ?"), kAttention,
                                     Mb::YesNo | Mb::IconQuestion) != Id::Yes)
        return;
    SendToKrv();
}

void TfrmELNEdit::SendToKrv() {
    // Visible starts as the controls stand: a success that returns no state leaves them so.
    const QWidget *reason = control(QStringLiteral("cxID_COR_REASON"));
    bool visible = reason && !reason->isHidden();
    QString errorText;
    SendEln20(m_dm, *HTTPRIO2, visible, errorText, readSetting);
    if (errorText.isEmpty())
        ShowCorrection(visible);
}

void registerElnEditorWindow(Core::TDM &dm, Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frmELNEdit, [&dm](int) -> QWidget * { return new TfrmELNEdit(dm); });
}

} // namespace SickLeave

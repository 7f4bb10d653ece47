#include "case_editor_window.h"

#include "case_picks.h"
#include "excluded_periods.h"

#include <benefits/print/case_prints.h>

#include <benefits/calculation/case_calculation.h>
#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/window_registry.h>
#include <core/util/text_services.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/text/delphi_format.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/record_editors.h>
#include <platform/ui/vertical_grid.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Benefits {

namespace {

using Platform::Db::DataSet;
using Platform::Ui::DbVerticalGrid;
using Platform::Ui::RowEditorKind;
namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;

const QString kFormName = QStringLiteral("frEditHL");

// A classifier as a list: the empty row first (its ID null), then code and " [name]" by ID.
QString classifierList(const QString &table, const QString &empty, const QString &where = {},
                       const QString &order = QStringLiteral("k.id")) {
    return QStringLiteral("select id, code, name, codename from (select cast(null as integer) id, "
                          "cast('' as varchar(20)) code, cast('%2' as varchar(300)) name, "
                          "cast('%2' as varchar(330)) codename, 0 ord, cast(null as varchar(300)) srt "
                          "from rdb$database union all select k.id, k.code, ' [' || coalesce(k.name, '') || ']', "
                          "coalesce(k.code, '') || ' [' || coalesce(k.name, '') || ']', 1, %4 from %1 k %3) "
                          "order by ord, srt")
        .arg(table, empty, where, order == u"k.id" ? QStringLiteral("lpad(k.id, 12, '0')") : order);
}

// A constant list of ID and NAME.
QString constantList(std::initializer_list<std::pair<const char *, const char *>> rows, const char *empty = nullptr) {
    QStringList parts;
    int ord = 0;
    if (empty)
        parts << QStringLiteral("select cast(null as integer) id, cast('%1' as varchar(200)) name, 0 ord from "
                                "rdb$database")
                     .arg(QString::fromUtf8(empty));
    for (const auto &[id, name] : rows)
        parts << QStringLiteral("select %1 id, cast('%2' as varchar(200)) name, %3 ord from rdb$database")
                     .arg(QLatin1String(id), QString::fromUtf8(name))
                     .arg(++ord);
    return QStringLiteral("select id, name from (") + parts.join(QStringLiteral(" union all ")) +
           QStringLiteral(") order by ord");
}

// The controls of the certificate picture in the order of the paper form.
enum class Ctl { Text, ReadOnly, Date, Number, Check, Lookup };
enum CtlFlag { Lock = 1, Old = 2, Fixed = 4 }; // Fixed: shown, never typed (the person's own data)
struct OriginControl {
    const char *field;
    const char *label;
    Ctl kind;
    int flags;
    const char *list; // the editor's list of a Lookup control
};
const OriginControl kOrigin[] = {
    {"ISFIRST", "первичный", Ctl::Check, Lock, nullptr},
    {"ISCOPY", "дубликат", Ctl::Check, Lock, nullptr},
    {"PARENTNUMBER", "продолжение ЛН №", Ctl::ReadOnly, 0, nullptr},
    {"DOUBLE_NUMBER", "Взамен ранее выданного (сформированного) №", Ctl::Text, 0, nullptr},
    {"NUMBER", "№ ЛН", Ctl::Text, Lock, nullptr},
    {"MEDNAME", "Наименование медицинской организации", Ctl::ReadOnly, Lock, nullptr},
    {"MEDADDR", "Адрес медицинской организации", Ctl::ReadOnly, 0, nullptr},
    {"DATE_OUT", "Дата выдачи", Ctl::Date, Lock, nullptr},
    {"MEDOGRN", "ОГРН медицинской организации", Ctl::ReadOnly, 0, nullptr},
    {"NAME1", "Фамилия", Ctl::ReadOnly, Lock, nullptr},
    {"NAME22", "Имя", Ctl::ReadOnly, 0, nullptr},
    {"NAME3", "Отчество", Ctl::ReadOnly, 0, nullptr},
    {"BIRTHDAY", "Дата рождения", Ctl::ReadOnly, 0, nullptr},
    {"SEX", "Пол", Ctl::Lookup, Fixed, "dsSex"},
    {"ID_CAUSE_DISABILITY1", "код", Ctl::Lookup, Lock, "dsCauseDisability"},
    {"ID_ADD_CAUSE_DISABILITY", "доп.код", Ctl::Lookup, Lock, "dsAddCauseDisability"},
    {"ID_CAUSE_DISABILITY2", "код изм.", Ctl::Lookup, Lock | Old, "dsCauseDisability"},
    {"NAMEINS", "Место работы - наименование организации", Ctl::ReadOnly, Lock, nullptr},
    {"ISMAIN_LPU", "основное / по совместительству", Ctl::Lookup, Old, "dsMainWork"},
    {"BASE_NUMBER", "№", Ctl::Text, Lock | Old, nullptr},
    {"ISMAIN", "Основное место работы", Ctl::Lookup, 0, "dsMainWork"},
    {"ISBOMG", "Состоит на учете в службе занятости", Ctl::Check, Lock | Old, nullptr},
    {"BDATE_PERMIT", "Дата 1", Ctl::Date, Lock, nullptr},
    {"EDATE_PERMIT", "Дата 2", Ctl::Date, Lock, nullptr},
    {"NUMBER_PERMIT", "№ путевки", Ctl::Text, Lock, nullptr},
    {"OGRNSANATORIUM", "ОГРН санатория или клиники НИИ", Ctl::ReadOnly, Lock, nullptr},
    {"REL1NAME", "Уход за больным членом семьи: ФИО (1)", Ctl::ReadOnly, Lock, nullptr},
    {"AGE_YEAR_REL_1", "возраст (лет)", Ctl::ReadOnly, 0, nullptr},
    {"AGE_MONTH_REL_1", "возраст (мес.)", Ctl::ReadOnly, 0, nullptr},
    {"CODE1REL", "родственная связь", Ctl::ReadOnly, 0, nullptr},
    {"REL2NAME", "Уход за больным членом семьи: ФИО (2)", Ctl::ReadOnly, Lock, nullptr},
    {"AGE_YEAR_REL_2", "возраст (лет)", Ctl::ReadOnly, 0, nullptr},
    {"AGE_MONTH_REL_2", "возраст (мес.)", Ctl::ReadOnly, 0, nullptr},
    {"CODE2REL", "родственная связь", Ctl::ReadOnly, 0, nullptr},
    {"ISEARLYPERIOD", "Поставлена на учет в ранние сроки беременности (до 12 недель)", Ctl::Check, Lock, nullptr},
    {"ID_VIOLATION_TREATMENT", "Отметка о нарушении режима", Ctl::Lookup, Lock, "dsVT"},
    {"VT_DATE", "Дата нарушения режима", Ctl::Date, Lock, nullptr},
    {"BDATE_STACIONARY", "Находился в стационаре с", Ctl::Date, Lock, nullptr},
    {"EDATE_STACIONARY", "по", Ctl::Date, Lock, nullptr},
    {"DATE_IN_MSE", "Дата направления в бюро МСЭ", Ctl::Date, Lock, nullptr},
    {"DATE_REG_MSE", "Дата регистрации документов в бюро МСЭ", Ctl::Date, Lock, nullptr},
    {"DATE_VIEW_MSE", "Дата освидетельствования в бюро МСЭ", Ctl::Date, Lock, nullptr},
    {"ISINVALIDCHANGE", "Установлена/изменена группа инвалидности", Ctl::Lookup, Lock, "dsInvalidGroup"},
    {"BDATE_LIBERATION1", "Освобождение от работы (1) с", Ctl::Date, Lock, nullptr},
    {"EDATE_LIBERATION1", "по", Ctl::Date, Lock, nullptr},
    {"DOCNAME1", "Врач (1)", Ctl::ReadOnly, Lock, nullptr},
    {"TREAT1_CHAIRMAN_VK", "Председатель ВК (1)", Ctl::ReadOnly, Lock, nullptr},
    {"BDATE_LIBERATION2", "Освобождение от работы (2) с", Ctl::Date, Lock, nullptr},
    {"EDATE_LIBERATION2", "по", Ctl::Date, Lock, nullptr},
    {"DOCNAME2", "Врач (2)", Ctl::ReadOnly, Lock, nullptr},
    {"TREAT2_CHAIRMAN_VK", "Председатель ВК (2)", Ctl::ReadOnly, Lock, nullptr},
    {"BDATE_LIBERATION3", "Освобождение от работы (3) с", Ctl::Date, Lock, nullptr},
    {"EDATE_LIBERATION3", "по", Ctl::Date, Lock, nullptr},
    {"DOCNAME3", "Врач (3)", Ctl::ReadOnly, Lock, nullptr},
    {"TREAT3_CHAIRMAN_VK", "Председатель ВК (3)", Ctl::ReadOnly, Lock, nullptr},
    {"DATE_WORK", "Приступить к работе с", Ctl::Date, Lock, nullptr},
    {"ID_STATUS_DISABILITY", "Иное", Ctl::Lookup, Lock, "dsStatDis"},
    {"DATE_OTHER", "Дата (иное)", Ctl::Date, Lock, nullptr},
    {"CONTINUENUMBER", "Выдан ЛН (продолжение) №", Ctl::ReadOnly, 0, nullptr},
    {"REG_NUM", "Регистрационный №", Ctl::ReadOnly, 0, nullptr},
    {"DOP_NUM", "Доп. код", Ctl::ReadOnly, 0, nullptr},
    {"KPS_NUM", "Код подчиненности", Ctl::ReadOnly, 0, nullptr},
    {"INN_EMPLOYE", "ИНН нетрудоспособного", Ctl::ReadOnly, 0, nullptr},
    {"SNILS", "СНИЛС", Ctl::ReadOnly, 0, nullptr},
    {"ID_CONDITION_CALCULUS1", "Условия исчисления (1)", Ctl::Lookup, 0, "dsCondCalc"},
    {"ID_CONDITION_CALCULUS2", "Условия исчисления (2)", Ctl::Lookup, 0, "dsCondCalc"},
    {"ID_CONDITION_CALCULUS3", "Условия исчисления (3)", Ctl::Lookup, 0, "dsCondCalc"},
    {"DATE_FORM_N1", "Акт формы Н-1 от", Ctl::Date, 0, nullptr},
    {"BDATE_WORK_INSURE", "Дата начала работы", Ctl::Date, 0, nullptr},
    {"AGE_YEAR_INSURED", "Страховой стаж (лет)", Ctl::Number, 0, nullptr},
    {"AGE_MONTH_INSURED", "Страховой стаж (мес.)", Ctl::Number, 0, nullptr},
    {"AGE_YEAR_NOTINSURED", "в т.ч. нестраховые периоды (лет)", Ctl::Number, 0, nullptr},
    {"AGE_MONTH_NOTINSURED", "в т.ч. нестраховые периоды (мес.)", Ctl::Number, 0, nullptr},
    {"BDATE_PERIOD", "Период, за который выплачивается пособие, с", Ctl::Date, 0, nullptr},
    {"EDATE_PERIOD", "по", Ctl::Date, 0, nullptr},
    {"BASE_AVG_SAL", "Средний заработок для исчисления пособия", Ctl::ReadOnly, 0, nullptr},
    {"AVG_DAY_SUMM", "Средний дневной заработок", Ctl::ReadOnly, 0, nullptr},
    {"SUMM_INSURED", "Сумма пособия за счет средств страхователя", Ctl::ReadOnly, 0, nullptr},
    {"SUMM_KRV", "Сумма пособия за счет средств Велмара", Ctl::ReadOnly, 0, nullptr},
    {"PAYMENT", "ИТОГО начислено", Ctl::ReadOnly, 0, nullptr},
    {"BOSS", "Руководитель", Ctl::ReadOnly, 0, nullptr},
    {"BUCH", "Главный бухгалтер", Ctl::ReadOnly, 0, nullptr},
};

// The two-relative panel of the care block.
const char *const kRelativeControls[] = {"cxREL1NAME",     "cxAGE_YEAR_REL_1", "cxAGE_MONTH_REL_1", "cxCODE1REL",
                                         "cxREL2NAME",     "cxAGE_YEAR_REL_2", "cxAGE_MONTH_REL_2", "cxCODE2REL"};

// The rows of the calculation grid: a category has no field; kind, flags and the list as for the
// certificate picture.
enum RowFlag { Hidden = 1, ReadOnlyRow = 2, NoFocus = 4, Category = 8, Pick = 16 };
struct GridRow {
    const char *name;
    const char *field;
    const char *caption;
    const char *parent;
    int flags;
    RowEditorKind kind;
    const char *list;
};
constexpr RowEditorKind T = RowEditorKind::Text, N = RowEditorKind::Number, D = RowEditorKind::Date,
                        C = RowEditorKind::Check, L = RowEditorKind::Lookup, B = RowEditorKind::ButtonEdit,
                        R = RowEditorKind::Radio, K = RowEditorKind::CheckList;
// A picked reference: shown read only, "…" picks it and "×" removes it.
constexpr int PickRow = ReadOnlyRow | Pick;
const GridRow kReglament[] = {
    {"vgrType45", nullptr, "Данные о застрахованном лице", nullptr, Category, T, nullptr},
    {"vgrNAME1", "NAME1", "Фамилия", "vgrType45", ReadOnlyRow, T, nullptr},
    {"vgrNAME22", "NAME22", "Имя", "vgrType45", ReadOnlyRow, T, nullptr},
    {"vgrNAME3", "NAME3", "Отчество", "vgrType45", ReadOnlyRow, T, nullptr},
    {"vgrBIRTHDAY", "BIRTHDAY", "День рождения", "vgrType45", ReadOnlyRow, T, nullptr},
    {"vgrNAMEINS", "NAMEINS", "Место работы", "vgrType45", ReadOnlyRow, T, nullptr},
    {"vgrISMAIN", "ISMAIN", "Основное место работы", "vgrType45", 0, L, "dsMainWork"},
    {"vgrReglamentDBBASE_NUMBER", "BASE_NUMBER", "Номер ЛН с основного места работы", "vgrType45", 0, T, nullptr},
    {"vgrAUTHORNAME", "AUTHORNAME", "Лицо, составитель реестра (автор)", nullptr, PickRow, B, nullptr},
    {"vgrAUTHORPHONE", "AUTHORPHONE", "Телефон", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrAUTHOREMAIL", "AUTHOREMAIL", "E-mail", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrKRV_DEPT_CODE", "KRV_DEPT_CODE", "Код филиала КРВ, обрабатывающего пособие", nullptr, 0, T, nullptr},
    {"vgrINFO", "INFO", "Признак информации", nullptr, Hidden, L, "dsINFO"},
    {"vgrID_VIEW_AID", "ID_VIEW_AID", "Вид пособия", nullptr, NoFocus, L, "dsViewAid"},
    {"vgrDOC_DT1", "DOC_DT1", "Дата предоставления пакета документов", nullptr, 0, D, nullptr},
    {"vgrOWNER_FLAG", "OWNER_FLAG", "Кем представлен пакет документов", nullptr, 0, L, "dsOwnerLfag"},
    {"vgrPAYMENT_TYPE", "PAYMENT_TYPE", "Способ перечисления пособия", nullptr, 0, L, "dsPaymentType"},
    {"vgrPaycard_Flag", "PAYCARD_FLAG", "Наличие карты МИР", nullptr, Hidden, R, nullptr},
    {"vgrReglamentCategoryBankRekv", nullptr, "Банковские реквизиты для перечисления пособия застрахованному лицу",
     nullptr, Category, T, nullptr},
    {"vgrACCOUNT_BIC", "ACCOUNT_BIC", "БИК", "vgrReglamentCategoryBankRekv", 0, T, nullptr},
    {"vgrACCOUNT_NAME", "ACCOUNT_NAME", "Наименование банка", "vgrReglamentCategoryBankRekv", PickRow, B, nullptr},
    {"vgrACCOUNT", "ACCOUNT", "Номер счета", "vgrReglamentCategoryBankRekv", 0, T, nullptr},
    {"vgrPaycard_Num", "PAYCARD_NUM", "Номер платежной карты (МИР)", "vgrReglamentCategoryBankRekv", PickRow, B,
     nullptr},
    {"vgrACCPAYMENT", "ACCPAYMENT", "Назначения платежа", "vgrReglamentCategoryBankRekv", Hidden, T, nullptr},
    {"vgrPAYMENT_OTHER", nullptr, "Реквизиты иной организации для перечисления пособия застрахованному лицу", nullptr,
     Category, T, nullptr},
    {"vgrOTHER_NAME", "OTHER_NAME", "Наименование", "vgrPAYMENT_OTHER", PickRow, B, nullptr},
    {"vgrOTHER_BIC", "OTHER_BIC", "БИК", "vgrPAYMENT_OTHER", 0, T, nullptr},
    {"vgrOTHER_INN", "OTHER_INN", "ИНН", "vgrPAYMENT_OTHER", 0, T, nullptr},
    {"vgrReglamentCategoryProxy", nullptr, "Уполномоченный представитель", nullptr, Category, T, nullptr},
    {"vgrSURNAME2", "SURNAME2", "Фамилия Имя Отчество", "vgrReglamentCategoryProxy", PickRow, B, nullptr},
    {"vgrID2_TYPE", "ID2_TYPE", "Код вида документа, удостоверяющего личность", "vgrReglamentCategoryProxy",
     Hidden | ReadOnlyRow, T, nullptr},
    {"vgrID2_NO", "ID2_NO", "Серия и номер документа", "vgrReglamentCategoryProxy", Hidden | ReadOnlyRow, T, nullptr},
    {"vgrID2_DT", "ID2_DT", "Дата выдачи документа", "vgrReglamentCategoryProxy", Hidden | ReadOnlyRow, D, nullptr},
    {"vgrID2_DEPT", "ID2_DEPT", "Кем выдан документ", "vgrReglamentCategoryProxy", Hidden | ReadOnlyRow, T, nullptr},
    {"vgrCalcData", nullptr, "Данные для расчета", nullptr, Category, T, nullptr},
    {"vgrBASE_CALC_DAYS", "BASE_CALC_DAYS", "Количество календарных дней расчетного периода", "vgrCalcData", 0, N,
     nullptr},
    {"vgrDAYS_2013_1", "DAYS_2013_1",
     "Исключаемые дни: временная нетрудоспособность, отпуск по беременности и родам, по уходу за ребенком",
     "vgrCalcData", 0, N, nullptr},
    {"vgrDAYS_2013_2", "DAYS_2013_2", "Исключаемые дни: дополнительные оплачиваемые выходные дни", "vgrCalcData", 0, N,
     nullptr},
    {"vgrDAYS_2013_3", "DAYS_2013_3", "Исключаемые дни: освобождение от работы с сохранением заработной платы",
     "vgrCalcData", 0, N, nullptr},
    {"vgrReglamentBASE_AVG_SAL", "BASE_AVG_SAL",
     "Суммарный заработок за два года с учетом ограничений на максимальную базу ", "vgrCalcData", 0, N, nullptr},
    {"vgrBASE_AVG_DAILY_SAL", "AVG_DAY_SUMM", "Средний дневной заработок", "vgrCalcData", ReadOnlyRow, N, nullptr},
    {"vgrYEAR_CHANGE_FLAG", "YEAR_CHANGE_FLAG", "Замена лет расчетного периода", "vgrCalcData", 0, L,
     "dsYearChangeFlag"},
    {"vgrYEAR1_OLD", "YEAR1_OLD", "Год 1 изменения", "vgrCalcData", 0, N, nullptr},
    {"vgrYEAR2_OLD", "YEAR2_OLD", "Год 2 изменения", "vgrCalcData", 0, N, nullptr},
    {"vgrYEAR1", "YEAR1", "Год 1 использующийся для расчета", "vgrCalcData", 0, N, nullptr},
    {"vgrYEAR2", "YEAR2", "Год 2 использующийся для расчета", "vgrCalcData", 0, N, nullptr},
    {"vgrBASE_SUM1", "BASE_SUM1", "Сумма заработка за год 1", "vgrCalcData", 0, N, nullptr},
    {"vgrBASE_SUM2", "BASE_SUM2", "Сумма заработка за год 2", "vgrCalcData", 0, N, nullptr},
    {"vgrID_REGION_KOEFF", "ID_REGION_KOEFF", "Районный коэффициент", "vgrCalcData", 0, L, "dsRegKoeff"},
    {"vgrKF_SHORT_DAY", "KF_SHORT_DAY", "Доля ставки работника с неполным рабочим временем", "vgrCalcData", 0, N,
     nullptr},
    {"vgrLIVE_COND_FLAG", "LIVE_COND_FLAG", "Проживает или работает в зоне", "vgrCalcData", 0, L, "dsLiveCondFlag"},
    {"vgrID_LIVE_CONDITION", "ID_LIVE_CONDITION", "Условия проживания (работы)", "vgrCalcData", 0, L, "dsLiveCond"},
    {"vgrCALC_MH_PERIOD_START", "CALC_MH_PERIOD_START", "Начало расчетного периода", "vgrCalcData", 0, D, nullptr},
    {"vgrCALC_MH_PERIOD_FINISH", "CALC_MH_PERIOD_FINISH", "Окончание расчетного периода", "vgrCalcData", 0, D,
     nullptr},
    {"vgrCOUNT_BABY", "COUNT_BABY", "Количество детей", "vgrCalcData", Hidden, N, nullptr},
    {"vgrBIRTHDAY_BABY", "BIRTHDAY_BABY", "Дата рождения ребенка", "vgrCalcData", Hidden, D, nullptr},
    {"vgrDOWNTIME_START", "DOWNTIME_START", "Начало простоя", "vgrCalcData", Hidden, D, nullptr},
    {"vgrDOWNTIME_FINISH", "DOWNTIME_FINISH", "Окончание простоя", "vgrCalcData", Hidden, D, nullptr},
    {"vgrINSUR_YY", "AGE_YEAR_INSURED", "Страховой стаж (лет)", "vgrCalcData", Hidden, N, nullptr},
    {"vgrINSUR_MM", "AGE_MONTH_INSURED", "Страховой стаж (мес.)", "vgrCalcData", Hidden, N, nullptr},
    {"vgrNOT_INSUR_YY", "AGE_YEAR_NOTINSURED", "Нестраховые периоды (лет)", "vgrCalcData", 0, N, nullptr},
    {"vgrNOT_INSUR_MM", "AGE_MONTH_NOTINSURED", "Нестраховые периоды (мес.)", "vgrCalcData", 0, N, nullptr},
    {"vgrCALC_METHOD", "CALC_METHOD", "Метод расчета", "vgrCalcData", Hidden, L, "dsCalcMethod"},
    {"vgrROLE_WAGE", "ROLE_WAGE", "Оклад", "vgrCalcData", 0, N, nullptr},
    {"vgrCALC_DAYS_ALL", "CALC_DAYS_ALL", "Количество дней нетрудоспособности", "vgrCalcData", ReadOnlyRow, N,
     nullptr},
    {"vgrCALC_DAYS", "CALC_DAYS", "Расчетное количество дней нетрудоспособности", "vgrCalcData", 0, N, nullptr},
    {"vgrEMPL_PAYMENT", "EMPL_PAYMENT", "Сумма пособия за счет средств страхователя", "vgrCalcData", ReadOnlyRow, N,
     nullptr},
    {"vgrKRV_PAYMENT", "KRV_PAYMENT", "Сумма пособия за счет средств Велмара", "vgrCalcData", 0, N, nullptr},
    {"vgrPAYMENT", "SUMM_ALL_WITH_NDFL", "Сумма Итого:", "vgrCalcData", ReadOnlyRow, N, nullptr},
    {"vgrDT2_FACT", "DT2_FACT", "Фактическая дата окончания выплаты пособия", "vgrCalcData", 0, D, nullptr},
    {"vgrCALC_PERIOD", "CALC_PERIOD", "Месяц, в котором учтено пособие", "vgrCalcData", 0, D, nullptr},
    {"vgrReglamentCategoryRowServDays", nullptr, "Данные больничного листа (только для участиков пилотного проекта)",
     nullptr, Category | Hidden, T, nullptr},
    {"vgrSERV1_DAYS", "SERV1_DAYS", "Уход за родственником 1", "vgrReglamentCategoryRowServDays", 0, N, nullptr},
    {"vgrSERV2_DAYS", "SERV2_DAYS", "Уход за родственником 2", "vgrReglamentCategoryRowServDays", 0, N, nullptr},
    {"vgrMSE_INVALID_DAYS", "MSE_INVALID_DAYS", "Дни нетрудоспособности инвалида в текущем году",
     "vgrReglamentCategoryRowServDays", 0, N, nullptr},
    {"vgrReglamentDopData", nullptr, "ДОПОЛНИТЕЛЬНЫЕ ДАННЫЕ ПО ЗАСТРАХОВАННОМУ ЛИЦУ", nullptr, Category, T, nullptr},
    {"vgrTrDog", nullptr, "Трудовой договор", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrWORK_CONTRACT_START_DT", "WORK_CONTRACT_START_DT", "Дата начала", "vgrTrDog", PickRow, B, nullptr},
    {"vgrWORK_CONTRACT_FINISH_DT", "WORK_CONTRACT_FINISH_DT", "Дата окончания", "vgrTrDog", ReadOnlyRow, D, nullptr},
    {"vgrISEARLYPERIOD", "ISEARLYPERIOD", "Поставлена на учет в ранние сроки беременности", "vgrReglamentDopData", 0,
     C, nullptr},
    {"vgrBDATE_PERMIT", "BDATE_PERMIT", "Предполагаемая дата родов", "vgrReglamentDopData", 0, D, nullptr},
    {"vgrZags_25", "", "Справка о рождении ребенка форма 25", "vgrReglamentDopData", ReadOnlyRow, T, nullptr},
    {"vgrID_TYPE_DOC_CHILD_BIRTHDAY", "ID_TYPE_DOC_CHILD_BIRTHDAY", "Тип документа о рождении ребенка",
     "vgrReglamentDopData", 0, L, "dsTypeDocChild"},
    {"vgrSvidet", nullptr, "Свидетельство о рождении", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrCERT_NO", "CERT_NO", "Серия и номер", "vgrSvidet", PickRow, B, nullptr},
    {"vgrCERT_DT", "CERT_DT", "Дата выдачи", "vgrSvidet", ReadOnlyRow, D, nullptr},
    {"vgrCERT_BR", "CERT_BR", "Дата рождения ребенка", "vgrSvidet", ReadOnlyRow, D, nullptr},
    {"vgrF24", nullptr, "Справка о рождении", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrREF_24_NO", "REF_24_NO", "Серия и номер справки", "vgrF24", PickRow, B, nullptr},
    {"vgrREF_24_DT", "REF_24_DT", "Дата выдачи", "vgrF24", ReadOnlyRow, D, nullptr},
    {"vgrBIRTHDAY_REF_24", "BIRTHDAY_REF_24", "Дата рождения ребенка", "vgrF24", ReadOnlyRow, D, nullptr},
    {"vgrCHILD_SER", "CHILD_SER", "Очередность рождения ребенка", "vgrReglamentDopData", 0, N, nullptr},
    {"vgrMN_OUT", "MN_OUT", "Лишение материнства", "vgrReglamentDopData", 0, C, nullptr},
    {"vgrPric15", nullptr, "Приказ о предоставлении отпуска по уходу за ребенком", "vgrReglamentDopData", Category, T,
     nullptr},
    {"vgrHOLID_ORD_NO", "HOLID_ORD_NO", "Номер приказа", "vgrPric15", PickRow, B, nullptr},
    {"vgrHOLID_ORD_DT", "HOLID_ORD_DT", "Дата приказа", "vgrPric15", ReadOnlyRow, D, nullptr},
    {"vgrHOLID_DT_ST", "HOLID_DT_ST", "Дата начала отпуска", "vgrPric15", ReadOnlyRow, D, nullptr},
    {"vgrHOLID_DT_FN", "HOLID_DT_FN", "Дата окончания отпуска", "vgrPric15", ReadOnlyRow, D, nullptr},
    {"vgrRodOtp", nullptr, "Приказ о замене отпуска после родов отпуском по уходу за ребенком", "vgrReglamentDopData",
     Category, T, nullptr},
    {"vgrHOLID_CH_ORD_NO", "HOLID_CH_ORD_NO", "Номер приказа", "vgrRodOtp", PickRow, B, nullptr},
    {"vgrHOLID_CH_ORD_DT", "HOLID_CH_ORD_DT", "Дата приказа", "vgrRodOtp", ReadOnlyRow, D, nullptr},
    {"vgrOrdBer", nullptr, "Приказ о предоставлении отпуска по беременности и родам", "vgrReglamentDopData",
     Category | Hidden, T, nullptr},
    {"vgrHOLID_ORD_BER_NO", "HOLID_ORD_BER_NO", "Номер приказа о предоставлении отпуска по беременности и родам",
     "vgrOrdBer", PickRow, B, nullptr},
    {"vgrHOLID_ORD_BER_DT", "HOLID_ORD_BER_DT", "Дата приказа", "vgrOrdBer", ReadOnlyRow, D, nullptr},
    {"vgrExit", nullptr, "Документ-основание для прекращения выплаты пособия", "vgrReglamentDopData", Category, T,
     nullptr},
    {"vgrHOLID_NO", "HOLID_NO", "Номер документа", "vgrExit", PickRow, B, nullptr},
    {"vgrHOLID_DT", "HOLID_DT", "Дата документа", "vgrExit", ReadOnlyRow, D, nullptr},
    {"vgrHOLID_DT_EX", "HOLID_DT_EX", "Дата окончания отпуска", "vgrExit", ReadOnlyRow, D, nullptr},
    {"vgrWARD_FLAG", "WARD_FLAG", "Опека или усыновление", "vgrReglamentDopData", 0, L, "dsAdopt"},
    {"vgrUsinovl", nullptr, "Справка об усыновлении или опеке", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrWARD_REF_NO", "WARD_REF_NO", "Серия и номер", "vgrUsinovl", PickRow, B, nullptr},
    {"vgrWARD_REF_DT", "WARD_REF_DT", "Дата выдачи", "vgrUsinovl", ReadOnlyRow, D, nullptr},
    {"vgrPriem", nullptr, "Договор о приемной семье", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrREF_FAMILY_NO", "REF_FAMILY_NO", "Серия и номер", "vgrPriem", PickRow, B, nullptr},
    {"vgrREF_FAMILY_DT", "REF_FAMILY_DT", "Дата выдачи", "vgrPriem", ReadOnlyRow, D, nullptr},
    {"vgrOTHER_CHILD_FLAG_BR", "OTHER_CHILD_FLAG_BR", "Документ о рождении другого ребенка", "vgrReglamentDopData", 0,
     C, nullptr},
    {"vgrOTHER_CHILD_FLAG_DT", "OTHER_CHILD_FLAG_DT", "Документ о смерти другого ребенка", "vgrReglamentDopData", 0, C,
     nullptr},
    {"vgrFather", nullptr, "Справка о неполучении пособия отцом", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrREF_NPAY_FATHER_NO", "REF_NPAY_FATHER_NO", "Серия и номер", "vgrFather", PickRow, B, nullptr},
    {"vgrREF_NPAY_FATHER_DT", "REF_NPAY_FATHER_DT", "Дата выдачи", "vgrFather", ReadOnlyRow, D, nullptr},
    {"vgrMother", nullptr, "Справка о неполучении пособия матерью", "vgrReglamentDopData", Category, T, nullptr},
    {"vgrREF_NPAY_MOTHER_NO", "REF_NPAY_MOTHER_NO", "Серия и номер", "vgrMother", PickRow, B, nullptr},
    {"vgrREF_NPAY_MOTHER_DT", "REF_NPAY_MOTHER_DT", "Дата выдачи", "vgrMother", ReadOnlyRow, D, nullptr},
    {"vgrNpayOther", nullptr, "Справка о неполучении пособия другим родителем", "vgrReglamentDopData", Category, T,
     nullptr},
    {"vgrREF_NPAY_OTHER_NO", "REF_NPAY_OTHER_NO", "Серия и номер", "vgrNpayOther", PickRow, B, nullptr},
    {"vgrREF_NPAY_OTHER_DT", "REF_NPAY_OTHER_DT", "Дата выдачи", "vgrNpayOther", ReadOnlyRow, D, nullptr},
    {"vgrNPayOtherWork", nullptr, "Справка о неполучении пособия по другому месту работы", "vgrReglamentDopData",
     Category, T, nullptr},
    {"vgrREF_OTW_NO", "REF_OTW_NO", "Серия и номер справки о неполучении пособия по другим местам работы",
     "vgrNPayOtherWork", PickRow, B, nullptr},
    {"vgrREF_OTW_DT", "REF_OTW_DT", "Дата выдачи", "vgrNPayOtherWork", ReadOnlyRow, D, nullptr},
    {"vgNPayOtherWork", nullptr, "ДОПОЛНИТЕЛЬНЫЕ ДАННЫЕ", nullptr, Category, T, nullptr},
    {"vgrTYPE_INFO", "TYPE_INFO", "Признак информации", "vgNPayOtherWork", 0, L, "dsINFO"},
    {"vgrID_RECALC_REASON174", "ID_RECALC_REASON", "Причина перерасчета по регламенту 1.7.4", "vgNPayOtherWork",
     Hidden, L, "dsRecalcReason174"},
    {"vgrID_RECALC_REASON", "ID_RECALC_REASON", "Причина перерасчета", "vgNPayOtherWork", 0, L, "dsRecalcReason"},
    {"vgrAVG_SAL", "AVG_SAL", "Средний заработок при уходе за несколькими детьми", "vgNPayOtherWork", 0, N, nullptr},
    {"vgrMULTPATR", "MULTPATR", "Уход за несколькими детьми", "vgNPayOtherWork", 0, C, nullptr},
    {"vgrCODE_NUCLEAR", "CODE_NUCLEAR", "Код причины радиационного воздействия", "vgNPayOtherWork", 0, L,
     "dsCodeNuclear"},
    {"vgRESIDENT_CODE", "COUNTRYNAME", "Гражданство", "vgNPayOtherWork", ReadOnlyRow, T, nullptr},
    {"vgrREASON_EMPL", "REASON_EMPL", "Пострадавший на другом предприятии", "vgNPayOtherWork", 0, C, nullptr},
    {"vgrReglamentEarly", nullptr, "Справка о постановке на учет в ранние сроки беременности", "vgNPayOtherWork",
     Category, T, nullptr},
    {"vgrREF_12WEEK_NO", "REF_12WEEK_NO", "Серия и номер справки о постановке на учет", "vgrReglamentEarly",
     PickRow, B, nullptr},
    {"vgrREF_12WEEK_DT", "REF_12WEEK_DT", "Дата", "vgrReglamentEarly", ReadOnlyRow, D, nullptr},
    {"vgrReglament17", nullptr, "ДОПОЛНИТЕЛЬНЫЕ ДАННЫЕ В СООТВЕТСТВИИ С РЕГЛАМЕНТОМ 1.7", nullptr, Category, T,
     nullptr},
    {"vgrResp", nullptr, "ИЗВЕЩЕНИЕ/ОТКАЗ", nullptr, Category, T, nullptr},
    {"vgrRESP_NO", "RESP_NO", "Номер извещения/отказа", "vgrResp", PickRow, B, nullptr},
    {"vgrRESP_DT", "RESP_DT", "Дата", "vgrResp", ReadOnlyRow, D, nullptr},
    {"vgrOtherInfo", nullptr, "ИНАЯ ИНФОРМАЦИЯ НЕОБХОДИМАЯ ДЛЯ РАСЧЕТА ПОСОБИЯ И ПЕЧАТИ РЕЕСТРА И ЗАЯВЛЕНИЯ", nullptr,
     Category, T, nullptr},
    {"vgrOthInfo", "OTHER_INFO_BIT_INTF", "Иная информация", "vgrOtherInfo", 0, K, nullptr},
    {"vgrPeriodNotPosobie", nullptr, "Периоды, за который пособия не назначаются  (для заявления)", "vgrOtherInfo",
     Category | Hidden, T, nullptr},
    {"vgrNOT_APPOINT_VID1", "NOT_APPOINT_VID1", "Вид периода 1", "vgrPeriodNotPosobie", 0, L, "dsVID_EXCL"},
    {"vgrNOT_APPOINT_BDATE1", "NOT_APPOINT_BDATE1", "Начало периода 1", "vgrPeriodNotPosobie", 0, D, nullptr},
    {"vgrNOT_APPOINT_EDATE1", "NOT_APPOINT_EDATE1", "Окончание периода 1", "vgrPeriodNotPosobie", 0, D, nullptr},
    {"vgrNOT_APPOINT_VID2", "NOT_APPOINT_VID2", "Вид периода 2", "vgrPeriodNotPosobie", 0, L, "dsVID_EXCL"},
    {"vgrNOT_APPOINT_BDATE2", "NOT_APPOINT_BDATE2", "Начало периода 2", "vgrPeriodNotPosobie", 0, D, nullptr},
    {"vgrNOT_APPOINT_EDATE2", "NOT_APPOINT_EDATE2", "Окончание периода 2", "vgrPeriodNotPosobie", 0, D, nullptr},
    {"vgrID_STATUS_EMPLOYE", "ID_STATUS_EMPLOYE", "Статус заявителя", "vgrOtherInfo", 0, L, "dsStatusEmploye"},
    {"vgrRefOrdToHL", "", "Перечень документов для печатных форм", "vgrOtherInfo", ReadOnlyRow, B, nullptr},
    {"vgrReglamentSURNAME_INSR", "SURNAME_INSR", "Уполномоченный представитель страхователя", "vgrOtherInfo",
     PickRow, B, nullptr},
};

// The doctor's part of the certificate as rows: never shown, its rows take part in the rules.
const GridRow kHL1[] = {
    {"vgrFirstRec", nullptr, "Освобождение от работы (1)", nullptr, Category, T, nullptr},
    {"vgrSecRec", nullptr, "Освобождение от работы (2)", nullptr, Category, T, nullptr},
    {"vgrThrRec", nullptr, "Освобождение от работы (3)", nullptr, Category, T, nullptr},
    {"vgrOsvWork", nullptr, "Приступить к работе", nullptr, Category, T, nullptr},
    {"vgrID_CAUSE_DISABILITY1", "ID_CAUSE_DISABILITY1", "Причина нетрудоспособности", nullptr, 0, L,
     "dsCauseDisability"},
    {"vgrID_CAUSE_DISABILITY2", "ID_CAUSE_DISABILITY2", "Код изменения причины", nullptr, 0, L, "dsCauseDisability"},
    {"vgrID_CONDITION_CALCULUS1", "ID_CONDITION_CALCULUS1", "Условия исчисления", nullptr, 0, L, "dsCondCalc"},
    {"vgrREL1NAME", "REL1NAME", "Родственник 1", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrAGE_YEAR_REL_1", "AGE_YEAR_REL_1", "Возраст (лет)", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrAGE_MONTH_REL_1", "AGE_MONTH_REL_1", "Возраст (мес.)", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrCODE1REL", "CODE1REL", "Родственная связь", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrREL2NAME", "REL2NAME", "Родственник 2", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrAGE_YEAR_REL_2", "AGE_YEAR_REL_2", "Возраст (лет)", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrAGE_MONTH_REL_2", "AGE_MONTH_REL_2", "Возраст (мес.)", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrCODE2REL", "CODE2REL", "Родственная связь", nullptr, ReadOnlyRow, T, nullptr},
    {"vgrDATE_FORM_N1", "DATE_FORM_N1", "Акт формы Н-1 от", nullptr, 0, D, nullptr},
    {"vgrEDATE_PERMIT", "EDATE_PERMIT", "Дата 2", nullptr, 0, D, nullptr},
    {"vgrNUMBER_PERMIT", "NUMBER_PERMIT", "№ путевки", nullptr, 0, T, nullptr},
    {"vgrOGRNSANATORIUM", "OGRNSANATORIUM", "ОГРН санатория", nullptr, ReadOnlyRow, T, nullptr},
};

// The employer's part of the certificate as rows: never shown, its rows take part in the focus
// rules.
const GridRow kHL2[] = {
    {"vgrAVG_DAY_SUMM", "AVG_DAY_SUMM", "Средний дневной заработок", nullptr, NoFocus, N, nullptr},
    {"vgrSUMM_KRV", "SUMM_KRV", "Сумма пособия за счет средств Велмара", nullptr, NoFocus, N, nullptr},
    {"vgrSUMM_INSURED", "SUMM_INSURED", "Сумма пособия за счет средств страхователя", nullptr, ReadOnlyRow, N, nullptr},
};

bool isNullValue(const QVariant &v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

int EditorCaseId = 0;
int PrintOffsetX = 0, PrintOffsetY = 0;

TfrEditHL::TfrEditHL(Core::TDM &dm, QWidget *parent)
    : QWidget(parent), dsCauseDisability(dm.TransactionLup, QStringLiteral("dsCauseDisability")),
      dsAddCauseDisability(dm.TransactionLup, QStringLiteral("dsAddCauseDisability")),
      dsVT(dm.TransactionLup, QStringLiteral("dsVT")), dsStatDis(dm.TransactionLup, QStringLiteral("dsStatDis")),
      dsCondCalc(dm.TransactionLup, QStringLiteral("dsCondCalc")),
      dsViewAid(dm.TransactionLup, QStringLiteral("dsViewAid")), dsSex(dm.TransactionLup, QStringLiteral("dsSex")),
      dsMainWork(dm.TransactionLup, QStringLiteral("dsMainWork")), dsINFO(dm.TransactionLup, QStringLiteral("dsINFO")),
      dsOwnerLfag(dm.TransactionLup, QStringLiteral("dsOwnerLfag")),
      dsYearChangeFlag(dm.TransactionLup, QStringLiteral("dsYearChangeFlag")),
      dsCalcMethod(dm.TransactionLup, QStringLiteral("dsCalcMethod")),
      dsAdopt(dm.TransactionLup, QStringLiteral("dsAdopt")),
      dsInvalidGroup(dm.TransactionLup, QStringLiteral("dsInvalidGroup")),
      dsRegKoeff(dm.TransactionLup, QStringLiteral("dsRegKoeff")),
      dsTypeDocChild(dm.TransactionLup, QStringLiteral("dsTypeDocChild")),
      dsRecalcReason(dm.TransactionLup, QStringLiteral("dsRecalcReason")),
      dsRecalcReason174(dm.TransactionLup, QStringLiteral("dsRecalcReason174")),
      dsStatusEmploye(dm.TransactionLup, QStringLiteral("dsStatusEmploye")),
      dsStatus(dm.TransactionLup, QStringLiteral("dsStatus")),
      dsVID_EXCL(dm.TransactionLup, QStringLiteral("dsVID_EXCL")),
      dsOthInfo(dm.TransactionLup, QStringLiteral("dsOthInfo")), dsAllow(dm.Transact, QStringLiteral("dsAllow")),
      dsSERV_DATA(dm.Transact, QStringLiteral("dsSERV_DATA")), m_dm(dm), m_commandTarget(&dm.dsEditHL) {
    setObjectName(kFormName);
    resize(980, 640);
    FormCreate();
}

TfrEditHL::~TfrEditHL() {
    if (CaseEditor() == this)
        SetCaseEditor(nullptr);
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

QVariant TfrEditHL::field(const QString &name) const {
    const DataSet &ds = m_dm.dsEditHL;
    const Platform::Db::Field *f = ds.isActive() ? ds.findField(name) : nullptr;
    return f ? f->value() : QVariant();
}

CaseFacts TfrEditHL::facts() const {
    CaseFacts f;
    f.field = [this](const QString &name) { return field(name); };
    Core::TDM *dm = &m_dm;
    f.idKl = [dm](const QString &table, const QString &code) { return Core::GetIdKl(dm->Transact, table, code); };
    return f;
}

bool TfrEditHL::IsKps91Or92() const { return facts().kps91Or92(); }

void TfrEditHL::setupLists() {
    const QString docType = field(QStringLiteral("DOC_TYPE")).toString();
    dsCauseDisability.SelectSQL =
        classifierList(QStringLiteral("kl_cause_disability"), QStringLiteral("-"),
                       docType == u"6" ? QStringLiteral("where k.code in ('04', '07')") : QString());
    dsAddCauseDisability.SelectSQL = classifierList(QStringLiteral("kl_add_cause_disability"), QStringLiteral("-"));
    dsVT.SelectSQL = classifierList(QStringLiteral("kl_violation_treatment"), QStringLiteral("-"));
    dsStatDis.SelectSQL = classifierList(QStringLiteral("kl_status_disability"), QStringLiteral("-"));
    dsCondCalc.SelectSQL = classifierList(QStringLiteral("kl_condition_calculus"), QStringLiteral("-"));
    dsViewAid.SelectSQL = QStringLiteral(
        "select id, codename from (select cast(null as integer) id, cast('НЕ ВЫБРАНО' as varchar(300)) codename, "
        "0 ord, 0 srt from rdb$database union all select k.id, k.code || ' [' || coalesce(k.note, k.name, '') || ']', "
        "1, k.id from kl_view_aid k where k.is_krv = 0) order by ord, srt");
    dsRegKoeff.SelectSQL =
        classifierList(QStringLiteral("kl_region_koeff"), QStringLiteral(" НЕ ВЫБРАНО"),
                       QStringLiteral("where coalesce(k.val, 0) <> 3"), QStringLiteral("k.name"));
    dsTypeDocChild.SelectSQL = classifierList(QStringLiteral("kl_type_doc_child_birthday"), QStringLiteral("НЕ ВЫБРАНО"));
    dsRecalcReason.SelectSQL =
        classifierList(QStringLiteral("kl_recalc_reason"), QStringLiteral("НЕ ВЫБРАНО"), QStringLiteral("where k.id <> 7"));
    dsRecalcReason174.SelectSQL = classifierList(QStringLiteral("kl_recalc_reason174"), QStringLiteral("НЕ ВЫБРАНО"));
    dsStatusEmploye.SelectSQL = QStringLiteral(
        "select id, codename from (select cast(null as integer) id, cast('НЕ ВЫБРАНО' as varchar(300)) codename, 0 ord, "
        "0 srt from rdb$database union all select k.id, k.name, 1, k.id from kl_status_employe k) order by ord, srt");
    dsStatus.SelectSQL = QStringLiteral("select first 2 k.id, k.name codename from kl_status k order by k.id");
    dsVID_EXCL.SelectSQL = QStringLiteral("select k.num id, k.name codename from kl_vid_excl k where k.num is not null");
    dsOthInfo.SelectSQL = QStringLiteral("select k.id, k.name codename from kl_other_info_for_grant k order by k.name");

    dsSex.SelectSQL = constantList({{"0", "Мужской"}, {"1", "Женский"}});
    dsMainWork.SelectSQL = constantList({{"0", "По совместительству"}, {"1", "Основная"}});
    dsINFO.SelectSQL = constantList({{"0", "Первичная информация"}, {"1", "Перерасчет"}});
    dsOwnerLfag.SelectSQL = constantList({{"0", "Уполномоченный представитель"}, {"1", "Заявитель"}});
    dsYearChangeFlag.SelectSQL = constantList(
        {{"0", "Нет замены (заполнить только - Год1 использующийся для расчета - и - Год2 использующийся для расчета - )"},
         {"1", "Замена"}});
    dsCalcMethod.SelectSQL = constantList({{"0", " до 2011 г."}, {"1", "2011 г."}});
    dsAdopt.SelectSQL = constantList({{"1", "Опека"}, {"2", "Усыновление"}});
    dsInvalidGroup.SelectSQL = constantList({{"1", "первая группа"},
                                             {"2", "вторая группа"},
                                             {"3", "третья группа"},
                                             {"9", "установлена утрата профессиональной трудоспособности"}},
                                            "-");

    dsAllow.SelectSQL = QStringLiteral(
        "select a.id, a.bdate, a.edate, a.ryear, a.val, a.note, decode(a.rmonth, 1, 'Январь', 2, 'Февраль', 3, "
        "'Март', 4, 'Апрель', 5, 'Май', 6, 'Июнь', 7, 'Июль', 8, 'Август', 9, 'Сентябрь', 10, 'Октябрь', 11, "
        "'Ноябрь', 12, 'Декабрь') monthstr from bd_allowance_strings a where a.id_hl = :id_hl order by a.bdate");
    dsAllow.KeyField = QStringLiteral("ID");
    dsAllow.BeforeOpen = [this](DataSet &ds) { ds.setParam(QStringLiteral("id_hl"), field(QStringLiteral("ID"))); };
    dsSERV_DATA.SelectSQL = QStringLiteral(
        "select s.id, s.num, s.start_date, s.end_date, r.surname || ' ' || coalesce(r.fstname, '') || ' ' || "
        "coalesce(r.patname, '') relname, s.code_rel, s.age_yy, s.age_mm from db_serv s "
        "left join bd_employes_rel r on r.id = s.id_employes_rel where s.id_doc = :id and s.type_doc = 0 order by s.num");
    dsSERV_DATA.KeyField = QStringLiteral("ID");
    if (dsSERV_DATA.fieldCount() == 0) {
        using Type = Platform::Db::ColumnInfo::Type;
        const struct {
            const char *name;
            Type type;
            const char *label;
        } servColumns[] = {{"ID", Type::Integer, "ID"},
                           {"NUM", Type::Integer, "№"},
                           {"START_DATE", Type::Date, "Дата начала ухода"},
                           {"END_DATE", Type::Date, "Дата окончания ухода"},
                           {"RELNAME", Type::Text, "ФИО члена семьи"},
                           {"CODE_REL", Type::Text, "Родственная связь"},
                           {"AGE_YY", Type::Integer, "Возраст (лет)"},
                           {"AGE_MM", Type::Integer, "Возраст (мес.)"}};
        for (const auto &c : servColumns) {
            Platform::Db::Field &f = dsSERV_DATA.addDataField(QLatin1String(c.name), c.type);
            f.setDisplayLabel(QString::fromUtf8(c.label));
            if (c.type == Type::Date)
                f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        }
        dsSERV_DATA.FieldByName(QStringLiteral("ID")).setVisible(false);
    }
    dsSERV_DATA.BeforeOpen = [this](DataSet &ds) { ds.setParam(QStringLiteral("id"), field(QStringLiteral("ID"))); };
    for (DataSet *ds : {&dsCauseDisability, &dsAddCauseDisability, &dsVT, &dsStatDis, &dsCondCalc, &dsViewAid, &dsSex,
                        &dsMainWork, &dsINFO, &dsOwnerLfag, &dsYearChangeFlag, &dsCalcMethod, &dsAdopt,
                        &dsInvalidGroup, &dsRegKoeff, &dsTypeDocChild, &dsRecalcReason, &dsRecalcReason174,
                        &dsStatusEmploye, &dsStatus, &dsVID_EXCL, &dsOthInfo})
        ds->KeyField = QStringLiteral("ID");
}

void TfrEditHL::reopen(DataSet &ds) {
    ds.Close();
    ds.Open();
}

void TfrEditHL::FormCreate() {
    // 1, 3, 5: the window's state and the globals of its dialogs start afresh.
    m_editorClosing = false;
    m_newElectronicCase = false;
    EditorCaseId = field(QStringLiteral("ID")).toInt();
    FundPaymentEdited = false;
    PrintOffsetX = 0;
    PrintOffsetY = 0;
    ListFindKind = 0;
    ListFindCodes.clear();

    // 2: the caption names the person of the journal's current row.
    const QString docType = field(QStringLiteral("DOC_TYPE")).toString();
    QString first = QStringLiteral("Листок нетрудоспособности");
    if (docType == u"5")
        first = QStringLiteral("Пособие по уходу за ребенком");
    else if (docType == u"4")
        first = QStringLiteral("Пособие при рождении ребенка");
    else if (docType == u"3")
        first = QStringLiteral("Пособие при постановке на учет в ранние сроки беременности");
    const Platform::Db::Field *journalName =
        m_dm.dsHL.isActive() && !m_dm.dsHL.isEmpty() ? m_dm.dsHL.findField(QStringLiteral("NAME1")) : nullptr;
    const QString name = journalName ? journalName->asString() : QString();
    setWindowTitle(first + (name.isEmpty() ? QStringLiteral(" [-] ") : QStringLiteral(" [") + name + QStringLiteral("] ")) +
                   QStringLiteral(" версия ") + Core::GetFileVersionStr(QCoreApplication::applicationFilePath()).trimmed());

    // 6: the lists.
    setupLists();
    for (DataSet *ds : {&dsCauseDisability, &dsAddCauseDisability, &dsVT, &dsStatDis, &dsCondCalc, &dsViewAid, &dsSex,
                        &dsMainWork, &dsINFO, &dsOwnerLfag, &dsYearChangeFlag, &dsCalcMethod, &dsAdopt,
                        &dsInvalidGroup, &dsRegKoeff, &dsTypeDocChild, &dsRecalcReason, &dsRecalcReason174,
                        &dsStatusEmploye, &dsStatus, &dsVID_EXCL, &dsOthInfo, &m_dm.dsPaymentType,
                        &m_dm.dsLiveCondFlag, &m_dm.dsLiveCond, &m_dm.dsCodeNuclear, &m_dm.dsTREATMENT_TYPE,
                        &dsSERV_DATA})
        reopen(*ds);

    pcEditHL = new QTabWidget(this);
    pcEditHL->setObjectName(QStringLiteral("pcEditHL"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcEditHL);

    buildOriginPage();
    vgrHL2 = new DbVerticalGrid(m_dm.dsEditHL);
    vgrHL2->setObjectName(QStringLiteral("vgrHL2"));
    vgrHL1 = new DbVerticalGrid(m_dm.dsEditHL);
    vgrHL1->setObjectName(QStringLiteral("vgrHL1"));
    vgrHL3 = new DbVerticalGrid(m_dm.dsEditHL);
    vgrHL3->setObjectName(QStringLiteral("vgrHL3"));
    pcEditHL->addTab(vgrHL2, QStringLiteral("ЗАПОЛНЯЕТСЯ РАБОТОДАТЕЛЕМ"));
    pcEditHL->addTab(vgrHL1, QStringLiteral("ЗАПОЛНЯЕТСЯ ВРАЧОМ МЕДИЦИНСКОЙ ОРГАНИЗАЦИИ"));
    pcEditHL->addTab(vgrHL3, QStringLiteral("ЗАПОЛНЯЕТСЯ ВРАЧОМ И ОСТАЕТСЯ В МЕДИЦИНСКОЙ ОРГАНИЗАЦИИ"));
    buildReglament();

    cxAllow = new Platform::Ui::DbGrid(&dsAllow);
    cxAllow->setObjectName(QStringLiteral("cxAllow"));
    cxAllow->setAllowEditing(false);
    cxAllow->setAllowInserting(false);
    cxAllow->setAllowDeleting(false);
    pcEditHL->addTab(cxAllow, QStringLiteral("Свод выплат пособия по уходу за ребенком до 1,5 лет"));
    cxDownTime = new Platform::Ui::DbGrid(&m_dm.dsDownTime);
    cxDownTime->setObjectName(QStringLiteral("cxDownTime"));
    pcEditHL->addTab(cxDownTime, QStringLiteral("Свод данных по периодам простоя"));
    ExcludedPeriodSets &excl = excludedPeriods(m_dm);
    cxPERIODS_EXCL = new Platform::Ui::DbGrid(&excl.dsPERIODS_EXCL);
    cxPERIODS_EXCL->setObjectName(QStringLiteral("cxPERIODS_EXCL"));
    pcEditHL->addTab(cxPERIODS_EXCL, QStringLiteral("Свод данных по периодам исключения ВН"));
    auto *origin2012 = new QWidget;
    origin2012->setObjectName(QStringLiteral("tsOriginHL2012"));
    pcEditHL->addTab(origin2012, QStringLiteral("ЛИСТОК НЕТРУДОСПОСОБНОСТИ 2"));
    auto *notes = new Platform::Ui::DbMemo(m_dm.dsEditHL, QStringLiteral("NOTES"));
    notes->setObjectName(QStringLiteral("cxNOTES"));
    auto *notePage = new QWidget;
    auto *noteLayout = new QVBoxLayout(notePage);
    noteLayout->addWidget(notes);
    pcEditHL->addTab(notePage, QStringLiteral("Примечание"));
    reLog = new QTextEdit;
    reLog->setObjectName(QStringLiteral("reLog"));
    reLog->setReadOnly(true);
    pcEditHL->addTab(reLog, QStringLiteral("Протокол расчета пособия"));

    // 7: the controls of older certificate formats.
    const bool old = isOldCertificateFormat(field(QStringLiteral("VERS")).toString());
    for (const OriginControl &c : kOrigin)
        if (c.flags & Old)
            if (QWidget *w = m_controls.value(QStringLiteral("cx") + QLatin1String(c.field))) {
                w->setVisible(old);
                if (auto *label = w->property("label").value<QLabel *>())
                    label->setVisible(old);
            }
    vgrReglament->setRowVisible(QStringLiteral("vgrReglamentDBBASE_NUMBER"), old);
    vgrHL1->setRowVisible(QStringLiteral("vgrID_CAUSE_DISABILITY2"), old);

    // 9: the case's downtime and excluded periods.
    const QVariant id = field(QStringLiteral("ID"));
    m_dm.dsDownTime.Close();
    m_dm.dsDownTime.setParam(QStringLiteral("id_hl"), id);
    m_dm.dsDownTime.Open();
    excl.dsPERIODS_EXCL.Close();
    excl.dsPERIODS_EXCL.setParam(QStringLiteral("id_hl"), id);
    excl.dsPERIODS_EXCL.Open();
    if (docType == u"5")
        reopen(dsAllow);

    // 10: the tabs of the case's kind.
    const EditorPages pages = pagesOfCase(docType);
    for (int i = 0; i < pcEditHL->count(); ++i)
        pcEditHL->setTabVisible(i, pages.shown[size_t(i)]);

    // 11: the items of the other-information list in the list's order, each with its ID.
    reopen(dsOthInfo);
    QList<Platform::Ui::RowItem> otherInfo;
    const Platform::Db::Field &infoId = dsOthInfo.FieldByName(QStringLiteral("ID"));
    const Platform::Db::Field &infoName = dsOthInfo.FieldByName(QStringLiteral("CODENAME"));
    for (int r = 0; r < dsOthInfo.RecordCount(); ++r)
        otherInfo.push_back({infoName.textAt(r), infoId.valueAt(r)});
    vgrReglament->setRowItems(QStringLiteral("vgrOthInfo"), otherInfo);
    vgrReglament->setRowVisible(QStringLiteral("vgrOrdBer"), false);

    actions();
    // The pick and clear buttons of the references of the case.
    AttachCasePicks(*this, m_dm);
    connect(pcEditHL, &QTabWidget::currentChanged, this, [this](int index) {
        Platform::Ui::RunShowingErrors([this, index] { pcEditHLChange(index); });
    });
    SetCaseEditor(this);
    // C: activation of the window among the main window's children binds the three large
    // buttons to the editor's actions; they are released when the window goes.
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm) {
        w->SetSharedButtonRules(this,
                                {{w->dxBarLargeButtonExpand, Core::DMm->actExpandEditHl, true},
                                 {w->dxBarLargeButtonCollapse, Core::DMm->actCollapseEditHl, true},
                                 {w->dxBarLargeButtonCalcHL, Core::DMm->actCalcHL, true}},
                                {{w->dxBarLargeButtonExpand, nullptr, false},
                                 {w->dxBarLargeButtonCollapse, nullptr, false},
                                 {w->dxBarLargeButtonCalcHL, nullptr, false}});
        connect(w->MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            if (sub && sub->widget() == this)
                Platform::Ui::RunShowingErrors([this] { FormActivate(); });
        });
    }
}

void TfrEditHL::actions() {
    auto add = [this](const char *name, const QString &text, auto run) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run] { Platform::Ui::RunShowingErrors(run); });
        addAction(a);
        return a;
    };
    actCalc = add("actCalc", QString(), [this] {
        EditorCalculation calc;
        calc.editor = this;
        calc.kps91Or92 = IsKps91Or92();
        calc.reopenAllowances = [this] { reopen(dsAllow); };
        calc.setBaseHint = [this](const QString &hint) {
            vgrReglament->setRowHint(QStringLiteral("vgrReglamentBASE_AVG_SAL"), hint);
        };
        CalcEditorCase(m_dm, calc);
    });
    actExpand = add("actExpand", QString(), [this] {
        for (DbVerticalGrid *g : {vgrHL1, vgrHL1, vgrHL2, vgrHL3, vgrReglament})
            g->FullExpand();
    });
    actExpand->setToolTip(QStringLiteral("Развернуть все узлы"));
    actCollapse = add("actCollapse", QString(), [this] {
        for (DbVerticalGrid *g : {vgrHL1, vgrHL1, vgrHL2, vgrHL3, vgrReglament})
            g->FullCollapse();
    });
    actCollapse->setToolTip(QStringLiteral("Свернуть все узлы"));
    actPostHL = add("actPostHL", QStringLiteral("Сохранить"), [this] {
        if (m_dm.dsEditHL.isEditing())
            m_dm.dsEditHL.Post();
    });
    actCancelHL = add("actCancelHL", QStringLiteral("Отменить"), [this] {
        if (m_dm.dsEditHL.isEditing())
            m_dm.dsEditHL.Cancel();
    });
    // The downtime commands: a new or deleted period is always one of the downtime; edit, save
    // and cancel act on the data set of the page (the downtime on its page, else the case).
    DataSet &down = m_dm.dsDownTime;
    actNewDT = add("actNewDT", QStringLiteral("Новое значение"), [&down] {
        if (down.isActive())
            down.Append();
    });
    actDelDT = add("actDelDT", QStringLiteral("Удалить"), [&down] {
        if (down.isActive() && !down.isEmpty())
            down.Delete();
    });
    actEditDT = add("actEditDT", QStringLiteral("Редактировать"), [this] {
        if (m_commandTarget->isActive() && !m_commandTarget->isEditing() && !m_commandTarget->isEmpty())
            m_commandTarget->Edit();
    });
    actPostDT = add("actPostDT", QStringLiteral("Сохранить"), [this] {
        if (m_commandTarget->isEditing())
            m_commandTarget->Post();
    });
    actCancDT = add("actCancDT", QStringLiteral("Отменить"), [this] {
        if (m_commandTarget->isEditing())
            m_commandTarget->Cancel();
    });
    printCommands();
}

void TfrEditHL::buildOriginPage() {
    sbOrigin = new QScrollArea;
    sbOrigin->setObjectName(QStringLiteral("sbOrigin"));
    sbOrigin->setWidgetResizable(true);
    gbOrigin = new QGroupBox(QStringLiteral("  Листок нетрудоспособности  "));
    gbOrigin->setObjectName(QStringLiteral("gbOrigin"));
    auto *form = new QFormLayout(gbOrigin);
    auto *eln = new QPushButton(QStringLiteral("Э-ЛН"));
    eln->setObjectName(QStringLiteral("btnHL_to_LN"));
    form->addRow(eln);
    DataSet &ds = m_dm.dsEditHL;
    const QHash<QString, DataSet *> lists{{QStringLiteral("dsCauseDisability"), &dsCauseDisability},
                                          {QStringLiteral("dsAddCauseDisability"), &dsAddCauseDisability},
                                          {QStringLiteral("dsMainWork"), &dsMainWork},
                                          {QStringLiteral("dsVT"), &dsVT},
                                          {QStringLiteral("dsInvalidGroup"), &dsInvalidGroup},
                                          {QStringLiteral("dsStatDis"), &dsStatDis},
                                          {QStringLiteral("dsCondCalc"), &dsCondCalc},
                                          {QStringLiteral("dsSex"), &dsSex}};
    for (const OriginControl &c : kOrigin) {
        const QString fieldName = QLatin1String(c.field);
        const QString label = QString::fromUtf8(c.label);
        QWidget *w = nullptr;
        switch (c.kind) {
        case Ctl::Text:
            w = new Platform::Ui::DbMaskEdit(ds, fieldName);
            break;
        case Ctl::ReadOnly: {
            auto *e = new Platform::Ui::DbMaskEdit(ds, fieldName);
            e->setReadOnly(true);
            w = e;
            break;
        }
        case Ctl::Date:
            w = new Platform::Ui::DbDateEdit(ds, fieldName);
            break;
        case Ctl::Number:
            w = new Platform::Ui::DbNumberEdit(ds, fieldName);
            break;
        case Ctl::Check:
            w = new Platform::Ui::DbCheckBox(ds, fieldName, QString());
            break;
        case Ctl::Lookup: {
            auto *combo = new Platform::Ui::DbLookupCombo(ds, fieldName, *lists.value(QLatin1String(c.list)),
                                                          QStringLiteral("ID"),
                                                          lists.value(QLatin1String(c.list))->findField(
                                                              QStringLiteral("CODENAME"))
                                                              ? QStringLiteral("CODENAME")
                                                              : QStringLiteral("NAME"));
            // The wheel over a list scrolls the page, not the list.
            combo->setFocusPolicy(Qt::StrongFocus);
            if (c.flags & Fixed)
                combo->setEnabled(false);
            w = combo;
            break;
        }
        }
        w->setObjectName(QStringLiteral("cx") + fieldName);
        w->installEventFilter(this);
        auto *caption = new QLabel(label);
        caption->setObjectName(QStringLiteral("lb") + fieldName);
        w->setProperty("label", QVariant::fromValue(caption));
        form->addRow(caption, w);
        m_controls.insert(w->objectName(), w);
        if (c.flags & Lock)
            m_lockable << w->objectName();
    }
    // An electronic certificate with service data lists its care periods in place of the two
    // relatives.
    cxSERV_DATA = new Platform::Ui::DbGrid(&dsSERV_DATA);
    cxSERV_DATA->setObjectName(QStringLiteral("cxSERV_DATA"));
    cxSERV_DATA->setAllowEditing(false);
    cxSERV_DATA->setAllowInserting(false);
    cxSERV_DATA->setAllowDeleting(false);
    cxSERV_DATA->setMinimumHeight(110);
    int careRow = 0;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(m_controls.value(QStringLiteral("cxCODE2REL")), &careRow, &role);
    auto *careCaption = new QLabel(QStringLiteral("Уход за больными членами семьи"));
    careCaption->setObjectName(QStringLiteral("lbSERV_DATA"));
    cxSERV_DATA->setProperty("label", QVariant::fromValue(careCaption));
    form->insertRow(careRow + 1, careCaption, cxSERV_DATA);
    const bool serviceData = field(QStringLiteral("IS_SHORT_REESTR")).toInt() > 0
                             && field(QStringLiteral("IS_SERV_DATA")).toInt() > 0;
    for (const char *name : kRelativeControls)
        if (QWidget *w = m_controls.value(QLatin1String(name))) {
            w->setVisible(!serviceData);
            w->property("label").value<QLabel *>()->setVisible(!serviceData);
        }
    cxSERV_DATA->setVisible(serviceData);
    careCaption->setVisible(serviceData);
    // The name and the enter chain of the place of work follow the paper form.
    if (QWidget *w = m_controls.value(QStringLiteral("cxNAMEINS")))
        m_controls.insert(QStringLiteral("cxNAMEINS0"), w);
    if (QWidget *w = m_controls.value(QStringLiteral("cxDATE_OTHER")))
        m_controls.insert(QStringLiteral("cxDBDateEdit8"), w);
    if (QComboBox *cause = qobject_cast<QComboBox *>(m_controls.value(QStringLiteral("cxID_CAUSE_DISABILITY1"))))
        connect(cause, &QComboBox::activated, this, [this](int) {
            Platform::Ui::RunShowingErrors([this] { UpdateRows(QStringLiteral("vgrID_CAUSE_DISABILITY1"), 1); });
        });
    // A new first day of release empties the payment start, which the next post sets anew.
    if (auto *start = qobject_cast<QLineEdit *>(m_controls.value(QStringLiteral("cxBDATE_LIBERATION1"))))
        connect(start, &QLineEdit::editingFinished, this, [this] {
            DataSet &edit = m_dm.dsEditHL;
            if (edit.isEditing())
                Platform::Ui::RunShowingErrors([&edit] { edit.FieldByName(QStringLiteral("BDATE_PERIOD")).clear(); });
        });
    gbOrigin->setFocusPolicy(Qt::NoFocus);
    sbOrigin->setWidget(gbOrigin);
    sbOrigin->viewport()->installEventFilter(this);
    sbOrigin->setObjectName(QStringLiteral("tsOriginHL"));
    pcEditHL->addTab(sbOrigin, QStringLiteral("ЛИСТОК НЕТРУДОСПОСОБНОСТИ "));
}

void TfrEditHL::buildReglament() {
    vgrReglament = new DbVerticalGrid(m_dm.dsEditHL);
    vgrReglament->setObjectName(QStringLiteral("vgrReglament"));
    const QHash<QString, DataSet *> lists{{QStringLiteral("dsMainWork"), &dsMainWork},
                                          {QStringLiteral("dsINFO"), &dsINFO},
                                          {QStringLiteral("dsViewAid"), &dsViewAid},
                                          {QStringLiteral("dsOwnerLfag"), &dsOwnerLfag},
                                          {QStringLiteral("dsPaymentType"), &m_dm.dsPaymentType},
                                          {QStringLiteral("dsYearChangeFlag"), &dsYearChangeFlag},
                                          {QStringLiteral("dsRegKoeff"), &dsRegKoeff},
                                          {QStringLiteral("dsLiveCondFlag"), &m_dm.dsLiveCondFlag},
                                          {QStringLiteral("dsLiveCond"), &m_dm.dsLiveCond},
                                          {QStringLiteral("dsCalcMethod"), &dsCalcMethod},
                                          {QStringLiteral("dsTypeDocChild"), &dsTypeDocChild},
                                          {QStringLiteral("dsAdopt"), &dsAdopt},
                                          {QStringLiteral("dsRecalcReason"), &dsRecalcReason},
                                          {QStringLiteral("dsRecalcReason174"), &dsRecalcReason174},
                                          {QStringLiteral("dsCodeNuclear"), &m_dm.dsCodeNuclear},
                                          {QStringLiteral("dsVID_EXCL"), &dsVID_EXCL},
                                          {QStringLiteral("dsStatusEmploye"), &dsStatusEmploye},
                                          {QStringLiteral("dsCauseDisability"), &dsCauseDisability},
                                          {QStringLiteral("dsCondCalc"), &dsCondCalc}};
    auto fill = [&lists](DbVerticalGrid &grid, std::span<const GridRow> rows) {
        for (const GridRow &r : rows) {
            const QString name = QLatin1String(r.name);
            const QString parent = r.parent ? QLatin1String(r.parent) : QString();
            const QString caption = QString::fromUtf8(r.caption);
            if (r.flags & Category)
                grid.addCategory(name, caption, parent);
            else
                grid.addRow(name, QLatin1String(r.field), caption, parent);
            if (r.kind == RowEditorKind::Lookup) {
                DataSet *list = lists.value(QLatin1String(r.list));
                grid.setRowEditor(name, r.kind,
                                  {list, QStringLiteral("ID"),
                                   list && list->findField(QStringLiteral("CODENAME")) ? QStringLiteral("CODENAME")
                                                                                        : QStringLiteral("NAME")});
            } else if (!(r.flags & Category)) {
                grid.setRowEditor(name, r.kind);
            }
            if (r.flags & ReadOnlyRow)
                grid.setRowReadOnly(name, true);
            if (r.flags & Pick)
                grid.setRowButtons(name, {QStringLiteral("…"), QStringLiteral("×")});
            if (r.flags & NoFocus)
                grid.setRowFocusable(name, false);
            if (r.flags & Hidden)
                grid.setRowVisible(name, false);
        }
    };
    fill(*vgrReglament, kReglament);
    fill(*vgrHL1, kHL1);
    fill(*vgrHL2, kHL2);
    // The kinds that are not typed stay closed to the focus until the rules open them.
    for (const char *row : {"vgrKRV_PAYMENT", "vgrDT2_FACT"})
        vgrReglament->setRowFocusable(QLatin1String(row), false);
    vgrReglament->setRowNumberRange(QStringLiteral("vgrBASE_CALC_DAYS"), 0, 732, 4);
    vgrReglament->setRowItems(QStringLiteral("vgrPaycard_Flag"),
                              {{QStringLiteral("ДА"), QStringLiteral("1")}, {QStringLiteral("НЕТ"), QStringLiteral("0")}});
    connect(vgrReglament, &DbVerticalGrid::editValueChanged, this,
            [this](const QString &row) { Platform::Ui::RunShowingErrors([this, row] { rowEdited(row); }); });
    connect(vgrReglament, &DbVerticalGrid::focusedRowChanged, this, [this](const QString &, const QString &previous) {
        if (previous.isEmpty())
            return;
        Platform::Ui::RunShowingErrors([this, previous] {
            applyFocus(focusOnLeave(previous, facts()));
            if (previous.compare(u"vgrID_VIEW_AID", Qt::CaseInsensitive) == 0)
                UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
        });
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    vgrReglament->setRowValidator(QStringLiteral("vgrBASE_CALC_DAYS"), [this](QString &text) {
        QVariant result;
        if (!validateBaseDays(facts(), text, result)) {
            Platform::Ui::ShowMessageBox(QStringLiteral("'%1' is not a valid integer value").arg(text),
                                         QStringLiteral("Ошибка"), Mb::IconError);
            return false;
        }
        text = result.toString();
        return true;
    });
    vgrReglament->setRowDisplayText(QStringLiteral("vgrZags_25"), [this](const QString &) {
        return m_zags25 ? QStringLiteral("Да") : QStringLiteral("Нет");
    });
    pcEditHL->addTab(vgrReglament, QStringLiteral("Данные для расчета"));
}

void TfrEditHL::rowEdited(const QString &row) {
    DataSet &ds = m_dm.dsEditHL;
    auto clear = [&ds](const QString &name, const QVariant &value = {}) {
        if (Platform::Db::Field *f = ds.findField(name))
            f->setValue(value);
    };
    if (row == u"vgrPAYMENT_TYPE") {
        UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
        const QVariant type = field(QStringLiteral("PAYMENT_TYPE"));
        for (const auto &[name, value] : paymentTypeClears(type))
            clear(name, value);
        if (!isNullValue(type) && type.toInt() == 3)
            Platform::Ui::ShowMessageBox(kOtherOrganisationWarning, QStringLiteral("Внимание"), Mb::IconInformation);
    } else if (row == u"vgrOWNER_FLAG") {
        UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
        for (const QString &name : ownerFlagClears(field(QStringLiteral("OWNER_FLAG"))))
            clear(name);
    } else if (row == u"vgrKRV_PAYMENT") {
        FundPaymentEdited = true;
    } else if (row == u"vgrYEAR1") {
        yearChanged("YEAR1",
                    QStringLiteral("Год 1 использующийся для расчета должен быть меньше значения года в текущей "
                                   "системной дате!"),
                    true);
    } else if (row == u"vgrYEAR2") {
        yearChanged("YEAR2",
                    QStringLiteral("Год 2 использующийся для расчета должен быть меньше значения года в текущей "
                                   "системной дате!"),
                    true);
    } else if (row == u"vgrYEAR1_OLD") {
        yearChanged("YEAR1_OLD", QStringLiteral("Год 1 изменения должен быть меньше значения года в текущей системной дате!"),
                    false);
    } else if (row == u"vgrYEAR2_OLD") {
        yearChanged("YEAR2_OLD", QStringLiteral("Год 2 изменения должен быть меньше значения года в текущей системной дате!"),
                    false);
    } else if (row == u"vgrYEAR_CHANGE_FLAG") {
        UpdateRows(QStringLiteral("vgrID_VIEW_AID"), 1);
        const QVariant flag = field(QStringLiteral("YEAR_CHANGE_FLAG"));
        if (isNullValue(flag) || flag.toInt() == 0) {
            clear(QStringLiteral("YEAR1_OLD"));
            clear(QStringLiteral("YEAR2_OLD"));
        }
    }
}

void TfrEditHL::yearChanged(const char *fieldName, const QString &message, bool baseDays) {
    DataSet &ds = m_dm.dsEditHL;
    Platform::Db::Field &f = ds.FieldByName(QLatin1String(fieldName));
    if (!f.isNull() && f.asInteger() >= QDate::currentDate().year()) {
        Platform::Ui::ShowMessageBox(message, QStringLiteral("Внимание!"), Mb::IconWarning);
        f.clear();
    }
    if (!baseDays)
        return;
    const int aid = facts().integer(QStringLiteral("ID_VIEW_AID"));
    if (aid != 3 && aid != 6)
        return;
    // A year not set leaves the base days as they are: a half-entered pair is no period yet.
    if (const std::optional<int> days = baseDaysOfYears(field(QStringLiteral("YEAR1")), field(QStringLiteral("YEAR2"))))
        ds.FieldByName(QStringLiteral("BASE_CALC_DAYS")).setValue(*days);
}

QString TfrEditHL::CheckMaxBase(const QVariant &year1, const QVariant &year2, const QVariant &sum1,
                                const QVariant &sum2, int mode) {
    auto norm = [this](const QVariant &year) -> std::optional<QString> {
        if (isNullValue(year) || year.toInt() <= 0)
            return std::nullopt;
        Platform::Ui::TReadQuery q(QStringLiteral("select val from get_val_normativ(:dt, 'МАКСБАЗА', null)"),
                                   m_dm.Transact, false, false);
        q.query().setParam(QStringLiteral("dt"), QDate(year.toInt(), 1, 1));
        q.query().execute();
        const QVariant val = q.FieldValue(QStringLiteral("VAL"));
        if (isNullValue(val))
            return std::nullopt;
        return val.toString();
    };
    const std::optional<QString> n1 = norm(year1), n2 = norm(year2);
    return maxBaseMessage(year1.toInt(), year2.toInt(), sum1, sum2, mode, n1, n2);
}

void TfrEditHL::ShowChildCarePage(bool visible) {
    pcEditHL->setTabVisible(pgAllow, visible);
    if (visible)
        Platform::Ui::RunShowingErrors([this] { reopen(dsAllow); });
}

void TfrEditHL::setRowButtonHandler(const QString &row, std::function<void(int index)> handler) {
    if (DbVerticalGrid *g = gridOfRow(row))
        g->setRowButtonHandler(row, std::move(handler));
}

DbVerticalGrid *TfrEditHL::gridOfRow(const QString &row) const {
    for (DbVerticalGrid *g : {vgrReglament, vgrHL1, vgrHL2, vgrHL3})
        if (g && g->row(row))
            return g;
    return nullptr;
}

void TfrEditHL::applyRowUpdate(const RowUpdate &update, int mode) {
    for (const QString &row : update.hidden)
        if (DbVerticalGrid *g = gridOfRow(row))
            g->setRowVisible(row, false);
    if (update.baseDaysEditable)
        vgrReglament->setRowReadOnly(QStringLiteral("vgrBASE_CALC_DAYS"), !*update.baseDaysEditable);
    for (const QString &row : update.shown)
        if (DbVerticalGrid *g = gridOfRow(row))
            g->setRowVisible(row, mode == 1);
    if (QWidget *early = m_controls.value(QStringLiteral("cxISEARLYPERIOD")))
        if (auto *label = early->property("label").value<QLabel *>()) {
            label->setVisible(early->isVisibleTo(gbOrigin));
            label->setEnabled(early->isEnabled());
        }
}

void TfrEditHL::UpdateRows(const QString &rowName, int mode) {
    const RowUpdate update = Benefits::UpdateRows(rowName, facts());
    applyRowUpdate(update, mode);
    if (update.shown.contains(QStringLiteral("vgrZags_25")))
        updateZags25();
}

void TfrEditHL::updateZags25() {
    m_zags25 = false;
    const QVariant person = field(QStringLiteral("ID_EMPLOYES_NEW"));
    if (!isNullValue(person)) {
        Platform::Ui::TReadQuery q(QStringLiteral("select first 1 v.code from bd_reference b join kl_reference_view v "
                                                  "on v.id = b.id_reference_view where b.id_object_new = :id and "
                                                  "b.id_reference_view = 13"),
                                   m_dm.Transact, false, false);
        q.query().setParam(QStringLiteral("id"), person);
        q.query().execute();
        m_zags25 = !isNullValue(q.FieldValue(QStringLiteral("CODE")));
    }
    vgrReglament->reload();
}

void TfrEditHL::applyFocus(const FocusRules &rules) {
    for (const auto &[row, focusable] : rules)
        if (DbVerticalGrid *g = gridOfRow(row))
            g->setRowFocusable(row, focusable);
}

void TfrEditHL::SetRowFocusing(const QString &controlRow, const QString &dependentRow, const QVariant &value,
                               bool &matched, int) {
    DbVerticalGrid *control = gridOfRow(controlRow);
    const QVariant v = control ? control->rowValue(controlRow) : QVariant();
    matched = !isNullValue(v) && !isNullValue(value) && v.toString() == value.toString();
    if (DbVerticalGrid *g = gridOfRow(dependentRow))
        g->setRowFocusable(dependentRow, matched);
}

void TfrEditHL::ApplyFocusRules() { applyFocus(focusOnActivate(facts())); }

void TfrEditHL::RefreshEditorState() {
    const CaseFacts f = facts();
    // 1, 2
    const EditorPages pages = pagesOfCase(field(QStringLiteral("DOC_TYPE")).toString());
    pcEditHL->setCurrentIndex(pcEditHL->isTabVisible(pgOrigin) ? pgOrigin : pgReglament);
    for (DbVerticalGrid *g : {vgrHL1, vgrHL2, vgrHL3, vgrReglament})
        g->FullExpand();
    pcEditHL->setTabVisible(pgDownTime, pages.shown[pgDownTime]);
    // 3
    applyFocus(focusOnShow(f));
    // 4
    for (const char *row : {"vgrID_CONDITION_CALCULUS1", "vgrID_CAUSE_DISABILITY1", "vgrID_VIEW_AID"})
        UpdateRows(QLatin1String(row), 1);
    // 5
    const BaseDaysLimits limits = baseDaysLimits(f);
    vgrReglament->setRowNumberRange(QStringLiteral("vgrBASE_CALC_DAYS"), limits.minimum, limits.maximum, 4);
    // 6
    const bool unlocked = certificateUnlocked(f.integer(QStringLiteral("IS_SHORT_REESTR")), m_newElectronicCase);
    m_certificateLocked = !unlocked;
    for (const QString &name : std::as_const(m_lockable))
        if (QWidget *w = m_controls.value(name))
            w->setEnabled(unlocked);
    if (QWidget *early = m_controls.value(QStringLiteral("cxISEARLYPERIOD")))
        if (auto *label = early->property("label").value<QLabel *>())
            label->setEnabled(early->isEnabled());
}

void TfrEditHL::setNewElectronicCase(bool on) {
    m_newElectronicCase = on;
    RefreshEditorState();
}

void TfrEditHL::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // A.12: the size and place are restored once the window sits in the main window's area.
    Platform::Ui::restoreLayout(kFormName, *this);
    Platform::Ui::RunShowingErrors([this] { RefreshEditorState(); });
    UpdateHandOver();
}

void TfrEditHL::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Platform::Ui::RunShowingErrors([this] { FormActivate(); });
}

void TfrEditHL::FormActivate() {
    if (m_editorClosing && !CaseEditor())
        return;
    ApplyFocusRules();
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm)
        Core::TfrmMainVelgor::ApplySharedButtons({{w->dxBarLargeButtonExpand, Core::DMm->actExpandEditHl, true},
                                                  {w->dxBarLargeButtonCollapse, Core::DMm->actCollapseEditHl, true},
                                                  {w->dxBarLargeButtonCalcHL, Core::DMm->actCalcHL, true}});
    setWindowTitle(QStringLiteral("Листок нетрудоспособности [ ") + field(QStringLiteral("SURNAME")).toString() +
                   QStringLiteral(" ] ") + QStringLiteral(" версия ") +
                   Core::GetFileVersionStr(QCoreApplication::applicationFilePath()).trimmed());
}

bool TfrEditHL::settleEdits() {
    DataSet &ds = m_dm.dsEditHL;
    if (!ds.isActive() || !ds.isEditing())
        return true;
    const int answer = Platform::Ui::ShowMessageBox(QStringLiteral("Данные были изменены. Сохранить данные при выходе?"),
                                                    QStringLiteral("Внимание"), Mb::YesNoCancel | Mb::IconQuestion);
    if (answer == Id::Yes)
        // A refused or failed post keeps the window open with the user's values in edit.
        return Platform::Ui::RunShowingErrors([&ds] { ds.Post(); }) && !ds.isEditing();
    Platform::Ui::RunShowingErrors([&ds] { ds.Cancel(); });
    return answer == Id::No;
}

void TfrEditHL::closeEvent(QCloseEvent *event) {
    if (Core::DMm && Core::DMm->ActionsLocked()) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Подождите завершения расчета."), QStringLiteral("Информация"),
                                     Mb::IconQuestion);
        event->ignore();
        return;
    }
    m_editorClosing = true;
    if (!settleEdits()) {
        m_editorClosing = false;
        event->ignore();
        return;
    }
    Platform::Ui::TryCommit(m_dm.Transact, false);
    Platform::Ui::RunShowingErrors([this] {
        m_dm.dsEditHL.Close();
        m_dm.dsHL.Close();
        m_dm.dsHL.Open();
    });
    Platform::Ui::storeLayout(kFormName, *this);
    SetCaseEditor(nullptr);
    Core::TfrmMainVelgor::ReleaseEditorButtons();
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

void TfrEditHL::scrollOrigin(int step) { Platform::Ui::scrollPageBy(*sbOrigin, step); }

bool TfrEditHL::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel && (watched == sbOrigin->viewport() || qobject_cast<QComboBox *>(watched))) {
        scrollOrigin(static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 ? -10 : 10);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QChar point = Platform::Text::DecimalSeparator();
        const QString t = key->text();
        const bool swap = (point == u'.' && (t == u"," || t == u"/" || t == u"?"))
                          || (point == u',' && (t == u"." || t == u"/" || t == u"?"));
        if (swap) {
            QKeyEvent typed(QEvent::KeyPress, point == u'.' ? Qt::Key_Period : Qt::Key_Comma, key->modifiers(),
                            QString(point));
            QCoreApplication::sendEvent(watched, &typed);
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        const QString next = enterChainNext(watched->objectName());
        if (QWidget *w = m_controls.value(next)) {
            w->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrEditHL::IsActionEnabled(quint8 code) {
    const int page = pcEditHL->currentIndex();
    if (page == pgDownTime)
        return Platform::Ui::IsGridActionEnabled(cxDownTime, code);
    if (page == pgPeriodsExcl)
        return Platform::Ui::IsGridActionEnabled(cxPERIODS_EXCL, code);
    namespace Cmd = Platform::Ui::DataSetCommand;
    if (code == Cmd::Post || code == Cmd::Cancel)
        return m_dm.dsEditHL.isActive() && m_dm.dsEditHL.isEditing();
    return code == Cmd::Refresh;
}

void TfrEditHL::ExecuteAction(quint8 code) {
    const int page = pcEditHL->currentIndex();
    if (page == pgDownTime) {
        Platform::Ui::ExecuteGridAction(cxDownTime, code);
        return;
    }
    if (page == pgPeriodsExcl) {
        Platform::Ui::ExecuteGridAction(cxPERIODS_EXCL, code);
        return;
    }
    namespace Cmd = Platform::Ui::DataSetCommand;
    DataSet &ds = m_dm.dsEditHL;
    if (code == Cmd::Post && ds.isEditing())
        ds.Post();
    else if (code == Cmd::Cancel && ds.isEditing())
        ds.Cancel();
    else if (code == Cmd::Refresh && ds.isActive())
        ds.Refresh();
}

void TfrEditHL::pcEditHLChange(int index) {
    m_commandTarget = index == pgDownTime ? &m_dm.dsDownTime : &m_dm.dsEditHL;
    if (index == pgDownTime || index == pgPeriodsExcl) {
        if (m_dm.dsHL.isActive() && m_dm.dsHL.isEditing())
            m_dm.dsHL.Post();
        Platform::Ui::TryCommit(m_dm.Transact, false);
    }
    if (index == pgReglament)
        UpdateRows(QStringLiteral("vgrID_CONDITION_CALCULUS1"), 1);
}

void registerCaseEditorWindow(Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frEditHL, [](int) -> QWidget * { return new TfrEditHL(*Core::DM); });
}

} // namespace Benefits

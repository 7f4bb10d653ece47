#include "case_data_sets.h"

#include "case_columns.h"
#include "case_record.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>

#include <QStringList>

namespace Benefits {

namespace {

using Platform::Db::ColumnInfo;
using Platform::Db::DataSet;
using Type = ColumnInfo::Type;

const QString kJournalFrom = QStringLiteral(
    "from bd_hl h\n"
    "left join bd_employes_insur e on e.id = h.id_employes_new\n"
    "left join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured\n"
    "left join bd_insureds_org i on i.id = ei.id_insureds_new\n"
    "left join bd_med_org imed on imed.id = h.id_insured_med_new\n"
    "left join bd_employes_other ea on ea.id = h.id_employes_author_new\n");
const QString kJournalWhere = QStringLiteral(
    "where coalesce(h.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)\n"
    "and h.id_employes_new is not null\n");

// The journal's columns in the order of the grid: field, kind, size, label.
struct JournalColumn {
    const char *name;
    Type type;
    int size;
    const char *label;
};
const JournalColumn kJournalColumns[] = {
    {"ID", Type::Integer, 0, "ID"},
    {"NUMBER", Type::Text, 12, "Номер ЛН"},
    {"CONTINUENUMBER", Type::Text, 12, "Продолжение ЛН номер"},
    {"NAME1", Type::Text, 64, "Фамилия"},
    {"NAME22", Type::Text, 64, "Имя"},
    {"NAME3", Type::Text, 64, "Отчество"},
    {"SNILS", Type::Text, 14, "СНИЛС"},
    {"VIEW_AID_STR", Type::Text, 261, "Вид пособия"},
    {"NAMEINS", Type::Text, 255, "Место работы"},
    {"REG_NUM", Type::Text, 10, "Регистрационный номер страхователя"},
    {"DOP_NUM", Type::Text, 10, "Доп.номер страхователя"},
    {"IDATE", Type::Timestamp, 0, "Дата загрузки ЭЛН"},
    {"CAUSE1_STR", Type::Text, 261, "Причина нетрудоспособности"},
    {"STATUS", Type::Text, 50, "Статус ЛН"},
    {"MEDNAME", Type::Text, 255, "Наименование мед. учреждения"},
    {"DOC_DT1", Type::Date, 0, "Дата предоставления пакета документов"},
    {"DATE_OUT", Type::Date, 0, "Дата выдачи"},
    {"AUTHORNAME", Type::Text, 250, "ФИО составителя реестра"},
    {"AUTHOREMAIL", Type::Text, 255, "EMAIL составителя реестра"},
    {"AUTHORPHONE", Type::Text, 255, "Телефон составителя реестра"},
    {"VIEWAIDSTR", Type::Text, 3, "VIEWAIDSTR"},
    {"BATCHNO", Type::Text, 50, "№ реестра"},
    {"IS_SHORT_REESTR", Type::Other, 0, "Сокр. реестр"},
    {"NOTES", Type::Text, 1000, "Примечание"},
};

// The case record with its derived values (the view V_HL_RECORD of the schema).
QString caseSelect(const QString &where) { return QStringLiteral("select h.* from v_hl_record h\n") + where; }

QString caseUpdate() {
    QStringList sets;
    for (const CaseColumn &c : caseColumns())
        if (c.writable) {
            const QString n = QLatin1String(c.name);
            sets << n + QStringLiteral(" = :") + n;
        }
    return QStringLiteral("update BD_HL set ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" where ID = :OLD_ID");
}

// A constant list of ID and NAME made of select rows (the first with a null id when unchosen
// is offered).
QString constantList(std::initializer_list<std::pair<const char *, const char *>> rows, bool notChosen) {
    QStringList parts;
    if (notChosen)
        parts << QStringLiteral("select cast(null as integer) id, cast('НЕ ВЫБРАНО' as varchar(100)) name, 0 ord "
                                "from rdb$database");
    int ord = 1;
    for (const auto &[id, name] : rows)
        parts << QStringLiteral("select %1 id, cast('%2' as varchar(100)) name, %3 ord from rdb$database")
                     .arg(QLatin1String(id), QString::fromUtf8(name))
                     .arg(ord++);
    return QStringLiteral("select id, name from (") + parts.join(QStringLiteral(" union all ")) +
           QStringLiteral(") order by ord");
}

} // namespace

QString journalSelectSql() {
    return QStringLiteral(
               "select\n"
               "(select name from kl_status where id = h.id_status) status,\n"
               "(select '['||v.code||'] '||v.name from kl_view_aid v where v.id = h.id_view_aid) view_aid_str,\n"
               "(select '['||v.code||'] '||v.name from kl_cause_disability v where v.id = h.id_cause_disability1) "
               "cause1_str,\n"
               "imed.name medname, e.surname name1, e.fstname name22, e.patname name3, i.name nameins, h.id, "
               "h.number, h.date_out,\n"
               "ea.name authorname, ea.phone authorphone, ea.email authoremail, h.doc_dt1, i.dop_num, i.reg_num,\n"
               "(select v.code from kl_view_aid v where v.id = h.id_view_aid) viewaidstr, e.snils, h.notes, "
               "h.batchno,\n"
               "(select first 1 number from bd_hl where ID_HL_PARENT = h.id order by double_number desc) "
               "continuenumber,\n"
               "h.IS_SHORT_REESTR, h.IDATE\n") +
           kJournalFrom + kJournalWhere;
}

void setupBenefitDataSets(Core::TDM &dm) {
    DataSet &hl = dm.dsHL;
    hl.SelectSQL = journalSelectSql() + QStringLiteral("order by e.surname, e.fstname, e.patname");
    hl.RefreshSQL = journalSelectSql() + QStringLiteral("and(H.ID = :OLD_ID)");
    hl.DeleteSQL = QStringLiteral("delete from BD_HL where ID = :OLD_ID");
    hl.KeyField = QStringLiteral("ID");
    for (const JournalColumn &c : kJournalColumns) {
        Platform::Db::Field &f = hl.addDataField(QLatin1String(c.name), c.type, c.size);
        f.setDisplayLabel(QString::fromUtf8(c.label));
        if (c.type == Type::Text)
            f.setEmptyAsNull(true);
        if (c.type == Type::Date)
            f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    }

    DataSet &edit = dm.dsEditHL;
    edit.SelectSQL = caseSelect(QStringLiteral("where h.id = :id"));
    edit.RefreshSQL = caseSelect(QStringLiteral("where(h.id = :id) and(H.ID = :OLD_ID)"));
    edit.UpdateSQL = caseUpdate();
    edit.KeyField = QStringLiteral("ID");
    bindCaseRecordEvents(dm);

    DataSet &down = dm.dsDownTime;
    down.SelectSQL = QStringLiteral("select ID_HL, ID, START_DATE, END_DATE, IDLE_AVERAGE, NOTE from bd_downtime "
                                    "where id_hl = :id_hl order by ID");
    down.InsertSQL = QStringLiteral("insert into BD_DOWNTIME (ID, ID_HL, START_DATE, END_DATE, IDLE_AVERAGE, NOTE) "
                                    "values (:ID, :ID_HL, :START_DATE, :END_DATE, :IDLE_AVERAGE, :NOTE)");
    down.UpdateSQL = QStringLiteral("update BD_DOWNTIME set ID_HL = :ID_HL, START_DATE = :START_DATE, "
                                    "END_DATE = :END_DATE, IDLE_AVERAGE = :IDLE_AVERAGE, NOTE = :NOTE "
                                    "where ID = :OLD_ID");
    down.DeleteSQL = QStringLiteral("delete from BD_DOWNTIME where ID = :OLD_ID");
    down.TableName = QStringLiteral("BD_DOWNTIME");
    down.KeyField = QStringLiteral("ID");
    down.GeneratorName = QStringLiteral("GEN_BD_DOWNTIME_ID");
    down.keyGeneration = DataSet::KeyGeneration::OnNewRecord;

    dm.dsPaymentType.SelectSQL = constantList({{"0", "Почтовый перевод"},
                                               {"1", "Банковский счет (расчетный счет)"},
                                               {"2", "Банковский счет (карта МИР)"},
                                               {"3", "Через иную организацию"}},
                                              false);
    dm.dsLiveCondFlag.SelectSQL = constantList({{"1", "Проживает"}, {"2", "Работает"}}, true);
    dm.dsLiveCond.SelectSQL =
        QStringLiteral("select id, name from (select cast(null as integer) id, cast('НЕ ВЫБРАНО' as varchar(255)) "
                       "name, -2147483647 ord from rdb$database union all select k.id, k.name, k.id from "
                       "kl_live_condition k where coalesce(k.code, '') <> '4') order by ord");
    dm.dsCodeNuclear.SelectSQL = constantList({{"1", "ЧАЭС"},
                                               {"2", "Семипалатинск"},
                                               {"3", "Маяк"},
                                               {"4", "Граждане из подразделений особого риска"}},
                                              true);
    dm.dsTREATMENT_TYPE.SelectSQL = QStringLiteral("select k.id, k.name, k.code from kl_treatment_type k order by k.id");
    for (DataSet *ds : {&dm.dsPaymentType, &dm.dsLiveCondFlag, &dm.dsLiveCond, &dm.dsCodeNuclear,
                        &dm.dsTREATMENT_TYPE})
        ds->KeyField = QStringLiteral("ID");
}

} // namespace Benefits

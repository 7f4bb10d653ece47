#include "report_data_sets.h"

#include "report_before_post.h"
#include "report_calc.h"
#include "report_columns.h"
#include "report_detail_events.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>

#include <QHash>
#include <QStringList>

#include <utility>

namespace Report4 {

namespace {

using Platform::Db::DataSet;
using Platform::Db::Field;

const QString kMoney = QStringLiteral("#,##0.00");
const QString kDate = QStringLiteral("dd.mm.yyyy");
const QString kStamp = QStringLiteral("dd.mm.yyyy hh:mm AMPM");

// The labels of the report row's fields that grids and the posting messages show.
const QHash<QString, QString> &reportLabels() {
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> l{
            {QStringLiteral("T1R1C2"), QStringLiteral("Численность работников")},
            {QStringLiteral("T1R2C2"), QStringLiteral("из них: женщин")},
            {QStringLiteral("T1R4C2"), QStringLiteral(" из них: работающих инвалидов")},
            {QStringLiteral("T1R6C2"),
             QStringLiteral(" из них: работающих, занятых на работах с вредными и (или) опасными производственными "
                            "факторами")},
            {QStringLiteral("VREG_NUM"), QStringLiteral("Регистрационный номер")},
            {QStringLiteral("VKPS_NUM"), QStringLiteral("Код подчиненности")},
            {QStringLiteral("VDOP_NUM"), QStringLiteral("Дополнительный код")},
            {QStringLiteral("VINN"), QStringLiteral("ИНН")},
            {QStringLiteral("VKPP"), QStringLiteral("КПП")},
            {QStringLiteral("VOGRN"), QStringLiteral("ОГРН")},
            {QStringLiteral("VOKOPF"), QStringLiteral("ОКОПФ")},
            {QStringLiteral("VOKATO"), QStringLiteral("ОКАТО")},
            {QStringLiteral("VOKPO"), QStringLiteral("ОКПО")},
            {QStringLiteral("VOKFS"), QStringLiteral("ОКОФС")},
            {QStringLiteral("VNAME"), QStringLiteral("Наименование организации")},
            {QStringLiteral("VCEO"), QStringLiteral("ФИО руководителя")},
            {QStringLiteral("VCFO"), QStringLiteral("ФИО главного бухгалтера")},
            {QStringLiteral("VCADDR"), QStringLiteral("Адрес")},
            {QStringLiteral("VEMAIL"), QStringLiteral("Е маил")},
            {QStringLiteral("VOKVED"), QStringLiteral("ОКВЭД")},
            {QStringLiteral("OKVED7"), QStringLiteral("ОКВЭД")},
            {QStringLiteral("OKVED1"), QStringLiteral("Код по ОКВЭД (статья 58)")},
            {QStringLiteral("VOKVED1"), QStringLiteral("Код по ОКВЭД (статья 58)")},
            {QStringLiteral("LIKV"), QStringLiteral("Прекращение деятельности")},
            {QStringLiteral("NUMCORR"), QStringLiteral("Номер корректировки")},
            {QStringLiteral("NUMDOT"), QStringLiteral("Номер обращения за дотацией")},
            {QStringLiteral("UPOLN"), QStringLiteral("Признак лица, подписавшего документ")},
            {QStringLiteral("UPOLNDOC"), QStringLiteral("Документ, подтверждающий полномочия представителя")},
            {QStringLiteral("S3QCASE4"), QStringLiteral("Число случаев по беременности и родам")},
            {QStringLiteral("ATT_C1"), QStringLiteral("Кол-во рабочих мест страхователя")},
            {QStringLiteral("ATT_C2"), QStringLiteral("Кол-во раб. мест на которых проведена аттестация на начало года")},
            {QStringLiteral("ATT_CL3"),
             QStringLiteral("Кол-во раб. мест отнесенным к  вредными и опасным классам условий труда (3 класс)")},
            {QStringLiteral("ATT_CL4"),
             QStringLiteral("Кол-во раб. мест отнесенным к  вредными и опасным классам условий труда (4 класс)")},
            {QStringLiteral("MED_C1"), QStringLiteral("Общее кол-во работников подлежащих обязательным мед. осмотрам")},
            {QStringLiteral("MED_C2"), QStringLiteral("Общее кол-во работников прошедших  мед. осмотр")},
        };
        for (const char *n : {"IT2WRK_CNT", "IT2PRF_ALL", "IT2PRF_SPC"})
            l.insert(QLatin1String(n), QStringLiteral("По итогам текущего отчетного (расчетного) периода"));
        for (const char *n : {"OKV_S1", "OKV_S2"})
            l.insert(QLatin1String(n), QStringLiteral("С начала отчетного (расчетного) периода"));
        for (int i = 1; i <= 4; ++i) {
            l.insert(QStringLiteral("CUL_SP%1").arg(i),
                     QStringLiteral("По итогам года, предшествующего текущему расчетному периоду*"));
            l.insert(QStringLiteral("CUL_S%1").arg(i), QStringLiteral("По итогам года текущего расчетного периода"));
        }
        // Table 3: each total and its three months.
        for (int s : {1, 2, 3, 4, 6, 7, 8, 9}) {
            l.insert(QStringLiteral("S%1").arg(s), QStringLiteral("Всего"));
            for (int m = 1; m <= 3; ++m)
                l.insert(QStringLiteral("S%1_%2").arg(s).arg(m), QStringLiteral("%1 месяц").arg(m));
        }
        return l;
    }();
    return labels;
}

Platform::Db::ColumnInfo::Type calculatedType(char kind) {
    using T = Platform::Db::ColumnInfo::Type;
    switch (kind) {
    case 'I': return T::Integer;
    case 'F': return T::Float;
    case 'C': return T::Numeric;
    case 'D': return T::Date;
    default: return T::Text;
    }
}

Field &field(DataSet &ds, const char *name, const QString &label = {}, const QString &format = {}) {
    Field &f = ds.addDataField(QLatin1String(name));
    if (!label.isEmpty())
        f.setDisplayLabel(label);
    if (!format.isEmpty())
        f.setDisplayFormat(format);
    return f;
}

// The statements of a detail table keyed by ID whose insert, update and delete name their
// columns: "update <table> set c = :c, ... where ID = :OLD_ID".
QString updateSql(const QString &table, const QStringList &columns) {
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) +
        QStringLiteral(" where ID = :OLD_ID");
}

QString insertSql(const QString &table, const QStringList &columns, const QStringList &values) {
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList bound(const QStringList &columns) {
    QStringList values;
    for (const QString &c : columns)
        values << QLatin1Char(':') + c;
    return values;
}

// The report list: the reports whose DATE_EXPIRY (none: 01.01.2050) is later than today.
QString listSelect(const QString &restriction) {
    return QStringLiteral(
               "select f.ID, i.NAME INSUREDS_NAME_REF, p.YEAR_NUM YEAR_NAME, p.QUART_NUM QUART_NAME,\n"
               "  f.VNAME INSUREDS_NAME, f.VREG_NUM REG_NUM, f.VDOP_NUM DOP_NUM, f.CRE_DATE, f.AUTHOR, f.DATE_EXPIRY\n"
               "from BD_F4 f, BD_INSUREDS_ORG i, BD_PERIOD p\n"
               "where f.ID_PERIOD = p.ID and f.ID_INSUREDS_NEW = i.ID\n"
               "  and coalesce(f.DATE_EXPIRY, cast('2050-01-01' as date)) > current_date") +
        restriction + QStringLiteral("\norder by p.YEAR_NUM, p.QUART_NUM, i.NAME");
}

void setupList(Core::TDM &dm) {
    DataSet &ds = dm.dsF4;
    ds.SelectSQL = listSelect({});
    ds.RefreshSQL = listSelect(QStringLiteral(" and f.ID = :OLD_ID"));
    ds.DeleteSQL = QStringLiteral("delete from BD_F4 where ID = :OLD_ID");
    field(ds, "ID");
    field(ds, "INSUREDS_NAME_REF", QStringLiteral("Страхователь (справочник)"));
    field(ds, "YEAR_NAME", QStringLiteral("Год"));
    field(ds, "QUART_NAME", QStringLiteral("Квартал"));
    field(ds, "INSUREDS_NAME", QStringLiteral("Страхователь"));
    field(ds, "REG_NUM", QStringLiteral("Регистрационный номер страхователя"));
    field(ds, "DOP_NUM", QStringLiteral("Дополнительный номер"));
    field(ds, "CRE_DATE", QStringLiteral("Дата представления"), kDate);
    field(ds, "AUTHOR", QStringLiteral("Автор"));
    field(ds, "DATE_EXPIRY", QStringLiteral("Дата окончания действия записи"), kDate);
    ds.BeforeDelete = [&dm](DataSet &d) { dm.dsF4BeforeDelete(d); };
    ds.AfterDelete = [&dm](DataSet &d) { dm.dsF4AfterDelete(d); };
}

void setupReportRow(Core::TDM &dm) {
    DataSet &ds = dm.dsF4Edit;
    ds.SelectSQL = reportRowSelect();
    ds.RefreshSQL = reportRowSelect(QStringLiteral("OLD_ID"));
    QStringList written;
    for (const ReportColumn &c : reportWrittenColumns())
        written << QLatin1String(c.name);
    ds.UpdateSQL = updateSql(QStringLiteral("BD_F4"), written);

    const QHash<QString, QString> &labels = reportLabels();
    for (const char *n : {"ID", "YEAR_NUM", "QUART_NUM", "PERSTR", "ID1"})
        field(ds, n).setReadOnly(true);
    for (const char *n : reportInsurerColumns()) {
        Field &f = field(ds, n);
        f.setReadOnly(true);
        if (QLatin1String(n) == QLatin1String("CREATE_DATE") || QLatin1String(n) == QLatin1String("MODIFY_DATE"))
            f.setDisplayFormat(kStamp);
        else if (QLatin1String(n) == QLatin1String("DATE_EXPIRY"))
            f.setDisplayFormat(kDate);
    }
    for (const char *n : {"ID2", "ID_INSUREDS", "RYEAR", "RQUART", "CREATE_USER1", "CREATE_DATE1", "MODIFY_USER1",
                          "MODIFY_DATE1"})
        field(ds, n).setReadOnly(true);
    ds.FieldByName(QStringLiteral("CREATE_DATE1")).setDisplayFormat(kStamp);
    ds.FieldByName(QStringLiteral("MODIFY_DATE1")).setDisplayFormat(kStamp);
    for (const ReportColumn &c : reportWrittenColumns()) {
        Field &f = field(ds, c.name, labels.value(QLatin1String(c.name)));
        switch (c.kind) {
        case 'F': f.setDisplayFormat(kMoney); break;
        case 'D': f.setDisplayFormat(kDate); break;
        case 'S': f.setEmptyAsNull(true); break;
        default: break;
        }
    }
    ds.FieldByName(QStringLiteral("NUMCORR")).setDisplayFormat(QStringLiteral("000"));
    ds.FieldByName(QStringLiteral("NUMDOT")).setDisplayFormat(QStringLiteral("00"));
    ds.FieldByName(QStringLiteral("RATE_MIS")).setDisplayFormat(QStringLiteral("#,##0.0"));
    field(ds, "INC_DATE_STR").setReadOnly(true);
    for (const ReportColumn &c : reportCalculatedColumns()) {
        Field &f = ds.addCalculatedField(QLatin1String(c.name), calculatedType(c.kind), c.size);
        if (c.kind == 'D')
            f.setDisplayFormat(kDate);
        else if (c.kind == 'F' || c.kind == 'C')
            f.setDisplayFormat(kMoney);
    }
    ds.OnCalcFields = [&dm](DataSet &d) { dsF4EditCalcFields(dm, d); };
    ds.AfterOpen = [&dm](DataSet &d) { dm.dsF4EditAfterOpen(d); };
    ds.AfterPost = [&dm](DataSet &d) { dm.dsF4EditAfterPost(d); };
}

// The sums over all rows of the report of S, S1, S2, S3 (a null counted as 0) as the derived table
// t with SUMM1-SUMM4.
QString reportSums(const char *table) {
    return QStringLiteral("(select sum(coalesce(S, 0)) SUMM1, sum(coalesce(S1, 0)) SUMM2, sum(coalesce(S2, 0)) SUMM3, "
                          "sum(coalesce(S3, 0)) SUMM4 from %1 where ID_F4 = :ID_F4) t")
        .arg(QLatin1String(table));
}

// The start and end dates, the total and three monthly amounts, the blank spacer and the report's
// sums of the disabled employees and of the patents.
void periodAndAmountFields(DataSet &ds, const char *start, const char *end) {
    field(ds, start, {}, kDate);
    field(ds, end, {}, kDate);
    for (const char *n : {"S", "S1", "S2", "S3"})
        field(ds, n, {}, kMoney);
    field(ds, "BSP");
    for (const char *n : {"SUMM1", "SUMM2", "SUMM3", "SUMM4"})
        field(ds, n, {}, kMoney).setReadOnly(true);
}

void setupInvalid(DataSet &ds) {
    ds.SelectSQL = QStringLiteral(
        "select v.ID, v.ID_F4, v.LNAME, v.FNAME, v.MNAME,\n"
        "  cast(coalesce(v.LNAME, '') || ' ' || coalesce(v.FNAME, '') || ' ' || coalesce(v.MNAME, '') as varchar(92)) FIO,\n"
        "  v.MSEDATE, v.MSEDATEF, v.S, v.S1, v.S2, v.S3, cast(' ' as char(1)) BSP,\n"
        "  t.SUMM1, t.SUMM2, t.SUMM3, t.SUMM4\n"
        "from BD_INVALID v, ") +
        reportSums("BD_INVALID") +
        QStringLiteral("\n"
                       "where v.ID_F4 = :ID_F4\n"
                       "order by v.LNAME, v.FNAME, v.MNAME");
    const QStringList columns{QStringLiteral("ID_F4"), QStringLiteral("LNAME"), QStringLiteral("FNAME"),
                              QStringLiteral("MNAME"), QStringLiteral("MSEDATE"), QStringLiteral("MSEDATEF"),
                              QStringLiteral("S"), QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    ds.InsertSQL = insertSql(QStringLiteral("BD_INVALID"), columns, bound(columns));
    ds.UpdateSQL = updateSql(QStringLiteral("BD_INVALID"), columns);
    ds.DeleteSQL = QStringLiteral("delete from BD_INVALID where ID = :OLD_ID");
    ds.RefreshSQL = QString(ds.SelectSQL).replace(QStringLiteral("where v.ID_F4 = :ID_F4"),
                                                  QStringLiteral("where v.ID = :OLD_ID"))
                        .replace(QStringLiteral("where ID_F4 = :ID_F4"),
                                 QStringLiteral("where ID_F4 = (select ID_F4 from BD_INVALID where ID = :OLD_ID)"));
    for (const char *n : {"ID", "ID_F4", "LNAME", "FNAME", "MNAME"})
        field(ds, n).setEmptyAsNull(true);
    // The names joined while they are typed (the data set's calculation).
    ds.addCalculatedField(QStringLiteral("FIO"), Platform::Db::ColumnInfo::Type::Text, 92);
    periodAndAmountFields(ds, "MSEDATE", "MSEDATEF");
}

void setupInOst(DataSet &ds) {
    ds.SelectSQL = QStringLiteral(
        "select o.ID, o.ID_F4, o.LNAME, o.FNAME, o.MNAME,\n"
        "  cast(coalesce(o.LNAME, '') || ' ' || coalesce(o.FNAME, '') || ' ' || coalesce(o.MNAME, '') as varchar(92)) FIO,\n"
        "  o.INN, o.SNILS, o.GR,\n"
        "  cast((select first 1 c.SHORT_NAME from KL_COUNTRYS c where c.ISO_DIG = o.GR order by c.ID) as varchar(250)) VGR\n"
        "from BD_INOST o\n"
        "where o.ID_F4 = :ID_F4\n"
        "order by o.ID");
    // Insert, update, delete and refresh come from the table and its key; the key from the
    // generator when the record is made.
    ds.TableName = QStringLiteral("BD_INOST");
    ds.KeyField = QStringLiteral("ID");
    ds.GeneratorName = QStringLiteral("GEN_BD_INOST_ID");
    ds.keyGeneration = DataSet::KeyGeneration::OnNewRecord;
    for (const char *n : {"ID", "ID_F4", "LNAME", "FNAME", "MNAME", "FIO", "INN", "SNILS", "GR", "VGR"})
        field(ds, n).setEmptyAsNull(true);
}

void setupPatent(Core::TDM &dm) {
    DataSet &ds = dm.dsPatent;
    ds.SelectSQL = QStringLiteral(
        "select p.ID, p.ID_F4, p.NUM, p.ID_WPAT, p.PATDATE, p.PATDATEF, p.S, p.S1, p.S2, p.S3,\n"
        "  cast(' ' as char(1)) BSP, t.SUMM1, t.SUMM2, t.SUMM3, t.SUMM4\n"
        "from BD_PATENT p, ") +
        reportSums("BD_PATENT") +
        QStringLiteral("\n"
                       "where p.ID_F4 = :ID_F4\n"
                       "order by p.NUM, p.ID_WPAT, p.PATDATE");
    const QStringList columns{QStringLiteral("ID_F4"), QStringLiteral("NUM"), QStringLiteral("ID_WPAT"),
                              QStringLiteral("PATDATE"), QStringLiteral("PATDATEF"), QStringLiteral("S"),
                              QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")};
    ds.InsertSQL = insertSql(QStringLiteral("BD_PATENT"), columns, bound(columns));
    ds.UpdateSQL = updateSql(QStringLiteral("BD_PATENT"), columns);
    ds.DeleteSQL = QStringLiteral("delete from BD_PATENT where ID = :OLD_ID");
    for (const char *n : {"ID", "ID_F4", "NUM", "ID_WPAT"})
        field(ds, n).setEmptyAsNull(true);
    periodAndAmountFields(ds, "PATDATE", "PATDATEF");
    ds.addLookupField(QStringLiteral("lPatName"), QStringLiteral("ID_WPAT"), dm.dsKLPatent, QStringLiteral("ID"),
                      QStringLiteral("NAME"));
}

void setupCatalogue(DataSet &ds, bool edition2016) {
    ds.SelectSQL = patentCatalogueSelect(edition2016);
    field(ds, "ID", QStringLiteral("№"));
    field(ds, "NAME", QStringLiteral("Наименование"));
}

void setupPayments(DataSet &ds, int kind) {
    const QString k = QString::number(kind);
    ds.SelectSQL = QStringLiteral("select ID, ID_F4, ID_TABLE_PAY_ORDER, NUM, DT, SUM_, NOTE from BD_PAYM_ORDER\n"
                                  "where ID_F4 = :ID_F4 and ID_TABLE_PAY_ORDER = ") +
        k + QStringLiteral("\norder by DT");
    const QStringList columns{QStringLiteral("NUM"), QStringLiteral("DT"), QStringLiteral("SUM_"), QStringLiteral("NOTE")};
    ds.InsertSQL = insertSql(QStringLiteral("BD_PAYM_ORDER"),
                             QStringList{QStringLiteral("ID_F4"), QStringLiteral("ID_TABLE_PAY_ORDER")} + columns,
                             QStringList{QStringLiteral(":ID_F4"), k} + bound(columns));
    ds.UpdateSQL = updateSql(QStringLiteral("BD_PAYM_ORDER"), columns);
    ds.DeleteSQL = QStringLiteral("delete from BD_PAYM_ORDER where ID = :OLD_ID");
    field(ds, "ID");
    field(ds, "ID_F4");
    field(ds, "ID_TABLE_PAY_ORDER");
    field(ds, "NUM", QStringLiteral("Номер платежного поручения")).setEmptyAsNull(true);
    // Entered through the mask "!99/99/9999;1;_" of the payment grids.
    field(ds, "DT", QStringLiteral("Дата платежного поручения"), kDate).setEditMask(QStringLiteral("!99/99/9999;1;_"));
    field(ds, "SUM_", QStringLiteral("Сумма платежа"), kMoney);
    field(ds, "NOTE", QStringLiteral("Примечание")).setEmptyAsNull(true);
}

void setupDecode(DataSet &ds) {
    const QStringList columns{QStringLiteral("ID_F4"), QStringLiteral("OKVED"), QStringLiteral("ID_RISC"),
                              QStringLiteral("RATE_MIS"), QStringLiteral("RATE_DEC"), QStringLiteral("RATE_INC"),
                              QStringLiteral("FOT"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),
                              QStringLiteral("FOTINV"), QStringLiteral("I1"), QStringLiteral("I2"),
                              QStringLiteral("I3"), QStringLiteral("NC"), QStringLiteral("RECKON")};
    ds.SelectSQL = QStringLiteral("select ID, ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(" from BD_F4DECODE\nwhere ID_F4 = :ID_F4\norder by OKVED");
    ds.InsertSQL = insertSql(QStringLiteral("BD_F4DECODE"), columns, bound(columns));
    ds.UpdateSQL = updateSql(QStringLiteral("BD_F4DECODE"), columns);
    ds.DeleteSQL = QStringLiteral("delete from BD_F4DECODE where ID = :OLD_ID");
    field(ds, "ID");
    field(ds, "ID_F4");
    field(ds, "OKVED", QStringLiteral("ОКВЭД")).setEmptyAsNull(true);
    field(ds, "ID_RISC", QStringLiteral("Класс риска")).setRequired(true);
    field(ds, "RATE_MIS", QStringLiteral("Тариф"), kMoney).setRequired(true);
    field(ds, "RATE_DEC", QStringLiteral("Скидка"));
    field(ds, "RATE_INC", QStringLiteral("Надбавка"));
    field(ds, "FOT", QStringLiteral(" всего"), kMoney);
    for (const char *n : {"C1", "C2", "C3"})
        field(ds, n, {}, kMoney);
    field(ds, "FOTINV", QStringLiteral(" инвалидам"), kMoney);
    for (const char *n : {"I1", "I2", "I3"})
        field(ds, n, {}, kMoney);
    field(ds, "NC", QStringLiteral("не начисл.взносы"), kMoney);
    field(ds, "RECKON", QStringLiteral("Расходы"), kMoney);
}

void setupDogov(DataSet &ds) {
    const QStringList columns{QStringLiteral("ID_F4"), QStringLiteral("REG_NUM_P"), QStringLiteral("INN_P"),
                              QStringLiteral("OKVED_P"), QStringLiteral("WRK_P"), QStringLiteral("FOT_P"),
                              QStringLiteral("FOTINV_P"), QStringLiteral("C1"), QStringLiteral("I1"),
                              QStringLiteral("C2"), QStringLiteral("I2"), QStringLiteral("C3"), QStringLiteral("I3"),
                              QStringLiteral("RATE_MIS_P"), QStringLiteral("MIS_ALL_P")};
    ds.SelectSQL = QStringLiteral("select ID, ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(" from BD_F4DOGOV\nwhere ID_F4 = :ID_F4\norder by OKVED_P");
    const QStringList withKey = QStringList{QStringLiteral("ID")} + columns;
    ds.InsertSQL = insertSql(QStringLiteral("BD_F4DOGOV"), withKey, bound(withKey));
    ds.UpdateSQL = updateSql(QStringLiteral("BD_F4DOGOV"), columns);
    ds.DeleteSQL = QStringLiteral("delete from BD_F4DOGOV where ID = :OLD_ID");
    // The key the insert writes comes from the table's generator when the record is made.
    ds.KeyField = QStringLiteral("ID");
    ds.GeneratorName = QStringLiteral("GEN_BD_F4DOGOV_ID");
    ds.keyGeneration = DataSet::KeyGeneration::OnNewRecord;
    // The grid's column captions and footer items name the figures as the report's file does.
    const std::pair<const char *, QString> keys[] = {
        {"ID", {}},
        {"ID_F4", {}},
        {"REG_NUM_P", QStringLiteral("Регистрационный номер принимающей организации в КРВ РФ")},
        {"INN_P", QStringLiteral("ИНН принимающей организации")},
        {"OKVED_P", QStringLiteral("ОКВЭД  принимающей организации")},
        {"WRK_P", QStringLiteral("Численность  временно направленных работников")}};
    for (const auto &[n, label] : keys)
        field(ds, n, label).setEmptyAsNull(true);
    // Since the start of the period, then months 1 to 3 of the quarter; each followed by the part
    // paid to disabled workers.
    const QString disabled = QStringLiteral("в т.ч. инвалиды");
    const std::pair<const char *, QString> sums[] = {{"FOT_P", QStringLiteral("Всего с начала расчетного периода")},
                                                     {"FOTINV_P", disabled},
                                                     {"C1", QStringLiteral("1 месяц")},
                                                     {"I1", disabled},
                                                     {"C2", QStringLiteral("2 месяц")},
                                                     {"I2", disabled},
                                                     {"C3", QStringLiteral("3 месяц")},
                                                     {"I3", disabled}};
    for (const auto &[n, label] : sums)
        field(ds, n, label, kMoney);
    field(ds, "RATE_MIS_P", QStringLiteral("Страховой тариф принимающей организации по классу профессионального риска (в %)"));
    field(ds, "MIS_ALL_P", QStringLiteral("Страховой тариф принимающей организации с учетом скидки (надбавки) (в %)"));
}

// Keys and names of the patent kinds; the 2016 catalogue drops nothing of keys 1-44, gives 48 a
// new text and adds 49-63 and 99.
const std::pair<int, const char *> kPatentKinds[] = {
    {1, "Ремонт и пошив швейных, меховых и кожаных изделий, головных уборов и изделий из текстильной галантереи, "
        "ремонт, пошив и вязание трикотажных изделий"},
    {2, "Ремонт, чистка, окраска и пошив обуви"},
    {3, "Парикмахерские и косметические услуги"},
    {4, "Химическая чистка, крашение и услуги прачечных"},
    {5, "Изготовление и ремонт металлической галантереи, ключей, номерных знаков, указателей улиц"},
    {6, "Ремонт и техническое обслуживание бытовой радиоэлектронной аппаратуры, бытовых машин и бытовых приборов, "
        "часов, ремонт и изготовление металлоизделий"},
    {7, "Ремонт мебели"},
    {8, "Услуги фотоателье, фото- и кинолабораторий"},
    {9, "Техническое обслуживание и ремонт автотранспортных и мототранспортных средств, машин и оборудования"},
    {10, "Оказание автотранспортных услуг по перевозке грузов автомобильным транспортом"},
    {11, "Оказание автотранспортных услуг по перевозке пассажиров автомобильным транспортом"},
    {12, "Ремонт жилья и других построек"},
    {13, "Услуги по производству монтажных, электромонтажных, санитарно-технических и сварочных работ"},
    {14, "Услуги по остеклению балконов и лоджий, нарезке стекла и зеркал, художественной обработке стекла"},
    {15, "Услуги по обучению населения на курсах и по репетиторству"},
    {16, "Услуги по присмотру и уходу за детьми и больными"},
    {17, "Услуги по приему стеклопосуды и вторичного сырья, за исключением металлолома"},
    {18, "Ветеринарные услуги"},
    {20, "Изготовление изделий народных художественных промыслов"},
    {21, "Прочие услуги производственного характера"},
    {22, "Производство и реставрация ковров и ковровых изделий"},
    {23, "Ремонт ювелирных изделий, бижутерии"},
    {24, "Чеканка и гравировка ювелирных изделий"},
    {25, "Монофоническая и стереофоническая запись речи, пения, инструментального исполнения заказчика на магнитную "
         "ленту, компакт-диск, перезапись музыкальных и литературных произведений на магнитную ленту, компакт-диск"},
    {26, "Услуги по уборке жилых помещений и ведению домашнего хозяйства"},
    {27, "Услуги по оформлению интерьера жилого помещения и услуги художественного оформления"},
    {28, "Проведение занятий по физической культуре и спорту"},
    {29, "Услуги носильщиков на железнодорожных вокзалах, автовокзалах, аэровокзалах, в аэропортах, морских, речных "
         "портах"},
    {30, "Услуги платных туалетов"},
    {31, "Услуги поваров по изготовлению блюд на дому"},
    {32, "Оказание услуг по перевозке пассажиров водным транспортом"},
    {33, "Оказание услуг по перевозке грузов водным транспортом"},
    {34, "Услуги, связанные со сбытом сельскохозяйственной продукции (хранение, сортировка, сушка, мойка, "
         "расфасовка, упаковка и транспортировка)"},
    {35, "Услуги, связанные с обслуживанием сельскохозяйственного производства (механизированные, агрохимические, "
         "мелиоративные, транспортные работы)"},
    {36, "Услуги по зеленому хозяйству и декоративному цветоводству"},
    {37, "Ведение охотничьего хозяйства и осуществление охоты"},
    {38, "Занятие медицинской деятельностью или фармацевтической деятельностью лицом, имеющим лицензию на указанные "
         "виды деятельности"},
    {39, "Осуществление частной детективной деятельности лицом, имеющим лицензию"},
    {40, "Услуги по прокату"},
    {41, "Экскурсионные услуги"},
    {42, "Обрядовые услуги"},
    {43, "Ритуальные услуги"},
    {44, "Услуги уличных патрулей, охранников, сторожей и вахтеров"},
};

const char kPatent48[] = "Вид деятельности, установленный субъектом Российской Федерации";

const std::pair<int, const char *> kPatentKinds2016[] = {
    {48, "Услуги общественного питания, оказываемые через объекты организации общественного питания, не имеющие "
         "зала обслуживания посетителей"},
    {49, "Оказание услуг по забою, транспортировке, перегонке, выпасу скота"},
    {50, "Производство кожи и изделий из кожи"},
    {51, "Сбор и заготовка пищевых лесных ресурсов, недревесных лесных ресурсов и лекарственных растений"},
    {52, "Сушка, переработка и консервирование фруктов и овощей"},
    {53, "Производство молочной продукции"},
    {54, "Производство плодово-ягодных посадочных материалов, выращивание рассады овощных культур и семян трав"},
    {55, "Производство хлебобулочных и мучных кондитерских изделий"},
    {56, "Товарное и спортивное рыболовство и рыбоводство"},
    {57, "Лесоводство и прочая лесохозяйственная деятельность"},
    {58, "Деятельность по письменному и устному переводу"},
    {59, "Деятельность по уходу за престарелыми и инвалидами"},
    {60, "Сбор, обработка и утилизация отходов, а также обработка вторичного сырья"},
    {61, "Резка, обработка и отделка камня для памятников"},
    {62, "Оказание услуг (выполнение работ) по разработке программ для ЭВМ и баз данных (программных средств и "
         "информационных продуктов вычислительной техники), их адаптации и модификации"},
    {63, "Ремонт компьютеров и коммуникационного оборудования"},
    {99, "Вид деятельности, установленный субъектом Российской Федерации"},
};

} // namespace

QString reportRowSelect(const QString &idParam) {
    QStringList columns{QStringLiteral("f.ID"), QStringLiteral("p.YEAR_NUM"), QStringLiteral("p.QUART_NUM"),
                        QStringLiteral("cast(case p.QUART_NUM when 1 then '03' when 2 then '06' when 3 then '09' "
                                       "else '12' end as varchar(2)) PERSTR"),
                        QStringLiteral("i.ID ID1")};
    for (const char *n : reportInsurerColumns())
        columns << QStringLiteral("i.") + QLatin1String(n);
    columns << QStringLiteral("f.ID ID2") << QStringLiteral("f.ID_INSUREDS") << QStringLiteral("f.RYEAR")
            << QStringLiteral("f.RQUART") << QStringLiteral("f.CREATE_USER CREATE_USER1")
            << QStringLiteral("f.CREATE_DATE CREATE_DATE1") << QStringLiteral("f.MODIFY_USER MODIFY_USER1")
            << QStringLiteral("f.MODIFY_DATE MODIFY_DATE1");
    for (const ReportColumn &c : reportWrittenColumns())
        columns << QStringLiteral("f.") + QLatin1String(c.name);
    columns << QStringLiteral(
        "coalesce(lpad(cast(extract(day from f.INC_DATE) as varchar(2)), 2, '0') || '.' ||\n"
        "  lpad(cast(extract(month from f.INC_DATE) as varchar(2)), 2, '0') || '.' ||\n"
        "  cast(extract(year from f.INC_DATE) as varchar(4)), '-') INC_DATE_STR");
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral("\nfrom BD_F4 f, BD_INSUREDS_ORG i, BD_PERIOD p\n"
                       "where f.ID = :") +
        idParam + QStringLiteral(" and f.ID_INSUREDS_NEW = i.ID and f.ID_PERIOD = p.ID");
}

QString patentCatalogueSelect(bool edition2016) {
    QStringList rows;
    const auto row = [&rows](int id, const QString &name) {
        rows << QStringLiteral("select %1 ID, cast('%2' as varchar(215)) NAME from RDB$DATABASE")
                    .arg(id)
                    .arg(QString::number(id) + QStringLiteral(". ") + name);
    };
    for (const auto &[id, name] : kPatentKinds)
        row(id, QString::fromUtf8(name));
    if (edition2016)
        for (const auto &[id, name] : kPatentKinds2016)
            row(id, QString::fromUtf8(name));
    else
        row(48, QString::fromUtf8(kPatent48));
    return rows.join(QStringLiteral("\nunion all\n"));
}

void openReportDataSets(Core::TDM &dm, int id, int year, int quarter) {
    const auto reopen = [id](DataSet &ds, const char *param) {
        ds.Close();
        ds.setParam(QLatin1String(param), id);
        ds.Open();
    };
    reopen(dm.dsF4Edit, "ID");
    reopen(dm.dsF4Prev, "ID_F4");
    reopen(year > 2014 ? dm.dsInOst : dm.dsInvalid, "ID_F4");
    reopen(dm.dsPayment11, "ID_F4");
    reopen(dm.dsPayment72, "ID_F4");
    reopen(dm.dsF4DECODE, "ID_F4");
    reopen(dm.dsPatent, "ID_F4");
    if ((year == 2016 && quarter >= 3) || year > 2016)
        reopen(dm.dsF4Dogov, "ID_F4");
}

void setupReportDataSets(Core::TDM &dm) {
    setupList(dm);
    setupReportRow(dm);
    setupReportPosting(dm);
    dm.dsF4Prev.SelectSQL = QStringLiteral("select * from pr_getvalprev(:ID_F4)");
    setupInvalid(dm.dsInvalid);
    setupInOst(dm.dsInOst);
    setupPatent(dm);
    setupCatalogue(dm.dsKLPatent, false);
    setupCatalogue(dm.dsKLPatent2016, true);
    setupPayments(dm.dsPayment11, 1);
    setupPayments(dm.dsPayment72, 2);
    setupDecode(dm.dsF4DECODE);
    setupDogov(dm.dsF4Dogov);
    setupDetailEvents(dm);
}

} // namespace Report4

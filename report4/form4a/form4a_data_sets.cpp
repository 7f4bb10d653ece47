#include "form4a_data_sets.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>

namespace Report4::Form4a {

namespace {

using Platform::Db::DataSet;
using Type = Platform::Db::ColumnInfo::Type;

struct Column {
    QString name;
    Type type;
    int size;
    QString label;
};

const QString kJoined = QStringLiteral(
    "left join bd_address a on a.id = e.id_address_main\n");

// The list: reports whose insurer and person exist and which have not expired.
QString listSelect(const QString &extra) {
    return QStringLiteral("select 1 constant, i.name insureds_name_ref, e.name employes_name_ref, i.reg_num, "
                          "i.dop_num, i.inn, i.ogrn, e.phone, e.email, a.address caddr, f.*\n"
                          "from bd_f4a f\n"
                          "join bd_insureds_org i on i.id = f.id_insureds_new\n"
                          "join bd_employes_insur e on e.id = f.id_employes_new\n") +
        kJoined +
        QStringLiteral("where coalesce(f.date_expiry, cast('01.01.2050' as date)) > cast('today' as date)\n") + extra;
}

// The edited report, with outer joins: a report whose insurer or person is gone still opens.
QString editSelect(const QString &where) {
    return QStringLiteral("select i.name insureds_name_ref, e.name, i.reg_num, i.dop_num, i.kps_num, i.inn, "
                          "i.ogrn, e.phone, e.email, a.address caddr, f.*\n"
                          "from bd_f4a f\n"
                          "left join bd_insureds_org i on i.id = f.id_insureds_new\n"
                          "left join bd_employes_insur e on e.id = f.id_employes_new\n") +
        kJoined + where;
}

std::vector<Column> reportColumns() {
    std::vector<Column> c{{QStringLiteral("ID"), Type::Integer, 0, QStringLiteral("ID")},
                          {QStringLiteral("ID_INSUREDS_NEW"), Type::Integer, 0, QString()},
                          {QStringLiteral("ID_EMPLOYES_NEW"), Type::Integer, 0, QString()},
                          {QStringLiteral("ID_INSUREDS"), Type::Integer, 0, QString()},
                          {QStringLiteral("ID_EMPLOYES"), Type::Integer, 0, QString()},
                          {QStringLiteral("YEAR_NUM"), Type::Integer, 0, QStringLiteral("Год")},
                          {QStringLiteral("CRE_DATE"), Type::Date, 0, QStringLiteral("Дата представления")},
                          {QStringLiteral("WRO"), Type::Text, 50, QStringLiteral("Код исполнительного органа")},
                          {QStringLiteral("T1SSG"), Type::Float, 0, QStringLiteral("Стоимость страхового года")}};
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("T1PD%1").arg(n), Type::Text, 255, QStringLiteral("Платежный документ")});
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("T1ND%1").arg(n), Type::Text, 255, QStringLiteral("Номер")});
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("T1DD%1").arg(n), Type::Date, 0, QStringLiteral("Дата")});
    for (int n = 1; n <= 12; ++n)
        c.push_back({QStringLiteral("T1SD%1").arg(n), Type::Float, 0, QStringLiteral("Сумма")});
    c.push_back({QStringLiteral("T2CNS1"), Type::Integer, 0, QStringLiteral("Число случаев")});
    for (int n : {1, 2, 4, 5, 6, 7, 8})
        c.push_back({QStringLiteral("T2SD%1").arg(n), Type::Float, 0, QStringLiteral("Сумма")});
    c.insert(c.end(), {{QStringLiteral("NOTE"), Type::Text, 255, QStringLiteral("Примечание")},
                       {QStringLiteral("TYPE_OBJECT"), Type::Integer, 0, QString()},
                       {QStringLiteral("TYPE_OBJECT_INS"), Type::Integer, 0, QString()},
                       {QStringLiteral("DATE_EXPIRY"), Type::Date, 0, QStringLiteral("Дата окончания действия")},
                       {QStringLiteral("CREATE_USER"), Type::Text, 50, QString()},
                       {QStringLiteral("CREATE_DATE"), Type::Timestamp, 0, QString()},
                       {QStringLiteral("MODIFY_USER"), Type::Text, 50, QString()},
                       {QStringLiteral("MODIFY_DATE"), Type::Timestamp, 0, QString()}});
    return c;
}

void addFields(DataSet &ds, const std::vector<Column> &columns) {
    for (const Column &c : columns) {
        Platform::Db::Field &f = ds.addDataField(c.name, c.type, c.size);
        if (!c.label.isEmpty())
            f.setDisplayLabel(c.label);
        if (c.type == Type::Text)
            f.setEmptyAsNull(true);
        if (c.type == Type::Date)
            f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        if (c.type == Type::Float)
            f.setDisplayFormat(QStringLiteral("#,##0.00"));
    }
}

} // namespace

QStringList editUpdateColumns() {
    QStringList c{QStringLiteral("YEAR_NUM"), QStringLiteral("CRE_DATE"), QStringLiteral("WRO"),
                  QStringLiteral("T1SSG")};
    for (const char *prefix : {"T1PD", "T1ND", "T1DD", "T1SD"})
        for (int n = 1; n <= 12; ++n)
            c << QLatin1String(prefix) + QString::number(n);
    c << QStringLiteral("T2CNS1");
    for (int n : {1, 2, 4, 5, 6, 7, 8})
        c << QStringLiteral("T2SD") + QString::number(n);
    c << QStringLiteral("NOTE") << QStringLiteral("ID_EMPLOYES_NEW") << QStringLiteral("ID_INSUREDS_NEW")
      << QStringLiteral("TYPE_OBJECT") << QStringLiteral("TYPE_OBJECT_INS") << QStringLiteral("DATE_EXPIRY");
    return c;
}

void setupForm4aDataSets(Core::TDM &dm) {
    DataSet &list = dm.dsF4a;
    list.SelectSQL = listSelect(QStringLiteral("order by e.name, i.name, i.reg_num"));
    list.RefreshSQL = listSelect(QStringLiteral("and f.id = :OLD_ID"));
    list.DeleteSQL = QStringLiteral("delete from BD_F4A where ID = :OLD_ID");
    list.KeyField = QStringLiteral("ID");
    addFields(list, {{QStringLiteral("YEAR_NUM"), Type::Integer, 0, QStringLiteral("Год")},
                     {QStringLiteral("EMPLOYES_NAME_REF"), Type::Text, 250, QStringLiteral("Застрахованное лицо")},
                     {QStringLiteral("INSUREDS_NAME_REF"), Type::Text, 255, QStringLiteral("Страхователь")},
                     {QStringLiteral("REG_NUM"), Type::Text, 10, QStringLiteral("Рег.номер")},
                     {QStringLiteral("PHONE"), Type::Text, 255, QStringLiteral("Телефон")},
                     {QStringLiteral("EMAIL"), Type::Text, 255, QStringLiteral("Электронная почта")},
                     {QStringLiteral("CADDR"), Type::Text, 500, QStringLiteral("Адрес проживания")},
                     {QStringLiteral("CRE_DATE"), Type::Date, 0, QStringLiteral("Дата представления")},
                     {QStringLiteral("INN"), Type::Text, 12, QStringLiteral("ИНН")},
                     {QStringLiteral("NOTE"), Type::Text, 255, QStringLiteral("Примечание")},
                     {QStringLiteral("ID"), Type::Integer, 0, QStringLiteral("ID")}});
    list.AfterDelete = [&dm](DataSet &d) { dm.dsF4aAfterDelete(d); };

    DataSet &edit = dm.dsF4aEdit;
    edit.SelectSQL = editSelect(QStringLiteral("where f.id = :id"));
    edit.RefreshSQL = editSelect(QStringLiteral("where f.id = :OLD_ID"));
    QStringList sets;
    for (const QString &c : editUpdateColumns())
        sets << c + QStringLiteral(" = :") + c;
    edit.UpdateSQL = QStringLiteral("update BD_F4A set ") + sets.join(QStringLiteral(", ")) +
        QStringLiteral(" where ID = :OLD_ID");
    edit.KeyField = QStringLiteral("ID");
    std::vector<Column> columns{{QStringLiteral("INSUREDS_NAME_REF"), Type::Text, 255, QStringLiteral("Наименование страхователя")},
                                {QStringLiteral("NAME"), Type::Text, 250, QStringLiteral("ФИО физического лица")},
                                {QStringLiteral("REG_NUM"), Type::Text, 10, QStringLiteral("Регистрационный номер страхователя")},
                                {QStringLiteral("DOP_NUM"), Type::Text, 10, QStringLiteral("Доп.номер")},
                                {QStringLiteral("KPS_NUM"), Type::Text, 5, QStringLiteral("Код подчиненности")},
                                {QStringLiteral("INN"), Type::Text, 12, QStringLiteral("ИНН")},
                                {QStringLiteral("OGRN"), Type::Text, 15, QStringLiteral("ОГРНИП")},
                                {QStringLiteral("PHONE"), Type::Text, 255, QStringLiteral("Контактный телефон")},
                                {QStringLiteral("EMAIL"), Type::Text, 255, QStringLiteral("Электронная почта")},
                                {QStringLiteral("CADDR"), Type::Text, 500, QStringLiteral("Адрес проживания")}};
    const std::vector<Column> report = reportColumns();
    columns.insert(columns.end(), report.begin(), report.end());
    addFields(edit, columns);
    const struct {
        const char *name;
        const char *label;
    } totals[] = {{"T1CALC13", "Итого"},
                  {"T2CALC3", "Ежемесячное пособие по уходу за ребенком - всего"},
                  {"T2CALC9", "Выплачено территориальным органом Фонда"}};
    for (const auto &t : totals) {
        Platform::Db::Field &f = edit.addCalculatedField(QLatin1String(t.name), Type::Float);
        f.setDisplayLabel(QString::fromUtf8(t.label));
        f.setDisplayFormat(QStringLiteral("#,##0.00"));
    }
    edit.OnCalcFields = [&dm](DataSet &d) { dm.dsF4aEditCalcFields(d); };

    DataSet &print = dm.dsRepF4a;
    print.SelectSQL = QStringLiteral("select * from REP_FORMA_F4A(:id_f4a)");
}

} // namespace Report4::Form4a

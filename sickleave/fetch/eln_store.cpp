#include "eln_store.h"

#include <core/data/register_lookups.h>
#include <exchange/services/sick_leave_service.h>
#include <platform/db/error.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/net/soap_object.h>
#include <platform/ui/message_box.h>

#include <QVariant>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace SickLeave {

const QString NullId = QStringLiteral("null");

namespace {

using Platform::Db::Statement;
using Platform::Db::Transaction;
using Platform::Net::SoapObject;
namespace Sl = Exchange::Services::SickLeave;
namespace Mb = Platform::Ui::Mb;

const QString kAttention = QStringLiteral("Внимание");
const QString kNotFound = QStringLiteral("Значение не найдено");

using Params = std::vector<std::pair<QString, QVariant>>;

// While the store runs, database errors reach it as they are: it shows its own messages and
// decides what a failure means, so the program's error translation neither shows them a second
// time nor swallows them.
class PlainErrors {
public:
    PlainErrors() : m_previous(Platform::Db::setErrorHook(nullptr)) {}
    ~PlainErrors() { Platform::Db::setErrorHook(m_previous); }
    PlainErrors(const PlainErrors &) = delete;
    PlainErrors &operator=(const PlainErrors &) = delete;

private:
    Platform::Db::ErrorHook m_previous;
};

using StoreFailure = ElnFailure;

QString errorText(const std::exception &e) {
    if (const auto *db = dynamic_cast<const Platform::Db::Error *>(&e))
        return QString::fromUtf8(db->what());
    return QString::fromUtf8(e.what());
}

void show(const QString &text) { Platform::Ui::ShowMessageBox(text, kAttention, Mb::IconInformation); }

bool isNullId(const QString &id) { return id.isEmpty() || id == NullId; }
QVariant idValue(const QString &id) { return isNullId(id) ? QVariant() : QVariant(id.toInt()); }
QVariant textValue(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QVariant dateValue(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }
QString idText(const QVariant &v) {
    return v.isValid() && !v.isNull() ? QString::number(v.toLongLong()) : NullId;
}

// Runs the statement; throws what the database raised.
void run(Transaction &tr, const QString &sql, const Params &params) {
    Statement s(tr, sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    if (!s.execute())
        throw StoreFailure(sql);
}

// The first column of the first row; an absent row or a null value is "not found".
QVariant selectValue(Transaction &tr, const QString &sql, const Params &params) {
    Statement s(tr, sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    if (!s.execute() || s.eof())
        throw StoreFailure(kNotFound);
    const QVariant v = s.value(0);
    if (!v.isValid() || v.isNull())
        throw StoreFailure(kNotFound);
    return v;
}

// A look-up that finds no row and one that fails are alike: an empty result with the reason.
std::optional<QVariant> lookUp(Transaction &tr, const QString &sql, const Params &params, QString *error) {
    try {
        return selectValue(tr, sql, params);
    } catch (const StoreFailure &f) {
        if (error)
            *error = f.text();
    } catch (const std::exception &e) {
        if (error)
            *error = errorText(e);
    }
    return std::nullopt;
}

QString removeAll(QString text, std::initializer_list<QChar> chars) {
    for (QChar c : chars)
        text.remove(c);
    return text;
}

// A text compared with a stored one: empty, never null, since null equals nothing.
QString compared(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }
QString personKey(const QString &name) { return compared(removeAll(name, {u' '}).toUpper()); }
QString snilsKey(const QString &snils) {
    return snils.contains(u'-') ? removeAll(snils, {u'-', u' '}) : snils;
}
QString doctorKey(const QString &name) { return compared(removeAll(name, {u' ', u'.'}).toUpper()); }
// The received name of a medical organisation as a LIKE pattern that matches only itself: "%",
// "_" and the escape character of a name are written as themselves.
QString medOrgPattern(const QString &name) {
    QString key = removeAll(removeAll(name, {u' '}).trimmed(), {u'.', u',', u'"'}).toUpper();
    key.replace(u'\\', QStringLiteral("\\\\"));
    key.replace(u'%', QStringLiteral("\\%"));
    key.replace(u'_', QStringLiteral("\\_"));
    return compared(key);
}
const QString kStoredSnils = QStringLiteral("replace(replace(%1, '-', ''), ' ', '')");
const QString kStoredMedOrgName =
    QStringLiteral("upper(replace(replace(replace(replace(m.name, ' ', ''), '.', ''), ',', ''), '\"', '') collate pxw_cyrl)");

QString typeObject(Transaction &tr, const char *code) { return Core::GetIdTypeObject(tr, QLatin1String(code)); }

bool containsAny(const QString &text, std::initializer_list<const char *> parts) {
    for (const char *p : parts)
        if (text.contains(QLatin1String(p)))
            return true;
    return false;
}

// The objects of the received record, each possibly absent.
const SoapObject *recordOf(const SoapObject &out) {
    const SoapObject *data = out.object(Sl::FileOperationsLnUserGetLNDataOut::data);
    const SoapObject *rowset = data ? data->object(Sl::Data::outRowset) : nullptr;
    return rowset ? rowset->object(Sl::OutRowset::responseRow) : nullptr;
}

// The values of a care block as get_Empl_Rel takes them.
struct CareValues {
    int age = 0, months = 0;
    QString relation, surname, name, patronymic, snils;
    QDate birthday;
};

CareValues careValues(const SoapObject &B) {
    using F = Sl::ServFullData;
    CareValues v;
    v.age = int(B.integer(F::servAge)); // xs:int, as the reply was read
    v.months = int(B.integer(F::servMm));
    v.relation = B.text(F::servRelationCode);
    v.surname = B.text(F::surname);
    v.name = B.text(F::name_);
    v.patronymic = B.text(F::patronymic);
    v.snils = FormatSnils(B.text(F::snils));
    v.birthday = B.date(F::birthday);
    return v;
}

// The relative of a care block: found or created by get_Empl_Rel; "null" without surname and
// SNILS. A refusal or failure leaves its text in error.
QString GetEmplRel(Transaction &tr, const QString &PersonId, const CareValues &B, QString &Error) {
    Error.clear();
    if (B.surname.isEmpty() && B.snils.isEmpty())
        return NullId;
    try {
        Statement s(tr, QStringLiteral("select result, msg, id_empl_rel from get_empl_rel(:id_empl, :age_yy, :age_mm, "
                                       ":code_rel, :surname, :fstname, :patname, :snils, :birthday, 1)"));
        s.setParam(QStringLiteral("id_empl"), idValue(PersonId));
        s.setParam(QStringLiteral("age_yy"), B.age);
        s.setParam(QStringLiteral("age_mm"), B.months);
        s.setParam(QStringLiteral("code_rel"), textValue(B.relation));
        s.setParam(QStringLiteral("surname"), textValue(B.surname));
        s.setParam(QStringLiteral("fstname"), textValue(B.name));
        s.setParam(QStringLiteral("patname"), textValue(B.patronymic));
        s.setParam(QStringLiteral("snils"), textValue(B.snils));
        s.setParam(QStringLiteral("birthday"), dateValue(B.birthday));
        if (!s.execute() || s.eof()) {
            Error = kNotFound;
            return NullId;
        }
        const int result = s.value(0).toInt();
        const QString msg = s.value(1).toString();
        if (result == 0 && !msg.isEmpty()) {
            Error = msg;
            return NullId;
        }
        return idText(s.value(2));
    } catch (const std::exception &e) {
        Error = errorText(e);
        return NullId;
    }
}

// The check of care block Index (1-based): the error text of its relative, empty when it is
// fine. A block whose values can't be prepared shows the check's message with the index and
// gives its text.
QString CheckCareBlock(Transaction &tr, const QString &PersonId, const SoapObject &B, int Index) {
    CareValues values;
    try {
        values = careValues(B);
    } catch (const std::exception &e) {
        const QString error = errorText(e);
        show(QStringLiteral("Ошибка проверки данных блока по уходу!\r\nстрока\r\n------------\r\n%1 Текст: %2")
                 .arg(Index)
                 .arg(error));
        return error;
    }
    QString error;
    GetEmplRel(tr, PersonId, values, error);
    return error;
}

// False and the care row missing after a failure, which is shown.
bool InsertCareRow(Transaction &tr, const QString &ElnId, const QString &PersonId, const SoapObject &B, int Index) {
    using F = Sl::ServFullData;
    QString error;
    QString rel = NullId;
    try {
        rel = GetEmplRel(tr, PersonId, careValues(B), error);
    } catch (const std::exception &e) {
        error = errorText(e);
    }
    try {
        const int treatment = Core::GetIdKl(tr, QStringLiteral("KL_TREATMENT_TYPE"), B.text(F::treatmentType));
        run(tr,
            QStringLiteral("insert into db_serv (id_doc, type_doc, num, vers, start_date, end_date, id_employes_rel, "
                           "age_yy, age_mm, treatment_type, id_cause_disability) values (:id_doc, 1, :num, '2.0', "
                           ":start_date, :end_date, :rel, :age_yy, :age_mm, :treatment, :cause)"),
            {{QStringLiteral("id_doc"), idValue(ElnId)},
             {QStringLiteral("num"), Index},
             {QStringLiteral("start_date"), dateValue(B.date(F::servDt1))},
             {QStringLiteral("end_date"), dateValue(B.date(F::servDt2))},
             {QStringLiteral("rel"), idValue(rel)},
             {QStringLiteral("age_yy"), int(B.integer(F::servAge))},
             {QStringLiteral("age_mm"), int(B.integer(F::servMm))},
             {QStringLiteral("treatment"), treatment},
             {QStringLiteral("cause"), idValue(Core::GetIdCauseDisability(tr, B.text(F::reason1)))}});
        return true;
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка вставки данных в DB_SERV!\r\nстрока\r\n------------\r\n%1 Текст: %2")
                 .arg(Index)
                 .arg(e.what()));
        return false;
    }
}

bool InsertMedOrgAddress(Transaction &tr, const QString &Ogrn, const QString &Name, const QString &Address) {
    try {
        run(tr, QStringLiteral("execute procedure pr_insert_elnlpu_address(:name, :ogrn, :address)"),
            {{QStringLiteral("name"), textValue(Name)},
             {QStringLiteral("ogrn"), textValue(Ogrn)},
             {QStringLiteral("address"), textValue(Address)}});
        return true;
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка вставки данных в bd_med_org!\r\nОГРН\r\n------------\r\n%1 Текст: %2")
                 .arg(Ogrn, errorText(e)));
        return false;
    }
}

bool InsertEmployeInInsured(Transaction &tr, const QString &PersonId, const QString &RegNum) {
    try {
        const QVariant insurer = selectValue(tr, QStringLiteral("select first 1 id from bd_insureds_org where reg_num = :reg "
                                                                "order by id desc"),
                                             {{QStringLiteral("reg"), RegNum}});
        run(tr,
            QStringLiteral("insert into bd_employe_in_insured (type_object, id_employe_new, id_insureds_new, "
                           "type_object_ins, ismain) values (:isr, :person, :insurer, :ior, 1)"),
            {{QStringLiteral("isr"), idValue(typeObject(tr, "ISR"))},
             {QStringLiteral("person"), idValue(PersonId)},
             {QStringLiteral("insurer"), insurer},
             {QStringLiteral("ior"), idValue(typeObject(tr, "IOR"))}});
        return true;
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка вставки данных в bd_employe_in_insured!\r\nИДЕНТИФИКАТОРЫ\r\n------------\r\n%1 "
                            "Текст: %2 %3")
                 .arg(PersonId, RegNum, errorText(e)));
        return false;
    }
}

bool InsertDoctor(Transaction &tr, const QString &FullName, const QString &MedOrgId, const QString &Role) {
    try {
        QString surname, name, patronymic;
        SplitDoctorName(FullName, surname, name, patronymic);
        const QVariant id = selectValue(tr, QStringLiteral("select gen_id(gen_bd_employes_doc_id, 1) from rdb$database"), {});
        run(tr,
            QStringLiteral("insert into bd_employes_doc (id, fullname, surname, fstname, patname) "
                           "values (:id, :fullname, :surname, :fstname, :patname)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("fullname"), textValue(FullName)},
             {QStringLiteral("surname"), textValue(surname)},
             {QStringLiteral("fstname"), textValue(name)},
             {QStringLiteral("patname"), textValue(patronymic)}});
        QString jobTitle = Role;
        QString codeTitle = NullId;
        if (Role.startsWith(u'#')) {
            QString titleName;
            codeTitle = Core::GetIdCodeTitleDoctor(tr, Role.mid(1), titleName);
            jobTitle = titleName;
        }
        // The role is kept as the link's code title too: that is what finds the doctor again.
        run(tr,
            QStringLiteral("insert into bd_employe_in_insured (type_object, id_employe_new, id_insureds_new, "
                           "type_object_ins, ismain, jobtitle, id_codetitle_doctor, codetitle) "
                           "values (:doc, :id, :org, :mor, 1, :jobtitle, :codetitle, :role)"),
            {{QStringLiteral("doc"), idValue(typeObject(tr, "DOC"))},
             {QStringLiteral("id"), id},
             {QStringLiteral("org"), idValue(MedOrgId)},
             {QStringLiteral("mor"), idValue(typeObject(tr, "MOR"))},
             {QStringLiteral("jobtitle"), textValue(jobTitle)},
             {QStringLiteral("codetitle"), idValue(codeTitle)},
             {QStringLiteral("role"), textValue(Role)}});
        return true;
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка вставки данных в bd_employes_doc / BD_EMPLOYE_IN_INSURED!\r\nФИО\r\n------------\r\n%1 "
                            "Текст: %2")
                 .arg(FullName, errorText(e)));
        return false;
    }
}

QString sexText(int sex) { return sex == 1 ? QStringLiteral("женский") : QStringLiteral("мужской"); }

} // namespace

QString FormatSnils(const QString &snils) {
    const QString s = snils.trimmed();
    if (s.contains(u'-') || s.isEmpty())
        return s;
    return s.mid(0, 3) + u'-' + s.mid(3, 3) + u'-' + s.mid(6, 3) + u' ' + s.mid(9, 2);
}

void SplitDoctorName(const QString &FullName, QString &Surname, QString &Name, QString &Patronymic) {
    Name.clear();
    Patronymic.clear();
    const qsizetype blank = FullName.indexOf(u' ');
    if (blank < 0) {
        Surname = FullName;
        return;
    }
    Surname = FullName.left(blank);
    const QString rest = FullName.mid(blank + 1);
    if (const qsizetype second = rest.indexOf(u' '); second >= 0) {
        Name = rest.left(second);
        Patronymic = rest.mid(second + 1);
    } else if (!rest.contains(u'.')) {
        Name = rest;
    } else {
        const qsizetype dot = rest.indexOf(u'.');
        Name = rest.left(dot);
        Patronymic = rest.mid(dot + 1).remove(u'.');
    }
}

QString NewElnId(Transaction &tr, const QString &Number, const QString &IdEmployesNew, const QString &IdEmployeInInsured,
                 const QString &IdHlParent, const QString &ParentNumberHl) {
    try {
        const QVariant id = selectValue(tr, QStringLiteral("SELECT GEN_ID(gen_bd_eln_id, 1) ID FROM RDB$DATABASE"), {});
        run(tr,
            QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_employe_in_insured, id_hl_parent, "
                           "parent_number_hl, vers) values (:id, :number, :person, :link, :parent, :parent_number, "
                           "'2.0')"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("number"), textValue(Number)},
             {QStringLiteral("person"), idValue(IdEmployesNew)},
             {QStringLiteral("link"), idValue(IdEmployeInInsured)},
             {QStringLiteral("parent"), idValue(IdHlParent)},
             {QStringLiteral("parent_number"), isNullId(ParentNumberHl) ? QVariant() : QVariant(ParentNumberHl)}});
        return idText(id);
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка вставки данных в bd_eln!\r\nЭЛН\r\n------------\r\n%1 Текст: %2").arg(Number, errorText(e)));
        return NullId;
    }
}

QString FindOrCreateEln(Transaction &tr, const QString &RegNum, const QString &LnCode, const QString &Snils,
                        const QString &IdEmployesNew, const QString &IdEmployeInInsured, bool Retry,
                        const QString &IdHlParent, const QString &ParentNumberHl) {
    if (RegNum.isEmpty() || LnCode.isEmpty())
        return NullId;
    PlainErrors plain;
    std::optional<QVariant> found;
    if (Snils.isEmpty()) {
        found = lookUp(tr,
                       QStringLiteral("select max(h.id) from bd_eln h where h.number = :number "
                                      "and h.id_employe_in_insured is null and h.id_employes_new is null"),
                       {{QStringLiteral("number"), LnCode}}, nullptr);
    } else {
        found = lookUp(tr,
                       QStringLiteral("select max(h.id) from bd_eln h\n"
                                      "join bd_employes_insur e on e.id = h.id_employes_new\n"
                                      "join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured\n"
                                      "join bd_insureds_org i on i.id = ei.id_insureds_new\n"
                                      "where h.number = :number and i.reg_num = :reg and ") +
                           kStoredSnils.arg(QStringLiteral("e.snils")) + QStringLiteral(" = :snils"),
                       {{QStringLiteral("number"), LnCode},
                        {QStringLiteral("reg"), RegNum},
                        {QStringLiteral("snils"), snilsKey(Snils)}},
                       nullptr);
    }
    if (found && (!isNullId(IdHlParent) || !isNullId(ParentNumberHl))) {
        try {
            Statement check(tr, QStringLiteral("select result from check_hl_parent(:id, :parent, :number, 1)"));
            check.setParam(QStringLiteral("id"), *found);
            check.setParam(QStringLiteral("parent"), idValue(IdHlParent));
            check.setParam(QStringLiteral("number"), isNullId(ParentNumberHl) ? QVariant() : QVariant(ParentNumberHl));
            if (!check.execute())
                found.reset();
        } catch (const std::exception &) {
            found.reset();
        }
    }
    if (found)
        return idText(*found);
    if (Retry)
        return NullId;
    return NewElnId(tr, LnCode, IdEmployesNew, IdEmployeInInsured, IdHlParent, ParentNumberHl);
}

void DeleteEmptyEln(Transaction &tr, const QString &ElnId) {
    PlainErrors plain;
    try {
        run(tr, QStringLiteral("delete from bd_eln where id = :id and id_employes_new is null"),
            {{QStringLiteral("id"), idValue(ElnId)}});
        tr.commit();
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка удаления пустого ЭЛН из bd_eln!\r\nЭЛН\r\n------------\r\n%1 Текст: %2")
                 .arg(ElnId, errorText(e)));
    }
}

QString FindOrCreateInsuredPerson(Transaction &tr, const QString &Snils, const QString &Surname, const QString &Name,
                                  const QString &Patronymic, const QString &Inn, const QDate &Birthday, int Gender,
                                  bool Retry) {
    if (Snils.isEmpty())
        return NullId;
    PlainErrors plain;
    const int sex = Gender == 1 ? 1 : 0;
    QString error;
    const auto found = lookUp(
        tr,
        QStringLiteral("select max(e.id) from bd_employes_insur e where ") + kStoredSnils.arg(QStringLiteral("e.snils")) +
            QStringLiteral(" = :snils\n"
                           "and upper(replace(coalesce(e.surname, ''), ' ', '') collate pxw_cyrl) = :surname\n"
                           "and upper(replace(coalesce(e.fstname, ''), ' ', '') collate pxw_cyrl) = :fstname\n"
                           "and upper(replace(coalesce(e.patname, ''), ' ', '') collate pxw_cyrl) = :patname\n"
                           "and e.sex = :sex and e.birthday = :birthday"),
        {{QStringLiteral("snils"), snilsKey(Snils)},
         {QStringLiteral("surname"), personKey(Surname)},
         {QStringLiteral("fstname"), personKey(Name)},
         {QStringLiteral("patname"), personKey(Patronymic)},
         {QStringLiteral("sex"), sex},
         {QStringLiteral("birthday"), dateValue(Birthday)}},
        &error);
    if (found)
        return idText(*found);
    if (Retry) {
        show(QStringLiteral("Ошибка получения данных из BD_EMPLOYES_INSUR!\r\nСНИЛС\r\n------------\r\n%1 Текст: %2")
                 .arg(Snils, error));
        return NullId;
    }
    // A person that can't be written (a SNILS known under other names) is found by nobody; the
    // look-up below tells.
    try {
        run(tr,
            QStringLiteral("insert into bd_employes_insur (snils, surname, fstname, patname, inn_employe, birthday, sex) "
                           "values (:snils, :surname, :fstname, :patname, :inn, :birthday, :sex)"),
            {{QStringLiteral("snils"), FormatSnils(Snils)},
             {QStringLiteral("surname"), textValue(Surname)},
             {QStringLiteral("fstname"), textValue(Name)},
             {QStringLiteral("patname"), textValue(Patronymic)},
             {QStringLiteral("inn"), Inn},
             {QStringLiteral("birthday"), dateValue(Birthday)},
             {QStringLiteral("sex"), sex}});
    } catch (const std::exception &) {
    }
    return FindOrCreateInsuredPerson(tr, Snils, Surname, Name, Patronymic, Inn, Birthday, Gender, true);
}

QString FindOrCreateEmployeInInsured(Transaction &tr, const QString &PersonId, const QString &RegNum, bool Retry) {
    if (isNullId(PersonId))
        return NullId;
    PlainErrors plain;
    QString error;
    const auto found = lookUp(tr,
                              QStringLiteral("select first 1 ei.id from bd_employe_in_insured ei\n"
                                             "join bd_insureds_org i on i.id = ei.id_insureds_new\n"
                                             "where ei.id_employe_new = :person and i.reg_num = :reg\n"
                                             "and ei.type_object_ins = :ior and ei.type_object = :isr\n"
                                             "order by ei.ismain desc"),
                              {{QStringLiteral("person"), idValue(PersonId)},
                               {QStringLiteral("reg"), RegNum},
                               {QStringLiteral("ior"), idValue(typeObject(tr, "IOR"))},
                               {QStringLiteral("isr"), idValue(typeObject(tr, "ISR"))}},
                              &error);
    if (found)
        return idText(*found);
    if (Retry) {
        show(QStringLiteral("Ошибка получения данных из bd_employe_in_insured!\r\nИДЕНТИФИКАТОРЫ\r\n------------\r\n%1 %2 "
                            "Текст: %3")
                 .arg(PersonId, RegNum, error));
        return NullId;
    }
    if (!InsertEmployeInInsured(tr, PersonId, RegNum))
        return NullId;
    return FindOrCreateEmployeInInsured(tr, PersonId, RegNum, true);
}

bool FindMedOrgAndAddress(Transaction &tr, const QString &Ogrn, const QString &Name, const QString &Address,
                          QString &AddressId, QString &MedOrgId) {
    AddressId = NullId;
    MedOrgId = NullId;
    if (Ogrn.isEmpty())
        return true;
    PlainErrors plain;
    InsertMedOrgAddress(tr, Ogrn, Name, Address);
    const Params params{{QStringLiteral("ogrn"), Ogrn.trimmed()},
                        {QStringLiteral("name"), medOrgPattern(Name)},
                        {QStringLiteral("address"), compared(Address.trimmed())}};
    const QString from = QStringLiteral("from bd_med_org m join bd_address a on a.id_insured_new = m.id\n"
                                        "where trim(m.ogrn) = :ogrn and ") +
                         kStoredMedOrgName + QStringLiteral(" like :name escape '\\' and a.address = :address");
    const auto org = lookUp(tr, QStringLiteral("select max(m.id) ") + from, params, nullptr);
    const auto address = lookUp(tr, QStringLiteral("select max(a.id) ") + from, params, nullptr);
    if (!org || !address)
        return false;
    MedOrgId = idText(*org);
    AddressId = idText(*address);
    return true;
}

QString FindOrCreateMedOrg(Transaction &tr, const QString &Ogrn, const QString &Name, const QString &Address, bool Retry) {
    if (Ogrn.isEmpty())
        return NullId;
    PlainErrors plain;
    if (!Retry)
        InsertMedOrgAddress(tr, Ogrn, Name, Address);
    QString error;
    const auto found = lookUp(tr,
                              QStringLiteral("select max(m.id) from bd_med_org m where trim(m.ogrn) = :ogrn and ") +
                                  kStoredMedOrgName + QStringLiteral(" like :name escape '\\'"),
                              {{QStringLiteral("ogrn"), Ogrn.trimmed()}, {QStringLiteral("name"), medOrgPattern(Name)}},
                              &error);
    if (found)
        return idText(*found);
    if (Retry) {
        show(QStringLiteral("Ошибка получения данных из bd_med_org!\r\nОГРН\r\n------------\r\n%1 Текст: %2").arg(Ogrn, error));
        return NullId;
    }
    if (!InsertMedOrgAddress(tr, Ogrn, Name, Address))
        return NullId;
    return FindOrCreateMedOrg(tr, Ogrn, Name, Address, true);
}

QString FindOrCreateDoctor(Transaction &tr, const QString &FullName, const QString &MedOrgId, const QString &Role,
                           bool Retry) {
    if (doctorKey(FullName).isEmpty())
        return NullId;
    PlainErrors plain;
    QString error;
    const auto found = lookUp(tr,
                              QStringLiteral("select max(d.id) from bd_employes_doc d\n"
                                             "join bd_employe_in_insured l on l.id_employe_new = d.id\n"
                                             "where upper(replace(replace(d.name, ' ', ''), '.', '') collate pxw_cyrl) = :name\n"
                                             "and l.id_insureds_new = :org and upper(coalesce(l.codetitle, '') collate pxw_cyrl) = :role\n"
                                             "and l.type_object_ins = :mor and l.type_object = :doc"),
                              {{QStringLiteral("name"), doctorKey(FullName)},
                               {QStringLiteral("org"), idValue(MedOrgId)},
                               {QStringLiteral("role"), compared(Role.toUpper())},
                               {QStringLiteral("mor"), idValue(typeObject(tr, "MOR"))},
                               {QStringLiteral("doc"), idValue(typeObject(tr, "DOC"))}},
                              &error);
    if (found)
        return idText(*found);
    if (Retry) {
        show(QStringLiteral("Ошибка получения данных из bd_employes_doc!\r\nИДЕНТИФИКАТОРЫ\r\n------------\r\n%1 %2 %3 "
                            "Текст: %4")
                 .arg(FullName, MedOrgId, Role, error));
        return NullId;
    }
    if (!InsertDoctor(tr, FullName, MedOrgId, Role))
        return NullId;
    return FindOrCreateDoctor(tr, FullName, MedOrgId, Role, true);
}

QString DescribeBookDifferences(Transaction &tr, const QString &Snils, const QString &Surname, const QString &Name,
                                const QString &Patronymic, int Gender, const QDate &Birthday) {
    if (Snils.isEmpty())
        return {};
    PlainErrors plain;
    try {
        Statement s(tr, QStringLiteral("select first 1 e.surname, e.fstname, e.patname, e.sex, e.birthday "
                                       "from bd_employes_insur e where ") +
                            kStoredSnils.arg(QStringLiteral("e.snils")) + QStringLiteral(" = :snils order by e.id desc"));
        s.setParam(QStringLiteral("snils"), snilsKey(Snils));
        QString bookSurname, bookName, bookPatronymic, bookSex, bookBirthday;
        if (s.execute() && !s.eof()) {
            bookSurname = personKey(s.value(0).toString());
            bookName = personKey(s.value(1).toString());
            bookPatronymic = personKey(s.value(2).toString());
            bookSex = sexText(s.value(3).toInt());
            bookBirthday = s.value(4).toDate().toString(QStringLiteral("dd.MM.yyyy"));
        }
        QString text;
        const auto pair = [&](const QString &caption, const QString &received, const QString &book, bool lineEnd) {
            if (received == book)
                return;
            text += caption + QStringLiteral("\n\r") + received + QStringLiteral(" - ") + book;
            if (lineEnd)
                text += QStringLiteral("\n\r");
        };
        pair(QStringLiteral("Фамилия из ЭЛН не равна фамилии из справочника: "), personKey(Surname), bookSurname, true);
        pair(QStringLiteral("Имя из ЭЛН не равно имени из справочника: "), personKey(Name), bookName, true);
        pair(QStringLiteral("Отчество из ЭЛН не равно отчеству из справочника: "), personKey(Patronymic), bookPatronymic,
             true);
        pair(QStringLiteral("Пол из ЭЛН не равен полу из справочника: "), sexText(Gender), bookSex, true);
        pair(QStringLiteral("Дата рождения из ЭЛН не равна дате рождения из справочника: "),
             Birthday.toString(QStringLiteral("dd.MM.yyyy")), bookBirthday, false);
        return text;
    } catch (const std::exception &) {
        return {};
    }
}

void StoreReceivedEln(Transaction &tr, const SoapObject &Out, const QString &RegNum, const QString &LnCode,
                      const QString &Snils, const QString &ElnId) {
    using R = Sl::ResponseRow;
    PlainErrors plain;
    enum class Kind { Person, Care, Other } kind = Kind::Other;
    QString lastSql;
    // Nothing of a refused record stays: persons, links, organisations, doctors and chain rows
    // go with it. The certificate row itself was made before and stays for the caller.
    Platform::Db::SavepointScope scope(tr, QStringLiteral("ELN_STORE"));
    try {
        const SoapObject *r = recordOf(Out);
        if (!r)
            throw StoreFailure(kNotFound);
        const QString L = r->text(R::lnState);
        const QDate birthday = r->date(R::birthday);
        const int gender = int(r->integer(R::gender));
        // 1. the person
        const QString P = FindOrCreateInsuredPerson(tr, r->text(R::snils), r->text(R::surname), r->text(R::name_),
                                                    r->text(R::patronymic), r->text(R::innPerson), birthday, gender, false);
        if (isNullId(P)) {
            kind = Kind::Person;
            throw StoreFailure(QStringLiteral("При загрузке параметров застрахованного лица нарушена уникальность СНИЛС ") +
                               r->text(R::snils) + QStringLiteral("\n\r") +
                               DescribeBookDifferences(tr, r->text(R::snils), r->text(R::surname), r->text(R::name_),
                                                       r->text(R::patronymic), gender, birthday));
        }
        // 3. the care blocks
        const auto &care = r->list(R::servData);
        for (size_t i = 0; i < care.size(); ++i) {
            const QString error = CheckCareBlock(tr, P, *care[i], int(i) + 1);
            if (!error.isEmpty()) {
                kind = Kind::Care;
                throw StoreFailure(error);
            }
        }
        // 4. the issuing organisation
        QString M, A;
        if (!FindMedOrgAndAddress(tr, r->text(R::lpuOgrn), r->text(R::lpuName), r->text(R::lpuAddress), A, M))
            throw StoreFailure(kNotFound);
        // 5. the insurer link
        const QString K = FindOrCreateEmployeInInsured(tr, P, RegNum, false);
        // 6. causes
        QString C1 = Core::GetIdCauseDisability(tr, r->text(R::reason1));
        if (isNullId(C1) && !care.empty())
            C1 = Core::GetIdCauseDisability(tr, care.front()->text(Sl::ServFullData::reason1));
        const QString C2 = Core::GetIdAddCauseDisability(tr, r->text(R::reason2));
        const QString C3 = Core::GetIdCauseDisability(tr, r->text(R::reason3));
        // 7. the previous certificate
        const QString H = FindOrCreateEln(tr, RegNum, r->text(R::prevLnCode), Snils, P, K, false, NullId, NullId);
        // 8. the sanatorium, under its OGRN as its name
        const QString S = FindOrCreateMedOrg(tr, r->text(R::voucherOgrn), r->text(R::voucherOgrn), QString(), false);

        // 9. the certificate row
        const bool closed = !containsAny(L, {"10", "20", "40", "50"});
        const SoapObject *result = r->object(R::lnResult);
        if (closed && !result)
            throw StoreFailure(kNotFound);
        const SoapObject *breach = r->object(R::hospitalBreach);
        Params values{
            {QStringLiteral("ID_EMPLOYES_NEW"), idValue(P)},
            {QStringLiteral("ID_CAUSE_DISABILITY1"), idValue(C1)},
            {QStringLiteral("ID_ADD_CAUSE_DISABILITY"), idValue(C2)},
            {QStringLiteral("ID_CAUSE_DISABILITY2"), idValue(C3)},
            {QStringLiteral("ID_EMPLOYE_IN_INSURED"), idValue(K)},
            {QStringLiteral("ISCOPY"), r->boolean(R::duplicateFlag) ? 1 : 0},
            {QStringLiteral("ISFIRST"), r->boolean(R::primaryFlag) ? 1 : 0},
            {QStringLiteral("ID_HL_PARENT"), idValue(H)},
            {QStringLiteral("PARENT_NUMBER_HL"), textValue(r->text(R::prevLnCode))},
            {QStringLiteral("DATE_OUT"), dateValue(r->date(R::lnDate))},
            {QStringLiteral("ID_INSURED_MED_NEW"), idValue(M)},
            {QStringLiteral("ID_MO_ADDR"), idValue(A)},
            {QStringLiteral("BDATE_PERMIT"), dateValue(r->date(R::date1))},
            {QStringLiteral("EDATE_PERMIT"), dateValue(r->date(R::date2))},
            {QStringLiteral("NUMBER_PERMIT"), textValue(r->text(R::voucherNo))},
            {QStringLiteral("ID_INSURED_SANATORIUM_NEW"), idValue(S)},
            {QStringLiteral("ISEARLYPERIOD"), r->boolean(R::pregn12wFlag) ? 1 : 0},
            {QStringLiteral("BDATE_STACIONARY"), dateValue(r->date(R::hospitalDt1))},
            {QStringLiteral("EDATE_STACIONARY"), dateValue(r->date(R::hospitalDt2))},
            {QStringLiteral("DOUBLE_NUMBER"), textValue(r->text(R::previouslyIssuedCode))},
        };
        if (breach) {
            values.push_back({QStringLiteral("ID_VIOLATION_TREATMENT"),
                              idValue(Core::GetIdViolationTreatment(tr, breach->text(Sl::HospitalBreachInfo::hospitalBreachCode)))});
            values.push_back({QStringLiteral("VT_DATE"), dateValue(breach->date(Sl::HospitalBreachInfo::hospitalBreachDt))});
        }
        const Params rest{
            {QStringLiteral("DATE_IN_MSE"), dateValue(r->date(R::mseDt1))},
            {QStringLiteral("DATE_REG_MSE"), dateValue(r->date(R::mseDt2))},
            {QStringLiteral("DATE_VIEW_MSE"), dateValue(r->date(R::mseDt3))},
            {QStringLiteral("ISINVALIDCHANGE"), int(r->integer(R::mseInvalidGroup))},
            {QStringLiteral("ID_STATUS"), idValue(Core::GetIdStatus(tr, L))},
            {QStringLiteral("BASE_AVG_SAL"), r->number(R::baseAvgSal)},
            {QStringLiteral("AVG_DAY_SUMM"), r->number(R::baseAvgDailySal)},
            {QStringLiteral("AGE_YEAR_INSURED"), int(r->integer(R::insurYy))},
            {QStringLiteral("AGE_MONTH_INSURED"), int(r->integer(R::insurMm))},
            {QStringLiteral("AGE_YEAR_NOTINSURED"), int(r->integer(R::notInsurYy))},
            {QStringLiteral("AGE_MONTH_NOTINSURED"), int(r->integer(R::notInsurMm))},
            {QStringLiteral("ID_CONDITION_CALCULUS1"), idValue(Core::GetIdConditionCalculus(tr, r->text(R::calcCondition1)))},
            {QStringLiteral("ID_CONDITION_CALCULUS2"), idValue(Core::GetIdConditionCalculus(tr, r->text(R::calcCondition2)))},
            {QStringLiteral("ID_CONDITION_CALCULUS3"), idValue(Core::GetIdConditionCalculus(tr, r->text(R::calcCondition3)))},
            {QStringLiteral("DATE_FORM_N1"), dateValue(r->date(R::form1Dt))},
            {QStringLiteral("BDATE_WORK_INSURE"), dateValue(r->date(R::returnDateEmpl))},
            {QStringLiteral("BDATE_PERIOD"), dateValue(r->date(R::dt1Ln))},
            {QStringLiteral("EDATE_PERIOD"), dateValue(r->date(R::dt2Ln))},
            {QStringLiteral("SUMM_INSURED"), r->number(R::emplPayment)},
            {QStringLiteral("SUMM_KRV"), r->number(R::krvPayment)},
        };
        values.insert(values.end(), rest.begin(), rest.end());
        if (closed) {
            using LR = Sl::LnResult;
            values.push_back({QStringLiteral("ID_STATUS_DISABILITY"),
                              idValue(Core::GetIdStatusDisability(tr, result->text(LR::mseResult)))});
            values.push_back({QStringLiteral("DATE_OTHER"), dateValue(result->date(LR::otherStateDt))});
            values.push_back({QStringLiteral("DATE_WORK"), dateValue(result->date(LR::returnDateLpu))});
        }
        const QString reason = r->text(R::correctionReason), note = r->text(R::correctionNote);
        if (!reason.isEmpty() && !note.isEmpty() && (L == u"060" || L == u"070" || L == u"080")) {
            bool numeric = false;
            const int code = reason.trimmed().toInt(&numeric);
            if (!numeric)
                throw StoreFailure(kNotFound);
            values.push_back({QStringLiteral("ID_COR_REASON"), code});
            values.push_back({QStringLiteral("CORRECTION_NOTE"), note});
        }
        QString sets = QStringLiteral("VERS = '2.0'");
        for (const auto &[column, value] : values)
            sets += QStringLiteral(", ") + column + QStringLiteral(" = :") + column;
        lastSql = QStringLiteral("update bd_eln set ") + sets + QStringLiteral(" where id = :ID");
        values.push_back({QStringLiteral("ID"), idValue(ElnId)});
        run(tr, lastSql, values);

        // 10. the next certificate
        if (closed && !result->text(Sl::LnResult::nextLnCode).isEmpty())
            FindOrCreateEln(tr, RegNum, result->text(Sl::LnResult::nextLnCode), Snils, P, K, false, ElnId, LnCode);

        // 11. care rows
        lastSql = QStringLiteral("delete from db_serv where type_doc = 1 and id_doc = :id");
        run(tr, lastSql, {{QStringLiteral("id"), idValue(ElnId)}});
        for (size_t i = 0; i < care.size(); ++i)
            InsertCareRow(tr, ElnId, P, *care[i], int(i) + 1);

        // 12. treatment periods
        lastSql = QStringLiteral("delete from bd_eln_treats where id_eln = :id");
        run(tr, lastSql, {{QStringLiteral("id"), idValue(ElnId)}});
        const auto &periods = r->list(R::treatPeriods);
        lastSql = QStringLiteral("insert into bd_eln_treats (dt1, dt2, id_bd_employes_doc, id_eln, num, "
                                 "id_bd_emplyes_doc_chairman) values (:dt1, :dt2, :doctor, :id_eln, :num, :chairman)");
        for (size_t i = 0; i < periods.size(); ++i) {
            using TF = Sl::TreatFullPeriod;
            using TP = Sl::TreatPeriod;
            const SoapObject &t = *periods[i];
            const SoapObject *p = t.object(TF::treatPeriod);
            const QString doctor =
                p ? FindOrCreateDoctor(tr, p->text(TP::treatDoctor), M, p->text(TP::treatDoctorRole), false) : NullId;
            const QString chairman = FindOrCreateDoctor(tr, t.text(TF::treatChairman), M, t.text(TF::treatChairmanRole), false);
            run(tr, lastSql,
                {{QStringLiteral("dt1"), p ? dateValue(p->date(TP::treatDt1)) : QVariant()},
                 {QStringLiteral("dt2"), p ? dateValue(p->date(TP::treatDt2)) : QVariant()},
                 {QStringLiteral("doctor"), idValue(doctor)},
                 {QStringLiteral("id_eln"), idValue(ElnId)},
                 {QStringLiteral("num"), int(i) + 1},
                 {QStringLiteral("chairman"), idValue(chairman)}});
        }
        scope.release();
        // 13.
        if (L == u"010" || L == u"020" || L == u"040" || L == u"050")
            Platform::Ui::ShowMessageBox(
                QStringLiteral("Внимание! Данный ЭЛН не закрыт и находится в работе у медицинской организации."),
                QStringLiteral("Информация"), Mb::IconInformation);
    } catch (const std::exception &e) {
        const QString text = dynamic_cast<const StoreFailure *>(&e) ? static_cast<const StoreFailure &>(e).text()
                                                                     : errorText(e);
        switch (kind) {
        case Kind::Person: show(QStringLiteral("Ошибка при записи в BD_ELN!\r\n------------\r\n") + text); break;
        case Kind::Care:
            show(QStringLiteral("Ошибка при записи в BD_ELN!\r\n------------\r\n") + text +
                 QStringLiteral("\r\nДля загрузки ЭЛН необходимо изменить сведения в справочнике \"Родственники, "
                                "иждивенцы\"\r\nили запросить дубликат ЭЛН с корректными сведениями."));
            break;
        case Kind::Other: show(QStringLiteral("Ошибка при записи в BD_ELN!\r\nТекст запроса\r\n------------\r\n") + lastSql); break;
        }
    }
}

} // namespace SickLeave

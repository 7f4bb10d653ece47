#include "person_sql.h"

#include <QStringList>

namespace Refbooks::Persons::Sql {
namespace {

QString lines(std::initializer_list<const char *> parts) {
    QStringList l;
    for (const char *p : parts)
        l << QString::fromUtf8(p);
    return l.join(QLatin1Char('\n'));
}

const char *const kActual = "where coalesce(e.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)";

QString typeJoinSelect(const char *table) {
    return lines({"select",
                  "case e.sex when 0 then 'Мужской' else 'Женский' end sexname,",
                  "case e.is_resident when 0 then 'НЕрезидент' else 'Резидент' end residentname,",
                  "prr.id_list  idtypelist",
                  ",prr.name_list nametypelist,",
                  "e.*"})
        + QLatin1Char('\n') + QString::fromUtf8(table) + QLatin1Char('\n')
        + lines({"left join get_type_empl_org(e.type_empl, '; ', 'E') prr on 1 = 1", kActual, "order by e.surname"});
}

} // namespace

QString doctorsSelect() {
    return lines({"select (",
                  "select cast(SUBSTRING(list(bm.name, ';') FROM 1 FOR 255) AS VARCHAR(255))",
                  "from bd_med_org bm",
                  "left join kl_type_object ke on ke.code = 'DOC'",
                  "left join kl_type_object ki on ki.code = 'MOR'",
                  "left join bd_employe_in_insured ei on ei.type_object = ke.int_code and ei.type_object_ins = ki.int_code",
                  "where ei.id_employe_new = e.id and bm.id = ei.id_insureds_new",
                  ") insured,",
                  "case e.sex when 0 then 'Мужской' else 'Женский' end sexname,",
                  "case e.is_resident when 0 then 'НЕрезидент' else 'Резидент' end residentname,",
                  "(select pr.id_list from get_type_empl_org(e.type_empl, '; ', 'E') pr) idtypelist,",
                  "(select pr.name_list from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist,",
                  "e.*",
                  "from bd_employes_doc e",
                  kActual,
                  "order by e.surname"});
}

QString othersSelect() { return typeJoinSelect("from bd_employes_other e"); }
QString relativesSelect() { return typeJoinSelect("from bd_employes_rel e"); }

QString withRefreshCondition(const QString &select) {
    const qsizetype order = select.lastIndexOf(QLatin1String("order by"));
    const QString head = order < 0 ? select : select.left(order);
    return head.trimmed() + QStringLiteral(" and (E.ID = :OLD_ID)");
}

QString personTypes(const QString &objectCode) {
    // The object code is one of the books' own constants, never outside input.
    return lines({"select", "k.id, k.name", "from kl_type_employe k"}) + QLatin1Char('\n')
        + QStringLiteral("where k.code_type_object = '%1'").arg(objectCode) + QStringLiteral("\norder by 2");
}

const QString SexList = lines({"select", "0 id,'Мужской' name", "from  rdb$database", "union all", "select",
                               "1 id,'Женский' name", "from  rdb$database", "order by 1"});

const QString MedOrgs = lines({"select", "i.id, i.name", "from bd_med_org i",
                               "where coalesce(i.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)",
                               "order by i.name"});

const QString DoctorLinks = lines({"select i.name,", "ei.*,", "ei.jobtitle, ei.ismain, ei.id",
                                   "from bd_employe_in_insured ei",
                                   "left join bd_med_org i on i.id = ei.id_insureds_new", "where",
                                   "ei.id_employe_new = :id_employe", "and ei.type_object = :type_object",
                                   "and ei.type_object_ins = :type_object_ins",
                                   "and coalesce(ei.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)",
                                   "order by i.name, ei.jobtitle , ei.id"});

const QString DoctorLinkUpdate = QStringLiteral(
    "update BD_EMPLOYE_IN_INSURED set JOBTITLE = :JOBTITLE, ISMAIN = :ISMAIN, "
    "ID_CODETITLE_DOCTOR = :ID_CODETITLE_DOCTOR, TYPE_OBJECT = :TYPE_OBJECT, ID_EMPLOYE_NEW = :ID_EMPLOYE_NEW, "
    "ID_INSUREDS_NEW = :ID_INSUREDS_NEW, TYPE_OBJECT_INS = :TYPE_OBJECT_INS, DATE_EXPIRY = :DATE_EXPIRY "
    "where ID = :OLD_ID");

const QString JobCodes = lines({"select null id, ' Не определено' name", "from rdb$database", "union all",
                                "select k.id, '['||k.name||'] код '||k.code name", "from KL_CODETITLE_DOCTOR k",
                                "order by 2"});

const QString InsuredOrgs = lines({"select", "i.id, i.name", "from bd_insureds_org i",
                                   "where coalesce(i.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)",
                                   "order by i.name"});

const QString OtherLinks = lines({"select  i.name,", "ei.*,", "ei.jobtitle, ei.ismain, ei.id",
                                  "from bd_employe_in_insured ei",
                                  "left join bd_insureds_org i on i.id = ei.id_insureds_new", "where",
                                  "ei.id_employe_new = :id_employe", "and ei.type_object = :type_object",
                                  "and ei.type_object_ins = :type_object_ins",
                                  "and coalesce(ei.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)",
                                  "order by i.name, ei.jobtitle , ei.id"});

const QString OtherLinkUpdate = QStringLiteral(
    "update BD_EMPLOYE_IN_INSURED set JOBTITLE = :JOBTITLE, ISMAIN = :ISMAIN, DATE_EXPIRY = :DATE_EXPIRY "
    "where ID = :OLD_ID");

const QString LinkRefresh = QStringLiteral(" and (EI.ID = :OLD_ID)");

// The person's first current place of work is the main job, any further one a job besides it
// (the column's default would mark even a person's only place of work as a job besides the main one).
const QString LinkInsert = QStringLiteral(
    "insert into BD_EMPLOYE_IN_INSURED (ID_INSUREDS_NEW, ID_EMPLOYE_NEW, TYPE_OBJECT, TYPE_OBJECT_INS, ISMAIN) "
    "select cast(:ID_INSUREDS_NEW as integer), cast(:ID_EMPLOYE_NEW as integer), cast(:TYPE_OBJECT as integer), "
    "cast(:TYPE_OBJECT_INS as integer), "
    "iif(exists(select 1 from BD_EMPLOYE_IN_INSURED e where e.ID_EMPLOYE_NEW = :ID_EMPLOYE_NEW "
    "and e.TYPE_OBJECT = :TYPE_OBJECT and e.TYPE_OBJECT_INS = :TYPE_OBJECT_INS and e.ISMAIN = 1 "
    "and coalesce(e.DATE_EXPIRY, cast('01.01.2050' as d_date)) > cast('today' as d_date)), 0, 1) "
    "from rdb$database");
const QString LinkDelete = QStringLiteral("delete from BD_EMPLOYE_IN_INSURED where ID = :ID");

const QString Documents = lines({"select", "d.*", "from bd_doc_employes d", "where d.id_employes_new = :id_employe",
                                 "and d.type_object = :type_object",
                                 "and coalesce(d.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)"});

const QString DocumentInsert = QStringLiteral(
    "insert into BD_DOC_EMPLOYES (ID, ID_EMPLOYES_NEW, ID_VIEW_DOC_EMPLOYE, NUM, DATEDOC, DEPT, IS_ACTUAL, "
    "TYPE_OBJECT, DATE_EXPIRY, SER_DOC, NUM_DOC, DATECONTINUE) values (:ID, :ID_EMPLOYES_NEW, :ID_VIEW_DOC_EMPLOYE, "
    ":NUM, :DATEDOC, :DEPT, :IS_ACTUAL, :TYPE_OBJECT, :DATE_EXPIRY, :SER_DOC, :NUM_DOC, :DATECONTINUE)");

// NUM is written by the update too, so that the stored number follows an edited series or number.
const QString DocumentUpdate = QStringLiteral(
    "update BD_DOC_EMPLOYES set ID_EMPLOYES_NEW = :ID_EMPLOYES_NEW, ID_VIEW_DOC_EMPLOYE = :ID_VIEW_DOC_EMPLOYE, "
    "NUM = :NUM, DATEDOC = :DATEDOC, DEPT = :DEPT, IS_ACTUAL = :IS_ACTUAL, TYPE_OBJECT = :TYPE_OBJECT, "
    "DATE_EXPIRY = :DATE_EXPIRY, SER_DOC = :SER_DOC, NUM_DOC = :NUM_DOC, DATECONTINUE = :DATECONTINUE "
    "where ID = :OLD_ID");

const QString DocumentDelete = QStringLiteral("delete from BD_DOC_EMPLOYES where ID = :OLD_ID");

// The code column follows the given two, so that the passport rules compare the code itself.
const QString DocumentTypes = lines({"select k.id, '['||coalesce(k.code, '')||'] '||coalesce(k.name, '') name, k.code",
                                     "from KL_VIEW_DOC_EMPLOYE k", "where k.code not like '18'", "order by 2"});

const QString PassportType = QStringLiteral("select result  from get_idkl('KL_VIEW_DOC_EMPLOYE', '21')");

const QString Addresses = lines({"select", "a.*", "from bd_address a", "where a.id_employe_new = :id_employe",
                                 "and a.type_object = :type_object",
                                 "and coalesce(a.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)"});

namespace {
const char *const kAddressColumns[] = {
    "ID_TYPE_ADDRESS", "ADDRESS", "ADDRES_GUID_FIAS", "ADDRES_CODE_KLADR", "A_INDEX", "A_COUNTRY", "A_REGION",
    "A_AREA", "A_CITY", "A_SETTLEMENT", "A_STREET", "A_HOME", "A_KORP", "A_FLAT", "A_BDATE", "A_EDATE",
    "ISACTUAL", "A_BUILD", "ISKLADR", "KODREG", "KODRAI", "KODTOW", "KODNAS", "KODULI", "GNI", "NOTE",
    "TYPE_OBJECT", "ID_EMPLOYE_NEW", "ID_INSURED_NEW", "DATE_EXPIRY", "A_PLAN"};

QString addressInsert() {
    QStringList cols, params;
    for (const char *c : kAddressColumns) {
        cols << QString::fromLatin1(c);
        params << QLatin1Char(':') + QString::fromLatin1(c);
    }
    return QStringLiteral("insert into BD_ADDRESS (ID, %1) values (:ID, %2)").arg(cols.join(u", "), params.join(u", "));
}

QString addressUpdate() {
    QStringList sets;
    for (const char *c : kAddressColumns) {
        const QString col = QString::fromLatin1(c);
        // The organisation an address belongs to keeps its stored value.
        sets << col + (col == QLatin1String("ID_INSURED_NEW") ? QStringLiteral(" = :OLD_ID_INSURED_NEW")
                                                               : QStringLiteral(" = :") + col);
    }
    return QStringLiteral("update BD_ADDRESS set %1 where ID = :OLD_ID").arg(sets.join(u", "));
}
} // namespace

const QString AddressInsert = addressInsert();
const QString AddressUpdate = addressUpdate();
const QString AddressDelete = QStringLiteral("delete from BD_ADDRESS where ID = :OLD_ID");
const QString AddressTypes = lines({"select k.id, k.name", "from KL_TYPE_ADDRESS k",
                                    "where k.code not in ('FCT', 'JUR')", "order by 2"});

const QString InsuredPersons = lines({"select", "e.id, e.name", "from bd_employes_insur e", "where",
                                      "coalesce(e.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)",
                                      "order by e.name"});

const QString CareLinks = lines({"select", "ep.shortname, kl.name", ",   case",
                                 "when ( l.id_relative_link is null) then 'НЕ ВЫБРАНО'",
                                 "else (select name from  kl_relative_link where id = l.id_relative_link)",
                                 "end RELATIVNAME,", "l.*", "from bd_link_parent_relat l",
                                 "left join bd_employes_insur ep on ep.id = l.id_employe_par",
                                 "left join bd_employes_rel er on er.id = l.id_employe_rel",
                                 "left join kl_relative_link kl on kl.id = l.id_relative_link", "where",
                                 "er.id = :id_relat", "order by 1"});

const QString CareLinkUpdate = QStringLiteral(
    "UPDATE BD_LINK_PARENT_RELAT set ID_RELATIVE_LINK = :ID_RELATIVE_LINK, SERV_DAYS = :SERV_DAYS, "
    "YEAR_SERV_DAYS = :YEAR_SERV_DAYS where ID = :OLD_ID");
const QString CareLinkDelete = QStringLiteral("delete from BD_LINK_PARENT_RELAT where id = :ID");
const QString CareLinkInsert = QStringLiteral(
    "insert into BD_LINK_PARENT_RELAT (ID_EMPLOYE_PAR, ID_EMPLOYE_REL, ID_RELATIVE_LINK) values "
    "(:ID_EMPLOYE_PAR, :ID_EMPLOYE_REL, :ID_RELATIVE_LINK)");

const QString Relations = lines({"select", "null id ,'НЕ ВЫБРАНО' name, 0 sort", "from rdb$database", "union all",
                                 "select id, name, 1 sort", "from  kl_relative_link", "order by 3,2"});

const QString TieRelative = QStringLiteral("select first 1 result from get_id_employe_par(:ID_PAR, :ID_REL, :ID_HL)");

} // namespace Refbooks::Persons::Sql

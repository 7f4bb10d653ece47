#include "constants.h"

namespace Core {

const QString FormsRegKey = QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS");
const QString ProgramRegKey = QStringLiteral("Software\\RODAZ\\VELGOR");
const QString ActualCondition =
    QStringLiteral(" coalesce(e.date_expiry, cast(' 01.01.2050' as d_date)) > cast('today' as d_date) ");
const QString RecordSeparator = QStringLiteral("~");

const QString SqlInsurerList = QStringLiteral(
    " select e.ID, e.NAME||'['||coalesce(e.reg_num, '')||']' name, 1 sort  from bd_insureds_o"
    "rg e   where ");
const QString SqlPersonWorkplaces = QStringLiteral(
    " select ee.ID, e.NAME||'['||coalesce(e.reg_num, '')||' ('||coalesce(ee.jobtitle, '')||')"
    "]' name, 1 sort from bd_employe_in_insured ee  left join kl_type_object ke on ke.code = "
    "'ISR' left join kl_type_object ki on ki.code = 'IOR' left join bd_insureds_org e on e.id"
    " = ee.id_insureds_new  where ee.type_object = ke.int_code    and ee.type_object_ins = ki"
    ".int_code    and ee.id_employe_new = ");
const QString SqlInsurerEmployees = QStringLiteral(
    " select e.ID, e.NAME||' (СНИЛС '||coalesce(e.snils,'')||')' name, 1 sort  from bd_employ"
    "e_in_insured ee  left join kl_type_object ke on ke.code = 'ISR' left join kl_type_object"
    " ki on ki.code = 'IOR' left join bd_employes_insur e on e.id = ee.id_employe_new  where "
    "ee.type_object = ke.int_code    and ee.type_object_ins = ki.int_code    and ee.id_insure"
    "ds_new = ");
const QString SqlMedOrgList = QStringLiteral(
    "select e.ID, e.NAME||'['||coalesce(e.reg_num, '')||']' name, 1 sort  from bd_med_org e  "
    " where ");
const QString SqlInsuredPersonList = QStringLiteral(
    " select e.ID, e.NAME||' (СНИЛС '||coalesce(e.snils,'')||')' name, 1 sort  from bd_employ"
    "es_insur e   where ");
const QString SqlPersonRelatives = QStringLiteral(
    "select distinct   case e.sex  when 0 then 'Мужской' else 'Женский' end sexname, case e.i"
    "s_resident  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  (select first 1 "
    "d.num from bd_doc_employes d where d.id = e.id_doc_employes and   d.is_actual = 1) numdo"
    "c , (select pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) idtypelist , "
    "(select pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist , "
    "e.*  from  bd_link_parent_relat re   left join bd_employes_rel e on re.id_employe_rel = "
    "e.id   left join kl_relative_link k on k.id = re.id_relative_link  where  re.id_employe_"
    "par = ");
const QString SqlWorkplaceInsurer = QStringLiteral(
    " select  e.*  from   bd_employe_in_insured ee  left join kl_type_object ke on ke.code = "
    "'ISR' left join kl_type_object ki on ki.code = 'IOR' left join bd_employes_insur ei on e"
    "i.id = ee.id_employe_new  left join bd_insureds_org e on e.id = ee.id_insureds_new  wher"
    "e  ee.type_object = ke.int_code   and ee.type_object_ins = ki.int_code   and ee.id = ");
const QString SqlInsuredPersonById = QStringLiteral(
    "select    case e.sex  when 0 then 'Мужской' else 'Женский' end sexname, case e.is_reside"
    "nt  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  (select first 1 d.num fr"
    "om bd_doc_employes d where d.id = e.id_doc_employes and   d.is_actual = 1) numdoc , (sel"
    "ect pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) idtypelist , (select "
    "pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist , e.*  ,(s"
    "elect k.ISO_DIG from kl_countrys k where k.id = e.id_country) countrycode   ,(select k.I"
    "SO_DIG||' ['||k.short_name||']'  from kl_countrys k where k.id = e.id_country) countryna"
    "me  from  BD_EMPLOYES_INSUR e   where  e.id = ");
const QString SqlDoctorList = QStringLiteral(
    "select    ( select  list(bm.name, ';')  from bd_med_org bm left join kl_type_object ke o"
    "n ke.code = 'DOC' left join kl_type_object ki on ki.code = 'MOR' left join bd_employe_in"
    "_insured ei on ei.type_object = ke.int_code  and ei.type_object_ins = ki.int_code  where"
    " ei.id_employe_new = e.id  and bm.id = ei.id_insureds_new ) insured,  case e.sex  when 0"
    " then 'Мужской' else 'Женский' end sexname, case e.is_resident  when 0 then 'НЕрезидент'"
    " else 'Резидент' end residentname,  (select first 1 d.num from bd_doc_employes d where d"
    ".id = e.id_doc_employes and   d.is_actual = 1) numdoc , '0' idtypelist , (select pr.name"
    "_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist , e.*    from bd_"
    "employes_doc e    left join kl_type_employe k on k.code = 'DOC' or k.code = 'DSR'   left"
    " join get_bit_info(e.type_empl, k.id) pr on 1 = 1    where pr.result = 1  ");
const QString SqlDoctorListShort = QStringLiteral(
    "select DISTINCT   ( select  cast(SUBSTRING(list(bm.name, ';') FROM 1 FOR 255) AS VARCHAR"
    "(255)) from bd_med_org bm left join kl_type_object ke on ke.code = 'DOC' left join kl_ty"
    "pe_object ki on ki.code = 'MOR' left join bd_employe_in_insured ei on ei.type_object = k"
    "e.int_code  and ei.type_object_ins = ki.int_code  where ei.id_employe_new = e.id  and bm"
    ".id = ei.id_insureds_new ) insured,  case e.sex  when 0 then 'Мужской' else 'Женский' en"
    "d sexname, case e.is_resident  when 0 then 'НЕрезидент' else 'Резидент' end residentname"
    ",  (select first 1 d.num from bd_doc_employes d where d.id = e.id_doc_employes and   d.i"
    "s_actual = 1) numdoc , '0' idtypelist , (select pr.name_list  from get_type_empl_org(e.t"
    "ype_empl, '; ', 'E') pr) nametypelist , e.*    from bd_employes_doc e    left join kl_ty"
    "pe_employe k on k.code = 'DOC' or k.code = 'DSR'   left join get_bit_info(e.type_empl, k"
    ".id) pr on 1 = 1    where pr.result = 1  ");
const QString SqlDoctorsOfMedOrg = QStringLiteral(
    "select DISTINCT bm.name insured, case e.sex  when 0 then 'Мужской' else 'Женский' end se"
    "xname, case e.is_resident  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  ("
    "select first 1 d.num from bd_doc_employes d where d.id = e.id_doc_employes and   d.is_ac"
    "tual = 1) numdoc , (select pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr"
    ") idtypelist , (select pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) "
    "nametypelist , e.*  from bd_employes_doc e  left join kl_type_employe k on k.code in('DO"
    "C', 'DSR')  left join get_bit_info(e.type_empl, k.id) pr on 1 = 1  left join kl_type_obj"
    "ect ko on ko.code = k.code_type_object  left join kl_type_object komed on komed.code = '"
    "MOR' left join bd_employe_in_insured ei on ei.id_employe_new = e.id      and ei.type_obj"
    "ect = ko.int_code       and ei.type_object_ins = komed.int_code  left join  bd_med_org b"
    "m on bm.id = ei.id_insureds_new and bm.name is not null  where pr.result = 1  and ei.id_"
    "insureds_new = ");
const QString SqlCommissionChairList = QStringLiteral(
    "select    ( select  cast(SUBSTRING(list(bm.name, ';') FROM 1 FOR 255) AS VARCHAR(255)) f"
    "rom bd_med_org bm left join kl_type_object ke on ke.code = 'DOC' left join kl_type_objec"
    "t ki on ki.code = 'MOR' left join bd_employe_in_insured ei on ei.type_object = ke.int_co"
    "de  and ei.type_object_ins = ki.int_code  where ei.id_employe_new = e.id  and bm.id = ei"
    ".id_insureds_new ) insured,  case e.sex  when 0 then 'Мужской' else 'Женский' end sexnam"
    "e, case e.is_resident  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  (sele"
    "ct first 1 d.num from bd_doc_employes d where d.id = e.id_doc_employes and   d.is_actual"
    " = 1) numdoc , (select pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) id"
    "typelist , (select pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) name"
    "typelist , e.*    from bd_employes_doc e    left join kl_type_employe k on k.code = 'DVK"
    "'   left join get_bit_info(e.type_empl, k.id) pr on 1 = 1    where pr.result = 1  ");
const QString SqlCommissionChairsOfMedOrg = QStringLiteral(
    " select distinct bm.name insured,         case e.sex  when 0 then 'Мужской' else 'Женски"
    "й' end sexname,        case e.is_resident  when 0 then 'НЕрезидент' else 'Резидент' end "
    "residentname,         (select first 1 d.num from bd_doc_employes d where d.id = e.id_doc"
    "_employes and   d.is_actual = 1) numdoc ,         (select pr.id_list  from get_type_empl"
    "_org(e.type_empl, '; ', 'E') pr) idtypelist ,         (select pr.name_list from get_type"
    "_empl_org(e.type_empl, '; ', 'E') pr) nametypelist ,         e.*  from bd_employes_doc e"
    "  left join kl_type_employe k on k.code = 'DVK' left join get_bit_info(e.type_empl, k.id"
    ") pr on 1 = 1  left join kl_type_object ko on ko.code = k.code_type_object  left join kl"
    "_type_object komed on komed.code = 'MOR' left join bd_employe_in_insured ei on ei.id_emp"
    "loye_new = e.id and  ei.type_object = ko.int_code and ei.type_object_ins = komed.int_cod"
    "e  left join  bd_med_org bm on bm.id = ei.id_insureds_new and bm.name is not null  where"
    " pr.result = 1         and ei.id_insureds_new = ");
const QString SqlCommissionChairListFull = QStringLiteral(
    "select    ( select  list(bm.name, ';')  from bd_med_org bm left join kl_type_object ke o"
    "n ke.code = 'DOC' left join kl_type_object ki on ki.code = 'MOR' left join bd_employe_in"
    "_insured ei on ei.type_object = ke.int_code  and ei.type_object_ins = ki.int_code  where"
    " ei.id_employe_new = e.id  and bm.id = ei.id_insureds_new ) insured,  case e.sex  when 0"
    " then 'Мужской' else 'Женский' end sexname, case e.is_resident  when 0 then 'НЕрезидент'"
    " else 'Резидент' end residentname,  (select first 1 d.num from bd_doc_employes d where d"
    ".id = e.id_doc_employes and   d.is_actual = 1) numdoc , (select pr.id_list  from get_typ"
    "e_empl_org(e.type_empl, '; ', 'E') pr) idtypelist , (select pr.name_list  from get_type_"
    "empl_org(e.type_empl, '; ', 'E') pr) nametypelist , e.*    from bd_employes_doc e    lef"
    "t join kl_type_employe k on k.code = 'DVK'   left join get_bit_info(e.type_empl, k.id) p"
    "r on 1 = 1    where pr.result = 1  ");
const QString SqlAuthorisedPersonList = QStringLiteral(
    "select    case e.sex  when 0 then 'Мужской' else 'Женский' end sexname, case e.is_reside"
    "nt  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  (select first 1 d.num fr"
    "om bd_doc_employes d where d.id = e.id_doc_employes and   d.is_actual = 1) numdoc , (sel"
    "ect pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) idtypelist , (select "
    "pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist , e.*    f"
    "rom bd_employes_other e    left join kl_type_employe k on k.code = 'UPO'   left join get"
    "_bit_info(e.type_empl, k.id) pr on 1 = 1    where pr.result = 1  ");
const QString SqlProgramUserList = QStringLiteral(
    "select    case e.sex  when 0 then 'Мужской' else 'Женский' end sexname, case e.is_reside"
    "nt  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  (select first 1 d.num fr"
    "om bd_doc_employes d where d.id = e.id_doc_employes and   d.is_actual = 1) numdoc , (sel"
    "ect pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) idtypelist , (select "
    "pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist , e.*    f"
    "rom bd_employes_other e    left join kl_type_employe k on k.code = 'AUT'   left join get"
    "_bit_info(e.type_empl, k.id) pr on 1 = 1    where pr.result = 1  ");
const QString SqlParentCases = QStringLiteral(
    "select  e.id , e.number, e.date_out, e.bdate_period, e.edate_period, (select name from b"
    "d_employes_doc where id =  e.id_employes_doctor1_new) , (select name from bd_employes_do"
    "c where id =  e.id_employes_doctor_out_new) , (select '['||v.code||'] '||v.name from kl_"
    "view_aid v where v.id = e.id_view_aid) viewaidstr from bd_hl e  left join get_hl_for_par"
    "ent(:id_hl, :id_employes) pr on 1 = 1  where   e.id = pr.id ");
const QString SqlPickDocuments = QStringLiteral(
    "select k.name type, b.id, b.series name,  b.number, b.date_issue, b.name1,  b.name2, b.n"
    "ame3, b.bdate, b.edate,  b.note  from bd_reference b  left join kl_reference_view k on k"
    ".id = b.id_reference_view  left join kl_type_object ko on ko.code = 'ISR'");
const QString SqlPickOrders = QStringLiteral(
    "select  k.name type, b.id , ' ' name,   b.number, b.date_order date_issue, ' ' name1, ' "
    "' name2, ' ' name3,   b.bdate, b.edate,  b.note  from bd_order b  left join kl_type_orde"
    "r k on k.id = b.id_type_order  left join kl_type_object ko on ko.code = 'ISR'");
const QString SqlPickAccounts = QStringLiteral(
    "select e.id,  e.bank_address  type, e.bank_name name, '' number, e.create_date date_issu"
    "e, e.account name1, e.account_bik name2, e.account_ks name3, e.create_date bdate, e.crea"
    "te_date edate,  iif(e.is_actual = 1, '[актуальный]'||coalesce(e.note,  ''), e.note) note"
    "  from bd_account e ");
const QString SqlPickPayCards = QStringLiteral(
    "select e.id,  e.PAYCARD_NUM  type, iif(e.is_actual = 1, '[Актуальный]', '[Не актуальный]"
    "') name, '' number, e.create_date date_issue, e.CARDHOLDER_NAME name1, e.VALID_THRU name"
    "2, iif(e.is_actual = 1, '[актуальный]'||coalesce(e.note,  ''), e.note) name3, e.create_d"
    "ate bdate, e.create_date edate,  coalesce(e.note,  '') note  from bd_paycard e ");
const QString SqlPickCountries = QStringLiteral(
    "select e.id, '' type, e.iso_dig name, e.short_name number, cast('01.01.1900' as d_date) "
    "date_issue,  e.full_name name1, '' name2, '' name3, cast('01.01.1900' as d_date) bdate, "
    "cast('01.01.1900' as d_date) edate, ''  note  from kl_countrys e ");
const QString SqlPickOtherOrgs = QStringLiteral(
    "select e.id, e.NAME type, e.INN name, e.BIC number, e.create_date date_issue, iif(e.is_a"
    "ctual = 1, '[актуальный]'||coalesce(e.note, ''), e.note) name1, '' name2, '' name3, e.cr"
    "eate_date bdate, e.create_date edate, coalesce(e.note,  '') note from BD_OTHER_ORG e ");
const QString SqlDocumentKinds = QStringLiteral(
    " select k.id, k.name from KL_REFERENCE_VIEW k where k.code in ");
const QString SqlOrderKinds = QStringLiteral(
    " select k.id, k.name from KL_TYPE_ORDER k where k.code in ");
const QString SqlPersonDocuments = QStringLiteral(
    "select rf.*  from bd_reference rf  left join kl_reference_view kk on kk.id = rf.id_refer"
    "ence_view  left join kl_type_object ko on ko.code = 'ISR' where rf.id_object_new = :id_e"
    "mploye  and rf.type_object = :type_object");
const QString SqlPersonOrders = QStringLiteral(
    " select o.* from bd_order o  left join kl_type_order kk on kk.id = o.id_type_order  left"
    " join kl_type_object ko on ko.code = 'ISR' where o.id_object_new = :id_employe  and o.ty"
    "pe_object = :type_object");
const QString SqlPersonListHead = QStringLiteral(
    "select  distinct  case e.sex  when 0 then 'Мужской' else 'Женский' end sexname, case e.i"
    "s_resident  when 0 then 'НЕрезидент' else 'Резидент' end residentname,  (select first 1 "
    "d.num from bd_doc_employes d where d.id = e.id_doc_employes and   d.is_actual = 1) numdo"
    "c , (select pr.id_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) idtypelist , "
    "(select pr.name_list  from get_type_empl_org(e.type_empl, '; ', 'E') pr) nametypelist , "
    "e.* ,'' countryname from ");
const QString SqlPersonListTypeJoin = QStringLiteral(
    " e  left join kl_type_employe k on k.code = ");
const QString SqlPersonListTail = QStringLiteral(
    " left join get_bit_info(e.type_empl, k.id) pr on 1 = 1  left join get_date_action(e.date"
    "_expiry) pr1 on 1 = 1  where pr.result = 1 and pr1.result = 0 order by e.surname ");
const QString SqlInsuredPersonWhereId = QStringLiteral(
    " bd_employes_insur e where e.id = ");

} // namespace Core

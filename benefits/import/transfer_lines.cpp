#include "transfer_lines.h"

#include <platform/text/codepage.h>
#include <platform/text/delphi_text.h>
#include <platform/text/outside_text.h>
#include <refbooks/insured/person_import.h>

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace Benefits::Import {

namespace {

using L = QLatin1String;

// The map in the order the register import tests the names.
const Temp1MapEntry kMap[] = {
    {L("BATCH_NO"), L(""), L(""), L(""), L(""), 'Z', L("")},
    {L("INFO"), L("BD_HL"), L(""), L("INFO"), L(""), 'I', L("0")},
    {L("TYPE_INFO"), L("BD_HL"), L(""), L("TYPE_INFO"), L(""), 'I', L("0")},
    {L("RECALC_REASON_CODE"), L("BD_HL"), L("KL_RECALC_REASON"), L("ID_RECALC_REASON"), L("INT_CODE"), 'I', L("")},
    {L("AVG_SAL"), L("BD_HL"), L(""), L("AVG_SAL"), L(""), 'N', L("")},
    {L("MULTPATR"), L("BD_HL"), L(""), L("MULTPATR"), L(""), 'I', L("")},
    {L("CODE_NUCLEAR"), L("BD_HL"), L(""), L("CODE_NUCLEAR"), L(""), 'I', L("")},
    {L("REF_12WEEK_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_12WEEK"), L("SERIES"), 'Z', L("")},
    {L("REF_12WEEK_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_12WEEK"), L("DATE_ISSUE"), 'Z', L("")},
    {L("KRV_DEPT_CODE"), L("BD_HL"), L(""), L("KRV_DEPT_CODE"), L(""), 'S', L("")},
    {L("DOC_TYPE"), L("BD_HL"), L("KL_VIEW_AID"), L("ID_VIEW_AID"), L("CODE"), 'Z', L("")},
    {L("DOC_DT1"), L("BD_HL"), L(""), L("DOC_DT1"), L(""), 'D', L("")},
    {L("SNILS"), L("BD_EMPLOYES"), L(""), L("SNILS"), L(""), 'Z', L("")},
    {L("INN_PERSON"), L("BD_EMPLOYES"), L(""), L("INN_EMPLOYE"), L(""), 'Z', L("")},
    {L("SURNAME"), L("BD_EMPLOYES"), L(""), L("SURNAME"), L(""), 'Z', L("")},
    {L("NAME"), L("BD_EMPLOYES"), L(""), L("FSTNAME"), L(""), 'Z', L("")},
    {L("PATRONIMIC"), L("BD_EMPLOYES"), L(""), L("PATNAME"), L(""), 'Z', L("")},
    {L("RESIDENT_FLAG"), L("BD_EMPLOYES"), L(""), L("IS_RESIDENT"), L(""), 'Z', L("")},
    {L("PERSON_PHONE"), L("BD_EMPLOYES"), L(""), L("PHONE"), L(""), 'Z', L("")},
    {L("ID_TYPE"), L("BD_DOC_EMPLOYES"), L("KL_VIEW_DOC_EMPLOYE"), L("ID_VIEW_DOC_EMPLOYE"), L("CODE"), 'Z', L("")},
    {L("ID_NO"), L("BD_DOC_EMPLOYES"), L(""), L("NUM"), L(""), 'Z', L("")},
    {L("ID_DT"), L("BD_DOC_EMPLOYES"), L(""), L("DATEDOC"), L(""), 'Z', L("")},
    {L("ID_DEPT"), L("BD_DOC_EMPLOYES"), L(""), L("DEPT"), L(""), 'Z', L("")},
    {L("ID1_FN_DT"), L("BD_DOC_EMPLOYES"), L(""), L("DATECONTINUE"), L(""), 'Z', L("")},
    {L("ADDR"), L("BD_ADDRESS"), L(""), L("ADDRESS"), L(""), 'Z', L("")},
    {L("ADDR_GUID"), L("BD_ADDRESS"), L(""), L("ADDRES_GUID_FIAS"), L(""), 'Z', L("")},
    {L("ADDR_KLADR"), L("BD_ADDRESS"), L(""), L("ADDRES_CODE_KLADR"), L(""), 'Z', L("")},
    {L("ADDR_A1"), L("BD_ADDRESS"), L(""), L("ADDR_A1"), L(""), 'Z', L("")},
    {L("ADDR_A2"), L("BD_ADDRESS"), L(""), L("ADDR_A2"), L(""), 'Z', L("")},
    {L("ADDR_A3"), L("BD_ADDRESS"), L(""), L("ADDR_A3"), L(""), 'Z', L("")},
    {L("ADDR_A4"), L("BD_ADDRESS"), L(""), L("ADDR_A4"), L(""), 'Z', L("")},
    {L("ADDR_A5"), L("BD_ADDRESS"), L(""), L("ADDR_A5"), L(""), 'Z', L("")},
    {L("ADDR_PLAN"), L("BD_ADDRESS"), L(""), L("A_PLAN"), L(""), 'Z', L("")},
    {L("POST_INDEX"), L("BD_ADDRESS"), L(""), L("A_INDEX"), L(""), 'Z', L("")},
    {L("OWNER_FLAG"), L("BD_HL"), L(""), L("OWNER_FLAG"), L(""), 'I', L("")},
    {L("PAYMENT_TYPE"), L("BD_HL"), L(""), L("PAYMENT_TYPE"), L(""), 'I', L("")},
    {L("ACCOUNT_BIC"), L("BD_HL"), L(""), L("ACCOUNT_BIC"), L(""), 'S', L("")},
    {L("ACCOUNT"), L("BD_HL"), L(""), L("ACCOUNT"), L(""), 'S', L("")},
    {L("ACCOUNT_NAME"), L("BD_HL"), L(""), L("ACCOUNT_NAME"), L(""), 'S', L("")},
    {L("PAYCARD_FLAG"), L("BD_HL"), L(""), L("PAYCARD_FLAG"), L(""), 'S', L("")},
    {L("PAYCARD_NUM"), L("BD_HL"), L(""), L("PAYCARD_NUM"), L(""), 'S', L("")},
    {L("SURNAME2"), L("BD_EMPLOYES"), L(""), L("SURNAME"), L(""), 'Z', L("")},
    {L("NAME2"), L("BD_EMPLOYES"), L(""), L("FSTNAME"), L(""), 'Z', L("")},
    {L("PATRONIMIC2"), L("BD_EMPLOYES"), L(""), L("PATNAME"), L(""), 'Z', L("")},
    {L("ID2_TYPE"), L("BD_DOC_EMPLOYES"), L("KL_VIEW_DOC_EMPLOYE"), L("ID_VIEW_DOC_EMPLOYE"), L("CODE"), 'Z', L("")},
    {L("ID2_NO"), L("BD_DOC_EMPLOYES"), L(""), L("NUM"), L(""), 'Z', L("")},
    {L("ID2_DT"), L("BD_DOC_EMPLOYES"), L(""), L("DATEDOC"), L(""), 'Z', L("")},
    {L("ID2_DEPT"), L("BD_DOC_EMPLOYES"), L(""), L("DEPT"), L(""), 'Z', L("")},
    {L("ADDR2"), L("BD_ADDRESS"), L(""), L("ADDRESS"), L(""), 'Z', L("")},
    {L("ADDR2_GUID"), L("BD_ADDRESS"), L(""), L("ADDRES_GUID_FIAS"), L(""), 'Z', L("")},
    {L("ADDR2_KLADR"), L("BD_ADDRESS"), L(""), L("ADDRES_CODE_KLADR"), L(""), 'Z', L("")},
    {L("ADDR2_A1"), L("BD_ADDRESS"), L(""), L("ADDR_A1"), L(""), 'Z', L("")},
    {L("ADDR2_A2"), L("BD_ADDRESS"), L(""), L("ADDR_A2"), L(""), 'Z', L("")},
    {L("ADDR2_A3"), L("BD_ADDRESS"), L(""), L("ADDR_A3"), L(""), 'Z', L("")},
    {L("ADDR2_A4"), L("BD_ADDRESS"), L(""), L("ADDR_A4"), L(""), 'Z', L("")},
    {L("ADDR2_A5"), L("BD_ADDRESS"), L(""), L("ADDR_A5"), L(""), 'Z', L("")},
    {L("ADDR2_PLAN"), L("BD_ADDRESS"), L(""), L("A_PLAN"), L(""), 'Z', L("")},
    {L("POST_INDEX2"), L("BD_ADDRESS"), L(""), L("A_INDEX"), L(""), 'Z', L("")},
    {L("EMPLOYER"), L("BD_INSUREDS"), L(""), L("NAME"), L(""), 'Z', L("")},
    {L("EMPL_FLAG"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("ISMAIN"), L(""), 'Z', L("")},
    {L("EMPL_OGRN"), L("BD_INSUREDS"), L(""), L("OGRN"), L(""), 'Z', L("")},
    {L("EMPL_REG_NO"), L("BD_INSUREDS"), L(""), L("REG_NUM"), L(""), 'Z', L("")},
    {L("EMPL_PARENT_NO"), L("BD_INSUREDS"), L(""), L("KPS_NUM"), L(""), 'Z', L("")},
    {L("EMPL_KPP"), L("BD_INSUREDS"), L(""), L("KPP"), L(""), 'Z', L("")},
    {L("EMPL_INN"), L("BD_INSUREDS"), L(""), L("INN"), L(""), 'Z', L("")},
    {L("APPROVE1"), L("BD_INSUREDS"), L(""), L("CEO"), L(""), 'Z', L("")},
    {L("APPROVE2"), L("BD_INSUREDS"), L(""), L("CFO"), L(""), 'Z', L("")},
    {L("APPROVE1_ROLE"), L("BD_INSUREDS"), L(""), L("ROLE_CEO"), L(""), 'Z', L("")},
    {L("BASE_CALC_DAYS"), L("BD_HL"), L(""), L("BASE_CALC_DAYS"), L(""), 'I', L("")},
    {L("BASE_AVG_SAL"), L("BD_HL"), L(""), L("BASE_AVG_SAL"), L(""), 'N', L("")},
    {L("BASE_AVG_DAILY_SAL"), L("BD_HL"), L(""), L("AVG_DAY_SUMM"), L(""), 'N', L("")},
    {L("YEAR_CHANGE_FLAG"), L("BD_HL"), L(""), L("YEAR_CHANGE_FLAG"), L(""), 'I', L("0")},
    {L("YEAR1_OLD"), L("BD_HL"), L(""), L("YEAR1_OLD"), L(""), 'I', L("")},
    {L("YEAR2_OLD"), L("BD_HL"), L(""), L("YEAR2_OLD"), L(""), 'I', L("")},
    {L("YEAR1"), L("BD_HL"), L(""), L("YEAR1"), L(""), 'I', L("")},
    {L("YEAR2"), L("BD_HL"), L(""), L("YEAR2"), L(""), 'I', L("")},
    {L("BASE_SUM1"), L("BD_HL"), L(""), L("BASE_SUM1"), L(""), 'N', L("")},
    {L("BASE_SUM2"), L("BD_HL"), L(""), L("BASE_SUM2"), L(""), 'N', L("")},
    {L("KF_SHORT_DAY"), L("BD_HL"), L(""), L("KF_SHORT_DAY"), L(""), 'N', L("")},
    {L("KF_REG"), L("BD_HL"), L("KL_REGION_KOEFF"), L("ID_REGION_KOEFF"), L("CODE"), 'N', L("")},
    {L("LIVE_COND_FLAG"), L("BD_HL"), L(""), L("LIVE_COND_FLAG"), L(""), 'I', L("")},
    {L("LIVE_COND"), L("BD_HL"), L("KL_LIVE_CONDITION"), L("ID_LIVE_CONDITION"), L("CODE"), 'I', L("")},
    {L("CALC_MH_PERIOD_FINISH"), L("BD_HL"), L(""), L("CALC_MH_PERIOD_FINISH"), L(""), 'D', L("")},
    {L("CALC_MH_PERIOD_START"), L("BD_HL"), L(""), L("CALC_MH_PERIOD_START"), L(""), 'D', L("")},
    {L("INSUR_YY"), L("BD_HL"), L(""), L("AGE_YEAR_INSURED"), L(""), 'I', L("")},
    {L("INSUR_MM"), L("BD_HL"), L(""), L("AGE_MONTH_INSURED"), L(""), 'I', L("")},
    {L("NOT_INSUR_YY"), L("BD_HL"), L(""), L("AGE_YEAR_NOTINSURED"), L(""), 'I', L("")},
    {L("NOT_INSUR_MM"), L("BD_HL"), L(""), L("AGE_MONTH_NOTINSURED"), L(""), 'I', L("")},
    {L("LN_CODE"), L("BD_HL"), L(""), L("NUMBER"), L(""), 'Z', L("")},
    {L("PREV_LN_CODE"), L("BD_HL"), L("BD_HL"), L("ID_HL_PARENT"), L("NUMBER"), 'Z', L("")},
    {L("LN_TYPE"), L("BD_HL"), L(""), L("IS_SHORT_REESTR"), L(""), 'I', L("1")},
    {L("PRIMARY_FLAG"), L("BD_HL"), L(""), L("ISFIRST"), L(""), 'I', L("1")},
    {L("DUPLICATE_FLAG"), L("BD_HL"), L(""), L("ISCOPY"), L(""), 'I', L("0")},
    {L("CHANGE_LN"), L("BD_HL"), L(""), L("DOUBLE_NUMBER"), L(""), 'S', L("")},
    {L("LN_DATE"), L("BD_HL"), L(""), L("DATE_OUT"), L(""), 'D', L("")},
    {L("LPU_NAME"), L("BD_HL"), L("BD_MED_ORG"), L("ID_INSURED_MED_NEW"), L("NAME"), 'Z', L("")},
    {L("LPU_ADDRESS"), L("BD_ADDRESS"), L(""), L("ADDRESS"), L(""), 'Z', L("")},
    {L("LPU_OGRN"), L("BD_INSUREDS"), L(""), L("OGRN"), L(""), 'Z', L("")},
    {L("BIRTHDAY"), L("BD_EMPLOYES"), L(""), L("BIRTHDAY"), L(""), 'Z', L("")},
    {L("GENDER"), L("BD_EMPLOYES"), L(""), L("SEX"), L(""), 'Z', L("")},
    {L("REASON1"), L("BD_HL"), L("KL_CAUSE_DISABILITY"), L("ID_CAUSE_DISABILITY1"), L("CODE"), 'I', L("")},
    {L("REASON2"), L("BD_HL"), L("KL_ADD_CAUSE_DISABILITY"), L("ID_ADD_CAUSE_DISABILITY"), L("CODE"), 'I', L("")},
    {L("REASON3"), L("BD_HL"), L("KL_CAUSE_DISABILITY"), L("ID_CAUSE_DISABILITY2"), L("CODE"), 'I', L("")},
    {L("PARENT_CODE"), L("BD_HL"), L(""), L("BASE_NUMBER"), L(""), 'S', L("")},
    {L("DATE1"), L("BD_HL"), L(""), L("BDATE_PERMIT"), L(""), 'D', L("")},
    {L("DATE2"), L("BD_HL"), L(""), L("EDATE_PERMIT"), L(""), 'D', L("")},
    {L("VOUCHER_NO"), L("BD_HL"), L(""), L("NUMBER_PERMIT"), L(""), 'S', L("")},
    {L("VOUCHER_OGRN"), L("BD_HL"), L("BD_MED_ORG"), L("ID_INSURED_SANATORIUM_NEW"), L("OGRN"), 'Z', L("")},
    {L("SERV1_AGE"), L("BD_EMPLOYES"), L(""), L(""), L(""), 'Z', L("")},
    {L("SERV1_MM"), L("BD_EMPLOYES"), L(""), L(""), L(""), 'Z', L("")},
    {L("SERV1_RELATION_CODE"), L("BD_EMPLOYES"), L("KL_RELATIVE_LINK"), L("ID_RELATIVE_LINK"), L("CODE"), 'Z', L("")},
    {L("SERV1_FIO"), L("BD_EMPLOYES"), L(""), L("SURNAME"), L(""), 'Z', L("")},
    {L("SERV1_DAYS"), L("BD_HL"), L(""), L("SERV1_DAYS"), L(""), 'Z', L("")},
    {L("SERV2_AGE"), L("BD_EMPLOYES"), L(""), L(""), L(""), 'Z', L("")},
    {L("SERV2_MM"), L("BD_EMPLOYES"), L(""), L(""), L(""), 'Z', L("")},
    {L("SERV2_RELATION_CODE"), L("BD_EMPLOYES"), L("KL_RELATIVE_LINK"), L("ID_RELATIVE_LINK"), L("CODE"), 'Z', L("")},
    {L("SERV2_FIO"), L("BD_EMPLOYES"), L(""), L("SURNAME"), L(""), 'Z', L("")},
    {L("SERV2_DAYS"), L("BD_HL"), L(""), L("SERV2_DAYS"), L(""), 'Z', L("")},
    {L("PREGN12W_FLAG"), L("BD_HL"), L(""), L("ISEARLYPERIOD"), L(""), 'I', L("0")},
    {L("HOSPITAL_DT1"), L("BD_HL"), L(""), L("BDATE_STACIONARY"), L(""), 'D', L("")},
    {L("HOSPITAL_DT2"), L("BD_HL"), L(""), L("EDATE_STACIONARY"), L(""), 'D', L("")},
    {L("HOSPITAL_BREACH_CODE"), L("BD_HL"), L("KL_VIOLATION_TREATMENT"), L("ID_VIOLATION_TREATMENT"), L("CODE"), 'I', L("")},
    {L("HOSPITAL_BREACH_DT"), L("BD_HL"), L(""), L("VT_DATE"), L(""), 'D', L("")},
    {L("MSE_DT1"), L("BD_HL"), L(""), L("DATE_IN_MSE"), L(""), 'D', L("")},
    {L("MSE_DT2"), L("BD_HL"), L(""), L("DATE_REG_MSE"), L(""), 'D', L("")},
    {L("MSE_DT3"), L("BD_HL"), L(""), L("DATE_VIEW_MSE"), L(""), 'D', L("")},
    {L("MSE_INVALID_GROUP"), L("BD_HL"), L(""), L("ISINVALIDCHANGE"), L(""), 'I', L("")},
    {L("MSE_INVALID_DAYS"), L("BD_HL"), L(""), L("MSE_INVALID_DAYS"), L(""), 'I', L("")},
    {L("MSE_RESULT"), L("BD_HL"), L("KL_STATUS_DISABILITY"), L("ID_STATUS_DISABILITY"), L("CODE"), 'I', L("")},
    {L("TREAT1_DT1"), L("BD_HL"), L(""), L("BDATE_LIBERATION1"), L(""), 'D', L("")},
    {L("TREAT1_DT2"), L("BD_HL"), L(""), L("EDATE_LIBERATION1"), L(""), 'D', L("")},
    {L("TREAT1_DOCTOR"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_DOCTOR1_NEW"), L("SHORTNAME"), 'Z', L("")},
    {L("TREAT1_DOCTOR_ROLE"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("CODETITLE"), L(""), 'Z', L("")},
    {L("TREAT1_DOCTOR2_ROLE"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("CODETITLE"), L(""), 'Z', L("")},
    {L("TREAT2_DOCTOR2_ROLE"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("CODETITLE"), L(""), 'Z', L("")},
    {L("TREAT3_DOCTOR2_ROLE"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("CODETITLE"), L(""), 'Z', L("")},
    {L("TREAT3_DOC2_ID"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_CHAIRMAN3_NEW"), L("IDENT_NUMBER"), 'Z', L("")},
    {L("TREAT2_DOC2_ID"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_CHAIRMAN2_NEW"), L("IDENT_NUMBER"), 'Z', L("")},
    {L("TREAT1_DOC2_ID"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_CHAIRMAN1_NEW"), L("IDENT_NUMBER"), 'Z', L("")},
    {L("TREAT2_DT1"), L("BD_HL"), L(""), L("BDATE_LIBERATION2"), L(""), 'D', L("")},
    {L("TREAT2_DT2"), L("BD_HL"), L(""), L("EDATE_LIBERATION2"), L(""), 'D', L("")},
    {L("TREAT2_DOCTOR"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_DOCTOR2_NEW"), L("SHORTNAME"), 'Z', L("")},
    {L("TREAT2_DOCTOR_ROLE"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("JOBTITLE"), L(""), 'Z', L("")},
    {L("TREAT3_DT1"), L("BD_HL"), L(""), L("BDATE_LIBERATION3"), L(""), 'D', L("")},
    {L("TREAT3_DT2"), L("BD_HL"), L(""), L("EDATE_LIBERATION3"), L(""), 'D', L("")},
    {L("TREAT3_DOCTOR"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_DOCTOR3_NEW"), L("SHORTNAME"), 'Z', L("")},
    {L("TREAT3_DOCTOR_ROLE"), L("BD_EMPLOYE_IN_INSURED"), L(""), L("JOBTITLE"), L(""), 'Z', L("")},
    {L("OTHER_STATE_DT"), L("BD_HL"), L(""), L("DATE_OTHER"), L(""), 'D', L("")},
    {L("RETURN_DATE_LPU"), L("BD_HL"), L(""), L("DATE_WORK"), L(""), 'D', L("")},
    {L("NEXT_LN_CODE"), L("BD_HL"), L(""), L(""), L(""), 'Z', L("")},
    {L("CALC_METHOD"), L("BD_HL"), L(""), L("CALC_METHOD"), L(""), 'I', L("")},
    {L("CALC_CONDITION1"), L("BD_HL"), L("KL_CONDITION_CALCULUS"), L("ID_CONDITION_CALCULUS1"), L("CODE"), 'I', L("")},
    {L("CALC_CONDITION2"), L("BD_HL"), L("KL_CONDITION_CALCULUS"), L("ID_CONDITION_CALCULUS2"), L("CODE"), 'I', L("")},
    {L("CALC_CONDITION3"), L("BD_HL"), L("KL_CONDITION_CALCULUS"), L("ID_CONDITION_CALCULUS3"), L("CODE"), 'I', L("")},
    {L("FORM1_DT"), L("BD_HL"), L(""), L("DATE_FORM_N1"), L(""), 'D', L("")},
    {L("RETURN_DATE_EMPL"), L("BD_HL"), L(""), L("BDATE_WORK_INSURE"), L(""), 'D', L("")},
    {L("DT1"), L("BD_HL"), L(""), L("BDATE_PERIOD"), L(""), 'D', L("")},
    {L("DT2"), L("BD_HL"), L(""), L("EDATE_PERIOD"), L(""), 'D', L("")},
    {L("CALC_DAYS"), L("BD_HL"), L(""), L("CALC_DAYS"), L(""), 'I', L("")},
    {L("EMPL_PAYMENT"), L("BD_HL"), L(""), L("SUMM_INSURED"), L(""), 'N', L("")},
    {L("KRV_PAYMENT"), L("BD_HL"), L(""), L("SUMM_KRV"), L(""), 'N', L("")},
    {L("PAYMENT"), L("BD_HL"), L(""), L(""), L(""), 'Z', L("")},
    {L("ADDR_HOUSE"), L("BD_ADDRESS"), L(""), L("A_HOME"), L(""), 'Z', L("")},
    {L("ADDR_BUILDING"), L("BD_ADDRESS"), L(""), L("A_KORP"), L(""), 'Z', L("")},
    {L("ADDR_FLAT"), L("BD_ADDRESS"), L(""), L("A_FLAT"), L(""), 'Z', L("")},
    {L("ADDR2_HOUSE"), L("BD_ADDRESS"), L(""), L("A_HOME"), L(""), 'Z', L("")},
    {L("ADDR2_BUILDING"), L("BD_ADDRESS"), L(""), L("A_KORP"), L(""), 'Z', L("")},
    {L("ADDR2_FLAT"), L("BD_ADDRESS"), L(""), L("A_FLAT"), L(""), 'Z', L("")},
    {L("WORK_CONTRACT_START_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_CONTRACT"), L("BDATE"), 'Z', L("")},
    {L("WORK_CONTRACT_FINISH_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_CONTRACT"), L("EDATE"), 'Z', L("")},
    {L("ROLE_WAGE"), L("BD_HL"), L(""), L("ROLE_WAGE"), L(""), 'N', L("")},
    {L("TREAT1_DOC_ID"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_DOCTOR1_NEW"), L("IDENT_NUMBER"), 'Z', L("")},
    {L("TREAT1_CHAIRMAN_VK"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_CHAIRMAN1_NEW"), L("SHORTNAME"), 'Z', L("")},
    {L("TREAT2_DOC_ID"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_DOCTOR2_NEW"), L("IDENT_NUMBER"), 'Z', L("")},
    {L("TREAT2_CHAIRMAN_VK"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_CHAIRMAN2_NEW"), L("SHORTNAME"), 'Z', L("")},
    {L("TREAT3_DOC_ID"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_DOCTOR3_NEW"), L("IDENT_NUMBER"), 'Z', L("")},
    {L("TREAT3_CHAIRMAN_VK"), L("BD_HL"), L("BD_EMPLOYES_DOC"), L("ID_EMPLOYES_CHAIRMAN3_NEW"), L("SHORTNAME"), 'Z', L("")},
    {L("CERT_TYPE"), L("BD_REFERENCE"), L("KL_REFERENCE_VIEW"), L("ID_REFERENCE_VIEW"), L("NAME"), 'Z', L("")},
    {L("REF_TYPE"), L("BD_REFERENCE"), L("KL_REFERENCE_VIEW"), L("ID_REFERENCE_VIEW"), L("NAME"), 'Z', L("")},
    {L("CERT_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("SERIES"), 'Z', L("")},
    {L("CERT_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("DATE_ISSUE"), 'Z', L("")},
    {L("CERT_BR"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("BDATE"), 'Z', L("")},
    {L("CERT_DT_DATE"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("EDATE"), 'Z', L("")},
    {L("CERT_SURNAME"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("NAME1"), 'Z', L("")},
    {L("CERT_NAME"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("NAME2"), 'Z', L("")},
    {L("CERT_PATRONIMIC"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_BASE"), L("NAME3"), 'Z', L("")},
    {L("REF_24_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_F24"), L("SERIES"), 'Z', L("")},
    {L("REF_24_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_F24"), L("DATE_ISSUE"), 'Z', L("")},
    {L("O_CERT_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_O"), L("SERIES"), 'Z', L("")},
    {L("O_CERT_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_O"), L("DATE_ISSUE"), 'Z', L("")},
    {L("HOLID_ORD_NO"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_CARE"), L("NUMBER"), 'Z', L(""), true},
    {L("HOLID_ORD_DT"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_CARE"), L("DATE_ORDER"), 'Z', L(""), true},
    {L("HOLID_DT_ST"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_CARE"), L("BDATE"), 'Z', L(""), true},
    {L("HOLID_DT_FN"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_CARE"), L("EDATE"), 'Z', L(""), true},
    {L("HOLID_CH_ORD_NO"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_POST"), L("NUMBER"), 'Z', L("")},
    {L("HOLID_CH_ORD_DT"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_POST"), L("DATE_ORDER"), 'Z', L("")},
    {L("HOLID_TYPE"), L("BD_HL"), L(""), L("HOLID_TYPE"), L(""), 'I', L("")},
    {L("HOLID_NO"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_PRE"), L("NUMBER"), 'Z', L("")},
    {L("HOLID_DT"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_PRE"), L("DATE_ORDER"), 'Z', L("")},
    {L("HOLID_DT_EX"), L("BD_HL"), L("BD_ORDER"), L("ID_ORDER_PRE"), L("BDATE"), 'Z', L("")},
    {L("WARD_REF_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_ADOPTION"), L("SERIES"), 'Z', L("")},
    {L("WARD_REF_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_ADOPTION"), L("DATE_ISSUE"), 'Z', L("")},
    {L("RESP_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_RES"), L("NUMBER"), 'Z', L("")},
    {L("RESP_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_RES"), L("DATE_ISSUE"), 'Z', L("")},
    {L("REF_FAMILY_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_FAMILY"), L("SERIES"), 'Z', L("")},
    {L("REF_FAMILY_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_FAMILY"), L("DATE_ISSUE"), 'Z', L("")},
    {L("REF_NPAY_FATHER_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_NOT_F"), L("SERIES"), 'Z', L("")},
    {L("REF_NPAY_FATHER_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_NOT_F"), L("DATE_ISSUE"), 'Z', L("")},
    {L("REF_NPAY_MOTHER_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_NOT_M"), L("SERIES"), 'Z', L("")},
    {L("REF_NPAY_MOTHER_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_NOT_M"), L("DATE_ISSUE"), 'Z', L("")},
    {L("CHILD_SER"), L("BD_HL"), L(""), L("CHILD_SER"), L(""), 'I', L("")},
    {L("MH_OUT"), L("BD_HL"), L(""), L("MN_OUT"), L(""), 'I', L("0")},
    {L("OTHER_CHILD_FLAG_DT"), L("BD_HL"), L(""), L("OTHER_CHILD_FLAG_DT"), L(""), 'I', L("0")},
    {L("OTHER_CHILD_FLAG_BR"), L("BD_HL"), L(""), L("OTHER_CHILD_FLAG_BR"), L(""), 'I', L("0")},
    {L("WARD_FLAG"), L("BD_HL"), L(""), L("WARD_FLAG"), L(""), 'I', L("")},
    {L("DT2_FACT"), L("BD_HL"), L(""), L("DT2_FACT"), L(""), 'D', L("")},
    {L("CALC_PERIOD"), L("BD_HL"), L(""), L("CALC_PERIOD"), L(""), 'D', L("")},
    {L("REF_NPAY_OTHER_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_NPAY_OTHER"), L("SERIES"), 'Z', L("")},
    {L("REF_NPAY_OTHER_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_NPAY_OTHER"), L("DATE_ISSUE"), 'Z', L("")},
    {L("REF_NPAY_WORK_NO"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_OTW"), L("SERIES"), 'Z', L("")},
    {L("REF_NPAY_WORK_DT"), L("BD_HL"), L("BD_REFERENCE"), L("ID_REFERENCE_OTW"), L("DATE_ISSUE"), 'Z', L("")},
    {L("RESIDENT_CODE"), L("BD_EMPLOYES_INSUR"), L("KL_COUNTRYS"), L("ID_COUNTRY"), L("ISO_DIG"), 'Z', L("")},
    {L("REASON_EMPL"), L("BD_HL"), L(""), L("REASON_EMPL"), L(""), 'I', L("")},
    {L("ID3_TYPE"), L("BD_DOC_EMPLOYES"), L("KL_VIEW_DOC_EMPLOYE"), L("ID_VIEW_DOC_EMPLOYE"), L("CODE"), 'Z', L("")},
    {L("ID3_NO"), L("BD_DOC_EMPLOYES"), L(""), L("NUM"), L(""), 'Z', L("")},
    {L("ID3_DT"), L("BD_DOC_EMPLOYES"), L(""), L("DATEDOC"), L(""), 'Z', L("")},
    {L("EMPL_NOTE"), L("BD_HL"), L(""), L("NOTES"), L(""), 'S', L("")},
};

} // namespace

std::span<const Temp1MapEntry> Temp1LineMap() { return kMap; }

const Temp1MapEntry *findTemp1Entry(QStringView name) {
    for (const Temp1MapEntry &entry : kMap) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QString temp1TargetColumn(const Temp1MapEntry &entry, const QString &lastBenefitType) {
    if (entry.orderByBenefitType)
        return lastBenefitType == QLatin1String("2") ? QStringLiteral("ID_ORDER_BER") : QStringLiteral("ID_ORDER_CARE");
    return entry.targetColumn;
}

std::optional<QString> temp1CaseLine(QStringView name, const QString &value, const QString &lastBenefitType) {
    const Temp1MapEntry *entry = findTemp1Entry(name);
    if (!entry)
        return std::nullopt;
    return temp1CaseLine(*entry, value, lastBenefitType);
}

QString temp1CaseLine(const Temp1MapEntry &entry, const QString &value, const QString &lastBenefitType) {
    const QString shown = value.isEmpty() ? QString(entry.whenEmpty) : value;
    return Refbooks::Insured::joinImportFields({QString(entry.name), shown, QString(entry.targetTable),
                                                QString(entry.lookupTable), temp1TargetColumn(entry, lastBenefitType),
                                                QString(entry.lookupColumn), QString(QChar::fromLatin1(entry.kind))});
}

namespace {

bool isDateName(QStringView name) {
    // OTHER_CHILD_FLAG_DT and the like are flags about a date, not dates.
    if (name.contains(u"FLAG"))
        return false;
    static const QRegularExpression date(QStringLiteral("(^|_)(DT[0-9]?|DATE)(_|$)|^BIRTHDAY$|^DATE[0-9]$"));
    return date.match(name.toString()).hasMatch();
}

bool isCertificateName(QStringView name) {
    return name == u"LN_CODE" || name == u"PREV_LN_CODE" || name == u"NEXT_LN_CODE" || name == u"PARENT_CODE";
}

} // namespace

void CheckTemp1Value(QStringView name, const QString &value, bool certificateRequired) {
    namespace T = Platform::Text;
    const QString where = QStringLiteral("элемент ") + name.toString();
    if (isCertificateName(name)) {
        T::ReadOutsideCode(value, where, {12}, !(certificateRequired && name == u"LN_CODE"));
        return;
    }
    if (name.endsWith(u"OGRN")) {
        T::ReadOutsideCode(value, where, {13, 15});
        return;
    }
    if (name == u"GENDER") {
        const QString t = T::OutsideTrim(value).toUpper();
        static const QStringList known{QStringLiteral("М"), QStringLiteral("Ж"), QStringLiteral("M"),
                                       QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("1")};
        if (!t.isEmpty() && !known.contains(t))
            throw T::OutsideTextError(
                QStringLiteral("Неверное значение \"%1\" (%2): ожидается пол М или Ж (0 или 1).").arg(T::OutsideTrim(value), where));
        return;
    }
    const Temp1MapEntry *entry = findTemp1Entry(name);
    const char kind = entry ? entry->kind : 0;
    if (kind == 'D' || isDateName(name)) {
        T::ReadOutsideDate(value, where);
        return;
    }
    if (kind == 'I') {
        T::ReadOutsideInteger(value, where);
        return;
    }
    if (kind == 'N') {
        T::AmountLimits limits;
        limits.integerDigits = 16; // the NUMERIC(18,2) of the case's amounts
        T::CheckOutsideAmount(value, where, limits);
    }
}

QString temp1HeaderLine(const QString &rootName, const std::array<QString, 6> &attributes) {
    QStringList fields{rootName};
    for (const QString &a : attributes)
        fields << a;
    fields << QStringLiteral("Z");
    return Refbooks::Insured::joinImportFields(fields);
}

QString temp1PeriodLine(Temp1PeriodList list, int period, int item, const QString &name, const QString &value) {
    const bool excl = list == Temp1PeriodList::PeriodsExcl;
    return Refbooks::Insured::joinImportFields({excl ? QStringLiteral("PERIODS_EXCL") : QStringLiteral("PERIODS"),
                                                QString::number(period), QString::number(item), name,
                                                Platform::Text::DelphiTrim(value), QString(),
                                                excl ? QStringLiteral("E") : QStringLiteral("P")});
}

void RepairUtf8Lines(QStringList &lines) {
    QString joined;
    for (const QString &line : std::as_const(lines))
        joined += line + QLatin1String("\r\n");
    // The program's texts are windows-1251 bytes; a character outside that code page cannot have
    // come from a byte typed one at a time.
    if (!Platform::Text::canEncode(joined, Platform::Text::CodePage::Windows1251))
        return;
    const QByteArray bytes = Platform::Text::toCp1251(joined);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError() || decoded.isEmpty())
        return;
    // As the program stores it: windows-1251, "?" for what has no byte there.
    QStringList repaired = Platform::Text::fromCp1251(Platform::Text::toCp1251(decoded)).split(QLatin1String("\r\n"));
    // The last line's CR LF ends the text; it starts no line of its own.
    if (!repaired.isEmpty() && repaired.constLast().isEmpty())
        repaired.removeLast();
    lines = repaired;
}

} // namespace Benefits::Import

// Run C: the earnings and parameters of the calculation, the certificate itself, the voucher,
// the doctors of the release periods, the change of status, the accident act's date and the paid
// period.

#include "validation_rules.h"

namespace Benefits::Internal {

namespace {

// Used by C21 and C22 only; B1 and B2 look at 018 alone and together with REASON1 04.
bool voucherCondition(const Check &c) { return c.is("REASON2", {"017", "018", "019"}); }
// A missing method reads as -1, which equals neither 0 nor 1, so the rules that depend on the
// method stay silent for it rather than failing.
QString method(const Check &c) { return c.textOr("CALC_METHOD", "-1"); }
// Narrower than the function of the same name in run A, which also takes kind 13. A16 therefore
// asks for a number on a certificate of kind 13, while C16 does not ask for its date of issue.
bool certificateKind(const Check &c) { return c.kind({"2", "1", "6"}); }

// The doctor's position in the case's medical organisation; empty when there is none.
QString jobTitle(Check &c, int k) {
    // The number goes in the middle of one name and at the end of the other: for k = 2 the fields
    // are ID_EMPLOYES_DOCTOR2_NEW and ID_DOCTOR_INSURED_2.
    const QByteArray doctor = "ID_EMPLOYES_DOCTOR" + QByteArray::number(k) + "_NEW";
    const QByteArray employment = "ID_DOCTOR_INSURED_" + QByteArray::number(k);
    // Missing ids are passed as 0, so the query is run even when the case names no doctor or no
    // organisation. The position depends on the organisation, which is why a named doctor can
    // still fail C27, C29 or C31.
    return c.queryText(QStringLiteral("select pr.jobtitle jobtitle from get_jobtittle_empl(:doctor, :med, 2, :employment) pr"),
                       {{"doctor", c.idOrZero(doctor.constData())},
                        {"med", c.idOrZero("ID_INSURED_MED")},
                        {"employment", c.idOrZero(employment.constData())}},
                       "JOBTITLE");
}

bool doctorNamed(Check &c, int k) {
    // A doctor found with an empty short name counts as not named, the same as no doctor at all.
    const QByteArray doctor = "ID_EMPLOYES_DOCTOR" + QByteArray::number(k) + "_NEW";
    return !c.queryText(QStringLiteral("select shortname from bd_employes_doc where id = :doctor"),
                        {{"doctor", c.idOrZero(doctor.constData())}}, "SHORTNAME")
                .isEmpty();
}

// A release period of more than 15 days, both counted, that lacks its doctor or the chairman of
// the medical commission. A period without a start is not measured: B28 to B30 name that gap.
bool commissionMissing(const Check &c) {
    // Each release is measured alone and the lengths are not added up: two releases of 10 days
    // each need no chairman.
    for (int k = 1; k <= 3; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QByteArray start = "BDATE_LIBERATION" + n, end = "EDATE_LIBERATION" + n;
        const QByteArray doctor = "ID_EMPLOYES_DOCTOR" + n + "_NEW", chairman = "ID_EMPLOYES_CHAIRMAN" + n + "_NEW";
        const auto b = c.date(start.constData()), e = c.date(end.constData());
        // daysTo leaves out the first day, hence the 1 added. From 1 to 15 March it gives 14 + 1 =
        // 15 and the release is skipped; from 1 to 16 March it gives 16 and the signatures are
        // needed. An end before the start gives a number below 15 and is skipped too.
        if (!b || !e || b->daysTo(*e) + 1 <= 15)
            continue;
        // Either one missing is enough, and the first such release ends the search, since the
        // message does not say which release it is.
        if (c.empty(doctor.constData()) || c.empty(chairman.constData()))
            return true;
    }
    return false;
}

// C6: the earnings the calculation needs are missing. The check only reports it: it writes
// nothing, so that checking a case twice says the same.
void earningsMissing(Check &c, QStringList &out) {
    if (!c.kind({"2", "1", "6", "5"}))
        return;
    // In these fields -1 stands for a value not entered. For method 0 the wage and the average
    // must both be -1, and for method 1 both yearly sums, so a single entered value already
    // satisfies the rule. Any other method leaves without a message.
    const QString m = method(c);
    const bool byWage = c.is("ROLE_WAGE", {"-1"}) && c.is("BASE_AVG_SAL", {"-1"}) && m == u"0";
    const bool byYears = c.is("BASE_SUM1", {"-1"}) && c.is("BASE_SUM2", {"-1"}) && m == u"1";
    if (!byWage && !byYears)
        return;
    // Only methods 0 and 1 get this far, so the method alone tells which message fits. For kinds 2
    // and 5 with method 0 the message of C4 comes as well, as its condition is the same.
    out << (m == u"0" ? QStringLiteral("Не корректные данные. Необходимо ввести средний заработок для исчисления пособия.[83_1o].")
                      : QStringLiteral("Не корректные данные. Необходимо ввести значения среднего заработка за каждый "
                                       "расчетный год.[83_1o]."));
}

void medicalOrganisation(Check &c, QStringList &out) {
    if (!certificateKind(c))
        return;
    // The organisation's OGRN is asked for only once the organisation is named, so the user is not
    // told of both gaps at once.
    if (c.empty("ID_INSURED_MED"))
        out << QStringLiteral("Необходимо указать медучреждение .[89_6o].");
    else if (c.empty("LPU_OGRN"))
        out << QStringLiteral("Необходимо заполнить поля ОГРН ЛПУ  [89_7o].");
}

} // namespace

const std::vector<Rule> &runC() {
    // C25 to C28 concern release 1 and hold for every certificate of this run's kinds, whereas C29
    // to C32 begin only when release 2 or 3 has a start. C6 and C19 pass a function instead of a
    // test, as each chooses between two messages.
    static const std::vector<Rule> rules = {
        {"C1",
         [](Check &c) {
             // An empty year reads as -1 and so fails like any year before 2005: 2004 is reported,
             // 2005 passes. One bad year of the two is enough. A year of -1 also sets off C8 for
             // the kinds listed there, so both messages can appear.
             return (c.integer("YEAR1", -1) < 2005 || c.integer("YEAR2", -1) < 2005) && method(c) == u"1" &&
                    !c.kind({"4", "3"});
         },
         "Не корректные данные. Неправильно указано поле -Год  на который заменили-  (год по которому определяется "
         "средняя зарплата не ранее 2005 года) .[76]."},
        {"C2", [](Check &c) { return c.is("OWNER_FLAG", {"0"}) && c.empty("ID_EMPLOYES_PROXY_NEW"); },
         "Необходимо выбрать уполномоченного представителя  .[80o_1]."},
        {"C3",
         [](Check &c) {
             // The proxy's identity document must be the one the proxy's row points to and must be
             // marked as actual. When no proxy is chosen the lookup runs with id 0, so this
             // message can follow that of C2.
             return c.is("OWNER_FLAG", {"0"}) &&
                    c.queryText(QStringLiteral("select 1 res from bd_employes_other e, bd_doc_employes ed"
                                               " where e.id = :proxy and ed.id = e.id_doc_employes and ed.is_actual = 1"),
                                {{"proxy", c.idOrZero("ID_EMPLOYES_PROXY_NEW")}}, "RES")
                        .isEmpty();
         },
         "Не корректные данные. У уполномоченного представителя необходимо ввести данные о удостоверяющем документе "
         ".[80o]."},
        {"C4",
         [](Check &c) {
             // The wage is asked for only while the average is missing too; entering either one
             // ends the message.
             return method(c) == u"0" && c.kind({"2", "5"}) && c.is("BASE_AVG_SAL", {"-1"}) && c.is("ROLE_WAGE", {"-1"});
         },
         "Не корректные данные. Необходимо ввести должностной оклад застрахованного лица .[82o]."},
        {"C5", [](Check &c) { return method(c) == u"0" && c.kind({"2", "5"}) && c.is("BASE_CALC_DAYS", {"-1"}); },
         "Не корректные данные. Необходимо ввести число календарных дней, учитываемых в расчетном периоде .[83o]."},
        {"C6", nullptr, nullptr, earningsMissing},
        {"C7",
         [](Check &c) {
             // Reports only when both replaced years are missing; one entered year is enough here,
             // while C8 insists on both of its years.
             return method(c) == u"1" && c.is("YEAR_CHANGE_FLAG", {"1"}) && c.is("YEAR1_OLD", {"-1"}) &&
                    c.is("YEAR2_OLD", {"-1"});
         },
         "Не корректные данные. Необходимо ввести  года изменения для расчета.[85o]."},
        {"C8",
         [](Check &c) {
             // One missing year is enough. Only the value -1 is caught here; a year that is
             // entered but too early is left to C1.
             return c.kind({"2", "1", "6", "5"}) && method(c) == u"1" &&
                    (c.is("YEAR1", {"-1"}) || c.is("YEAR2", {"-1"}));
         },
         "Не корректные данные. Необходимо ввести  года для расчета.[84o]."},
        {"C9", [](Check &c) { return c.kind({"2", "5"}) && method(c) == u"0" && c.empty("CALC_MH_PERIOD_START"); },
         "Не корректные данные. Не введено значение начала расчетного периода по материнству .[88o]."},
        {"C10",
         [](Check &c) {
             // Waits for the start to be filled, so C9 and C10 are not given together: first the
             // start is asked for, then the end.
             return c.kind({"2", "5"}) && method(c) == u"0" && c.filled("CALC_MH_PERIOD_START") &&
                    c.empty("CALC_MH_PERIOD_FINISH");
         },
         "Не корректные данные. Не введено значение окончания расчетного периода по материнству .[89o]."},
        {"C11",
         [](Check &c) {
             // A missing rate counts as 0 and is reported like an entered 0 or a negative value;
             // 0.5 passes.
             return c.kind({"2", "1", "6", "5", "9"}) && c.row().number(QStringLiteral("KF_SHORT_DAY")).value_or(0) <= 0;
         },
         "Не корректные данные. Необходимо ввести  поле -Ставка (от 0 до 1)-.[85_1o]."},
        {"C12", [](Check &c) { return c.integer("ID_LIVE_CONDITION", 0) != 0 && c.integer("LIVE_COND_FLAG", 0) == 0; },
         "Не корректные данные. Необходимо ввести параметр Условия проживания/работы[live_cond_flag] .[86o]."},
        {"C13", [](Check &c) { return c.integer("ID_LIVE_CONDITION", 0) == 0 && c.integer("LIVE_COND_FLAG", 0) != 0; },
         "Не корректные данные. Необходимо ввести параметр Место проживания/работы[id_live_condition] .[87o]."},
        {"C14", [](Check &c) { return certificateKind(c) && c.textOr("ISFIRST", "-1") == u"-1"; },
         "Необходимо  указать первичный ЛН или продолжение .[89_2o]."},
        {"C15", [](Check &c) { return certificateKind(c) && c.is("ISCOPY", {"-1"}); },
         "Необходимо  указать дубликат или оригинал ЛН .[89_3o]."},
        {"C16", [](Check &c) { return certificateKind(c) && c.empty("DATE_OUT"); }, "Необходимо ввести дату выдачи ЛН .[89_4o]."},
        {"C17",
         [](Check &c) {
             // Documents handed in on the day of issue pass, a day earlier they are reported.
             // REASON2 020 is exempt, and a missing date is not compared; a missing date of issue
             // is named by C16.
             const auto out = c.date("DATE_OUT"), handed = c.date("DOC_DT1");
             return certificateKind(c) && out && handed && *handed < *out && !c.is("REASON2", {"020"});
         },
         "Не корректные данные.Дата выдачи ЛН не может быть позже даты предоставления пакета документов .[120_3c]."},
        {"C18", [](Check &c) { return c.kind({"1", "6"}) && commissionMissing(c); },
         "Необходимо указать председателя ВК. Период болезни превышает 15 дней .[121c]."},
        {"C19", nullptr, nullptr, medicalOrganisation},
        {"C20", [](Check &c) { return c.empty("BDATE_PERMIT") && c.filled("REASON3"); },
         "Не корректные данные. Необходимо ввести дату изменения причины нетрудоспособности  .[91o]."},
        {"C21", [](Check &c) { return c.filled("BDATE_PERMIT") && c.empty("EDATE_PERMIT") && voucherCondition(c); },
         "Не корректные данные. Необходимо ввести дату окончания путевки  .[92o]."},
        {"C22",
         [](Check &c) {
             // A21-style pairing is avoided: the dates of the voucher belong to C20 and C21, and
             // this rule asks only for its number and the sanatorium's OGRN, once the voucher has
             // a start.
             return c.filled("BDATE_PERMIT") && voucherCondition(c) &&
                    (c.empty("SANATORIUM_OGRN") || c.empty("NUMBER_PERMIT"));
         },
         "Необходимо заполнить поля номер путевки и огрн санатория [93o]."},
        {"C23", [](Check &c) { return c.kind({"2", "3"}) && c.empty("ISEARLYPERIOD"); },
         "Не корректные данные. Не введено значение параметра постановки на учет в ранние сроки беременности .[94o]."},
        {"C24",
         [](Check &c) {
             // B24 reports the same empty status beside a filled DATE_OTHER for any kind of
             // benefit and whatever DATE_WORK holds, so a case caught here gets both messages.
             return certificateKind(c) && c.empty("DATE_WORK") && c.filled("DATE_OTHER") && c.empty("ID_STATUS_DISABILITY");
         },
         "Не корректные данные. Не введено значение параметра изменение статуса нетрудоспособного .[94_1o]."},
        {"C25", [](Check &c) { return certificateKind(c) && c.empty("BDATE_LIBERATION1"); },
         "Не корректные данные. Не введено значение даты начала освобождения 1 от работы  .[94_2o]."},
        {"C26", [](Check &c) { return certificateKind(c) && c.empty("EDATE_LIBERATION1"); },
         "Не корректные данные. Не введено значение даты окончания освобождения 1 от работы  .[94_3o]."},
        {"C27", [](Check &c) { return certificateKind(c) && jobTitle(c, 1).isEmpty(); },
         "Не введено значение должности врача 1 (освобождение от работы)  .[94_4o]."},
        {"C28", [](Check &c) { return certificateKind(c) && !doctorNamed(c, 1); },
         "Не введено ФИО врача 1 (освобождение от работы)  .[94_5o]."},
        {"C29", [](Check &c) { return c.filled("BDATE_LIBERATION2") && jobTitle(c, 2).isEmpty(); },
         "Не введено значение должности врача 2 (освобождение от работы)  .[94_6o]."},
        {"C30", [](Check &c) { return c.filled("BDATE_LIBERATION2") && !doctorNamed(c, 2); },
         "Не введено ФИО врача 2 (освобождение от работы)  .[94_7o]."},
        {"C31", [](Check &c) { return c.filled("BDATE_LIBERATION3") && jobTitle(c, 3).isEmpty(); },
         "Не введено значение должности врача 3 (освобождение от работы)  .[94_8o]."},
        {"C32", [](Check &c) { return c.filled("BDATE_LIBERATION3") && !doctorNamed(c, 3); },
         "Не введено ФИО врача 3 (освобождение от работы)  .[94_9o]."},
        {"C33",
         [](Check &c) {
             // Status 31 calls for a following certificate, which is found through its link back:
             // a row whose id_hl_parent is this case's ID. A following certificate that exists but
             // has no number yet is reported like a missing one.
             return certificateKind(c) && c.filled("ID_STATUS_DISABILITY") && c.is("CODE_STATUS_DISABILITY", {"31"}) &&
                    c.queryText(QStringLiteral("select first 1 hp.number from bd_hl hp where hp.id_hl_parent = :id"),
                                {{"id", c.idOrZero("ID")}}, "NUMBER")
                        .isEmpty();
         },
         "Не корректные данные. Не указан номер следующего ЛН. Необходимо создать ЛН как продолжение текущего "
         ".[95_3o]."},
        {"C34",
         [](Check &c) {
             // These statuses need the date of the change. Status 31 is not in the list, since C33
             // asks it for the next certificate instead.
             return certificateKind(c) && c.filled("ID_STATUS_DISABILITY") &&
                    c.is("CODE_STATUS_DISABILITY", {"32", "33", "34", "36"}) && c.empty("DATE_OTHER");
         },
         "Не корректные данные. Не введено значение даты изменение статуса нетрудоспособного(поле -Иное-) "
         ".[95_1o]."},
        {"C35",
         [](Check &c) {
             // REASON3 cannot be 04 and 02 at once, so the exception matters only for REASON1 04
             // later changed to 02. Filling the date has a consequence: B16 then demands benefit
             // kind 6 and a filled REASON1.
             return (c.is("REASON1", {"04"}) || c.is("REASON3", {"04"})) && !c.is("REASON3", {"02"}) &&
                    c.empty("DATE_FORM_N1");
         },
         "Необходимо заполнить поле дата  Акта формы Н1. [96o]."},
        {"C36", [](Check &c) { return certificateKind(c) && (c.empty("BDATE_PERIOD") || c.empty("EDATE_PERIOD")); },
         "Необходимо заполнить поле дат периода исчисления пособия. [97o]."},
    };
    return rules;
}

} // namespace Benefits::Internal

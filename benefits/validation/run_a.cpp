// Run A: dates in order, continuity of the release periods, the employment-contract range, the
// basic certificate fields and the checks against the insured person's sex.

#include "validation_rules.h"

namespace Benefits::Internal {

namespace {

// Shared by both branches of contractRange, first certificate and continuation, so the wording
// must suit either lower or upper limit.
const char kStartOutside[] = "Дата НАЧАЛА страхового случая НЕ входит в диапазон трудового договора.";
const char kEndOutside75[] =
    "Дата ОКОНЧАНИЯ страхового случая НЕ входит в диапазон трудового договора с учетом 75 дней.";
// Used for reason 11 only, where the end of the paid period is held against the contract's start
// and no days after its end are counted.
const char kEndOutside[] = "Дата ОКОНЧАНИЯ страхового случая НЕ входит в диапазон трудового договора.";

// Gate of A11 to A14. contractRange dereferences both dates of the paid period without a test of
// its own, so the two filled() conditions on them must stay here. Without a named contract nothing
// is compared at all; B31 covers that case for the same condition 46.
bool contractRangeApplies(const Check &c) {
    return c.filled("ID_REFERENCE_CONTRACT") && c.filled("BDATE_PERIOD") && c.filled("EDATE_PERIOD") &&
           c.is("CALC_CONDITION_1", {"46"});
}

// The contract's start and end (day 0 where the row or the value is missing).
void readContract(Check &c) {
    // The contract must match by its id and by its owner: a reference that belongs to another
    // person gives no row and ends as day 0. The conditions on kr.code and ko.code drop rows with
    // no match, so the left joins work as inner joins here.
    const CaseSnapshot r = c.query(
        QStringLiteral("select br.bdate add1, br.edate add2 from bd_reference br"
                       " left join kl_reference_view kr on kr.id = br.id_reference_view"
                       " left join kl_type_object ko on ko.int_code = br.type_object"
                       " where kr.code = 'CON' and ko.code = 'ISR' and br.id_object_new = :person and br.id = :contract"),
        {{"person", c.row().value(QStringLiteral("ID_EMPLOYES"))},
         {"contract", c.row().value(QStringLiteral("ID_REFERENCE_CONTRACT"))}});
    // The results stay in the Check, not in a local, and contractRange reads them from there. A
    // missing start becomes day 0, which no ordinary date precedes, so the tests against the start
    // pass. A missing end also becomes day 0, and ordinary dates then lie far after it, so the
    // tests against the end report them.
    c.contractStart = r.date(QStringLiteral("ADD1")).value_or(dayZero());
    c.contractEnd = r.date(QStringLiteral("ADD2")).value_or(dayZero());
}

// A11 to A14: the start and the end of the paid period against the contract's range; a first
// certificate may end 74 days after the contract, a continuation 73 (the message names 75).
void contractRange(Check &c, QStringList &out) {
    if (!contractRangeApplies(c))
        return;
    readContract(c);
    // Dereferencing relies on contractRangeApplies having found both dates filled.
    const QDate bp = *c.date("BDATE_PERIOD"), ep = *c.date("EDATE_PERIOD");
    const QDate cs = c.contractStart, ce = c.contractEnd;
    // A case whose ISFIRST is neither 1 nor 0 passes through both branches and the loop below
    // without a message.
    const bool first = c.is("ISFIRST", {"1"}), continuation = c.is("ISFIRST", {"0"});
    const bool social = c.is("REASON1", {"11"});
    auto add = [&out](const char *line) { out << QString::fromUtf8(line); };
    // The start is moved back three days before it is compared. With a contract from 10 March to
    // 31 March, a period starting 13 March passes (10 March) and 12 March fails (9 March); at the
    // other side 3 April passes (31 March) and 4 April fails.
    if (first && (bp.addDays(-3) < cs || bp.addDays(-3) > ce))
        add(kStartOutside);
    // A continuation is moved back two days, not three: for a contract from 10 March, 12 March
    // passes and 11 March fails. The upper limit is looser, 73 days after the contract's end, so
    // an end of 31 March allows a start up to 12 June. Reason 11 drops that upper limit. The else
    // keeps the message from being written twice.
    if (continuation) {
        if (bp.addDays(-2) < cs)
            add(kStartOutside);
        else if (!social && bp > ce.addDays(73))
            add(kStartOutside);
    }
    // At most one of the two pairs applies, so the loop adds one line at most. For a contract
    // ending 31 March, the paid period may end on 13 June for a first certificate and on 12 June
    // for a continuation.
    for (const auto &[applies, days] : {std::pair{first, 74}, std::pair{continuation, 73}}) {
        if (!applies)
            continue;
        if (!social) {
            if (ep > ce.addDays(days) || ep < cs)
                add(kEndOutside75);
        } else if (ep < cs) {
            add(kEndOutside);
        }
    }
}

// The relative k of the case is the person's mother in the link of the paid period's year.
bool motherLink(Check &c, const char *relative) {
    // The links are kept by year, so the year of the paid period picks the row. Without a start
    // the year is that of day 0, 1899.
    const QDate d = c.date("BDATE_PERIOD").value_or(dayZero());
    return c.queryText(QStringLiteral("select 1 res from bd_link_parent_relat l"
                                      " left join kl_relative_link kl on kl.id = l.id_relative_link"
                                      " where l.id_employe_par = :person and l.id_employe_rel = :relative"
                                      " and extract(year from cast(:d as date)) = l.year_serv_days"
                                      " and kl.code = '38'"),
                       {{"person", c.idOrZero("ID_EMPLOYES")}, {"relative", c.idOrZero(relative)}, {"d", d}},
                       "RES")
        .size() > 0;
}

// Run C has a function of the same name with a shorter list, without kind 13. Both sit in unnamed
// namespaces, so a change here does not reach the rules of run C.
bool certificateKind(const Check &c) { return c.kind({"1", "2", "6", "13"}); }
// Gate of A21 to A26. It stands first in their conditions, so the queries of A25 and A26 are not
// run for anyone else.
bool man(const Check &c) { return c.is("SEX", {"0"}); }

} // namespace

const std::vector<Rule> &runA() {
    // Built once, at the first call, and handed out by reference. An entry has either a test with
    // its message, or two nulls and a function that writes its own lines, as A11-A14 does because
    // one pass can give several different messages.
    static const std::vector<Rule> rules = {
        {"A1", [](Check &c) { return startAfterEnd(c, "DOWNTIME_START", "DOWNTIME_FINISH"); },
         "Дата начала превышает дату окончания простоя. "},
        {"A2", [](Check &c) { return startAfterEnd(c, "CALC_MH_PERIOD_START", "CALC_MH_PERIOD_FINISH"); },
         "Дата начала превышает дату окончания расчетного периода для пособий по материнству. "},
        {"A3", [](Check &c) { return startAfterEnd(c, "BDATE_LIBERATION1", "EDATE_LIBERATION1"); },
         "Дата начала превышает дату окончания освобождения от работы 1. "},
        {"A4", [](Check &c) { return startAfterEnd(c, "BDATE_LIBERATION2", "EDATE_LIBERATION2"); },
         "Дата начала превышает дату окончания освобождения от работы 2. "},
        {"A5", [](Check &c) { return startAfterEnd(c, "BDATE_LIBERATION3", "EDATE_LIBERATION3"); },
         "Дата начала превышает дату окончания освобождения от работы 3. "},
        {"A6", [](Check &c) { return startAfterEnd(c, "BDATE_STACIONARY", "EDATE_STACIONARY"); },
         "Дата начала превышает дату окончания нахождения в стационаре.. "},
        {"A7", [](Check &c) { return startAfterEnd(c, "BDATE_PERMIT", "EDATE_PERMIT"); },
         "Дата начала превышает дату окончания путевки.. "},
        {"A8",
         [](Check &c) {
             // A start one day after the end is let through: with an end on 9 May, a start on 10
             // May passes and 11 May fails. A missing date is not reported here; C36 asks for
             // both.
             const auto b = c.date("BDATE_PERIOD"), e = c.date("EDATE_PERIOD");
             return b && e && *b > e->addDays(1);
         },
         "Дата начала превышает дату окончания периода за который выплачивается пособие.. "},
        {"A9",
         [](Check &c) {
             // A breach of the regime with code 2 excuses the gap between the releases; A10 makes
             // the same exception.
             return notAdjacent(c, "BDATE_LIBERATION1", "EDATE_LIBERATION1", "BDATE_LIBERATION2") &&
                    !c.is("ID_VIOLATION_TREATMENT", {"2"});
         },
         "Нарушение непрерывности освобождения от работы 1 и 2. "},
        {"A10",
         [](Check &c) {
             return notAdjacent(c, "BDATE_LIBERATION2", "EDATE_LIBERATION2", "BDATE_LIBERATION3") &&
                    !c.is("ID_VIOLATION_TREATMENT", {"2"});
         },
         "Нарушение непрерывности освобождения от работы 2 и 3. "},
        {"A11-A14", nullptr, nullptr, contractRange},
        {"A15", [](Check &c) { return certificateKind(c) && c.empty("REASON1"); },
         "Необходимо указать причину нетрудоспособности [1]."},
        {"A16", [](Check &c) { return certificateKind(c) && c.empty("NUMBER"); },
         "Необходимо заполнить поле НОМЕР ЛН [1, 89_1o]."},
        {"A17",
         [](Check &c) { return c.kind({"1", "2"}) && (c.empty("AGE_YEAR_INSURED") || c.empty("AGE_MONTH_INSURED")); },
         "Необходимо заполнить поля страхового стажа [01]."},
        {"A18", [](Check &c) { return certificateKind(c) && c.empty("ID_DOC_EMPLOYES"); },
         "Необходимо указать актуальный документ удостоверяющий застрахованное лицо [1]."},
        {"A19", [](Check &c) { return c.is("ISFIRST", {"0"}) && c.empty("ID_HL_PARENT"); },
         "Необходимо заполнить поле номера исходного ЛН [3]."},
        // An empty birthday is not compared: the issue date cannot lie before a date not given.
        {"A20",
         [](Check &c) {
             // The comparison includes equality, so a certificate issued on the day of birth is
             // reported as well.
             const auto out = c.date("DATE_OUT"), birthday = c.date("BIRTHDAY");
             return out && birthday && *out <= *birthday;
         },
         "Не корректные данные. Дата рождения застрахованного лица позже даты выдачи ЛН [6]."},
        {"A21", [](Check &c) { return man(c) && c.is("REASON1", {"05"}); },
         "Не корректные данные. Причина нетрудоспособности 1 (мужчина - беременность)[7]."},
        {"A22", [](Check &c) { return man(c) && c.is("REASON2", {"020"}); },
         "Не корректные данные. Условие лечения (мужчина - доп. отпуск по беременности)[7]."},
        {"A23", [](Check &c) { return man(c) && c.is("REASON3", {"05"}); },
         "Не корректные данные. Причина нетрудоспособности 2 (мужчина - беременность)[7]."},
        {"A24", [](Check &c) { return man(c) && c.is("ISEARLYPERIOD", {"1"}); },
         "Не корректные данные. Учет на ранних сроках беременности (мужчина)[7]."},
        {"A25",
         [](Check &c) { return man(c) && c.filled("ID_EMPLOYES_RELATION1") && motherLink(c, "ID_EMPLOYES_RELATION1"); },
         "Не корректные данные. Код родственной связи 1- 38(мать). Застрахованное лицо - мужчина[7]."},
        {"A26",
         [](Check &c) { return man(c) && c.filled("ID_EMPLOYES_RELATION2") && motherLink(c, "ID_EMPLOYES_RELATION2"); },
         "Не корректные данные. Код родственной связи 2- 38(мать). Застрахованное лицо - мужчина[7]."},
    };
    return rules;
}

} // namespace Benefits::Internal

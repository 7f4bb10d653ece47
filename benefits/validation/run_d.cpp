// Run D: radiation exposure, child-care leave and the child's documents, the birth grant, the
// early-pregnancy certificate, the earnings of downtime periods, the control digits of the
// identifiers (when the database demands them) and the early-pregnancy lump sum of recent periods.

#include "validation_rules.h"

#include <core/data/checks.h>

#include <cmath>

namespace Benefits::Internal {

namespace {

bool radiationCondition(const Check &c) {
    return (c.is("CALC_CONDITION_1", {"43"}) || c.is("CALC_CONDITION_2", {"43"}) || c.is("CALC_CONDITION_3", {"43"})) &&
           (c.empty("CODE_NUCLEAR") || c.empty("ID_LIVE_CONDITION"));
}

// A date of a one-column query; day 0 when there is no row or no value.
QDate queryDate(Check &c, const QString &sql, const QVariant &id) {
    return c.query(sql, {{"id", id}}).date(QStringLiteral("EDATE")).value_or(dayZero());
}

// D7: the care leave ends more than 18 whole months (of 30.4375 days) from the child's birth.
bool careLeaveTooLong(Check &c) {
    if (!c.kind({"5"}) || c.textOr("ID_ORDER_CARE", "0") == u"0")
        return false;
    const QDate end = queryDate(c, QStringLiteral("select oc.edate edate from bd_order oc where oc.id = :id"),
                                c.idOrZero("ID_ORDER_CARE"));
    const QDate birth = queryDate(c, QStringLiteral("select rb.bdate edate from bd_reference rb where rb.id = :id"),
                                  c.idOrZero("ID_REFERENCE_BASE"));
    if (end == dayZero() || birth == dayZero())
        return false;
    return std::floor(std::abs(double(birth.daysTo(end))) / 30.4375) > 18;
}

// D15: each identifier with control digits, when the setting "restrict" asks for them. The
// check's own answer is added, also when it could not judge (its error was shown then).
void controlDigits(Check &c, QStringList &out) {
    const QString restrict = c.query(QStringLiteral("select trim(val) res from settings where name = 'restrict'"), {})
                                 .textOr(QStringLiteral("RES"), QStringLiteral("-1"));
    if (restrict != u"1")
        return;
    auto check = [&c](const QString &value, const QString &extra, const char *code, int kind) {
        QString message;
        Core::CheckControlDigits(c.transaction(), value, extra, QLatin1String(code), kind, message);
        return message;
    };
    auto add = [&out](const QString &answer) {
        if (!answer.isEmpty())
            out << answer;
    };
    const QString account = c.text("ACCOUNT"), bic = c.text("ACCOUNT_BIC");
    // An account passes when it is valid as either kind of account of the bank.
    if (c.textOr("PAYMENT_TYPE", "-1") == u"1" && !bic.isEmpty() && !account.isEmpty() &&
        !check(account, bic, "KSBIK", 0).isEmpty())
        add(check(account, bic, "RSBIK", 0));
    const QString number = c.text("NUMBER");
    if (!number.isEmpty() && number != u"000000000000" && number != u"999000000000")
        add(check(number, {}, "HL", 0));
    if (c.filled("SNILS"))
        add(check(c.text("SNILS"), {}, "SNILS", 0));
    const QString lpuOgrn = c.text("LPU_OGRN");
    if (!lpuOgrn.isEmpty() && c.kind({"1", "2", "6"}) && !number.startsWith(u"999") && lpuOgrn != u"0000000000000")
        add(check(lpuOgrn, {}, "OGRN", 1));
    if (c.filled("SANATORIUM_OGRN"))
        add(check(c.text("SANATORIUM_OGRN"), {}, "OGRN", 2));
    if (c.filled("INN"))
        add(check(c.text("INN"), {}, "INN", 1));
    if (c.filled("OGRN"))
        add(check(c.text("OGRN"), {}, "OGRN", 3));
    if (c.filled("OKPO"))
        add(check(c.text("OKPO"), {}, "OKPO", 0));
}

} // namespace

const std::vector<Rule> &runD() {
    static const std::vector<Rule> rules = {
        {"D1", [](Check &c) { return radiationCondition(c) && c.empty("LIVE_COND_FLAG") && c.empty("ID_LIVE_CONDITION"); },
         "Не корректные данные. Необходимо заполнить данные проживания/работы.[86o],[87o]."},
        {"D2", [](Check &c) { return radiationCondition(c) && c.empty("CODE_NUCLEAR"); },
         "Необходимо заполнить код причины радиационного воздействия. [126]."},
        {"D3", [](Check &c) { return c.kind({"5"}) && c.empty("ID_REFERENCE_BASE"); },
         "Необходимо заполнить  свидетельство о рождении ребенка. [99o]."},
        {"D4", [](Check &c) { return c.kind({"5"}) && c.textOr("CHILD_SER", "0") == u"0"; },
         "Необходимо заполнить параметр - очередность рождения. [101o]."},
        {"D5", [](Check &c) { return c.kind({"5"}) && c.is("MN_OUT", {"-1"}); },
         "Необходимо заполнить параметр - о лишении материнства. [102o]."},
        {"D6", [](Check &c) { return c.kind({"5"}) && c.textOr("ID_ORDER_CARE", "0") == u"0"; },
         "Необходимо внести данные по приказу о предоставлении отпуска по уходу за ребенком. [103o]."},
        {"D7", careLeaveTooLong,
         "Не корректные данные. Дата окончания отпуска по уходу больше даты достижения ребенком 1,5 лет.[130]."},
        {"D8",
         [](Check &c) { return c.kind({"5"}) && c.integer("CHILD_SER", 0) > 1 && c.integer("OTHER_CHILD_FLAG_BR", -1) < 0; },
         "Необходимо заполнить параметр - наличие документа о другом ребенке - о рождении. [107_1o]."},
        {"D9",
         [](Check &c) { return c.kind({"5"}) && c.integer("CHILD_SER", 0) > 1 && c.integer("OTHER_CHILD_FLAG_DT", -1) < 0; },
         "Необходимо заполнить параметр - наличие документа о другом ребенке - о смерти. [107_2o]."},
        {"D10", [](Check &c) { return c.kind({"5"}) && c.empty("MULTPATR"); },
         "Необходимо заполнить параметр - Одновременный уход за несколькими детьми до 1,5 лет. [125]."},
        {"D11", [](Check &c) { return c.kind({"5"}) && c.is("MULTPATR", {"1"}) && c.is("AVG_SAL", {"-1"}); },
         "Необходимо заполнить параметр - Среднемесячный заработок при уходе за несколькими детьми до 1,5 лет. "
         "[125_1]."},
        {"D12", [](Check &c) { return c.kind({"4"}) && c.empty("ID_REFERENCE_F24"); },
         "Необходимо заполнить справку о рождении (Форма 24). [132]."},
        {"D13",
         [](Check &c) {
             return c.empty("ID_REFERENCE_12WEEK") &&
                    (c.kind({"3"}) || (c.kind({"2"}) && c.textOr("ISEARLYPERIOD", "-1") == u"1"));
         },
         "Необходимо заполнить справку о постановке на учет в медицинских учреждениях в ранние сроки беременности. "
         "[127]."},
        {"D14",
         [](Check &c) {
             return !c.queryText(QStringLiteral("select 1 res from bd_downtime w where w.id_hl = :id"
                                                " and w.start_date is not null and w.end_date is not null"
                                                " and coalesce(w.idle_average, 0) = 0"),
                                 {{"id", c.idOrZero("ID")}}, "RES")
                         .isEmpty();
         },
         "Для периода простоя не указан средний заработок. [110o]."},
        {"D15", nullptr, nullptr, controlDigits},
        {"D16",
         [](Check &c) {
             const auto bp = c.date("BDATE_PERIOD");
             return c.is("ISFIRST", {"1"}) && c.is("TYPE_INFO", {"0"}) && c.kind({"2", "3"}) &&
                    (c.kind({"3"}) || (c.filled("ID_REFERENCE_12WEEK") && !c.is("REASON2", {"020"}))) && bp &&
                    *bp >= QDate(2022, 2, 1);
         },
         "Единовременное пособие женщинам, вставшим на учет в медицинских учреждениях в ранние сроки беременности в "
         "период после 30.06.2021 не выплачивается за счет средств КРВ РФ"},
    };
    return rules;
}

} // namespace Benefits::Internal

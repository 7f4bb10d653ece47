#include "unit_rules.h"

#include <report4/common/rule_values.h>

namespace Report4::Common {

using Platform::Text::Decimal;
using DS = ReportDataSet;

namespace {
const Decimal kSpecialTariff = Decimal::fromScaled(2, 1); // 0.2, the tariff budget units may keep
} // namespace

std::vector<CompareRule> unitPaymentRules(const char16_t *prefix, std::initializer_list<UnitPayment> members) {
    std::vector<CompareRule> rules;
    for (const UnitPayment &m : members)
        rules.push_back({.id = m.id, .silent = {NoRows(DS::Decode)}, .lhs = {V(m.field)}, .rhs = {S(m.kind)},
                         .messages = {{.form = Form::F1, .prefix = prefix, .a = m.place, .b = m.text}}});
    return rules;
}

std::vector<CompareRule> table6UnitPaymentRules(const std::array<const char16_t *, 9> &places) {
    const struct {
        int id;
        const char16_t *field, *text;
    } members[] = {
        {150604, u"T1R3C2", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, всего\""},
        {150609, u"T1R5C2", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, всего\""},
        {150612, u"NC", u"выплаты в пользу работников на которые не начисляются страх. взносы (из СКЕ)"},
        {150616, u"C1", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 1-й месяц\""},
        {150618, u"C2", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 2-й месяц\""},
        {150620, u"C3", u" сумме по Таблице СКЕ \"Выплаты в пользу работников, 3-й месяц\""},
        {150617, u"I1", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 1-й месяц\""},
        {150619, u"I2", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 2-й месяц\""},
        {150621, u"I3", u" сумме по Таблице СКЕ \"Выплаты в пользу работающих инвалидов, 3-й месяц\""},
    };
    std::vector<CompareRule> rules;
    for (std::size_t i = 0; i < places.size(); ++i)
        rules.push_back({.id = members[i].id, .silent = {NoRows(DS::Decode)}, .lhs = {V(members[i].field)}, .rhs = {S(int(i) + 3)},
                         .messages = {{.form = Form::F1, .prefix = u"Таблица 6. ", .a = places[i], .b = members[i].text}}});
    return rules;
}

RuleOutcome checkTariffAgainstUnits(RuleContext &ctx, const UnitTariffTexts &texts) {
    IReportValueSource &src = ctx.source;
    if (!src.isOpen(DS::Decode) || src.rowCount(DS::Decode) == 0)
        return {};
    const bool budget = texts.budgetTariff && countOf(src.fieldValue(DS::Edit, u"IS_BUDJET")) != 0;
    const Decimal tariff = ctx.value(V(u"RATE_MIS"));
    if (!budget) {
        const Decimal fundTariff = ctx.value(S(12));
        const Decimal okvedKnown = ctx.value(S(2));
        if (compareValues(okvedKnown, Cmp::Le, Decimal(), Compare::Rounded4Tolerant)
            || compareValues(fundTariff, Cmp::Le, Decimal(), Compare::Rounded4Tolerant))
            return {};
        if (compareValues(tariff, Cmp::Eq, fundTariff, Compare::Rounded4))
            return {};
        return {formatMessage(texts.fundTariff, ctx, tariff, fundTariff)};
    }
    struct RowBack {
        IReportValueSource &src;
        int row;
        ~RowBack() { src.setCurrentRow(DS::Decode, row); }
    } back{src, src.currentRow(DS::Decode)};
    const int rows = src.rowCount(DS::Decode);
    for (int row = 0; row < rows; ++row) {
        src.setCurrentRow(DS::Decode, row);
        const Decimal unitTariff = amountOf(src.fieldValue(DS::Decode, u"RATE_MIS"));
        if (!compareValues(unitTariff, Cmp::Eq, tariff, Compare::Rounded4)
            && !compareValues(unitTariff, Cmp::Eq, kSpecialTariff, Compare::Rounded4))
            return {QString::fromUtf16(texts.budgetTariff)};
    }
    return {};
}

const UnitTariffTexts kTable6TariffTexts{MsgText(u"Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ"),
                                         u"Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ или 0,2"};

} // namespace Report4::Common

// The 2016 control ratios of table 3 (the contribution base) and table 3.1 (foreign workers).
#include "equal_f4_2016.h"

#include <report4/ratios/shared_rules/table3_rules.h>

namespace Report4::Common {

using DS = ReportDataSet;

namespace {

using SharedRules::table3Msg;

// A row of table 3 and its row number in the map.
struct Row3 : SharedRules::Table3Row {
    int row;
};
const Row3 kS1{SharedRules::kTable3Payments, 1};
const Row3 kS2{SharedRules::kTable3Exempt, 2};
const Row3 kS4{SharedRules::kTable3AboveLimit, 3};
const Row3 kBase{SharedRules::kTable3Base, 4};
const Row3 kS6{{u"S6", u"S6_1", u"S6_2", u"S6_3", u"стр.5 гр.3"}, 5};
const Row3 kS7{{u"S7", u"S7_1", u"S7_2", u"S7_3", u"стр.6 гр.3"}, 6};
const Row3 kS8{{u"S8", u"S8_1", u"S8_2", u"S8_3", u"стр.7 гр.3"}, 7};
const Row3 kS9{{u"S9", u"S9_1", u"S9_2", u"S9_3", u"стр.8 гр.3"}, 8};

std::vector<CompareRule> table3() {
    std::vector<CompareRule> rules;
    const Cond noTariff = Is(V(u"TAXTYPE"), Cmp::Eq, K(0), Compare::Count);
    const Cond q1 = InPeriod(Period::Q1);
    // No negative amounts.
    const std::pair<int, Row3> nonNegative[] = {{150301, kS1}, {150303, kS2}, {150305, kS4}, {150307, kBase},
                                                {150313, kS6}, {150317, kS7}, {150321, kS8}, {150325, kS9}};
    for (const auto &[id, r] : nonNegative)
        rules.push_back(SharedRules::table3NotNegative(id, r));
    // Column 3 is the months of the quarter, plus the previous period's column 3 after quarter 1.
    const struct {
        int id;
        Row3 r;
        const char16_t *q1Text, *text;
        Compare mode;
    } totals[] = {
        {150302, kS1, u"стр.1 сумма гр.4,5,6", u"стр.1 сумма гр.4,5,6 + стр.1 гр.3 пред.периода", Compare::Rounded4},
        {150304, kS2, u"стр.2 сумма гр.4,5,6", u"стр.2 сумма гр.4,5,6 + стр.2 гр.3 пред.периода", Compare::Rounded4},
        {150306, kS4, u"стр.3 сумма гр.4,5,6", u"стр.3 сумма гр.4,5,6 + стр.3 гр.3 пред.периода", Compare::Rounded4},
        {150308, kBase, u"стр.4 сумма гр.4,5,6", u"стр.4 сумма гр.4,5,6 + стр.4 гр.3 пред.периода", Compare::Rounded4},
        {150315, kS6, u"стр.5 сумма гр.4,5,6", u"стр.5 сумма гр.4,5,6 и стр.6 гр.3 пред.периода", Compare::Rounded4},
        {150319, kS7, u"стр.6 сумма гр.4,5,6", u"стр.6 сумма гр.4,5,6 и стр.6 гр.3 пред.периода", Compare::Rounded4},
        {150323, kS8, u"стр.7 сумма гр.4,5,6", u"стр.7 сумма гр.4,5,6 и стр.7 гр.3 пред.периода", Compare::Rounded4},
        {150327, kS9, u"стр.8 сумма граф 4, 5, 6", u"стр.8 гр 3. за предыдущий отчётный период + сумма граф 4, 5, 6",
         Compare::Rounded4Exact},
    };
    for (const auto &t : totals)
        for (CompareRule &r : SharedRules::table3YearTotal(t.id, t.r, t.mode, t.q1Text, t.mode, P(3, t.r.row, u"3"), t.text))
            rules.push_back(std::move(r));
    // Column 3 covers the months of the quarter, each rounded; with a previous-period report,
    // column 3 less the months is the previous period's column 3.
    for (CompareRule &r : SharedRules::table3CoversAndCarried(Is(PF(u"ID_PREV_F4"), Cmp::Gt, K(0), Compare::Count)))
        rules.push_back(std::move(r));
    // The base is row 1 less rows 2 and 3, exactly: the rows are added as decimals, so amounts with
    // kopecks leave no residue.
    const struct {
        int id;
        const char16_t *base, *r1, *r2, *r3, *text, *sumText;
    } bases[] = {
        {150309, u"T3P4C3", u"S1", u"S2", u"S4", u"стр.4 гр.3", u" сумма стр.1,2,3 гр.3"},
        {150310, u"T3P4C4", u"S1_1", u"S2_1", u"S4_1", u"стр.4 гр.4", u" сумма стр.1,2,3 гр.4"},
        {150311, u"T3P4C5", u"S1_2", u"S2_2", u"S4_2", u"стр.4 гр.5", u" сумма стр.1,2,3 гр.5"},
        {150312, u"T3P4C6", u"S1_3", u"S2_3", u"S4_3", u"стр.4 гр.6", u" сумма стр.1,2,3 гр.6"},
    };
    for (const auto &b : bases)
        rules.push_back({.id = b.id, .lhs = {V(b.base), Minus(V(b.r1)), V(b.r2), V(b.r3)}, .rhs = {K(0)}, .mode = Compare::Exact,
                         .messages = {table3Msg(Form::F5, b.text, b.sumText)}});
    const std::pair<int, Row3> withinBase[] = {{150316, kS6}, {150320, kS7}, {150324, kS8}};
    for (const auto &[id, r] : withinBase)
        rules.push_back({.id = id, .lhs = {V(r.total)}, .cmp = Cmp::Le, .rhs = {V(u"T3P4C3")}, .mode = Compare::Exact,
                         .messages = {table3Msg(Form::F3, r.text, u"стр.4 гр.3")}});
    rules.push_back({.id = 150328, .lhs = {V(u"S9")}, .cmp = Cmp::Le, .rhs = {V(u"T3P4C3")},
                     .messages = {table3Msg(Form::F3, u"стр.8 гр.3", u"стр.4 гр.3")}});
    // Rows that only some tariff codes fill; tariff code 0 stores nothing.
    const struct {
        int id;
        std::int64_t allowed;
        const char16_t *field, *text;
        bool q1Only;
    } byTariff[] = {{150314, 141, u"S6", u"стр.5 гр.3", false}, {150318, 131, u"S7", u"стр.6 гр.3", false},
                    {150322, 171, u"S8", u"стр.7 гр.3", true}};
    for (const auto &t : byTariff) {
        std::vector<Cond> when{Is(V(u"TAXTYPE"), Cmp::Ne, K(Platform::Text::Decimal(t.allowed)), Compare::Count)};
        if (t.q1Only)
            when.insert(when.begin(), q1);
        Msg m;
        m.form = Form::Pattern;
        m.prefix = u"Таблица 3. ";
        m.pattern = u"для шифра %d, %s должна быть равна 0";
        m.args = {ArgValue(V(u"TAXTYPE"), MsgArg::As::Integer), ArgText(t.text)};
        rules.push_back({.id = t.id, .when = when, .lhs = {V(t.field)}, .rhs = {K(0)}, .mode = Compare::Exact,
                         .messages = {m}, .stop = {noTariff}});
    }
    const std::vector<CompareRule> rest = {
        {.id = 310, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Rounded4Exact)}, .lhs = {V(u"S3")}, .rhs = {K(0)},
         .mode = Compare::Tolerant, .messages = {{.a = u"Таблица 3. стр.5 гр.3 > 0, численность работающих инвалидов = 0"}}},
        SharedRules::disabledPaymentsForCodes(),
        // Foreigners' payments need foreigners in the list; a closed list is not checked.
        {.id = 150326, .when = {Is(V(u"S9"), Cmp::Gt, K(0), Compare::Exact), OpenEmpty(DS::InOst)}, .cmp = Cmp::Never,
         .rhs = {K(0)}, .messages = {table3Msg(Form::F5, u"стр.8 гр.3", u"0")}},
    };
    rules.insert(rules.end(), rest.begin(), rest.end());
    return rules;
}

// Foreign workers' benefit cases, days or expenses in table 2 row 3 need foreigners in table 3.1.
std::vector<CompareRule> table31() {
    std::vector<CompareRule> rules;
    const struct {
        int id;
        const char16_t *column, *text;
        Compare mode;
    } members[] = {{150206, u"1", u"Т. 2 стр. 3 гр. 1", Compare::Count},
                   {150207, u"3", u"Т. 2 стр. 3 гр. 3", Compare::Exact},
                   {150208, u"4", u"Т. 2 стр. 3 гр. 4", Compare::Exact}};
    for (const auto &m : members) {
        Msg msg;
        msg.form = Form::Pattern;
        msg.pattern = u"%s Численность %s равна 0. %s > 0";
        msg.args = {ArgText(u"Таблица 3.1"), ArgText(u"иностранных граждан или лиц без гражданства"), ArgText(m.text)};
        rules.push_back({.id = m.id, .when = {Is(M(2, 3, m.column), Cmp::Gt, K(0), m.mode), OpenEmpty(DS::InOst)},
                         .cmp = Cmp::Never, .rhs = {K(0)}, .messages = {msg}});
    }
    return rules;
}

} // namespace

void registerTables3And31_2016(EditionRules &rules) {
    rules.add(table3());
    rules.add(table31());
}

} // namespace Report4::Common

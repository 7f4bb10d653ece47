// The control ratios of the 2011 numbering for table 3 (the contribution base), its list of
// disabled employees (table 3.1) and table 5 (the child-care recipients paid from the federal
// budget), as the 2011, 2013 and 2014 checkers hold them.
#include "edition_rule_2011.h"

#include <report4/ratios/shared_rules/table12_rules.h>

namespace Report4::Common {

using Platform::Text::Decimal;
namespace E = Editions2011;

namespace {

using SharedRules::patternMsg;

const Decimal kUnit = Decimal::fromScaled(1, 4); // 0.0001

// The tariff codes under which table 3.1 is not kept (0: no code).
Cond withoutDisabledList() { return InCodes(V(u"TAXTYPE"), {0, 32, 41, 61}); }

// The number of persons in table 3.1 (the count footer) read as an integer.
Decimal disabledCount(RuleContext &ctx) { return ctx.value(Summary(ReportDataSet::Invalid, 4), true); }

Msg table3Msg(Form form, const char16_t *a, const char16_t *b) {
    return {.form = form, .prefix = u"Таблица 3. ", .a = a, .b = b};
}

std::vector<EditionRule> table3Rules() {
    std::vector<EditionRule> rules;
    // Each row: column 3 (since the start of the year), the last three months, the previous
    // quarter's column 3 and the texts.
    const struct {
        int idSum, idPrev;
        const char16_t *x, *m1, *m2, *m3, *prev, *first, *sum, *withPrev;
    } lines[] = {
        {31, 312, u"S1", u"S1_1", u"S1_2", u"S1_3", u"S1_PREV_QUART", u"стр.1 гр.3", u"стр.1 сумма гр.4,5,6",
         u"стр.1 сумма гр.4,5,6 и стр.1 гр.3 пред.периода"},
        {32, 313, u"S2", u"S2_1", u"S2_2", u"S2_3", u"S2_PREV_QUART", u"стр.2 гр.3", u"стр.2 сумма гр.4,5,6",
         u"стр.2 сумма гр.4,5,6 и стр.2 гр.3 пред.периода"},
        {33, 314, u"S4", u"S4_1", u"S4_2", u"S4_3", u"S4_PREV_QUART", u"стр.3 гр.3", u"стр.3 сумма гр.4,5,6",
         u"стр.3 сумма гр.4,5,6 и стр.3 гр.3 пред.периода"},
        {34, 315, u"T3P4C3", u"T3P4C4", u"T3P4C5", u"T3P4C6", u"S124_PREV_QUART", u"стр.4 гр.3", u"стр.4 сумма гр.4,5,6",
         u"стр.4 сумма гр.4,5,6 и стр.4 гр.3 пред.периода"},
        {35, 316, u"S3", u"S3_1", u"S3_2", u"S3_3", u"S3_PREV_QUART", u"стр.5 гр.3", u"стр.5 сумма гр.4,5,6",
         u"стр.5 сумма гр.4,5,6 и стр.5 гр.3 пред.периода"},
    };
    for (const auto &l : lines)
        // Column 3 is not below the three months, each kept to four decimals.
        rules.push_back({.rule = {.id = l.idSum, .lhs = {V(l.x)}, .cmp = Cmp::Ge,
                                  .rhs = EachRounded({V(l.m1), V(l.m2), V(l.m3)}), .mode = Compare::Rounded4Exact,
                                  .messages = {table3Msg(Form::F2, l.first, l.sum)}},
                         .cells = {l.x, l.m1, l.m2, l.m3}});
    // Row 5 is not above row 4 in the same column; 36 names its column "гр. 3".
    const struct {
        int id;
        const char16_t *d, *b, *first, *second;
    } within[] = {
        {36, u"S3", u"T3P4C3", u"стр.5 гр. 3", u"стр.4 гр.3"},
        {37, u"S3_1", u"T3P4C4", u"стр.5 гр.4", u"стр.4 гр.4"},
        {38, u"S3_2", u"T3P4C5", u"стр.5 гр.5", u"стр.4 гр.5"},
        {39, u"S3_3", u"T3P4C6", u"стр.5 гр.6", u"стр.4 гр.6"},
    };
    for (const auto &w : within)
        rules.push_back({.rule = {.id = w.id, .lhs = {V(w.d)}, .cmp = Cmp::Le, .rhs = {V(w.b)}, .mode = Compare::Rounded4Exact,
                                  .messages = {table3Msg(Form::F3, w.first, w.second)}},
                         .cells = {w.d, w.b}});
    // Payments to disabled persons without any on the title page: above 0.0001 only.
    rules.push_back(
        {.rule = {.id = 310, .when = {Is(V(u"T1R4C2"), Cmp::Eq, K(0), Compare::Rounded4Exact)}, .lhs = {V(u"S3")},
                  .cmp = Cmp::Le, .rhs = {K(kUnit)}, .mode = Compare::Exact,
                  .messages = {{.a = u"Таблица 3. стр.5 гр.3 > 0, численность инвалидов на титульном листе = 0"}}},
         .cells = {u"S3", u"T1R4C2"}});
    rules.push_back({.rule = {.id = 311, .when = {InCodes(V(u"TAXTYPE"), {32, 41, 61})}, .lhs = {V(u"S3")}, .rhs = {K(0)},
                              .mode = Compare::Tolerant,
                              .messages = {patternMsg(u"Таблица 3. ", u"%s должна быть равна 0 при шифрах 032, 041, 061",
                                                      {ArgText(u"стр.5 гр.3")})}},
                     .cells = {u"S3", u"TAXTYPE"}});
    // Column 3 continues the previous quarter's column 3 by the three months, read as they stand.
    for (const auto &l : lines)
        rules.push_back({.rule = {.id = l.idPrev, .silent = {Is(PF(u"ID_PREV_F4"), Cmp::Lt, K(1), Compare::Count)},
                                  .lhs = {V(l.x), Minus(V(l.m1)), Minus(V(l.m2)), Minus(V(l.m3))}, .rhs = {PF(l.prev)},
                                  .mode = Compare::Tolerant,
                                  .messages = {table3Msg(Form::F5, l.first, l.withPrev)}},
                         .cells = {l.x, l.m1, l.m2, l.m3}, .pastTest = u"ID_PREV_F4"});
    return rules;
}

std::vector<EditionRule> table31Rules() {
    std::vector<EditionRule> rules;
    // The totals of the list against row 5 of table 3.
    const struct {
        int id, footer;
        const char16_t *y, *first, *second;
    } totals[] = {
        {3011, 0, u"S3", u"Итого выплат по гр.5", u"Таблица 3 стр.5 гр.3"},
        {3012, 1, u"S3_1", u"Итого выплат по гр.6", u"Таблица 3 стр.5 гр.4"},
        {3013, 2, u"S3_2", u"Итого выплат по гр.7", u"Таблица 3 стр.5 гр.5"},
        {3014, 3, u"S3_3", u"Итого выплат по гр.8", u"Таблица 3 стр.5 гр.6"},
    };
    for (const auto &t : totals)
        rules.push_back({.rule = {.id = t.id, .silent = {withoutDisabledList()}, .lhs = {Summary(ReportDataSet::Invalid, t.footer)},
                                  .rhs = {V(t.y)}, .mode = Compare::Tolerant,
                                  .messages = {{.form = Form::F5, .prefix = u"Таблица 3.1. ", .a = t.first, .b = t.second}}},
                         .cells = {t.y, u"TAXTYPE"}});
    // The number of persons in the list against the title page; the later editions do not
    // count them.
    rules.push_back({.editions = E::A,
                     .rule = {.id = 3015, .silent = {withoutDisabledList()}, .lhs = {V(u"T1R4C2")}, .rhs = {Fn(disabledCount)},
                              .mode = Compare::Tolerant,
                              .messages = {{.a = u"Таблица 3.1. Не совпадает количество инвалидов с данными титульного листа"}}},
                     .cells = {u"T1R4C2", u"TAXTYPE"}});
    rules.push_back({.editions = E::A,
                     .rule = {.id = 3016, .when = {withoutDisabledList()}, .lhs = {Summary(ReportDataSet::Invalid, 4)},
                              .cmp = Cmp::Le, .rhs = {K(0)}, .mode = Compare::Count,
                              .messages = {{.a = u"Таблица 3.1. Таблица не должна содержать записи для шифров 032, 041, 061"}}},
                     .cells = {u"TAXTYPE"}});
    return rules;
}

std::vector<EditionRule> table5Rules() {
    std::vector<EditionRule> rules;
    // Rows 3, 4 and 5 of a column: the recipients in total, for the first child and for the
    // later children. Column 3 is read as amounts, the others as whole numbers.
    const struct {
        int idSum, idRow4, idRow5;
        const char16_t *r3, *r4, *r5;
        Compare mode;
        const char16_t *row3, *sum, *row4, *row5;
    } columns[] = {
        {51, 52, 53, u"T5P3C3", u"T5P4C3", u"T5P5C3", Compare::Rounded4Exact, u"стр.3 гр.3", u"суммы стр.4 и 5 гр.3",
         u"стр.4 гр.3", u"стр.5 гр.3"},
        {56, 57, 58, u"T5R3C4", u"T5R31C4", u"T5R32C4", Compare::Count, u"стр.3 гр.6", u"суммы стр.4 и 5 гр.6", u"стр.4 гр.6",
         u"стр.5 гр.6"},
        {511, 512, 513, u"T5R3C6", u"T5R31C6", u"T5R32C6", Compare::Count, u"стр.3 гр.9", u"суммы стр.4 и 5 гр.9",
         u"стр.4 гр.9", u"стр.5 гр.9"},
        {516, 517, 518, u"T5R3C10", u"T5R31C10", u"T5R32C10", Compare::Count, u"стр.3 гр.15", u"суммы стр.4 и 5 гр.15",
         u"стр.4 гр.15", u"стр.5 гр.15"},
    };
    const auto msg = [](Form form, const char16_t *a, const char16_t *b) {
        return Msg{.form = form, .prefix = u"Таблица 5. ", .a = a, .b = b};
    };
    for (const auto &c : columns) {
        // Row 3 is not above rows 4 and 5 together: column 3 reads row 3 first, each term kept
        // to four decimals; the counted columns read rows 4 and 5 first.
        CompareRule sum = c.mode == Compare::Count
                              ? CompareRule{.id = c.idSum, .lhs = {V(c.r4), V(c.r5)}, .cmp = Cmp::Ge, .rhs = {V(c.r3)}, .mode = c.mode}
                              : CompareRule{.id = c.idSum, .lhs = {V(c.r3)}, .cmp = Cmp::Le, .rhs = EachRounded({V(c.r4), V(c.r5)}),
                                            .mode = c.mode};
        sum.messages = {msg(Form::F3, c.row3, c.sum)};
        rules.push_back({.rule = std::move(sum), .cells = {c.r3, c.r4, c.r5}});
        // Neither row 4 nor row 5 is above row 3.
        rules.push_back({.rule = {.id = c.idRow4, .lhs = {V(c.r3)}, .cmp = Cmp::Ge, .rhs = {V(c.r4)}, .mode = c.mode,
                                  .messages = {msg(Form::F2, c.row3, c.row4)}},
                         .cells = {c.r3, c.r4}});
        rules.push_back({.rule = {.id = c.idRow5, .lhs = {V(c.r3)}, .cmp = Cmp::Ge, .rhs = {V(c.r5)}, .mode = c.mode,
                                  .messages = {msg(Form::F2, c.row3, c.row5)}},
                         .cells = {c.r3, c.r5}});
    }
    return rules;
}

} // namespace

std::vector<EditionRule> table3And5Rows2011() { return joinedRows({table3Rules, table31Rules, table5Rules}); }

void registerTable3And5_2011(EditionRules &rules, std::uint8_t edition) {
    registerEditionRows2011(rules, edition, table3And5Rows2011());
    // Every person of table 3.1 has the certificate's issue not after its end, where both are
    // given (compared as date-times, the same day passes); the walk leaves the list on its
    // first person.
    rules.add(std::vector<RowWalkRule>{
        {123101, ReportDataSet::Invalid, {DatesTest(u"MSEDATE", Cmp::Le, u"MSEDATEF", true)},
         u"Таблица 3.1 Дата \"Выдачи\" справки ВТЭК не может быть больше даты \"Окончания\""}});
}

} // namespace Report4::Common

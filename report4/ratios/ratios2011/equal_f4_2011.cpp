#include "equal_f4_2011.h"

#include "edition_rule_2011.h"

#include <platform/text/decimal.h>

namespace Report4::Common {

using Platform::Text::Decimal;
namespace E = Editions2011;

const std::vector<int> &TEqualF4::RuleIds() { return rules2011().ruleIds; }

TEqualF4::TEqualF4(IReportValueSource &source, int mode) : TTableEqualF4(source, mode, rules2011()) {}

QStringList cellNames(const std::vector<const char16_t *> &cells) {
    QStringList list;
    for (const char16_t *c : cells)
        list << QString::fromUtf16(c);
    return list;
}

std::vector<EditionRule> joinedRows(std::initializer_list<std::vector<EditionRule> (*)()> parts) {
    std::vector<EditionRule> rows;
    for (auto part : parts) {
        std::vector<EditionRule> more = part();
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rows;
}

Cond hasPrevQuarterReport() { return Is(PF(u"ID_PREV_F4"), Cmp::Ge, K(1), Compare::Count); }

namespace {

// Edition A's rows that list their values only past a test on the previous period: their bodies
// and the field each tests, by id.
struct PastTests {
    EditionRules bodies;
    QHash<int, const char16_t *> fields;
};

const PastTests &pastTests() {
    static const PastTests tests = [] {
        PastTests t;
        std::vector<CompareRule> rules;
        for (auto part : {titleAndTables12Rows2011, table3And5Rows2011, tables6To9Rows2011})
            for (EditionRule &e : part())
                if ((e.editions & E::A) && e.pastTest) {
                    t.bodies.relate(e.rule.id, cellNames(e.cells));
                    t.fields.insert(e.rule.id, e.pastTest);
                    rules.push_back(std::move(e.rule));
                }
        t.bodies.add(std::move(rules));
        return t;
    }();
    return tests;
}

// Without a previous report the rule holds and lists nothing; else its values are listed and
// its body runs.
RuleOutcome runPastTest(int id, RuleContext &ctx) {
    const PastTests &t = pastTests();
    if (ctx.value(PF(t.fields.value(id)), true) < Decimal(1))
        return {};
    if (QStringList *related = ctx.checker.relatedRows())
        *related << *t.bodies.relatedNames(id);
    return t.bodies.evaluate(id, ctx);
}

template <int Id>
RuleOutcome pastTestRule(RuleContext &ctx) {
    return runPastTest(Id, ctx);
}

constexpr SpecialRule kPastTestRules[] = {
    {116, pastTestRule<116>}, {124, pastTestRule<124>}, {125, pastTestRule<125>}, {312, pastTestRule<312>},
    {313, pastTestRule<313>}, {314, pastTestRule<314>}, {315, pastTestRule<315>}, {316, pastTestRule<316>},
    {65, pastTestRule<65>},   {67, pastTestRule<67>},   {68, pastTestRule<68>},
};

} // namespace

void registerEditionRows2011(EditionRules &rules, std::uint8_t edition, std::vector<EditionRule> rows) {
    std::vector<CompareRule> compares;
    std::vector<SpecialRule> specials;
    for (EditionRule &e : rows) {
        if (!(e.editions & edition))
            continue;
        if (edition == E::A && e.pastTest) {
            const auto it = std::find_if(std::begin(kPastTestRules), std::end(kPastTestRules),
                                         [&](const SpecialRule &s) { return s.id == e.rule.id; });
            if (it == std::end(kPastTestRules))
                throw std::logic_error("a row with a test on the previous period has no function");
            specials.push_back(*it);
            continue;
        }
        if (edition == E::A && !e.cells.empty())
            rules.relate(e.rule.id, cellNames(e.cells));
        compares.push_back(std::move(e.rule));
    }
    rules.add(std::move(compares));
    rules.add(std::move(specials));
}

void registerRules2011(EditionRules &rules) {
    rules.ruleIds = {1,   2,   3,   4,   5,   6,   7,    11,   13,   113,  114,  116,  121,  122,  123,  124,   125,
                     20,  21,  22,  23,  24,  25,  26,   27,   28,   29,   210,  216,  217,  218,  219,  220,   221,
                     222, 223, 31,  32,  33,  34,  35,   36,   37,   38,   39,   310,  311,  312,  313,  314,   315,
                     316, 3011, 3012, 3013, 3014, 3015, 3016, 51, 52,   53,   56,   57,   58,   511,  512,  513,   516,
                     517, 518, 65,  66,  67,  68,  69,   71,   74,   75,   76,   710,  711,  712,  81,   82,    83,
                     84,  85,  86,  91,  93,  1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 123101};
    rules.map.reset();
    rules.owners = {OwnerEditor::Editor2011, OwnerEditor::Editor2015};
    rules.postPending = false;
    registerTitleAndTables12_2011(rules, E::A);
    registerTable3And5_2011(rules, E::A);
    registerTables6To9_2011(rules, E::A);
}

const EditionRules &rules2011() {
    static const EditionRules rules = [] {
        EditionRules r;
        registerRules2011(r);
        return r;
    }();
    return rules;
}

} // namespace Report4::Common

#pragma once

#include "custom_equal_f4.h"
#include "map_f4.h"
#include "value_source.h"

#include <platform/text/decimal.h>

#include <QHash>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace Report4::Common {

class TTableEqualF4;
struct RuleContext;

// The period conditions the editions split their rules on.
enum class Period : std::uint8_t {
    Always,
    Q1,            // the first quarter
    NotQ1,
    Q1Y2017,       // the first quarter of 2017
    Q1After2017,   // a first quarter after 2017
    BeforeQ3_2017, // before the third quarter of 2017
    FromQ3_2017,   // the third quarter of 2017 or later
};
bool periodHolds(Period p, int year, int quarter);

enum class Cmp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Never };

// How two values are compared.
enum class Compare : std::uint8_t {
    Amount,   // four-decimal fixed point; equal within 0.0001, orderings exact
    Exact,    // four-decimal fixed point, no tolerance at all
    Count,    // integers read as counts
    Tolerant, // four-decimal fixed point, equality and orderings taken against 0.0001
    Rouble,   // equal within 1
};

using ValueFn = Platform::Text::Decimal (*)(RuleContext &);

// Where a rule reads one value.
struct Operand {
    enum class Kind : std::uint8_t { Const, Value, Cell, PrevCell, PrevField, Ske, DetailSum, Summary, Fn };
    Kind kind = Kind::Const;
    int table = 0;
    int row = 0;
    const char16_t *name = u""; // field (Value, PrevField, DetailSum) or column text (Cell, PrevCell)
    // table: the kind of Ske, the footer index of Summary
    ReportDataSet dataSet = ReportDataSet::Edit;
    Platform::Text::Decimal constant;
    ValueFn fn = nullptr;
};

inline Operand makeOperand(Operand::Kind kind, int table, int row, const char16_t *name,
                           ReportDataSet ds = ReportDataSet::Edit) {
    Operand o;
    o.kind = kind;
    o.table = table;
    o.row = row;
    o.name = name;
    o.dataSet = ds;
    return o;
}
// V(NAME): the report value through the checker's GetValue (in mode 2 the editor row).
inline Operand V(const char16_t *name) { return makeOperand(Operand::Kind::Value, 0, 0, name); }
// M(t.r.c) and P(t.r.c): the current and previous-period value of a cell of the edition's map.
inline Operand M(int t, int r, const char16_t *c) { return makeOperand(Operand::Kind::Cell, t, r, c); }
inline Operand P(int t, int r, const char16_t *c) { return makeOperand(Operand::Kind::PrevCell, t, r, c); }
// A field of the previous-period data set by name.
inline Operand PF(const char16_t *name) { return makeOperand(Operand::Kind::PrevField, 0, 0, name); }
// S(k): the fund's classification data of kind k.
inline Operand S(int kind) { return makeOperand(Operand::Kind::Ske, kind, 0, u""); }
// The total of a column over the rows of a detail data set, as currency.
inline Operand Total(ReportDataSet ds, const char16_t *field) { return makeOperand(Operand::Kind::DetailSum, 0, 0, field, ds); }
// Footer summary number `index` of the editor's grid over a detail data set (GetSummaryValue).
inline Operand Summary(ReportDataSet ds, int index) { return makeOperand(Operand::Kind::Summary, index, 0, u"", ds); }
inline Operand K(const Platform::Text::Decimal &c) { Operand o; o.constant = c; return o; }
inline Operand Fn(ValueFn fn) { Operand o; o.kind = Operand::Kind::Fn; o.fn = fn; return o; }

// One addend of an expression: an operand, its sign, and the period in which it takes part.
struct Term {
    Term(const Operand &o) : operand(o) {}
    Term(const Operand &o, int s, Period p) : operand(o), sign(s), when(p) {}
    Operand operand;
    int sign = 1;
    Period when = Period::Always;
};
inline Term Minus(const Operand &o) { return {o, -1, Period::Always}; }
inline Term Only(Period p, const Operand &o) { return {o, 1, p}; }
using Expr = std::vector<Term>;

// A condition of a rule: a period, a data set without rows, or a comparison.
struct Cond {
    enum class Kind : std::uint8_t { InPeriod, NoRows, Holds };
    Kind kind = Kind::Holds;
    Period period = Period::Always;
    ReportDataSet dataSet = ReportDataSet::Edit;
    Operand lhs;
    Cmp cmp = Cmp::Eq;
    Operand rhs;
    Compare mode = Compare::Amount;
};
inline Cond InPeriod(Period p) { Cond c; c.kind = Cond::Kind::InPeriod; c.period = p; return c; }
inline Cond NoRows(ReportDataSet ds) { Cond c; c.kind = Cond::Kind::NoRows; c.dataSet = ds; return c; }
inline Cond Is(const Operand &lhs, Cmp cmp, const Operand &rhs, Compare mode = Compare::Amount) {
    Cond c;
    c.lhs = lhs;
    c.cmp = cmp;
    c.rhs = rhs;
    c.mode = mode;
    return c;
}

// The message forms of the editions.
enum class Form : std::uint8_t {
    Text, // a: the text as it stands
    F1,   // "%s должна быть равна %s   [%f]"
    F2,   // "%s должна быть больше, либо равна %s"
    F3,   // "%s должна быть меньше, либо равна %s"
    F4,   // "%s должна быть больше %s"
    F5,   // "%s должна быть равна %s"
    F6,   // "%s должна быть меньше, либо равна %s [%f]"
    F7,   // "%s Численность %s равна 0. %s > 0", with the empty text first
    F8,   // "%s в I квартале должна быть равна 0"
};

// A message pattern: prefix + the form made of a and b (+ the rule's expected value for %f),
// + ")" when closed. With curTail, cur(expected) + curTail is appended to b (to a for Text).
struct Msg {
    Period when = Period::Always;
    Form form = Form::Text;
    const char16_t *prefix = u"";
    const char16_t *a = u"";
    const char16_t *b = u"";
    const char16_t *curTail = nullptr;
    bool closed = false;
};

// A rule that compares two expressions. Rows of one id are alternatives tried in order: the first
// whose `when` conditions all hold is checked. Any `silent` condition that holds ends the rule
// with an empty message first.
struct CompareRule {
    int id = 0;
    std::vector<Cond> silent;
    std::vector<Cond> when;
    Expr lhs;
    Cmp cmp = Cmp::Eq;
    Expr rhs;
    Compare mode = Compare::Amount;
    std::vector<Msg> messages; // the first whose period holds
    std::optional<ReportDataSet> quiet; // its controls are disabled while the rule reads
};

// A rule that every row of a detail data set must keep: lhsField cmp rhsField, as currency,
// exactly. The walk opens the data set when needed, stops at the first row that breaks it and
// leaves the data set on its first row.
struct RowWalkRule {
    int id = 0;
    ReportDataSet dataSet = ReportDataSet::Dogov;
    const char16_t *lhsField = u"";
    Cmp cmp = Cmp::Le;
    const char16_t *rhsField = u"";
    const char16_t *message = u"";
};

// The accrued contributions of a period (month 1 to 3, or 0 for the start of the year) against
// the expected ones within 1.
struct ContributionRule {
    int id = 0;
    int month = 0;
    Operand reported;
    Operand base;
    Operand baseDisabled;
    const char16_t *unitBase = u"";          // columns of the classification units
    const char16_t *unitBaseDisabled = u"";
    const char16_t *contractBase = nullptr;  // columns of the contracts; none for the year
    const char16_t *contractBaseDisabled = nullptr;
};

// What a rule gives back: a message (empty when it holds), or nothing to store at all.
struct RuleOutcome {
    QString message;
    bool store = true;
};

// A rule written as a function.
struct SpecialRule {
    int id = 0;
    RuleOutcome (*fn)(RuleContext &) = nullptr;
};

// Values of the frame, read once per question, and what the rules reach through it.
struct RuleContext {
    TTableEqualF4 &checker;
    IReportValueSource &source;
    const F4Map &map;
    int quarter = 0;
    int year = 0;
    QString okved;
    QHash<QString, QVariant> extra; // further values an edition's preamble reads

    int reportId();
    // An operand's value as an amount, or as a count when `count`.
    Platform::Text::Decimal value(const Operand &o, bool count = false);
    Platform::Text::Decimal eval(const Expr &e, bool count = false);
};

bool compareValues(const Platform::Text::Decimal &a, Cmp cmp, const Platform::Text::Decimal &b, Compare mode);

// Everything an edition's checker needs: its rule ids in table order, its rule tables, its map,
// the editors it takes the related-rows list from, and its preamble.
class EditionRules {
public:
    std::vector<int> ruleIds;
    MapEdition map = MapEdition::F2017;
    std::vector<OwnerEditor> owners;
    void (*preamble)(RuleContext &) = nullptr;

    void add(std::vector<CompareRule> table);
    void add(std::vector<RowWalkRule> table);
    void add(std::vector<ContributionRule> table);
    void add(std::vector<SpecialRule> table);

    // Whether an id has a rule in one of the tables.
    bool hasBody(int id) const { return m_index.contains(id); }
    // Runs the rule of an id; an id without one holds.
    RuleOutcome evaluate(int id, RuleContext &ctx) const;

private:
    enum class Table : std::uint8_t { Compare, Walk, Contribution, Special };
    struct Entry { Table table; int first; int count; };
    void index(int id, Table table, int position);

    std::vector<CompareRule> m_compares;
    std::vector<RowWalkRule> m_walks;
    std::vector<ContributionRule> m_contributions;
    std::vector<SpecialRule> m_specials;
    QHash<int, Entry> m_index;
};

// A checker driven by an edition's rules: the standard slots 4, 5, 7 and 8 of the base over the
// rule tables, walked by one evaluator.
class TTableEqualF4 : public TCustomEqualF4 {
public:
    void AttachRelatedList() override;
    void FillRules(Spreadsheet::ResultList::TDataList &list) override;
    void GetRuleMessage(int ruleId, QString &message) override;
    void CollectMessages(QStringList &strings, bool runAll) override;

    const EditionRules &rules() const { return m_rules; }

protected:
    TTableEqualF4(IReportValueSource &source, int mode, const EditionRules &rules)
        : TCustomEqualF4(source, mode), m_rules(rules) {}

private:
    const EditionRules &m_rules;
};

// Disables a data set's controls for the life of the guard.
class QuietDataSet {
public:
    QuietDataSet(IReportValueSource &source, ReportDataSet ds) : m_source(source), m_ds(ds) {
        m_source.setControlsEnabled(m_ds, false);
    }
    ~QuietDataSet() { m_source.setControlsEnabled(m_ds, true); }
    QuietDataSet(const QuietDataSet &) = delete;
    QuietDataSet &operator=(const QuietDataSet &) = delete;

private:
    IReportValueSource &m_source;
    ReportDataSet m_ds;
};

} // namespace Report4::Common

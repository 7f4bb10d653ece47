#pragma once

#include "custom_equal_f4.h"
#include "map_f4.h"
#include "value_source.h"

#include <platform/text/decimal.h>

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace Report4::Common {

class TTableEqualF4;
struct RuleContext;

// A span of reporting periods: from a year and quarter to a year and quarter (both included,
// either end open), narrowed to a set of quarters. A quarter outside 1 to 4 (an empty field)
// counts as "another quarter": only a set that takes every quarter but the first, or all of
// them, holds it. Each edition names the splits of its own tables; the common ones are below.
class Period {
public:
    static constexpr std::uint8_t kOther = 1; // a quarter outside 1 to 4
    static constexpr std::uint8_t quarterBit(int q) { return std::uint8_t(q >= 1 && q <= 4 ? 1u << q : kOther); }
    static constexpr std::uint8_t kAllQuarters = 0b11111;

    constexpr Period() = default;
    constexpr Period(int fromYear, int fromQuarter, int toYear, int toQuarter, std::uint8_t quarters = kAllQuarters)
        : m_from(index(fromYear, fromQuarter)), m_to(index(toYear, toQuarter)), m_quarters(quarters) {}

    // From a quarter on, open at the end.
    static constexpr Period from(int year, int quarter) { return Period(year, quarter, kOpenEnd, 4); }
    // Up to a quarter, open at the start.
    static constexpr Period until(int year, int quarter) { return Period(kOpenStart, 1, year, quarter); }
    // The quarters of the set, in any year.
    static constexpr Period quarters(std::uint8_t set) { return Period(kOpenStart, 1, kOpenEnd, 4, set); }
    // The same span narrowed to the quarters of the set.
    constexpr Period onlyQuarters(std::uint8_t set) const {
        Period p = *this;
        p.m_quarters = std::uint8_t(m_quarters & set);
        return p;
    }

    constexpr bool holds(int year, int quarter) const {
        const int at = index(year, quarter);
        return at >= m_from && at <= m_to && (m_quarters & quarterBit(quarter)) != 0;
    }
    friend constexpr bool operator==(const Period &, const Period &) = default;

    static const Period Always;
    static const Period Q1;    // the first quarter of any year
    static const Period NotQ1; // any other quarter

private:
    static constexpr int kOpenStart = 1;
    static constexpr int kOpenEnd = 9999;
    static constexpr int index(int year, int quarter) { return year * 4 + quarter - 1; }

    int m_from = index(kOpenStart, 1);
    int m_to = index(kOpenEnd, 4);
    std::uint8_t m_quarters = kAllQuarters;
};
inline constexpr Period Period::Always{};
inline constexpr Period Period::Q1 = Period::quarters(Period::quarterBit(1));
inline constexpr Period Period::NotQ1 = Period::quarters(Period::kAllQuarters & ~Period::quarterBit(1));

enum class Cmp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Never };

// How both sides of a comparison are read and what tolerance applies (one table in
// compareValues). "Within" is the bound of |a - b| for equality; orderings are exact unless the
// mode says otherwise. A value that is no number has already been read as 0 in every mode.
enum class Compare : std::uint8_t {
    Exact,            // the unrounded decimals, no tolerance
    AsRead,           // the unrounded decimals as read through their text, equal within 0.0001
    Rounded4,         // both rounded to four decimals (half to even), equal within 0.0001
    Rounded4Exact,    // both rounded to four decimals, no tolerance
    Rounded4Tolerant, // both rounded to four decimals, equality and orderings within 0.0001
    Count,            // integers read as counts, exactly
    Tolerant,         // |a - b| <= 0.0001 on the unrounded decimals; orderings within it too
    Rouble,           // both rounded to four decimals, equal within 1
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

// A sum of terms. The comparison modes that round do so once, on the sum; with roundEachTerm
// every term is rounded to four decimals (half to even) before it is added, as a rule that adds
// fixed-point amounts does.
struct Expr : std::vector<Term> {
    using std::vector<Term>::vector;
    bool roundEachTerm = false;
};
inline Expr EachRounded(Expr e) {
    e.roundEachTerm = true;
    return e;
}

// A condition of a rule: a period, a data set without rows (closed or empty), an open data set
// without rows, a comparison of two values, of two dates, or a value in a set of codes.
struct Cond {
    enum class Kind : std::uint8_t { InPeriod, NoRows, OpenEmpty, Holds, Dates, InCodes };
    Kind kind = Kind::Holds;
    Period period = Period::Always;
    ReportDataSet dataSet = ReportDataSet::Edit;
    Operand lhs;
    Cmp cmp = Cmp::Eq;
    Operand rhs;
    Compare mode = Compare::Rounded4;
    std::vector<std::int64_t> codes; // InCodes: lhs read as a count is one of them
};
inline Cond InPeriod(Period p) { Cond c; c.kind = Cond::Kind::InPeriod; c.period = p; return c; }
// The data set is closed or has no rows.
inline Cond NoRows(ReportDataSet ds) { Cond c; c.kind = Cond::Kind::NoRows; c.dataSet = ds; return c; }
// The data set is open and has no rows; a closed data set does not count as empty.
inline Cond OpenEmpty(ReportDataSet ds) { Cond c; c.kind = Cond::Kind::OpenEmpty; c.dataSet = ds; return c; }
// Two values read as dates and compared as date-times (Null and text that is no date: the zero
// date 30.12.1899).
inline Cond DatesAre(const Operand &lhs, Cmp cmp, const Operand &rhs) {
    Cond c;
    c.kind = Cond::Kind::Dates;
    c.lhs = lhs;
    c.cmp = cmp;
    c.rhs = rhs;
    return c;
}
// The value, read as a count, is one of the codes.
inline Cond InCodes(const Operand &value, std::vector<std::int64_t> codes) {
    Cond c;
    c.kind = Cond::Kind::InCodes;
    c.lhs = value;
    c.codes = std::move(codes);
    return c;
}
inline Cond Is(const Operand &lhs, Cmp cmp, const Operand &rhs, Compare mode = Compare::Rounded4) {
    Cond c;
    c.lhs = lhs;
    c.cmp = cmp;
    c.rhs = rhs;
    c.mode = mode;
    return c;
}

// The message forms of the editions: named patterns, or a pattern of the rule's own.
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
    Pattern, // Msg::pattern formatted with Msg::args
};

// One argument of a message pattern: a fixed text, the compared (left) or expected (right)
// value of the rule, another value (the previous period's, a tariff code) read by an operand, or
// the caption of a form cell. A value goes in as a number (%f), an integer (%d), its amount text
// (CurrToStr, for %s) or the digits it holds as text (%s).
struct MsgArg {
    enum class Source : std::uint8_t { Text, Compared, Expected, Value, CellCaption };
    enum class As : std::uint8_t { Number, Integer, AmountText, Digits };
    Source source = Source::Text;
    As as = As::Number;
    const char16_t *text = u""; // Text; the column of CellCaption
    Operand operand;            // Value; the table and row of CellCaption
};
inline MsgArg ArgText(const char16_t *text) { MsgArg a; a.text = text; return a; }
inline MsgArg ArgCompared(MsgArg::As as = MsgArg::As::Number) { MsgArg a; a.source = MsgArg::Source::Compared; a.as = as; return a; }
inline MsgArg ArgExpected(MsgArg::As as = MsgArg::As::Number) { MsgArg a; a.source = MsgArg::Source::Expected; a.as = as; return a; }
inline MsgArg ArgValue(const Operand &o, MsgArg::As as = MsgArg::As::Number) {
    MsgArg a;
    a.source = MsgArg::Source::Value;
    a.as = as;
    a.operand = o;
    return a;
}
// The digits of a tariff code as the report holds them ("032").
inline MsgArg ArgDigits(const Operand &o) { return ArgValue(o, MsgArg::As::Digits); }
inline MsgArg ArgCaption(int table, int row, const char16_t *column) {
    MsgArg a;
    a.source = MsgArg::Source::CellCaption;
    a.text = column;
    a.operand.table = table;
    a.operand.row = row;
    return a;
}

// A message: prefix + the form made of a and b (+ the rule's expected value for %f), + ")" when
// closed. With curTail, cur(expected) + curTail is appended to b (to a for Text). Form::Pattern
// formats `pattern` with `args` instead of a and b.
struct Msg {
    Period when = Period::Always;
    Form form = Form::Text;
    const char16_t *prefix = u"";
    const char16_t *a = u"";
    const char16_t *b = u"";
    const char16_t *curTail = nullptr;
    bool closed = false;
    const char16_t *pattern = u"";
    std::vector<MsgArg> args;
};
// A message of a form with its prefix and places (and the amount's tail, see Msg::curTail).
inline Msg MsgOf(Form form, const char16_t *prefix, const char16_t *a, const char16_t *b, const char16_t *curTail = nullptr) {
    Msg m;
    m.form = form;
    m.prefix = prefix;
    m.a = a;
    m.b = b;
    m.curTail = curTail;
    return m;
}
// A message that is its text, with the compared-with amount and the tail after it when given.
inline Msg MsgText(const char16_t *a, const char16_t *curTail = nullptr) {
    Msg m;
    m.a = a;
    m.curTail = curTail;
    return m;
}
// The text of a message pattern with its arguments, the compared and expected values given.
QString formatMessage(const Msg &m, RuleContext &ctx, const Platform::Text::Decimal &compared,
                      const Platform::Text::Decimal &expected);

// A rule that compares two expressions. Rows of one id are alternatives tried in order: the first
// whose `when` conditions all hold is checked. Any `stop` condition that holds ends the rule at
// once and stores nothing (the entry keeps what it held); any `silent` condition that holds ends
// it with an empty message. Both are tried before `when`, stop first.
struct CompareRule {
    int id = 0;
    std::vector<Cond> silent;
    std::vector<Cond> when;
    Expr lhs;
    Cmp cmp = Cmp::Eq;
    Expr rhs;
    Compare mode = Compare::Rounded4;
    std::vector<Msg> messages; // the first whose period holds
    std::optional<ReportDataSet> quiet; // its controls are disabled while the rule reads
    std::vector<Cond> stop;
};

// One test a row of a detail data set must pass. Fields are read from the row at hand; dates are
// compared as date-times (Null: the zero date 30.12.1899).
struct RowTest {
    enum class Kind : std::uint8_t {
        Fields,       // field cmp other, read with the mode
        Range,        // low <= field <= high, as counts
        DateNotBefore, // the date of `field` is not before the date of `other`
        Dates,        // date of `field` cmp date of `other`
        ReportYear,   // the years of `field` and of `other` (when given) are the report's year
        MonthWindow,  // outside month `month` of the report's quarter, `amount` must not exceed `bound`
    };
    Kind kind = Kind::Fields;
    const char16_t *field = u"";
    Cmp cmp = Cmp::Le;
    const char16_t *other = u"";
    Compare mode = Compare::Rounded4Exact;
    std::int64_t low = 0, high = 0;
    // MonthWindow: the row lies outside the month when `field` (its first date) is after the
    // month's last day or `other` (its last date) is before the month's first day.
    int month = 0;
    const char16_t *amount = u"";
    Platform::Text::Decimal bound;
    bool calendarMonthEnds = false; // else February ends on the 28th, also in a leap year
    bool skipEmptyDates = false;    // a row with either date Null passes
};
inline RowTest FieldTest(const char16_t *field, Cmp cmp, const char16_t *other, Compare mode = Compare::Rounded4Exact) {
    RowTest t;
    t.field = field;
    t.cmp = cmp;
    t.other = other;
    t.mode = mode;
    return t;
}
inline RowTest RangeTest(const char16_t *field, std::int64_t low, std::int64_t high) {
    RowTest t;
    t.kind = RowTest::Kind::Range;
    t.field = field;
    t.low = low;
    t.high = high;
    return t;
}
inline RowTest DateNotBeforeTest(const char16_t *field, const char16_t *other) {
    RowTest t;
    t.kind = RowTest::Kind::DateNotBefore;
    t.field = field;
    t.other = other;
    return t;
}
inline RowTest DatesTest(const char16_t *field, Cmp cmp, const char16_t *other, bool skipEmpty = false) {
    RowTest t;
    t.kind = RowTest::Kind::Dates;
    t.field = field;
    t.cmp = cmp;
    t.other = other;
    t.skipEmptyDates = skipEmpty;
    return t;
}
inline RowTest ReportYearTest(const char16_t *field, const char16_t *other = u"") {
    RowTest t;
    t.kind = RowTest::Kind::ReportYear;
    t.field = field;
    t.other = other;
    return t;
}
inline RowTest MonthWindowTest(int month, const char16_t *first, const char16_t *last, const char16_t *amount,
                               const Platform::Text::Decimal &bound, Compare mode, bool calendarEnds = false) {
    RowTest t;
    t.kind = RowTest::Kind::MonthWindow;
    t.month = month;
    t.field = first;
    t.other = last;
    t.amount = amount;
    t.bound = bound;
    t.mode = mode;
    t.calendarMonthEnds = calendarEnds;
    return t;
}
// Whether a row passes a test, in the report's year and quarter.
bool rowPasses(const RowTest &t, IReportValueSource &source, ReportDataSet ds, int year, int quarter);

// A rule that every row of a detail data set must keep: each of its tests. The walk opens the
// data set when needed, stops at the first row that breaks a test and leaves the data set on its
// first row. The two-field form is the common case of one Fields test.
struct RowWalkRule {
    RowWalkRule() = default;
    RowWalkRule(int id, ReportDataSet ds, const char16_t *lhsField, Cmp cmp, const char16_t *rhsField, const char16_t *message)
        : id(id), dataSet(ds), tests{FieldTest(lhsField, cmp, rhsField)}, message(message) {}
    RowWalkRule(int id, ReportDataSet ds, std::vector<RowTest> tests, const char16_t *message)
        : id(id), dataSet(ds), tests(std::move(tests)), message(message) {}
    int id = 0;
    ReportDataSet dataSet = ReportDataSet::Dogov;
    std::vector<RowTest> tests;
    const char16_t *message = u"";
};

// How a contribution rule charges a base: the disabled persons' part at 60 % (all of it with the
// benefit flag), or the whole base at the rate.
enum class BaseForm : std::uint8_t { DisabledAt60, Plain };

inline constexpr char16_t kContributionYearText[] =
    u"Таблица 2. Неправильное значение Начисленных страховых взносов с начала года [%f] плюс-минус 1 руб.";
inline constexpr char16_t kContributionMonthText[] =
    u"Таблица 2. Неправильное значение Начисленных страховых взносов за %s месяц [%f] плюс-минус 1 руб.";

// The accrued contributions of a period (month 1 to 3, or 0 for the start of the year) against
// the expected ones, within the tolerance of `mode`. The rate is read from `rate`; the contracts'
// columns are optional (none: the contracts take no part); outside `when` the rule holds. The
// texts take the month as %s and the expected amount as %f (the year's only the amount).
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
    Operand rate = M(1, 9, u"3");
    BaseForm baseForm = BaseForm::DisabledAt60;
    const char16_t *monthText = kContributionMonthText;
    const char16_t *yearText = kContributionYearText;
    Period when = Period::Always;
    Compare mode = Compare::Rouble;
    // Without the benefit flag (IS_INV) the disabled persons' part is always charged at 60 %.
    bool benefitFlag = true;
    // The units' amounts are added to the running total and the total rounded after each
    // addition, not each amount rounded before it is added.
    bool roundRunningTotal = false;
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
    const F4Map *map = nullptr; // none for an edition without a cell map: its rules read no cells
    int quarter = 0;
    int year = 0;
    QString okved;
    QHash<QString, QVariant> extra; // further values an edition's preamble reads

    int reportId();
    // An operand's value as an amount, or as a count when `count`.
    Platform::Text::Decimal value(const Operand &o, bool count = false);
    Platform::Text::Decimal eval(const Expr &e, bool count = false);
    // An operand's value as its text, and as a date-time (invalid for Null or no date).
    QString text(const Operand &o);
    QDateTime date(const Operand &o);
    // The value as read, before any conversion; invalid for the computed kinds.
    QVariant raw(const Operand &o);
    // The edition's cell map; an edition without one has no cells to read (a logic error).
    const F4Map &cellMap() const;
};

bool compareValues(const Platform::Text::Decimal &a, Cmp cmp, const Platform::Text::Decimal &b, Compare mode);
// Two date-times; an invalid one counts as the zero date 30.12.1899.
bool compareDates(const QDateTime &a, Cmp cmp, const QDateTime &b);
// The start of a day as the rules compare it: a date-time with no zone, made without asking the
// system's time zone (the data sets' dates carry none, and compareDates reads them as they stand).
QDateTime dayStart(const QDate &d);

// Everything an edition's checker needs: its rule ids in table order, its rule tables, its map
// (none for an edition that addresses no cells), the editors it takes the related-rows list from,
// its preamble, and whether a pending edit of the report is posted before a rule reads.
class EditionRules {
public:
    std::vector<int> ruleIds;
    std::optional<MapEdition> map = MapEdition::F2017;
    std::vector<OwnerEditor> owners;
    void (*preamble)(RuleContext &) = nullptr;
    bool postPending = true;

    // The value names a rule reads, put into the owner's related-rows list before the rule reads
    // anything (one addition per name, duplicates kept).
    void relate(int id, QStringList names) { m_related.insert(id, std::move(names)); }
    const QStringList *relatedNames(int id) const {
        const auto it = m_related.constFind(id);
        return it == m_related.constEnd() ? nullptr : &*it;
    }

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
    QHash<int, QStringList> m_related;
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
    // While one pass runs every rule, the report does not change: its period and the preamble's
    // values are read by the first question and kept for the rest of the pass.
    struct HeldPreamble {
        int quarter = 0;
        int year = 0;
        QString okved;
        QHash<QString, QVariant> extra;
    };
    bool m_holdPreamble = false;
    std::optional<HeldPreamble> m_heldPreamble;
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

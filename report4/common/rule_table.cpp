#include "rule_table.h"

#include "report_error.h"
#include "rule_values.h"

#include <platform/text/currency.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace Report4::Common {

using Platform::Text::Currency;
using Platform::Text::CurrToStr;
using Platform::Text::Decimal;
using Platform::Text::Format;
using Platform::Text::FormatArg;

namespace {

const char16_t *formText(Form f) {
    switch (f) {
    case Form::Text: return u"%s";
    case Form::F1: return u"%s должна быть равна %s   [%f]";
    case Form::F2: return u"%s должна быть больше, либо равна %s";
    case Form::F3: return u"%s должна быть меньше, либо равна %s";
    case Form::F4: return u"%s должна быть больше %s";
    case Form::F5: return u"%s должна быть равна %s";
    case Form::F6: return u"%s должна быть меньше, либо равна %s [%f]";
    case Form::F7: return u"%s Численность %s равна 0. %s > 0";
    case Form::F8: return u"%s в I квартале должна быть равна 0";
    case Form::Pattern: break;
    }
    return u"";
}

FormatArg argValue(const MsgArg &arg, RuleContext &ctx, const Decimal &compared, const Decimal &expected) {
    if (arg.source == MsgArg::Source::Text)
        return QString::fromUtf16(arg.text);
    if (arg.source == MsgArg::Source::CellCaption)
        return F4Map::CellCaption(arg.operand.table, arg.operand.row, QStringView(arg.text));
    if (arg.source == MsgArg::Source::Value && arg.as == MsgArg::As::Digits)
        return ctx.text(arg.operand);
    const Decimal v = arg.source == MsgArg::Source::Compared ? compared
        : arg.source == MsgArg::Source::Expected              ? expected
                                                              : ctx.value(arg.operand, arg.as == MsgArg::As::Integer);
    switch (arg.as) {
    case MsgArg::As::Number: return v;
    case MsgArg::As::Integer: return v.toInt64();
    case MsgArg::As::AmountText:
    case MsgArg::As::Digits: return CurrToStr(v);
    }
    return v;
}

} // namespace

QString formatMessage(const Msg &m, RuleContext &ctx, const Decimal &compared, const Decimal &expected) {
    if (m.form == Form::Pattern) {
        std::vector<FormatArg> args;
        args.reserve(m.args.size());
        for (const MsgArg &arg : m.args)
            args.push_back(argValue(arg, ctx, compared, expected));
        QString result = QStringView(m.prefix) + Format(m.pattern, std::span<const FormatArg>(args));
        if (m.closed)
            result += u')';
        return result;
    }
    QString a = QString::fromUtf16(m.a);
    QString b = QString::fromUtf16(m.b);
    if (m.curTail) {
        QString &target = m.form == Form::Text ? a : b;
        target += CurrToStr(expected) + QStringView(m.curTail);
    }
    QString text;
    switch (m.form) {
    case Form::Text: text = a; break;
    case Form::F1:
    case Form::F6: text = Format(formText(m.form), {a, b, expected}); break;
    case Form::F7: text = Format(formText(m.form), {QString(), a, b}); break;
    case Form::F8: text = Format(formText(m.form), {a}); break;
    default: text = Format(formText(m.form), {a, b}); break;
    }
    QString result = QStringView(m.prefix) + text;
    if (m.closed)
        result += u')';
    return result;
}

namespace {

bool condHolds(const Cond &c, RuleContext &ctx) {
    switch (c.kind) {
    case Cond::Kind::InPeriod:
        return c.period.holds(ctx.year, ctx.quarter);
    case Cond::Kind::NoRows:
        return !ctx.source.isOpen(c.dataSet) || ctx.source.rowCount(c.dataSet) == 0;
    case Cond::Kind::OpenEmpty:
        return ctx.source.isOpen(c.dataSet) && ctx.source.rowCount(c.dataSet) == 0;
    case Cond::Kind::Holds: {
        const bool count = c.mode == Compare::Count;
        return compareValues(ctx.value(c.lhs, count), c.cmp, ctx.value(c.rhs, count), c.mode);
    }
    case Cond::Kind::Dates:
        return compareDates(ctx.date(c.lhs), c.cmp, ctx.date(c.rhs));
    case Cond::Kind::InCodes: {
        const std::int64_t code = ctx.value(c.lhs, true).toInt64();
        return std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end();
    }
    }
    return false;
}

const Decimal kSixTenths = Decimal::fromScaled(6, 1);
const Decimal kHundred(100);

RuleOutcome evaluateCompare(const CompareRule *rows, int count, RuleContext &ctx) {
    for (int i = 0; i < count; ++i) {
        const CompareRule &r = rows[i];
        std::optional<QuietDataSet> quiet;
        if (r.quiet)
            quiet.emplace(ctx.source, *r.quiet);
        for (const Cond &c : r.stop)
            if (condHolds(c, ctx))
                return {QString(), false};
        for (const Cond &c : r.silent)
            if (condHolds(c, ctx))
                return {};
        bool applies = true;
        for (const Cond &c : r.when)
            if (!(applies = condHolds(c, ctx)))
                break;
        if (!applies)
            continue;
        const bool countMode = r.mode == Compare::Count;
        const Decimal lhs = r.lhs.empty() ? Decimal() : ctx.eval(r.lhs, countMode);
        const Decimal rhs = ctx.eval(r.rhs, countMode);
        if (compareValues(lhs, r.cmp, rhs, r.mode))
            return {};
        for (const Msg &m : r.messages)
            if (m.when.holds(ctx.year, ctx.quarter))
                return {formatMessage(m, ctx, lhs, rhs)};
        return {};
    }
    return {};
}

RuleOutcome evaluateWalk(const RowWalkRule &r, RuleContext &ctx) {
    IReportValueSource &src = ctx.source;
    QuietDataSet quiet(src, r.dataSet);
    if (!src.isOpen(r.dataSet))
        src.open(r.dataSet);
    RuleOutcome out;
    struct BackToFirst {
        IReportValueSource &src;
        ReportDataSet ds;
        ~BackToFirst() { src.setCurrentRow(ds, 0); }
    } backToFirst{src, r.dataSet};
    const int rows = src.rowCount(r.dataSet);
    for (int row = 0; row < rows && out.message.isEmpty(); ++row) {
        src.setCurrentRow(r.dataSet, row);
        for (const RowTest &t : r.tests)
            if (!rowPasses(t, src, r.dataSet, ctx.year, ctx.quarter)) {
                out.message = QString::fromUtf16(r.message);
                break;
            }
    }
    return out;
}

Decimal round4(const Decimal &d) {
    return d.roundedHalfEven(4);
}

// The share of a base that is charged: all of it at 60 % with the benefit flag set, else the
// disabled persons' part at 60 % and the rest in full.
Decimal chargedBase(const Decimal &b, const Decimal &bi, bool benefitOnAll) {
    return benefitOnAll ? b * kSixTenths : (b - bi) + bi * kSixTenths;
}

RuleOutcome evaluateContribution(const ContributionRule &r, RuleContext &ctx) {
    if (!r.when.holds(ctx.year, ctx.quarter))
        return {};
    IReportValueSource &src = ctx.source;
    const bool plain = r.baseForm == BaseForm::Plain;
    const Decimal reported = ctx.value(r.reported);
    const Decimal base = ctx.value(r.base);
    const Decimal baseDisabled = plain ? Decimal() : ctx.value(r.baseDisabled);
    const Decimal rate = ctx.value(r.rate);
    const std::int64_t f60 = plain || !r.benefitFlag ? 0 : ctx.value(V(u"IS_INV"), true).toInt64();
    // The benefit flag is 0 or 1; another value charges nothing in the report's own part.
    const bool flagKnown = plain || f60 == 1 || f60 == 0;
    const auto charged = [plain](const Decimal &b, const Decimal &bi, bool all) {
        return plain ? b : chargedBase(b, bi, all);
    };
    const bool noUnits = !src.isOpen(ReportDataSet::Decode) || src.rowCount(ReportDataSet::Decode) == 0;
    const bool hasContracts = r.contractBase && src.isOpen(ReportDataSet::Dogov)
        && src.rowCount(ReportDataSet::Dogov) > 0;

    Decimal expected;
    if (noUnits && !hasContracts) {
        if (flagKnown)
            expected = round4(charged(base, baseDisabled, f60 == 1) * rate / kHundred);
    } else if (noUnits) {
        // The report's own part of the month's base at the report's tariff, and each contract's
        // part at that contract's tariff. The contract totals are summed from the contract rows:
        // the grid's displayed footer may be stale, formatted or never drawn.
        if (flagKnown) {
            const bool all = f60 == 1;
            QuietDataSet quiet(src, ReportDataSet::Dogov);
            const int rows = src.rowCount(ReportDataSet::Dogov);
            // The current contract's base of disabled persons; none without that column.
            const auto disabledOf = [&] {
                return r.contractBaseDisabled && !plain
                    ? amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBaseDisabled)) : Decimal();
            };
            Decimal fc, fd;
            for (int row = 0; row < rows; ++row) {
                src.setCurrentRow(ReportDataSet::Dogov, row);
                fc += amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBase));
                fd += disabledOf();
            }
            const Decimal own = plain ? base - fc
                : all                 ? (base - fc) * kSixTenths
                                      : (base - baseDisabled) - (fc - fd) + (baseDisabled - fd) * kSixTenths;
            expected = round4(own * rate / kHundred);
            for (int row = 0; row < rows; ++row) {
                src.setCurrentRow(ReportDataSet::Dogov, row);
                const Decimal cr = amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBase));
                const Decimal ir = disabledOf();
                const Decimal tariff = amountOf(src.fieldValue(ReportDataSet::Dogov, u"MIS_ALL_P"));
                expected = round4(expected + charged(cr, ir, all) * tariff / kHundred);
            }
            src.setCurrentRow(ReportDataSet::Dogov, 0);
        }
    } else {
        const Decimal adjust = Decimal(1) - ctx.value(V(u"RATE_DEC")) / kHundred + ctx.value(V(u"RATE_INC")) / kHundred;
        QuietDataSet quiet(src, ReportDataSet::Decode);
        const int rows = src.rowCount(ReportDataSet::Decode);
        for (int row = 0; row < rows; ++row) {
            src.setCurrentRow(ReportDataSet::Decode, row);
            const Decimal unitRate = amountOf(src.fieldValue(ReportDataSet::Decode, u"RATE_MIS"));
            const Decimal b = amountOf(src.fieldValue(ReportDataSet::Decode, r.unitBase));
            const Decimal bi = plain ? Decimal() : amountOf(src.fieldValue(ReportDataSet::Decode, r.unitBaseDisabled));
            const bool ownOkved = textOf(src.fieldValue(ReportDataSet::Decode, u"OKVED")) == ctx.okved;
            const Decimal tariff = ownOkved ? RoundToDigits(2, unitRate * adjust) : unitRate;
            const Decimal amount = charged(b, bi, f60 != 0) * tariff / kHundred;
            expected = r.roundRunningTotal ? round4(expected + amount) : expected + round4(amount);
        }
        src.setCurrentRow(ReportDataSet::Decode, rows); // after the last row, as the walk ends
    }
    if (compareValues(reported, Cmp::Eq, expected, r.mode))
        return {};
    if (r.month == 0)
        return {Format(r.yearText, {expected})};
    return {Format(r.monthText, {QString::number(r.month), expected})};
}

} // namespace

namespace {

// How a mode reads both sides and what tolerance it allows, in ten-thousandths.
enum class Reading : std::uint8_t { Unrounded, Rounded4, Count };
struct ModeRule {
    Reading reading;
    std::int64_t equalWithin;
    std::int64_t orderWithin;
};

constexpr ModeRule modeRule(Compare mode) {
    switch (mode) {
    case Compare::Exact: return {Reading::Unrounded, 0, 0};
    case Compare::AsRead: return {Reading::Unrounded, 1, 0};
    case Compare::Rounded4: return {Reading::Rounded4, 1, 0};
    case Compare::Rounded4Exact: return {Reading::Rounded4, 0, 0};
    case Compare::Rounded4Tolerant: return {Reading::Rounded4, 1, 1};
    case Compare::Count: return {Reading::Count, 0, 0};
    case Compare::Tolerant: return {Reading::Unrounded, 1, 1};
    case Compare::Rouble: return {Reading::Rounded4, 10000, 0};
    }
    return {Reading::Rounded4, 0, 0};
}

bool ordered(int sign, bool equal, Cmp cmp, bool withinOrder) {
    // sign: of a - b; withinOrder: |a - b| is within the ordering tolerance.
    switch (cmp) {
    case Cmp::Eq: return equal;
    case Cmp::Ne: return !equal;
    case Cmp::Lt: return sign < 0 && !withinOrder;
    case Cmp::Le: return sign <= 0 || withinOrder;
    case Cmp::Gt: return sign > 0 && !withinOrder;
    case Cmp::Ge: return sign >= 0 || withinOrder;
    case Cmp::Never: break;
    }
    return false;
}

const QDateTime &zeroDate() {
    static const QDateTime zero = dayStart(QDate(1899, 12, 30));
    return zero;
}

// A date written dd.MM.yyyy or yyyy-MM-dd in ASCII digits, read without the format parser;
// invalid for any other text and for a day the calendar lacks, which the parser then reads as before.
QDate plainDate(QStringView t) {
    const QDate dotted = Platform::Text::PlainDottedDate(t);
    return dotted.isValid() ? dotted : Platform::Text::PlainIsoDate(t);
}

QDateTime dateOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return dayStart(v.toDate());
    const QString text = textOf(v).trimmed();
    if (const QDate d = plainDate(text); d.isValid())
        return dayStart(d);
    // A date alone is read as a date (no time-zone work for each format tried), at the start of
    // its day as the date-time parser would give it.
    if (text.size() == 10)
        for (const char16_t *format : {u"dd.MM.yyyy", u"yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(text, QString::fromUtf16(format));
            if (d.isValid())
                return dayStart(d);
        }
    for (const char16_t *format : {u"dd.MM.yyyy hh:mm:ss", u"dd.MM.yyyy", u"yyyy-MM-ddThh:mm:ss", u"yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(text, QString::fromUtf16(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// The first and last day of month `k` (1 to 3) of the quarter.
std::pair<QDate, QDate> monthOfQuarter(int year, int quarter, int k, bool calendarEnds) {
    const int month = (quarter - 1) * 3 + k;
    const QDate first(year, month, 1);
    int days = first.daysInMonth();
    if (month == 2 && !calendarEnds)
        days = 28;
    return {first, QDate(year, month, days)};
}

} // namespace

bool compareValues(const Decimal &a, Cmp cmp, const Decimal &b, Compare mode) {
    if (cmp == Cmp::Never)
        return false;
    const ModeRule rule = modeRule(mode);
    switch (rule.reading) {
    case Reading::Count: {
        const std::int64_t diff = (a - b).toInt64();
        return ordered(diff > 0 ? 1 : (diff < 0 ? -1 : 0), diff == 0, cmp, false);
    }
    case Reading::Rounded4: {
        const std::int64_t diff = (currencyOf(a) - currencyOf(b)).ticks();
        const std::int64_t abs = diff < 0 ? -diff : diff;
        return ordered(diff > 0 ? 1 : (diff < 0 ? -1 : 0), abs <= rule.equalWithin, cmp, abs <= rule.orderWithin);
    }
    case Reading::Unrounded: {
        const Decimal diff = a - b;
        const Decimal abs = diff.abs();
        const bool equal = rule.equalWithin == 0 ? diff.isZero() : abs <= Decimal::fromScaled(rule.equalWithin, 4);
        const bool withinOrder = rule.orderWithin == 0 ? diff.isZero() : abs <= Decimal::fromScaled(rule.orderWithin, 4);
        return ordered(diff.sign(), equal, cmp, withinOrder);
    }
    }
    return false;
}

QDateTime dayStart(const QDate &d) { return QDateTime(d, QTime(0, 0), Qt::UTC); }

bool compareDates(const QDateTime &a, Cmp cmp, const QDateTime &b) {
    const QDateTime &x = a.isValid() ? a : zeroDate();
    const QDateTime &y = b.isValid() ? b : zeroDate();
    // Date-times compare by their date and time as they stand, without asking the system's time
    // zone for each: the data sets' dates carry no zone.
    const auto xd = x.date(), yd = y.date();
    const int sign = xd < yd ? -1 : (yd < xd ? 1 : (x.time() < y.time() ? -1 : (y.time() < x.time() ? 1 : 0)));
    return cmp != Cmp::Never && ordered(sign, sign == 0, cmp, false);
}

bool rowPasses(const RowTest &t, IReportValueSource &src, ReportDataSet ds, int year, int quarter) {
    switch (t.kind) {
    case RowTest::Kind::Fields: {
        const bool count = t.mode == Compare::Count;
        const QVariant a = src.fieldValue(ds, t.field);
        const QVariant b = src.fieldValue(ds, t.other);
        return compareValues(count ? Decimal(countOf(a)) : amountOf(a), t.cmp, count ? Decimal(countOf(b)) : amountOf(b), t.mode);
    }
    case RowTest::Kind::Range: {
        const std::int64_t v = countOf(src.fieldValue(ds, t.field));
        return v >= t.low && v <= t.high;
    }
    case RowTest::Kind::DateNotBefore:
    case RowTest::Kind::Dates: {
        const QDateTime a = dateOf(src.fieldValue(ds, t.field));
        const QDateTime b = dateOf(src.fieldValue(ds, t.other));
        if (t.skipEmptyDates && (!a.isValid() || !b.isValid()))
            return true;
        return compareDates(a, t.kind == RowTest::Kind::Dates ? t.cmp : Cmp::Ge, b);
    }
    case RowTest::Kind::ReportYear: {
        const auto yearOf = [](const QDateTime &d) { return (d.isValid() ? d : zeroDate()).date().year(); };
        if (yearOf(dateOf(src.fieldValue(ds, t.field))) != year)
            return false;
        return QStringView(t.other).isEmpty() || yearOf(dateOf(src.fieldValue(ds, t.other))) == year;
    }
    case RowTest::Kind::MonthWindow: {
        if (quarter < 1 || quarter > 4 || t.month < 1 || t.month > 3)
            return true; // no row lies outside a month of an unknown quarter
        const auto [first, last] = monthOfQuarter(year, quarter, t.month, t.calendarMonthEnds);
        const QDateTime from = dateOf(src.fieldValue(ds, t.field));
        const QDateTime to = dateOf(src.fieldValue(ds, t.other));
        const bool outside = compareDates(from, Cmp::Gt, dayStart(last)) || compareDates(to, Cmp::Lt, dayStart(first));
        return !outside || compareValues(amountOf(src.fieldValue(ds, t.amount)), Cmp::Le, t.bound, t.mode);
    }
    }
    return true;
}

int RuleContext::reportId() {
    return int(countOf(source.fieldValue(ReportDataSet::Edit, u"id")));
}

Decimal RuleContext::value(const Operand &o, bool count) {
    QVariant v;
    switch (o.kind) {
    case Operand::Kind::Const: return o.constant;
    case Operand::Kind::Fn: return o.fn(*this);
    case Operand::Kind::Value:
    case Operand::Kind::Cell:
    case Operand::Kind::PrevCell:
    case Operand::Kind::PrevField:
    case Operand::Kind::Ske:
    case Operand::Kind::Summary: v = raw(o); break;
    case Operand::Kind::DetailSum: {
        Decimal total;
        if (!source.isOpen(o.dataSet))
            return total;
        QuietDataSet quiet(source, o.dataSet);
        const int current = source.currentRow(o.dataSet);
        const int rows = source.rowCount(o.dataSet);
        for (int row = 0; row < rows; ++row) {
            source.setCurrentRow(o.dataSet, row);
            total += currencyOf(amountOf(source.fieldValue(o.dataSet, o.name))).toDecimal();
        }
        source.setCurrentRow(o.dataSet, current);
        return total;
    }
    }
    return count ? Decimal(countOf(v)) : amountOf(v);
}

Decimal RuleContext::eval(const Expr &e, bool count) {
    Decimal sum;
    for (const Term &t : e) {
        if (!t.when.holds(year, quarter))
            continue;
        Decimal v = value(t.operand, count);
        if (e.roundEachTerm)
            v = v.roundedHalfEven(4);
        sum += t.sign < 0 ? -v : v;
    }
    return sum;
}

const F4Map &RuleContext::cellMap() const {
    if (!map)
        throw std::logic_error("a rule of an edition without a cell map reads a cell");
    return *map;
}

QVariant RuleContext::raw(const Operand &o) {
    switch (o.kind) {
    case Operand::Kind::Value: return checker.GetValue(ReportDataSet::Edit, o.name);
    case Operand::Kind::Cell: return cellMap().GetCellValue(source, o.table, o.row, o.name, false);
    case Operand::Kind::PrevCell: return cellMap().GetCellValue(source, o.table, o.row, o.name, true);
    case Operand::Kind::PrevField: return checker.GetFieldValue(ReportDataSet::Prev, o.name);
    case Operand::Kind::Ske: return source.skeInfo(reportId(), okved, o.table);
    case Operand::Kind::Summary: return checker.GetSummaryValue(o.dataSet, o.table);
    default: return {};
    }
}

QString RuleContext::text(const Operand &o) {
    switch (o.kind) {
    case Operand::Kind::Value:
    case Operand::Kind::Cell:
    case Operand::Kind::PrevCell:
    case Operand::Kind::PrevField: return textOf(raw(o));
    default: return CurrToStr(value(o));
    }
}

QDateTime RuleContext::date(const Operand &o) { return dateOf(raw(o)); }

void EditionRules::index(int id, Table table, int position) {
    auto it = m_index.find(id);
    if (it == m_index.end()) {
        m_index.insert(id, {table, position, 1});
        return;
    }
    // Alternatives of one id stand next to each other in one table.
    if (it->table != table || it->first + it->count != position)
        throw std::logic_error("rule id " + std::to_string(id) + " registered twice");
    ++it->count;
}

void EditionRules::add(std::vector<CompareRule> table) {
    for (auto &r : table) {
        index(r.id, Table::Compare, int(m_compares.size()));
        m_compares.push_back(std::move(r));
    }
}

void EditionRules::add(std::vector<RowWalkRule> table) {
    for (auto &r : table) {
        index(r.id, Table::Walk, int(m_walks.size()));
        m_walks.push_back(r);
    }
}

void EditionRules::add(std::vector<ContributionRule> table) {
    for (auto &r : table) {
        index(r.id, Table::Contribution, int(m_contributions.size()));
        m_contributions.push_back(r);
    }
}

void EditionRules::add(std::vector<SpecialRule> table) {
    for (auto &r : table) {
        index(r.id, Table::Special, int(m_specials.size()));
        m_specials.push_back(r);
    }
}

RuleOutcome EditionRules::evaluate(int id, RuleContext &ctx) const {
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        return {};
    switch (it->table) {
    case Table::Compare: return evaluateCompare(&m_compares[it->first], it->count, ctx);
    case Table::Walk: return evaluateWalk(m_walks[it->first], ctx);
    case Table::Contribution: return evaluateContribution(m_contributions[it->first], ctx);
    case Table::Special: return m_specials[it->first].fn(ctx);
    }
    return {};
}

void TTableEqualF4::AttachRelatedList() {
    const OwnerEditor owner = FSource.ownerEditor();
    for (OwnerEditor known : m_rules.owners)
        if (known == owner)
            FRelatedRows = FSource.relatedRows();
}

void TTableEqualF4::FillRules(Spreadsheet::ResultList::TDataList &) {
    using Spreadsheet::ResultList::TaggedArg;
    for (int id : m_rules.ruleIds)
        FResults.Add({TaggedArg::integer(id), TaggedArg::variant(QVariantList{QString()})});
}

void TTableEqualF4::GetRuleMessage(int ruleId, QString &message) {
    using Spreadsheet::ResultList::TaggedArg;
    message.clear();
    if (m_rules.postPending && FSource.isEditing())
        FSource.postEdit();
    if (FRelatedRows)
        if (const QStringList *names = m_rules.relatedNames(ruleId))
            *FRelatedRows << *names;
    RuleContext ctx{*this, FSource, m_rules.map ? &F4Map::forEdition(*m_rules.map) : nullptr};
    if (m_heldPreamble) {
        ctx.quarter = m_heldPreamble->quarter;
        ctx.year = m_heldPreamble->year;
        ctx.okved = m_heldPreamble->okved;
        ctx.extra = m_heldPreamble->extra;
    } else {
        ctx.quarter = int(countOf(FSource.fieldValue(ReportDataSet::Edit, u"QUART_NUM")));
        ctx.year = int(countOf(FSource.fieldValue(ReportDataSet::Edit, u"YEAR_NUM")));
        if (m_rules.preamble)
            m_rules.preamble(ctx);
        if (m_holdPreamble)
            m_heldPreamble = HeldPreamble{ctx.quarter, ctx.year, ctx.okved, ctx.extra};
    }
    RuleOutcome outcome = m_rules.evaluate(ruleId, ctx);
    if (!outcome.store)
        return;
    message = std::move(outcome.message);
    if (!message.isEmpty())
        message = u'[' + QString::number(ruleId) + u"]  " + message;
    // An id the result list lacks raises and changes nothing; the message is left as computed.
    if (!FResults.Locate({TaggedArg::integer(ruleId)}))
        throw ReportError(Format(u"Увязка %s не найдена", {QString::number(ruleId)}));
    FResults.SetValue(QVariantList{message});
}

void TTableEqualF4::CollectMessages(QStringList &strings, bool runAll) {
    if (runAll) {
        m_holdPreamble = true;
        const auto release = qScopeGuard([this] {
            m_holdPreamble = false;
            m_heldPreamble.reset();
        });
        QString dropped;
        for (int id : m_rules.ruleIds)
            GetRuleMessage(id, dropped);
    }
    for (FResults.First(); !FResults.Eof(); FResults.Next()) {
        const QString text = FResults.GetValue().toList().value(0).toString();
        if (!text.isEmpty())
            strings << text;
    }
}

} // namespace Report4::Common

#include "rule_table.h"

#include "report_error.h"
#include "rule_values.h"

#include <platform/text/currency.h>
#include <platform/text/delphi_format.h>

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
    }
    return u"";
}

QString buildMessage(const Msg &m, const Decimal &expected) {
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

bool condHolds(const Cond &c, RuleContext &ctx) {
    switch (c.kind) {
    case Cond::Kind::InPeriod:
        return periodHolds(c.period, ctx.year, ctx.quarter);
    case Cond::Kind::NoRows:
        return !ctx.source.isOpen(c.dataSet) || ctx.source.rowCount(c.dataSet) == 0;
    case Cond::Kind::Holds: {
        const bool count = c.mode == Compare::Count;
        return compareValues(ctx.value(c.lhs, count), c.cmp, ctx.value(c.rhs, count), c.mode);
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
            if (periodHolds(m.when, ctx.year, ctx.quarter))
                return {buildMessage(m, rhs)};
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
    for (int row = 0; row < rows; ++row) {
        src.setCurrentRow(r.dataSet, row);
        const Decimal lhs = amountOf(src.fieldValue(r.dataSet, r.lhsField));
        const Decimal rhs = amountOf(src.fieldValue(r.dataSet, r.rhsField));
        if (!compareValues(lhs, r.cmp, rhs, Compare::Exact)) {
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
    IReportValueSource &src = ctx.source;
    const Decimal reported = ctx.value(r.reported);
    const Decimal base = ctx.value(r.base);
    const Decimal baseDisabled = ctx.value(r.baseDisabled);
    const Decimal rate = ctx.value(M(1, 9, u"3"));
    const std::int64_t f60 = ctx.value(V(u"IS_INV"), true).toInt64();
    const bool noUnits = !src.isOpen(ReportDataSet::Decode) || src.rowCount(ReportDataSet::Decode) == 0;
    const bool hasContracts = r.contractBase && src.isOpen(ReportDataSet::Dogov)
        && src.rowCount(ReportDataSet::Dogov) > 0;

    Decimal expected;
    if (noUnits && !hasContracts) {
        if (f60 == 1 || f60 == 0)
            expected = round4(chargedBase(base, baseDisabled, f60 == 1) * rate / kHundred);
    } else if (noUnits) {
        // The report's own part of the month's base at the report's tariff, and each contract's
        // part at that contract's tariff. The contract totals are summed from the contract rows:
        // the grid's displayed footer may be stale, formatted or never drawn.
        if (f60 == 1 || f60 == 0) {
            const bool all = f60 == 1;
            QuietDataSet quiet(src, ReportDataSet::Dogov);
            const int rows = src.rowCount(ReportDataSet::Dogov);
            Decimal fc, fd;
            for (int row = 0; row < rows; ++row) {
                src.setCurrentRow(ReportDataSet::Dogov, row);
                fc += amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBase));
                fd += amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBaseDisabled));
            }
            const Decimal own = all ? (base - fc) * kSixTenths
                                    : (base - baseDisabled) - (fc - fd) + (baseDisabled - fd) * kSixTenths;
            expected = round4(own * rate / kHundred);
            for (int row = 0; row < rows; ++row) {
                src.setCurrentRow(ReportDataSet::Dogov, row);
                const Decimal cr = amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBase));
                const Decimal ir = amountOf(src.fieldValue(ReportDataSet::Dogov, r.contractBaseDisabled));
                const Decimal tariff = amountOf(src.fieldValue(ReportDataSet::Dogov, u"MIS_ALL_P"));
                expected = round4(expected + chargedBase(cr, ir, all) * tariff / kHundred);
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
            const Decimal bi = amountOf(src.fieldValue(ReportDataSet::Decode, r.unitBaseDisabled));
            const bool ownOkved = textOf(src.fieldValue(ReportDataSet::Decode, u"OKVED")) == ctx.okved;
            const Decimal tariff = ownOkved ? RoundToDigits(2, unitRate * adjust) : unitRate;
            expected += round4(chargedBase(b, bi, f60 != 0) * tariff / kHundred);
        }
        src.setCurrentRow(ReportDataSet::Decode, rows); // after the last row, as the walk ends
    }
    if (compareValues(reported, Cmp::Eq, expected, Compare::Rouble))
        return {};
    if (r.month == 0)
        return {Format(u"Таблица 2. Неправильное значение Начисленных страховых взносов с начала года [%f] плюс-минус 1 руб.",
                       {expected})};
    return {Format(u"Таблица 2. Неправильное значение Начисленных страховых взносов за %s месяц [%f] плюс-минус 1 руб.",
                   {QString::number(r.month), expected})};
}

} // namespace

bool periodHolds(Period p, int year, int quarter) {
    const bool fromQ3 = (year == 2017 && quarter >= 3) || year > 2017;
    switch (p) {
    case Period::Always: return true;
    case Period::Q1: return quarter == 1;
    case Period::NotQ1: return quarter != 1;
    case Period::Q1Y2017: return quarter == 1 && year == 2017;
    case Period::Q1After2017: return quarter == 1 && year > 2017;
    case Period::BeforeQ3_2017: return !fromQ3;
    case Period::FromQ3_2017: return fromQ3;
    }
    return false;
}

bool compareValues(const Decimal &a, Cmp cmp, const Decimal &b, Compare mode) {
    if (cmp == Cmp::Never)
        return false;
    std::int64_t diff = 0; // a - b in the unit of the mode
    std::int64_t tolerance = 0;
    if (mode == Compare::Count) {
        diff = (a - b).toInt64();
    } else {
        diff = (currencyOf(a) - currencyOf(b)).ticks();
        if (mode == Compare::Amount || mode == Compare::Tolerant)
            tolerance = 1;
        else if (mode == Compare::Rouble)
            tolerance = 10000;
    }
    const bool equal = diff <= tolerance && diff >= -tolerance;
    const std::int64_t orderTolerance = mode == Compare::Tolerant ? tolerance : 0;
    switch (cmp) {
    case Cmp::Eq: return equal;
    case Cmp::Ne: return !equal;
    case Cmp::Lt: return -diff > orderTolerance;
    case Cmp::Le: return diff <= orderTolerance;
    case Cmp::Gt: return diff > orderTolerance;
    case Cmp::Ge: return -diff <= orderTolerance;
    case Cmp::Never: break;
    }
    return false;
}

int RuleContext::reportId() {
    return int(countOf(source.fieldValue(ReportDataSet::Edit, u"id")));
}

Decimal RuleContext::value(const Operand &o, bool count) {
    QVariant v;
    switch (o.kind) {
    case Operand::Kind::Const: return o.constant;
    case Operand::Kind::Fn: return o.fn(*this);
    case Operand::Kind::Value: v = checker.GetValue(ReportDataSet::Edit, o.name); break;
    case Operand::Kind::Cell: v = map.GetCellValue(source, o.table, o.row, o.name, false); break;
    case Operand::Kind::PrevCell: v = map.GetCellValue(source, o.table, o.row, o.name, true); break;
    case Operand::Kind::PrevField: v = checker.GetFieldValue(ReportDataSet::Prev, o.name); break;
    case Operand::Kind::Ske: v = source.skeInfo(reportId(), okved, o.table); break;
    case Operand::Kind::Summary: v = checker.GetSummaryValue(o.dataSet, o.table); break;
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
        if (!periodHolds(t.when, year, quarter))
            continue;
        const Decimal v = value(t.operand, count);
        sum += t.sign < 0 ? -v : v;
    }
    return sum;
}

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
    if (FSource.isEditing())
        FSource.postEdit();
    RuleContext ctx{*this, FSource, F4Map::forEdition(m_rules.map)};
    ctx.quarter = int(countOf(FSource.fieldValue(ReportDataSet::Edit, u"QUART_NUM")));
    ctx.year = int(countOf(FSource.fieldValue(ReportDataSet::Edit, u"YEAR_NUM")));
    if (m_rules.preamble)
        m_rules.preamble(ctx);
    RuleOutcome outcome = m_rules.evaluate(ruleId, ctx);
    if (!outcome.store)
        return;
    message = std::move(outcome.message);
    if (!message.isEmpty())
        message = u'[' + QString::number(ruleId) + u"]  " + message;
    if (!FResults.Locate({TaggedArg::integer(ruleId)})) {
        const QString id = QString::number(ruleId);
        message.clear();
        throw ReportError(Format(u"Увязка %s не найдена", {id}));
    }
    FResults.SetValue(QVariantList{message});
}

void TTableEqualF4::CollectMessages(QStringList &strings, bool runAll) {
    if (runAll) {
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

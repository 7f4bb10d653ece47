#include "table3_rules.h"
#include "rule13.h"
#include "table12_rules.h"

namespace Report4::Common::SharedRules {

Msg table3Msg(Form form, const char16_t *a, const char16_t *b) {
    Msg m;
    m.form = form;
    m.prefix = u"Таблица 3. ";
    m.a = a;
    m.b = b;
    return m;
}

namespace {

Expr months(const Table3Row &r) { return {V(r.m1), V(r.m2), V(r.m3)}; }

} // namespace

CompareRule table3NotNegative(int id, const Table3Row &r) {
    return {.id = id, .lhs = {V(r.total)}, .cmp = Cmp::Ge, .rhs = {K(0)}, .mode = Compare::Exact,
            .messages = {table3Msg(Form::F2, r.text, u"0")}};
}

CompareRule table3CoversMonths(int id, const Table3Row &r, const char16_t *sumText) {
    return {.id = id, .lhs = {V(r.total)}, .cmp = Cmp::Ge, .rhs = EachRounded(months(r)), .mode = Compare::Rounded4Exact,
            .messages = {table3Msg(Form::F2, r.text, sumText)}};
}

CompareRule table3CarriedFromPrevious(int id, const Table3Row &r, const Cond &hasPrevReport, const char16_t *previous,
                                      const char16_t *sumText) {
    return {.id = id, .when = {hasPrevReport}, .lhs = {V(r.total), Minus(V(r.m1)), Minus(V(r.m2)), Minus(V(r.m3))},
            .rhs = {PF(previous)}, .mode = Compare::Tolerant, .messages = {table3Msg(Form::F5, r.text, sumText)}};
}

std::vector<CompareRule> table3YearTotal(int id, const Table3Row &r, Compare q1Mode, const char16_t *q1SumText,
                                         Compare laterMode, const Operand &previous, const char16_t *laterSumText) {
    Expr withPrevious = months(r);
    withPrevious.push_back(previous);
    return {{.id = id, .when = {InPeriod(Period::Q1)}, .lhs = {V(r.total)}, .rhs = months(r), .mode = q1Mode,
             .messages = {table3Msg(Form::F5, r.text, q1SumText)}},
            {.id = id, .lhs = {V(r.total)}, .rhs = withPrevious, .mode = laterMode, .messages = {table3Msg(Form::F5, r.text, laterSumText)}}};
}

std::vector<CompareRule> table3CoversAndCarried(const Cond &hasPrevReport) {
    const struct {
        int covers, carried;
        const Table3Row &r;
        const char16_t *monthsText, *previous, *carriedText;
    } rows[] = {
        {31, 312, kTable3Payments, u"стр.1 сумма гр.4,5,6", u"S1_PREV_QUART", u"стр.1 сумма гр.4,5,6 и стр.1 гр.3 пред.периода"},
        {32, 313, kTable3Exempt, u"стр.2 сумма гр.4,5,6", u"S2_PREV_QUART", u"стр.2 сумма гр.4,5,6 и стр.2 гр.3 пред.периода"},
        {33, 314, kTable3AboveLimit, u"стр.3 сумма гр.4,5,6", u"S4_PREV_QUART", u"стр.3 сумма гр.4,5,6 и стр.3 гр.3 пред.периода"},
        {34, 315, kTable3Base, u"стр.4 сумма гр.4,5,6", u"S124_PREV_QUART", u"стр.4 сумма гр.4,5,6 и стр.4 гр.3 пред.периода"},
    };
    std::vector<CompareRule> rules;
    for (const auto &r : rows) {
        rules.push_back(table3CoversMonths(r.covers, r.r, r.monthsText));
        rules.push_back(table3CarriedFromPrevious(r.carried, r.r, hasPrevReport, r.previous, r.carriedText));
    }
    return rules;
}

CompareRule disabledPaymentsForCodes() {
    return {.id = 311, .when = {InCodes(V(u"TAXTYPE"), {32, 41, 61})}, .lhs = {V(u"S3")}, .rhs = {K(0)}, .mode = Compare::Tolerant,
            .messages = {patternMsg(u"Таблица 3. ", u"%s должна быть равна 0 при шифрах 032, 041, 061", {ArgText(u"стр.5 гр.3")})},
            .stop = {noTariffCode()}};
}

} // namespace Report4::Common::SharedRules

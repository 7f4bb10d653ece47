/*
 * Computes the calculated fields of a report row from a table of formulas. Each formula names a
 * target field, an operator, an expression and the periods it applies to; the expressions are
 * parsed once and then run in table order for every row. All reads and writes go through the row
 * interface, so later formulas pick up results that earlier ones have just set, and the order of
 * the table is part of the calculation. Two entries set no field themselves but call back to load
 * payment orders from the database at their place in that order. dsF4EditCalcFields connects all
 * this to the data set.
 */
#include "report_calc.h"

#include "map_f4.h"

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/report_figures.h>
#include <platform/db/data_set.h>
#include <platform/text/currency.h>
#include <platform/text/decimal.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <vector>

namespace Report4 {

namespace {

using Platform::Text::Currency;
using Platform::Text::Decimal;

// Which reports a formula applies to, by the row's year Y and quarter Q. Table 7 is "old" up to
// the second quarter of 2017 and "new" from its third quarter on.
enum class Span { All, Before2016, Only2016, After2015, Old7, New7 };

// Old7 and New7 split every period between them: the second quarter of 2017 is old, the third is
// new. Before2016 and Only2016 leave a gap from 2017 on, so a formula present only in those two
// spans is not computed for later reports.
bool applies(Span span, int y, int q) {
    switch (span) {
    case Span::All: return true;
    case Span::Before2016: return y < 2016;
    case Span::Only2016: return y == 2016;
    case Span::After2015: return y > 2015;
    case Span::Old7: return y < 2017 || (y == 2017 && q < 3);
    case Span::New7: return y > 2017 || (y == 2017 && q >= 3);
    }
    return false;
}

// A new operator needs a case in compute, and also one in compiledFormulas unless its expression
// is a plain list of signed terms, which the default branch there already parses.
enum class Op {
    Money,      // signed sum of currency terms
    Count,      // signed sum of integer terms
    NonNegative,// a money sum when it is 0 or more, else 0
    Percent,    // "a + b / c": P(a + b, c), empty when the denominator is 0
    Map2015,    // "column:rows" of table 2, summed over the fields the 2015 cell map names
    Map2016,    // the same through the 2016 cell map
    Padded,     // "field:width": the number left-padded with zeros, empty when it is 0
    DateText,   // the date as dd.mm.yyyy, empty when null
    PaymentText,// "date,number": the date as dd.mm.yyyy followed by ", №" and the number
    Prefixed,   // ">" followed by the field's text
    Tariff,     // RATE_MIS x (100 - RATE_DEC + RATE_INC) / 100 to two decimals
    T1P16Step,  // the payment orders of table 1 line 16 from the database
    T7P12Step,  // those of table 7 line 12
};

// The field is null for the two payment steps, which have no single target. The same field may
// appear in several entries as long as their spans do not overlap; otherwise the later entry would
// overwrite the earlier one.
struct Formula {
    const char *field;
    Op op;
    const char *expression;
    Span span = Span::All;
};

// In the order of computation: a formula naming a calculated field reads the value set above it.
const Formula kFormulas[] = {
    {"SNUMCORR", Op::Padded, "NUMCORR:3"},
    {"SNUMDOT", Op::Padded, "NUMDOT:2"},
    // Table 1.
    {"T1P2", Op::Money, "S2R3+CH1+CH2+CH3"},
    {"T1P21", Op::Money, "CH1+CH2+CH3"},
    {"T1P3", Op::Money, "N0+N1+N2+N3"},
    {"T1P31", Op::Money, "N1+N2+N3"},
    {"T1P5", Op::Money, "NRE0+NRE1+NRE2+S2R13"},
    {"T1P51", Op::Money, "NRE1+NRE2+S2R13"},
    {"T1P6", Op::Money, "S2F0+S2F1+S2F2+S2R16"},
    {"T1P61", Op::Money, "S2F1+S2F2+S2R16"},
    {"T1P8", Op::Money, "S2R1+T1P2+S2R2+T1P3+T1P5+T1P6+S2N"},
    {"T1P13", Op::Money, "S2R19-S2R20"},
    {"T1P15", Op::Money, "S2R21+RE1+RE2+RE3"},
    {"T1P151", Op::Money, "RE1+RE2+RE3"},
    {nullptr, Op::T1P16Step, ""},
    {"T1P16STR1", Op::PaymentText, "T1P16DAT1,T1P16NOM1"},
    {"T1P16STR2", Op::PaymentText, "T1P16DAT2,T1P16NOM2"},
    {"T1P16STR3", Op::PaymentText, "T1P16DAT3,T1P16NOM3"},
    {"T1P16", Op::Money, "S2R27+S2R29+S2R30+S2R26"},
    {"T1P161", Op::Money, "S2R29+S2R30+S2R26"},
    {"T1P18", Op::Money, "S2R19+T1P15+T1P16+S2R32"},
    {"KRVDEBTC", Op::NonNegative, "T1P18-T1P8"},
    {"INSDEBTC", Op::NonNegative, "T1P8-T1P18"},
    {"T1P10", Op::Money, "KRVDEBTC-S2R18"},
    // Table 2, lines 7 and 12.
    {"T2P7C3", Op::Count, "S3R71C1+S3R72C1"},
    {"T2P7C4", Op::Money, "S3R71C2+S3R72C2"},
    {"T2P7C5", Op::Money, "S3R71C3+S3R72C3"},
    {"T2P12C4", Op::Map2015, "4:1,3,5,7,8,9,12,13,14", Span::Before2016},
    {"T2P12C5", Op::Map2015, "5:1,5,9,12,13,14", Span::Before2016},
    {"T2P12C4", Op::Map2016, "4:1,3,5,7,8,9,12,13,14", Span::Only2016},
    // The 2016 edition has no cell in row 14, column 5.
    {"T2P12C5", Op::Map2016, "5:1,5,9,12,13", Span::Only2016},
    // Table 3 line 4.
    {"T3P4C3", Op::Money, "S1-S2-S4"},
    {"T3P4C4", Op::Money, "S1_1-S2_1-S4_1"},
    {"T3P4C5", Op::Money, "S1_2-S2_2-S4_2"},
    {"T3P4C6", Op::Money, "S1_3-S2_3-S4_3"},
    // Table 4 and its sub-tables.
    {"T4P3C3", Op::Percent, "IOO_CI/IOO_C"},
    {"T4P3C4", Op::Percent, "IOO_CI1/IOO_C1"},
    {"T4P3C5", Op::Percent, "IOO_CI2/IOO_C2"},
    {"T4P3C6", Op::Percent, "IOO_CI3/IOO_C3"},
    {"T4P6C3", Op::Percent, "IUK_CI/IUK_C"},
    {"T4P6C4", Op::Percent, "IUK_CI1/IUK_C1"},
    {"T4P6C5", Op::Percent, "IUK_CI2/IUK_C2"},
    {"T4P6C6", Op::Percent, "IUK_CI3/IUK_C3"},
    {"T4P9C3", Op::Percent, "IUK_SI/IUK_S"},
    {"T4P9C4", Op::Percent, "IUK_SI1/IUK_S1"},
    {"T4P9C5", Op::Percent, "IUK_SI2/IUK_S2"},
    {"T4P9C6", Op::Percent, "IUK_SI3/IUK_S3"},
    {"T41P4C3", Op::Percent, "IT_PRF_SPC/IT_PRF_ALL"},
    {"T42P4C4", Op::Percent, "IT2PRF_SPC/IT2PRF_ALL"},
    {"t43p3c3", Op::Percent, "OKV_S2/OKV_S1"},
    {"T44P5C3", Op::Percent, "CUL_SP2+CUL_SP3+CUL_SP4/CUL_SP1"},
    {"T44P5C4", Op::Percent, "CUL_S2+CUL_S3+CUL_S4/CUL_S1"},
    {"T41P5C31", Op::DateText, "IT_ACC_DT"},
    // Table 5.
    {"T5P1C3", Op::Count, "T5R1C4+T5R1C6+T5R1C8+T5R1C10+T5R1C12"},
    {"T5P1C4", Op::Count, "T5R1C14+T5R1C16+T5R1C18+T5R1C20+T5R1C22"},
    {"T5P1C5", Op::Money, "T5R1C3+T5R1C5+T5R1C7+T5R1C9+T5R1C11"},
    {"T5P2C3", Op::Count, "T5R2C4+T5R2C6+T5R2C10+T5R2C12"},
    {"T5P2C4", Op::Count, "T5R2C14+T5R2C16+T5R2C20+T5R2C22"},
    {"T5P2C5", Op::Money, "T5R2C3+T5R2C5+T5R2C9+T5R2C11"},
    {"T5P3C7", Op::Count, "T5R31C14+T5R32C14"},
    {"T5P3C10", Op::Count, "T5R31C16+T5R32C16"},
    {"T5P3C16", Op::Count, "T5R31C20+T5R32C20"},
    {"T5P3C8", Op::Money, "T5R31C3+T5R32C3"},
    {"T5P3C11", Op::Money, "T5R31C5+T5R32C5"},
    {"T5P3C17", Op::Money, "T5R31C9+T5R32C9"},
    {"T5P3C3", Op::Count, "T5R3C4+T5R3C6+T5R3C10"},
    {"T5P3C4", Op::Count, "T5P3C7+T5P3C10+T5P3C16"},
    {"T5P3C5", Op::Money, "T5P3C8+T5P3C11+T5P3C17"},
    {"T5P4C3", Op::Count, "T5R31C4+T5R31C6+T5R31C10"},
    {"T5P4C4", Op::Count, "T5R31C14+T5R31C16+T5R31C20"},
    {"T5P4C5", Op::Money, "T5R31C3+T5R31C5+T5R31C9"},
    {"T5P5C3", Op::Count, "T5R32C4+T5R32C6+T5R32C10"},
    {"T5P5C4", Op::Count, "T5R32C14+T5R32C16+T5R32C20"},
    {"T5P5C5", Op::Money, "T5R32C3+T5R32C5+T5R32C9"},
    {"T5P6C3", Op::Count, "T5R4C4+T5R4C6+T5R4C10", Span::Before2016},
    {"T5P6C4", Op::Count, "T5R4C14+T5R4C16+T5R4C20", Span::Before2016},
    {"T5P6C5", Op::Money, "T5R4C3+T5R4C5+T5R4C9", Span::Before2016},
    {"T5P7C5", Op::Money, "T5P1C5+T5P2C5+T5P3C5+T5P6C5+T5R5C2+T5R6C2", Span::Before2016},
    {"T5P7C3", Op::Count, "T5P1C3+T5P2C3+T5P3C3+T5P6C3+T5R5C", Span::Before2016},
    {"T5P7C5", Op::Money, "T5P1C5+T5P2C5+T5P3C5+T5R5C2+T5R6C2", Span::Only2016},
    {"T5P7C3", Op::Count, "T5P1C3+T5P2C3+T5P3C3+T5R5C", Span::Only2016},
    {"T5P7C8", Op::Money, "T5R1C3+T5R2C3+T5P3C8+T5R4C3", Span::Before2016},
    {"T5P7C9", Op::Count, "T5R1C6+T5R2C6+T5R3C6+T5R4C6", Span::Before2016},
    {"T5P7C11", Op::Money, "T5R1C5+T5R2C5+T5P3C11+T5R4C5", Span::Before2016},
    {"T5P7C15", Op::Count, "T5R1C10+T5R2C10+T5R3C10+T5R4C10", Span::Before2016},
    {"T5P7C17", Op::Money, "T5R1C9+T5R2C9+T5P3C17+T5R4C9", Span::Before2016},
    {"T5P7C6", Op::Count, "T5R1C4+T5R2C4+T5R3C4+T5R4C4", Span::Before2016},
    {"T5P7C8", Op::Money, "T5R1C3+T5R2C3+T5P3C8", Span::Only2016},
    {"T5P7C9", Op::Count, "T5R1C6+T5R2C6+T5R3C6", Span::Only2016},
    {"T5P7C11", Op::Money, "T5R1C5+T5R2C5+T5P3C11", Span::Only2016},
    {"T5P7C15", Op::Count, "T5R1C10+T5R2C10+T5R3C10", Span::Only2016},
    {"T5P7C17", Op::Money, "T5R1C9+T5R2C9+T5P3C17", Span::Only2016},
    {"T5P7C6", Op::Count, "T5R1C4+T5R2C4+T5R3C4", Span::Only2016},
    {"T5P7C12", Op::Count, "T5R1C8"},
    {"T5P7C14", Op::Money, "T5R1C7"},
    {"T5P7C18", Op::Count, "T5R1C12+T5R2C12"},
    {"T5P7C20", Op::Money, "T5R1C11+T5R2C11"},
    // Table 6.
    {"T6P1C10", Op::Tariff, ""},
    {"T6P2C3", Op::Money, "C1+C2+C3", Span::Before2016},
    {"T6P2C4", Op::Money, "I1+I2+I3", Span::Before2016},
    {"T6P2C5", Op::Money, "NC1+NC2+NC3", Span::Before2016},
    {"T6P1C8", Op::DateText, "INC_DATE"},
    // Table 7.
    {"T7P2C1", Op::Money, "T7R5C1+T7R6C1+T7R7C1"},
    {"T7P2C3", Op::Money, "T7P2C1+T7R3C1"},
    {"T7P8C3", Op::Money, "T7R1C1+T7P2C3+T7R9C1+T7R13C1+T7R11C1+T7R16C1+T7R17C61", Span::Old7},
    {"T7P8C3", Op::Money, "T7R1C1+T7R41C1+T7P2C3+T7R9C1+T7R13C1+T7R11C1+T7R16C1+T7R17C61", Span::New7},
    {"T7P11C1", Op::Money, "T7R23C1+T7R24C1+T7R25C1"},
    {"T7P11C3", Op::Money, "T7P11C1+T7R21C1"},
    {"T7P10", Op::Money, "T7R18C1-T7R39C1"},
    {"T7P13", Op::Money, "T7R19C1-T7R40C1"},
    {nullptr, Op::T7P12Step, ""},
    {"T7P12STR1", Op::PaymentText, "T7P12DAT1,T7P12NUM1"},
    {"T7P12STR2", Op::PaymentText, "T7P12DAT2,T7P12NUM2"},
    {"T7P12STR3", Op::PaymentText, "T7P12DAT3,T7P12NUM3"},
    {"T7P12C3", Op::Money, "T7R27C1+T7R29C1+T7R30C1+T7R31C1"},
    {"T7P12C1", Op::Money, "T7R29C1+T7R30C1+T7R31C1"},
    {"T7P14C3", Op::Money, "T7R19C1+T7P11C3+T7P12C3+T7R38C1", Span::Old7},
    {"T7P14C3", Op::Money, "T7R19C1+T7R42C1+T7P11C3+T7P12C3+T7R38C1", Span::New7},
    {"T7R18C1C", Op::NonNegative, "T7P14C3-T7P8C3"},
    {"T7R34C1C", Op::NonNegative, "T7P8C3-T7P14C3"},
    // Tables 8 and 9.
    {"T8P10C4", Op::Money, "T6R3C2+T6R8C2+T6R5C2+T6R10C2"},
    {"T9P4C3", Op::Count, "M1+M3"},
    // Display strings of the printed form.
    {"VPERSTR", Op::Prefixed, "PERSTR"},
    {"SINN", Op::Prefixed, "VINN"},
    {"SREG_NUM", Op::Prefixed, "VREG_NUM"},
    {"SKPS_NUM", Op::Prefixed, "VKPS_NUM"},
    {"SOGRN", Op::Prefixed, "VOGRN"},
    {"STAXTYPE3", Op::Prefixed, "TAXTYPE3"},
    {"STAXTYPE2", Op::Prefixed, "TAXTYPE2"},
    {"STAXTYPE", Op::Prefixed, "TAXTYPE"},
    {"VNUMCORR", Op::Prefixed, "SNUMCORR"},
    {"VNUMDOT", Op::Prefixed, "SNUMDOT"},
    // Sums of the 2016 and later editions.
    {"NC_T1R3C2", Op::Money, "NC+T1R3C2", Span::After2015},
    {"NC1_C1", Op::Money, "NC1+C1", Span::After2015},
    {"NC2_C2", Op::Money, "NC2+C2", Span::After2015},
    {"NC3_C3", Op::Money, "NC3+C3", Span::After2015},
};

struct Term {
    QString field;
    bool negative = false;
};

// "A+B-C" as its signed terms.
std::vector<Term> parseTerms(QStringView text) {
    // A sign closes the term before it and decides the sign of the one after it. "S1-S2-S4" gives
    // S1 positive, then S2 and S4 negative. An expression must not begin with a sign, as that
    // would produce a first term with no name, and spaces would become part of a field name.
    std::vector<Term> terms;
    Term current;
    for (QChar c : text) {
        if (c == u'+' || c == u'-') {
            terms.push_back(current);
            current = Term{{}, c == u'-'};
        } else {
            current.field += c;
        }
    }
    // The last term has no sign after it to close it, so it is added here; an expression with a
    // single name yields just this one term.
    terms.push_back(current);
    return terms;
}

// A formula with its expression taken apart once: the terms (for a percentage the numerator's),
// the denominator's terms, and for the cell-map sums the column and rows.
struct Compiled {
    // Points into kFormulas, which lives as long as the program, so the pointer stays valid for
    // the cached list.
    const Formula *formula;
    QString field;
    std::vector<Term> terms;
    std::vector<Term> denominator;
    QString column;
    std::vector<int> rows;
    // The least number of digits for Op::Padded; other operators leave it at 0.
    int width = 0;
};

// The list is built on the first call and shared by all later ones, so the field names are not
// parsed again for each row. It keeps the order of kFormulas, which computeReportFields depends
// on.
const std::vector<Compiled> &compiledFormulas() {
    static const std::vector<Compiled> compiled = [] {
        std::vector<Compiled> all;
        for (const Formula &f : kFormulas) {
            Compiled c{&f, f.field ? QLatin1String(f.field) : QString(), {}, {}, {}, {}, 0};
            const QString e = QLatin1String(f.expression);
            switch (f.op) {
            case Op::Percent: {
                // Everything left of the slash is the numerator, whatever the usual precedence:
                // "CUL_S2+CUL_S3+CUL_S4/CUL_S1" means the sum of three fields divided by CUL_S1.
                const qsizetype slash = e.indexOf(u'/');
                c.terms = parseTerms(QStringView(e).left(slash));
                c.denominator = parseTerms(QStringView(e).mid(slash + 1));
                break;
            }
            case Op::Map2015:
            case Op::Map2016: {
                // "5:1,5,9" gives column "5" and rows 1, 5 and 9. The column stays text because
                // the cell map looks columns up by text.
                const QStringList parts = e.split(u':');
                c.column = parts[0];
                for (const QString &r : parts[1].split(u','))
                    c.rows.push_back(r.toInt());
                break;
            }
            case Op::Padded: {
                const QStringList parts = e.split(u':');
                c.terms = {Term{parts[0]}};
                c.width = parts[1].toInt();
                break;
            }
            case Op::PaymentText: {
                const QStringList parts = e.split(u',');
                c.terms = {Term{parts[0]}, Term{parts[1]}};
                break;
            }
            // Nothing to parse: the steps call out to the database, and the tariff names its three
            // fields directly in compute.
            case Op::T1P16Step:
            case Op::T7P12Step:
            case Op::Tariff: break;
            // Covers the sums and also the operators that read one field, which find it as
            // terms[0].
            default: c.terms = parseTerms(e); break;
            }
            all.push_back(std::move(c));
        }
        return all;
    }();
    return compiled;
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Every number through the one conversion of values; null counts as 0.
Decimal number(ReportCalcRow &row, const QString &name) {
    const QVariant v = row.value(name);
    return isNull(v) ? Decimal() : Platform::Text::VariantToDecimal(v);
}

Currency money(ReportCalcRow &row, const QString &name) { return Currency::fromDecimal(number(row, name)); }

// Each value becomes a Currency before it is added. decimalSum adds the full decimals instead, so
// the two can differ when a field holds more decimals than Currency keeps.
Currency moneySum(ReportCalcRow &row, const std::vector<Term> &terms) {
    Currency total;
    for (const Term &t : terms) {
        const Currency v = money(row, t.field);
        total = t.negative ? total - v : total + v;
    }
    return total;
}

// Used for counts and percentages, where the conversion to the result type should come once, after
// the arithmetic, and not for each term.
Decimal decimalSum(ReportCalcRow &row, const std::vector<Term> &terms) {
    Decimal total;
    for (const Term &t : terms) {
        const Decimal v = number(row, t.field);
        total = t.negative ? total - v : total + v;
    }
    return total;
}

QVariant currencyValue(Currency c) { return Platform::Text::ExactVariant(c); }

QString dateText(const QVariant &v) {
    // A date-time gives its date part. A value that holds no valid date gives an empty string,
    // since QDate formats an invalid date that way.
    const QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString text(ReportCalcRow &row, const QString &name) { return Platform::Text::VariantToText(row.value(name)); }

Currency mapSum(ReportCalcRow &row, const Compiled &c, Common::MapEdition edition) {
    // The edition comes from the operator and not from the row's year, so the span in the formula
    // table must match it. The rows listed there must be cells of that edition, which is why the
    // 2016 list for column 5 stops at 13.
    const Common::F4Map &map = Common::F4Map::forEdition(edition);
    Currency total;
    for (int r : c.rows)
        total += money(row, map.GetCellFieldName(2, r, c.column));
    return total;
}

// Percent, Padded, DateText and PaymentText write nothing when their source is missing or zero.
// The target then keeps what the row already held, so it shows as empty only if it was empty
// before the calculation.
void compute(ReportCalcRow &row, const Compiled &c, const ReportPaymentSteps &steps) {
    switch (c.formula->op) {
    case Op::Money: row.setValue(c.field, currencyValue(moneySum(row, c.terms))); break;
    // The terms are added as decimals and only the total is made a whole number, which must fit an
    // int.
    case Op::Count: row.setValue(c.field, int(decimalSum(row, c.terms).toInt64())); break;
    case Op::NonNegative: {
        // The table uses this in pairs with the operands swapped, so at most one of the two is
        // above zero. With T1P18 at 100 and T1P8 at 130, KRVDEBTC is 0 and INSDEBTC is 30.
        const Currency d = moneySum(row, c.terms);
        row.setValue(c.field, currencyValue(d >= Currency() ? d : Currency()));
        break;
    }
    case Op::Percent: {
        // The denominator is tested before dividing, and a zero or null one leaves the field
        // unset, which differs from a share of 0.
        const Decimal b = decimalSum(row, c.denominator);
        if (b.isZero())
            break;
        // Multiplying by 100 before the division leaves a single inexact step ahead of the
        // rounding to hundredths: 1 out of 3 gives 33.33.
        const Decimal p = Platform::Text::RoundToParts(100, Decimal(100) * decimalSum(row, c.terms) / b);
        row.setValue(c.field, currencyValue(Currency::fromDecimal(p)));
        break;
    }
    case Op::Map2015: row.setValue(c.field, currencyValue(mapSum(row, c, Common::MapEdition::F2015))); break;
    case Op::Map2016: row.setValue(c.field, currencyValue(mapSum(row, c, Common::MapEdition::F2016))); break;
    case Op::Padded: {
        // A null number reads as 0 and is skipped like a real 0. With width 3, 7 becomes "007",
        // while 1234 stays whole because rightJustified does not cut.
        const QString digits = QString::number(number(row, c.terms[0].field).toInt64());
        if (digits != QLatin1String("0"))
            row.setValue(c.field, digits.rightJustified(c.width, u'0'));
        break;
    }
    case Op::DateText: {
        const QVariant v = row.value(c.terms[0].field);
        if (!isNull(v))
            row.setValue(c.field, dateText(v));
        break;
    }
    case Op::PaymentText: {
        // The date alone decides whether there is a text: without it the number is dropped, and
        // with it the text is written even if the number is missing. An example is "05.03.2016,
        // №17".
        const QVariant date = row.value(c.terms[0].field);
        if (!isNull(date))
            row.setValue(c.field, QString(dateText(date) + QStringLiteral(", №") + text(row, c.terms[1].field)));
        break;
    }
    // Written even when the source field is empty, unlike the other text operators. The explicit
    // QString turns the joined text into a plain string that a QVariant can hold.
    case Op::Prefixed: row.setValue(c.field, QString(QStringLiteral(">") + text(row, c.terms[0].field))); break;
    case Op::Tariff: {
        // A missing discount or surcharge counts as 0.
        const Decimal factor = Decimal(100) - number(row, QStringLiteral("RATE_DEC")) +
            number(row, QStringLiteral("RATE_INC"));
        // The discount and surcharge are percentage points that apply together to the base rate,
        // not one after the other. A rate of 0.2 with a discount of 40 and no surcharge gives 0.2
        // x 60 / 100 = 0.12.
        const Decimal tariff = number(row, QStringLiteral("RATE_MIS")) * factor / Decimal(100);
        row.setValue(c.field, currencyValue(Currency::fromDecimal(Platform::Text::RoundToDigits(2, tariff))));
        break;
    }
    // Both callbacks are optional, and an empty one leaves the payment fields as the row has them.
    // The callback sets its fields itself, since this formula has no target.
    case Op::T1P16Step:
        if (steps.t1p16)
            steps.t1p16();
        break;
    case Op::T7P12Step:
        if (steps.t7p12)
            steps.t7p12();
        break;
    }
}

// The data set's current row during its calculation.
class DataSetRow : public ReportCalcRow {
public:
    // Keeps only a reference, so the adapter must not outlive the data set. Values are not cached,
    // which lets a formula see what an earlier one or a payment step has just written.
    explicit DataSetRow(Platform::Db::DataSet &ds) : m_ds(ds) {}
    QVariant value(const QString &name) override { return m_ds.FieldByName(name).value(); }
    void setValue(const QString &name, const QVariant &value) override { m_ds.FieldByName(name).setValue(value); }

private:
    Platform::Db::DataSet &m_ds;
};

} // namespace

// The period comes from the row itself and not from the global report year and quarter. A row
// without a year reads as 0 and so gets the formulas for reports before 2016 and the old table 7.
void computeReportFields(ReportCalcRow &row, const ReportPaymentSteps &steps) {
    const int year = int(number(row, QStringLiteral("YEAR_NUM")).toInt64());
    const int quarter = int(number(row, QStringLiteral("QUART_NUM")).toInt64());
    // Results build on each other in this order: T1P2 goes into T1P8, that into KRVDEBTC, and that
    // into T1P10. Moving an entry above one it reads would make it use a value not yet computed.
    for (const Compiled &c : compiledFormulas())
        if (applies(c.formula->span, year, quarter))
            compute(row, c, steps);
}

void dsF4EditCalcFields(Core::TDM &dm, Platform::Db::DataSet &dataSet) {
    DataSetRow row(dataSet);
    const ReportPaymentSteps steps{
        [&] { Core::GetFldT1P16(dm.Transact, Core::CurrentReportId, dataSet); },
        [&] { Core::GetFldT7P12(dm.Transact, Core::CurrentReportId, dataSet); },
    };
    // An exception from a payment step is not caught here: it ends the calculation, and the
    // formulas below that step are not computed.
    computeReportFields(row, steps);
}

} // namespace Report4

// The ratios of tables 4 and 4.1 of the reduced tariff as the checkers of 2013 and 2014 hold them
// (the layout of the second quarter of 2013 on): the tables of an organisation of disabled persons
// and of one whose capital is theirs are empty unless the tariff code is 061, and a row that is
// part of another is not above it. B and C compute them alike.
#include "equal_f4_2013.h"

#include <report4/ratios/shared_rules/table12_rules.h>

#include <array>
#include <span>
#include <string>

namespace Report4::Common {

using Platform::Text::Decimal;

namespace {

// A row of table 4 or 4.1: its number on the form and its values in columns 3 (since the start of
// the period) and 4 to 6 (the three months).
struct FormRow {
    int row;
    std::array<const char16_t *, 4> columns;
};

constexpr FormRow kMembers{1, {u"IOO_C", u"IOO_C1", u"IOO_C2", u"IOO_C3"}};
constexpr FormRow kDisabledMembers{2, {u"IOO_CI", u"IOO_CI1", u"IOO_CI2", u"IOO_CI3"}};
constexpr FormRow kHeadcount{1, {u"IUK_C", u"IUK_C1", u"IUK_C2", u"IUK_C3"}};
constexpr FormRow kDisabledHeadcount{2, {u"IUK_CI", u"IUK_CI1", u"IUK_CI2", u"IUK_CI3"}};
constexpr FormRow kWageFund{4, {u"IUK_S", u"IUK_S1", u"IUK_S2", u"IUK_S3"}};
constexpr FormRow kDisabledWages{5, {u"IUK_SI", u"IUK_SI1", u"IUK_SI2", u"IUK_SI3"}};

constexpr FormRow kTable4[] = {kMembers, kDisabledMembers};
constexpr FormRow kTable41[] = {kHeadcount, kDisabledHeadcount, kWageFund, kDisabledWages};

// How the messages name a cell: "стр.1 гр.3", and the piece the empty-table texts put after the
// code, ", стр.1 гр.3 ". Kept for the life of the program: the rule tables hold plain pointers.
struct CellLabel {
    std::u16string label, piece;
};
const CellLabel &cellLabel(int row, int column) {
    static const auto labels = [] {
        std::array<std::array<CellLabel, 4>, 5> all;
        for (int r = 1; r <= 5; ++r)
            for (int c = 3; c <= 6; ++c) {
                CellLabel &l = all[std::size_t(r - 1)][std::size_t(c - 3)];
                l.label = u"стр.R гр.C";
                l.label[4] = char16_t(u'0' + r);
                l.label[9] = char16_t(u'0' + c);
                l.piece.append(u", ").append(l.label).append(u" ");
            }
        return all;
    }();
    return labels.at(std::size_t(row - 1)).at(std::size_t(column - 3));
}

// The tariff code as a number, as the frame read it before the rule.
Decimal frameTaxType(RuleContext &ctx) {
    return Decimal(ctx.extra.value(QString::fromUtf16(Preamble2013::TaxType)).toInt());
}

// Every cell of the rows is 0 within 0.0001, on its value as read (a negative one counts as a
// positive one), unless the code is 061. The ids run from `firstId` over the rows' columns in
// order. The code goes into the text as the report holds it ("071", or nothing when empty; read
// again as the frame read it, the report does not change within a question), followed by the
// cell's piece.
void addEmptyUnless61(std::vector<CompareRule> &rules, int firstId, const char16_t *prefix,
                      std::span<const FormRow> rows) {
    int id = firstId;
    for (const FormRow &r : rows)
        for (int c = 0; c < 4; ++c)
            rules.push_back({.id = id++,
                             .silent = {Is(Fn(frameTaxType), Cmp::Eq, K(61), Compare::Count)},
                             .lhs = {V(r.columns[std::size_t(c)])},
                             .rhs = {K(0)},
                             .mode = Compare::Tolerant,
                             .messages = {SharedRules::patternMsg(
                                 prefix, u"для шифра %s%s должна быть равна 0",
                                 {ArgDigits(V(u"TAXTYPE")), ArgText(cellLabel(r.row, c + 3).piece.c_str())})}});
}

// A row that is part of another is not above it in any column, both kept to four decimals; the
// ids run from `firstId` over columns 3 to 6.
void addPartOfWhole(std::vector<CompareRule> &rules, int firstId, const char16_t *prefix, const FormRow &whole,
                    const FormRow &part) {
    for (int c = 0; c < 4; ++c)
        rules.push_back({.id = firstId + c,
                         .lhs = {V(whole.columns[std::size_t(c)])},
                         .cmp = Cmp::Ge,
                         .rhs = {V(part.columns[std::size_t(c)])},
                         .mode = Compare::Rounded4Exact,
                         .messages = {MsgOf(Form::F2, prefix, cellLabel(whole.row, c + 3).label.c_str(),
                                            cellLabel(part.row, c + 3).label.c_str())}});
}

} // namespace

void registerTables4_2013(EditionRules &rules) {
    // The empty-table texts end the table's name with a full stop; the part rules' prefix of
    // table 4 ends with one blank, that of table 4.1 with two.
    std::vector<CompareRule> table;
    addEmptyUnless61(table, 12040101, u"Таблица 4. ", kTable4);
    addEmptyUnless61(table, 12410101, u"Таблица 4.1. ", kTable41);
    addPartOfWhole(table, 1204043, u"Таблица 4. ", kMembers, kDisabledMembers);
    addPartOfWhole(table, 12410501, u"Таблица 4.1  ", kHeadcount, kDisabledHeadcount);
    addPartOfWhole(table, 12410901, u"Таблица 4.1  ", kWageFund, kDisabledWages);
    rules.add(std::move(table));
}

} // namespace Report4::Common

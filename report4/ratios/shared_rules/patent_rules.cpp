#include "patent_rules.h"

namespace Report4::Common {

using DS = ReportDataSet;

const PatentTexts kPatentTexts2014{
    u"Таблица 4.5 Есть записи с неверно указанным видом предпринимательской деятельности.",
    u"Таблица 4.5 Дата начала не может быть больше даты окончания.",
    u"Таблица 4.5 Даты должны принадлежать расчетному периоду.",
    {u"Таблица 4.5 За месяц 1 не должно быть данных.", u"Таблица 4.5 За месяц 2 не должно быть данных.",
     u"Таблица 4.5 За месяц 3 не должно быть данных."},
    u"Таблица 4.5. ",
    {u"Таблица 3 стр.8 гр.3", u"Таблица 3 стр.8 гр.4", u"Таблица 3 стр.8 гр.5", u"Таблица 3 стр.8 гр.6"},
    // The 2014 texts are kept as the fund's form gives them, misspellings included.
    u"Таблица 4.5. Для шифра страхователя <> 171 записи по патенту не должы присутсвовать.",
    u"Таблица 4.5. Для шифра страхователя 171 должы присутсвовать записи по патенту.",
};

const PatentTexts kPatentTexts2015{
    u"Таблица 4.3 Есть записи с неверно указанным видом предпринимательской деятельности.",
    u"Таблица 4.3 Дата начала не может быть больше даты окончания.",
    u"Таблица 4.3 Даты должны принадлежать расчетному периоду.",
    {u"Таблица 4.3 За месяц 1 не должно быть данных.", u"Таблица 4.3 За месяц 2 не должно быть данных.",
     u"Таблица 4.3 За месяц 3 не должно быть данных."},
    u"Таблица 4.3. ",
    {u"Таблица 3 стр.7 гр.3", u"Таблица 3 стр.7 гр.4", u"Таблица 3 стр.7 гр.5", u"Таблица 3 стр.7 гр.6"},
    u"Таблица 4.3. Для шифра страхователя <> 171 записи по патенту не должны присутствовать.",
    u"Таблица 4.3. Для шифра страхователя 171 должны присутствовать записи по патенту.",
};

std::vector<RowWalkRule> patentScanRules(const Platform::Text::Decimal &monthBound, const PatentTexts &texts) {
    const auto month = [&](int k, const char16_t *amount) {
        return std::vector<RowTest>{MonthWindowTest(k, u"PATDATE", u"PATDATEF", amount, monthBound, Compare::Rounded4Exact, true)};
    };
    return {
        {144500, DS::Patent, {RangeTest(u"ID_WPAT", 1, 44)}, texts.kind},
        {144501, DS::Patent, {DateNotBeforeTest(u"PATDATEF", u"PATDATE")}, texts.dates},
        {144508, DS::Patent, {ReportYearTest(u"PATDATE", u"PATDATEF")}, texts.year},
        {144509, DS::Patent, month(1, u"S1"), texts.month[0]},
        {144510, DS::Patent, month(2, u"S2"), texts.month[1]},
        {144511, DS::Patent, month(3, u"S3"), texts.month[2]},
    };
}

std::vector<CompareRule> patentTotalRules(const PatentTexts &texts) {
    const struct {
        int id;
        const char16_t *field, *total;
    } totals[] = {
        {144502, u"S8", u"Итого выплат по гр.6"},
        {144503, u"S8_1", u"Итого выплат по гр.7"},
        {144504, u"S8_2", u"Итого выплат по гр.8"},
        {144505, u"S8_3", u"Итого выплат по гр.9"},
    };
    std::vector<CompareRule> rules;
    for (int footer = 0; footer < 4; ++footer) {
        const auto &t = totals[footer];
        rules.push_back({.id = t.id, .lhs = {Summary(DS::Patent, footer)}, .rhs = {V(t.field)}, .mode = Compare::Tolerant,
                         .messages = {{.form = Form::F5, .prefix = texts.totalsPrefix, .a = t.total, .b = texts.table3Places[footer]}}});
    }
    const Cond is171 = InCodes(V(u"TAXTYPE"), {171});
    const Cond isNot171 = Is(V(u"TAXTYPE"), Cmp::Ne, K(171), Compare::Count);
    rules.push_back({.id = 144506, .silent = {NoRows(DS::Patent)}, .when = {InPeriod(Period::Q1), isNot171}, .cmp = Cmp::Never,
                     .messages = {MsgText(texts.patentsNotFor171)}});
    rules.push_back({.id = 144507, .when = {is171, NoRows(DS::Patent)}, .cmp = Cmp::Never, .messages = {MsgText(texts.patentsFor171)}});
    return rules;
}

} // namespace Report4::Common

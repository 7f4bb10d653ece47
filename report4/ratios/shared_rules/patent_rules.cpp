#include "patent_rules.h"

namespace Report4::Common {

using DS = ReportDataSet;

std::vector<RowWalkRule> patentScanRules(const Platform::Text::Decimal &monthBound) {
    const auto month = [&](int k, const char16_t *amount) {
        return std::vector<RowTest>{MonthWindowTest(k, u"PATDATE", u"PATDATEF", amount, monthBound, Compare::Rounded4Exact, true)};
    };
    return {
        {144500, DS::Patent, {RangeTest(u"ID_WPAT", 1, 44)},
         u"Таблица 4.3 Есть записи с неверно указанным видом предпринимательской деятельности."},
        {144501, DS::Patent, {DateNotBeforeTest(u"PATDATEF", u"PATDATE")}, u"Таблица 4.3 Дата начала не может быть больше даты окончания."},
        {144508, DS::Patent, {ReportYearTest(u"PATDATE", u"PATDATEF")}, u"Таблица 4.3 Даты должны принадлежать расчетному периоду."},
        {144509, DS::Patent, month(1, u"S1"), u"Таблица 4.3 За месяц 1 не должно быть данных."},
        {144510, DS::Patent, month(2, u"S2"), u"Таблица 4.3 За месяц 2 не должно быть данных."},
        {144511, DS::Patent, month(3, u"S3"), u"Таблица 4.3 За месяц 3 не должно быть данных."},
    };
}

} // namespace Report4::Common

// The ratios of the reduced-tariff tables 4.2 to 4.4 in the checkers of 2013 Q2 to Q4 (B) and of
// 2014 on (C): the empty tables under other codes, the accreditation date's cut-off, the register
// entry, the minimum shares and the sums of table 4.4.
#include <tests/report4/common/json_report_source.h>

#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// A report of the edition's year ('B': 2013, 'C': 2014) with every value the tables read, all 0
// and the register entry empty, under tariff code 041, with the patch merged in.
QString ask(char edition, int quarter, int id, const std::string &patch) {
    QJsonObject row{{"YEAR_NUM", edition == 'B' ? 2013 : 2014}, {"QUART_NUM", quarter}, {"TAXTYPE", "041"},
                    {"VOKVED1", "85.11"}, {"VKPS_NUM", "12345"}, {"VOKVED", "85.11"}, {"T1R1C2", 0},
                    {"IT_ACC_DT", QJsonValue::Null}, {"IT_ACC_NM", QJsonValue::Null}};
    for (const char *field : {"IT_WRK_CNT", "IT2WRK_CNT", "IT_PRF_ALL", "IT2PRF_ALL", "IT_PRF_SPC", "IT2PRF_SPC", "T41P4C3",
                              "T42P4C4", "OKV_S1", "OKV_S2", "t43p3c3", "CUL_SP1", "CUL_SP2", "CUL_SP3", "CUL_SP4", "CUL_S1",
                              "CUL_S2", "CUL_S3", "CUL_S4", "T44P5C3", "T44P5C4"})
        row.insert(QString::fromLatin1(field).toUpper(), 0);
    JsonReportSource source(JsonReportSource::patched(QJsonObject{{"owner", "2011"}, {"edit", row}, {"prev", QJsonObject{}}},
                                                      patch.c_str()));
    QString message = QStringLiteral("not asked");
    if (edition == 'B')
        TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2)->GetRuleMessage(id, message);
    else
        TCustomEqualF4::Create<TEqualF42014>(source, 2)->GetRuleMessage(id, message);
    return message;
}

struct Case {
    int id;
    const char *editions; // the editions the case is asked in: "B", "C" or "BC"
    int quarter;
    std::string patch;
    QString message;
};

void expectCases(const std::vector<Case> &cases) {
    for (const auto &c : cases)
        for (const char *e = c.editions; *e; ++e)
            EXPECT_EQ(ask(*e, c.quarter, c.id, c.patch), c.message) << c.id << ' ' << *e << " Q" << c.quarter << ' ' << c.patch;
}

QString tail(const char *text, const char *year) {
    return QString::fromUtf8(text) + u" и если дата записи в реестре аккредитованных организаций " + QString::fromUtf8(year);
}

TEST(Tables42To44Of2013, TheRegisterDateChoosesTheColumn) {
    const QString workers7Before = u"[124202]  Таблица 4.2 Стр.1 гр.3 - Значение должно быть больше или равно 7 для шифра 091" +
                                   tail("", "раньше 01.10.2013");
    const QString workers30Before = u"[124202]  Таблица 4.2 Стр.1 гр.3 - Значение должно быть больше или равно 30 для шифра 091" +
                                    tail("", "раньше 01.10.2012");
    const QString workers7From = u"[124203]  Таблица 4.2 Стр.1 гр.4 - Значение должно быть больше или равно 7 для шифра 091" +
                                 tail("", "позже 01.10.2013");
    const QString headcount = u"[124204]  Таблица 4.2 Стр.1 гр.4 - Значение должно быть равно численности работников для шифра 091" +
                              tail("", "позже 01.10.2013");
    const QString income = u"[12420501]  Таблица 4.2 стр.2 гр.3 значение должно быть больше 0 при шифре 091" + tail("", "раньше 01.10.2013");
    const QString share = u"[124210]  Таблица 4.2 Стр.4 гр.4 - Значение должно быть больше или равно 90 для шифра 091" +
                          tail("", "позже 01.10.2013");
    const std::string it = R"("TAXTYPE": "091", "IT_ACC_NM": "17")";
    expectCases({
        // In 2014 the cut-off is 1 October 2013: 30 September is early, 1 October is not.
        {124202, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2013-09-30", "IT_WRK_CNT": 5}})", workers7Before},
        {124203, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2013-09-30", "IT2WRK_CNT": 5}})", QString()},
        {124202, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2013-10-01", "IT_WRK_CNT": 5}})", QString()},
        {124203, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2013-10-01", "IT2WRK_CNT": 5}})", workers7From},
        // B asks for 30 employees, C for 7; the threshold is exact.
        {124202, "B", 3, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2012-05-01", "IT_WRK_CNT": 10}})", workers30Before},
        {124202, "C", 3, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2012-05-01", "IT_WRK_CNT": 10}})", QString()},
        {124202, "B", 3, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2012-05-01", "IT_WRK_CNT": 30}})", QString()},
        {124202, "C", 3, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2012-05-01", "IT_WRK_CNT": 6.99}})", workers7Before},
        // An empty date is early: the column 3 rules fail, those of column 4 do not.
        {124202, "C", 2, "{\"edit\": {" + it + "}}", workers7Before},
        {12420501, "C", 2, "{\"edit\": {" + it + "}}", income},
        {12420501, "C", 2, "{\"edit\": {" + it + R"(, "IT_PRF_ALL": 0.0001}})", QString()},
        {124203, "C", 2, "{\"edit\": {" + it + "}}", QString()},
        {124210, "C", 2, "{\"edit\": {" + it + "}}", QString()},
        {124210, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2014-01-15", "T42P4C4": 89.99}})", share},
        {124210, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2014-01-15", "T42P4C4": 90}})", QString()},
        // Another code asks nothing of the dates.
        {124202, "BC", 2, R"({"edit": {"IT_ACC_DT": "2012-05-01"}})", QString()},
        // The headcount of column 4 against the title page, as integers: a text that is no integer is 0.
        {124204, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2014-01-15", "T1R1C2": 12, "IT2WRK_CNT": 12}})", QString()},
        {124204, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2014-01-15", "T1R1C2": 12, "IT2WRK_CNT": 11}})", headcount},
        {124204, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2014-01-15"}, "rows": {"vgrT1R1C2": "12,5"}})", QString()},
        {124204, "C", 2, "{\"edit\": {" + it + R"(, "IT_ACC_DT": "2014-01-15", "IT2WRK_CNT": 3}, "rows": {"vgrT1R1C2": "x"}})", headcount},
        {124204, "C", 2, "{\"edit\": {" + it + R"(, "IT2WRK_CNT": 3}})", QString()},
    });
}

TEST(Tables42To44Of2013, TheRegisterEntry) {
    const QString dateRequired = QStringLiteral("[12421102]  Таблица 4.2 Стр.5 гр.4 при шифре 091 поле обязательно к заполенению  ");
    const QString numberRequired = QStringLiteral("[12421103]  Таблица 4.2 Стр.5 гр.5 при шифре 091 поле обязательно к заполенению  ");
    expectCases({
        {12421102, "BC", 2, R"({"edit": {"TAXTYPE": "091"}})", dateRequired},
        {12421102, "BC", 2, R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2012-05-01"}})", QString()},
        {12421103, "BC", 2, R"({"edit": {"TAXTYPE": "091"}})", numberRequired},
        {12421103, "BC", 2, R"({"edit": {"TAXTYPE": "091", "IT_ACC_NM": ""}})", numberRequired},
        {12421103, "BC", 2, R"({"edit": {"TAXTYPE": "091", "IT_ACC_NM": "17"}})", QString()},
        {12421104, "BC", 2, R"({"edit": {"IT_ACC_NM": ""}})", QString()},
        {12421104, "BC", 2, R"({"edit": {"IT_ACC_NM": "17"}})",
         QStringLiteral("[12421104]  Таблица 4.2 Стр.5 гр.5 не должна быть заполнена при шифре 041")},
        {12421101, "BC", 2, R"({"edit": {"IT_ACC_DT": "2012-05-01"}})",
         QStringLiteral("[12421101]  Таблица 4.2 Стр.5 гр.4 не должна быть заполнена при шифре 041")},
        {12421101, "BC", 2, R"({"edit": {"TAXTYPE": "091", "IT_ACC_DT": "2012-05-01"}})", QString()},
        // An empty code asks nothing of the entry.
        {12421101, "BC", 2, R"({"edit": {"TAXTYPE": "", "IT_ACC_DT": "2012-05-01", "IT_ACC_NM": "17"}})", QString()},
        {12421104, "BC", 2, R"({"edit": {"TAXTYPE": "", "IT_ACC_DT": "2012-05-01", "IT_ACC_NM": "17"}})", QString()},
    });
}

TEST(Tables42To44Of2013, EmptyTablesPartsAndShares) {
    expectCases({
        // A table is empty under another code, within 0.0001, and the message names the code as read.
        {12420101, "BC", 2, R"({"edit": {"IT_WRK_CNT": 3}})",
         QStringLiteral("[12420101]  Таблица 4.2   для шифра 041 стр.1 гр.3 должна быть равна 0")},
        {12420101, "BC", 2, R"({"edit": {"TAXTYPE": "", "IT_WRK_CNT": 3}})",
         QStringLiteral("[12420101]  Таблица 4.2   для шифра  стр.1 гр.3 должна быть равна 0")},
        {12420101, "BC", 2, R"({"edit": {"TAXTYPE": "091", "IT_WRK_CNT": 3}})", QString()},
        {12420101, "BC", 2, R"({"rows": {"vgrnIT_WRK_CNT": "три"}})", QString()},
        {12430101, "BC", 2, R"({"edit": {"OKV_S1": 0.0001}})", QString()},
        {12430102, "BC", 2, R"({"edit": {"OKV_S2": -0.0002}})",
         QStringLiteral("[12430102]  Таблица 4.3   для шифра 041 стр.2 гр.3 должна быть равна 0")},
        {12440106, "BC", 2, R"({"edit": {"CUL_S2": 5}})",
         QStringLiteral("[12440106]  Таблица 4.4   для шифра 041 стр.2 гр.4 должна быть равна 0")},
        {12440106, "BC", 4, R"({"edit": {"TAXTYPE": "151", "CUL_S2": 5}})", QString()},
        // A part may not exceed its whole in fixed values, under any code.
        {12420701, "BC", 2, R"({"edit": {"IT_PRF_ALL": 10, "IT_PRF_SPC": 10.00004}})", QString()},
        {12420701, "BC", 2, R"({"edit": {"IT_PRF_ALL": 10, "IT_PRF_SPC": 10.0001}})",
         QStringLiteral("[12420701]  Таблица 4.2  стр.2 гр.3 должна быть больше, либо равна стр.3 гр.3")},
        {124303, "BC", 2, R"({"edit": {"TAXTYPE": "121", "OKV_S1": 1, "OKV_S2": 2}})",
         QStringLiteral("[124303]  Таблица 4.3  стр.1 гр.3 должна быть больше, либо равна стр.2 гр.3")},
        // Under its code a figure is at least 0.0001; a negative one fails too.
        {12430201, "BC", 2, R"({"edit": {"TAXTYPE": "121"}})",
         QStringLiteral("[12430201]  Таблица 4.3  стр.1 гр.3 должна быть больше 0 при шифре  равном 121")},
        {12430201, "BC", 2, R"({"edit": {"TAXTYPE": "121", "OKV_S1": -5}})",
         QStringLiteral("[12430201]  Таблица 4.3  стр.1 гр.3 должна быть больше 0 при шифре  равном 121")},
        {12430201, "BC", 2, R"({"edit": {"TAXTYPE": "121", "OKV_S1": 0.001}})", QString()},
        {12430201, "BC", 2, R"({"edit": {"TAXTYPE": "121", "OKV_S1": 0.0001}})", QString()},
        {12430201, "BC", 2, R"({"edit": {"TAXTYPE": "041", "OKV_S1": -5}})", QString()},
        {12440201, "BC", 2, R"({"edit": {"TAXTYPE": "151"}})",
         QStringLiteral("[12440201]  Таблица 4.4  стр.1 гр.3 должна быть больше 0 при шифре  равном 151")},
        // The shares reach 70 exactly, not rounded to it.
        {124305, "BC", 2, R"({"edit": {"TAXTYPE": "121", "t43p3c3": 69.99}})",
         QStringLiteral("[124305]  Таблица 4.3 Стр.3 гр.3 - Значение должно быть больше или равно 70 для шифра 121")},
        {124305, "BC", 2, R"({"edit": {"TAXTYPE": "121", "t43p3c3": 70}})", QString()},
        {124407, "BC", 2, R"({"edit": {"TAXTYPE": "151", "CUL_SP1": 1}, "rows": {"vgrnT44P5C3": "69,99999"}})",
         QStringLiteral("[124407]  Таблица 4.4 Стр.5 гр.3 - Значение должно быть больше или равно 70 для шифра 151")},
        {124407, "BC", 2, R"({"edit": {"TAXTYPE": "041", "T44P5C3": 10}})", QString()},
        // Rows 2 to 4 of table 4.4 together at most 0.0001 above row 1, the sum shown with two decimals.
        {124403, "BC", 2, R"({"edit": {"CUL_SP1": 100, "CUL_SP2": 50, "CUL_SP3": 30, "CUL_SP4": 20.0001}})", QString()},
        {124403, "BC", 2, R"({"edit": {"CUL_SP1": 100, "CUL_SP2": 50.0001, "CUL_SP3": 30, "CUL_SP4": 20.0001}})",
         QStringLiteral("[124403]  Таблица 4.4. стр.1 гр.3  должна быть больше, либо равна 100,00")},
        {124404, "BC", 4, R"({"edit": {"CUL_S1": 10, "CUL_S2": 5, "CUL_S3": 5.5}})",
         QStringLiteral("[124404]  Таблица 4.4. стр.1 гр.4  должна быть больше, либо равна 10,50")},
        // Column 4 of table 4.4 is filled in the fourth quarter only, under any code.
        {12440503, "BC", 2, R"({"edit": {"TAXTYPE": "151", "CUL_S3": 1}})",
         QStringLiteral("[12440503]  Таблица 4.4  стр.3 гр.4  должна быть равна 0 так как отчет не за 4 квартал")},
        {12440503, "BC", 3, R"({"edit": {"CUL_S3": 0.0001}})", QString()},
        {12440503, "BC", 4, R"({"edit": {"TAXTYPE": "151", "CUL_S3": 1}})", QString()},
    });
}

// Every id of the run from 12420101 to 124407 in both editions' lists has its rule.
TEST(Tables42To44Of2013, EveryIdOfTheTablesHasItsRule) {
    for (const EditionRules *rules : {&rules2013Q2(), &rules2014()}) {
        const auto &ids = rules->ruleIds;
        const auto first = std::find(ids.begin(), ids.end(), 12420101);
        const auto last = std::find(ids.begin(), ids.end(), 124407);
        ASSERT_NE(first, ids.end());
        ASSERT_NE(last, ids.end());
        EXPECT_EQ(last - first + 1, 43);
        for (auto it = first; it <= last; ++it)
            EXPECT_TRUE(rules->hasBody(*it)) << *it;
    }
}

} // namespace

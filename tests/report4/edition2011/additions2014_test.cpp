// The ratios of 2014 alone: row 8 of table 3 (payments under the patent system), table 10 against
// the title page, and the patents list with its grid's totals.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// A report of the given year and quarter in the 2011–2014 editor with every row these ratios
// read, 0 unless the patch says otherwise.
QJsonObject report(int year, int quarter, const std::string &patch) {
    const QJsonObject row{{"YEAR_NUM", year}, {"QUART_NUM", quarter}, {"TAXTYPE", "071"}, {"VOKVED1", ""},
                          {"VKPS_NUM", "12345"}, {"VOKVED", "85.11"}, {"S8", 0}, {"S8_1", 0}, {"S8_2", 0},
                          {"S8_3", 0}, {"T3P4C3", 0}, {"T1R6C2", 0}, {"MED_C1", 0}};
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", QJsonObject{{"S8", 0}}}};
    return JsonReportSource::patched(base, patch.c_str());
}

struct Case {
    int id;
    int quarter;
    std::string patch;
    QString message;  // without the "[id]  " prefix
    bool stored = true;
    int year = 2014;
};

// Asks C once per case: the answer, and what the result list holds after it.
void expectCases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        JsonReportSource source(report(c.year, c.quarter, c.patch));
        auto checker = TCustomEqualF4::Create<TEqualF42014>(source, 2);
        QString message = QStringLiteral("not asked");
        checker->GetRuleMessage(c.id, message);
        QStringList stored;
        checker->CollectMessages(stored, false);
        const QString expected = c.message.isEmpty() ? QString() : QStringLiteral("[%1]  ").arg(c.id) + c.message;
        const std::string what = std::to_string(c.id) + " " + std::to_string(c.year) + " Q" + std::to_string(c.quarter) + " " + c.patch;
        EXPECT_EQ(message, c.stored ? expected : QString()) << what;
        EXPECT_EQ(stored, c.stored && !expected.isEmpty() ? QStringList{expected} : QStringList()) << what;
        if (source.hasDataSet(ReportDataSet::Patent) && source.isOpen(ReportDataSet::Patent))
            EXPECT_EQ(source.currentRow(ReportDataSet::Patent), 0) << what;
    }
}

QString q(const char16_t *text) { return QString::fromUtf16(text); }

TEST(Additions2014, Table3Row8) {
    const QString sum1 = q(u"Таблица 3. стр.8 гр.3 должна быть равна стр.8 сумма гр.4,5,6");
    const QString sum2 = q(u"Таблица 3. стр.8 гр.3 должна быть равна стр.8 сумма гр.4,5,6 и стр.8 гр.3 пред.периода");
    const char *months = R"("S8_1": 100, "S8_2": 100, "S8_3": 100)";
    const auto withMonths = [&](const char *more) { return std::string(R"({"edit": {)") + months + ", " + more + "}"; };
    expectCases({
        {140300, 2, R"({"edit": {"S8": -0.01}})", q(u"Таблица 3. стр.8 гр.3 должна быть больше, либо равна 0")},
        {140300, 2, R"({"edit": {"S8": 0}})", {}},
        // Only in the first quarter, only for a code other than 171; no code stores nothing.
        {140301, 1, R"({"edit": {"TAXTYPE": "121", "S8": 1000}})", q(u"Таблица 3. для шифра 121, стр.8 гр.3 должна быть равна 0")},
        {140301, 1, R"({"edit": {"TAXTYPE": "071", "S8": 0.0001}})", q(u"Таблица 3. для шифра 71, стр.8 гр.3 должна быть равна 0")},
        {140301, 1, R"({"edit": {"TAXTYPE": "171", "S8": 1000}})", {}},
        {140301, 2, R"({"edit": {"TAXTYPE": "121", "S8": 1000}})", {}},
        {140301, 1, R"({"edit": {"TAXTYPE": "", "S8": 1000}})", {}, false},
        // The months are added, then rounded once; 0.0001 apart is equal.
        {140302, 1, withMonths(R"("S8": 300})"), {}},
        {140302, 1, withMonths(R"("S8": 300.0001})"), {}},
        {140302, 1, withMonths(R"("S8": 300.0002})"), sum1},
        {140302, 2, withMonths(R"("S8": 500}, "prev": {"S8": 200})"), {}},
        {140302, 2, withMonths(R"("S8": 300}, "prev": {"S8": null})"), {}},
        {140302, 2, withMonths(R"("S8": 500}, "prev": {"S8": null})"), sum2},
        {140303, 2, R"({"edit": {"S8": 1000, "T3P4C3": 1000}})", {}},
        {140303, 2, R"({"edit": {"S8": 1000.01, "T3P4C3": 1000}})", q(u"Таблица 3. стр.8 гр.3 должна быть меньше, либо равна стр.4 гр.3")},
    });
}

TEST(Additions2014, Table10AgainstTheTitlePage) {
    const QString none = q(u"Таблица 10 строка 2 графа 7 должна быть равна 0, так как _Титул.Занятых на вредных и опасных производствах = 0");
    const QString some = q(u"Таблица 10 строка 2 графа 7 должна быть больше 0, так как _Титул.Занятых на вредных и опасных производствах > 0");
    expectCases({
        {141000, 2, R"({"edit": {"T1R6C2": 0, "MED_C1": 5}})", none},
        {141000, 2, R"({"edit": {"T1R6C2": 0, "MED_C1": 0}})", {}},
        {141000, 2, R"({"edit": {"T1R6C2": 3, "MED_C1": 5}})", {}},
        {141001, 2, R"({"edit": {"T1R6C2": 3, "MED_C1": 0}})", some},
        {141001, 2, R"({"edit": {"T1R6C2": 3, "MED_C1": 2}})", {}},
        {141001, 2, R"({"edit": {"T1R6C2": 0, "MED_C1": 0}})", {}},
    });
}

TEST(Additions2014, ThePatentsGridsTotals) {
    const QString notFor171 = q(u"Таблица 4.5. Для шифра страхователя <> 171 записи по патенту не должы присутсвовать.");
    const QString for171 = q(u"Таблица 4.5. Для шифра страхователя 171 должы присутсвовать записи по патенту.");
    const char *onePatent = R"("patent": [{"ID_WPAT": 1, "PATDATE": "2014-01-01", "PATDATEF": "2014-12-31"}])";
    const auto with = [](const char *edit, const char *more) { return std::string(R"({"edit": )") + edit + ", " + more + "}"; };
    expectCases({
        {144502, 2, R"({"edit": {"S8": 500}, "patent": [{"S": 500}], "footers": {"patent": [500, 0, 0, 0]}})", {}},
        {144502, 2, R"({"edit": {"S8": 500.01}, "patent": [{"S": 500}], "footers": {"patent": [500, 0, 0, 0]}})",
         q(u"Таблица 4.5. Итого выплат по гр.6 должна быть равна Таблица 3 стр.8 гр.3")},
        {144503, 2, R"({"edit": {"S8_1": 10}, "patent": [], "footers": {"patent": []}})",
         q(u"Таблица 4.5. Итого выплат по гр.7 должна быть равна Таблица 3 стр.8 гр.4")},
        {144505, 2, R"({"edit": {"S8_3": 10.0001}, "patent": [{"S3": 10}], "footers": {"patent": [0, 0, 0, 10]}})", {}},
        {144505, 2, R"({"edit": {"S8_3": 10.0002}, "patent": [{"S3": 10}], "footers": {"patent": [0, 0, 0, 10]}})",
         q(u"Таблица 4.5. Итого выплат по гр.9 должна быть равна Таблица 3 стр.8 гр.6")},
        // Patents other than under code 171 only after the first quarter; 171 has some in every quarter.
        {144506, 1, with(R"({"TAXTYPE": "121"})", onePatent), notFor171},
        {144506, 2, with(R"({"TAXTYPE": "121"})", onePatent), {}},
        {144506, 1, R"({"edit": {"TAXTYPE": "121"}, "patent": []})", {}},
        {144506, 1, with(R"({"TAXTYPE": "171"})", onePatent), {}},
        {144507, 1, R"({"edit": {"TAXTYPE": "171"}, "patent": []})", for171},
        {144507, 3, R"({"edit": {"TAXTYPE": "171"}, "patent": []})", for171},
        {144507, 3, with(R"({"TAXTYPE": "171"})", onePatent), {}},
        {144507, 3, R"({"edit": {"TAXTYPE": "121"}, "patent": []})", {}},
    });
}

TEST(Additions2014, ThePatentsScans) {
    const QString kind = q(u"Таблица 4.5 Есть записи с неверно указанным видом предпринимательской деятельности.");
    const auto patent = [](const char *fields) { return std::string(R"({"patent": [{"ID_WPAT": 1, )") + fields + "}]}"; };
    const auto month = [](int m) { return QStringLiteral("Таблица 4.5 За месяц %1 не должно быть данных.").arg(m); };
    expectCases({
        // The kind of activity from 1 to 44; the walk stops at the first bad row and goes back to the first.
        {144500, 2, R"({"patent": [{"ID_WPAT": 44}]})", {}},
        {144500, 2, R"({"patent": [{"ID_WPAT": 44}, {"ID_WPAT": 45}, {"ID_WPAT": 3}]})", kind},
        {144500, 2, R"({"patent": [{"ID_WPAT": 1}, {"ID_WPAT": null}]})", kind},
        {144500, 2, R"({"patent": [{"ID_WPAT": 45}], "closed": ["patent"]})", kind},
        {144500, 2, R"({"patent": []})", {}},
        {144501, 1, patent(R"("PATDATE": "2014-03-01", "PATDATEF": "2014-03-01")"), {}},
        {144501, 1, patent(R"("PATDATE": "2014-03-02", "PATDATEF": "2014-03-01")"),
         q(u"Таблица 4.5 Дата начала не может быть больше даты окончания.")},
        {144508, 1, patent(R"("PATDATE": "2013-12-15", "PATDATEF": "2014-03-31")"),
         q(u"Таблица 4.5 Даты должны принадлежать расчетному периоду.")},
        {144508, 1, patent(R"("PATDATE": "2014-01-01", "PATDATEF": "2014-12-31")"), {}},
        // The months of the first quarter of 2014: a payment above 0.0001 outside its month fails.
        {144509, 1, patent(R"("PATDATE": "2014-02-01", "PATDATEF": "2014-06-30", "S1": 100)"), month(1)},
        {144509, 1, patent(R"("PATDATE": "2014-02-01", "PATDATEF": "2014-06-30", "S1": 0)"), {}},
        {144509, 1, patent(R"("PATDATE": "2014-02-01", "PATDATEF": "2014-06-30", "S1": 0.0001)"), {}},
        {144509, 1, patent(R"("PATDATE": "2014-02-01", "PATDATEF": "2014-06-30", "S1": 0.0002)"), month(1)},
        {144509, 1, patent(R"("PATDATE": "2014-01-15", "PATDATEF": "2014-06-30", "S1": 100)"), {}},
        {144510, 1, patent(R"("PATDATE": "2014-01-01", "PATDATEF": "2014-01-31", "S2": 50)"), month(2)},
        {144510, 1, patent(R"("PATDATE": "2014-02-28", "PATDATEF": "2014-06-30", "S2": 50)"), {}},
        {144511, 1, patent(R"("PATDATE": "2014-01-01", "PATDATEF": "2014-02-28", "S3": 50)"), month(3)},
        {144511, 2, patent(R"("PATDATE": "2014-06-30", "PATDATEF": "2014-12-31", "S3": 50)"), {}},
        {144509, 2, patent(R"("PATDATE": "2014-05-01", "PATDATEF": "2014-12-31", "S1": 50)"), month(1)},
        // February ends on its real last day: a patent from 29 February of a leap year lies in month 2.
        {144510, 1, patent(R"("PATDATE": "2016-02-29", "PATDATEF": "2016-12-31", "S2": 50)"), {}, true, 2016},
        {144510, 1, patent(R"("PATDATE": "2016-03-01", "PATDATEF": "2016-12-31", "S2": 50)"), month(2), true, 2016},
        // A quarter outside 1 to 4 has no months to lie outside of.
        {144510, 5, patent(R"("PATDATE": "2014-01-01", "PATDATEF": "2014-01-31", "S2": 50)"), {}},
    });
}

// The totals and the record count neither open nor move the patents; a closed list counts none.
TEST(Additions2014, TheTotalsAndCountsLeaveThePatentsAsTheyAre) {
    const char *twoPatents = R"("patent": [{"ID_WPAT": 1, "S": 5}, {"ID_WPAT": 2, "S": 5}], "footers": {"patent": [10, 0, 0, 0]})";
    for (bool closed : {false, true}) {
        const std::string patch = std::string(R"({"edit": {"TAXTYPE": "171", "S8": 10}, )") + twoPatents +
            (closed ? R"(, "closed": ["patent"]})" : "}");
        JsonReportSource source(report(2014, 1, patch));
        if (!closed)
            source.setCurrentRow(ReportDataSet::Patent, 1);
        for (int id : {144502, 144503, 144506, 144507}) {
            QString message;
            TCustomEqualF4::Create<TEqualF42014>(source, 2)->GetRuleMessage(id, message);
            const bool fails = closed && id == 144507;
            EXPECT_EQ(message.isEmpty(), !fails) << id << " " << closed << " " << message.toStdString();
            EXPECT_EQ(source.isOpen(ReportDataSet::Patent), !closed) << id;
            if (!closed)
                EXPECT_EQ(source.currentRow(ReportDataSet::Patent), 1) << id;
        }
    }
}

// A row the editor lacks fails the question; B has none of these ratios.
TEST(Additions2014, MissingRowsAndTheOtherEdition) {
    const struct {
        int id;
        int year, quarter;
        const char *patch;
        QString error;
    } cases[] = {
        {140303, 2014, 2, R"({"noRow": ["T3P4C3"]})", q(u"Компонент vgrT3P4C3 не найден")},
        {141000, 2014, 2, R"({"noRow": ["MED_C1"]})", q(u"Компонент vgrMED_C1 не найден")},
        {144502, 2014, 2, R"({"noRow": ["S8"], "patent": [], "footers": {"patent": [1, 0, 0, 0]}})", q(u"Компонент vgrS8 не найден")},
        {140300, 2013, 3, "{}", q(u"Увязка 140300 не найдена")},
        {144511, 2013, 3, R"({"patent": []})", q(u"Увязка 144511 не найдена")},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.year, c.quarter, c.patch));
        QString error;
        try {
            QString message;
            if (c.year == 2014)
                TCustomEqualF4::Create<TEqualF42014>(source, 2)->GetRuleMessage(c.id, message);
            else
                TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2)->GetRuleMessage(c.id, message);
        } catch (const ReportError &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error) << c.id << " " << c.patch;
    }
}

} // namespace

// The checkers of 2013 Q2 to Q4 (B) and of 2014 on (C): their rule lists, the frame every question
// reads before its rule is chosen, and the values they list as read.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <platform/text/decimal.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// A 2013 or 2014 report in the 2011–2014 editor with the frame's values and the given patch.
QJsonObject report(int year, int quarter, const char *patch = "{}") {
    const QJsonObject row{{"YEAR_NUM", year}, {"QUART_NUM", quarter}, {"TAXTYPE", "01"},
                          {"VOKVED1", "85.11"},  {"VKPS_NUM", "12345"},  {"VOKVED", "85.11"},
                          {"T1R1C2", 4},        {"T1R2C2", 5}};
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", QJsonObject{}}};
    return JsonReportSource::patched(base, patch);
}

template <class Checker>
QString ask(JsonReportSource &source, int id) {
    auto checker = TCustomEqualF4::Create<Checker>(source, 2);
    QString message;
    checker->GetRuleMessage(id, message);
    return message;
}

// Ids first..last as the lists write a run of them.
std::vector<int> run(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

TEST(Checker2013, TheRuleListsAreTheEditionsInTheirOrder) {
    // B: the 2011 list without 123101, then the ratios of the 2012 numbering.
    std::vector<int> b = TEqualF4::RuleIds();
    ASSERT_EQ(b.back(), 123101);
    b.pop_back();
    const std::vector<std::vector<int>> parts = {
        {120004, 120102, 120141, 120142, 120143, 120105, 120107, 120109, 120116, 120117, 120118, 120121, 120206,
         120209, 120317, 120319, 120318, 120320, 120321, 120325, 120324, 120323, 120322, 123101, 120301, 120302,
         120303, 120304, 120305, 120306, 120307, 120308, 120313, 120314, 120602, 120603, 120604, 120608, 120609,
         120702, 120704, 120707, 120708, 120711, 120101, 120605, 120701, 120009, 120011, 120012, 120114, 120115,
         120401, 120402, 120403, 1204043, 1204044, 1204045, 1204046, 120406, 124101},
        run(12410101, 12410116), run(12040101, 12040108), run(12040201, 12040208), run(12410201, 12410216),
        {12410301, 12410302, 12410303, 12410304, 124104, 12410501, 12410502, 12410503, 12410504, 124107, 124108,
         12410901, 12410902, 12410903, 12410904, 124111},
        run(12420101, 12420106),
        {124202, 124203, 124204, 12420501, 12420502, 12420601, 12420602, 12420701, 12420702, 124209, 124210,
         12421101, 12421102, 12421103, 12421104, 12430101, 12430102, 12430201, 12430202, 124303, 124305},
        run(12440101, 12440108),
        {12440201, 124403, 124404, 12440501, 12440502, 12440503, 12440504, 124407, 30000201, 301001, 301002, 301003,
         30000202, 300604, 300609, 300612, 300616, 300617, 300618, 300619, 300620, 300621, 300600, 30060002,
         30060001, 30070004, 30070003, 30070002, 30070001}};
    for (const auto &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    ASSERT_EQ(b.size(), 288u);
    EXPECT_EQ(TEqualF42012_3kv::RuleIds(), b);

    // C: B's list with the runs inserted after 123101, 124407 and 301003.
    std::vector<int> c;
    for (int id : b) {
        c.push_back(id);
        if (id == 123101)
            c.insert(c.end(), {140300, 140301, 140302, 140303});
        if (id == 124407)
            for (int p : run(144500, 144511))
                c.push_back(p);
        if (id == 301003)
            c.insert(c.end(), {141000, 141001});
    }
    ASSERT_EQ(c.size(), 306u);
    EXPECT_EQ(TEqualF42014::RuleIds(), c);
    EXPECT_EQ(std::set<int>(c.begin(), c.end()).size(), c.size());

    // The 47 ids without a computation have no rule in either edition; 3015 and 3016 have one in
    // edition A only.
    EXPECT_EQ(idsWithoutRule2013().size(), 47u);
    for (int id : idsWithoutRule2013()) {
        EXPECT_FALSE(rules2013Q2().hasBody(id)) << id;
        EXPECT_FALSE(rules2014().hasBody(id)) << id;
    }
    EXPECT_TRUE(rules2011().hasBody(3015));
    EXPECT_TRUE(rules2011().hasBody(3016));
    // The 2011 rows B and C hold are theirs: rule 13 on its rate table, 123101's walk.
    // And every ratio of the 2012 numbering on the title page and tables 1, 2, 3, 6 and 7 has one.
    for (int id : {120004, 120009, 120011, 120012, 120101, 120102, 120105, 120107, 120109, 120114, 120115, 120116, 120117,
                   120118, 120121, 120141, 120142, 120143, 120206, 120209, 120301, 120302, 120303, 120304, 120305, 120306,
                   120307, 120308, 120313, 120314, 120318, 120319, 120320, 120321, 120322, 120323, 120324, 120325, 120602,
                   120603, 120604, 120605, 120608, 120609, 120701, 120702, 120704, 120707, 120708, 120711}) {
        EXPECT_TRUE(rules2013Q2().hasBody(id)) << id;
        EXPECT_TRUE(rules2014().hasBody(id)) << id;
    }
    for (int id : {1, 13, 21, 31, 3011, 51, 65, 81, 1123, 123101}) {
        EXPECT_TRUE(rules2013Q2().hasBody(id)) << id;
        EXPECT_TRUE(rules2014().hasBody(id)) << id;
    }
}

TEST(Checker2013, EveryQuestionReadsTheFrameFirst) {
    const struct {
        const char *patch;
        int id;
        bool c;
        QString error;
    } cases[] = {
        // Without a row the frame reads, every id fails, those without a computation included.
        {R"({"noRow": ["VOKVED1"]})", 113, false, QStringLiteral("Компонент vgrVOKVED1 не найден")},
        {R"({"noRow": ["VOKVED1"]})", 20, true, QStringLiteral("Компонент vgrVOKVED1 не найден")},
        {R"({"noRow": ["TAXTYPE"]})", 20, false, QStringLiteral("Компонент vgrTAXTYPE не найден")},
        {R"({"noRow": ["TAXTYPE", "VOKVED1"]})", 144500, true, QStringLiteral("Компонент vgrTAXTYPE не найден")},
        // An id of the other edition fails after the frame's reads.
        {"{}", 144500, false, QStringLiteral("Увязка 144500 не найдена")},
        {"{}", 300601, true, QStringLiteral("Увязка 300601 не найдена")},
        {"{}", 20, false, QString()},
        {"{}", 144500, true, QString()},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(2013, 3, c.patch));
        QString error;
        try {
            c.c ? ask<TEqualF42014>(source, c.id) : ask<TEqualF42012_3kv>(source, c.id);
        } catch (const ReportError &e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error) << c.patch << " " << c.id;
    }
}

TEST(Checker2013, TheFrameKeepsItsValues) {
    const struct {
        const char *kps;
        QString fifth;
    } cases[] = {{"\"12345\"", QStringLiteral("5")}, {"\"1234\"", QString()}, {"\"123456\"", QString()}, {"null", QString()}};
    for (const auto &c : cases) {
        const QByteArray patch = QByteArrayLiteral(R"({"edit": {"VKPS_NUM": )") + c.kps + "}}";
        JsonReportSource source(report(2014, 1, patch.constData()));
        auto checker = TCustomEqualF4::Create<TEqualF42014>(source, 2);
        RuleContext ctx{*checker, source, nullptr};
        preamble2014(ctx);
        EXPECT_EQ(ctx.extra.value(QString::fromUtf16(Preamble2013::KpsFifth)).toString(), c.fifth) << c.kps;
        EXPECT_EQ(ctx.extra.value(QString::fromUtf16(Preamble2013::TaxTypeText)).toString(), QStringLiteral("01"));
        EXPECT_EQ(ctx.extra.value(QString::fromUtf16(Preamble2013::TaxType)).toInt(), 1);
        EXPECT_EQ(ctx.extra.value(QString::fromUtf16(Preamble2013::Okved1)).toString(), QStringLiteral("85.11"));
        EXPECT_EQ(ctx.okved, QStringLiteral("85.11"));
        EXPECT_EQ(ctx.extra.value(QString::fromUtf16(Preamble2013::Rate300600)).value<Platform::Text::Decimal>(),
                  Platform::Text::Decimal::fromScaled(2, 1));
    }
    JsonReportSource source(report(2013, 2));
    auto checker = TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2);
    RuleContext ctx{*checker, source, nullptr};
    preamble2013Q2(ctx);
    EXPECT_FALSE(ctx.extra.contains(QString::fromUtf16(Preamble2013::Rate300600)));
}

// From the second quarter of 2013 the values of the old table 4 are read from the "vgrn" rows.
TEST(Checker2013, TheNewValuesAreReadFromTheirOwnRows) {
    const char *rows = R"({"rows": {"vgrnIOO_C": 7, "vgrIOO_C": 1, "vgrnT4P3C3": 8, "vgrT4P3C3": 2,
                                    "vgrnT1R1C2": 9, "vgrT1R1C2": 3}})";
    const struct {
        int year, quarter;
        const char16_t *name;
        int value;
    } cases[] = {{2013, 2, u"IOO_C", 7}, {2013, 2, u"T4P3C3", 8}, {2013, 2, u"T1R1C2", 3},
                 {2013, 1, u"IOO_C", 1}, {2014, 1, u"T4P3C3", 8}};
    for (const auto &c : cases) {
        QJsonObject r = report(c.year, c.quarter, rows);
        JsonReportSource source(r);
        auto checker = TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2);
        EXPECT_EQ(checker->GetValue(ReportDataSet::Edit, c.name).toInt(), c.value)
            << c.year << " " << c.quarter << " " << QString::fromUtf16(c.name).toStdString();
    }
}

// Only 120011 and 120012 list a value as read, and only for the owners the editions know.
TEST(Checker2013, OnlyTheOkvedRatiosListWhatTheyRead) {
    const struct {
        const char *owner;
        int id;
        QStringList listed;
    } cases[] = {{"2011", 120011, {QStringLiteral("VOKVED1")}}, {"2015", 120012, {QStringLiteral("VOKVED1")}},
                 {"2011", 1, {}},  {"2015", 20, {}}, {"2017", 120011, {}}};
    for (const auto &c : cases) {
        const QByteArray patch = QByteArrayLiteral(R"({"owner": ")") + c.owner + "\"}";
        for (bool edition2014 : {false, true}) {
            JsonReportSource source(report(2013, 4, patch.constData()));
            edition2014 ? ask<TEqualF42014>(source, c.id) : ask<TEqualF42012_3kv>(source, c.id);
            const QStringList *related = source.relatedRows();
            EXPECT_EQ(related ? *related : QStringList(), c.listed) << c.owner << " " << c.id;
        }
    }
}

// The title-page ratios on the tariff code and the OKVED code, and table 7 against table 6, the
// same in B and C; an empty tariff code stores nothing.
TEST(Checker2013, TheTitleRatiosOnTheCodes) {
    const QString second01 = QStringLiteral("[120009]  Титул. Показатель 2-я часть шифра не соответствует значению 01");
    const QString second02 = QStringLiteral("[120009]  Титул. Показатель 2-я часть шифра не соответствует значению 02");
    const QString okvedMissing =
        QStringLiteral("[120011]  Раздел 1. Не заполнен обязательный показатель -Код по ОКВЭД (статья 58)-");
    const QString okvedNotListed = QStringLiteral(
        "[120012]  Раздел 1. -Код по ОКВЭД (статья 58)- не принадлежит множеству кодов, перечисленных в примечании к "
        "таблице 4.3 для шифра 121");
    const QString accrued = QStringLiteral("[120704]  Таблица 7. стр.2 гр.3 не соответствует данным из таблицы 6");
    const QString part10 = QStringLiteral(
        "[120114]  Таблица 1. стр.10 гр.3  должна быть равна 0 так как равны 0 стр.13 гр.3  и стр.15 гр.3 ");
    const QString part11 = QStringLiteral(
        "[120115]  Таблица 1. стр.11 гр.3  должна быть равна 0 так как равны 0 стр.14 гр.3  и стр.16 гр.3 ");
    const char *t6 = R"("T6P1C10": 0.2, "T1R3C2": 100000.01, "T1R5C2": 10000.01)";
    const struct {
        int id;
        std::string edit;
        QString message;
        bool stored = true;
    } cases[] = {
        {120009, R"({"edit": {"TAXTYPE": "121", "TAXTYPE2": ""}})", second01},
        {120009, R"({"edit": {"TAXTYPE": "121", "TAXTYPE2": "01"}})", QString()},
        {120009, R"({"edit": {"TAXTYPE": "141", "TAXTYPE2": "01"}})", second02},
        {120009, R"({"edit": {"TAXTYPE": "071", "TAXTYPE2": ""}})", QString()},
        {120009, R"({"edit": {"TAXTYPE": "", "TAXTYPE2": ""}})", QString(), false},
        {120011, R"({"edit": {"TAXTYPE": "151", "VOKVED1": null}})", okvedMissing},
        {120011, R"({"edit": {"TAXTYPE": "161", "VOKVED1": null}})", QString()},
        {120011, R"({"edit": {"TAXTYPE": "121", "VOKVED1": "85.11"}})", QString()},
        {120012, R"({"edit": {"TAXTYPE": "121", "VOKVED1": "85.11"}, "okvedFlagged": ["85.11"]})", QString()},
        {120012, R"({"edit": {"TAXTYPE": "121", "VOKVED1": "85.11"}, "okvedFlagged": ["85.12"]})", okvedNotListed},
        {120012, R"({"edit": {"TAXTYPE": "121", "VOKVED1": "85'11"}, "okvedFlagged": ["85'11"]})", QString()},
        {120012, R"({"edit": {"TAXTYPE": "121", "VOKVED1": null}})", QString()},
        {120012, R"({"edit": {"TAXTYPE": "151", "VOKVED1": "85.11"}})", QString()},
        // 0.2 % of 90000.00 and 60 % of it on 10000.01: 192.00; within one rouble.
        {120704, std::string(R"({"edit": {"VKPS_NUM": "12341", "T7P2C3": 193.00, )") + t6 + "}}", QString()},
        {120704, std::string(R"({"edit": {"VKPS_NUM": "12341", "T7P2C3": 193.01, )") + t6 + "}}", accrued},
        {120704, std::string(R"({"edit": {"VKPS_NUM": "12343", "T7P2C3": 200.00, )") + t6 + "}}", QString()},
        {120704, std::string(R"({"edit": {"VKPS_NUM": "12345", "T7P2C3": 192.00, )") + t6 + "}}", accrued},
        {120704, std::string(R"({"edit": {"VKPS_NUM": "", "T7P2C3": 192.00, )") + t6 + "}}", QString()},
        // The parts of the debt: A and B tested exactly 0 in order, the part within 0.0001.
        {120114, R"({"edit": {"T1P13": 0, "T1P15": 0, "T1P10": 5}})", part10},
        {120114, R"({"edit": {"T1P13": 0, "T1P15": 0, "T1P10": 0.0001}})", QString()},
        {120114, R"({"edit": {"T1P13": 0.01, "T1P15": 0, "T1P10": 5}})", QString()},
        {120114, R"({"edit": {"T1P13": 0, "T1P15": -0.01, "T1P10": 5}})", QString()},
        {120115, R"({"edit": {"S2R20": 0, "T1P16": 0, "S2R18": -0.01}})", part11},
    };
    for (const auto &c : cases)
        for (bool edition2014 : {false, true}) {
            JsonReportSource source(report(edition2014 ? 2014 : 2013, 3, c.edit.c_str()));
            std::unique_ptr<TTableEqualF4> checker;
            if (edition2014)
                checker = TCustomEqualF4::Create<TEqualF42014>(source, 2);
            else
                checker = TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2);
            QString message = QStringLiteral("not asked");
            checker->GetRuleMessage(c.id, message);
            QStringList stored;
            checker->CollectMessages(stored, false);
            EXPECT_EQ(message, c.stored ? c.message : QString()) << c.edit;
            EXPECT_EQ(stored, c.stored && !c.message.isEmpty() ? QStringList{c.message} : QStringList()) << c.edit;
        }
}

// One question to B, to C or to both, with what it answers and whether it stores that answer.
struct Case {
    int id;
    char edition; // 'B', 'C' or '*' for both
    int quarter;
    std::string patch;
    QString message;
    bool stored = true;
};

void expectCases(const std::vector<Case> &cases) {
    for (const auto &c : cases)
        for (bool edition2014 : {false, true}) {
            if ((c.edition == 'B' && edition2014) || (c.edition == 'C' && !edition2014))
                continue;
            JsonReportSource source(report(edition2014 ? 2014 : 2013, c.quarter, c.patch.c_str()));
            std::unique_ptr<TTableEqualF4> checker;
            if (edition2014)
                checker = TCustomEqualF4::Create<TEqualF42014>(source, 2);
            else
                checker = TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2);
            QString message = QStringLiteral("not asked");
            checker->GetRuleMessage(c.id, message);
            QStringList stored;
            checker->CollectMessages(stored, false);
            const std::string what = std::to_string(c.id) + (edition2014 ? " C Q" : " B Q") + std::to_string(c.quarter) + " " + c.patch;
            EXPECT_EQ(message, c.stored ? c.message : QString()) << what;
            EXPECT_EQ(stored, c.stored && !c.message.isEmpty() ? QStringList{c.message} : QStringList()) << what;
        }
}

QString month(int id, int m, const char *expected) {
    return QStringLiteral("[%1]  Таблица 1. стр.2 гр.1. Не совпадают суммы начисл. взносов %2 месяца. [%3]")
        .arg(id)
        .arg(m)
        .arg(QLatin1String(expected));
}

// The openings of table 1 against the previous period, the parts of the debt, and the
// contributions of the quarter's months against table 3 by the tariff code.
TEST(Checker2013, Table1OpeningsAndMonths) {
    const QString zero120118 = QStringLiteral("[120118]  Таблица 1. стр.15 гр.1  в I квартале должна быть равна 0");
    const QString prev120105 =
        QStringLiteral("[120105]  Таблица 1. стр.3 гр.1  отличается от суммы на конец пр.квартала - 100,00");
    const QString start120102 = QStringLiteral("[120102]  Таблица 1. стр.2 гр.1. Не совпадает с предыдущим отчетным периодом ");
    const QString q1_120101 =
        QStringLiteral("[120101]  Таблица 1. стр.1 гр.3. 1 кв. не соответствует значению предыдущего расчетного периода ");
    expectCases({
        // In the first quarter 0.00005 is within 0.0001 for 120105 but not 0 for 120118.
        {120105, '*', 1, R"({"rows": {"vgrN0": "0.00005"}})", QString()},
        {120118, '*', 1, R"({"rows": {"vgrS2R21": "0.00005"}})", zero120118},
        {120118, '*', 2, R"({"edit": {"S2R21": 5}})", QString()},
        {120105, '*', 2, R"({"edit": {"N0": 100.0001}, "prev": {"T1P3": 100}})", QString()},
        {120105, '*', 2, R"({"edit": {"N0": 100.0002}, "prev": {"T1P3": 100}})", prev120105},
        // The difference is rounded once: one unit.
        {120102, '*', 2, R"({"edit": {"S2R3": 1000}, "prev": {"T1P2": 1000.0001}})", QString()},
        {120102, '*', 2, R"({"edit": {"S2R3": 1000}, "prev": {"T1P2": 1000.0002}})", start120102},
        {120101, '*', 1, R"({"edit": {"S2R1": 10.0001}, "prev": {"INSDEBT_PREV_YEAR": 10}})", QString()},
        {120101, '*', 1, R"({"edit": {"S2R1": 10.0002}, "prev": {"INSDEBT_PREV_YEAR": 10}})", q1_120101},
        {120116, '*', 1, R"({"edit": {"T1P13": 7}, "prev": {"T1P10_PREV_YEAR": 7, "T1P13": 1}})", QString()},
        // Month 1 after a change of the tariff code holds; months 2 and 3 are still compared.
        {120141, '*', 3, R"({"edit": {"TAXTYPE": "071", "S3_1": 0, "T3P4C4": 1000, "CH1": 50}, "prev": {"TAXTYPE_PREV_QUART": 91}})", QString()},
        {120141, '*', 3, R"({"edit": {"TAXTYPE": "071", "S3_1": 0, "T3P4C4": 1000, "CH1": 50}, "prev": {"TAXTYPE_PREV_QUART": 71}})",
         month(120141, 1, "29,00")},
        {120141, '*', 1, R"({"edit": {"TAXTYPE": "071", "S3_1": 0, "T3P4C4": 1000, "CH1": 50}, "prev": {"TAXTYPE_PREV_QUART": null}})", month(120141, 1, "29,00")},
        {120142, '*', 3, R"({"edit": {"TAXTYPE": "071", "S3_2": 0, "T3P4C5": 1000, "CH2": 50}, "prev": {"TAXTYPE_PREV_QUART": 91}})",
         month(120142, 2, "29,00")},
        {120142, '*', 3, R"({"edit": {"TAXTYPE": "071", "S3_2": 0, "T3P4C5": 1000, "CH2": 29.99}})", QString()},
        {120142, '*', 2, R"({"edit": {"TAXTYPE": "081", "CH2": 0.01}})", month(120142, 2, "0,00")},
        // The IT register's date against the last day of the month: July 31 in the third quarter.
        {120141, 'B', 3, R"({"edit": {"TAXTYPE": "091", "T3P4C4": 1000, "CH1": 20, "IT_ACC_DT": "2013-07-31"}, "prev": {"TAXTYPE_PREV_QUART": 91}})",
         QString()},
        {120141, 'B', 3, R"({"edit": {"TAXTYPE": "091", "S3_1": 0, "T3P4C4": 1000, "CH1": 29, "IT_ACC_DT": "2013-08-01"}, "prev": {"TAXTYPE_PREV_QUART": 91}})",
         QString()},
        {120142, 'B', 3, R"({"edit": {"TAXTYPE": "091", "T3P4C5": 1000, "CH2": 20, "IT_ACC_DT": "2013-08-01"}})", QString()},
        // Code 171: the patent payments left out in C, no computation within 1.00 in B.
        {120141, 'C', 2, R"({"edit": {"TAXTYPE": "171", "S3_1": 0, "T3P4C4": 1000, "S8_1": 400, "CH1": 17.40}, "prev": {"TAXTYPE_PREV_QUART": 171}})",
         QString()},
        {120143, 'C', 2, R"({"edit": {"TAXTYPE": "171", "S3_3": 0, "T3P4C6": 1000, "S8_3": 400, "CH3": 29}})", month(120143, 3, "17,40")},
        {120141, 'B', 2, R"({"edit": {"TAXTYPE": "171", "T3P4C4": 1000, "S8_1": 400, "CH1": 17.40}, "prev": {"TAXTYPE_PREV_QUART": 171}})",
         month(120141, 1, "0,00")},
        {120143, 'B', 2, R"({"edit": {"TAXTYPE": "171", "CH3": 1}})", QString()},
        // Pharmacy payments above the base make the expected amount negative.
        {120142, '*', 2, R"({"edit": {"TAXTYPE": "141", "S3_2": 0, "T3P4C5": 1000, "S6_2": 2000, "CH2": 0}})", month(120142, 2, "-29,00")},
        // No tariff code stores nothing; a quarter outside 1 to 4 holds.
        {120141, '*', 2, R"({"edit": {"TAXTYPE": "", "CH1": 5}, "prev": {"TAXTYPE_PREV_QUART": 71}})", QString(), false},
        {120141, '*', 2, R"({"edit": {"TAXTYPE": "071", "CH1": 5}, "prev": {"TAXTYPE_PREV_QUART": null}})", QString()},
        {120143, '*', 5, R"({"edit": {"TAXTYPE": "071", "S3_3": 0, "T3P4C6": 1000, "CH3": 50}})", QString()},
    });
}

// The pregnancy cases and tables 6, 7 and 3 on the rows of the 2012 numbering.
TEST(Checker2013, Tables2To7OfThe2012Numbering) {
    const QString t6below = QStringLiteral("[120602]  Таблица 6. стр.1 гр.3 должна быть больше, либо равна 0");
    const QString t6later = QStringLiteral("[120603]  Таблица 6. ФОТ не равен сумме за пр. квартал и текущий");
    const QString t7zero = QStringLiteral("[120702]  Таблица 7. стр.2 гр.1  в I квартале должна быть равна 0");
    const QString t7debt = QStringLiteral("[120701]  Таблица 7. стр.1 гр.3  отличается от суммы на конец пр.квартала - 1500,00");
    const QString t3months = QStringLiteral("[120302]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6");
    const QString t3code = QStringLiteral("[120319]  Таблица 3. для шифра 71, стр.6 гр.3 должна быть равна 0");
    const QString t3base = QStringLiteral("[120325]  Таблица 3. стр.7 гр.3 должна быть меньше, либо равна стр.4 гр.3");
    expectCases({
        {120004, '*', 2, R"({"edit": {"T1R2C2": 0, "S3QCASE4": 2}})",
         QStringLiteral("[120004]  _Титул. Численность женщин равна 0. Т.2 стр.3 графа 1 > 0")},
        {120206, '*', 2, R"({"edit": {"T1R2C2": 0, "S3QCASE4": 2}})",
         QStringLiteral("[120206]  При отсутствии женщин число случаев беременности должно равняться 0. Т.2 стр.3 графа 1")},
        {120206, '*', 2, R"({"edit": {"T1R2C2": 1, "S3QCASE4": 2}})", QString()},
        {120209, '*', 2, R"({"edit": {"S3QCASE3": 3, "S3QCASE4": 2}})",
         QStringLiteral("[120209]   Т.2 стр.3 графа 1 должна быть больше Т.2 стр.4 графа 1")},
        {120209, '*', 2, R"({"edit": {"S3QCASE3": 2, "S3QCASE4": 2}})", QString()},
        // The payroll total may lie 0.0001 below 0.
        {120602, '*', 2, R"({"edit": {"T1R3C2": -0.0001}})", QString()},
        {120602, '*', 2, R"({"edit": {"T1R3C2": -0.01}})", t6below},
        {120604, '*', 2, R"({"edit": {"T1R5C2": -0.01}})",
         QStringLiteral("[120604]  Таблица 6. стр.1 гр.4 должна быть больше, либо равна 0")},
        {120603, '*', 1, R"({"edit": {"T1R3C2": 300, "C1": 100, "C2": 100, "C3": 100}})", QString()},
        {120603, '*', 2, R"({"edit": {"T1R3C2": 550, "C1": 100, "C2": 100, "C3": 100}, "prev": {"T1R3C2": 250}})", QString()},
        {120603, '*', 2, R"({"edit": {"T1R3C2": 550.02, "C1": 100, "C2": 100, "C3": 100}, "prev": {"T1R3C2": 250}})", t6later},
        {120702, '*', 1, R"({"edit": {"T7R3C1": 0.01}})", t7zero},
        {120701, '*', 1, R"({"edit": {"T7R1C1": 1400}, "prev": {"T7R34C1_PREV_YEAR": 1500, "T7R1C1": 1400}})", t7debt},
        {120701, '*', 2, R"({"edit": {"T7R1C1": 1400}, "prev": {"T7R34C1_PREV_YEAR": 1400, "T7R1C1": 1500}})", t7debt},
        {120302, '*', 1, R"({"edit": {"S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100.01}})", t3months},
        {120302, '*', 2, R"({"edit": {"S1": 300, "S1_1": 100, "S1_2": 100, "S1_3": 100}, "prev": {"S1": null}})", QString()},
        {120302, '*', 2, R"({"edit": {"S1": 800, "S1_1": 100, "S1_2": 100, "S1_3": 100}, "prev": {"S1": 500}})", QString()},
        // Rows 6 and 7 in the first quarter within 0.0001 as the other rows.
        {120320, '*', 1, R"({"edit": {"S6": 300.0001, "S6_1": 100, "S6_2": 100, "S6_3": 100}})", QString()},
        {120319, '*', 2, R"({"edit": {"TAXTYPE": "141", "S6": 1000}})", QString()},
        {120319, '*', 2, R"({"edit": {"TAXTYPE": "071", "S6": 1000}})", t3code},
        {120319, '*', 2, R"({"edit": {"TAXTYPE": "", "S6": 1000}})", QString(), false},
        {120325, '*', 2, R"({"edit": {"S7": 1000, "T3P4C3": 1000}})", QString()},
        {120325, '*', 2, R"({"edit": {"S7": 1000.01, "T3P4C3": 1000}})", t3base},
    });
}

} // namespace

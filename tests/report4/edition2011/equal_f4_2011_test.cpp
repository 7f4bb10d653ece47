// The 2011 checker: its rule list, the frame of every answer, the values it lists as read, and
// the ratios of the title page and tables 1 and 2, also as the later editions hold them.
#include "fields_2011.h"

#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2011/equal_f4_2011.h>

#include <platform/text/delphi_format.h>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// A report of the second quarter of 2011 in the 2011–2014 editor with every value the ratios read
// 0 (the tariff code empty), and the given fields of the report row and the previous period over
// them.
QJsonObject report(const char *edit, const char *prev = "{}", int year = 2011, int quarter = 2) {
    QJsonObject row{{"YEAR_NUM", year}, {"QUART_NUM", quarter}, {"TAXTYPE", ""}};
    for (const char *field :
         {"T1R1C2", "T1R2C2", "T1R4C2", "T1R6C2", "S3R4C1", "S3R5C1", "S3", "T1R5C2", "S2R1", "T1P2", "T3P4C3", "S2R19",
          "INSDELDEBT", "INSDEBT", "T1P15", "T2P12C4", "T1P13", "S2R20", "S3QCASE", "S3QCASE2", "S3R1C1", "S3R2C1", "S3R1C2",
          "S3R2C2", "S3R1C3", "S3R2C3", "S3R4C2", "S3R4C3", "S3R41C1", "S3R41C2", "S3R41C3", "S3RCP7", "S3RCP71", "S3RCP72",
          "T2P7C5", "S3R71C3", "S3R72C3", "S3R8C3", "T5P1C5", "T5P2C5", "T5P3C5", "T5P4C5", "T5P5C5", "T5P6C5"})
        row.insert(QString::fromLatin1(field), 0);
    for (const char *field : Testing::kEditFields2011Tables3To9)
        row.insert(QString::fromLatin1(field), 0);
    QJsonObject previous;
    for (const char *field : {"ID_PREV_YEAR", "INSDEBT_PREV_YEAR", "KRVDEBT_PREV_YEAR", "T1P10_PREV_YEAR", "S2R18_PREV_YEAR", "S2R19"})
        previous.insert(QString::fromLatin1(field), 0);
    for (const char *field : Testing::kPrevFields2011Tables3To9)
        previous.insert(QString::fromLatin1(field), 0);
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", previous}};
    const QByteArray patch = QByteArrayLiteral(R"({"edit": )") + edit + R"(, "prev": )" + prev + '}';
    return JsonReportSource::patched(base, patch.constData());
}

QString ask(JsonReportSource &source, int id) {
    auto checker = TCustomEqualF4::Create<TEqualF4>(source, 2);
    QString message;
    checker->GetRuleMessage(id, message);
    return message;
}

TEST(Checker2011, TheRuleListIsTheEditionsInItsOrder) {
    const std::vector<int> expected = {
        1,    2,    3,    4,    5,    6,    7,    11,   13,   113,  114,  116,  121,  122,  123,  124,  125,  20,  21,  22,
        23,   24,   25,   26,   27,   28,   29,   210,  216,  217,  218,  219,  220,  221,  222,  223,  31,   32,  33,  34,
        35,   36,   37,   38,   39,   310,  311,  312,  313,  314,  315,  316,  3011, 3012, 3013, 3014, 3015, 3016, 51, 52,
        53,   56,   57,   58,   511,  512,  513,  516,  517,  518,  65,   66,   67,   68,   69,   71,   74,   75,  76,  710,
        711,  712,  81,   82,   83,   84,   85,   86,   91,   93,   1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 123101};
    EXPECT_EQ(TEqualF4::RuleIds(), expected);
    // The ratios of the title page and tables 1 and 2 all have bodies, the six without a
    // computation none.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 11, 13, 116, 122, 123, 124, 125, 21, 22, 23, 24, 25, 26, 27, 28, 29, 210, 216, 217,
                   218, 219, 220, 221, 222, 223})
        EXPECT_TRUE(rules2011().hasBody(id)) << id;
    JsonReportSource source(report(R"({"T1R1C2": 1, "T1R2C2": 5})"));
    for (int id : {20, 75, 113, 114, 121, 710}) {
        EXPECT_FALSE(rules2011().hasBody(id)) << id;
        EXPECT_EQ(ask(source, id), QString()) << id;
    }
}

TEST(Checker2011, TheFrameMarksStoresAndCollectsInRuleOrder) {
    JsonReportSource source(report(R"({"T1R1C2": 4, "T1R2C2": 5, "S3QCASE2": 3, "S3QCASE": 2, "T2P12C4": 7})"));
    auto checker = TCustomEqualF4::Create<TEqualF4>(source, 2);
    QStringList none;
    checker->CollectMessages(none, false);
    EXPECT_TRUE(none.isEmpty());

    QString message;
    checker->GetRuleMessage(21, message);
    EXPECT_EQ(message, QStringLiteral("[21]  Таблица 2. \"в том числе\" стр.2 гр.1 больше чем \"всего\" стр.1 гр.1"));
    QStringList one;
    checker->CollectMessages(one, false);
    EXPECT_EQ(one, QStringList{message});

    // An id outside the list raises after its (empty) computation and stores nothing.
    try {
        checker->GetRuleMessage(120004, message);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Увязка 120004 не найдена"));
    }
    QStringList all;
    checker->CollectMessages(all, true);
    EXPECT_EQ(all, (QStringList{QStringLiteral("[1]  _Титул. Численность женщин больше \"численность работников\""),
                                QStringLiteral("[123]  Таблица 1. Зачтено расходов не равно сумме в таблице 2"),
                                QStringLiteral("[21]  Таблица 2. \"в том числе\" стр.2 гр.1 больше чем \"всего\" стр.1 гр.1")}));
    // A row the editor lacks names itself.
    JsonReportSource noRow(JsonReportSource::patched(report("{}"), R"({"noRow": ["T1R6C2"]})"));
    EXPECT_THROW(ask(noRow, 3), ReportError);
}

// The values a ratio reads are listed before it reads them, a name read twice twice; 13 lists
// its three before its test of the tariff code, 124 its one only past the test of the previous
// year.
TEST(Checker2011, TheRatiosListTheValuesTheyRead) {
    const struct {
        const char *edit, *prev;
        std::vector<int> ids;
        QStringList listed;
    } cases[] = {
        {"{}", "{}", {1, 2}, {"T1R2C2", "T1R1C2", "T1R4C2", "T1R1C2"}},
        {"{}", "{}", {13}, {"T3P4C3", "T1P2", "TAXTYPE"}},
        {"{}", "{}", {124, 125, 116}, {}},
        {"{}", R"({"ID_PREV_YEAR": 17})", {124, 11}, {"T1P13"}},
        {"{}", "{}", {20, 218}, {"S3R1C3", "T5P1C5"}},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.edit, c.prev));
        for (int id : c.ids)
            ask(source, id);
        EXPECT_EQ(*source.relatedRows(), c.listed) << c.ids.front();
    }
    // Under another editor nothing is listed.
    JsonReportSource other(JsonReportSource::patched(report("{}"), R"({"owner": "2016"})"));
    ask(other, 1);
    EXPECT_TRUE(other.relatedRows()->isEmpty());
}

// An empty tariff code ends ratio 13 before it stores anything: the entry keeps its answer.
TEST(Checker2011, NoTariffCodeLeavesRatio13AsItWas) {
    JsonReportSource source(report(R"({"TAXTYPE": "081", "T1P2": 5})"));
    auto checker = TCustomEqualF4::Create<TEqualF4>(source, 2);
    QString message;
    checker->GetRuleMessage(13, message);
    ASSERT_FALSE(message.isEmpty());
    source.setField(QStringLiteral("TAXTYPE"), QString());
    checker->GetRuleMessage(13, message);
    EXPECT_EQ(message, QString());
    QStringList kept;
    checker->CollectMessages(kept, false);
    EXPECT_EQ(kept, QStringList{QStringLiteral("[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ")});
}

struct RatioCase {
    int id;
    const char *what;
    const char *edit;
    const char *prev;
    const char *message; // empty: the ratio holds
};

const char kStaff1[] = "[1]  _Титул. Численность женщин больше \"численность работников\"";
const char kWomen4[] = "[4]  _Титул. Численность женщин равна 0. Т.2 стр.3 графа 3 > 0";
const char kDisabled6[] = "[6]  _Титул. Численность работающих инвалидов равна 0. Т.3 стр.5 графа 3 > 0";
const char kDisabled7[] = "[7]  _Титул. Численность работающих инвалидов равна 0. Т.6 стр.1 графа 4 > 0";
const char kDebt11[] = "[11]  Таблица 1. стр.1 гр.3 Остаток не равен данным прошлого квартала";
const char kPayroll13[] = "[13]  Таблица 1. Несоответствие реального начисления расчету по ФОТ";
const char kDebt116[] = "[116]  Таблица 1. стр.12 гр.3 Остаток не равен данным прошлого квартала";
const char kArrears122[] = "[122]  Таблица 1. Задолженность -\"в том числе\" стр.19 гр.3 больше чем \"всего\" стр.20 гр.3";
const char kCases21[] = "[21]  Таблица 2. \"в том числе\" стр.2 гр.1 больше чем \"всего\" стр.1 гр.1";
const char kChildren28[] = "[28]  Таблица 2. стр.7 гр.1 должна быть меньше, либо равна стр.8 гр.1 + стр.9 гр.1";
const char kChildren29[] = "[29]  Таблица 2. стр.7 гр.1 должна быть больше, либо равна стр.8 гр.1";
const char kMaternity216[] = "[216]  Таблица 2. стр.3 гр.3 > 0, численность женщин на титульном листе = 0";
const char kFederal218[] = "[218]  Таблица 2. стр.1 гр.5 должна быть равна Таблица 5 стр.1 гр.5";

TEST(Checker2011, TheTitleAndTables1And2GiveTheirMessages) {
    const RatioCase cases[] = {
        {1, "5 women of 4", R"({"T1R1C2": 4, "T1R2C2": 5})", "{}", kStaff1},
        {1, "4 of 4", R"({"T1R1C2": 4, "T1R2C2": 4})", "{}", ""},
        {1, "1 woman, no staff", R"({"T1R1C2": null, "T1R2C2": 1})", "{}", kStaff1},
        {3, "harmful work above the staff", R"({"T1R1C2": 2, "T1R6C2": 3})", "{}",
         "[3]  _Титул. Численность занятых на вредных производствах больше \"численность работников\""},
        {4, "no women, 3 days", R"({"S3R4C1": 3})", "{}", kWomen4},
        {4, "no women, -3 days", R"({"S3R4C1": -3})", "{}", ""},
        {4, "no women, -5 days", R"({"S3R4C1": -5})", "{}", ""},
        {4, "women", R"({"T1R2C2": 2, "S3R4C1": 3})", "{}", ""},
        // Read exactly: an amount with kopecks is above 0.
        {6, "no disabled persons, 1500.50", R"({"S3": "1500.50"})", "{}", kDisabled6},
        {6, "no disabled persons, 1500", R"({"S3": 1500})", "{}", kDisabled6},
        {6, "no disabled persons, -1", R"({"S3": -1})", "{}", ""},
        {7, "no disabled persons, 1000.50", R"({"T1R5C2": "1000.50"})", "{}", kDisabled7},
        {7, "disabled persons", R"({"T1R4C2": 1, "T1R5C2": "1000.50"})", "{}", ""},
        {11, "no report of the previous year", R"({"S2R1": 5})", R"({"INSDEBT_PREV_YEAR": 7})", ""},
        {11, "within 0.0001", R"({"S2R1": "100.00"})", R"({"ID_PREV_YEAR": 17, "INSDEBT_PREV_YEAR": "100.00005"})", ""},
        {11, "a kopeck apart", R"({"S2R1": "100.00"})", R"({"ID_PREV_YEAR": 17, "INSDEBT_PREV_YEAR": "100.01"})", kDebt11},
        {13, "032: one unit over", R"({"TAXTYPE": "032", "T3P4C3": 100000, "T1P2": "1901.0001"})", "{}", ""},
        {13, "032: two units over", R"({"TAXTYPE": "032", "T3P4C3": 100000, "T1P2": "1901.0002"})", "{}", kPayroll13},
        {13, "032: less accrued", R"({"TAXTYPE": "032", "T3P4C3": 100000, "T1P2": 10})", "{}", ""},
        {13, "081 has no rate", R"({"TAXTYPE": "081", "T3P4C3": 100000, "T1P2": "0.0002"})", "{}", kPayroll13},
        {13, "no tariff code", R"({"T3P4C3": 100000, "T1P2": 99999})", "{}", ""},
        {116, "fund's debt without the previous year", R"({"S2R19": 5})", "{}", ""},
        {116, "fund's debt apart", R"({"S2R19": 5})", R"({"ID_PREV_YEAR": 3, "KRVDEBT_PREV_YEAR": 4})", kDebt116},
        {122, "arrears above the debt", R"({"INSDELDEBT": 10, "INSDEBT": "9.9999"})", "{}", kArrears122},
        {122, "arrears the debt", R"({"INSDELDEBT": 10, "INSDEBT": 10})", "{}", ""},
        {124, "previous year's row 10", R"({"T1P13": 3})", R"({"ID_PREV_YEAR": 3, "T1P10_PREV_YEAR": 4})",
         "[124]  Таблица 1. Задолженность -стр.13 гр.3 должна быть равна стр.10 гр.3 конец прошлого года"},
        {125, "previous year's row 11", R"({"S2R20": 3})", R"({"ID_PREV_YEAR": 3, "S2R18_PREV_YEAR": 4})",
         "[125]  Таблица 1. Задолженность -стр.14 гр.3 должна быть равна стр.11 гр.3 конец прошлого года"},
        {21, "3 part-time cases of 2", R"({"S3QCASE2": 3, "S3QCASE": 2})", "{}", kCases21},
        {21, "2.00001 of 2: equal at four decimals", R"({"S3QCASE2": "2.00001", "S3QCASE": 2})", "{}", ""},
        {27, "maternity budget part", R"({"S3R41C3": "0.0002", "S3R4C3": "0.0001"})", "{}",
         "[27]  Таблица 2. \"в том числе\" стр.4 гр.5 больше чем \"всего\" стр.3 гр.5"},
        {28, "5 recipients of 3 and 1", R"({"S3RCP7": 5, "S3RCP71": 3, "S3RCP72": 1})", "{}", kChildren28},
        {28, "4 of 3 and 1", R"({"S3RCP7": 4, "S3RCP71": 3, "S3RCP72": 1})", "{}", ""},
        {28, "each term kept to four decimals", R"({"S3RCP7": "0.0002", "S3RCP71": "0.00015", "S3RCP72": "0.00004"})", "{}", ""},
        {29, "3 of whom 4 first children", R"({"S3RCP7": 3, "S3RCP71": 4})", "{}", kChildren29},
        {210, "later children above all", R"({"S3RCP7": 3, "S3RCP72": 4})", "{}",
         "[210]  Таблица 2. стр.7 гр.1 должна быть больше, либо равна стр.9 гр.1"},
        {216, "no women, 0.0001 days", R"({"S3R4C1": "0.0001"})", "{}", ""},
        {216, "no women, 0.0002 days", R"({"S3R4C1": "0.0002"})", "{}", kMaternity216},
        {216, "no women, -5 days", R"({"S3R4C1": -5})", "{}", ""},
        {216, "women read as 0.00004 are none", R"({"T1R2C2": "0.00004", "S3R4C1": 1})", "{}", kMaternity216},
        {217, "no women, lump sums", R"({"S3R5C1": 1})", "{}",
         "[217]  Таблица 2. стр.5 гр.3 > 0, численность женщин на титульном листе = 0"},
        {218, "100 against 100.00005", R"({"S3R1C3": 100, "T5P1C5": "100.00005"})", "{}", ""},
        {218, "100 against 100.01", R"({"S3R1C3": 100, "T5P1C5": "100.01"})", "{}", kFederal218},
        {218, "0.00014 apart", R"({"S3R1C3": 100, "T5P1C5": "100.00014"})", "{}", kFederal218},
        {223, "funeral allowance", R"({"S3R8C3": 1, "T5P6C5": 2})", "{}",
         "[223]  Таблица 2. стр.11 гр.5 должна быть равна Таблица 5 стр.6 гр.5"},
    };
    for (const RatioCase &c : cases) {
        JsonReportSource source(report(c.edit, c.prev));
        EXPECT_EQ(ask(source, c.id).toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// A checker over the rules of a later edition.
class LaterEdition final : public TTableEqualF4 {
public:
    LaterEdition(IReportValueSource &source, int mode, const EditionRules &rules) : TTableEqualF4(source, mode, rules) {}
};

// The later editions hold the same rows, list nothing, and continue the fund's debt quarter by
// quarter.
TEST(Checker2011, TheLaterEditionsTakeTheirOwnRows) {
    // The previous amount with two decimals and the workstation's separator.
    const std::string tenText = QString(QStringLiteral("[116]  Таблица 1. стр.12 гр.3  отличается от суммы на конец пр.квартала - 10") +
                                 Platform::Text::DecimalSeparator() + QStringLiteral("00"))
                                    .toStdString();
    for (std::uint8_t edition : {Editions2011::B, Editions2011::C}) {
        EditionRules rules;
        rules.map.reset();
        rules.owners = {OwnerEditor::Editor2011};
        rules.postPending = false;
        registerTitleAndTables12_2011(rules, edition);
        for (int id : {1, 7, 13, 116, 124})
            EXPECT_EQ(rules.relatedNames(id), nullptr) << id;
        const struct {
            const char *edit, *prev;
            int quarter;
            const char *message;
        } cases[] = {
            {R"({"S2R19": "10.0001"})", R"({"S2R19": 10})", 2, ""},
            {R"({"S2R19": "10.0002"})", R"({"S2R19": 10})", 2, tenText.c_str()},
            {R"({"S2R19": 10})", R"({"S2R19": 10, "KRVDEBT_PREV_YEAR": 9})", 1,
             "[116]  Таблица 1. стр.12 гр.3 несовпадение с предыдущим расчетным периодом"},
        };
        rules.ruleIds = {116};
        for (const auto &c : cases) {
            JsonReportSource source(report(c.edit, c.prev, 2013, c.quarter));
            auto checker = TCustomEqualF4::Create<LaterEdition>(source, 2, rules);
            QString message;
            checker->GetRuleMessage(116, message);
            EXPECT_EQ(message.toStdString(), std::string(c.message)) << int(edition) << " " << c.edit;
            EXPECT_TRUE(source.relatedRows()->isEmpty());
        }
    }
}

} // namespace

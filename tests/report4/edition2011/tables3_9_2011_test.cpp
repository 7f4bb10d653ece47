// The 2011 numbering's ratios of table 3 and its list of disabled employees, of table 5, of the
// accident-insurance tables 6 to 9 and of the start-of-period amounts: in the 2011 checker and as
// the later editions hold them; and the 2011 set complete.
#include "fields_2011.h"

#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2011/equal_f4_2011.h>

#include <platform/text/delphi_format.h>

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// A report of the given quarter of 2011 in the 2011–2014 editor with every value these ratios
// read 0 (the tariff code empty, table 3.1 empty), a previous period without reports, and the
// given objects of the fixture over them.
QJsonObject report(const char *patch, int year = 2011, int quarter = 2) {
    QJsonObject row{{"YEAR_NUM", year}, {"QUART_NUM", quarter}, {"TAXTYPE", ""}};
    for (const char *field : Testing::kEditFields2011Tables3To9)
        row.insert(QString::fromLatin1(field), 0);
    QJsonObject previous;
    for (const char *field : Testing::kPrevFields2011Tables3To9)
        previous.insert(QString::fromLatin1(field), 0);
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", previous},
                           {"invalid", QJsonArray{}}, {"footers", QJsonObject{{"invalid", QJsonArray{0, 0, 0, 0, 0, 0}}}}};
    return JsonReportSource::patched(base, patch);
}

QString ask(JsonReportSource &source, int id) {
    auto checker = TCustomEqualF4::Create<TEqualF4>(source, 2);
    QString message;
    checker->GetRuleMessage(id, message);
    return message;
}

// A checker over the rows of a later edition of the 2011 numbering.
class LaterEdition final : public TTableEqualF4 {
public:
    LaterEdition(IReportValueSource &source, int mode, const EditionRules &rules) : TTableEqualF4(source, mode, rules) {}
};

const EditionRules &laterRules(std::uint8_t edition) {
    static const auto make = [](std::uint8_t e) {
        EditionRules r;
        r.ruleIds = TEqualF4::RuleIds();
        r.map.reset();
        r.owners = {OwnerEditor::Editor2011};
        r.postPending = false;
        registerTitleAndTables12_2011(r, e);
        registerTable3And5_2011(r, e);
        registerTables6To9_2011(r, e);
        return r;
    };
    static const EditionRules b = make(Editions2011::B), c = make(Editions2011::C);
    return edition == Editions2011::B ? b : c;
}

QString askLater(JsonReportSource &source, std::uint8_t edition, int id) {
    auto checker = TCustomEqualF4::Create<LaterEdition>(source, 2, laterRules(edition));
    QString message;
    checker->GetRuleMessage(id, message);
    return message;
}

struct RatioCase {
    int id;
    const char *what;
    const char *patch;
    const char *message; // empty: the ratio holds
};

template <std::size_t N>
void expectMessages(const RatioCase (&cases)[N]) {
    for (const RatioCase &c : cases) {
        JsonReportSource source(report(c.patch));
        EXPECT_EQ(ask(source, c.id).toStdString(), std::string(c.message)) << c.id << " " << c.what;
    }
}

// A start-of-period message: the text, then the amount with two decimals and the workstation's
// separator.
std::string startText(const char16_t *text, int roubles) {
    const QString t = QString::fromUtf16(text) + QString::number(roubles) + Platform::Text::DecimalSeparator() + u"00";
    return t.toStdString();
}

const char kColumn31[] = "[31]  Таблица 3. стр.1 гр.3 должна быть больше, либо равна стр.1 сумма гр.4,5,6";
const char kRow36[] = "[36]  Таблица 3. стр.5 гр. 3 должна быть меньше, либо равна стр.4 гр.3";
const char kDisabled310[] = "[310]  Таблица 3. стр.5 гр.3 > 0, численность инвалидов на титульном листе = 0";
const char kCodes311[] = "[311]  Таблица 3. стр.5 гр.3 должна быть равна 0 при шифрах 032, 041, 061";
const char kPrev312[] =
    "[312]  Таблица 3. стр.1 гр.3 должна быть равна стр.1 сумма гр.4,5,6 и стр.1 гр.3 пред.периода";
const char kTotal3011[] = "[3011]  Таблица 3.1. Итого выплат по гр.5 должна быть равна Таблица 3 стр.5 гр.3";
const char kCount3015[] = "[3015]  Таблица 3.1. Не совпадает количество инвалидов с данными титульного листа";
const char kCodes3016[] = "[3016]  Таблица 3.1. Таблица не должна содержать записи для шифров 032, 041, 061";
const char kDates123101[] =
    "[123101]  Таблица 3.1 Дата \"Выдачи\" справки ВТЭК не может быть больше даты \"Окончания\"";

TEST(Tables3To9_2011, Table3AndItsListOfDisabledEmployees) {
    const RatioCase cases[] = {
        {31, "100 of 30, 30, 40", R"({"edit": {"S1": "100.00", "S1_1": 30, "S1_2": 30, "S1_3": 40}})", ""},
        {31, "100 of 30, 30, 40.01", R"({"edit": {"S1": "100.00", "S1_1": 30, "S1_2": 30, "S1_3": "40.01"}})", kColumn31},
        {31, "each month kept to four decimals", R"({"edit": {"S1": "0.0001", "S1_1": "0.00006", "S1_2": "0.00004"}})", ""},
        {35, "row 5", R"({"edit": {"S3_2": 1}})",
         "[35]  Таблица 3. стр.5 гр.3 должна быть больше, либо равна стр.5 сумма гр.4,5,6"},
        {36, "row 5 the same as row 4", R"({"edit": {"S3": 50, "T3P4C3": 50}})", ""},
        {36, "a kopeck more", R"({"edit": {"S3": "50.01", "T3P4C3": 50}})", kRow36},
        {39, "month 3", R"({"edit": {"S3_3": 2, "T3P4C6": 1}})",
         "[39]  Таблица 3. стр.5 гр.6 должна быть меньше, либо равна стр.4 гр.6"},
        {310, "no disabled persons, 0.00009", R"({"edit": {"T1R4C2": "", "S3": "0.00009"}})", ""},
        {310, "no disabled persons, 0.01", R"({"edit": {"T1R4C2": "", "S3": "0.01"}})", kDisabled310},
        {310, "no disabled persons, -0.01", R"({"edit": {"S3": "-0.01"}})", ""},
        {310, "one disabled person", R"({"edit": {"T1R4C2": 1, "S3": 900}})", ""},
        {311, "041 with 0.01", R"({"edit": {"TAXTYPE": "041", "S3": "0.01"}})", kCodes311},
        {311, "041 with 0.0001", R"({"edit": {"TAXTYPE": "041", "S3": "0.0001"}})", ""},
        {311, "071 with 0.01", R"({"edit": {"TAXTYPE": "071", "S3": "0.01"}})", ""},
        {311, "no code with 0.01", R"({"edit": {"S3": "0.01"}})", ""},
        {312, "no previous report", R"({"edit": {"S1": 500}, "prev": {"S1_PREV_QUART": 7}})", ""},
        {312, "within 0.0001 of the previous quarter",
         R"({"edit": {"S1": 400, "S1_1": 100}, "prev": {"ID_PREV_F4": 9, "S1_PREV_QUART": "300.0001"}})", ""},
        {312, "0.0002 off", R"({"edit": {"S1": 400, "S1_1": 100}, "prev": {"ID_PREV_F4": 9, "S1_PREV_QUART": "300.0002"}})",
         kPrev312},
        {315, "row 4 against the previous row 4", R"({"edit": {"T3P4C3": 10}, "prev": {"ID_PREV_F4": 9}})",
         "[315]  Таблица 3. стр.4 гр.3 должна быть равна стр.4 сумма гр.4,5,6 и стр.4 гр.3 пред.периода"},
        {3011, "an empty list, nothing in row 5", R"({"edit": {"TAXTYPE": "071"}})", ""},
        {3011, "an empty list, 500 in row 5", R"({"edit": {"TAXTYPE": "071", "S3": 500}})", kTotal3011},
        {3011, "the list's total", R"({"edit": {"TAXTYPE": "071", "S3": 500}, "footers": {"invalid": ["500.00005"]}})", ""},
        {3011, "032 keeps no list", R"({"edit": {"TAXTYPE": "032", "S3": 500}})", ""},
        {3014, "month 3", R"({"edit": {"TAXTYPE": "071"}, "footers": {"invalid": [0, 0, 0, 7]}})",
         "[3014]  Таблица 3.1. Итого выплат по гр.8 должна быть равна Таблица 3 стр.5 гр.6"},
        {3015, "3 on the title page, 2 in the list",
         R"({"edit": {"TAXTYPE": "071", "T1R4C2": 3}, "footers": {"invalid": [0, 0, 0, 0, 2]}})", kCount3015},
        {3015, "2 and 2", R"({"edit": {"TAXTYPE": "071", "T1R4C2": 2}, "footers": {"invalid": [0, 0, 0, 0, 2]}})", ""},
        {3015, "no code", R"({"edit": {"T1R4C2": 3}, "footers": {"invalid": [0, 0, 0, 0, 2]}})", ""},
        {3016, "no code, one person", R"({"footers": {"invalid": [0, 0, 0, 0, 1]}})", kCodes3016},
        {3016, "071, one person", R"({"edit": {"TAXTYPE": "071"}, "footers": {"invalid": [0, 0, 0, 0, 1]}})", ""},
        {123101, "issued and ending the same day", R"({"invalid": [{"MSEDATE": "2011-03-01", "MSEDATEF": "2011-03-01"}]})", ""},
        {123101, "issued a day after its end", R"({"invalid": [{"MSEDATE": "2011-03-02", "MSEDATEF": "2011-03-01"}]})",
         kDates123101},
        {123101, "no end date", R"({"invalid": [{"MSEDATE": "2011-03-02", "MSEDATEF": null}]})", ""},
        // Every person is looked at, not only the one the cursor stands on.
        {123101, "the second person wrong",
         R"({"invalid": [{"MSEDATE": "2011-01-01", "MSEDATEF": "2012-01-01"}, {"MSEDATE": "2011-03-02", "MSEDATEF": "2011-03-01"}]})",
         kDates123101},
        {123101, "a closed list is opened", R"({"closed": ["invalid"], "invalid": [{"MSEDATE": "2011-03-02", "MSEDATEF": "2011-03-01"}]})",
         kDates123101},
    };
    expectMessages(cases);

    // The walk leaves the list on its first person.
    JsonReportSource source(report(
        R"({"invalid": [{"MSEDATE": "2011-01-01", "MSEDATEF": "2012-01-01"}, {"MSEDATE": "2011-03-02", "MSEDATEF": "2011-03-01"}, {"MSEDATE": null, "MSEDATEF": null}]})"));
    source.setCurrentRow(ReportDataSet::Invalid, 2);
    EXPECT_EQ(ask(source, 123101).toStdString(), std::string(kDates123101));
    EXPECT_EQ(source.currentRow(ReportDataSet::Invalid), 0);
}

TEST(Tables3To9_2011, Table5) {
    const RatioCase cases[] = {
        {51, "all empty", R"({"edit": {"T5P3C3": "", "T5P4C3": "", "T5P5C3": ""}})", ""},
        {51, "5 of 3 and 2", R"({"edit": {"T5P3C3": 5, "T5P4C3": 3, "T5P5C3": 2}})", ""},
        {51, "5 of 3 and 1", R"({"edit": {"T5P3C3": 5, "T5P4C3": 3, "T5P5C3": 1}})",
         "[51]  Таблица 5. стр.3 гр.3 должна быть меньше, либо равна суммы стр.4 и 5 гр.3"},
        {53, "row 5 above row 3", R"({"edit": {"T5P3C3": 1, "T5P4C3": 0, "T5P5C3": 2}})",
         "[53]  Таблица 5. стр.3 гр.3 должна быть больше, либо равна стр.5 гр.3"},
        {57, "4 and 4", R"({"edit": {"T5R3C4": 4, "T5R31C4": 4}})", ""},
        {58, "4 and 0", R"({"edit": {"T5R3C4": 4, "T5R31C4": 4}})", ""},
        {56, "4 of 4 and 0", R"({"edit": {"T5R3C4": 4, "T5R31C4": 4}})", ""},
        {512, "row 3 empty, 1 in row 4", R"({"edit": {"T5R3C6": "", "T5R31C6": 1}})",
         "[512]  Таблица 5. стр.3 гр.9 должна быть больше, либо равна стр.4 гр.9"},
        {511, "row 3 empty, 1 in row 4", R"({"edit": {"T5R3C6": "", "T5R31C6": 1}})", ""},
        {513, "row 3 empty, 1 in row 4", R"({"edit": {"T5R3C6": "", "T5R31C6": 1}})", ""},
        {516, "1 of 1 and 1", R"({"edit": {"T5R3C10": 1, "T5R31C10": 1, "T5R32C10": 1}})", ""},
        {517, "1 of 1 and 1", R"({"edit": {"T5R3C10": 1, "T5R31C10": 1, "T5R32C10": 1}})", ""},
        {518, "1 of 1 and 1", R"({"edit": {"T5R3C10": 1, "T5R31C10": 1, "T5R32C10": 1}})", ""},
        {516, "3 of 1 and 1", R"({"edit": {"T5R3C10": 3, "T5R31C10": 1, "T5R32C10": 1}})",
         "[516]  Таблица 5. стр.3 гр.15 должна быть меньше, либо равна суммы стр.4 и 5 гр.15"},
        // A count with a fraction is no whole number and reads 0.
        {57, "2.5 persons", R"({"edit": {"T5R3C4": 1, "T5R31C4": "2.5"}})", ""},
    };
    expectMessages(cases);
}

TEST(Tables3To9_2011, Tables6To9AndTheStartOfPeriod) {
    const std::string start1123 = startText(u"[1123]  Таблица 1. стр.2 гр.1  отличается от суммы на конец пр.квартала - ", 1300);
    const std::string start1127 = startText(u"[1127]  Таблица 1. стр.15 гр.1  отличается от суммы на конец пр.квартала - ", 500);
    const std::string start1131 = startText(u"[1131]  Таблица 7. стр.12 гр.1  отличается от суммы на конец пр.квартала - ", 800);
    const char prev1123[] = R"("prev": {"ID_PREV_F4": 4, "S2R3": 1000, "CH1": 100, "CH2": 100, "CH3": 100})";
    const std::string at1300 = std::string(R"({"edit": {"S2R3": "1300.00"}, )") + prev1123 + "}";
    const std::string at1300_01 = std::string(R"({"edit": {"S2R3": "1300.01"}, )") + prev1123 + "}";
    const std::string at1300_0001 = std::string(R"({"edit": {"S2R3": "1300.0001"}, )") + prev1123 + "}";
    const std::string at1300_0002 = std::string(R"({"edit": {"S2R3": "1300.0002"}, )") + prev1123 + "}";
    const RatioCase cases[] = {
        {65, "no previous report", R"({"edit": {"T1R3C2": 1000}})", ""},
        {65, "700 and 300", R"({"edit": {"T1R3C2": 1000, "T6P2C3": 300}, "prev": {"ID_PREV_F4": 4, "T1R3C2_PREV_QUART": 700}})", ""},
        {65, "699.99 and 300",
         R"({"edit": {"T1R3C2": 1000, "T6P2C3": 300}, "prev": {"ID_PREV_F4": 4, "T1R3C2_PREV_QUART": "699.99"}})",
         "[65]  Таблица 6. ФОТ не равен сумме за пр. квартал и текущий"},
        {66, "500 of 499.99", R"({"edit": {"T1R5C2": 500, "T1R3C2": "499.99"}})",
         "[66]  Таблица 6. стр.1 гр.4 должна быть меньше, либо равна стр.1 гр.3"},
        {66, "equal", R"({"edit": {"T1R5C2": 500, "T1R3C2": 500}})", ""},
        // Read exactly: an amount with kopecks is above 0.
        {69, "no disabled persons, 5000.00", R"({"edit": {"T1R4C2": "", "T1R5C2": "5000.00"}})",
         "[69]  Таблица 6. Численность инвалидов на титульном листе равна 0. стр.1 гр.4 > 0"},
        {69, "no disabled persons, 5000.50", R"({"edit": {"T1R4C2": "", "T1R5C2": "5000.50"}})",
         "[69]  Таблица 6. Численность инвалидов на титульном листе равна 0. стр.1 гр.4 > 0"},
        {69, "no disabled persons, 0.0001", R"({"edit": {"T1R5C2": "0.0001"}})", ""},
        {71, "the previous year's closing balance", R"({"edit": {"T7R1C1": "1234.56"}, "prev": {"ID_PREV_YEAR": 3, "T7R34C1_PREV_YEAR": "1234.56"}})", ""},
        {71, "a kopeck apart", R"({"edit": {"T7R1C1": "1234.56"}, "prev": {"ID_PREV_YEAR": 3, "T7R34C1_PREV_YEAR": "1234.57"}})",
         "[71]  Таблица 7. стр.1 гр.3 Остаток не равен данным прошлого квартала"},
        {71, "no report of the previous year", R"({"edit": {"T7R1C1": "1234.56"}, "prev": {"T7R34C1_PREV_YEAR": 1}})", ""},
        {76, "row 10", R"({"edit": {"T7R19C1": 1}, "prev": {"ID_PREV_YEAR": 3}})",
         "[76]  Таблица 7. стр.10 гр.3 Остаток не равен данным прошлого квартала"},
        {74, "1000 against 999.99", R"({"edit": {"T7P8C3": 1000, "T7P14C3": "999.99"}})", "[74]  Таблица 7. Разошелся баланс"},
        {74, "1000 against 1000.01", R"({"edit": {"T7P8C3": 1000, "T7P14C3": "1000.01"}})", ""},
        {74, "0.0001 over", R"({"edit": {"T7P8C3": "1000.0001", "T7P14C3": 1000}})", ""},
        {711, "arrears above the debt", R"({"edit": {"T7R35C1": 2, "T7R34C1": 1}})",
         "[711]  Таблица 7. стр.16 гр.3 должна быть меньше, либо равна стр.15 гр.3"},
        {712, "equal", R"({"edit": {"T7P11C3": 10, "T8P10C4": 10}})", ""},
        {712, "a kopeck apart", R"({"edit": {"T7P11C3": 10, "T8P10C4": "10.01"}})",
         "[712]  Таблица 7. стр.11 гр.3 должна быть равна Таблица 8 стр.10 гр.4"},
        {81, "10 days of 4 and 6", R"({"edit": {"T6R3C1": 10, "T6R13C1": 4, "T6R4C1": 6}})", ""},
        {81, "10 days of 4 and 7", R"({"edit": {"T6R3C1": 10, "T6R13C1": 4, "T6R4C1": 7}})",
         "[81]  Таблица 8. стр.1 гр.3 должна быть больше, либо равна сумма стр.2 и 3 гр.3"},
        {84, "amounts", R"({"edit": {"T6R8C2": 1, "T6R9C2": "1.0001"}})",
         "[84]  Таблица 8. стр.4 гр.4 должна быть больше, либо равна сумма стр.5 и 6 гр.4"},
        {86, "sanatorium", R"({"edit": {"T6R5C2": 1, "T6R6C2": "1.01"}})",
         "[86]  Таблица 8. стр.7 гр.4 должна быть больше, либо равна стр.8 гр.4"},
        {91, "2 injured, 3 of them fatally", R"({"edit": {"M1": 2, "M2": 3}})",
         "[91]  Таблица 9. стр.1 гр.3 должна быть больше, либо равна стр.2 гр.3"},
        {93, "total", R"({"edit": {"T9P4C3": 2, "M5": 3}})",
         "[93]  Таблица 9. стр.4 гр.3 должна быть больше, либо равна стр.5 гр.3"},
        {1123, "no previous report", R"({"edit": {"S2R3": 5}, "prev": {"S2R3": 1}})", ""},
        {1123, "1300.00", at1300.c_str(), ""},
        {1123, "1300.01", at1300_01.c_str(), start1123.c_str()},
        {1123, "0.0001 apart", at1300_0001.c_str(), ""},
        {1123, "0.0002 apart", at1300_0002.c_str(), start1123.c_str()},
        {1127, "in a first quarter", R"({"edit": {"QUART_NUM": 1}, "prev": {"ID_PREV_F4": 4, "S2R21": 200, "RE1": 100, "RE2": 100, "RE3": 100}})",
         start1127.c_str()},
        {1131, "row 12", R"({"edit": {"T7R27C1": 799}, "prev": {"ID_PREV_F4": 4, "T7R27C1": 800}})", start1131.c_str()},
    };
    expectMessages(cases);
}

// The later editions hold the same rows without listing anything, say "сумме" in table 8, do not
// count the list of disabled employees, and leave 1127 and 1128 to the quarters after the first.
TEST(Tables3To9_2011, TheLaterEditionsTakeTheirOwnRows) {
    const std::string start1127 = startText(u"[1127]  Таблица 1. стр.15 гр.1  отличается от суммы на конец пр.квартала - ", 500);
    const std::string start1128 = startText(u"[1128]  Таблица 1. стр.16 гр.1  отличается от суммы на конец пр.квартала - ", 5);
    const struct {
        int id;
        const char *patch, *a, *later;
    } cases[] = {
        {81, R"({"edit": {"T6R3C1": 10, "T6R13C1": 4, "T6R4C1": 7}})",
         "[81]  Таблица 8. стр.1 гр.3 должна быть больше, либо равна сумма стр.2 и 3 гр.3",
         "[81]  Таблица 8. стр.1 гр.3 должна быть больше, либо равна сумме стр.2 и 3 гр.3"},
        {3015, R"({"edit": {"TAXTYPE": "071", "T1R4C2": 3}, "footers": {"invalid": [0, 0, 0, 0, 2]}})", kCount3015, ""},
        {3016, R"({"footers": {"invalid": [0, 0, 0, 0, 1]}})", kCodes3016, ""},
        {1127, R"({"edit": {"QUART_NUM": 1}, "prev": {"ID_PREV_F4": 4, "S2R21": 500}})",
         start1127.c_str(), ""},
        {1128, R"({"edit": {"QUART_NUM": 2}, "prev": {"ID_PREV_F4": 4, "S2R26": 5}})", start1128.c_str(), start1128.c_str()},
        {312, R"({"edit": {"S1": 1}, "prev": {"ID_PREV_F4": 9}})", kPrev312, kPrev312},
        {123101, R"({"invalid": [{"MSEDATE": "2011-01-01", "MSEDATEF": null}, {"MSEDATE": "2011-03-02", "MSEDATEF": "2011-03-01"}]})",
         kDates123101, kDates123101},
    };
    for (const auto &c : cases) {
        for (std::uint8_t edition : {Editions2011::B, Editions2011::C}) {
            JsonReportSource source(report(c.patch, edition == Editions2011::B ? 2013 : 2014));
            const QString message = askLater(source, edition, c.id);
            EXPECT_EQ(message.toStdString(), std::string(c.later)) << c.id << " edition " << int(edition);
            EXPECT_TRUE(source.relatedRows()->isEmpty()) << c.id;
        }
        JsonReportSource source(report(c.patch));
        EXPECT_EQ(ask(source, c.id).toStdString(), std::string(c.a)) << c.id << " edition A";
    }
}

// Edition A lists the values a ratio reads before reading them, past its test on the previous
// quarter where it has one; the start-of-period ratios and 71 list nothing.
TEST(Tables3To9_2011, TheRatiosListTheValuesTheyRead) {
    const struct {
        const char *patch;
        std::vector<int> ids;
        QStringList listed;
    } cases[] = {
        {"{}", {82}, {"T6R3C2", "T6R13C2", "T6R4C2"}},
        {"{}", {71, 76, 1123, 1131, 123101}, {}},
        {"{}", {312, 65, 67, 68}, {}},
        {R"({"prev": {"ID_PREV_F4": 2}})", {312, 65}, {"S1", "S1_1", "S1_2", "S1_3", "T1R3C2", "T6P2C3"}},
        {"{}", {3011, 3015, 3016, 310}, {"S3", "TAXTYPE", "T1R4C2", "TAXTYPE", "TAXTYPE", "S3", "T1R4C2"}},
        {"{}", {91, 93, 66, 711}, {"M2", "M1", "M5", "T9P4C3", "T1R5C2", "T1R3C2", "T7R35C1", "T7R34C1"}},
        {"{}", {56, 51}, {"T5R3C4", "T5R31C4", "T5R32C4", "T5P3C3", "T5P4C3", "T5P5C3"}},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report(c.patch));
        for (int id : c.ids)
            ask(source, id);
        EXPECT_EQ(*source.relatedRows(), c.listed) << c.ids.front();
    }
}

// The first value a ratio reads that the editor has no row for names itself; nothing is stored.
TEST(Tables3To9_2011, AMissingRowIsTheFirstOneRead) {
    const struct {
        int id;
        const char *noRow;
        const char *named;
    } cases[] = {
        {56, R"(["T5R3C4", "T5R31C4"])", "vgrT5R31C4"},
        {51, R"(["T5P3C3", "T5P4C3"])", "vgrT5P3C3"},
        {93, R"(["M5", "T9P4C3"])", "vgrT9P4C3"},
        {81, R"(["T6R3C1", "T6R4C1"])", "vgrT6R4C1"},
        {3015, R"(["T1R4C2", "TAXTYPE"])", "vgrTAXTYPE"},
        {3011, R"(["S3"])", "vgrS3"},
    };
    for (const auto &c : cases) {
        JsonReportSource source(report((std::string(R"({"edit": {"TAXTYPE": "071"}, "noRow": )") + c.noRow + "}").c_str()));
        auto checker = TCustomEqualF4::Create<TEqualF4>(source, 2);
        QString message;
        try {
            checker->GetRuleMessage(c.id, message);
            ADD_FAILURE() << c.id << ": no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Компонент %1 не найден").arg(QLatin1String(c.named))) << c.id;
        }
        QStringList stored;
        checker->CollectMessages(stored, false);
        EXPECT_TRUE(stored.isEmpty()) << c.id;
    }
}

// Every id of the 2011 list has its rows but the six without a computation, and no other id has
// any; the later editions hold the same ids but for 3015 and 3016.
TEST(Tables3To9_2011, TheSetIsComplete) {
    const std::vector<int> &ids = TEqualF4::RuleIds();
    const std::vector<int> none = {20, 75, 113, 114, 121, 710};
    for (int id : ids) {
        const bool without = std::find(none.begin(), none.end(), id) != none.end();
        EXPECT_EQ(rules2011().hasBody(id), !without) << id;
        const bool laterWithout = without || id == 3015 || id == 3016;
        EXPECT_EQ(laterRules(Editions2011::B).hasBody(id), !laterWithout) << id;
        EXPECT_EQ(laterRules(Editions2011::C).hasBody(id), !laterWithout) << id;
    }
    for (int id = 0; id < 200000; ++id)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ASSERT_FALSE(rules2011().hasBody(id)) << id;
            ASSERT_FALSE(laterRules(Editions2011::B).hasBody(id)) << id;
        }
}

} // namespace

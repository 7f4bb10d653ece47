// The ratios of tables 4 and 4.1 of the reduced tariff in the checkers of 2013 Q2 to Q4 (B) and of
// 2014 on (C): the tables empty unless the tariff code is 061, and the part rows not above the
// rows they belong to.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// The values of tables 4 and 4.1 in the order of their rows and columns.
constexpr const char *kTableValues[] = {
    "IOO_C",  "IOO_C1",  "IOO_C2",  "IOO_C3",  "IOO_CI",  "IOO_CI1",  "IOO_CI2",  "IOO_CI3",
    "IUK_C",  "IUK_C1",  "IUK_C2",  "IUK_C3",  "IUK_CI",  "IUK_CI1",  "IUK_CI2",  "IUK_CI3",
    "IUK_S",  "IUK_S1",  "IUK_S2",  "IUK_S3",  "IUK_SI",  "IUK_SI1",  "IUK_SI2",  "IUK_SI3"};

// A report of the year with the frame's values, both tables at 0, and the given patch.
QJsonObject report(int year, const std::string &patch) {
    QJsonObject row{{"YEAR_NUM", year}, {"QUART_NUM", 3},      {"TAXTYPE", "071"},
                    {"VOKVED1", "85.11"}, {"VKPS_NUM", "12345"}, {"VOKVED", "85.11"}};
    for (const char *name : kTableValues)
        row.insert(QLatin1String(name), 0);
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", QJsonObject{}}};
    return JsonReportSource::patched(base, patch.c_str());
}

std::unique_ptr<TTableEqualF4> checkerOf(bool edition2014, JsonReportSource &source) {
    if (edition2014)
        return TCustomEqualF4::Create<TEqualF42014>(source, 2);
    return TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2);
}

// What a question answers, what the checker stores for it and lists as read, or the error it
// raises.
struct Answer {
    QString message;
    QStringList stored;
    QStringList related;
    QString error;
};
Answer ask(bool edition2014, int id, const std::string &patch) {
    JsonReportSource source(report(edition2014 ? 2014 : 2013, patch));
    auto checker = checkerOf(edition2014, source);
    Answer a;
    a.message = QStringLiteral("not asked");
    try {
        checker->GetRuleMessage(id, a.message);
    } catch (const ReportError &e) {
        a.error = e.message();
    }
    checker->CollectMessages(a.stored, false);
    if (const QStringList *related = source.relatedRows())
        a.related = *related;
    return a;
}

// Both editions give the same answer and store it; neither lists what it read.
void expectBoth(int id, const std::string &patch, const QString &message, const std::string &what) {
    for (bool edition2014 : {false, true}) {
        const Answer a = ask(edition2014, id, patch);
        const std::string where = std::to_string(id) + (edition2014 ? " C " : " B ") + what + " " + patch;
        EXPECT_EQ(a.error, QString()) << where;
        EXPECT_EQ(a.message, message) << where;
        EXPECT_EQ(a.stored, message.isEmpty() ? QStringList() : QStringList{message}) << where;
        EXPECT_EQ(a.related, QStringList()) << where;
    }
}

QString empty4(int id, const char *code, const char *place) {
    return QStringLiteral("[%1]  Таблица 4. для шифра %2%3 должна быть равна 0").arg(id).arg(QString::fromUtf8(code), QString::fromUtf8(place));
}
QString empty41(int id, const char *code, const char *place) {
    return QStringLiteral("[%1]  Таблица 4.1. для шифра %2%3 должна быть равна 0").arg(id).arg(QString::fromUtf8(code), QString::fromUtf8(place));
}

TEST(Tables4Of2013, EdgeCases) {
    const QString part4 = QStringLiteral("[1204043]  Таблица 4. стр.1 гр.3 должна быть больше, либо равна стр.2 гр.3");
    const QString part41 = QStringLiteral("[12410904]  Таблица 4.1  стр.4 гр.6 должна быть больше, либо равна стр.5 гр.6");
    const struct {
        int id;
        std::string patch;
        QString message;
        const char *what;
    } cases[] = {
        // Code 061 may fill both tables; the parts are still tested.
        {12040101, R"({"edit": {"TAXTYPE": "061", "IOO_C": 50}})", QString(), "061 fills table 4"},
        {12410116, R"({"edit": {"TAXTYPE": "061", "IUK_SI3": -7}})", QString(), "061 fills table 4.1"},
        {1204043, R"({"edit": {"TAXTYPE": "061", "IOO_C": 5, "IOO_CI": 6}})", part4, "061 part above"},
        // Another code: above 0.0001 only, on the value as read.
        {12040101, R"({"edit": {"IOO_C": "0.00005"}})", QString(), "0.00005"},
        {12040101, R"({"edit": {"IOO_C": "0.0001"}})", QString(), "0.0001"},
        {12040101, R"({"edit": {"IOO_C": "0.00011"}})", empty4(12040101, "071", ", стр.1 гр.3 "), "0.00011"},
        {12040101, R"({"edit": {"IOO_C": "0.0002"}})", empty4(12040101, "071", ", стр.1 гр.3 "), "0.0002"},
        {12040101, R"({"rows": {"vgrnIOO_C": "0,0002"}})", empty4(12040101, "071", ", стр.1 гр.3 "), "decimal comma"},
        // A negative value fails as a positive one.
        {12410116, R"({"edit": {"IUK_SI3": "-0.0002"}})", empty41(12410116, "071", ", стр.5 гр.6 "), "negative"},
        {12040108, R"({"edit": {"IOO_CI3": -3}})", empty4(12040108, "071", ", стр.2 гр.6 "), "negative count"},
        // An empty code reads 0 and shows as nothing; a code as the report holds it.
        {12410109, R"({"edit": {"TAXTYPE": "", "IUK_S": 5}})", empty41(12410109, "", ", стр.4 гр.3 "), "empty code"},
        {12410109, R"({"edit": {"TAXTYPE": "61", "IUK_S": 5}})", QString(), "code 61 without its zero"},
        {12410109, R"({"edit": {"TAXTYPE": "0611", "IUK_S": 5}})", empty41(12410109, "0611", ", стр.4 гр.3 "), "code 611"},
        // A text that is no number reads 0.
        {12410110, R"({"edit": {"IUK_S1": "нет"}})", QString(), "no number, empty table"},
        {12410902, R"({"edit": {"IUK_S1": "нет", "IUK_SI1": 1}})",
         QStringLiteral("[12410902]  Таблица 4.1  стр.4 гр.4 должна быть больше, либо равна стр.5 гр.4"), "no number, part"},
        // The parts, both kept to four decimals, ties to even.
        {1204043, R"({"edit": {"IOO_C": 10, "IOO_CI": "10.00004"}})", QString(), "10 against 10.00004"},
        {1204043, R"({"edit": {"IOO_C": 10, "IOO_CI": "10.00005"}})", QString(), "half to even down"},
        {1204043, R"({"edit": {"IOO_C": 10, "IOO_CI": "10.00015"}})", part4, "half to even up"},
        {1204043, R"({"edit": {"IOO_C": "10.00004", "IOO_CI": "10.00006"}})", part4, "rounded apart, no tolerance"},
        {1204043, R"({"edit": {"IOO_C": 10, "IOO_CI": 11}})", part4, "10 against 11"},
        {1204043, R"({"edit": {"IOO_C": 10, "IOO_CI": 10}})", QString(), "equal"},
        {1204043, "{}", QString(), "both empty"},
        {12410904, R"({"edit": {"TAXTYPE": "", "IUK_S3": 1000, "IUK_SI3": 1000.01}})", part41, "wages above the fund"},
        // Ids without a computation.
        {12040201, R"({"edit": {"IOO_C": 50}})", QString(), "no computation"},
        {124104, R"({"edit": {"IUK_S": 5, "IUK_SI": 9}})", QString(), "no computation"},
    };
    for (const auto &c : cases)
        expectBoth(c.id, c.patch, c.message, c.what);
}

// Each empty-table id reads its own cell and names it: the cell alone set fails it, every other
// cell set leaves it holding.
TEST(Tables4Of2013, EveryEmptyTableIdReadsItsCell) {
    int index = 0;
    for (int table : {4, 41}) {
        const int rows[] = {1, 2, 4, 5};
        const int rowCount = table == 4 ? 2 : 4;
        for (int r = 0; r < rowCount; ++r)
            for (int column = 3; column <= 6; ++column, ++index) {
                const int id = (table == 4 ? 12040101 : 12410101) + r * 4 + (column - 3);
                const std::string field = kTableValues[index];
                const std::string place = ", стр." + std::to_string(rows[r]) + " гр." + std::to_string(column) + " ";
                const QString message = table == 4 ? empty4(id, "071", place.c_str()) : empty41(id, "071", place.c_str());
                expectBoth(id, R"({"edit": {")" + field + R"(": 1}})", message, "its cell");
                std::string others = R"({"edit": {)";
                for (const char *name : kTableValues)
                    if (name != field)
                        others += std::string(others.back() == '{' ? "" : ", ") + "\"" + name + "\": 1";
                expectBoth(id, others + "}}", QString(), "the other cells");
            }
    }
}

// Each part-of-whole id compares its two cells of one column and names them.
TEST(Tables4Of2013, EveryPartIdComparesItsColumn) {
    const struct {
        int firstId;
        const char *prefix, *whole, *part;
        int wholeRow, partRow;
    } pairs[] = {{1204043, "Таблица 4. ", "IOO_C", "IOO_CI", 1, 2},
                 {12410501, "Таблица 4.1  ", "IUK_C", "IUK_CI", 1, 2},
                 {12410901, "Таблица 4.1  ", "IUK_S", "IUK_SI", 4, 5}};
    const char *suffixes[] = {"", "1", "2", "3"};
    for (const auto &p : pairs)
        for (int c = 0; c < 4; ++c) {
            const int id = p.firstId + c;
            const std::string whole = std::string(p.whole) + suffixes[c], part = std::string(p.part) + suffixes[c];
            const QString message = QStringLiteral("[%1]  %2стр.%3 гр.%5 должна быть больше, либо равна стр.%4 гр.%5")
                                        .arg(id)
                                        .arg(QString::fromUtf8(p.prefix))
                                        .arg(p.wholeRow)
                                        .arg(p.partRow)
                                        .arg(c + 3);
            expectBoth(id, R"({"edit": {"TAXTYPE": "061", ")" + part + R"(": 3}})", message, "part above");
            expectBoth(id, R"({"edit": {"TAXTYPE": "061", ")" + whole + R"(": 3, ")" + part + R"(": 3}})", QString(), "equal");
        }
}

// The rules read the rows of the 2013 layout; a missing one fails the question and stores nothing.
TEST(Tables4Of2013, AMissingRowFailsTheQuestion) {
    for (bool edition2014 : {false, true}) {
        const Answer a = ask(edition2014, 12410901, R"({"noRow": ["IUK_SI"]})");
        EXPECT_EQ(a.error, QStringLiteral("Компонент vgrnIUK_SI не найден"));
        EXPECT_EQ(a.stored, QStringList());
    }
}

// A rule that holds under code 061 stores its empty message over what it stored before.
TEST(Tables4Of2013, Code061StoresTheEmptyMessage) {
    for (bool edition2014 : {false, true}) {
        JsonReportSource source(report(edition2014 ? 2014 : 2013, R"({"edit": {"IOO_C2": 4}})"));
        auto checker = checkerOf(edition2014, source);
        QString message;
        checker->GetRuleMessage(12040103, message);
        EXPECT_EQ(message, empty4(12040103, "071", ", стр.1 гр.5 "));
        source.setField(QStringLiteral("TAXTYPE"), QStringLiteral("061"));
        checker->GetRuleMessage(12040103, message);
        EXPECT_EQ(message, QString());
        QStringList stored;
        checker->CollectMessages(stored, false);
        EXPECT_EQ(stored, QStringList());
    }
}

} // namespace

#include "memory_report.h"

#include <report4xml/core/report_errors.h>
#include <report4xml/core/report_writer.h>

#include <platform/text/codepage.h>

#include <tests/support/test_support.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Report4Xml::Core;
using Testing::MemoryReport;

namespace {

WriterOptions options() {
    return {QStringLiteral("2.0.4.109"), QStringLiteral("http://f4.krv.example/F4REPORT")};
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first line where two files differ, decoded, for a readable failure.
std::string firstDifference(const QByteArray &actual, const QByteArray &expected) {
    const QStringList a = Platform::Text::fromCp1251(actual).split(QStringLiteral("\r\n"));
    const QStringList e = Platform::Text::fromCp1251(expected).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString la = a.value(i), le = e.value(i);
        if (la != le)
            return "line " + std::to_string(i + 1) + "\n  written:  " + la.toStdString()
                + "\n  expected: " + le.toStdString();
    }
    return "same lines, different bytes";
}

struct GoldenCase {
    const char *fixture;
    int year;
    int quarter;
    const char *expected;
};

class ReportFileGolden : public ::testing::TestWithParam<GoldenCase> {};

// The expected files are written by hand from the format's tables; a missing one fails.
TEST_P(ReportFileGolden, MatchesTheExpectedFileByteForByte) {
    const GoldenCase &c = GetParam();
    MemoryReport report = Testing::loadReport(QString::fromLatin1(c.fixture));
    report.setPeriod(c.year, c.quarter);
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    TXMLKRV2011 writer(report, options());
    writer.Write(path);
    const QByteArray expected = Testing::fixtureBytes(QString::fromLatin1(c.expected));
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written == expected) << firstDifference(written, expected);
    for (auto &[set, rows] : report.details) {
        EXPECT_EQ(rows.position, 0) << "data set left off its first row";
        EXPECT_EQ(rows.disabled, 0) << "controls left disabled";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ReportFileGolden,
    ::testing::Values(GoldenCase{"dense_report.txt", 2018, 4, "dense_0_93.xml"},
                      GoldenCase{"dense_report.txt", 2015, 1, "dense_0_7.xml"},
                      GoldenCase{"sparse_report.txt", 2010, 4, "sparse_0_3.xml"},
                      GoldenCase{"sparse_report.txt", 2013, 3, "sparse_0_5.xml"},
                      GoldenCase{"sparse_report.txt", 2016, 2, "sparse_0_8.xml"},
                      GoldenCase{"sparse_report.txt", 2016, 3, "sparse_0_9.xml"},
                      GoldenCase{"dense_report.txt", 2011, 2, "dense_0_3.xml"},
                      GoldenCase{"dense_report.txt", 2013, 1, "dense_0_4.xml"},
                      GoldenCase{"dense_report.txt", 2013, 4, "dense_0_5.xml"},
                      GoldenCase{"dense_report.txt", 2016, 1, "dense_0_8.xml"},
                      GoldenCase{"dense_report.txt", 2016, 4, "dense_0_9.xml"},
                      GoldenCase{"dense_report.txt", 2017, 2, "dense_0_92.xml"}));

QString writtenText(MemoryReport &report, HeaderVersion version) {
    TXMLKRV2011 writer(report, version, options());
    return Platform::Text::fromCp1251(writer.build());
}

TEST(ReportFile, VersionsThatShareABodyDifferOnlyWhereTheyShould) {
    MemoryReport report = Testing::loadReport(QStringLiteral("dense_report.txt"));
    report.setPeriod(2014, 2);
    QString v5 = writtenText(report, HeaderVersion::V0_5);
    EXPECT_EQ(v5.replace(QStringLiteral("version=\"0.5\""), QStringLiteral("version=\"0.6\"")),
              writtenText(report, HeaderVersion::V0_6));

    report.setPeriod(2016, 3);
    QStringList v8 = writtenText(report, HeaderVersion::V0_8).split(QStringLiteral("\r\n"));
    QStringList v9 = writtenText(report, HeaderVersion::V0_9).split(QStringLiteral("\r\n"));
    v9.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("  <F4DOGOV ")); });
    ASSERT_EQ(v8.size(), v9.size());
    for (qsizetype i = 0; i < v8.size(); ++i)
        if (i != 1 && i != 2) // the F4FORM instruction and the schema file of the root
            EXPECT_EQ(v8[i], v9[i]) << i;
}

struct MissingCase {
    const char *what;
    int year;
    int quarter;
    std::function<void(MemoryReport &)> change;
    const char16_t *message; // empty: the file is written
};

class MissingValue : public ::testing::TestWithParam<MissingCase> {};

void clear(MemoryReport &r, DetailSet set, const char *field) {
    r.details[set].rows.back().insert(QString::fromLatin1(field), QVariant());
}
void clearReport(MemoryReport &r, const char *field) {
    r.report.row.insert(QString::fromLatin1(field), QVariant());
}

// Stops at the first missing mandatory value with its message; no file is written, an older file
// of the name is left as it was, and every data set walked is put back.
TEST_P(MissingValue, StopsTheExportWithTheMessageOfTheFirstMissingValue) {
    const MissingCase &c = GetParam();
    MemoryReport report = Testing::loadReport(QStringLiteral("dense_report.txt"));
    report.setPeriod(c.year, c.quarter);
    c.change(report);
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older report");
    }
    TXMLKRV2011 writer(report, options());
    const QString expected = QString::fromUtf16(c.message);
    try {
        writer.Write(path);
        EXPECT_TRUE(expected.isEmpty()) << c.what << ": written without the expected error";
        EXPECT_NE(readFile(path), QByteArray("older report"));
    } catch (const ReportExportError &e) {
        EXPECT_EQ(e.message(), expected) << c.what;
        EXPECT_EQ(readFile(path), QByteArray("older report")) << c.what;
    }
    for (auto &[set, rows] : report.details) {
        EXPECT_EQ(rows.position, 0) << c.what;
        EXPECT_EQ(rows.disabled, 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingValue,
    ::testing::Values(
        MissingCase{"registration number, the first of several", 2018, 1,
                    [](MemoryReport &r) { clearReport(r, "VREG_NUM"); clearReport(r, "VINN"); },
                    u"Для обязательного элемента REG_NUM \"Регистрационный номер (код) страхователя\" не определено значение"},
        MissingCase{"executive body in 0.3", 2011, 1, [](MemoryReport &r) { clearReport(r, "WRO"); },
                    u"Для обязательного элемента WRO \"Код исполнительного органа Фонда, в который предоставляется отчет\" не определено значение"},
        MissingCase{"no executive body in 0.4", 2012, 1, [](MemoryReport &r) { clearReport(r, "WRO"); }, u""},
        MissingCase{"activity terminated from 0.5", 2013, 2, [](MemoryReport &r) { clearReport(r, "LIKV"); },
                    u"Для обязательного элемента LIKV \"Прекращение деятельности\" не определено значение"},
        MissingCase{"activity terminated optional in 0.4", 2012, 1, [](MemoryReport &r) { clearReport(r, "LIKV"); }, u""},
        MissingCase{"head count in 0.7", 2015, 1, [](MemoryReport &r) { clearReport(r, "T1R1C2"); },
                    u"Для обязательного элемента T1R1C2 \"Численность работников\" не определено значение"},
        MissingCase{"head count in 0.8", 2016, 1, [](MemoryReport &r) { clearReport(r, "T1R1C2"); },
                    u"Для обязательного элемента T1R1C2 \"Среднесписочная численность работников\" не определено значение"},
        MissingCase{"tariff optional in 0.7", 2015, 1, [](MemoryReport &r) { clearReport(r, "RATE_MIS"); }, u""},
        MissingCase{"tariff in 0.8", 2016, 2, [](MemoryReport &r) { clearReport(r, "RATE_MIS"); },
                    u"Для обязательного элемента RATE_MIS \"Таблица 6 строка 5 графа 3\" не определено значение"},
        MissingCase{"tariff in 0.92", 2017, 1, [](MemoryReport &r) { clearReport(r, "RATE_MIS"); },
                    u"Для обязательного элемента RATE_MIS \"Таблица 1 строка 5 графа 3\" не определено значение"},
        MissingCase{"payment order date", 2011, 1, [](MemoryReport &r) { clear(r, DetailSet::Payment11, "DT"); },
                    u"Для обязательного элемента DT \"Дата платежного поручения\" не определено значение"},
        MissingCase{"disabled employee surname", 2014, 1, [](MemoryReport &r) { clear(r, DetailSet::Invalid, "LNAME"); },
                    u"Для обязательного элемента LNAME \"Таблица 3.1 графа 2 \"Фамилия\"\" не определено значение"},
        MissingCase{"patent end date in 0.5", 2013, 3, [](MemoryReport &r) { clear(r, DetailSet::Patent, "PATDATEF"); },
                    u"Для обязательного элемента PATDATEF \"Таблица 4.5 графа 5\" не определено значение"},
        MissingCase{"patent end date in 0.7", 2015, 2, [](MemoryReport &r) { clear(r, DetailSet::Patent, "PATDATEF"); },
                    u"Для обязательного элемента PATDATEF \"Таблица 4.3 графа 5\" не определено значение"},
        MissingCase{"foreign worker first name", 2015, 3, [](MemoryReport &r) { clear(r, DetailSet::InOst, "FNAME"); },
                    u"Для обязательного элемента FNAME \"Таблица 3.1 графа 2 \"Имя\"\" не определено значение"},
        MissingCase{"classification unit risk class", 2016, 4, [](MemoryReport &r) { clear(r, DetailSet::F4Decode, "ID_RISC"); },
                    u"Для обязательного элемента ID_RISC \"Класс профессионального риска\" не определено значение"},
        MissingCase{"receiving organisation INN in 0.9", 2016, 3, [](MemoryReport &r) { clear(r, DetailSet::F4Dogov, "INN_P"); },
                    u"Для обязательного элемента INN_P \"ИНН принимающей организации\" не определено значение"},
        MissingCase{"contracts are not written in 0.8", 2016, 2, [](MemoryReport &r) { clear(r, DetailSet::F4Dogov, "INN_P"); }, u""},
        // From 0.92 the payment orders are added before the attributes of F4INFO are set.
        MissingCase{"payment order before the tariff in 0.92", 2017, 2,
                    [](MemoryReport &r) { clearReport(r, "RATE_MIS"); clear(r, DetailSet::Payment72, "NUM"); },
                    u"Для обязательного элемента NUM \"Номер платежного поручения\" не определено значение"},
        MissingCase{"tariff before the payment orders in 0.9", 2016, 4,
                    [](MemoryReport &r) { clearReport(r, "RATE_MIS"); clear(r, DetailSet::Payment72, "NUM"); },
                    u"Для обязательного элемента RATE_MIS \"Таблица 6 строка 5 графа 3\" не определено значение"}));

struct BudgetCase {
    QVariant value;
    HeaderVersion version;
    const char16_t *expected; // the attribute's text; null when absent
};

TEST(ReportFile, BudgetFinancingIsWrittenOnlyForOneToFour) {
    const BudgetCase cases[] = {
        {QStringLiteral("3"), HeaderVersion::V0_93, u"3"},
        {QStringLiteral("1"), HeaderVersion::V0_93, u"1"},
        {4, HeaderVersion::V0_93, u"4"},
        {QStringLiteral("5"), HeaderVersion::V0_93, nullptr},
        {QStringLiteral("0"), HeaderVersion::V0_93, nullptr},
        {QString(), HeaderVersion::V0_93, nullptr},
        {QVariant(), HeaderVersion::V0_93, nullptr},
        {QStringLiteral("3"), HeaderVersion::V0_92, nullptr},
    };
    for (const BudgetCase &c : cases) {
        MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
        report.setPeriod(2018, 1);
        report.report.row.insert(QStringLiteral("BO_IF"), c.value);
        const QString text = writtenText(report, c.version);
        const QString title = text.section(QStringLiteral("\r\n"), 3, 3);
        ASSERT_TRUE(title.startsWith(QStringLiteral("  <TITLE ")));
        if (c.expected)
            EXPECT_TRUE(title.endsWith(u" BO_IF=\"" + QString::fromUtf16(c.expected) + u"\"/>"))
                << c.value.toString().toStdString() << ": " << title.toStdString();
        else
            EXPECT_FALSE(title.contains(QStringLiteral("BO_IF"))) << c.value.toString().toStdString();
    }
}

TEST(ReportFile, NonNumericBudgetFinancingStopsWithAMessageNamingIt) {
    MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
    report.setPeriod(2018, 1);
    report.report.row.insert(QStringLiteral("BO_IF"), QStringLiteral("Ф"));
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString path = dir.filePath(QStringLiteral("report.xml"));
    TXMLKRV2011 writer(report, options());
    try {
        writer.Write(path);
        ADD_FAILURE() << "written";
    } catch (const ReportExportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("BO_IF"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Ф\""))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportFile, EmptyDetailDataSetsWriteNoRepeatedElements) {
    MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
    report.details.clear();
    for (const auto &[year, quarter] : {std::pair{2011, 1}, std::pair{2015, 1}, std::pair{2018, 3}}) {
        report.setPeriod(year, quarter);
        TXMLKRV2011 writer(report, options());
        const QStringList lines = Platform::Text::fromCp1251(writer.build()).split(QStringLiteral("\r\n"));
        for (const QString &l : lines)
            EXPECT_FALSE(l.startsWith(QStringLiteral("    <")) || l.startsWith(QStringLiteral("  <F4DECODE"))
                         || l.startsWith(QStringLiteral("  <F4DOGOV")))
                << year << ": " << l.toStdString();
        // F4INF1 and F4INFO stay, as empty elements.
        EXPECT_EQ(lines.filter(QStringLiteral("  <F4INFO ")).size(), 1) << year;
        EXPECT_TRUE(lines.filter(QStringLiteral("  <F4INFO ")).constFirst().endsWith(QStringLiteral("/>")));
    }
}

} // namespace

// The file of persons with disabilities: what a line reads as, which files are refused whole, and
// that what is written reads back as the same persons.
#include <report4/common/invalid_csv.h>

#include <platform/text/codepage.h>
#include <platform/text/delphi_format.h>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Platform::Text::Decimal;

namespace {

std::optional<Decimal> D(const char *text) {
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(text), d));
    return d;
}

QByteArray cp1251(const char *utf8) { return Platform::Text::toCp1251(QString::fromUtf8(utf8)); }

const char *kGood = "Иванов;Пётр;Сергеевич;05.02.2013;31.12.2014;1500.25;500;500,25;500\r\n";

TEST(InvalidCsv, ReadsNineFieldsWhateverTheDecimalSeparator) {
    for (QChar separator : {QChar(u','), QChar(u'.')}) {
        Platform::Text::ScopedDecimalSeparator scoped(separator);
        const InvalidCsvRead r = readInvalidCsv(cp1251(kGood));
        ASSERT_EQ(r.badLine, 0);
        ASSERT_EQ(r.persons.size(), 1);
        const InvalidCsvPerson &p = r.persons[0];
        EXPECT_EQ(p.LNAME, QString::fromUtf8("Иванов"));
        EXPECT_EQ(p.FNAME, QString::fromUtf8("Пётр"));
        EXPECT_EQ(p.MNAME, QString::fromUtf8("Сергеевич"));
        EXPECT_EQ(p.MSEDATE, QDate(2013, 2, 5));
        EXPECT_EQ(p.MSEDATEF, QDate(2014, 12, 31));
        EXPECT_EQ(p.S, D("1500.25"));
        EXPECT_EQ(p.S1, D("500"));
        EXPECT_EQ(p.S2, D("500.25"));
        EXPECT_EQ(p.S3, D("500"));
    }
}

TEST(InvalidCsv, UnreadableValuesStayUnsetAndTheRestOfTheLineLoads) {
    struct Case {
        const char *line;
        std::optional<QDate> mseDate;
        std::optional<Decimal> s, s1;
    };
    const Case cases[] = {
        {"А;Б;В;;01.01.2013;abc;1.5;;", std::nullopt, std::nullopt, D("1.5")},
        {"А;Б;В;32.01.2013;;;  7 ;;", std::nullopt, std::nullopt, D("7")},
        {"А;Б;В;2013-01-05;;1 000;x1;;", std::nullopt, std::nullopt, std::nullopt},
        {"А;Б;В;5.1.2013;;-3,50;;;", QDate(2013, 1, 5), D("-3.5"), std::nullopt},
        // A header line is no different from a person whose values cannot be read.
        {"LNAME;FNAME;MNAME;MSEDATE;MSEDATEF;S;S1;S2;S3", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const InvalidCsvRead r = readInvalidCsv(cp1251(c.line));
        ASSERT_EQ(r.badLine, 0);
        ASSERT_EQ(r.persons.size(), 1);
        EXPECT_EQ(r.persons[0].MSEDATE, c.mseDate);
        EXPECT_EQ(r.persons[0].MSEDATEF.has_value(), QByteArray(c.line).contains(";01.01.2013;"));
        EXPECT_EQ(r.persons[0].S, c.s);
        EXPECT_EQ(r.persons[0].S1, c.s1);
        EXPECT_FALSE(r.persons[0].S2.has_value());
    }
}

TEST(InvalidCsv, ABadLineRefusesTheWholeFileAndTrailingEmptyLinesDoNot) {
    const QByteArray good(kGood);
    struct Case {
        const char *name;
        QByteArray file;
        int badLine;
        qsizetype persons;
    };
    const Case cases[] = {
        {"ten fields", good + "А;Б;В;;;1;2;3;4;5\r\n" + good, 2, 0},
        {"a trailing separator", good + good + "А;Б;В;;;1;2;3;4;\r\n", 3, 0},
        {"eight fields", "А;Б;В;;;1;2;3\r\n" + good, 1, 0},
        {"an empty middle line", good + "\r\n" + good, 2, 0},
        {"a blank middle line", good + "   \r\n" + good, 2, 0},
        {"two trailing empty lines", good + good + "\r\n\r\n", 0, 2},
        {"no line end after the last line", good + QByteArray(kGood).chopped(2), 0, 2},
        {"lines ended by LF only", QByteArray(kGood).replace("\r\n", "\n").repeated(3), 0, 3},
        {"an empty file", QByteArray(), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InvalidCsvRead r = readInvalidCsv(Platform::Text::toCp1251(QString::fromUtf8(c.file)));
        EXPECT_EQ(r.badLine, c.badLine);
        EXPECT_EQ(r.persons.size(), c.persons);
    }
    EXPECT_EQ(invalidCsvBadLineMessage(2),
              QString::fromUtf8("В загружаемом файле имеется строка с недопустимым форматом.\n\r"
                                "Строка 2. Файл не загружен, данные отчета не изменены."));
}

TEST(InvalidCsv, WritesWindows1251LinesThatReadBackAsTheSamePersons) {
    Platform::Text::ScopedDecimalSeparator scoped(u',');
    const QList<InvalidCsvPerson> persons{
        {QString::fromUtf8("Петрова"), QString::fromUtf8("Анна"), QString::fromUtf8("Ильинична"), QDate(2012, 3, 1),
         QDate(2015, 3, 1), D("1200.5"), D("400"), D("400.25"), D("400.25")},
        {QString::fromUtf8("Ёлкин"), QString::fromUtf8("Юрий"), QString(), std::nullopt, QDate(1899, 12, 30),
         std::nullopt, D("0"), std::nullopt, D("-0.01")},
    };
    const InvalidCsvWrite w = writeInvalidCsv(persons);
    ASSERT_TRUE(w.refusal.isEmpty());
    EXPECT_EQ(w.bytes, cp1251("Петрова;Анна;Ильинична;01.03.2012;01.03.2015;1200,5;400;400,25;400,25\r\n"
                              "Ёлкин;Юрий;;;;;0;;-0,01\r\n"));

    InvalidCsvRead r = readInvalidCsv(w.bytes);
    ASSERT_EQ(r.badLine, 0);
    // The zero date is written as no date, so it reads back unset.
    QList<InvalidCsvPerson> expected = persons;
    expected[1].MSEDATEF.reset();
    EXPECT_EQ(r.persons, expected);
}

TEST(InvalidCsv, ANameHoldingTheSeparatorRefusesTheFile) {
    const QList<InvalidCsvPerson> persons{
        {QString::fromUtf8("Сидоров"), QString::fromUtf8("Иван"), QString(), {}, {}, {}, {}, {}, {}},
        {QString::fromUtf8("Орлов;Сокол"), QString::fromUtf8("Олег"), QString::fromUtf8("Олегович"), {}, {}, {}, {}, {},
         {}},
    };
    const InvalidCsvWrite w = writeInvalidCsv(persons);
    EXPECT_TRUE(w.bytes.isEmpty());
    EXPECT_EQ(w.refusal, QString::fromUtf8("В фамилии, имени или отчестве инвалида \"Орлов;Сокол Олег Олегович\" есть "
                                           "символ \";\" — файл не записан."));
}

TEST(InvalidCsv, ProposedFileName) {
    EXPECT_EQ(invalidCsvFileName(QStringLiteral("7701234567"), 2013, 2), QStringLiteral("INV_7701234567_2013_2.csv"));
}

} // namespace

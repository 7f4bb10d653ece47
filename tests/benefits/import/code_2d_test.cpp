#include <benefits/import/code_2d.h>
#include <benefits/import/transfer_lines.h>

#include <platform/text/codepage.h>
#include <platform/text/outside_text.h>

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace Benefits::Import;

// A value of field n that its element takes: "f<n>" where any text will do, else the field's
// number as a certificate number, an OGRN, a date or a flag.
QString fieldValue(const char *version, int n) {
    const auto layout = code2DLayout(QString::fromLatin1(version));
    const QString name = n - 6 >= 0 && n - 6 < int(layout.size()) ? QString(layout[size_t(n - 6)].name) : QString();
    for (const QString &v : {QStringLiteral("f%1").arg(n), QString::number(n).rightJustified(12, u'0'),
                             QStringLiteral("10277000000%1").arg(n, 2, 10, QChar(u'0')),
                             QStringLiteral("%1.01.2024").arg(n % 28 + 1, 2, 10, QChar(u'0')), QStringLiteral("1")}) {
        try {
            CheckTemp1Value(name, v, true);
            return v;
        } catch (const Platform::Text::OutsideTextError &) {
        }
    }
    return QString();
}

// A record of the version whose fields 1 to count hold a value of their own (fieldValue), the
// version in field 6 and the given values in place of the others.
QString record(const char *version, int count, const std::map<int, QString> &values = {}) {
    QStringList fields;
    for (int n = 1; n <= count; ++n)
        fields << (n == 6 ? QString::fromLatin1(version) : values.count(n) ? values.at(n) : fieldValue(version, n));
    return fields.join(u'!') + u'!';
}

// The value of the element's line, or null when there is no such line.
QString valueOf(const QStringList &lines, const char *name) {
    const QString prefix = QLatin1String(name) + u'~';
    for (const QString &l : lines)
        if (l.startsWith(prefix))
            return l.section(u'~', 1, 1);
    return QString();
}

TEST(Code2DLayouts, HoldTheirPositionsAndAllButTwoNamesHaveALine) {
    EXPECT_EQ(Code2DLayout01().size(), 58u);
    EXPECT_EQ(Code2DLayout04().size(), 70u);
    for (const auto layout : {Code2DLayout01(), Code2DLayout04()}) {
        EXPECT_EQ(layout.front().name, QLatin1String("version"));
        EXPECT_EQ(layout[16].name, QLatin1String("REASON1"));
        for (const Code2DPosition &p : layout) {
            const bool unmapped = p.name == QLatin1String("version") || p.name == QLatin1String("BOZ_FLAG");
            EXPECT_EQ(findTemp1Entry(QString(p.name)) == nullptr, unmapped) << p.name.data();
        }
    }
}

TEST(Code2DLines, VersionWithoutALayoutGivesTheBatchAndTypeLinesOnly) {
    EXPECT_EQ(code2DLines(record("02", 70)),
              (QStringList{QStringLiteral("BATCH_NO~007~~~~~Z~"), QStringLiteral("DOC_TYPE~1~BD_HL~KL_VIEW_AID~ID_VIEW_AID~CODE~Z~")}));
}

TEST(Code2DLines, BenefitTypeComesFromReason1) {
    const struct {
        const char *reason, *type;
    } cases[] = {{"05", "2"}, {"04", "6"}, {"07", "6"}, {"01", "1"}, {"02", "1"}, {"03", "1"}, {"", "1"}};
    for (const auto &c : cases) {
        for (const char *version : {"01", "04", "05"}) {
            const QString r = record(version, 75, {{22, QString::fromLatin1(c.reason)}});
            EXPECT_EQ(code2DBenefitType(r), QLatin1String(c.type)) << c.reason << " " << version;
            EXPECT_EQ(valueOf(code2DLines(r), "DOC_TYPE"), QLatin1String(c.type)) << c.reason << " " << version;
        }
    }
}

TEST(Code2DLines, EachVersionReadsTheFieldsOfItsLayout) {
    const struct {
        const char *version;
        int lines;
        const char *first, *firstValue, *last, *lastValue;
    } cases[] = {{"01", 58, "LN_CODE", "000000000007", "NEXT_LN_CODE", "000000000063"},
                 {"04", 70, "EMPLOYER", "f7", "NEXT_LN_CODE", "000000000075"},
                 {"05", 70, "EMPLOYER", "f7", "NEXT_LN_CODE", "000000000075"}};
    for (const auto &c : cases) {
        const QStringList lines = code2DLines(record(c.version, 80));
        ASSERT_EQ(lines.size(), c.lines) << c.version;
        EXPECT_TRUE(lines[2].startsWith(QLatin1String(c.first) + u'~')) << c.version;
        EXPECT_EQ(valueOf(lines, c.first), QLatin1String(c.firstValue)) << c.version;
        EXPECT_TRUE(lines.last().startsWith(QLatin1String(c.last) + u'~')) << c.version;
        EXPECT_EQ(valueOf(lines, c.last), QLatin1String(c.lastValue)) << c.version;
        // Nothing past the layout, and neither the version nor BOZ_FLAG.
        const QString all = lines.join(u'\n');
        EXPECT_FALSE(all.contains(QStringLiteral("~f%1~").arg(std::string(c.version) == "01" ? 64 : 76))) << c.version;
        EXPECT_FALSE(all.contains(QLatin1String("BOZ_FLAG"))) << c.version;
        EXPECT_FALSE(all.contains(QLatin1String("version"))) << c.version;
    }
}

TEST(Code2DLines, ShortRecordsEmptyFlagsTrailingSeparatorsAndApostrophes) {
    // Ten fields: everything after REASON1's place is empty, the flags take their empty texts.
    const QString shortRecord = QStringLiteral("a!b!c!d!e!01!123456789012!!!!");
    const QStringList lines = code2DLines(shortRecord);
    EXPECT_EQ(lines.size(), 58);
    EXPECT_EQ(valueOf(lines, "LN_CODE"), QLatin1String("123456789012"));
    EXPECT_EQ(valueOf(lines, "PRIMARY_FLAG"), QLatin1String("1"));
    EXPECT_EQ(valueOf(lines, "DUPLICATE_FLAG"), QLatin1String("0"));
    EXPECT_EQ(valueOf(lines, "PREGN12W_FLAG"), QLatin1String("0"));
    EXPECT_EQ(valueOf(lines, "SURNAME"), QString());
    EXPECT_EQ(valueOf(lines, "NEXT_LN_CODE"), QString());
    // One "!" more at the end, or none, changes nothing.
    EXPECT_EQ(code2DLines(shortRecord + u'!'), lines);
    EXPECT_EQ(code2DLines(record("01", 63)), code2DLines(record("01", 63).chopped(1)));
    // Blanks around the record go; a field keeps its own.
    EXPECT_EQ(valueOf(code2DLines(QStringLiteral("  \r\n") + record("01", 63, {{15, QStringLiteral(" О'Брайен ")}})), "SURNAME"),
              QStringLiteral(" О'Брайен "));
}

TEST(Code2DLines, AValueTheDatabaseCouldNotTakeRefusesTheRecord) {
    const struct {
        int field;
        const char *value;
        const char *message;
    } cases[] = {
        {7, "", "Не заполнено значение (элемент LN_CODE)."},
        {7, "NaN", "Неверное значение \"NaN\" (элемент LN_CODE): ожидается код из 12 цифр."},
        {11, "31.02.2024", "Неверное значение \"31.02.2024\" (элемент LN_DATE): такой даты нет в календаре."},
        {14, "NaN", "Неверное значение \"NaN\" (элемент LPU_OGRN): ожидается код из 13 или 15 цифр."},
        {19, "2", "Неверное значение \"2\" (элемент GENDER): ожидается пол М или Ж (0 или 1)."},
    };
    for (const auto &c : cases) {
        try {
            code2DLines(record("01", 63, {{c.field, QString::fromUtf8(c.value)}}));
            ADD_FAILURE() << c.field << " " << c.value;
        } catch (const Platform::Text::OutsideTextError &e) {
            EXPECT_EQ(e.message().toStdString(), std::string(c.message));
        }
    }
    // М, Ж and their Latin and numeric forms pass, in any case.
    for (const char *sex : {"М", "ж", "m", "F", "0", "1", ""})
        EXPECT_NO_THROW(code2DLines(record("01", 63, {{19, QString::fromUtf8(sex)}}))) << sex;
}

TEST(Code2DLines, UtfEightTypedByteByByteIsRepaired) {
    const QString typed = Platform::Text::fromCp1251(QStringLiteral("Иванова").toUtf8());
    EXPECT_EQ(valueOf(code2DLines(record("01", 63, {{15, typed}})), "SURNAME"), QStringLiteral("Иванова"));
}

} // namespace

#include <benefits/import/transfer_lines.h>

#include <platform/text/codepage.h>

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace Benefits::Import;

TEST(Temp1LineMap, NamesAreUniqueAndTenHaveATextForAnEmptyValue) {
    const auto map = Temp1LineMap();
    ASSERT_EQ(map.size(), 227u);
    EXPECT_EQ(map.front().name, QLatin1String("BATCH_NO"));
    QSet<QString> names;
    QStringList withEmptyText;
    for (const Temp1MapEntry &e : map) {
        EXPECT_FALSE(names.contains(e.name)) << e.name.data();
        names.insert(e.name);
        EXPECT_TRUE(QByteArrayView("ZSIND").contains(e.kind)) << e.name.data();
        if (!e.whenEmpty.isEmpty())
            withEmptyText << QString(e.name) + QLatin1Char('=') + e.whenEmpty;
    }
    EXPECT_EQ(withEmptyText.join(u' '),
              QStringLiteral("INFO=0 TYPE_INFO=0 YEAR_CHANGE_FLAG=0 LN_TYPE=1 PRIMARY_FLAG=1 DUPLICATE_FLAG=0 "
                             "PREGN12W_FLAG=0 MH_OUT=0 OTHER_CHILD_FLAG_DT=0 OTHER_CHILD_FLAG_BR=0"));
}

TEST(Temp1Lines, CaseLinesCarryTheMapFieldsAndEscapedValues) {
    struct Case {
        const char *name;
        QString value;
        const char *lastType;
        std::optional<QString> line;
    } cases[] = {
        {"DOC_TYPE", QStringLiteral("1"), "", QStringLiteral("DOC_TYPE~1~BD_HL~KL_VIEW_AID~ID_VIEW_AID~CODE~Z~")},
        {"CALC_DAYS", QStringLiteral("14"), "", QStringLiteral("CALC_DAYS~14~BD_HL~~CALC_DAYS~~I~")},
        {"PRIMARY_FLAG", QString(), "", QStringLiteral("PRIMARY_FLAG~1~BD_HL~~ISFIRST~~I~")},
        {"LN_TYPE", QString(), "", QStringLiteral("LN_TYPE~1~BD_HL~~IS_SHORT_REESTR~~I~")},
        {"DUPLICATE_FLAG", QString(), "", QStringLiteral("DUPLICATE_FLAG~0~BD_HL~~ISCOPY~~I~")},
        {"SNILS", QString(), "", QStringLiteral("SNILS~~BD_EMPLOYES~~SNILS~~Z~")},
        {"BATCH_NO", QStringLiteral("007"), "", QStringLiteral("BATCH_NO~007~~~~~Z~")},
        {"SURNAME", QStringLiteral("О'Нил~Смит\\\r\n"), "",
         QStringLiteral("SURNAME~О'Нил\\sСмит\\\\\\r\\n~BD_EMPLOYES~~SURNAME~~Z~")},
        {"HOLID_ORD_NO", QStringLiteral("5"), "2", QStringLiteral("HOLID_ORD_NO~5~BD_HL~BD_ORDER~ID_ORDER_BER~NUMBER~Z~")},
        {"HOLID_DT_FN", QStringLiteral("5"), "5", QStringLiteral("HOLID_DT_FN~5~BD_HL~BD_ORDER~ID_ORDER_CARE~EDATE~Z~")},
        {"version", QStringLiteral("01"), "", std::nullopt},
        {"BOZ_FLAG", QStringLiteral("1"), "", std::nullopt},
        {"KRV_PAYMENT_FLAG", QStringLiteral("1"), "", std::nullopt},
        {"snils", QStringLiteral("1"), "", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(temp1CaseLine(QString::fromLatin1(c.name), c.value, QString::fromLatin1(c.lastType)), c.line)
            << c.name;
}

TEST(Temp1Lines, HeaderAndPeriodLines) {
    EXPECT_EQ(temp1HeaderLine(QStringLiteral("ROWSET"), {QStringLiteral("a@b.ru"), QStringLiteral("123"),
                                                         QStringLiteral("Автор~1"), QStringLiteral("ПО"),
                                                         QStringLiteral("1.7.7"), QStringLiteral("2.0")}),
              QStringLiteral("ROWSET~a@b.ru~123~Автор\\s1~ПО~1.7.7~2.0~Z~"));
    EXPECT_EQ(temp1HeaderLine(QStringLiteral("ROWSET"), {}), QStringLiteral("ROWSET~~~~~~~Z~"));
    EXPECT_EQ(temp1PeriodLine(Temp1PeriodList::Periods, 2, 1, QStringLiteral("START_DATE"), QStringLiteral(" 2024-01-10\t")),
              QStringLiteral("PERIODS~2~1~START_DATE~2024-01-10~~P~"));
    EXPECT_EQ(temp1PeriodLine(Temp1PeriodList::PeriodsExcl, 1, 3, QStringLiteral("END_DATE_EXCL"), QString()),
              QStringLiteral("PERIODS_EXCL~1~3~END_DATE_EXCL~~~E~"));
}

// What a scanner gives when it types each byte of UTF-8 text as one windows-1251 character.
QString typedByteByByte(const QString &text) { return Platform::Text::fromCp1251(text.toUtf8()); }

TEST(RepairUtf8Lines, DecodesOnlyTextThatIsValidUtf8) {
    const QString cyrillic = QStringLiteral("SURNAME~Иванов~BD_EMPLOYES~~SURNAME~~Z~");
    struct Case {
        const char *what;
        QStringList in;
        QStringList out;
    } cases[] = {
        {"ascii", {QStringLiteral("BATCH_NO~007~~~~~Z~"), QStringLiteral("CALC_DAYS~14~BD_HL~~CALC_DAYS~~I~")},
         {QStringLiteral("BATCH_NO~007~~~~~Z~"), QStringLiteral("CALC_DAYS~14~BD_HL~~CALC_DAYS~~I~")}},
        {"windows-1251 cyrillic", {cyrillic}, {cyrillic}},
        {"utf-8 typed byte by byte", {QStringLiteral("BATCH_NO~007~~~~~Z~"), typedByteByByte(cyrillic)},
         {QStringLiteral("BATCH_NO~007~~~~~Z~"), cyrillic}},
        // A lead byte whose continuation is missing.
        {"invalid utf-8", {QStringLiteral("A~") + typedByteByByte(QStringLiteral("Ж")).left(1) + QStringLiteral("B~")},
         {QStringLiteral("A~") + typedByteByByte(QStringLiteral("Ж")).left(1) + QStringLiteral("B~")}},
        {"a character outside windows-1251", {QStringLiteral("A~✓~")}, {QStringLiteral("A~✓~")}},
        {"an empty line keeps its place", {QStringLiteral("A~"), QString(), QStringLiteral("B~")},
         {QStringLiteral("A~"), QString(), QStringLiteral("B~")}},
        {"nothing", {}, {}},
    };
    for (Case &c : cases) {
        RepairUtf8Lines(c.in);
        EXPECT_EQ(c.in, c.out) << c.what;
    }
}

} // namespace

#include <refbooks/persons/person_rules.h>

#include <gtest/gtest.h>

using namespace Refbooks::Persons;

namespace {

TEST(PersonTypeList, ValueHoldsOneBitPerTickedItem) {
    struct Case {
        std::vector<bool> ticked;
        int value;
    };
    const Case cases[] = {
        {{}, 0},
        {{false, false, false}, 0},
        {{true}, 1},
        {{false, true, false}, 2},
        {{true, false, true}, 5},
        {std::vector<bool>(31, true), 0x7fffffff},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(typeListValue(c.ticked), c.value);
        EXPECT_EQ(tickedTypeItems(c.value, int(c.ticked.size())), c.ticked);
    }
    // Bits past the list's items tick nothing.
    EXPECT_EQ(tickedTypeItems(8, 3), (std::vector<bool>{false, false, false}));
}

TEST(PersonRecord, RequiredFieldsAreNamedInTheMessage) {
    const QString intro = QStringLiteral("Необходимо ввести обязательные поля. \n\r");
    struct Case {
        QVariant surname, fstname;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("Иванов"), QStringLiteral("Иван"), QString()},
        {QVariant(), QStringLiteral("Иван"), intro + QStringLiteral("[Фамилия]\n\r")},
        {QStringLiteral("Иванов"), QVariant(), intro + QStringLiteral("[Имя]\n\r")},
        {QVariant(), QVariant(), intro + QStringLiteral("[Фамилия]\n\r[Имя]\n\r")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(missingRequiredFields(c.surname, c.fstname), c.text);
}

TEST(RelativeSnils, MaskOnlyIsEmptyShortIsRefusedFullIsKept) {
    struct Case {
        const char *text;
        SnilsEntry entry;
    };
    const Case cases[] = {
        {"", SnilsEntry::Empty},
        {"--- ", SnilsEntry::Empty},
        {"   -   -    ", SnilsEntry::Empty},
        {"123-45", SnilsEntry::Invalid},
        {"123-456-789 0", SnilsEntry::Invalid},
        {"123-456-789 01", SnilsEntry::Accepted},
        // No control digits are tested here: any full text is kept as typed.
        {"000-000-000 99", SnilsEntry::Accepted},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkSnilsEntry(QString::fromUtf8(c.text)), c.entry) << c.text;
}

TEST(IdentityDocument, PassportRulesFollowTheTypeCodeOnly) {
    EXPECT_TRUE(isPassportType(QStringLiteral("21")));
    // A type whose text merely contains "21" is not the passport.
    EXPECT_FALSE(isPassportType(QStringLiteral("121")));
    EXPECT_FALSE(isPassportType(typeCodeOfText(QStringLiteral("[91] Иные документы (форма 21)"))));
    EXPECT_EQ(typeCodeOfText(QStringLiteral("[21] Паспорт гражданина Российской Федерации")), QStringLiteral("21"));
    EXPECT_EQ(typeCodeOfText(QStringLiteral("Паспорт")), QString());

    const QString seriesError = QStringLiteral("Неправильный номер серии паспорта гражданина РФ.");
    const QString numberError = QStringLiteral("Неправильный номер паспорта гражданина РФ.");
    struct Case {
        const char *series, *number;
        QString seriesMessage, numberMessage;
    };
    const Case cases[] = {
        {"45 10", "123456", {}, {}},
        {"4510", "12345", seriesError, numberError},
        {"4 5 1", "123 56", seriesError, numberError},
        {"45 101", "1234567", seriesError, numberError},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(passportSeriesError(QString::fromUtf8(c.series)), c.seriesMessage) << c.series;
        EXPECT_EQ(passportNumberError(QString::fromUtf8(c.number)), c.numberMessage) << c.number;
    }
}

TEST(IdentityDocument, NumberAndMasks) {
    EXPECT_EQ(documentNumber(QStringLiteral("45 10"), QStringLiteral("123456")), QStringLiteral("45 10 123456"));
    EXPECT_EQ(documentNumber(QVariant(), QStringLiteral("123")), QStringLiteral(" 123"));

    struct Case {
        const char *text, *mask, *formatted;
    };
    const Case cases[] = {
        {"4510", "!99 99;1;_", "45 10"},
        {"45 10", "!99 99;1;_", "45 10"},
        {"45", "!99 99;1;_", "45   "},
        {"1234567", "!999999;1;_", "123456"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatThroughMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), QString::fromUtf8(c.formatted));
}

TEST(PersonAddress, MissingIndexAndClearedKladrCodes) {
    EXPECT_TRUE(isEmptyAddressIndex(QVariant()));
    EXPECT_TRUE(isEmptyAddressIndex(QStringLiteral("")));
    EXPECT_TRUE(isEmptyAddressIndex(QStringLiteral("000000")));
    EXPECT_FALSE(isEmptyAddressIndex(QStringLiteral("101000")));

    QHash<QString, QVariant> cleared;
    for (const auto &[name, value] : clearedKladrFields())
        cleared.insert(name, value);
    EXPECT_EQ(cleared.value(QStringLiteral("KODREG")), QStringLiteral("00"));
    EXPECT_EQ(cleared.value(QStringLiteral("KODULI")), QStringLiteral("0000"));
    EXPECT_EQ(cleared.value(QStringLiteral("A_INDEX")), QStringLiteral("000000"));
    EXPECT_EQ(cleared.value(QStringLiteral("ADDRESS")), QStringLiteral("000000"));
    EXPECT_TRUE(cleared.contains(QStringLiteral("A_STREET")));
    EXPECT_FALSE(cleared.value(QStringLiteral("A_STREET")).isValid());
}

TEST(CareLinks, YearListEndsSixYearsAhead) {
    const QStringList years = careYearItems(2026);
    ASSERT_EQ(years.size(), 1 + (2032 - 2001 + 1));
    EXPECT_EQ(years.first(), QString());
    EXPECT_EQ(years.at(1), QStringLiteral("2001"));
    EXPECT_EQ(years.last(), QStringLiteral("2032"));
}

} // namespace

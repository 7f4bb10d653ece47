#include <benefits/validation/hl_dates.h>

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using Benefits::CheckPeriods;

int day(int y, int m, int d) { return int(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// A plausible kind-1 record of 2024, with Y = 2024; each case changes some fields.
QString failure(const QHash<QString, QVariant> &changes, int year = 2024) {
    QHash<QString, QVariant> r{{"DOC_TYPE", "1"},
                               {"BIRTHDAY", QDate(1980, 5, 5)},
                               {"DATE_OUT", QDate(2024, 3, 1)},
                               {"DOC_DT1", QDate(2024, 3, 12)},
                               {"BDATE_LIBERATION1", QDate(2024, 3, 1)},
                               {"EDATE_LIBERATION1", QDate(2024, 3, 10)},
                               {"BDATE_PERIOD", QDate(2024, 3, 1)},
                               {"EDATE_PERIOD", QDate(2024, 3, 10)}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        r.insert(it.key(), it.value());
    return Benefits::hlDatesFailure([&r](const QString &name) { return r.value(name.toUpper()); }, year);
}

const QString kBirthday = QStringLiteral("Ошибка. Введена не корректная дата рождения.");
const QString kIssue = QStringLiteral("Ошибка. Введена не корректная дата выдачи ЛН.");
const QString kDocs = QStringLiteral("Ошибка. Введена не корректная дата предоставления документов.");
const QString kBreach = QStringLiteral("Ошибка. Введена не корректная дата нарушения режима.");
const QString kNoStart = QStringLiteral("Ошибка. Не задано начало периода нетрудоспособности.");

TEST(HLDates, YearEdgesWithTheYearFixed) {
    struct Case {
        const char *field;
        QDate value;
        QString expected;
    } cases[] = {
        {"BIRTHDAY", QDate(1900, 1, 1), {}},   {"BIRTHDAY", QDate(1899, 12, 31), kBirthday},
        {"BIRTHDAY", QDate(2024, 12, 31), {}}, {"BIRTHDAY", QDate(2025, 1, 1), kBirthday},
        {"BIRTHDAY", QDate(), kBirthday},      {"DATE_OUT", QDate(2029, 12, 31), {}},
        {"DATE_OUT", QDate(2030, 1, 1), kIssue}, {"DOC_DT1", QDate(1999, 1, 1), {}},
        {"DOC_DT1", QDate(1998, 12, 31), kDocs}, {"VT_DATE", QDate(2019, 1, 1), {}},
        {"VT_DATE", QDate(2018, 12, 31), kBreach}, {"VT_DATE", QDate(2090, 1, 1), {}},
        {"BDATE_PERIOD", QDate(), kNoStart},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure({{QLatin1String(c.field), c.value.isValid() ? QVariant(c.value) : QVariant()}}), c.expected)
            << c.field << " " << c.value.toString(Qt::ISODate).toStdString();
}

TEST(HLDates, ChildCareSkipsTheIncapacityTestsAndThePeriods) {
    EXPECT_EQ(failure({{"DOC_TYPE", "5"}, {"BDATE_PERIOD", QVariant()}, {"EDATE_PERIOD", QVariant()},
                       {"VT_DATE", QDate(2000, 1, 1)}, {"DATE_OUT", QDate(2040, 1, 1)}}),
              QString());
    EXPECT_EQ(failure({{"DOC_TYPE", "5"}, {"HOLID_DT_ST", QDate(2018, 6, 1)}}),
              QStringLiteral("Ошибка. Введена не корректная дата начала отпуска по уходу за ребенком."));
    // A field the record does not carry reads as an empty date.
    EXPECT_EQ(failure({{"DOC_TYPE", "2"}, {"REF_12WEEK_DT", QVariant()}}), QString());
}

TEST(HLDates, ExcludedPeriods) {
    const int b = day(2024, 3, 1), e = day(2024, 3, 10);
    struct Case {
        int b1, e1, b2, e2;
        QString expected;
    } cases[] = {
        {b, e, 0, 0, {}},
        {b - 1, e, 0, 0, QStringLiteral("Ошибка.  Дата начала исключаемого периода 1 меньше даты начала периода нетрудоспособности.")},
        {b, e + 1, 0, 0, QStringLiteral("Ошибка.  Дата окончания исключаемого периода 1 превышает дату окончания периода нетрудоспособности.")},
        {b + 3, b + 2, 0, 0, QStringLiteral("Ошибка. Дата начала исключаемого периода 1 превышает дату окончания.")},
        {0, e, 0, 0, QStringLiteral("Ошибка. Не задано начало исключаемого периода 1.")},
        {b, e, b + 1, 0, QStringLiteral("Ошибка. Не задано окончание исключаемого периода 2.")},
        {b, e, e + 1, e + 2, QStringLiteral("Ошибка.  Дата начала исключаемого периода 2 превышает дату окончания периода нетрудоспособности.")},
        {b, e, b - 5, b - 2, QStringLiteral("Ошибка.  Дата начала исключаемого периода 2 меньше даты начала периода нетрудоспособности.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckPeriods(b, e, c.b1, c.e1, c.b2, c.e2), c.expected) << c.b1 - b << " " << c.e1 - b;
    EXPECT_EQ(CheckPeriods(b, 0, 0, 0, 0, 0), QStringLiteral("Ошибка. Не задано окончание периода нетрудоспособности."));
    // The record's own periods reach the same test.
    EXPECT_EQ(failure({{"NOT_APPOINT_BDATE1", QDate(2024, 2, 29)}, {"NOT_APPOINT_EDATE1", QDate(2024, 3, 5)}}),
              QStringLiteral("Ошибка.  Дата начала исключаемого периода 1 меньше даты начала периода нетрудоспособности."));
}

} // namespace

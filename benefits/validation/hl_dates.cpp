#include "hl_dates.h"

#include <platform/db/data_set.h>
#include <platform/db/error.h>

#include <QDateTime>

namespace Benefits {

std::function<QDate()> HLDatesToday = [] { return QDate::currentDate(); };

namespace {

const QDate kDayZero(1899, 12, 30);

int dayValue(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return 0;
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else
        d = v.toDate();
    return d.isValid() ? int(kDayZero.daysTo(d)) : 0;
}

int yearOf(int day) { return kDayZero.addDays(day).year(); }

// Later than 01.01.0001, the earliest day the date type holds.
bool pastYearOne(int day) { return day > int(kDayZero.daysTo(QDate(1, 1, 1))); }

QString excludedPeriod(int n, int b, int e, int bPeriod, int ePeriod) {
    const QString k = QString::number(n);
    if (b > e)
        return QStringLiteral("Ошибка. Дата начала исключаемого периода ") + k + QStringLiteral(" превышает дату окончания.");
    if (b > ePeriod)
        return QStringLiteral("Ошибка.  Дата начала исключаемого периода ") + k +
               QStringLiteral(" превышает дату окончания периода нетрудоспособности.");
    if (e > ePeriod)
        return QStringLiteral("Ошибка.  Дата окончания исключаемого периода ") + k +
               QStringLiteral(" превышает дату окончания периода нетрудоспособности.");
    if (b < bPeriod)
        return QStringLiteral("Ошибка.  Дата начала исключаемого периода ") + k +
               QStringLiteral(" меньше даты начала периода нетрудоспособности.");
    if (e < bPeriod)
        return QStringLiteral("Ошибка.  Дата окончания исключаемого периода ") + k +
               QStringLiteral(" меньше даты начала периода нетрудоспособности.");
    return {};
}

} // namespace

QString CheckPeriods(int bPeriod, int ePeriod, int b1, int e1, int b2, int e2) {
    if (bPeriod == 0)
        return QStringLiteral("Ошибка. Не задано начало периода нетрудоспособности.");
    if (ePeriod == 0)
        return QStringLiteral("Ошибка. Не задано окончание периода нетрудоспособности.");
    for (const auto &[n, b, e] : {std::tuple{1, b1, e1}, std::tuple{2, b2, e2}}) {
        if ((b == 0) == (e == 0))
            continue;
        const QString k = QString::number(n);
        return b == 0 ? QStringLiteral("Ошибка. Не задано начало исключаемого периода ") + k + u'.'
                      : QStringLiteral("Ошибка. Не задано окончание исключаемого периода ") + k + u'.';
    }
    for (const auto &[n, b, e] : {std::tuple{1, b1, e1}, std::tuple{2, b2, e2}}) {
        if (b == 0 || e == 0)
            continue;
        if (QString m = excludedPeriod(n, b, e, bPeriod, ePeriod); !m.isEmpty())
            return m;
    }
    return {};
}

QString hlDatesFailure(const std::function<QVariant(const QString &)> &field, int y) {
    const QVariant kindValue = field(QStringLiteral("DOC_TYPE"));
    const int docType = kindValue.isValid() && !kindValue.isNull() ? kindValue.toString().trimmed().toInt() : 0;
    const bool incapacity = docType == 1 || docType == 2 || docType == 6;
    auto day = [&field](const char *name) { return dayValue(field(QLatin1String(name))); };

    const int birthday = day("BIRTHDAY");
    if (yearOf(birthday) > y || yearOf(birthday) < 1900)
        return QStringLiteral("Ошибка. Введена не корректная дата рождения.");
    if (const int out = day("DATE_OUT"); out != 0 && incapacity && (yearOf(out) - 5 > y || yearOf(out) < 1900))
        return QStringLiteral("Ошибка. Введена не корректная дата выдачи ЛН.");
    if (const int handed = day("DOC_DT1"); handed != 0 && y - yearOf(handed) > 25)
        return QStringLiteral("Ошибка. Введена не корректная дата предоставления документов.");

    struct Recent {
        const char *field;
        bool applies;
        bool needsPastYearOne;
        const char *message;
    };
    const Recent recent[] = {
        {"DT2_FACT", docType == 5, true,
         "Ошибка. Введена не корректная дата фактического окончания периода выплаты пособия."},
        {"VT_DATE", incapacity, true, "Ошибка. Введена не корректная дата нарушения режима."},
        {"BDATE_STACIONARY", incapacity, true, "Ошибка. Введена не корректная дата начала нахождения в стационаре."},
        {"EDATE_STACIONARY", incapacity, true, "Ошибка. Введена не корректная дата окончания нахождения в стационаре."},
        {"BDATE_LIBERATION1", incapacity, false,
         "Ошибка. Введена не корректная дата начала первого периода нетрудоспособности."},
        {"EDATE_LIBERATION1", incapacity, false,
         "Ошибка. Введена не корректная дата окончания первого периода нетрудоспособности."},
        {"BDATE_LIBERATION2", incapacity, true,
         "Ошибка. Введена не корректная дата начала второго периода нетрудоспособности."},
        {"EDATE_LIBERATION2", incapacity, true,
         "Ошибка. Введена не корректная дата окончания второго периода нетрудоспособности."},
        {"BDATE_LIBERATION3", incapacity, true,
         "Ошибка. Введена не корректная дата начала третьего периода нетрудоспособности."},
        {"EDATE_LIBERATION3", incapacity, true,
         "Ошибка. Введена не корректная дата окончания третьего периода нетрудоспособности."},
        {"REF_12WEEK_DT", docType == 2 || docType == 3, true,
         "Ошибка. Введена не корректная дата выдачи справки о постановке на учет в ранние сроки беременности."},
        {"CERT_BR", docType == 4 || docType == 5, true,
         "Ошибка. Введена не корректная дата рождения ребенка в свидетельстве о рождении."},
        {"HOLID_DT_ST", docType == 5, false, "Ошибка. Введена не корректная дата начала отпуска по уходу за ребенком."},
    };
    for (const Recent &r : recent) {
        const int d = day(r.field);
        if (d == 0 || !r.applies || (r.needsPastYearOne && !pastYearOne(d)))
            continue;
        if (y - yearOf(d) > 5)
            return QString::fromUtf8(r.message);
    }
    if (incapacity)
        return CheckPeriods(day("BDATE_PERIOD"), day("EDATE_PERIOD"), day("NOT_APPOINT_BDATE1"),
                            day("NOT_APPOINT_EDATE1"), day("NOT_APPOINT_BDATE2"), day("NOT_APPOINT_EDATE2"));
    return {};
}

void CheckHLDates(const Platform::Db::DataSet &dataSet) {
    if (!dataSet.isActive() || dataSet.state() == Platform::Db::DataSetState::Insert)
        return;
    // A field the record does not carry reads as an empty date, so the test of that date does
    // not apply to it.
    const QString failure = hlDatesFailure(
        [&dataSet](const QString &name) {
            const Platform::Db::Field *f = dataSet.findField(name);
            return f ? f->value() : QVariant();
        },
        HLDatesToday().year());
    if (!failure.isEmpty())
        throw Platform::Db::Error(failure);
}

} // namespace Benefits

#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace Platform::Db {
class DataSet;
}

namespace Benefits {

// The plausibility of a benefit record's dates: years too far in the past or the future, and the
// record's two excluded periods against its period of incapacity. GUI-free; it only reads.

// The message of the first failed test of the excluded periods, or the empty text. Arguments
// are day values (days since 30.12.1899); 0 stands for an empty date.
QString CheckPeriods(int bPeriod, int ePeriod, int b1, int e1, int b2, int e2);

// The message of the first failed test of a record whose fields the reader gives by name (a
// null for an empty date or a field the record lacks), with Y the current year; empty when every
// test passes.
QString hlDatesFailure(const std::function<QVariant(const QString &)> &field, int currentYear);

// Tests the current record of the data set; an implausible date throws Platform::Db::Error with
// the test's message. A closed data set, or one inserting its record, is not tested. The current
// year comes from HLDatesToday.
void CheckHLDates(const Platform::Db::DataSet &dataSet);

// Today's date for the year tests; the computer's clock unless replaced (tests).
extern std::function<QDate()> HLDatesToday;

} // namespace Benefits

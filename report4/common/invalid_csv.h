#pragma once

#include <platform/text/decimal.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The file of persons with disabilities of table 3.1: one person a line, nine fields separated by
// ";" (surname, first name, patronymic, the two certificate dates as dd.mm.yyyy, the total and the
// three month amounts), windows-1251, lines ended by CR LF, no header line and no quoting. Reading
// and writing know nothing of the data sets; the editor moves the persons in and out of them.
namespace Report4::Common {

struct InvalidCsvPerson {
    QString LNAME, FNAME, MNAME;
    std::optional<QDate> MSEDATE, MSEDATEF;
    std::optional<Platform::Text::Decimal> S, S1, S2, S3;

    friend bool operator==(const InvalidCsvPerson &, const InvalidCsvPerson &) = default;
};

// The whole file is checked before anything is loaded: badLine is the number (from 1) of the first
// line that does not hold exactly nine fields, and persons is then empty; 0 means every line was
// good. Empty lines at the end of the file are ignored, an empty line anywhere else is bad.
// An amount or a date that cannot be read leaves its field unset.
struct InvalidCsvRead {
    QList<InvalidCsvPerson> persons;
    int badLine = 0;
};
InvalidCsvRead readInvalidCsv(QByteArrayView bytes);

// The message that refuses a file whose line `line` is bad.
QString invalidCsvBadLineMessage(int line);

// Dates as dd.mm.yyyy (an unset date, or the zero date 30.12.1899, as nothing), amounts with the
// program's decimal separator and no grouping. A name holding ";" would write a line the reading
// refuses: then refusal holds the message naming the person and bytes is empty.
struct InvalidCsvWrite {
    QByteArray bytes;
    QString refusal;
};
InvalidCsvWrite writeInvalidCsv(const QList<InvalidCsvPerson> &persons);

// The file name proposed for writing: INV_<registration number>_<year>_<quarter>.csv.
QString invalidCsvFileName(const QString &regNum, int year, int quarter);

} // namespace Report4::Common

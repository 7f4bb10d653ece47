#pragma once

#include <span>

// The columns of the quarterly report row (BD_F4) and its calculated fields, as the report data
// set names them. Kinds: 'I' integer, 'H' small integer, 'F' amount (double), 'D' date, 'S' text;
// calculated ones also 'C' (currency).
namespace Report4 {

struct ReportColumn {
    const char *name;
    char kind;
    int size = 0; // characters of a text, 0 otherwise or unlimited
};

// The columns the report row writes on every post, in the order of its update statement.
std::span<const ReportColumn> reportWrittenColumns();
// The fields computed for the report row, never stored.
std::span<const ReportColumn> reportCalculatedColumns();
// The insurer's columns delivered with the report row; ID comes as ID1.
std::span<const char *const> reportInsurerColumns();

} // namespace Report4

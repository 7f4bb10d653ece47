#pragma once

#include <QString>

namespace Core {
class TDM;
}

// The statements, fields, display labels and formats of the main data module's quarterly report
// data sets, and the module's own handlers on them. The program block calls it once at start,
// before any window opens; the core cannot do it, as it does not know the report's columns.
namespace Report4 {

void setupReportDataSets(Core::TDM &dm);

// The select of the report row: every column named once (the insurer's first, then the report's,
// a name both have delivered for the report with the suffix "1"), parameter :ID; refresh takes
// :OLD_ID in its place.
QString reportRowSelect(const QString &idParam = QStringLiteral("ID"));

// Closes and reopens the report's data sets on report id, in this order: dsF4Edit, dsF4Prev, the
// disabled employees (year up to 2014) or the foreign workers (later), the two kinds of payment
// orders, the classification units, the patents, and the contracts only for 2016 from the third
// quarter on and every later year (otherwise they stay as they were). Year and quarter are those of
// the report list's row. Errors reach the caller.
void openReportDataSets(Core::TDM &dm, int id, int year, int quarter);

// The rows of the two patent-kind catalogues: dsKLPatent (reports before 2016) and dsKLPatent2016.
QString patentCatalogueSelect(bool edition2016);

} // namespace Report4

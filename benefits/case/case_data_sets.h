#pragma once

#include <QString>

namespace Core {
class TDM;
}

namespace Benefits {

// Gives the main data module's benefit data sets their statements, fields and events: the
// journal's dsHL, the case record dsEditHL (parameter id), the downtime periods dsDownTime
// (parameter id_hl) and the constant lists of the case editor. Called once at start, before any
// of them is opened.
void setupBenefitDataSets(Core::TDM &dm);

// The journal's select: the cases that have a person and have not expired, by person's name.
QString journalSelectSql();

} // namespace Benefits

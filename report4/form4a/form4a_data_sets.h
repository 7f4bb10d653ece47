#pragma once

#include <QString>
#include <QStringList>

namespace Core {
class TDM;
}

namespace Report4::Form4a {

// Gives the main data module's form 4a data sets their statements, fields and events: the list
// dsF4a, the edited report dsF4aEdit (parameter id) with its totals, and the print row dsRepF4a
// (parameter id_f4a). Called once at start, before any of them is opened.
void setupForm4aDataSets(Core::TDM &dm);

// The columns the edited report's update writes, in its order.
QStringList editUpdateColumns();

} // namespace Report4::Form4a

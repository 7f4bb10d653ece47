#include "calc_backend.h"

namespace Spreadsheet::Calc {

// Built without the office's SDK: there is no Calc back end to add, and the writer's automatic
// choice goes to the .xlsx back end.
void registerCalcBackEnd() {}

bool calcBackEndBuilt()
{
    return false;
}

} // namespace Spreadsheet::Calc

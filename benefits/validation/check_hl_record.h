#pragma once

#include <QString>
#include <QStringList>

namespace Platform::Db {
class Transaction;
}

namespace Benefits {

// Whether a benefit case (one BD_HL row) is complete and consistent enough to be calculated,
// printed in a register or written to the register file. The case is read afresh from the
// database by its id, in the given transaction (the main data module's Transact), so the callers
// post their edits first. Every rule of the four runs A to D is applied in a fixed order and each
// broken rule adds its Russian line to errors, which is emptied first; res is then 0 for an empty
// list and 1 otherwise. Nothing is written to the database and nothing is shown, except that the
// control-digit check shows a failure of its own statement once (its line is added all the same).
//
// A rule whose query fails ends the check: the database error reaches the caller, errors holds
// the lines added so far and res keeps the caller's value. An id that matches no case gives an
// empty list. Main thread only; the check keeps no state between calls.
void CheckHLRecord(Platform::Db::Transaction &transaction, int idHL, int &res, QStringList &errors);

// The same on the main data module's Transact.
void CheckHLRecord(int idHL, int &res, QStringList &errors);

} // namespace Benefits

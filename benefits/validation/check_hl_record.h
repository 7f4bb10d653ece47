#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace Platform::Db {
class Statement;
class Transaction;
}

namespace Benefits {

// The check's statements prepared once and run again for every case a caller checks in a row
// (the register export): the case query and the rule queries, by their text, on one transaction.
class CheckStatements {
public:
    explicit CheckStatements(Platform::Db::Transaction &transaction);
    ~CheckStatements();
    CheckStatements(const CheckStatements &) = delete;
    CheckStatements &operator=(const CheckStatements &) = delete;
    Platform::Db::Transaction &transaction() { return m_transaction; }
    Platform::Db::Statement &statement(const QString &sql);

private:
    Platform::Db::Transaction &m_transaction;
    std::map<QString, std::unique_ptr<Platform::Db::Statement>> m_statements;
};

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

// The same with the statements of `statements`, on their transaction.
void CheckHLRecord(CheckStatements &statements, int idHL, int &res, QStringList &errors);

// The same on the main data module's Transact.
void CheckHLRecord(int idHL, int &res, QStringList &errors);

} // namespace Benefits

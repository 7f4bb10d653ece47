#pragma once

#include <platform/db/data_set.h>
#include <platform/db/statement.h>

#include <QString>
#include <QVariant>

#include <functional>

namespace Platform::Db {
class Transaction;
}

// The main data module's one-statement query and its commit, delete and lookup services. They
// show their messages through ShowMessageBox, which is why they live above the GUI-free database
// layer; the main data module exposes them with its own transaction as the default.
namespace Platform::Ui {

// A one-statement query on the given transaction (the main data module passes its Transact when
// the caller gives none). Its errors pass through the error hook as StatementKind::ReadQuery.
class TReadQuery {
public:
    // With exec the statement runs at once, so that a SELECT's first row is available; running it
    // starts the transaction when it is not active. Errors the hook lets through or replaces
    // reach the caller; a swallowed error leaves the query without a row.
    TReadQuery(const QString &sql, Db::Transaction &transaction, bool commitOnFree, bool exec);
    // With commitOnFree: TryCommit(transaction, hard), also after a failed statement, so that the
    // transaction's earlier work is kept.
    ~TReadQuery();
    TReadQuery(const TReadQuery &) = delete;
    TReadQuery &operator=(const TReadQuery &) = delete;

    // The named column of the current row; null (an invalid QVariant) for a database null and
    // when there is no current row. An unknown name throws Db::Error.
    QVariant FieldValue(const QString &name) const;
    Db::Statement &query() { return m_query; }

private:
    Db::Transaction *m_transaction; // not owned
    Db::Statement m_query;
    bool m_commitOnFree;
};

// Runs a step of a command inside the error net: an abort or an error already shown ends it
// quietly, any other error (the database's, the program's own, any exception) is shown through
// ShowCommandError (caption "Внимание", error icon) and ends it. Never throws. Returns whether the
// step ran to its end.
bool RunShowingErrors(const std::function<void()> &step);

// What a failed commit does with the transaction's work: undoes it (the rollback, hard or
// retaining as the commit was), or keeps it, the transaction active, for a later commit.
enum class FailedCommit { RollBack, Keep };

// Commits (hard) or commits retaining; nothing when the transaction is not active. A failing
// commit shows the error's text followed by one double-quote character (caption " Внимание",
// information icon) and rolls back (hard) or back retaining, or with FailedCommit::Keep leaves
// the work standing. Never throws. Returns whether the transaction stands committed (true also
// when it was not active).
bool TryCommit(Db::Transaction &transaction, bool hard, FailedCommit onFailure = FailedCommit::RollBack);

// Closes the data set, sets its select parameter "id" to id and opens it again. An error shows
// "Ошибка:" + its text (caption "Ошибка", error icon) and does not propagate.
void ReopenById(Db::DataSet &dataSet, int id);

// The report's child tables that DeleteDS may empty; no other name is ever joined into SQL.
// Returns whether the rows were deleted (the module's DeleteDSDone): deletes the rows whose ID_F4
// is idF4 from the table in the transaction, not committed. A refused table name or an error
// that reaches it shows "Ошибка удаления DeleteDS" (caption "Внимание", information icon) and
// gives false; an error the hook swallowed counts as done, as the callers expect.
bool DeleteDS(Db::Transaction &transaction, int idF4, const QString &tableName);
bool isDeleteDSTable(const QString &tableName);

// The parts of the person-list select that the program's constants give.
struct PersonListSql {
    QString head;     // SqlPersonListHead
    QString typeJoin; // SqlPersonListTypeJoin
    QString tail;     // SqlPersonListTail
};

// The select of the person list of one person-type code: the code's person table is read from
// KL_TYPE_OBJECT through KL_TYPE_EMPLOYE (the code bound as a parameter); the text is head +
// table + typeJoin + the code quoted + tail, or empty when the code has no table (or its table
// name is not a plain identifier).
class TSQLRefer {
public:
    TSQLRefer(const QString &typeCode, Db::Transaction &transaction, const PersonListSql &sql);
    const QString &GetText() const { return m_text; }

private:
    QString m_text;
};

} // namespace Platform::Ui

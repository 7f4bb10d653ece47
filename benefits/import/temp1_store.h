#pragma once

#include <platform/db/error.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace Platform::Db {
class Transaction;
}

namespace Benefits::Import {

// The statement that stores one transfer line; the line is its one bound parameter.
inline constexpr char16_t Temp1InsertSql[] = u"insert into temp1 (text0) values (?)";

// Where a run of storeAndRunTemp1 ended.
enum class Temp1Step {
    Done,            // the cases are made and committed retaining
    ClearFailed,     // "delete from temp1" failed
    StoreFailed,     // a line could not be stored (failedLine); no procedure ran
    ProcedureFailed, // PR_INSERT_TEMP1 raised an error
    CommitFailed,    // the retaining commit failed; the transaction was rolled back retaining
    OtherFailed,     // the savepoint or anything else
};

struct Temp1Outcome {
    Temp1Step step = Temp1Step::OtherFailed;
    QVariant result;       // the procedure's "result" (null when it gave none); Done only
    QString error;         // the error text after the error translation; empty when none came
    bool errorShown = false; // the error translation showed the error itself
    int failedLine = -1;   // StoreFailed: the index of the line that failed

    bool ok() const { return step == Temp1Step::Done; }
};

struct Temp1Options {
    // The kind the insert statements report to the error translation: the 2D-code import runs
    // one-statement queries, the register import a plain statement.
    Platform::Db::StatementKind insertKind = Platform::Db::StatementKind::ReadQuery;
    QString savepointName = QStringLiteral("IMPORT_TEMP1");
};

// Runs transfer lines through TEMP1 and PR_INSERT_TEMP1 on one transaction, one run after
// another, keeping its statements prepared from one run to the next: an import of many records
// prepares them once. Each run keeps no other state of its own. Lives no longer than the
// transaction; main thread only.
class Temp1Loader {
public:
    explicit Temp1Loader(Platform::Db::Transaction &transaction, const Temp1Options &options = {});
    ~Temp1Loader();
    Temp1Loader(const Temp1Loader &) = delete;
    Temp1Loader &operator=(const Temp1Loader &) = delete;

    // Clears TEMP1, stores the lines in their order (each as a bound parameter, kept as it is)
    // and runs "select result from PR_INSERT_TEMP1", all under one savepoint of the transaction
    // (the main data module's Transact). Stops at the first failure and rolls the savepoint back,
    // so a refused line or a failed procedure leaves TEMP1 and every table as they were: the
    // procedure never runs on part of the lines. On success releases the savepoint and commits
    // retaining. Shows nothing: database errors pass the installed error hook, and the caller
    // turns the outcome into its messages. No exception leaves it.
    Temp1Outcome run(const QStringList &lines);

private:
    struct Statements;
    Platform::Db::Transaction &m_transaction;
    std::unique_ptr<Statements> m_statements;
};

// One run of a Temp1Loader made for it.
Temp1Outcome storeAndRunTemp1(Platform::Db::Transaction &transaction, const QStringList &lines,
                              const Temp1Options &options = {});

} // namespace Benefits::Import

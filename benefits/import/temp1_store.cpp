#include "temp1_store.h"

#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <exception>

namespace Benefits::Import {

namespace {

using Platform::Db::StatementKind;

// Every error of this program carries its text for the user as UTF-8.
void noteError(Temp1Outcome &outcome, const std::exception &e) {
    outcome.error = QString::fromUtf8(e.what());
    outcome.errorShown = dynamic_cast<const Platform::Db::AlreadyShownError *>(&e) != nullptr;
}

} // namespace

Temp1Outcome storeAndRunTemp1(Platform::Db::Transaction &transaction, const QStringList &lines,
                              const Temp1Options &options) {
    Temp1Outcome outcome;
    try {
        Platform::Db::SavepointScope savepoint(transaction, options.savepointName);
        if (!savepoint.isActive())
            return outcome;

        // The main transaction is only ever committed retaining, so the lines an import removes
        // stay in TEMP1 as old versions for the whole session. Every reading therefore starts at
        // a line number: the lines of the store's last run (and anything written after them) are
        // removed by their numbers, and PR_INSERT_TEMP1 reads from the first line of this run on.
        // The first run of a session clears the whole table.
        outcome.step = Temp1Step::ClearFailed;
        QVariant previousFirst;
        QVariant first;
        {
            Platform::Db::Statement lines(transaction,
                                          QStringLiteral("select rdb$get_context('USER_SESSION', 'TEMP1_FIRST_LINE'), "
                                                         "gen_id(gen_temp1_line_no, 0) + 1 from rdb$database"),
                                          StatementKind::ReadQuery);
            if (!lines.execute())
                return outcome;
            previousFirst = lines.value(0);
            first = lines.value(1);
            lines.close();
        }
        {
            const bool bounded = previousFirst.isValid() && !previousFirst.isNull();
            Platform::Db::Statement clear(transaction,
                                          bounded ? QStringLiteral("delete from temp1 where line_no >= ?")
                                                  : QStringLiteral("delete from temp1"),
                                          StatementKind::ReadQuery);
            if (bounded)
                clear.setParamAt(0, previousFirst.toLongLong());
            if (!clear.execute())
                return outcome;
        }
        // The session's mark is put back when the run fails, so that the lines its rollback
        // brings back are removed by the next run.
        struct Mark {
            Platform::Db::Statement statement;
            QVariant previous;
            bool keep = false;
            void set(const QVariant &line) {
                try {
                    statement.setParamAt(0, line.isNull() ? QVariant() : QVariant(line.toString()));
                    if (statement.execute())
                        statement.close();
                } catch (const std::exception &) {
                    // a mark left as it was only makes the next run remove more lines
                }
            }
            ~Mark() {
                if (!keep)
                    set(previous);
            }
        } mark{Platform::Db::Statement(transaction,
                                       QStringLiteral("select rdb$set_context('USER_SESSION', 'TEMP1_FIRST_LINE', ?) "
                                                      "from rdb$database"),
                                       StatementKind::ReadQuery),
               previousFirst.isNull() ? QVariant() : previousFirst};
        mark.set(first);

        outcome.step = Temp1Step::StoreFailed;
        {
            Platform::Db::Statement insert(transaction, QString::fromUtf16(Temp1InsertSql), options.insertKind);
            for (int i = 0; i < lines.size(); ++i) {
                outcome.failedLine = i;
                insert.setParamAt(0, lines.at(i));
                if (!insert.execute())
                    return outcome;
            }
            outcome.failedLine = -1;
        }

        outcome.step = Temp1Step::ProcedureFailed;
        QVariant result;
        {
            Platform::Db::Statement run(transaction, QStringLiteral("select result from PR_INSERT_TEMP1"),
                                        StatementKind::ReadQuery);
            if (!run.execute())
                return outcome;
            if (!run.eof())
                result = run.value(0);
            run.close();
        }

        outcome.step = Temp1Step::OtherFailed;
        savepoint.release();

        outcome.step = Temp1Step::CommitFailed;
        try {
            transaction.commitRetaining();
        } catch (const std::exception &e) {
            noteError(outcome, e);
            try {
                transaction.rollbackRetaining();
            } catch (const std::exception &) {
                // the rollback cannot do more than the failed commit already reported
            }
            return outcome;
        }
        outcome.step = Temp1Step::Done;
        outcome.result = result;
        mark.keep = true;
    } catch (const std::exception &e) {
        // The savepoint's guard has undone the work already.
        noteError(outcome, e);
    }
    return outcome;
}

} // namespace Benefits::Import

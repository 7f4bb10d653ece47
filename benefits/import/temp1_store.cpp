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

        outcome.step = Temp1Step::ClearFailed;
        {
            Platform::Db::Statement clear(transaction, QStringLiteral("delete from temp1"), StatementKind::ReadQuery);
            if (!clear.execute())
                return outcome;
        }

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
    } catch (const std::exception &e) {
        // The savepoint's guard has undone the work already.
        noteError(outcome, e);
    }
    return outcome;
}

} // namespace Benefits::Import

#include "temp1_store.h"

#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <exception>

namespace Benefits::Import {

namespace {

using Platform::Db::Statement;
using Platform::Db::StatementKind;

// Every error of this program carries its text for the user as UTF-8.
void noteError(Temp1Outcome &outcome, const std::exception &e) {
    outcome.error = QString::fromUtf8(e.what());
    outcome.errorShown = dynamic_cast<const Platform::Db::AlreadyShownError *>(&e) != nullptr;
}

} // namespace

struct Temp1Loader::Statements {
    Statements(Platform::Db::Transaction &tr, const Temp1Options &options)
        : savepoint(tr, options.savepointName),
          lines(tr,
                QStringLiteral("select rdb$get_context('USER_SESSION', 'TEMP1_FIRST_LINE'), "
                               "gen_id(gen_temp1_line_no, 0) + 1 from rdb$database"),
                StatementKind::ReadQuery),
          clearAll(tr, QStringLiteral("delete from temp1"), StatementKind::ReadQuery),
          clearFrom(tr, QStringLiteral("delete from temp1 where line_no >= ?"), StatementKind::ReadQuery),
          mark(tr,
               QStringLiteral("select rdb$set_context('USER_SESSION', 'TEMP1_FIRST_LINE', ?) from rdb$database"),
               StatementKind::ReadQuery),
          insert(tr, QString::fromUtf16(Temp1InsertSql), options.insertKind),
          procedure(tr, QStringLiteral("select result from PR_INSERT_TEMP1"), StatementKind::ReadQuery) {}

    Platform::Db::SavepointStatements savepoint;
    Statement lines;
    Statement clearAll;
    Statement clearFrom;
    Statement mark;
    Statement insert;
    Statement procedure;
};

Temp1Loader::Temp1Loader(Platform::Db::Transaction &transaction, const Temp1Options &options)
    : m_transaction(transaction),
      m_statements(std::make_unique<Statements>(transaction, options)) {}

Temp1Loader::~Temp1Loader() = default;

Temp1Outcome Temp1Loader::run(const QStringList &lines) {
    Statements &st = *m_statements;
    Temp1Outcome outcome;
    try {
        Platform::Db::SavepointScope savepoint(st.savepoint);
        if (!savepoint.isActive())
            return outcome;

        // The main transaction is only ever committed retaining, so the lines an import removes
        // stay in TEMP1 as old versions for the whole session. Every reading therefore starts at
        // a line number: the lines of the store's last run (and anything written after them) are
        // removed by their numbers, and PR_INSERT_TEMP1 reads from the first line of this run on.
        // The first run of a session clears the whole table.
        outcome.step = Temp1Step::ClearFailed;
        if (!st.lines.execute())
            return outcome;
        const QVariant previousFirst = st.lines.value(0);
        const QVariant first = st.lines.value(1);
        st.lines.close();
        {
            const bool bounded = previousFirst.isValid() && !previousFirst.isNull();
            Statement &clear = bounded ? st.clearFrom : st.clearAll;
            if (bounded)
                clear.setParamAt(0, previousFirst.toLongLong());
            if (!clear.execute())
                return outcome;
        }
        // The session's mark is put back when the run fails, so that the lines its rollback
        // brings back are removed by the next run.
        struct Mark {
            Statement &statement;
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
        } mark{st.mark, previousFirst.isNull() ? QVariant() : previousFirst};
        mark.set(first);

        outcome.step = Temp1Step::StoreFailed;
        for (int i = 0; i < lines.size(); ++i) {
            outcome.failedLine = i;
            st.insert.setParamAt(0, lines.at(i));
            if (!st.insert.execute())
                return outcome;
        }
        outcome.failedLine = -1;

        outcome.step = Temp1Step::ProcedureFailed;
        QVariant result;
        if (!st.procedure.execute())
            return outcome;
        if (!st.procedure.eof())
            result = st.procedure.value(0);
        st.procedure.close();

        outcome.step = Temp1Step::OtherFailed;
        savepoint.release();

        outcome.step = Temp1Step::CommitFailed;
        try {
            m_transaction.commitRetaining();
        } catch (const std::exception &e) {
            noteError(outcome, e);
            try {
                m_transaction.rollbackRetaining();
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

Temp1Outcome storeAndRunTemp1(Platform::Db::Transaction &transaction, const QStringList &lines,
                              const Temp1Options &options) {
    try {
        Temp1Loader loader(transaction, options);
        return loader.run(lines);
    } catch (const std::exception &e) {
        Temp1Outcome outcome;
        noteError(outcome, e);
        return outcome;
    }
}

} // namespace Benefits::Import

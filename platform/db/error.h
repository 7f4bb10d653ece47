#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace Platform::Db {

// The program's plain error: a message for the user. The error translation raises one in place of
// a database error ("replace"); the database layer's own errors derive from it.
class Error : public std::exception {
public:
    explicit Error(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Every error the engine reports: a refused connection, a statement, a commit, a service. Carries
// the SQLCODE, the engine's error codes (isc_... values in the order the engine gave them) and the
// engine's text, which is also the message.
class DbError : public Error {
public:
    DbError(QString engineText, int sqlCode, QList<qint64> gdsCodes);
    int sqlCode() const { return m_sqlCode; }
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(qint64 code) const { return m_gdsCodes.contains(code); }
    const QString &engineText() const { return message(); }

private:
    int m_sqlCode;
    QList<qint64> m_gdsCodes;
};

// Raised by the error translation after it has already shown its own message: callers let it pass
// (or stop quietly) and never show it a second time.
class AlreadyShownError : public Error {
public:
    using Error::Error;
};

// The kind of statement object that ran into an error, for the error translation's rules.
enum class StatementKind {
    DataSet,   // a data set's select, refresh and key generator
    Query,     // a plain statement of this layer, and a data set's insert, update and delete
    ReadQuery, // a one-statement query (TReadQuery) and the imports' statements
};

enum class ErrorOutcome {
    Pass,    // the caller receives the database error
    Swallow, // the statement fails without an error reaching the caller
};

// Sees every statement error before the code that ran the statement. It may let the error pass,
// swallow it, or replace it by throwing its own error (an Error or AlreadyShownError).
// Runs on the thread that ran the statement.
using ErrorHook = std::function<ErrorOutcome(const DbError &error, StatementKind kind)>;

// Installs the hook for the whole program and returns the previous one (empty for none).
ErrorHook setErrorHook(ErrorHook hook);

namespace Internal {
// Passes a statement error through the hook: throws it (or the hook's replacement) or returns
// when the hook swallowed it.
void raiseThroughHook(const DbError &error, StatementKind kind);
} // namespace Internal

} // namespace Platform::Db

#pragma once

#include "error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

namespace Platform::Db {

class Transaction;
namespace Internal {
class Status;
}

// What a result column holds, as the engine describes it.
struct ColumnInfo {
    enum class Type { Integer, BigInt, Numeric, Float, Date, Time, Timestamp, Text, TextBlob, Blob, Boolean, Other };
    QString name;     // the alias as the statement names it, upper case unless quoted
    QString field;    // the table column it comes from, empty for an expression
    QString relation; // the table it comes from, empty for an expression
    Type type = Type::Other;
    int scale = 0;    // digits after the point for Numeric
    int length = 0;   // characters for Text, bytes otherwise
    bool nullable = true;
};

// One SQL statement with named parameters, prepared on first use in the dialect of its
// attachment and kept prepared across transactions.
//
// Values are QVariant: null is an invalid or null QVariant (a null QString or QByteArray too); integers are int or qlonglong;
// NUMERIC/DECIMAL columns are Numeric (exact); DATE is QDate, TIME is QTime, TIMESTAMP is a
// QDateTime whose date and time are the stored ones, with no time zone applied (marked UTC);
// CHAR/VARCHAR and text BLOBs are QString; binary BLOBs and OCTETS text are QByteArray;
// BOOLEAN is bool. Parameters accept the same types and convert numbers, texts and dates
// between one another as a user would expect; a value that cannot be converted fails like the
// engine's own conversion error (SQLCODE -413).
//
// Every error passes through the installed error hook (error.h) with this statement's kind;
// the calls that can fail return false when the hook swallowed the error. Running a statement
// starts its transaction when that is not active. A hard commit or rollback of the transaction
// closes an open cursor; commit retaining keeps it.
class Statement {
public:
    explicit Statement(Transaction &transaction, const QString &sql = {},
                       StatementKind kind = StatementKind::Query);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Transaction *transaction() const { return m_transaction; }
    void setTransaction(Transaction &transaction);
    StatementKind kind() const { return m_kind; }
    void setKind(StatementKind kind) { m_kind = kind; }

    const QString &sql() const { return m_sql; }
    // Unprepares and forgets parameter values.
    void setSql(const QString &sql);

    bool prepare();
    bool isPrepared() const { return m_statement != nullptr; }

    // Parameter names in order of first appearance, upper case; a plain "?" has no name.
    const QStringList &paramNames() const { return m_uniqueNames; }
    bool hasParam(const QString &name) const;
    int paramCount() const { return int(m_paramNames.size()); }
    // Sets every occurrence of the named parameter (any case); an unknown name is an Error.
    void setParam(const QString &name, const QVariant &value);
    void setParamAt(int position, const QVariant &value);
    void setParamAt(int position, QVariant &&value);
    void clearParams();

    // Runs the statement. A SELECT (or a selectable procedure) opens its cursor and makes its first
    // row current; an executable procedure or a statement with RETURNING makes its one output row
    // current. Closes a cursor left open by the previous run.
    bool execute();
    // True when no row is current: past the last row or nothing was returned.
    bool eof() const { return m_eof; }
    // Moves to the next row; false at the end (or when the hook swallowed a fetch error).
    bool next();
    void close();

    int columnCount() const { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const { return m_columns[size_t(index)]; }
    // Index of the column named so (any case), -1 when there is none.
    int columnIndex(const QString &name) const;
    const QVariant &value(int index) const { return m_row[size_t(index)]; }
    // The named column of the current row; an unknown name is an Error.
    QVariant value(const QString &name) const;
    const std::vector<QVariant> &row() const { return m_row; }

    // Rows inserted, updated or deleted by the last run.
    qint64 rowsAffected() const;
    // The statement's kind as the engine reports it (isc_info_sql_stmt_...).
    int statementType() const { return m_statementType; }

    // Called by the transaction and the attachment as they end.
    void transactionEnded();
    void attachmentClosing();
    void transactionDestroyed();

private:
    struct Slot;
    bool fail(const DbError &error);
    void unprepare();
    void releaseCursor();
    void collectNames();
    bool buildInput(std::vector<unsigned> *textLengths, bool force);
    bool packInput();
    bool decodeRow();
    bool fetch(bool *failed);
    Transaction &checkedTransaction() const;

    Transaction *m_transaction; // not owned
    StatementKind m_kind;
    QString m_sql;
    QString m_preparedSql;
    QStringList m_paramNames;                 // per position
    QStringList m_uniqueNames;                // paramNames()
    QHash<QString, std::vector<int>> m_paramPositions;
    std::vector<QVariant> m_paramValues;

    Firebird::IStatement *m_statement = nullptr;     // owned
    Firebird::IMessageMetadata *m_inMeta = nullptr;  // owned
    Firebird::IMessageMetadata *m_outMeta = nullptr; // owned
    Firebird::IResultSet *m_cursor = nullptr;        // owned
    std::vector<Slot> m_inSlots;
    std::vector<Slot> m_outSlots;
    std::vector<unsigned char> m_inBuffer;
    std::vector<unsigned char> m_outBuffer;
    std::vector<QByteArray> m_textCache;
    std::vector<char> m_directText; // per parameter: its QString is encoded into the message
    std::vector<int> m_valueTypes;  // per parameter: the type of its value, 0 for null
    std::unique_ptr<Internal::Status> m_callStatus; // reused by every run and fetch
    std::vector<unsigned> m_textLengths;
    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_columnIndex;
    std::vector<QVariant> m_row;
    bool m_eof = true;
    bool m_hasCursor = false;
    int m_statementType = 0;
};

} // namespace Platform::Db

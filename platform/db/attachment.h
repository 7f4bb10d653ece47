#pragma once

#include <QString>

#include <vector>

namespace Firebird {
class IAttachment;
}

namespace Platform::Db {

class Transaction;

struct ConnectParams {
    // A local file path opens the file through the embedded engine; "host:path" and
    // "host/port:path" reach a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password; // a setting of the caller; never a literal in code
    QString role;
    // 3 for the main database, 1 for the address database.
    int dialect = 3;
};

// One attachment to a database. The connection character set is always WIN1251: every text
// value and engine message crosses the connection in windows-1251. Several transactions may run
// on one attachment at a time; state such as context variables and procedures' per-attachment
// state is shared by all of them.
//
// Not thread-safe: use an attachment and everything on it from one thread.
class Attachment {
public:
    Attachment();
    ~Attachment(); // disconnects
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    // Throws DbError (wrong path, refused login, unreachable server) and stays disconnected.
    void connect(const ConnectParams &params);
    // Rolls back every active transaction on the attachment, releases its statements and
    // detaches. Never throws; after a lost connection it only releases what it holds.
    void disconnect();
    bool isConnected() const { return m_handle != nullptr; }

    const ConnectParams &params() const { return m_params; }
    // The dialect statements are prepared in (ConnectParams::dialect).
    int clientDialect() const { return m_params.dialect; }
    // The database's own SQL dialect, as the engine reports it.
    int databaseDialect() const;
    // The database's page size in bytes, as the engine reports it.
    int pageSize() const;
    // Deletes the attached database (ending every transaction on it) and leaves this object
    // disconnected. Throws DbError when the engine refuses, attached as before.
    void dropDatabase();
    // The engine's id of this attachment (CURRENT_CONNECTION); runs its own short transaction.
    qint64 currentConnection();

    // The engine's handle for the layer's own classes; null while disconnected.
    Firebird::IAttachment *handle() const { return m_handle; }

    // Transactions register themselves so that disconnect() can end them first.
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);

private:
    ConnectParams m_params;
    Firebird::IAttachment *m_handle = nullptr; // owned
    std::vector<Transaction *> m_transactions;  // not owned
};

} // namespace Platform::Db

#pragma once

#include <QString>

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace Platform::Db {

class Attachment;
class Statement;

struct TransactionParams {
    enum class Isolation { Concurrency, Consistency, ReadCommitted };
    bool readOnly = false;
    bool wait = true;
    Isolation isolation = Isolation::Concurrency;
    bool recordVersion = true; // read committed only: read the last committed version
    int lockTimeout = 0;       // seconds, with wait; 0 waits as long as it takes

    // "write", "nowait", "read_committed", "rec_version": the main work transaction.
    static TransactionParams writeNowaitReadCommitted();
    // "write", "wait", "read_committed", "rec_version": the reading transaction of the main
    // data module. Other parts of the program also write through it, which a read-only
    // transaction would refuse, so it is read-write.
    static TransactionParams writeWaitReadCommitted();
};

// A transaction on one attachment with its own parameters. Statements start it when they run
// and it is not active. The destructor rolls back an active transaction.
class Transaction {
public:
    explicit Transaction(Attachment &attachment, TransactionParams params = {});
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The attachment; throws Error once the attachment object itself has been destroyed.
    Attachment &attachment() const;
    const TransactionParams &params() const { return m_params; }
    void setParams(const TransactionParams &params) { m_params = params; }

    // Each throws DbError. start() on an active transaction does nothing. A failed commit leaves
    // the transaction active so that the caller can roll it back.
    void start();
    bool isActive() const { return m_handle != nullptr; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // The engine's handle, starting the transaction first when it is not active.
    Firebird::ITransaction *activeHandle();

    // Called by the attachment before it detaches: rolls back quietly and forgets the handle.
    void attachmentClosing();
    void attachmentDestroyed();
    // Statements register so that they can drop their cursors when the transaction ends.
    void registerStatement(Statement *s);
    void unregisterStatement(Statement *s);

private:
    void ended();

    Attachment *m_attachment; // not owned; null once destroyed
    TransactionParams m_params;
    Firebird::ITransaction *m_handle = nullptr; // owned
    std::vector<Statement *> m_statements;       // not owned
};

} // namespace Platform::Db

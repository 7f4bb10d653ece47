#pragma once

#include <platform/db/attachment.h>
#include <platform/db/transaction.h>

#include <QObject>
#include <QString>

namespace Core {

// The main data module: owns the attachment to the main database and its transactions for the
// lifetime of the program, and a second attachment that reads the address database's state.
// One instance, DM, created by the program block before any window. Main thread only.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // The main database (SQL dialect 3) and its transactions; see DESIGN.md for the parameters.
    Platform::Db::Attachment BASE;
    Platform::Db::Transaction Transact;       // write, nowait, read committed, record versions
    // Read committed, wait. Written through by several subsystems, so it is read-write: Firebird
    // refuses writes in a read-only transaction.
    Platform::Db::Transaction TransactQr;
    Platform::Db::Transaction TransactionLup; // lookups

    // The address database (SQL dialect 1).
    Platform::Db::Attachment DBAddress;
    Platform::Db::Transaction AdrTransact;
    Platform::Db::Transaction TransactAddrQr;

    QString ExportFileName; // the last file written for signing
    QString SignedFileExt;  // the extension of its signed form ("ef4", "esl", ...)
    QString UpdateMessage;  // outcome of the last schema update run
    QString NewVersionTag;  // newest program version found by the version check
};

// The main data module of the run; null before the program block creates it.
extern TDM *DM;

} // namespace Core

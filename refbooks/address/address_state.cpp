/*
 * Answers two questions about the address database, whether it still needs loading and how recent
 * its data is, through a connection opened and closed within each call. Both public checks go
 * through connectTo, run their reading inside a short transaction that endTransaction finishes,
 * turn a database error into a message plus a default answer, and disconnect last.
 * ReadAddressQuery serves the date check and lets its errors through to it.
 */
#include "address_state.h"

#include <platform/db/attachment.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>

namespace Refbooks::Address {

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

void connectTo(Attachment &db, const QString &path, const QString &password) {
    db.disconnect();
    ConnectParams p;
    p.database = path;
    p.password = password;
    p.dialect = 1;
    db.connect(p);
}

void showError(const QString &text) {
    ShowMessageBox(QStringLiteral("Ошибка :") + text, QStringLiteral(" Внимание"), Mb::IconInformation);
}

// Leaves no transaction open and never throws a database error: a failed commit falls back to
// rollback, and a failed rollback is dropped. The inactive case matters because error paths call
// it even when connecting failed before the transaction started.
void endTransaction(Transaction &tr) {
    if (!tr.isActive())
        return;
    try {
        tr.commit();
    } catch (const Error &) {
        try {
            tr.rollback();
        } catch (const Error &) {
        }
    }
}

} // namespace

void ReadAddressQuery(Transaction &TransactAddrQr, const QString &sql, QString &Value) {
    TransactAddrQr.start();
    try {
        Statement q(TransactAddrQr, sql);
        q.prepare();
        q.execute();
        // The test is case-sensitive: "GET_ADDRESS_DATE" has no "COUNT" in it, so that query reads
        // LOAD_DATE.
        const QString column = sql.contains(QStringLiteral("COUNT")) ? QStringLiteral("COUNT") : QStringLiteral("LOAD_DATE");
        Value = q.eof() ? QString() : q.value(column).toString();
        q.close();
    } catch (...) {
        endTransaction(TransactAddrQr);
        throw;
    }
    endTransaction(TransactAddrQr);
}

bool IsAddressBaseEmpty(Attachment &DBAddress, Transaction &TransactAddrQr, const QString &addressPath,
                        const QString &password) {
    bool empty = true;
    try {
        connectTo(DBAddress, addressPath, password);
        TransactAddrQr.start();
        int regions = 0;
        {
            Statement q(TransactAddrQr, QStringLiteral("select count(*) region from addr1"));
            q.execute();
            if (!q.eof())
                regions = q.value(QStringLiteral("REGION")).toInt();
        }
        endTransaction(TransactAddrQr);
        empty = regions < 10;
    } catch (const Error &e) {
        endTransaction(TransactAddrQr);
        showError(e.message());
        empty = true;
    }
    DBAddress.disconnect();
    return empty;
}

void GetAddressBaseDate(Attachment &DBAddress, Transaction &TransactAddrQr, const QString &addressPath,
                        const QString &password, QString &Date) {
    Date.clear();
    try {
        connectTo(DBAddress, addressPath, password);
        QString count;
        ReadAddressQuery(TransactAddrQr,
                         QStringLiteral("select COUNT(RDB$PROCEDURE_NAME) from rdb$procedures where RDB$PROCEDURE_NAME = 'GET_ADDRESS_DATE'"),
                         count);
        // Selecting from a missing procedure would raise an error and a message box, so its
        // presence is looked up first.
        if (count.toInt() >= 1)
            ReadAddressQuery(TransactAddrQr, QStringLiteral("select * from GET_ADDRESS_DATE"), Date);
    } catch (const Error &e) {
        Date.clear();
        showError(e.message());
    }
    DBAddress.disconnect();
}

} // namespace Refbooks::Address

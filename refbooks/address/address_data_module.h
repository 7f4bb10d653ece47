#pragma once

#include <platform/db/attachment.h>
#include <platform/db/transaction.h>

#include <QString>

namespace Refbooks::Address {

// The address database's attachment and its read transaction, owned by the address component.
// The attachment is SYSDBA with the administrator's password (a setting handed in by the
// component), role ADMIN, SQL dialect 1. Main thread only.
class TDMAddress {
public:
    TDMAddress();
    ~TDMAddress();
    TDMAddress(const TDMAddress &) = delete;
    TDMAddress &operator=(const TDMAddress &) = delete;

    Platform::Db::Attachment fdbAddress;
    // read, read committed, record versions, nowait; started after connecting.
    Platform::Db::Transaction fibtMainRead;

    // The connection's database name (a local path, or server ":" path) and password; applied at
    // the next connect.
    QString databaseName;
    QString password;

    // The parameters an attachment to the address database is made with.
    Platform::Db::ConnectParams connectParams() const;

    // Throws Platform::Db::DbError and stays disconnected.
    void connect();
    // Commits an active read transaction (rolls it back when the commit fails) and detaches.
    void disconnect();
    bool isConnected() const { return fdbAddress.isConnected(); }

    // The schema version: 0 when the database has no GET_ADDRESS_VER. Throws Platform::Db::Error
    // with the no-connection message when not connected, DbError when a statement fails.
    int GetVersion();
};

// "Нет связи с адресной базой! Проверьте настройки пути к базе данных."
QString noConnectionMessage();

} // namespace Refbooks::Address

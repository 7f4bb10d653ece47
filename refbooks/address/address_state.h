#pragma once

#include <QString>

namespace Platform::Db {
class Attachment;
class Transaction;
} // namespace Platform::Db

// The address database's state as the main data module reads it through its own attachment
// (DBAddress) and reading transaction (TransactAddrQr) on it. The attachment is connected to the
// path given (the address component's database name) with the administrator's password for each
// call, and disconnected at its end whatever happened. Main thread only.
namespace Refbooks::Address {

// Whether the classifier still has to be loaded: fewer than 10 regions in ADDR1. Any failure
// (the database missing among them) shows "Ошибка :" + its text and counts as empty.
bool IsAddressBaseEmpty(Platform::Db::Attachment &DBAddress, Platform::Db::Transaction &TransactAddrQr,
                        const QString &addressPath, const QString &password);

// The date of the loaded classifier as GET_ADDRESS_DATE gives it; empty when the database has no
// such procedure or no date. A failure shows "Ошибка :" + its text and leaves the date empty.
void GetAddressBaseDate(Platform::Db::Attachment &DBAddress, Platform::Db::Transaction &TransactAddrQr,
                        const QString &addressPath, const QString &password, QString &Date);

// Runs sql in TransactAddrQr (started and committed around it) and gives the column COUNT as
// text when sql contains "COUNT", else the column LOAD_DATE (empty when null). Throws
// Platform::Db::Error.
void ReadAddressQuery(Platform::Db::Transaction &TransactAddrQr, const QString &sql, QString &Value);

} // namespace Refbooks::Address

#include "address_data_module.h"

#include <platform/db/error.h>
#include <platform/db/statement.h>

namespace Refbooks::Address {

using namespace Platform::Db;

namespace {

TransactionParams readParams() {
    TransactionParams p;
    p.readOnly = true;
    p.wait = false;
    p.isolation = TransactionParams::Isolation::ReadCommitted;
    p.recordVersion = true;
    return p;
}

} // namespace

QString noConnectionMessage() {
    return QStringLiteral("Нет связи с адресной базой! Проверьте настройки пути к базе данных.");
}

TDMAddress::TDMAddress() : fibtMainRead(fdbAddress, readParams()) {}

TDMAddress::~TDMAddress() { disconnect(); }

ConnectParams TDMAddress::connectParams() const {
    ConnectParams p;
    p.database = databaseName;
    p.password = password;
    p.role = QStringLiteral("ADMIN");
    p.dialect = 1;
    return p;
}

void TDMAddress::connect() {
    if (fdbAddress.isConnected())
        return;
    fdbAddress.connect(connectParams());
    try {
        fibtMainRead.start();
    } catch (...) {
        fdbAddress.disconnect();
        throw;
    }
}

void TDMAddress::disconnect() {
    if (!fdbAddress.isConnected())
        return;
    if (fibtMainRead.isActive()) {
        try {
            fibtMainRead.commit();
        } catch (const Error &) {
            if (fibtMainRead.isActive()) {
                try {
                    fibtMainRead.rollback();
                } catch (const Error &) {
                }
            }
        }
    }
    fdbAddress.disconnect();
}

int TDMAddress::GetVersion() {
    if (!fdbAddress.isConnected())
        throw Error(noConnectionMessage());
    Statement count(fibtMainRead,
                    QStringLiteral("select count(*) from rdb$procedures R where R.rdb$procedure_name = 'GET_ADDRESS_VER'"));
    count.execute();
    if (count.eof() || count.value(0).toInt() == 0)
        return 0;
    Statement ver(fibtMainRead, QStringLiteral("EXECUTE PROCEDURE GET_ADDRESS_VER"));
    ver.execute();
    return ver.eof() ? 0 : ver.value(QStringLiteral("VER")).toInt();
}

} // namespace Refbooks::Address

#include "main_data_module.h"

namespace Core {

TDM *DM = nullptr;

using Platform::Db::TransactionParams;

TDM::TDM(QObject *parent)
    : QObject(parent),
      Transact(BASE, TransactionParams::writeNowaitReadCommitted()),
      TransactQr(BASE, TransactionParams::writeWaitReadCommitted()),
      TransactionLup(BASE, TransactionParams::writeWaitReadCommitted()),
      AdrTransact(DBAddress, TransactionParams::writeNowaitReadCommitted()),
      TransactAddrQr(DBAddress, TransactionParams::writeWaitReadCommitted()) {
    DM = this;
}

TDM::~TDM() {
    BASE.disconnect();
    DBAddress.disconnect();
    if (DM == this)
        DM = nullptr;
}

} // namespace Core

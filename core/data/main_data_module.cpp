/*
 * Builds the shared data module and takes it down again. Member order matters: the attachments
 * come first, then the transactions on them, then the statements on those transactions, because
 * each constructor is handed an object built before it. The constructor also publishes the module
 * through DM, sets the lookup select texts and links server events to their handler. It connects
 * to no database itself.
 */
#include "main_data_module.h"

#include "register_lookups.h"

#include "run_state.h"

#include <platform/ui/query_services.h>

namespace Core {

TDM *DM = nullptr;

using Platform::Db::TransactionParams;

TDM::TDM(QObject *parent)
    : QObject(parent),
      Transact(BASE, TransactionParams::writeNowaitReadCommitted()),
      TransactQr(BASE, TransactionParams::writeWaitReadCommitted()),
      TransactionLup(BASE, TransactionParams::writeWaitReadCommitted()),
      AdrTransact(DBAddress, TransactionParams::writeNowaitReadCommitted()),
      TransactAddrQr(DBAddress, TransactionParams::writeWaitReadCommitted()),
      qrRead(Transact),
      qrWrite(Transact),
      sprSENDMESSAGE(Transact, QStringLiteral("EXECUTE PROCEDURE SEND_MESSAGE (:MESS)")),
      // Firebird 3's own system attachments (garbage collector, cache writer) are not users:
      // only attachments with MON$SYSTEM_FLAG = 0 are counted and cut off.
      qryCheckConnect(Transact, QStringLiteral("SELECT COUNT(MON$ATTACHMENT_ID) FROM MON$ATTACHMENTS\n"
                                               "WHERE MON$SYSTEM_FLAG = 0")),
      sqlCloseConnect(Transact, QStringLiteral("DELETE FROM MON$ATTACHMENTS\n"
                                               "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0")),
      qrAddrRead(TransactAddrQr, QStringLiteral("select count(*) region from addr1")),
      qrAddrDateRead(TransactAddrQr),
      SIBfibEventAlerter(BASE, {QStringLiteral("Ahtung"), QStringLiteral("CloseProgram"), QStringLiteral("NewYear")}) {
    DM = this;
    setUpLookupDataSets();
    connect(&SIBfibEventAlerter, &Platform::Db::EventAlerter::eventAlert, this,
            &TDM::SIBfibEventAlerterEventAlert);
}

// The alerter works over BASE, so its events are withdrawn while that attachment still stands.
TDM::~TDM() {
    SIBfibEventAlerter.unregisterEvents();
    BASE.disconnect();
    DBAddress.disconnect();
    // DM is cleared only if it still points here, so a module created later keeps its place.
    if (DM == this)
        DM = nullptr;
}

int TDM::CopyHLToLN(const QString &number, QString &msg) { return Core::CopyHLToLN(Transact, number, msg); }

void TDM::DeleteDS(int idF4, const QString &tableName) {
    // Cleared before the call, so an exception cannot leave the previous deletion's success
    // showing.
    DeleteDSDone = false;
    DeleteDSDone = Platform::Ui::DeleteDS(Transact, idF4, tableName);
}

} // namespace Core

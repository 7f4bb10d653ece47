#pragma once

#include <QString>

namespace Core {
class TDM;
}
namespace Platform::Db {
class Transaction;
}

// Copying sick-leave certificates into the benefit register (BD_HL) and the look-up of the
// benefit case that holds a certificate.
namespace SickLeave {

// The id, as decimal text, of the first benefit case (lowest id) of a person whose SNILS matches
// snils by LIKE and whose NUMBER matches number by LIKE; "null" when there is none or the look-up
// fails. Both texts are statement parameters.
QString CaseOfCertificate(Platform::Db::Transaction &transaction, const QString &number, const QString &snils);
// The benefit case that holds the certificate with this id: CaseOfCertificate for the
// certificate's number and its person's SNILS; 0 when the certificate has not been copied (or
// does not exist).
int CaseOfCertificateId(Platform::Db::Transaction &transaction, int certificateId);

// The copy statements, both on the main transaction. qrCopyELNToHL inserts the case :IDHL
// (parent :ID_HL_PARENT, :PARENT_NUMBER_HL) from the certificate :ID; qrCopyELNToHLup rewrites
// the case :IDHL (:IDHLPARENT, :PARENTNUMBERHL) from the certificate :ID, leaving the ages of the
// persons cared for, the payment details and the living conditions as they are. Each copies the
// certificate's care rows too (PR_INSERT_SERV).
QString qrCopyELNToHL();
QString qrCopyELNToHLup();

// Copies the certificate certificateId (number, SNILS of its person) and the certificates next to
// it in its chain into the benefit register, in dm.Transact: the previous certificate becomes a
// case of its own when it has none, this one is inserted or rewritten with the previous one's
// case as parent, and the continuation is linked to it or inserted under it. New case ids come
// from GEN_BD_HL_ID after UPDATE_GEN_ID has brought it up to the table. The whole chain is
// written under one savepoint: a failure undoes all of it and reaches the caller; on success the
// transaction is committed retaining. The generator is brought up to date at the end in any case.
void CopyCertificateToHL(Core::TDM &dm, const QString &number, const QString &snils, const QString &certificateId);

} // namespace SickLeave

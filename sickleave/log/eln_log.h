#pragma once

#include <QString>

namespace Platform::Db {
class Attachment;
}

// The exchange log of sick-leave certificates: every exchange of a certificate with the fund's
// service leaves one row in BD_ELN_LOG with the request as sent before encryption, the decrypted
// reply and a description. The database gives each row its key, time and user.
namespace SickLeave {

// Kinds of event.
enum ElnEventType { ElnDataFetched = 1, ElnReestrSent = 2 };

// Writes one row in a short transaction of its own on the attachment, so that nothing else
// pending in the program's transactions is committed or rolled back with it. A failure is shown
// and rolled back; false then. Main thread only.
bool LogElnEvent(Platform::Db::Attachment &Base, int IdEln, int EventType, const QString &Description,
                 const QString &Value1, const QString &Value2, const QString &Value3);
// The same on the main database of the run.
bool LogElnEvent(int IdEln, int EventType, const QString &Description, const QString &Value1, const QString &Value2,
                 const QString &Value3);

} // namespace SickLeave

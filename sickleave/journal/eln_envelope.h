#pragma once

#include <QString>

namespace Core {
class TDM;
}

// The envelope files of sick-leave certificates: the certificate in the shape of the fund
// service's certificate-data answer, version 2.0, with an empty, unsigned WS-Security header.
namespace SickLeave {

// The fund's hosts an envelope names: the root of its namespaces and the base of its sick-leave
// actors (the settings "ElnNamespaceBase" and "ElnActorBase").
struct EnvelopeHosts {
    QString namespaceBase;
    QString actorBase;
    static EnvelopeHosts fromSettings();
};

// Whether a text may stand inside a file name: no "/", "\", ".." and no control character.
bool IsSafeFileNamePart(const QString &text);

// The envelope text, before canonicalisation, of the certificate whose dsELNEdit, dsELNTreats
// and dsSERV_DATA are open; empty when the certificate has no treatment period. Column values are
// escaped, so the text is well-formed whatever they hold. The status code is read in dm.Transact.
QString EnvelopeText20(Core::TDM &dm, const QString &requestId, const EnvelopeHosts &hosts);

} // namespace SickLeave

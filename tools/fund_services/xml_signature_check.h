#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// An XML signature verifier that shares no code with the program: libxml2 parses the document and
// makes the exclusive canonical forms (without comments), OpenSSL's GOST engine computes the
// digests and verifies the signatures. The sick-leave double and the tests use it to judge what
// the program signed.
namespace Tools::XmlSignatureCheck {

// One ds:Signature found in a WS-Security header block.
struct SignatureCheck {
    QString actor;           // the block's actor attribute
    QByteArray certificate;  // DER of the block's BinarySecurityToken
    QString referenceId;     // the Reference's URI without "#"
    bool digestMatches = false;
    bool signatureValid = false;
    // The SignatureMethod and DigestMethod identifiers name the algorithms of the token's key.
    bool algorithmsMatchKey = false;
    QString mrpaUuid;        // the uuid of the power-of-attorney object inside ds:Signature, if any
    QString error;           // what could not be checked
    bool ok() const { return digestMatches && signatureValid && algorithmsMatchKey && error.isEmpty(); }
};

// Loads OpenSSL's GOST engine for the process; false when it is not installed.
bool loadGostEngine();

// Every signature inside a wsse:Security element of the document, in document order. A
// document that does not parse gives none and the parser's reason in *error.
std::vector<SignatureCheck> checkSignatures(const QByteArray &document, QString *error = nullptr);

// The exclusive canonical form of the element whose attribute of local name "Id" is id, in the
// context of the whole document; empty when there is none.
QByteArray canonicalElementById(const QByteArray &document, const QString &id);
// The same of the first element of that local name and namespace.
QByteArray canonicalElementByName(const QByteArray &document, const char *localName, const char *namespaceUri);

// The digest and signature algorithms of the XML Signature identifiers (GOST R 34.11-94 and
// 34.11-2012 with GOST R 34.10); null for others.
const char *digestNameOfUri(const QString &uri);

} // namespace Tools::XmlSignatureCheck

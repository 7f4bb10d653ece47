#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The fund's answers to uploads in the double: the receipt of an accepted file, built for the
// certificate that signed the last upload.
namespace ReceiptSide {

// Remembers an upload opened by FundSide::openUpload (its signer and signed data).
void noteUpload(const QJsonObject &upload);

// The encrypted receipt for the upload id: a zip holding id + ".htm" (the page) and, for the
// upload service (Upload), id + ".p7m" (the report's signed data), signed by the fund's key and
// enveloped for the last upload's signer. The script's object may give
//   "html": the page's text (UTF-8), "noHtm": true leaves the page out,
//   "signerCert"/"signerKey": PEM files of another signer, "recipientCert": a PEM file of the
//   certificate to envelope for.
// Empty (with a message on standard error) when nothing can be built.
QByteArray buildReceipt(const QString &id, const QJsonObject &options, bool Upload);

} // namespace ReceiptSide

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Updater {

// The standalone list of extra update users, lines of name "=" value, kept in "updusers.txt".
// Each value is the user's password protected with a key of the user's own (AES-256-GCM with a
// random key in a file only the user can read, beside the user's settings) and then encoded as
// Base32. An older value, the Base32 of the plain password, is still read.

// RFC 4648 Base32, padded with "=" to a multiple of 8 characters, no line breaks.
QString Base32Encode(const QByteArray &data);
// Null for a text that is not padded Base32 of that alphabet (letters of either case are taken).
std::optional<QByteArray> Base32Decode(const QString &text);

// The file of the user's key; made (readable by the user alone) when a password is first protected.
QString UserKeyFile();
// The stored form of a password. Throws std::runtime_error when no key can be made or read.
QString ProtectPassword(const QString &password);
// The password of a stored value: the unprotected password, or for an older value its decoded
// plain password (*older set); empty for a value that is neither.
QString UnprotectPassword(const QString &value, bool *older = nullptr);

// The lines of the users file; a missing or unreadable file is an empty list. Older values come
// back protected, so that the next write stores them safely.
QStringList LoadUsersFile(const QString &path);
// Writes the lines, readable by the user alone, to a temporary file renamed into place. False
// when the file cannot be written (the old one then stays).
bool SaveUsersFile(const QString &path, const QStringList &lines);

} // namespace Updater

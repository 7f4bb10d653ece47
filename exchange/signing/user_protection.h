#pragma once

#include <QString>

namespace Exchange::Signing {

// Protection of a secret kept in the user's settings: AES-256-GCM under a random key of the user's
// own, kept in a file of the settings root that only the user may read (created on first use).
// The protected text starts with ProtectedPrefix.
inline constexpr char16_t ProtectedPrefix[] = u"protected:";

QString ProtectForUser(const QString &plain);
// The secret of a protected text; a text without the prefix is taken as the secret itself (a
// value stored in the clear). A protected text that cannot be opened gives the empty text.
QString UnprotectForUser(const QString &stored);

} // namespace Exchange::Signing

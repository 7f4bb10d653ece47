#pragma once

#include <QString>

namespace Platform::Db {
class Transaction;
}

// Sign-in: the two built-in roles with their enciphered passwords in BD_ROLES, the program's
// users (other persons of the person type "AUT" with a login) and their passwords.
namespace Core {

// Names of the settings under ProgramRegKey that hold the login's secrets, and their defaults.
// The pass phrase must equal the one with which BD_ROLES was written.
extern const QString RolePassPhraseSetting;       // "RolePassPhrase"
extern const QString FallbackRolePasswordSetting; // "RoleFallbackPassword"
extern const QString DefaultRolePassPhrase;       // "Tu lop wenk83720"
extern const QString DefaultFallbackRolePassword; // "1"
QString rolePassPhrase();
QString fallbackRolePassword();

// -2 for "АдминистраторБазы", -1 for "Администратор", 0 for any other name (exact comparison).
int RoleCode(const QString &name);
bool IsBuiltInRole(const QString &name);

// The role-password cipher: the windows-1251 bytes of the text under AES-192 in 8-bit cipher
// feedback, keyed with the SHA-1 digest of the pass phrase (in windows-1251) followed by four
// zero bytes, the IV being the encryption of an all-zero block under that key; Base64 text.
// The key material is wiped after each call. Without a pass phrase the setting is used.
QString EncryptPassword(const QString &plain);
QString DecryptPassword(const QString &stored);
QString EncryptPassword(const QString &plain, const QString &passPhrase);
QString DecryptPassword(const QString &stored, const QString &passPhrase);

// User passwords in ACCESS_PASS: a salted PBKDF2-HMAC-SHA256 hash written as
// "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>". Rows written by older copies of
// the program hold the password in clear; UserPasswordMatches accepts those too, and the login
// replaces them by a hash once the user has signed in. Older copies of the program cannot sign
// in a user whose password is hashed.
QString HashUserPassword(const QString &plain);
bool IsHashedUserPassword(const QString &stored);
bool UserPasswordMatches(const QString &typed, const QString &stored);

// An account as the login finds it. userId is 0 when no account was found; for a built-in role
// userId and role are both its RoleCode and password is the deciphered role password.
struct StoredAccount {
    int userId = 0;
    QString password; // the role's clear password, or the user's stored form
    int role = 0;
    bool builtIn = false;

    // Whether typed is this account's password: exact for a role, through the hash for a user.
    bool passwordMatches(const QString &typed) const;
};

// The rest runs its statements in the transaction given (the main data module's Transact); the
// database errors pass through the error translation and reach the caller as Platform::Db::Error.

// The user with this login whose person-type bits include "AUT" (userId 0 when there is none).
StoredAccount LookupUser(Platform::Db::Transaction &transaction, const QString &login);
// The deciphered password of a built-in role: the fallback role password when BD_ROLES does not
// exist, empty when the role has no row. Any other error reading it reaches the caller: the login
// is refused rather than opened with the fallback password.
QString GetRolePassword(Platform::Db::Transaction &transaction, int role);
// The built-in role's account or LookupUser.
StoredAccount GetStoredPassword(Platform::Db::Transaction &transaction, const QString &login);
// Stores the new password: enciphered in BD_ROLES for a built-in role (role < 0), hashed in
// BD_EMPLOYES_OTHER for a user (by userId). Commits the transaction hard.
void SavePassword(Platform::Db::Transaction &transaction, const QString &login, const QString &newPassword,
                  int role, int userId);

// Whether ACCESS_PASS is wide enough for a hash: a database of an older schema, not yet updated
// when its users sign in, keeps its clear passwords until then. SavePassword refuses a user's new
// password on such a database rather than store it in clear.
bool CanStoreHashedPasswords(Platform::Db::Transaction &transaction);

// True when BD_EMPLOYES_OTHER has no ACCESS_NAME column: a database from before user accounts,
// on which the program starts without the login.
bool LacksAccessColumn(Platform::Db::Transaction &transaction);
// Tells the database who works (set_user with UserId) in DM->Transact and commits it hard. A
// failure is shown and goes no further.
void SetUser();

} // namespace Core

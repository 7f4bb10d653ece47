/*
 * Finds the account behind a login, checks and stores its password, and tells the database who is
 * working. RoleCode decides the path: the two built-in role names get negative codes and passwords
 * enciphered so that they can be read back, while other names are looked up among the program's
 * users, whose new passwords are stored as salted hashes that can only be compared. Both paths
 * give a StoredAccount, and its passwordMatches picks the fitting comparison. The statements run
 * in the transaction the caller passes in, except in SetUser, which takes the one of DM.
 */
#include "login.h"

#include "main_data_module.h"
#include "run_state.h"

#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <platform/db/error.h>
#include <platform/db/transaction.h>
#include <platform/text/codepage.h>
#include <platform/ui/query_services.h>

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace Core {

const QString RolePassPhraseSetting = QStringLiteral("RolePassPhrase");
const QString FallbackRolePasswordSetting = QStringLiteral("RoleFallbackPassword");
const QString DefaultRolePassPhrase = QStringLiteral("Tu lop wenk83720");
const QString DefaultFallbackRolePassword = QStringLiteral("1");

namespace {

using Platform::Db::Error;
using Platform::Ui::TReadQuery;

const QString kDatabaseAdministrator = QStringLiteral("АдминистраторБазы");
const QString kAdministrator = QStringLiteral("Администратор");

// Part of every stored hash. Under another name the existing hashes would no longer be recognised
// and would be compared as clear text.
const QString kHashScheme = QStringLiteral("pbkdf2-sha256");
// Applies to new hashes only: each stored value carries its own count, so this can change without
// locking out users.
constexpr int kHashIterations = 100000;
constexpr int kSaltBytes = 16;
// UserPasswordMatches refuses a stored hash of any other size, so a change here would invalidate
// those already saved.
constexpr int kHashBytes = 32;

QString programSetting(const QString &name, const QString &defaultValue) {
    const TIniValues ini(ProgramRegKey);
    return ini.ReadString(name, defaultValue);
}

// Wipes the key material of one cipher call when it goes out of scope.
struct RoleKey {
    // The zero initialiser matters: SHA1 fills only 20 of the 24 bytes, and the last four must be
    // zero to give the same key each time.
    std::array<unsigned char, 24> key{};
    std::array<unsigned char, 16> iv{};
    // Runs on the error paths too, since the cipher functions throw. OPENSSL_cleanse is used
    // because a plain memset on memory about to die may be optimised away.
    ~RoleKey() {
        OPENSSL_cleanse(key.data(), key.size());
        OPENSSL_cleanse(iv.data(), iv.size());
    }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Throws instead of returning null, so callers use the context without a test, and the deleter
// frees it on every exit.
CipherCtx newCtx() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw Error(QStringLiteral("Не удалось создать шифр паролей"));
    return ctx;
}

void deriveRoleKey(const QString &passPhrase, RoleKey &k) {
    QByteArray phrase = Platform::Text::toCp1251(passPhrase);
    // The 160-bit digest is the key; a Rijndael key of 160 bits is used as 192 bits, the digest
    // followed by four zero bytes, which is AES-192.
    SHA1(reinterpret_cast<const unsigned char *>(phrase.constData()), size_t(phrase.size()), k.key.data());
    OPENSSL_cleanse(phrase.data(), size_t(phrase.size()));
    // The IV is computed from the key, so decryption can rebuild it from the pass phrase and only
    // the cipher text has to be stored. One 16-byte block goes in, hence the check that exactly 16
    // bytes came out.
    CipherCtx ctx = newCtx();
    std::array<unsigned char, 16> zero{};
    int len = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_192_ecb(), nullptr, k.key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_EncryptUpdate(ctx.get(), k.iv.data(), &len, zero.data(), int(zero.size())) != 1 || len != 16)
        throw Error(QStringLiteral("Не удалось подготовить шифр паролей"));
}

QByteArray roleCipher(const QByteArray &in, const QString &passPhrase, bool encrypt) {
    RoleKey k;
    deriveRoleKey(passPhrase, k);
    CipherCtx ctx = newCtx();
    // CFB8 works byte by byte, so the output is as long as the input and no padding or final call
    // is needed: 5 characters give 5 bytes, which EncryptPassword writes as 8 characters of
    // Base64. Empty input skips the update and gives an empty result.
    QByteArray out(in.size(), '\0');
    int len = 0;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_192_cfb8(), nullptr, k.key.data(), k.iv.data(), encrypt ? 1 : 0) != 1 ||
        (!in.isEmpty() && EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &len,
                                           reinterpret_cast<const unsigned char *>(in.constData()),
                                           int(in.size())) != 1))
        throw Error(QStringLiteral("Не удалось применить шифр паролей"));
    return out;
}

// The count is a parameter because a check must repeat the count stored with the hash, not the
// present kHashIterations.
QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations) {
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw Error(QStringLiteral("Не удалось вычислить хэш пароля"));
    return out;
}

// The person-type test of a user row, shared by every select of the program's users.
const QString kUserTypeJoin = QStringLiteral(
    " from bd_employes_other eo left join kl_type_employe kt on kt.code = 'AUT'"
    " left join get_bit_info(eo.type_empl, kt.id) pr on 1 = 1 where pr.result = 1");

// The declared length of ACCESS_PASS: databases from before hashed passwords hold 10 characters.
int userPasswordColumnLength(Platform::Db::Transaction &transaction) {
    TReadQuery q(QStringLiteral("select f.rdb$character_length len from rdb$relation_fields r join rdb$fields f "
                                "on f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = "
                                "'BD_EMPLOYES_OTHER' and r.rdb$field_name = 'ACCESS_PASS'"),
                 transaction, false, true);
    const QVariant len = q.FieldValue(QStringLiteral("LEN"));
    // A missing column gives 0, which both callers treat as too narrow for a hash. The length is
    // in characters, and as the hash text is plain ASCII it compares directly with the size of a
    // QString.
    return len.isValid() && !len.isNull() ? len.toInt() : 0;
}

// Longer than any login the column can hold: no user has it, and binding it would fail.
constexpr int kMaxLoginLength = 1024;

} // namespace

QString rolePassPhrase() { return programSetting(RolePassPhraseSetting, DefaultRolePassPhrase); }
QString fallbackRolePassword() { return programSetting(FallbackRolePasswordSetting, DefaultFallbackRolePassword); }

// Callers test the sign: negative means a built-in role. The same codes are the ID values of the
// roles' rows in BD_ROLES, so they must not change on their own.
int RoleCode(const QString &name) {
    if (name == kDatabaseAdministrator)
        return -2;
    if (name == kAdministrator)
        return -1;
    return 0;
}

bool IsBuiltInRole(const QString &name) { return RoleCode(name) < 0; }

QString EncryptPassword(const QString &plain) { return EncryptPassword(plain, rolePassPhrase()); }
QString DecryptPassword(const QString &stored) { return DecryptPassword(stored, rolePassPhrase()); }

QString EncryptPassword(const QString &plain, const QString &passPhrase) {
    return QString::fromLatin1(roleCipher(Platform::Text::toCp1251(plain), passPhrase, true).toBase64());
}

// Undoes the steps of EncryptPassword in reverse order. A wrong pass phrase raises no error,
// because this cipher mode has no integrity check; it just yields a different text.
QString DecryptPassword(const QString &stored, const QString &passPhrase) {
    return Platform::Text::fromCp1251(roleCipher(QByteArray::fromBase64(stored.toLatin1()), passPhrase, false));
}

QString HashUserPassword(const QString &plain) {
    // A new salt for each call means that the same password hashed twice gives two different
    // texts, so hashes can be checked only through UserPasswordMatches.
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), int(salt.size())) != 1)
        throw Error(QStringLiteral("Не удалось вычислить хэш пароля"));
    const QByteArray hash = pbkdf2(plain.toUtf8(), salt, kHashIterations);
    // Neither Base64 nor the number can contain the separator, so splitting at it always gives
    // back four parts.
    return kHashScheme + QLatin1Char('$') + QString::number(kHashIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool IsHashedUserPassword(const QString &stored) { return stored.startsWith(kHashScheme + QLatin1Char('$')); }

bool UserPasswordMatches(const QString &typed, const QString &stored) {
    if (!IsHashedUserPassword(stored))
        return typed == stored;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    // Anything but four parts, or a count that is not a positive int, makes the password a
    // mismatch rather than an error.
    const int iterations = parts.size() == 4 ? parts[1].toInt(&ok) : 0;
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // The comparison below reads kHashBytes bytes from both buffers, so a stored hash of another
    // length has to be refused first.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = pbkdf2(typed.toUtf8(), salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kHashBytes)) == 0;
}

bool StoredAccount::passwordMatches(const QString &typed) const {
    // An account that was not found has an empty password, which an empty typed text would
    // otherwise equal. Built-in roles pass this test because their userId is negative.
    if (userId == 0)
        return false;
    return builtIn ? typed == password : UserPasswordMatches(typed, password);
}

StoredAccount LookupUser(Platform::Db::Transaction &transaction, const QString &login) {
    StoredAccount account;
    // Returns the empty account, so to the caller an overlong login looks like an unknown one.
    if (login.size() > kMaxLoginLength)
        return account;
    transaction.start();
    // The cast gives the parameter a length of its own, matching kMaxLoginLength, so that a login
    // longer than the column finds no row instead of failing to bind.
    TReadQuery q(QStringLiteral("select first 1 eo.access_name, eo.access_role, eo.id, eo.access_pass") + kUserTypeJoin +
                     QStringLiteral(" and coalesce(eo.access_name, '') = cast(:LOGIN as varchar(1024))"),
                 transaction, false, false);
    q.query().setParam(QStringLiteral("LOGIN"), login);
    q.query().execute();
    const QVariant role = q.FieldValue(QStringLiteral("ACCESS_ROLE"));
    const QVariant id = q.FieldValue(QStringLiteral("ID"));
    const QVariant pass = q.FieldValue(QStringLiteral("ACCESS_PASS"));
    // Null columns leave the defaults of StoredAccount in place, so a null role becomes 0 and a
    // null password an empty text.
    if (role.isValid() && !role.isNull())
        account.role = role.toInt();
    if (id.isValid() && !id.isNull())
        account.userId = id.toInt();
    if (pass.isValid() && !pass.isNull())
        account.password = pass.toString();
    return account;
}

QString GetRolePassword(Platform::Db::Transaction &transaction, int role) {
    transaction.start();
    bool exists = false;
    {
        // The system table is asked first so that a missing BD_ROLES is told apart from a failed
        // read. The braces end this query before the next one is prepared.
        TReadQuery q(QStringLiteral("select 1 from rdb$relations\r\nwhere rdb$relation_name = 'BD_ROLES';"),
                     transaction, false, true);
        exists = !q.query().eof();
    }
    if (!exists)
        return fallbackRolePassword();
    TReadQuery q(QStringLiteral("select first 1 PASS from BD_ROLES where ID = :ID"), transaction, false, false);
    q.query().setParam(QStringLiteral("ID"), role);
    q.query().execute();
    const QVariant pass = q.FieldValue(QStringLiteral("PASS"));
    if (!pass.isValid() || pass.isNull())
        return {};
    return DecryptPassword(pass.toString());
}

StoredAccount GetStoredPassword(Platform::Db::Transaction &transaction, const QString &login) {
    const int code = RoleCode(login);
    if (code >= 0)
        return LookupUser(transaction, login);
    StoredAccount account;
    // The negative userId keeps a role from being taken for an unknown login, even when its
    // password comes back empty.
    account.userId = account.role = code;
    account.builtIn = true;
    account.password = GetRolePassword(transaction, code);
    return account;
}

void SavePassword(Platform::Db::Transaction &transaction, const QString &login, const QString &newPassword, int role,
                  int userId) {
    // The login only chooses the branch; the row is picked by role or by userId. The caller must
    // therefore pass the values of the account it looked up for this same login.
    if (IsBuiltInRole(login)) {
        TReadQuery q(QStringLiteral("update BD_ROLES set PASS = :PASS where ID = :ID"), transaction, true, false);
        q.query().setParam(QStringLiteral("PASS"), EncryptPassword(newPassword));
        q.query().setParam(QStringLiteral("ID"), role);
        q.query().execute();
        return;
    }
    const QString hash = HashUserPassword(newPassword);
    // Checked before the update, so on a narrow column the old password stays as it was and the
    // caller gets an error.
    if (userPasswordColumnLength(transaction) < hash.size())
        throw Error(QStringLiteral("Пароль не сохранен: структура базы данных не обновлена до текущей версии."));
    TReadQuery q(QStringLiteral("update BD_EMPLOYES_OTHER set ACCESS_PASS = :PASS where ID = :ID"), transaction, true,
                 false);
    q.query().setParam(QStringLiteral("PASS"), hash);
    q.query().setParam(QStringLiteral("ID"), userId);
    q.query().execute();
}

bool CanStoreHashedPasswords(Platform::Db::Transaction &transaction) {
    // The scheme, the iterations, a salt and a hash in Base64, three separators.
    const int hashLength = int(kHashScheme.size() + QString::number(kHashIterations).size() +
                               (kSaltBytes + 2) / 3 * 4 + (kHashBytes + 2) / 3 * 4 + 3);
    return userPasswordColumnLength(transaction) >= hashLength;
}

bool LacksAccessColumn(Platform::Db::Transaction &transaction) {
    transaction.start();
    // Asking the system tables instead of selecting the column makes an old database an answer,
    // not an error.
    TReadQuery q(QStringLiteral(" select 1 res  from rdb$relation_fields r where r.rdb$relation_name = "
                                "'BD_EMPLOYES_OTHER' and r.rdb$field_name = 'ACCESS_NAME'"),
                 transaction, false, true);
    return q.query().eof();
}

void SetUser() {
    if (!DM)
        return;
    Platform::Db::Transaction &transaction = DM->Transact;
    // A degraded start (the version read or the update failed) may lack the procedure: its error
    // is shown and the main window opens all the same.
    Platform::Ui::RunShowingErrors([&transaction] {
        TReadQuery q(QStringLiteral("select result from set_user(:ID)"), transaction, false, false);
        // UserId comes from the shared run state, so the sign-in must have set it before this
        // call.
        q.query().setParam(QStringLiteral("ID"), UserId);
        q.query().execute();
    });
    // Stands outside the guarded block, so the transaction is ended after a shown failure as well.
    Platform::Ui::TryCommit(transaction, true);
}

} // namespace Core

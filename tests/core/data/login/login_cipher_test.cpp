#include <core/data/login.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>

#include <gtest/gtest.h>

using namespace Core;

namespace {

struct CipherCase {
    const char *plain;
    const char *stored; // derived with an independent AES-192/CFB-8 implementation
};

const CipherCase kCipherCases[] = {
    {"1", "Sw=="},
    {"admin", "G9nlyxs="},
    {"Пароль1", "tboQQk/tkg=="},
    {"Администратор базы 2025!", "urv9O7x0Ztrf5tCE71CgMrSwCmUqB/IF"},
    {"", ""},
};

TEST(RoleCipher, MatchesTheStoredPasswordsUnderTheDefaultPassPhrase) {
    EXPECT_EQ(rolePassPhrase(), QStringLiteral("Tu lop wenk83720"));
    for (const auto &c : kCipherCases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptPassword(QString::fromUtf8(c.plain)), QString::fromLatin1(c.stored));
        EXPECT_EQ(DecryptPassword(QString::fromLatin1(c.stored)), QString::fromUtf8(c.plain));
    }
}

TEST(RoleCipher, FollowsThePassPhraseSetting) {
    TIniValues ini(ProgramRegKey);
    ini.WriteString(RolePassPhraseSetting, QStringLiteral("другая фраза"));
    const QString stored = EncryptPassword(QStringLiteral("admin"));
    EXPECT_NE(stored, QStringLiteral("G9nlyxs="));
    EXPECT_EQ(DecryptPassword(stored), QStringLiteral("admin"));
    EXPECT_NE(DecryptPassword(QStringLiteral("G9nlyxs=")), QStringLiteral("admin"));
    ini.WriteString(RolePassPhraseSetting, DefaultRolePassPhrase);
    EXPECT_EQ(fallbackRolePassword(), QStringLiteral("1"));
}

TEST(RoleNames, OnlyTheExactBuiltInNamesAreRoles) {
    const struct {
        const char *name;
        int code;
    } cases[] = {{"АдминистраторБазы", -2}, {"Администратор", -1},  {"администратор", 0},
                 {"Администратор ", 0},     {" АдминистраторБазы", 0}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoleCode(QString::fromUtf8(c.name)), c.code);
        EXPECT_EQ(IsBuiltInRole(QString::fromUtf8(c.name)), c.code < 0);
    }
}

TEST(UserPasswords, AreStoredAsSaltedHashesAndClearOnesStillMatch) {
    const QString hash = HashUserPassword(QStringLiteral("Пароль1"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(IsHashedUserPassword(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("Пароль1")));
    EXPECT_LE(hash.size(), 128); // fits ACCESS_PASS
    EXPECT_NE(hash, HashUserPassword(QStringLiteral("Пароль1")));
    EXPECT_TRUE(UserPasswordMatches(QStringLiteral("Пароль1"), hash));
    EXPECT_FALSE(UserPasswordMatches(QStringLiteral("пароль1"), hash));
    EXPECT_FALSE(UserPasswordMatches(QString(), hash));

    EXPECT_FALSE(IsHashedUserPassword(QStringLiteral("Secret")));
    EXPECT_TRUE(UserPasswordMatches(QStringLiteral("Secret"), QStringLiteral("Secret")));
    EXPECT_FALSE(UserPasswordMatches(QStringLiteral("Secret "), QStringLiteral("Secret")));

    for (const char *broken : {"pbkdf2-sha256$", "pbkdf2-sha256$0$AAAA$AAAA", "pbkdf2-sha256$10$$x",
                               "pbkdf2-sha256$10$c2FsdA==$c2hvcnQ="}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(UserPasswordMatches(QString::fromLatin1(broken), QString::fromLatin1(broken)));
    }
}

} // namespace

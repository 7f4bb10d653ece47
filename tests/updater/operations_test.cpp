// The operations of a descriptor: section headers and their keys, section files, script
// parameters and the users of connection switches.
#include "engine_fixture.h"

#include <updater/engine/package_files.h>
#include <updater/engine/update_operations.h>

namespace {

using Updater::GetSectionKeyValue;

TEST(SectionKeys, ValueEndsAtTheFirstBlankAndKeepsItsCase) {
    const struct {
        const char *line;
        const char *key;
        const char *value;
    } cases[] = {
        {"[EXECUTE FILENAME=\"MY FILE.SQL\"]", "FILENAME", "MY"},
        {"[EXECUTE FILENAME=\"A.SQL\"]", "FILENAME", "A.SQL"},
        {"[EXECUTE FILENAME=a.sql]", "filename", "a.sql"},
        {"[EXECUTE AUTOCOMMIT=off IGNOREERRORS=ON]", "AUTOCOMMIT", "off"},
        {"[EXECUTE AUTOCOMMIT=off IGNOREERRORS=ON]", "IGNOREERRORS", "ON"},
        {"[EXECUTE USERNAME=Bob]", "USERNAME", "Bob"},
        {"[VALIDATE PROCNAME=CHECK_ME]", "FILENAME", ""},
        {"[VALIDATE PROCNAME=]", "PROCNAME", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetSectionKeyValue(QString::fromUtf8(c.line), QString::fromUtf8(c.key)), QString::fromUtf8(c.value))
            << c.line;
}

TEST(ScriptParams, PlaceholdersInAnyCaseBecomeStringLiterals) {
    const QString text = QStringLiteral("insert into T values (%%Name%%, %%NAME%%, %%other%%);");
    EXPECT_EQ(Updater::ApplyScriptParams(text, {QStringLiteral("name#O'Neil"), QStringLiteral("OTHER#")}),
              QStringLiteral("insert into T values ('O''Neil', 'O''Neil', '');"));
    // A later parameter works on what the earlier one made.
    EXPECT_EQ(Updater::ApplyScriptParams(QStringLiteral("%%A%%"), {QStringLiteral("A#%%B%%"), QStringLiteral("B#x")}),
              QStringLiteral("''x''"));
    EXPECT_EQ(Updater::SqlStringLiteral(QStringLiteral("'; drop table T; --")), QStringLiteral("'''; drop table T; --'"));
}

TEST(UpdateUsers, PasswordOfAUserFoundWithoutRegardToCase) {
    const QStringList users{QStringLiteral("Alice=one"), QStringLiteral("BOB=two=three")};
    EXPECT_EQ(Updater::FindUserPassword(users, QStringLiteral("ALICE")), QStringLiteral("one"));
    EXPECT_EQ(Updater::FindUserPassword(users, QStringLiteral("bob")), QStringLiteral("two=three"));
    EXPECT_TRUE(Updater::FindUserPassword(users, QStringLiteral("carol")).isEmpty());
}

using OperationsTest = Testing::PackageTest;

TEST_F(OperationsTest, SectionsTheirKeysAndFiles) {
    write(QStringLiteral("sql/Step One.sql"), {QStringLiteral("insert into A values (1);")});
    write(QStringLiteral("sql/second.sql"), {QStringLiteral("update A set X = 2;")});
    const QString upd = write(
        QStringLiteral("ops.upd"),
        {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"), QStringLiteral("[OPERATION]"),
         QStringLiteral("  name = первая операция"), QStringLiteral("[VALIDATE PROCNAME=Check_It]"),
         QStringLiteral("  select 1 from rdb$database;"),
         QStringLiteral("[EXECUTE USERNAME=Alice FILENAME=sql\\second.sql AUTOCOMMIT=off IGNOREERRORS=yes]"),
         QStringLiteral("  inline after the file;"), QStringLiteral("[HEADER]"), QStringLiteral("[SUCCESS]"),
         QStringLiteral("[ERROR FILENAME=SQL\\MISSING.SQL]"), QStringLiteral("rollback;"),
         QStringLiteral("[OPERATION]"), QStringLiteral("[execute username=bob IGNOREERRORS=on]"),
         QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE FILENAME=\"sql/step one.sql\"]")});
    engine->LoadOperations(upd);
    ASSERT_EQ(engine->Operations.Count(), 3);
    const Updater::TqvOperation &first = engine->Operations.Items(0);
    EXPECT_EQ(first.Description, QStringLiteral("ПЕРВАЯ ОПЕРАЦИЯ"));
    EXPECT_EQ(first.SQLValidateProc, QStringLiteral("CHECK_IT"));
    EXPECT_EQ(first.SQLValidate, QStringList{QStringLiteral("  select 1 from rdb$database;")});
    // FILENAME comes in capitals: the file is found without regard to case.
    EXPECT_EQ(first.SQLExecuteFile, engine->UpdateDir + QStringLiteral("/sql/second.sql"));
    EXPECT_EQ(first.SQLExecute, (QStringList{QStringLiteral("update A set X = 2;"), QStringLiteral("  inline after the file;"),
                                             QStringLiteral("[HEADER]")}));
    EXPECT_FALSE(first.AutoCommit);
    EXPECT_FALSE(first.IgnoreErrors);
    EXPECT_EQ(first.LoginData, QStringLiteral("Alice"));
    EXPECT_TRUE(Updater::IsBlankText(first.SQLSuccess));
    EXPECT_EQ(first.SQLError, QStringList{QStringLiteral("rollback;")});
    EXPECT_EQ(first.SQLErrorFile, engine->UpdateDir + QStringLiteral("/sql/MISSING.SQL"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Файл \"") + first.SQLErrorFile + QStringLiteral("\" не найден.")));

    const Updater::TqvOperation &second = engine->Operations.Items(1);
    EXPECT_TRUE(second.Description.isEmpty());
    // A header in small letters reads no user: the last one written in capitals holds.
    EXPECT_EQ(second.LoginData, QStringLiteral("Alice"));
    EXPECT_TRUE(second.AutoCommit);
    EXPECT_TRUE(second.IgnoreErrors);
    // A quoted name with a blank is cut at the blank.
    EXPECT_EQ(engine->Operations.Items(2).SQLExecuteFile, engine->UpdateDir + QStringLiteral("/sql/STEP"));
    EXPECT_TRUE(engine->Operations.Items(2).SQLExecute.isEmpty());
}

TEST_F(OperationsTest, ASectionBeforeTheFirstOperationEndsTheLoad) {
    const QString upd = write(QStringLiteral("bad.upd"), {QStringLiteral("[EXECUTE]"), QStringLiteral("drop table A;")});
    EXPECT_THROW(engine->LoadOperations(upd), Platform::Db::Error);
    EXPECT_THROW(engine->LoadOperations(engine->UpdateDir + QStringLiteral("/none.upd")), Platform::Db::Error);
}

TEST_F(OperationsTest, FilesOutsideTheUpdateFolderAreNotInside) {
    QTemporaryDir outside;
    write(QStringLiteral("x.sql"), {QStringLiteral("drop table A;")}, outside.path());
    write(QStringLiteral("in.sql"), {QStringLiteral("select 1 from rdb$database;")});
    ASSERT_TRUE(QFile::link(outside.path(), engine->UpdateDir + QStringLiteral("/out")));
    const struct {
        const char *name;
        bool inside;
    } cases[] = {{"IN.SQL", true}, {"..\\X.SQL", false}, {"../work/Update/in.sql", false},
                 {"/etc/passwd", false}, {"C:\\WINDOWS\\X.SQL", false}, {"OUT\\X.SQL", false}, {"OUT/NEW.SQL", false},
                 {"SUB\\NEW.SQL", true}};
    for (const auto &c : cases) {
        const Updater::PackageFile f = Updater::ResolvePackageFile(engine->UpdateDir, QString::fromUtf8(c.name));
        EXPECT_EQ(f.inside, c.inside) << c.name;
        EXPECT_EQ(f.refusal.isEmpty(), c.inside) << c.name;
    }
    const QString script = "INPUT 'in.sql';\nINPUT '../outside.sql';\nINPUT out/x.sql;\nINPUT '" + outside.path() + "/x.sql';\n";
    EXPECT_EQ(Updater::InputFilesOutside(script.toUtf8(), engine->UpdateDir, engine->UpdateDir),
              (QStringList{QStringLiteral("../outside.sql"), QStringLiteral("out/x.sql"), outside.path() + QStringLiteral("/x.sql")}));
}

} // namespace

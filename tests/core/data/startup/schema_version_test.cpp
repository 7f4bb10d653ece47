#include "startup_fixture.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/util/run_state.h>
#include <db/main/manifest.h>
#include <platform/db/attachment.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/db/services.h>
#include <platform/ui/message_box.h>

#include <QFile>

using namespace Testing;
namespace Id = Platform::Ui::Id;

namespace {

const QString kFailed = QStringLiteral("Обновление БД завершено с ошибками.");
const QString kOnlyAdmin =
    QStringLiteral("Необходимо произвести обновление базы.\n\rОбновление должен осуществлять ТОЛЬКО Администратор базы.");
const QString kNewerProgram =
    QStringLiteral("Для корректной работы необходимо произвести обновление исполняемого файла RUZ КРВ.");
const QString kRefused = QStringLiteral("Есть активные соединения с БД. Обновление невозможно");

// The version the program works with, and the texts of an update up to it.
constexpr int kCurrent = Db::kMainSchemaVersion;
QString updatedTo(int from) {
    return QStringLiteral(" версия базы %1 !!! Произведено обновление базы до версии %2").arg(from).arg(kCurrent);
}

} // namespace

using SchemaVersion = StartupFixture;

TEST_F(SchemaVersion, DecidesByVersionAndRole) {
    struct Case {
        const char *name;
        QStringList setup;
        int role;
        bool connected;
        int version;
        QStringList shown;
        bool updates;
        QString text;
    };
    const QString dropVer = QStringLiteral("DROP PROCEDURE GET_SALARY_VER");
    const QString ver = QStringLiteral("CREATE OR ALTER PROCEDURE GET_SALARY_VER RETURNS (VER SMALLINT) AS begin ver = %1; suspend; end");
    const Case cases[] = {
        {"a newer version stops for a newer program", {ver.arg(kCurrent + 1)}, -2, false, kCurrent + 1,
         {kNewerProgram}, false, {}},
        {"the current version goes on without update", {}, 0, true, kCurrent, {}, false,
         QStringLiteral(" версия базы %1").arg(kCurrent)},
        {"132 updated by the database administrator", {ver.arg(132)}, -2, true, 132, {}, true, updatedTo(132)},
        {"132 refused to anyone else", {ver.arg(132)}, -1, false, 132, {kOnlyAdmin}, false, {}},
        {"no version procedure reads 0", {dropVer}, -2, true, 0, {}, true, updatedTo(0)},
        {"the older procedure gives the version", {dropVer,
          QStringLiteral("CREATE PROCEDURE F4_GET_VER RETURNS (VER SMALLINT) AS begin ver = 15; suspend; end")},
         -2, true, 15, {}, true, updatedTo(15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase fresh;
        ASSERT_TRUE(fresh.isValid());
        fresh.run(c.setup);
        setSetting(QStringLiteral("BDPath"), fresh.path());
        configureUpdater("count=1;batch=0");
        role = c.role;
        const size_t before = messages.shown().size();
        start();
        EXPECT_EQ(dm->BASE.isConnected(), c.connected);
        EXPECT_EQ(Core::DBVersion, c.version);
        EXPECT_FALSE(Core::DBUpdateFailed);
        QStringList shown;
        for (size_t i = before; i < messages.shown().size(); ++i)
            shown << messages.shown()[i].text;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(journal().contains(QStringLiteral("RunBatch")), c.updates);
        if (c.connected)
            EXPECT_EQ(Core::DBVersionText, c.text);
        dm.reset();
        // A missing procedure is created with the version found.
        Platform::Db::Attachment att;
        att.connect([&] { auto p = fresh.params(); return p; }());
        Platform::Db::Transaction tr(att);
        Platform::Db::Statement st(tr, QStringLiteral("select ver from GET_SALARY_VER"));
        st.execute();
        EXPECT_EQ(st.value(0).toInt(), c.version);
    }
}

TEST_F(SchemaVersion, UpdateDrivesTheLibraryInOrder) {
    setVersion(132);
    setSetting(QStringLiteral("SYSDBAPassword"), QStringLiteral("s3cret"));
    configureUpdater("count=2;batch=0;updates=132-133");
    start();
    ASSERT_TRUE(dm->BASE.isConnected());
    const QString p = program.path();
    const QString expected = QStringLiteral(
        "QVUpdate_GetVersion\nQVUpdate_GetInterface\nSetHosted(1)\n"
        "SetOnBackupError(handler)\nSetOnCheckError(handler)\nSetOnUpdateSuccess(handler)\nSetOnBeforeUpdate(handler)\n"
        "SetOnConnectError(handler)\nSetOnUpdateError(handler)\nSetOnScriptExecuteError(handler)\n"
        "SetOnScriptParseError(handler)\nSetPassword(s3cret)\nSetCreateBackup(1)\nSetBackupDir(%1/BACKUP)\nSetAutoRestore(1)\n"
        "OpenDatabase(localhost,%2,SYSDBA,s3cret,0)\nSetShowWindow(1)\nSetUpdateDir(%1/Update)\n")
                                 .arg(p, db.path());
    EXPECT_TRUE(journal().startsWith(expected)) << journal().toStdString();
    EXPECT_TRUE(journal().endsWith(QStringLiteral(
        "SetLog(1,0,%1/log.txt)\nGetUpdateCount(2)\nSetCurrentTask(2)\nGetUpdateCount(2)\nSetReconnect(1)\nRunBatch\n"
        "before 132-133 cancel=0\nSetShowWindow(0)\nCloseDatabase\ndestroyed\n").arg(p)))
        << journal().toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("SetApplicationName(RUZ ")));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(Core::DBUpdateFailed);
}

TEST_F(SchemaVersion, FailedUpdateLeavesTheMenusDisabled) {
    struct Case {
        const char *name;
        const char *updater;
        bool removeLibrary;
        QString firstMessage; // before kFailed; empty for none
    };
    const Case cases[] = {
        {"no pending updates", "count=0", false, {}},
        {"the batch fails", "batch=1", false, {}},
        {"an update older than the database cancels the batch", "updates=131-132,132-133", false, {}},
        {"an update ending at 21 cancels the batch", "updates=132-21", false, {}},
        {"the library cannot open the database", "open=0,0", false,
         QStringLiteral("2.Соединение с базой для UPDATE не произошло!!!  \n\rCepвер = \n\rПуть к БД = ")},
        {"the library is too old", "version=8", false,
         QStringLiteral("Приложение \"Обновление базы данных\" имеет более раннюю версию чем необходимо.")},
        {"the library is missing", "", true,
         QStringLiteral("Приложение \"Обновление базы данных\" не найдено.")},
    };
    setVersion(132);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configureUpdater(c.updater);
        const QString lib = program.path() + QStringLiteral("/libQVUpdate.so");
        if (c.removeLibrary)
            QFile::rename(lib, lib + QStringLiteral(".away"));
        const size_t before = messages.shown().size();
        start();
        if (c.removeLibrary)
            QFile::rename(lib + QStringLiteral(".away"), lib);
        EXPECT_TRUE(dm->BASE.isConnected());
        EXPECT_FALSE(dm->terminated());
        EXPECT_TRUE(Core::DBUpdateFailed);
        ASSERT_EQ(messages.shown().size(), before + (c.firstMessage.isEmpty() ? 1 : 2));
        if (!c.firstMessage.isEmpty())
            EXPECT_TRUE(messages.shown()[before].text.startsWith(c.firstMessage)) << messages.shown()[before].text.toStdString();
        EXPECT_EQ(messages.shown().back().text, kFailed);
    }
    // A second open on an empty server is tried before giving up.
    configureUpdater("open=0,1");
    start();
    EXPECT_FALSE(Core::DBUpdateFailed);
    EXPECT_TRUE(journal().contains(QStringLiteral("OpenDatabase(,%1,SYSDBA,").arg(db.path())));
}

TEST_F(SchemaVersion, MissingUpdateFolderEndsThroughTheErrorTrap) {
    setVersion(132);
    QDir(program.path() + QStringLiteral("/Update")).removeRecursively();
    start();
    EXPECT_TRUE(dm->terminated());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Ошибка :Не определен путь к папке обновления ") + program.path()
                                             + QStringLiteral("/Update\r\nСоединение с базой для набора данных  отсутствует."));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));
}

TEST_F(SchemaVersion, RefusedCutOffOfOtherAttachmentsFailsTheUpdate) {
    setVersion(132);
    Platform::Db::Attachment other;
    other.connect(db.params());
    for (const auto &answers : {std::vector<int>{Id::No}, std::vector<int>{Id::Yes, Id::No}}) {
        SCOPED_TRACE(answers.size());
        const size_t before = messages.shown().size();
        for (int a : answers)
            messages.answer(a);
        start();
        QStringList shown;
        for (size_t i = before; i < messages.shown().size(); ++i)
            shown << messages.shown()[i].text;
        QStringList expected = {QStringLiteral("Закрыть все прочие активные соединения?")};
        if (answers.size() == 2)
            expected << QStringLiteral("Внимание, все несохраненные данные пользователей будут утеряны. Продолжать?");
        expected << kRefused << kFailed;
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(messages.shown()[before + answers.size()].flags, Platform::Ui::Mb::IconError);
        EXPECT_TRUE(Core::DBUpdateFailed);
        EXPECT_TRUE(dm->BASE.isConnected());
        EXPECT_FALSE(journal().contains(QStringLiteral("OpenDatabase")));
    }
    EXPECT_TRUE(other.isConnected());
}

TEST_F(SchemaVersion, FailedVersionReadRunsNoUpdate) {
    setVersion(132);
    db.run({QStringLiteral("CREATE OR ALTER PROCEDURE GET_SALARY_VER RETURNS (VER SMALLINT) AS begin ver = 1/0; suspend; end")});
    for (const bool swallow : {false, true}) {
        SCOPED_TRACE(swallow);
        Platform::Db::ErrorHook previous;
        if (swallow)
            previous = Platform::Db::setErrorHook([](const Platform::Db::DbError &, Platform::Db::StatementKind) {
                return Platform::Db::ErrorOutcome::Swallow;
            });
        const size_t before = messages.shown().size();
        start();
        if (swallow)
            Platform::Db::setErrorHook(previous);
        EXPECT_TRUE(dm->BASE.isConnected());
        EXPECT_TRUE(Core::DBUpdateFailed);
        EXPECT_FALSE(journal().contains(QStringLiteral("RunBatch")));
        if (swallow) {
            EXPECT_EQ(messages.shown().size(), before);
        } else {
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_TRUE(messages.shown().back().text.startsWith(QStringLiteral("Ошибка :")));
            EXPECT_TRUE(messages.shown().back().text.endsWith(QStringLiteral("\r\n3.Соединение с базой [if IsNewProcVer].")));
        }
    }
    // A read that failed never rewrites the version procedure.
    dm.reset();
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = 'GET_SALARY_VER'")).toInt(), 1);
}

TEST_F(SchemaVersion, DialectOneDatabaseIsRaisedThenUpdatedOnTheNextStart) {
    setVersion(50);
    db.run({QStringLiteral("update settings set val = '1' where name = 'DIALECT'")});
    Platform::Db::setSqlDialect({}, db.path(), 1);
    start();
    EXPECT_FALSE(dm->BASE.isConnected());
    EXPECT_TRUE(dm->terminated());
    ASSERT_EQ(messages.texts().size(), 2) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Внимание! Данная ошибка обновления специально вызвана программой.")));
    EXPECT_EQ(messages.texts()[1], QStringLiteral("Внимание! База данных была обновлена до диалекта SQL 3.\r\nНеобходимо перезапустить программу."));
    EXPECT_EQ(messages.shown()[1].flags, Platform::Ui::Mb::SystemModal | Platform::Ui::Mb::SetForeground | Platform::Ui::Mb::TopMost);
    EXPECT_FALSE(journal().contains(QStringLiteral("RunBatch")));
    dm.reset();
    EXPECT_TRUE(QFile::exists(db.folder() + QStringLiteral("/test.dialect1.fbk")));
    EXPECT_EQ(queryValue(QStringLiteral("select ver from GET_SALARY_VER")).toInt(), 21);
    EXPECT_EQ(queryValue(QStringLiteral("select val from settings where name = 'DIALECT'")).toString(), QStringLiteral("3"));
    EXPECT_EQ(queryValue(QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 3);

    configureUpdater("updates=21-22");
    start();
    EXPECT_TRUE(dm->BASE.isConnected());
    EXPECT_EQ(Core::DBVersion, 21);
    EXPECT_FALSE(Core::DBUpdateFailed);
    EXPECT_TRUE(journal().contains(QStringLiteral("before 21-22 cancel=0")));
}

TEST_F(SchemaVersion, OldDialectOneDatabaseGoesStraightToTheUpdate) {
    setVersion(15);
    Platform::Db::setSqlDialect({}, db.path(), 1);
    start();
    EXPECT_TRUE(dm->BASE.isConnected());
    EXPECT_TRUE(journal().contains(QStringLiteral("RunBatch")));
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(dm->BASE.databaseDialect(), 1);
}

TEST_F(SchemaVersion, DialectRaiseWithoutTheToolEndsAndLeavesTheDatabase) {
    setVersion(50);
    Platform::Db::setSqlDialect({}, db.path(), 1);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    start();
    qputenv("PATH", path);
    EXPECT_FALSE(dm->BASE.isConnected());
    EXPECT_TRUE(dm->terminated());
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral(
        "Внимание! В корневой директории программы НЕ обнаружен необходимый для обновления диалекта файл gfix.exe.")}));
    dm.reset();
    EXPECT_EQ(queryValue(QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 1);
    EXPECT_EQ(queryValue(QStringLiteral("select ver from GET_SALARY_VER")).toInt(), 50);
}

// "БД" in the login window switches to another database: the steps after the login work on the
// chosen one, the database of "BDPath" at start stays as it was.
TEST_F(SchemaVersion, StepsAfterTheLoginWorkOnTheDatabaseChosenThere) {
    enum class Step { Update, DialectRaise };
    for (const Step step : {Step::Update, Step::DialectRaise}) {
        SCOPED_TRACE(step == Step::Update ? "update" : "dialect raise");
        TestDatabase chosen;
        ASSERT_TRUE(chosen.isValid());
        setVersion(kCurrent);
        const int version = step == Step::Update ? 132 : 50;
        chosen.run({QStringLiteral("CREATE OR ALTER PROCEDURE GET_SALARY_VER RETURNS (VER SMALLINT) AS begin ver = %1; "
                                   "suspend; end")
                        .arg(version)});
        if (step == Step::DialectRaise) {
            chosen.run({QStringLiteral("update settings set val = '1' where name = 'DIALECT'")});
            Platform::Db::setSqlDialect({}, chosen.path(), 1);
        }
        configureUpdater("count=2;batch=0;updates=132-133");
        Core::startupHooks().login = [this, &chosen](const QString &) {
            // What the login window's "БД" does: the database list stores the choice, and the
            // window connects to it.
            setSetting(QStringLiteral("BDPath"), chosen.params().database);
            Platform::Db::ConnectParams params = Core::DM->BASE.params();
            params.database = chosen.params().database;
            Core::DM->BASE.disconnect();
            Core::DM->BASE.connect(params);
            Core::UserRole = role;
            return std::optional<QString>(QStringLiteral("АдминистраторБазы"));
        };
        start();
        if (step == Step::Update) {
            ASSERT_TRUE(dm->BASE.isConnected());
            EXPECT_EQ(dm->BASE.params().database, chosen.params().database);
            EXPECT_TRUE(journal().contains(QStringLiteral("OpenDatabase(localhost,%1,").arg(chosen.path())))
                << journal().toStdString();
            EXPECT_FALSE(journal().contains(db.path()));
        } else {
            EXPECT_TRUE(dm->terminated());
            dm.reset();
            EXPECT_TRUE(QFile::exists(chosen.folder() + QStringLiteral("/test.dialect1.fbk")));
            EXPECT_FALSE(QFile::exists(db.folder() + QStringLiteral("/test.dialect1.fbk")));
            Platform::Db::Attachment att;
            att.connect(chosen.params());
            Platform::Db::Transaction tr(att);
            Platform::Db::Statement st(tr, QStringLiteral("select mon$sql_dialect from mon$database"));
            st.execute();
            EXPECT_EQ(st.value(0).toInt(), 3);
        }
        // The database named at start is untouched.
        EXPECT_EQ(queryValue(QStringLiteral("select ver from GET_SALARY_VER")).toInt(), kCurrent);
        EXPECT_EQ(queryValue(QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 3);
        dm.reset();
        setSetting(QStringLiteral("BDPath"), db.params().database);
    }
}

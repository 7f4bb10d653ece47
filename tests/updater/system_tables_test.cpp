// Opening a database: the task register, the task list and its display names, and the failures
// of an open.
#include "engine_fixture.h"

#include <platform/db/statement.h>
#include <tests/support_db/db_fixture.h>
#include <updater/engine/backup_utils.h>

#include <QFileInfo>

namespace {

using Testing::TestDatabase;

class OpenDatabaseTest : public Testing::EngineTest {
protected:
    bool open(const TestDatabase &db) { return engine->OpenDatabase(QString(), db.path(), QStringLiteral("SYSDBA")); }
    bool hasTaskTable(const TestDatabase &db) {
        Platform::Db::Attachment att;
        att.connect(db.params());
        Platform::Db::Transaction tr(att);
        Platform::Db::Statement st(
            tr, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'SYS$TASK'"));
        st.execute();
        return st.value(0).toInt() > 0;
    }
};

TEST_F(OpenDatabaseTest, WithoutTheRegisterAndNoTheOpenFails) {
    TestDatabase db(TestDatabase::Mode::Version120);
    ASSERT_TRUE(db.isValid());
    sink.answer(false);
    EXPECT_FALSE(open(db));
    EXPECT_EQ(sink.questions, QStringList{QStringLiteral("Создать необходимые таблицы для поддержки работы модуля?")});
    EXPECT_EQ(logLines().last(), QStringLiteral("Пользователь отказался от создания системных таблиц."));
    EXPECT_TRUE(sink.errors.isEmpty()); // hosted: no boxes
    EXPECT_TRUE(engine->dbMain().isConnected());
    engine->CloseDatabase();
    EXPECT_FALSE(hasTaskTable(db));
}

TEST_F(OpenDatabaseTest, YesCreatesTheRegisterWithThisSystemsTaskAndItsVersion) {
    TestDatabase db(TestDatabase::Mode::Version120);
    ASSERT_TRUE(db.isValid());
    sink.answer(true);
    engine->ApplicationName = QStringLiteral("velgor");
    ASSERT_TRUE(open(db));
    EXPECT_EQ(engine->GetTaskVersion(2), 120);
    EXPECT_EQ(engine->GetTaskNames(), QStringList{QStringLiteral("RUZ <Велгор> (Версия БД: 120)")});
    ASSERT_EQ(sink.tasks.size(), 1);
    EXPECT_EQ(sink.tasks[0].caption, QStringLiteral("RUZ <Велгор>"));
    EXPECT_EQ(sink.tasks[0].task, 2);
    EXPECT_THROW(engine->GetTaskVersion(1), Platform::Db::Error);
    const QStringList log = logLines();
    const QStringList expected = {QStringLiteral("Запускающее приложение: \"velgor\""), QString(),
                                  QStringLiteral("ServName = ") + db.path(), QStringLiteral("UserName = SYSDBA"),
                                  QString(), QStringLiteral("Открытие базы данных..."),
                                  QStringLiteral("База данных успешно открыта."),
                                  QStringLiteral("  Присоединенные пользователи:"), QStringLiteral("    SYSDBA"),
                                  QStringLiteral("Создание системных таблиц...")};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(sink.pagesForward, 0); // hosted: no paging
    EXPECT_EQ(sink.openButtonsStandalone, std::optional<bool>(false));
    // A second open finds the register and asks nothing.
    ASSERT_TRUE(open(db));
    EXPECT_EQ(sink.questions.size(), 1);
}

TEST_F(OpenDatabaseTest, TheTaskRowIsRenamedOthersKeptAndDisplayNamesFollowTheRules) {
    TestDatabase db(TestDatabase::Mode::Bare); // no GET_SALARY_VER
    ASSERT_TRUE(db.isValid());
    db.run({QStringLiteral("create table SYS$TASK (SYS$TASK_CODEMASK integer not null primary key, "
                           "SYS$TASK_NAME varchar(79) not null)"),
            QStringLiteral("insert into SYS$TASK values (2, 'Старое имя')"),
            QStringLiteral("insert into SYS$TASK values (0, 'Что угодно')"),
            QStringLiteral("insert into SYS$TASK values (7, 'Другая задача')")});
    ASSERT_TRUE(open(db));
    EXPECT_TRUE(sink.questions.isEmpty());
    EXPECT_EQ(engine->GetTaskNames(),
              (QStringList{QStringLiteral("<ОБЩИЕ ОБНОВЛЕНИЯ>"), QStringLiteral("RUZ <Велгор> (Версия не определена)"),
                           QStringLiteral("Другая задача (Версия не определена)")}));
    EXPECT_EQ(engine->GetTaskVersion(2), 0);
    // The version procedure is read anew: a version that appears shows at once.
    db.run({QStringLiteral("create procedure GET_SALARY_VER returns (VER smallint) as begin ver = 125; suspend; end")});
    EXPECT_EQ(engine->GetTaskVersion(2), 125);
}

TEST_F(OpenDatabaseTest, ServerNameMakesTheDatabaseName) {
    TestDatabase db;
    ASSERT_TRUE(db.isValid());
    engine->Password = QStringLiteral("-");
    engine->OpenDatabase(QStringLiteral("localhost"), db.path(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(sink.checkInfo, QStringLiteral("localhost:") + db.path());
    EXPECT_TRUE(logLines().contains(QStringLiteral("ServName = localhost:") + db.path()));
    engine->CloseDatabase();
    EXPECT_TRUE(open(db) || !sink.questions.isEmpty());
    EXPECT_EQ(sink.checkInfo, db.path());
}

TEST_F(OpenDatabaseTest, ARefusedConnectionAndAMissingClientLibraryFail) {
    QStringList connectErrors;
    QList<bool> backupErrors;
    engine->OnConnectError = [&](const QString &m) { connectErrors << m; };
    engine->OnBackupError = [&](bool copy) { backupErrors << copy; };
    EXPECT_FALSE(engine->OpenDatabase(QString(), dir.filePath(QStringLiteral("none.fdb")), QStringLiteral("SYSDBA")));
    const QString m = QStringLiteral("Ошибка подключение к базе данных.\rВозможно, вы неправильно ввели пароль или "
                                     "учетной записи с таким именем не существует.");
    EXPECT_EQ(connectErrors, QStringList{m});
    EXPECT_EQ(logLines().last(), m);
    EXPECT_FALSE(engine->dbMain().isConnected());

    const auto previous = Updater::DBUtils::SetClientLibrarySearch([] { return QString(); });
    EXPECT_FALSE(engine->OpenDatabase(QString(), dir.filePath(QStringLiteral("none.fdb")), QStringLiteral("SYSDBA")));
    Updater::DBUtils::SetClientLibrarySearch(previous);
    const QString missing =
        QStringLiteral("Не найдена системная библиотека FireBird. Обратитесь к системному администратору.");
    EXPECT_EQ(backupErrors, QList<bool>{false});
    EXPECT_EQ(sink.windowLog.last(), missing);
    EXPECT_EQ(logLines().last(), missing);
    EXPECT_TRUE(Updater::DBUtils::FindClientLibrary().contains(QStringLiteral("libfbclient")))
        << Updater::DBUtils::FindClientLibrary().toStdString();
}

TEST_F(OpenDatabaseTest, StandaloneOpensTheSelectedEntryAndPagesOn) {
    Updater::Hosted = false;
    EXPECT_FALSE(open(TestDatabase()));
    EXPECT_EQ(sink.errors, QStringList{QStringLiteral("База данных не выбрана.")});

    TestDatabase db(TestDatabase::Mode::Version120);
    ASSERT_TRUE(db.isValid());
    sink.selected = Updater::DatabaseEntry{QStringLiteral("Основная"), QString(), QLatin1Char('"') + db.path() + QLatin1Char('"'), 3};
    sink.answer(true);
    ASSERT_TRUE(engine->OpenDatabase(QStringLiteral("ignored"), QStringLiteral("ignored"), QStringLiteral("SYSDBA")));
    EXPECT_EQ(sink.errors.size(), 2); // the note that the register is missing
    EXPECT_EQ(sink.waitTexts, QStringList{QStringLiteral("Cоединение с базой данных...")});
    EXPECT_FALSE(sink.waitShown);
    EXPECT_EQ(sink.taskInfo, QStringLiteral("Основная"));
    EXPECT_EQ(engine->CurrentBaseIndex, 3);
    EXPECT_EQ(sink.pagesForward, 1);
    EXPECT_EQ(sink.openButtonsStandalone, std::optional<bool>(true));
}

} // namespace

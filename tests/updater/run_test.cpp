// Running one update on the embedded engine: its checks, its sections, the refusal of files
// outside the update folder, the user switch, the restore after a failure and the log's mail.
#include "engine_fixture.h"
#include "recording_mail.h"

#include <platform/db/statement.h>
#include <tests/support_db/db_fixture.h>

namespace {

using Testing::TestDatabase;

class RunTest : public Testing::PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        ASSERT_TRUE(db.isValid());
        Updater::Silent = true;
        engine->CreateBackup = false;
        engine->CurrentTask = 2;
        db.run({QStringLiteral("create table RUN_LOG (WHAT varchar(40), WHO varchar(63))"),
                QStringLiteral("grant all on RUN_LOG to public"),
                QStringLiteral("create procedure CHECK_SKIP returns (CODE integer) as begin CODE = -1; suspend; end"),
                QStringLiteral("create procedure CHECK_FIVE returns (CODE integer) as begin CODE = 5; suspend; end")});
        sink.answer(true);
        ASSERT_TRUE(engine->OpenDatabase(QString(), db.path(), QStringLiteral("SYSDBA")));
        engine->OnCheckError = [this](const QString &m, int code) { checkErrors << QStringLiteral("%1:%2").arg(code).arg(m); };
        engine->OnUpdateError = [this](const QString &m) { updateErrors << m; };
        engine->OnPostProcess = [this](int b, int e) { postProcessed << QStringLiteral("%1-%2").arg(b).arg(e); };
        engine->OnUpdateSuccess = [this](int b, int e) { succeeded << QStringLiteral("%1-%2").arg(b).arg(e); };
    }
    void TearDown() override {
        Updater::Silent = false;
        Updater::ConnectionRestored = true;
        PackageTest::TearDown();
    }
    // A descriptor of task 2 from 133 to 134 with the lines given below its header.
    QString upd(const QString &name, const QStringList &body) {
        return write(name, QStringList{QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"),
                                       QStringLiteral("BEGINVERSION=133"), QStringLiteral("ENDVERSION=134")} +
                               body);
    }
    int run() {
        EXPECT_EQ(engine->BuildUpdateList(2, -1), 1);
        EXPECT_TRUE(engine->CheckUpdate(0, true));
        return engine->RunUpdate();
    }
    // The rows of RUN_LOG and the user-made names of tables and procedures, read on an attachment
    // of their own.
    QStringList rows() const { return query(QStringLiteral("select WHAT || '/' || WHO from RUN_LOG order by 1")); }
    QStringList metadata() const {
        return query(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 "
                                    "union all select trim(rdb$procedure_name) from rdb$procedures "
                                    "where rdb$system_flag = 0 order by 1"));
    }
    QStringList query(const QString &sql) const { return Testing::firstColumn(db.params(), sql); }
    static QString log(const char *what) {
        return QStringLiteral("insert into RUN_LOG values ('%1', CURRENT_USER);").arg(QString::fromUtf8(what));
    }

    TestDatabase db;
    QStringList checkErrors, updateErrors, postProcessed, succeeded;
};

TEST_F(RunTest, ValidateRowsSkipAnOperationOrAreRecorded) {
    upd(QStringLiteral("v.upd"),
        {QStringLiteral("[OPERATION]"), QStringLiteral("NAME=SKIPPED"), QStringLiteral("[VALIDATE PROCNAME=CHECK_SKIP]"),
         QStringLiteral("COMMIT;"), QStringLiteral("[EXECUTE]"), log("skipped"), QStringLiteral("[SUCCESS]"),
         log("skipped success"), QStringLiteral("[OPERATION]"), QStringLiteral("NAME=RECORDED"),
         QStringLiteral("[VALIDATE PROCNAME=check_five]"), QStringLiteral("COMMIT;"), QStringLiteral("[EXECUTE]"),
         log("ran"), QStringLiteral("[SUCCESS]"), log("success")});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("ran/SYSDBA"), QStringLiteral("success/SYSDBA")}));
    ASSERT_EQ(engine->CheckMessages.size(), 2u);
    EXPECT_EQ(engine->CheckMessages[0].Code, -1);
    EXPECT_EQ(engine->CheckMessages[1].Code, 5);
    EXPECT_EQ(engine->CheckMessages[1].Text, QStringLiteral("5"));
    EXPECT_TRUE(engine->Operations.Items(0).IgnoreSection);
    EXPECT_EQ(succeeded, QStringList{QStringLiteral("133-134")});
    // The message of code 5 is seen by the next look at pending errors.
    EXPECT_TRUE(engine->HasCheckErrors());
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Выполнение секции VALIDATE...")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Обновление успешно завершено.")));
}

// The procedure's name comes from the package: anything but the plain name of a procedure of the
// database fails as the check does, and its operation does not run.
TEST_F(RunTest, ValidateWithoutAKnownProcedureFailsAndStopsTheRun) {
    const char *headers[] = {"[VALIDATE]", "[VALIDATE PROCNAME=RUN_LOG]", "[VALIDATE PROCNAME=CHECK_FIVE(1)]",
                             "[VALIDATE PROCNAME=CHECK_FIVE;DELETE]", "[VALIDATE PROCNAME=\"CHECK_FIVE\"--]"};
    const QStringList before = metadata();
    for (const char *header : headers) {
        SCOPED_TRACE(header);
        checkErrors.clear();
        const QString path = upd(QStringLiteral("v.upd"),
                                 {QStringLiteral("[OPERATION]"), QString::fromUtf8(header), log("validate"),
                                  QStringLiteral("[EXECUTE]"), log("execute"), QStringLiteral("[OPERATION]"),
                                  QStringLiteral("[EXECUTE]"), log("later")});
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(checkErrors, QStringList{QStringLiteral("0:Ошибка исполнения секции Validate.")});
        ASSERT_FALSE(engine->CheckMessages.empty());
        EXPECT_EQ(engine->CheckMessages.back().Code, 1);
        EXPECT_EQ(sink.statusColour, Updater::StatusColour::Maroon);
        EXPECT_EQ(rows(), QStringList{QStringLiteral("validate/SYSDBA")}); // the check's own statements ran
        db.run({QStringLiteral("delete from RUN_LOG")});
        QFile::remove(path);
    }
    EXPECT_EQ(metadata(), before);
    EXPECT_TRUE(sink.statusHistory.contains(QStringLiteral("ОБНОВЛЕНИЕ ПРОИЗВЕСТИ НЕВОЗМОЖНО ТАК КАК ОБНАРУЖЕНЫ ОШИБКИ.")));
}

TEST_F(RunTest, AFailingExecuteRunsErrorAndNothingAfterIt) {
    upd(QStringLiteral("f.upd"),
        {QStringLiteral("[OPERATION]"), QStringLiteral("NAME=FIRST"), QStringLiteral("[EXECUTE]"), log("first"),
         QStringLiteral("[OPERATION]"), QStringLiteral("NAME=BROKEN"), QStringLiteral("[EXECUTE]"), log("broken"),
         QStringLiteral("insert into NO_SUCH_TABLE values (1);"), QStringLiteral("[SUCCESS]"), log("not success"),
         QStringLiteral("[ERROR]"), log("error"), QStringLiteral("[OPERATION]"), QStringLiteral("[VALIDATE PROCNAME=CHECK_FIVE]"),
         log("later validate"), QStringLiteral("[EXECUTE]"), log("later")});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("broken/SYSDBA"), QStringLiteral("error/SYSDBA"),
                                   QStringLiteral("first/SYSDBA")}));
    EXPECT_EQ(updateErrors, QStringList{QStringLiteral("Ошибка исполнения секции Execute.")});
    EXPECT_EQ(postProcessed, QStringList{QStringLiteral("133-134")});
    EXPECT_TRUE(succeeded.isEmpty());
    EXPECT_FALSE(engine->InProgress);
    EXPECT_EQ(QDir::currentPath(), work);
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Ошибка исполнения секции Execute.")));
    EXPECT_EQ(lines.last(), QStringLiteral("Ошибка обновления."));
    EXPECT_TRUE(sink.statusHistory.contains(QStringLiteral(
        " ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\r ОБРАТИТЕСЬ ЗА ПОМОЩЬЮ К РАЗРАБОТЧИКАМ СИСТЕМЫ.")));
    EXPECT_FALSE(sink.buttonsLocked || sink.busyCursor);
}

TEST_F(RunTest, AFailedRunIsRestoredFromTheBackupMadeBeforeIt) {
    engine->CreateBackup = true;
    engine->AutoRestore = true;
    upd(QStringLiteral("f.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE]"), log("first"),
                                  QStringLiteral("create table MADE_BY_RUN (A integer);"),
                                  QStringLiteral("insert into NO_SUCH_TABLE values (1);")});
    const QStringList before = metadata();
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(engine->BackupMade);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(metadata(), before);
    EXPECT_TRUE(logLines().contains(QStringLiteral("База данных из резервной копии восстановлена.")));
}

TEST_F(RunTest, EmptySectionsSucceed) {
    upd(QStringLiteral("e.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("NAME=EMPTY"), QStringLiteral("[VALIDATE]"),
                                  QStringLiteral("[EXECUTE]"), QStringLiteral("   "), QStringLiteral("[SUCCESS]"),
                                  QStringLiteral("[ERROR]"), QStringLiteral("[OPERATION]")});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(succeeded, QStringList{QStringLiteral("133-134")});
    EXPECT_EQ(logLines().last(), QStringLiteral("Обновление успешно завершено."));
    EXPECT_EQ(sink.status, QStringLiteral(" ОБНОВЛЕНИЕ УСПЕШНО ЗАВЕРШЕНО.\r НАЖМИТЕ \"ДАЛЕЕ\" ДЛЯ ПРОВЕРКИ ДРУГИХ ВОЗМОЖНЫХ ОБНОВЛЕНИЙ."));
    EXPECT_TRUE(sink.windowLog.contains(QStringLiteral("Текущая операция: EMPTY")));
}

// Every file of the update is looked at before its first operation: a package naming a file
// that is missing or lies outside the update folder runs nothing and changes nothing.
TEST_F(RunTest, PackagesNamingFilesOutsideOrMissingRunNothing) {
    write(QStringLiteral("outside.sql"), {QStringLiteral("create table OUTSIDE_RAN (A integer);")}, work);
    copyFixture(QStringLiteral("input_outside.sql"));
    const QStringList before = metadata();
    const struct {
        const char *name;
        QStringList second;
        QString refusal;
    } cases[] = {
        {"section_file_outside.upd", {}, QStringLiteral("Путь к файлу выходит за пределы папки обновления: ") +
                                             engine->UpdateDir + QStringLiteral("/../OUTSIDE.SQL")},
        {"input.upd", {QStringLiteral("[EXECUTE FILENAME=INPUT_OUTSIDE.SQL]")},
         QStringLiteral("Путь к файлу выходит за пределы папки обновления: ../outside.sql")},
        {"missing.upd", {QStringLiteral("[SUCCESS FILENAME=NONE.SQL]")}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.second.isEmpty()
                                 ? copyFixture(QString::fromLatin1(c.name))
                                 : upd(QString::fromLatin1(c.name), QStringList{QStringLiteral("[OPERATION]"),
                                                                                QStringLiteral("[EXECUTE]"), log("first"),
                                                                                QStringLiteral("[OPERATION]")} +
                                                                        c.second);
        EXPECT_EQ(run(), 1);
        const QStringList lines = logLines();
        if (!c.refusal.isEmpty())
            EXPECT_TRUE(lines.contains(c.refusal)) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
            return l.startsWith(QStringLiteral("Файл обновления секции ")) && l.endsWith(QStringLiteral(" не найден."));
        }));
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_EQ(metadata(), before);
        QFile::remove(path);
    }
}

TEST_F(RunTest, ScriptParametersGoIntoExecuteOnly) {
    engine->ScriptParams = {QStringLiteral("who#O'Neil")};
    upd(QStringLiteral("p.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE]"),
                                  QStringLiteral("insert into RUN_LOG values ('execute', %%Who%%);"),
                                  QStringLiteral("[SUCCESS]"), QStringLiteral("insert into RUN_LOG values ('success', '%%WHO%%');")});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("execute/O'Neil"), QStringLiteral("success/%%WHO%%")}));
}

TEST_F(RunTest, TheUserSwitchIsUndoneBeforeTheErrorSection) {
    engine->HostedUsers = {QStringLiteral("alice=её пароль")};
    upd(QStringLiteral("u.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE USERNAME=ALICE]"), log("execute"),
                                  QStringLiteral("insert into NO_SUCH_TABLE values (1);"), QStringLiteral("[ERROR]"),
                                  log("error")});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("error/SYSDBA"), QStringLiteral("execute/ALICE")}));
    EXPECT_TRUE(Updater::ConnectionRestored);
    EXPECT_EQ(engine->dbMain().params().user, QStringLiteral("SYSDBA"));
    const QStringList lines = logLines();
    const qsizetype from = lines.indexOf(QStringLiteral("Переключение соединения. Пользователь = ALICE"));
    ASSERT_GE(from, 0);
    EXPECT_EQ(lines.mid(from + 1, 1), QStringList{QStringLiteral("Переключение выполнено успешно.")});
    EXPECT_GT(lines.indexOf(QStringLiteral("Соединение успешно восстановлено.")), from);
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("её пароль")));
}

TEST_F(RunTest, AFailedRunMailsItsLogOnceEachTimeAndNotWithTheLogOff) {
    Testing::RecordingMailClient mail;
    setLibrarySetting(Updater::SupportAddressSetting, QStringLiteral("support@example.ru"));
    upd(QStringLiteral("f.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE]"),
                                  QStringLiteral("insert into NO_SUCH_TABLE values (1);")});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(mail.sent.size(), 2u);
    for (const Updater::MapiMessage &m : mail.sent) {
        EXPECT_EQ(m.subject, QStringLiteral("RUZ <Велгор> (Версия БД: 133)"));
        ASSERT_EQ(m.recips.size(), 1u);
        EXPECT_EQ(m.recips[0].address, QStringLiteral("SMTP:support@example.ru"));
        ASSERT_EQ(m.files.size(), 1u);
        EXPECT_EQ(m.files[0].pathName, engine->LogFile);
    }
    engine->LogEnabled = false;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(mail.sent.size(), 2u);
}

TEST_F(RunTest, BadDescriptorsEndTheStepBeforeAnyStatement) {
    const QStringList before = metadata();
    write(QStringLiteral("n.upd"), {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"), QStringLiteral("ENDVERSION=x")});
    EXPECT_THROW(engine->BuildUpdateList(2, -1), Platform::Db::Error);
    QFile::remove(engine->UpdateDir + QStringLiteral("/n.upd"));
    upd(QStringLiteral("s.upd"), {QStringLiteral("[EXECUTE]"), log("execute"), QStringLiteral("[OPERATION]")});
    ASSERT_EQ(engine->BuildUpdateList(2, -1), 1);
    EXPECT_THROW(engine->CheckUpdate(0, true), Platform::Db::Error);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(metadata(), before);
}

TEST_F(RunTest, PendingNamesAndTheWizardsListOfATaskAboveEveryVersionedUpdate) {
    auto header = [&](const char *name, const QStringList &keys) {
        write(QString::fromLatin1(name), QStringList{QStringLiteral("[HEADER]"), QStringLiteral("TASK=2")} + keys);
    };
    header("a.upd", {QStringLiteral("BEGINVERSION=100"), QStringLiteral("ENDVERSION=101")});
    header("b.upd", {QStringLiteral("BEGINVERSION=101"), QStringLiteral("ENDVERSION=102"), QStringLiteral("CAPTION=вторая")});
    header("c.upd", {QStringLiteral("GLOBALEND")});
    header("d.upd", {QStringLiteral("GLOBALBEGIN"), QStringLiteral("CAPTION=начало")});
    EXPECT_TRUE(engine->GetPendingUpdateNames(2) ==
                (QStringList{QStringLiteral("Первоначальное обновление (НАЧАЛО)"), QStringLiteral("Заключительное обновление")}));
    EXPECT_EQ(engine->CurrentTask, 2);
    header("e.upd", {QStringLiteral("BEGINVERSION=133"), QStringLiteral("ENDVERSION=134")});
    EXPECT_EQ(engine->GetPendingUpdateNames(2),
              (QStringList{QStringLiteral("Первоначальное обновление (НАЧАЛО)"), QStringLiteral("Обновление с версии 133 до 134"),
                           QStringLiteral("Заключительное обновление")}));
    QFile::remove(engine->UpdateDir + QStringLiteral("/e.upd"));

    Updater::Hosted = false;
    Updater::Silent = false;
    engine->FillUpdateList(false);
    EXPECT_EQ(sink.errors, QStringList{QStringLiteral("Задача не выбрана.")});
    sink.selectedTask = Updater::TaskItem{QStringLiteral("RUZ <Велгор>"), 133, 2, QStringLiteral("RUZ <Велгор> (Версия БД: 133)")};
    engine->FillUpdateList(false);
    ASSERT_EQ(sink.updateRows.size(), 2);
    EXPECT_EQ(sink.updateRows[0].text, QStringLiteral("Предварительное обновление (НАЧАЛО)"));
    EXPECT_EQ(sink.updateRows[1].text, QStringLiteral("Заключительное обновление"));
    EXPECT_EQ(Updater::UpdateList[size_t(sink.updateRows[1].index)].Kind, Updater::TUpdateRecord::Final);
    EXPECT_TRUE(sink.packageUpdatingEnabled && sink.packageUpdatingVisible);
    EXPECT_EQ(sink.pages, QList<Updater::WizardPage>{Updater::WizardPage::Update});
    EXPECT_TRUE(logLines().contains(QStringLiteral("Номер выбранной задачи 2 (RUZ <Велгор> (Версия БД: 133))")));
    sink.pages.clear();
    sink.options.showGlobalUpdates = false;
    engine->FillUpdateList(true);
    EXPECT_TRUE(sink.updateRows.isEmpty());
    EXPECT_FALSE(sink.packageUpdatingVisible);
    EXPECT_TRUE(sink.pages.isEmpty());
    Updater::Hosted = true;
}

TEST_F(RunTest, TheWizardPreparesItsSelectedRowAndFollowsItsBoxes) {
    Updater::Hosted = false;
    Updater::Silent = false;
    EXPECT_TRUE(engine->CheckUpdate(-1, false));
    EXPECT_EQ(sink.pages, QList<Updater::WizardPage>{Updater::WizardPage::Task});
    sink.updateRows = {{QStringLiteral("x"), 0}};
    EXPECT_TRUE(engine->CheckUpdate(-1, false));
    EXPECT_EQ(sink.errors, QStringList{QStringLiteral("Обновление не выбрано.")});

    upd(QStringLiteral("w.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[VALIDATE PROCNAME=CHECK_FIVE]"),
                                  QStringLiteral("COMMIT;"), QStringLiteral("[EXECUTE]"), log("ran")});
    sink.selectedTask = Updater::TaskItem{QStringLiteral("RUZ <Велгор>"), 133, 2, QStringLiteral("RUZ <Велгор> (Версия БД: 133)")};
    sink.pages.clear();
    engine->FillUpdateList(false);
    ASSERT_EQ(sink.selectedUpdate, std::optional<int>(0));
    sink.windowLog = {QStringLiteral("old")};
    EXPECT_TRUE(engine->CheckUpdate(-1, false));
    EXPECT_EQ(engine->CurrentIndex, 0);
    EXPECT_EQ(sink.windowLog, (QStringList{QString(), QStringLiteral("Обновление с версии 133 до 134")}));
    // No check message to show: straight on to the prepare page.
    EXPECT_EQ(sink.pages, (QList<Updater::WizardPage>{Updater::WizardPage::Update, Updater::WizardPage::Check,
                                                        Updater::WizardPage::Prepare}));
    EXPECT_FALSE(engine->HasCheckErrors());
    EXPECT_EQ(sink.pagesForward, 1);

    sink.options.createBackup = false;
    EXPECT_EQ(engine->RunUpdate(), 0);
    EXPECT_EQ(sink.pages.last(), Updater::WizardPage::Finish);
    EXPECT_FALSE(engine->BackupMade);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("ran/SYSDBA")});
    // The message of code 5 the run recorded stops the wizard at its next look.
    EXPECT_TRUE(engine->HasCheckErrors());
    EXPECT_EQ(sink.errors.last(), QStringLiteral("ОБНОВЛЕНИЕ ПРОИЗВЕСТИ НЕВОЗМОЖНО ТАК КАК ОБНАРУЖЕНЫ ОШИБКИ."));
    EXPECT_EQ(sink.pages.last(), Updater::WizardPage::Task);
    Updater::Hosted = true;
}

TEST_F(RunTest, AutocommitIgnoredErrorsAndPostProcessing) {
    // Without automatic commit a failing EXECUTE takes back its own earlier statements.
    upd(QStringLiteral("a.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE autocommit=off]"), log("taken back"),
                                  QStringLiteral("insert into NO_SUCH_TABLE values (1);")});
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(logLines().contains(QStringLiteral("Режим автокоммита = Нет")));

    // An operation that ignores errors passes over its failing statement and the run goes on.
    upd(QStringLiteral("a.upd"), {QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE IGNOREERRORS=ON]"),
                                  QStringLiteral("insert into NO_SUCH_TABLE values (1);"), log("after"),
                                  QStringLiteral("[OPERATION]"), QStringLiteral("[EXECUTE]"), log("next")});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("after/SYSDBA"), QStringLiteral("next/SYSDBA")}));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Внимание: контроль ошибок в файле настроек был отключен")));
    EXPECT_FALSE(Updater::ScriptIgnoreErrors); // the next operation did not ignore them

    engine->OnPostProcess = [](int, int) { throw Platform::Db::Error(QStringLiteral("отказ хоста")); };
    upd(QStringLiteral("a.upd"), {QStringLiteral("[OPERATION]")});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(updateErrors.last(), QStringLiteral("Ошибка пользовательской пост-обработки: отказ хоста"));
}

} // namespace

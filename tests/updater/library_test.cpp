// The built updater library driven by the program's own start-up: a version-120 database is
// brought to the current schema by the packages of the build, a failing package leaves it as it
// was, and hostile packages or a backup that cannot be written change nothing.
#include "answer_questions.h"
#include "package_signing.h"
#include "schema_snapshot.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <db/main/manifest.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Testing::TestDatabase;

const QString kBinary = QStringLiteral(VELGOR_BINARY_DIR);

// What the update window showed while the library worked, read from the window itself.
struct WindowWatch {
    bool shown = false;
    QString log;
    QString message;
    QColor messageColour;
    bool maroon = false; // the status was maroon at some point
};

class LibraryStartup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        ASSERT_TRUE(program.isValid());
        Core::resetRunState();
        Core::AppPath = program.path();
        update = program.path() + QStringLiteral("/Update");
        QDir().mkpath(update);
        ASSERT_TRUE(QFile::copy(kBinary + QStringLiteral("/bin/libQVUpdate.so"),
                                program.path() + QStringLiteral("/libQVUpdate.so")));
        {
            Core::TIniValues settings(Core::ProgramRegKey);
            settings.WriteString(QStringLiteral("BDPath"), db.params().database);
            settings.WriteString(QStringLiteral("BDAlias"), QStringLiteral("Тест"));
        }
        Core::StartupHooks &hooks = Core::startupHooks();
        hooks.lacksAccessColumn = [](Platform::Db::Transaction &) { return false; };
        hooks.login = [](const QString &) {
            Core::UserRole = -2; // the database administrator
            return std::optional<QString>(QStringLiteral("АдминистраторБазы"));
        };
        db.run({QStringLiteral("create table KEPT_ROWS (A integer)"), QStringLiteral("insert into KEPT_ROWS values (7)")});
    }
    void TearDown() override {
        dm.reset();
        Core::resetStartupHooks();
        Core::resetRunState();
        Core::AppPath.clear();
        Platform::Settings::Registry r;
        r.deleteKey(Core::ProgramRegKey);
    }
    // The build's packages into the program's "Update", all or those of the versions given.
    void copyPackages(const QList<int> &versions = {}) const {
        for (int v = 121; v <= Db::kMainSchemaVersion; ++v)
            if (versions.isEmpty() || versions.contains(v))
                ASSERT_TRUE(Testing::CopyPackage(kBinary + QStringLiteral("/bin/Update/update_%1.zip").arg(v),
                                                 update + QStringLiteral("/update_%1.zip").arg(v)));
    }
    // A package made by the build's packer from a script of our own.
    void pack(int version, const QString &script) const {
        QTemporaryDir scripts;
        const QString path = scripts.filePath(QStringLiteral("%1.sql").arg(version));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        QProcess packer;
        packer.start(kBinary + QStringLiteral("/tools/update_packer/velgor_update_packer"),
                     {QStringLiteral("--key"), Testing::PackageSigningKey(), update, QStringLiteral("2"), path});
        ASSERT_TRUE(packer.waitForFinished());
        ASSERT_EQ(packer.exitCode(), 0) << packer.readAllStandardError().toStdString();
    }
    // Runs the start-up; every question of the library is answered Yes, and the window is watched.
    void start() {
        watch = {};
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *w = Testing::updateWindow(); w && w->isVisible()) {
                watch.shown = true;
                if (auto *log = w->findChild<QPlainTextEdit *>(QStringLiteral("mmLog")))
                    watch.log = log->toPlainText();
                if (auto *message = w->findChild<QLabel *>(QStringLiteral("lbMessage"))) {
                    watch.message = message->text();
                    watch.messageColour = message->palette().color(QPalette::WindowText);
                    watch.maroon = watch.maroon || watch.messageColour == QColor(0x80, 0, 0);
                }
            }
        });
        timer.start();
        Testing::askedQuestions().clear();
        Testing::answerQuestionsYes();
        Core::resetRunState();
        Core::AppPath = program.path();
        dm = std::make_unique<Core::TDM>();
        dm->DataModuleCreate();
    }
    int version() const {
        Platform::Db::Attachment att;
        att.connect(db.params());
        Platform::Db::Transaction tr(att);
        return Testing::committedScalar(tr, QStringLiteral("select VER from GET_SALARY_VER")).toInt();
    }
    QString logText() const {
        QFile f(program.path() + QStringLiteral("/log.txt"));
        return f.open(QIODevice::ReadOnly) ? Platform::Text::fromCp1251(f.readAll()) : QString();
    }
    // Two snapshots hold the same lines; the differing lines are named.
    static void expectSame(const QStringList &actual, const QStringList &expected) {
        const std::string difference = Testing::SnapshotDifference(actual, expected);
        EXPECT_TRUE(difference.empty()) << difference;
    }
    static bool noUpdateWindow() { return Testing::updateWindow() == nullptr; }

    TestDatabase db{TestDatabase::Mode::Version120};
    QTemporaryDir program;
    QString update;
    Testing::MessageRecorder messages;
    std::unique_ptr<Core::TDM> dm;
    WindowWatch watch;
};

// The version-120 database ends equal to the build's database of the current version.
TEST_F(LibraryStartup, AVersion120DatabaseIsBroughtToTheCurrentSchema) {
    copyPackages();
    const QStringList before = Testing::SchemaSnapshot(db.params());
    start();
    ASSERT_TRUE(dm->BASE.isConnected());
    EXPECT_FALSE(Core::DBUpdateFailed) << messages.texts().join(QLatin1Char('\n')).toStdString() << logText().toStdString();
    EXPECT_TRUE(Core::DBVersionText.endsWith(QStringLiteral(" !!! Произведено обновление базы до версии %1").arg(Db::kMainSchemaVersion)));
    EXPECT_EQ(version(), Db::kMainSchemaVersion);
    EXPECT_EQ(Testing::askedQuestions().join(QLatin1Char('\n')).toStdString(),
              "Создать необходимые таблицы для поддержки работы модуля?");
    EXPECT_TRUE(watch.shown);
    qsizetype at = 0;
    for (int v = 121; v <= Db::kMainSchemaVersion; ++v) {
        const qsizetype found = watch.log.indexOf(QStringLiteral("Обновление с версии %1 до %2").arg(v - 1).arg(v), at);
        ASSERT_GE(found, at) << v << "\n" << watch.log.toStdString();
        at = found;
    }
    EXPECT_TRUE(watch.message.startsWith(QStringLiteral(" ОБНОВЛЕНИЕ УСПЕШНО ЗАВЕРШЕНО."))) << watch.message.toStdString();
    EXPECT_TRUE(noUpdateWindow());
    dm.reset();

    TestDatabase built;
    ASSERT_TRUE(built.isValid());
    built.run({QStringLiteral("create table KEPT_ROWS (A integer)"), QStringLiteral("insert into KEPT_ROWS values (7)")});
    const QStringList upgraded = Testing::SchemaSnapshot(db.params());
    EXPECT_NE(upgraded, before);
    expectSame(upgraded, Testing::SchemaSnapshot(built.params()));
}

// The third statement of a package in the middle of the chain fails: the batch fails, the status
// is maroon, and the database is the one from before the batch.
TEST_F(LibraryStartup, AFailingPackageInTheMiddleLeavesTheDatabaseAsItWas) {
    copyPackages({121, 122, 123});
    pack(124, QStringLiteral("CREATE TABLE MADE_BY_124 (A INTEGER);\nINSERT INTO KEPT_ROWS VALUES (124);\n"
                             "INSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    const QStringList before = Testing::SchemaSnapshot(db.params());
    start();
    EXPECT_TRUE(Core::DBUpdateFailed);
    EXPECT_TRUE(watch.shown);
    EXPECT_TRUE(watch.maroon);
    EXPECT_TRUE(watch.log.contains(QStringLiteral("Обновление с версии 123 до 124")));
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Обновление БД завершено с ошибками."))) << messages.texts().join(QLatin1Char('\n')).toStdString();
    dm.reset();
    EXPECT_EQ(version(), 120);
    expectSame(Testing::SchemaSnapshot(db.params()), before);
    EXPECT_TRUE(noUpdateWindow());
}

// A package the library refuses is reported, the program ends as after any error of the update,
// and nothing of the database changes.
TEST_F(LibraryStartup, HostilePackagesChangeNothing) {
    const char *fixtures[] = {"zip_entry_escapes_dir.zip", "zip_entry_absolute.zip", "zip_entry_link.zip",
                              "zip_truncated.zip", "zip_damaged_entry.zip"};
    const QStringList before = Testing::SchemaSnapshot(db.params());
    for (const char *name : fixtures) {
        SCOPED_TRACE(name);
        QDir(update).removeRecursively();
        QDir().mkpath(update);
        copyPackages({121});
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/tests/updater/fixtures/") + QLatin1String(name),
                                update + QStringLiteral("/") + QLatin1String(name)));
        // Signed, so that it is the archive itself that is refused.
        Testing::SignPackageFile(update + QStringLiteral("/") + QLatin1String(name));
        const size_t shownBefore = messages.shown().size();
        start();
        // The error reaches the start-up's error trap, which ends the program.
        EXPECT_TRUE(dm->terminated());
        QStringList shown;
        for (size_t i = shownBefore; i < messages.shown().size(); ++i)
            shown << messages.shown()[i].text;
        EXPECT_TRUE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Ошибка распаковки zip-архива \"")))
            << shown.join(QLatin1Char('\n')).toStdString();
        dm.reset();
        EXPECT_EQ(version(), 120);
        expectSame(Testing::SchemaSnapshot(db.params()), before);
    }
}

// Version 133's own script fails late, after the place where its version marker once stood. With a
// support address and no mail program, the hosted batch shows no box (none is answered here:
// one would hang the test), restores the database first and only then offers its log, and the
// database comes back whole: every row, the generators, the page size, the old version.
TEST_F(LibraryStartup, AFailureLateInTheLastScriptBringsTheDatabaseBackWhole) {
    QList<int> earlier;
    for (int v = 121; v < Db::kMainSchemaVersion; ++v)
        earlier << v;
    copyPackages(earlier);
    QFile real(QStringLiteral(VELGOR_SOURCE_DIR "/db/main/versions/%1.sql").arg(Db::kMainSchemaVersion));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    QString script = QString::fromUtf8(real.readAll());
    const qsizetype marker = script.lastIndexOf(QStringLiteral("SET TERM ^ ;"));
    ASSERT_GT(marker, script.size() / 2);
    script.insert(marker, QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    pack(Db::kMainSchemaVersion, script);
    // The library keeps its settings where its own copy of the settings layer looks: the
    // folder of VELGOR_SETTINGS_DIR.
    QTemporaryDir librarySettings;
    qputenv("VELGOR_SETTINGS_DIR", librarySettings.path().toLocal8Bit());
    {
        const QString testRoot = Platform::Settings::settingsRoot();
        Platform::Settings::setSettingsRoot(librarySettings.path());
        Platform::Settings::Registry settings;
        settings.openKey(QStringLiteral("Software\\Quovell\\QVModules\\QVUpdate"), true);
        settings.writeString(QStringLiteral("SupportEmail"), QStringLiteral("support@example.org"));
        Platform::Settings::setSettingsRoot(testRoot);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", program.path().toLocal8Bit()); // no mail program to be found
    const QStringList before = Testing::SchemaSnapshot(db.params());
    const int pageSize = [&] {
        Platform::Db::Attachment att;
        att.connect(db.params());
        return att.pageSize();
    }();
    start();
    qputenv("PATH", path);
    qunsetenv("VELGOR_SETTINGS_DIR");
    EXPECT_TRUE(Core::DBUpdateFailed);
    EXPECT_TRUE(watch.log.contains(QStringLiteral("Обновление с версии %1 до %2").arg(Db::kMainSchemaVersion - 1).arg(Db::kMainSchemaVersion)));
    const QString log = logText();
    const qsizetype restored = log.indexOf(QStringLiteral("База данных из резервной копии восстановлена."));
    EXPECT_GE(restored, 0) << log.toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral("Письмо с описанием ошибки не отправлено")), restored) << log.toStdString();
    EXPECT_FALSE(messages.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Письмо")));
    dm.reset();
    EXPECT_EQ(version(), 120);
    expectSame(Testing::SchemaSnapshot(db.params()), before);
    Platform::Db::Attachment att;
    att.connect(db.params());
    EXPECT_EQ(att.pageSize(), pageSize);
}

TEST_F(LibraryStartup, ABackupThatCannotBeWrittenRunsNoUpdate) {
    copyPackages();
    // The backup folder cannot be made: a file stands where it would be.
    QFile blocker(program.path() + QStringLiteral("/BACKUP"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList before = Testing::SchemaSnapshot(db.params());
    start();
    EXPECT_TRUE(Core::DBUpdateFailed);
    dm.reset();
    EXPECT_EQ(version(), 120);
    expectSame(Testing::SchemaSnapshot(db.params()), before);
}

} // namespace

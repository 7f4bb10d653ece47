// The built library through its exports and interface alone: what it shows of itself, reference
// counting, the edge cases of its slots and of a batch.
#include "answer_questions.h"
#include "package_signing.h"

#include <platform/zip/zip_archive.h>

#include <core/data/updater_interface.h>
#include <platform/db/statement.h>
#include <platform/text/codepage.h>
#include <tests/support_db/db_fixture.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

using Testing::TestDatabase;

QString text(const char *s) { return s ? Platform::Text::fromCp1251(s) : QStringLiteral("<nil>"); }
QByteArray cp(const QString &s) { return Platform::Text::toCp1251(s); }

class LibraryInterface : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        ASSERT_TRUE(work.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        update = work.path() + QStringLiteral("/Update");
        QDir().mkpath(update);
        handle = ::dlopen(VELGOR_BINARY_DIR "/bin/libQVUpdate.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        auto *getInterface = reinterpret_cast<Core::QVUpdate_GetInterfaceFn *>(::dlsym(handle, "QVUpdate_GetInterface"));
        ASSERT_NE(getInterface, nullptr);
        getInterface(&u);
        ASSERT_NE(u, nullptr);
        db.run({QStringLiteral("create table RUN_LOG (WHAT varchar(40))"), versionProcedure(100),
                QStringLiteral("create procedure CHECK_FIVE returns (CODE integer) as begin CODE = 5; suspend; end")});
        Testing::answerQuestionsYes();
        u->SetLog(true, true, cp(work.filePath(QStringLiteral("updblog.txt"))).constData());
        u->SetCreateBackup(false);
        ASSERT_TRUE(u->OpenDatabase("", cp(db.path()).constData(), "SYSDBA", "", false));
        ASSERT_TRUE(u->SetUpdateDir(cp(update).constData()));
        u->SetOnBeforeUpdate({&before, this});
        u->SetCurrentTask(2);
    }
    void TearDown() override {
        if (u) {
            u->CloseDatabase();
            EXPECT_EQ(u->Release(), 0);
        }
        EXPECT_EQ(Testing::updateWindow(), nullptr); // nothing of the object is left
        if (handle)
            ::dlclose(handle);
        QDir::setCurrent(m_previous);
    }
    static QString versionProcedure(int version) {
        return QStringLiteral("create or alter procedure GET_SALARY_VER returns (VER smallint) as begin ver = %1; "
                              "suspend; end").arg(version);
    }
    // The update folder the library works in now: the unpack folder once a package was found.
    QString currentUpdateDir() const { return text(u->GetUpdateDir()); }
    // A descriptor in a signed package "<name>.zip" of its own, in the current update folder.
    void descriptor(const QString &name, const QStringList &header, const QStringList &body) const {
        const QByteArray bytes = cp((QStringList{QStringLiteral("[HEADER]"), QStringLiteral("TASK=2")} + header +
                                     QStringList{QStringLiteral("[OPERATION]")} + body)
                                        .join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        const QString zipPath = currentUpdateDir() + QLatin1Char('/') + name + QStringLiteral(".zip");
        Platform::Zip::ZipWriter zip(zipPath);
        zip.addBytes(name, bytes, {});
        zip.commit();
        Testing::SignPackageFile(zipPath);
    }
    void versioned(int from, int to, const QString &name = {}, const QStringList &extra = {}) const {
        descriptor(name.isEmpty() ? QStringLiteral("%1.upd").arg(to) : name,
                   {QStringLiteral("BEGINVERSION=%1").arg(from), QStringLiteral("ENDVERSION=%1").arg(to)},
                   QStringList{QStringLiteral("[EXECUTE]"), QStringLiteral("insert into RUN_LOG values ('%1-%2');").arg(from).arg(to)} +
                       extra +
                       QStringList{QStringLiteral("SET TERM ^ ;"), versionProcedure(to) + QStringLiteral("^"),
                                   QStringLiteral("SET TERM ; ^")});
    }
    QStringList rows() const { return Testing::firstColumn(db.params(), QStringLiteral("select WHAT from RUN_LOG order by 1")); }
    QString status() const {
        QWidget *w = Testing::updateWindow();
        auto *label = w ? w->findChild<QLabel *>(QStringLiteral("lbMessage")) : nullptr;
        return label ? label->text() : QString();
    }
    QString logText() const {
        QFile f(work.filePath(QStringLiteral("updblog.txt")));
        return f.open(QIODevice::ReadOnly) ? Platform::Text::fromCp1251(f.readAll()) : QString();
    }
    static void before(void *data, void *, std::int32_t b, std::int32_t e, bool *cancel) {
        auto *self = static_cast<LibraryInterface *>(data);
        self->seen << QStringLiteral("%1-%2").arg(b).arg(e);
        *cancel = self->seen.size() == self->cancelAt;
    }
    static void updateError(void *data, void *, const char *msg) {
        static_cast<QStringList *>(data)->append(text(msg));
    }

    TestDatabase db;
    QTemporaryDir work;
    QString update;
    void *handle = nullptr;
    Core::IqvUpdateDB *u = nullptr;
    QStringList seen;
    int cancelAt = 0;

private:
    QString m_previous;
};

TEST_F(LibraryInterface, ShowsItsThreeExportsAndAnsweredForItsInterfaceOnly) {
    auto *getVersion = reinterpret_cast<Core::QVUpdate_GetVersionFn *>(::dlsym(handle, "QVUpdate_GetVersion"));
    ASSERT_NE(getVersion, nullptr);
    EXPECT_EQ(getVersion(), 10);
    EXPECT_NE(::dlsym(handle, "QVUpdate_RunStandalone"), nullptr);
    // Nothing of what the library is made of is visible to its host.
    for (const char *hidden : {"_ZN7Updater6HostedE", "_ZN7Updater10UpdateListE", "_ZN8Platform4Text9toCp1251ERK7QString"})
        EXPECT_EQ(::dlsym(handle, hidden), nullptr) << hidden;

    void *same = nullptr;
    EXPECT_EQ(u->QueryInterface(Core::IID_IqvUpdateDB, &same), Core::QV_S_OK);
    EXPECT_EQ(same, static_cast<void *>(u));
    EXPECT_EQ(u->Release(), 1);
    const Core::QvGuid other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    void *none = &same;
    EXPECT_EQ(u->QueryInterface(other, &none), Core::QV_E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(u->AddRef(), 2);
    EXPECT_EQ(u->Release(), 1);
    EXPECT_NE(Testing::updateWindow(), nullptr);
    EXPECT_EQ(Testing::updateWindow()->windowTitle(), QStringLiteral("КВОВЕЛЛ - Обновление"));
}

TEST_F(LibraryInterface, UpdateQueriesSetTheTaskAndNameNothingPastTheCount) {
    versioned(100, 101);
    versioned(101, 102);
    EXPECT_EQ(u->GetUpdateCount(7), 0);
    EXPECT_EQ(u->GetCurrentTask(), 7);
    EXPECT_EQ(u->GetUpdateName(2, 2), nullptr);
    EXPECT_EQ(u->GetCurrentTask(), 2);
    EXPECT_NE(u->GetUpdateName(2, 1), nullptr);
    EXPECT_EQ(u->GetTaskCount(), 1);
    EXPECT_EQ(text(u->GetTaskName(0)), QStringLiteral("RUZ <Велгор> (Версия БД: 100)"));
    EXPECT_EQ(u->GetTaskName(1), nullptr);
    EXPECT_EQ(u->GetTaskVersion(2), 100);
    // A failure with no result of its own reaches the host as an exception; the object goes on.
    try {
        u->GetTaskVersion(99);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception &e) {
        EXPECT_TRUE(text(e.what()).contains(QStringLiteral("99")));
    }
    EXPECT_EQ(u->GetTaskVersion(2), 100);
}

TEST_F(LibraryInterface, TheUpdateFolderMustExistAndARelativeOneIsTakenFromTheCurrentFolder) {
    EXPECT_FALSE(u->SetUpdateDir(cp(work.filePath(QStringLiteral("missing"))).constData()));
    EXPECT_EQ(text(u->GetUpdateDir()), update);
    QDir().mkpath(work.filePath(QStringLiteral("here/rel")));
    QDir::setCurrent(work.filePath(QStringLiteral("here")));
    EXPECT_TRUE(u->SetUpdateDir("rel"));
    EXPECT_EQ(text(u->GetUpdateDir()), work.filePath(QStringLiteral("here/rel")));
}

// The index of CheckUpdate counts every update of the task, the applied ones too.
TEST_F(LibraryInterface, CheckUpdateCountsAppliedUpdatesAndRunUpdateRunsThePreparedOne) {
    db.run({versionProcedure(101)});
    versioned(100, 101);
    versioned(101, 102);
    EXPECT_EQ(u->GetUpdateCount(2), 1);
    ASSERT_TRUE(u->CheckUpdate(1));
    EXPECT_EQ(u->RunUpdate(), 0);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("101-102")});
    EXPECT_EQ(u->GetTaskVersion(2), 102);
}

TEST_F(LibraryInterface, APendingCheckErrorRunsNothingAndOnlyTheLastUpdateErrorHandlerHears) {
    descriptor(QStringLiteral("v.upd"), {QStringLiteral("BEGINVERSION=100"), QStringLiteral("ENDVERSION=101")},
               {QStringLiteral("[VALIDATE PROCNAME=CHECK_FIVE]"), QStringLiteral("COMMIT;"), QStringLiteral("[EXECUTE]"),
                QStringLiteral("insert into RUN_LOG values ('ran');")});
    EXPECT_EQ(u->GetUpdateCount(2), 1);
    ASSERT_TRUE(u->CheckUpdate(0));
    EXPECT_EQ(u->RunUpdate(), 0); // the check's message of code 5 is left from this run
    EXPECT_EQ(rows(), QStringList{QStringLiteral("ran")});
    EXPECT_EQ(u->RunUpdate(), 1);
    EXPECT_EQ(u->RunBatch(), 1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("ran")});
    QFile::remove(currentUpdateDir() + QStringLiteral("/v.upd.zip"));
    QFile::remove(currentUpdateDir() + QStringLiteral("/v.upd"));

    QStringList first, second, connect;
    u->SetOnUpdateError({&updateError, &first});
    u->SetOnUpdateError({&updateError, &second});
    u->SetOnConnectError({&updateError, &connect});
    descriptor(QStringLiteral("f.upd"), {QStringLiteral("BEGINVERSION=100"), QStringLiteral("ENDVERSION=101")},
               {QStringLiteral("[EXECUTE]"), QStringLiteral("insert into NO_SUCH_TABLE values (1);")});
    EXPECT_EQ(u->GetUpdateCount(2), 1);
    ASSERT_TRUE(u->CheckUpdate(0));
    EXPECT_EQ(u->RunUpdate(), 1) << logText().toStdString();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QStringList{QStringLiteral("Ошибка исполнения секции Execute.")});
    EXPECT_TRUE(connect.isEmpty());
}

TEST_F(LibraryInterface, ABatchRunsFromTheVersionOfTheDatabase) {
    versioned(100, 101);
    versioned(101, 102);
    db.run({versionProcedure(101)});
    EXPECT_EQ(u->RunBatch(), 0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("101-102")});
    EXPECT_EQ(rows(), QStringList{QStringLiteral("101-102")});
    seen.clear();
    EXPECT_EQ(u->RunBatch(), 0); // at 102
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(LibraryInterface, ABatchOfTwoUpdatesFromOneVersionRunsNothing) {
    versioned(100, 101);
    versioned(100, 101, QStringLiteral("again.upd"));
    EXPECT_EQ(u->RunBatch(), 1);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(LibraryInterface, GlobalUpdatesCarryZerosAndACancelGivesTwo) {
    descriptor(QStringLiteral("begin.upd"), {QStringLiteral("GLOBALBEGIN")},
               {QStringLiteral("[EXECUTE]"), QStringLiteral("insert into RUN_LOG values ('begin');")});
    versioned(100, 101);
    cancelAt = 2;
    EXPECT_EQ(u->RunBatch(), 2);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("0-0"), QStringLiteral("100-101")}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("begin")});
    EXPECT_EQ(status(), QStringLiteral(" ОБНОВЛЕНИЕ ПРЕРВАНО ПОЛЬЗОВАТЕЛЕМ."));
    EXPECT_FALSE(u->GetInProgress());
}

} // namespace

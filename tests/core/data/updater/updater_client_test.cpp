#include <core/data/updater_client.h>
#include <core/util/run_state.h>
#include <platform/settings/registry.h>
#include <tests/support/test_support.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace Core;

namespace {

const QString kLib = QStringLiteral("libQVUpdate.so");

QString fakeLibrary(const char *variant = "full") {
    return QStringLiteral(FAKE_QVUPDATE_DIR "/") + QLatin1String(variant) + u'/' + kLib;
}

void setInstallPath(const QString &value) {
    Platform::Settings::Registry r;
    if (value.isNull()) {
        r.deleteKey(QStringLiteral("Software\\Quovell\\QVModules"));
        return;
    }
    r.openKey(QStringLiteral("Software\\Quovell\\QVModules"), true);
    r.writeString(QStringLiteral("InstallPath"), value);
}

// A program folder with its neighbours: <root>/prog is AppPath, <root>/QVUpdate the sibling,
// <root>/install the registered folder, <root>/fixed the maker's fixed folder.
class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        for (const char *d : {"prog", "QVUpdate", "install", "fixed", "empty"})
            QDir(m_root.path()).mkpath(QLatin1String(d));
        AppPath = dir("prog");
        m_cwd = QDir::currentPath();
        QDir::setCurrent(dir("empty"));
    }
    void TearDown() override {
        setInstallPath(QString());
        QDir::setCurrent(m_cwd);
        AppPath.clear();
    }
    QString dir(const char *name) const { return m_root.path() + u'/' + QLatin1String(name); }
    void place(const char *folder, const char *variant = "full") const {
        ASSERT_TRUE(QFile::copy(fakeLibrary(variant), dir(folder) + u'/' + kLib));
    }

    QTemporaryDir m_root;
    QString m_cwd;
};

// The fake's own exports, reached through the same loaded copy the client uses.
struct FakeHandle {
    explicit FakeHandle(const QString &path) : h(::dlopen(QFile::encodeName(path).constData(), RTLD_NOW)) {}
    ~FakeHandle() {
        if (h)
            ::dlclose(h);
    }
    void configure(const char *text) const {
        reinterpret_cast<void (*)(const char *)>(::dlsym(h, "FakeQVUpdate_Configure"))(text);
    }
    QString journal() const {
        return QString::fromLatin1(reinterpret_cast<const char *(*)()>(::dlsym(h, "FakeQVUpdate_Journal"))());
    }
    int live() const { return reinterpret_cast<int (*)()>(::dlsym(h, "FakeQVUpdate_LiveObjects"))(); }
    void *h;
};

} // namespace

using FindModuleFolderTest = Folders;

TEST_F(FindModuleFolderTest, SearchesTheFoldersInOrder) {
    struct Case {
        const char *name;
        std::vector<const char *> holders; // folders holding the library
        const char *installPath;           // relative to the root; null for no setting
        bool installSlash;
        const char *expected;              // null: not found
    };
    const Case cases[] = {
        {"beside the program wins over InstallPath", {"prog", "install"}, "install", false, "prog"},
        {"InstallPath without a trailing slash", {"install", "QVUpdate"}, "install", false, "install"},
        {"InstallPath with a trailing slash", {"install"}, "install", true, "install/"},
        {"InstallPath without the file", {"QVUpdate"}, "empty", false, "QVUpdate"},
        {"the sibling QVUpdate folder", {"QVUpdate", "fixed"}, nullptr, false, "QVUpdate"},
        {"the fixed folder last", {"fixed"}, nullptr, false, "fixed"},
        {"nowhere", {}, "empty", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *d : {"prog", "QVUpdate", "install", "fixed"})
            QFile::remove(dir(d) + u'/' + kLib);
        for (const char *d : c.holders)
            place(d);
        setInstallPath(c.installPath ? dir(c.installPath) + (c.installSlash ? QStringLiteral("/") : QString())
                                     : QString());
        QDir::setCurrent(dir("empty"));
        QString folder;
        const bool found = FindModuleFolder(kLib, folder, dir("fixed"));
        EXPECT_EQ(found, c.expected != nullptr);
        if (c.expected)
            EXPECT_EQ(folder, m_root.path() + u'/' + QLatin1String(c.expected));
        EXPECT_EQ(QDir::currentPath(), QDir(AppPath).canonicalPath());
    }
}

TEST_F(FindModuleFolderTest, RefusesARelativeInstallPath) {
    place("install");
    QDir::setCurrent(m_root.path());
    setInstallPath(QStringLiteral("install"));
    QString folder;
    EXPECT_FALSE(FindModuleFolder(kLib, folder, dir("fixed")));
}

using UpdaterClient = Folders;

TEST_F(UpdaterClient, AcceptsVersionNineAndUpRefusesOlder) {
    place("prog");
    const struct {
        int version;
        bool accepted;
    } cases[] = {{8, false}, {9, true}, {10, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        FakeHandle fake(dir("prog") + u'/' + kLib);
        fake.configure(("version=" + std::to_string(c.version)).c_str());
        TqvUpdateDatabase client;
        if (c.accepted) {
            EXPECT_EQ(client.GetVersion(), c.version);
            EXPECT_TRUE(client.IsLoaded());
            ASSERT_NE(client.Interface(), nullptr);
            EXPECT_EQ(fake.live(), 1);
        } else {
            EXPECT_THROW(client.SetActive(true), EUpdateModuleException);
            EXPECT_FALSE(client.IsLoaded());
            EXPECT_EQ(client.Interface(), nullptr);
            EXPECT_EQ(fake.live(), 0);
            EXPECT_FALSE(fake.journal().contains(QStringLiteral("QVUpdate_GetInterface")));
            EXPECT_TRUE(client.messageText().startsWith(
                QStringLiteral("Приложение \"Обновление базы данных\" имеет более раннюю версию чем необходимо.\r")));
            Testing::MessageRecorder rec;
            client.ShowNotFound();
            ASSERT_EQ(rec.shown().size(), 1u);
            EXPECT_EQ(rec.shown()[0].flags, Platform::Ui::Mb::IconError);
            EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("последнюю версию программу <КВОВЕЛЛ-Обновление>")));
        }
    }
}

TEST_F(UpdaterClient, MissingLibraryOrExportLeavesItUnloadedWithTheNotFoundText) {
    for (const char *variant : {"", "noiface"}) {
        SCOPED_TRACE(variant);
        QFile::remove(dir("prog") + u'/' + kLib);
        if (*variant)
            place("prog", variant);
        TqvUpdateDatabase client;
        EXPECT_THROW(client.GetVersion(), EUpdateModuleException);
        EXPECT_FALSE(client.IsLoaded());
        EXPECT_TRUE(client.messageText().startsWith(
            QStringLiteral("Приложение \"Обновление базы данных\" не найдено.\rПожалуйста скачайте с сайта ")));
    }
}

TEST_F(UpdaterClient, InstallsEightForwardersThatPassTheClientAsSender) {
    place("prog");
    FakeHandle fake(dir("prog") + u'/' + kLib);
    fake.configure("fire=1;updates=120-121");
    TqvUpdateDatabase client;
    client.SetActive(true);
    const QString journal = fake.journal();
    const QStringList setters = {"SetOnBackupError", "SetOnCheckError", "SetOnUpdateSuccess", "SetOnBeforeUpdate",
                                 "SetOnConnectError", "SetOnUpdateError", "SetOnScriptExecuteError",
                                 "SetOnScriptParseError"};
    qsizetype at = 0;
    for (const QString &s : setters) {
        const qsizetype next = journal.indexOf(s + QStringLiteral("(handler)"), at);
        EXPECT_GT(next, at - 1) << s.toStdString() << " missing or out of order";
        at = next;
    }

    QStringList seen;
    auto sender = [&](TqvUpdateDatabase *s) { EXPECT_EQ(s, &client); };
    client.OnCheckError = [&](auto *s, const QString &m, int code) { sender(s); seen << "check " + m + " " + QString::number(code); };
    client.OnBackupError = [&](auto *s, bool copy) { sender(s); seen << QStringLiteral("backup %1").arg(copy); };
    client.OnUpdateSuccess = [&](auto *s, int b, int e) { sender(s); seen << QStringLiteral("success %1-%2").arg(b).arg(e); };
    client.OnConnectError = [&](auto *s, const QString &m) { sender(s); seen << "connect " + m; };
    client.OnUpdateError = [&](auto *s, const QString &m) { sender(s); seen << "update " + m; };
    client.OnScriptExecuteError = [&](auto *s, const QString &e, const QString &sql, int line, bool &ignore) {
        sender(s);
        seen << QStringLiteral("exec %1 %2 %3").arg(e, sql).arg(line);
        ignore = true;
    };
    client.OnScriptParseError = [&](auto *s, const QString &e, const QString &sql, int line) {
        sender(s);
        seen << QStringLiteral("parse %1 %2 %3").arg(e, sql).arg(line);
    };
    client.OnBeforeUpdate = [&](auto *s, int b, int e, bool &cancel) {
        sender(s);
        seen << QStringLiteral("before %1-%2").arg(b).arg(e);
        cancel = true;
    };
    EXPECT_EQ(client.Interface()->RunBatch(), 2);
    EXPECT_EQ(seen, QStringList({"check Ошибка 7", "backup 1", "success 131-132", "connect Ошибка", "update Ошибка",
                                 "exec Ошибка select 1 3", "parse Ошибка select 2 4", "before 120-121"}));
    EXPECT_TRUE(fake.journal().contains(QStringLiteral("ignore=1")));
    EXPECT_TRUE(fake.journal().contains(QStringLiteral("before 120-121 cancel=1")));

    // Unassigned events make the forwarders do nothing.
    client.OnBeforeUpdate = nullptr;
    client.OnScriptExecuteError = nullptr;
    fake.configure("fire=0;updates=120-121");
    EXPECT_EQ(client.Interface()->RunBatch(), 0);
    EXPECT_TRUE(fake.journal().contains(QStringLiteral("before 120-121 cancel=0")));
}

TEST_F(UpdaterClient, ReleasesTheInterfaceBeforeTheLibraryIsFreed) {
    place("prog");
    const QString report = dir("empty") + QStringLiteral("/report.txt");
    qputenv("FAKE_QVUPDATE_REPORT", QFile::encodeName(report));
    {
        TqvUpdateDatabase idle;
        idle.Unload(); // nothing loaded: nothing happens
        EXPECT_FALSE(idle.IsLoaded());
    }
    EXPECT_FALSE(QFile::exists(report));
    {
        TqvUpdateDatabase client;
        client.SetActive(true);
        ASSERT_TRUE(client.IsLoaded());
    }
    qunsetenv("FAKE_QVUPDATE_REPORT");
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the library was not unloaded";
    EXPECT_EQ(f.readAll(), QByteArray("live=0"));
    const QByteArray path = QFile::encodeName(dir("prog") + u'/' + kLib);
    EXPECT_EQ(::dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The slots are the binary contract with a library built apart: call through the table by slot
// number and see which method the fake records.
TEST_F(UpdaterClient, InterfaceSlotsKeepTheirNumbers) {
    place("prog");
    FakeHandle fake(dir("prog") + u'/' + kLib);
    fake.configure("");
    TqvUpdateDatabase client;
    client.SetActive(true);
    IqvUpdateDB *u = client.Interface();
    void **table = *reinterpret_cast<void ***>(u);
    using BoolFn = void (*)(IqvUpdateDB *, bool);
    using IntFn = void (*)(IqvUpdateDB *, std::int32_t);
    using TextFn = void (*)(IqvUpdateDB *, const char *);
    using VoidFn = void (*)(IqvUpdateDB *);
    fake.configure("");
    reinterpret_cast<BoolFn>(table[3])(u, true);
    reinterpret_cast<BoolFn>(table[4])(u, false);
    reinterpret_cast<IntFn>(table[13])(u, 2);
    reinterpret_cast<IntFn>(table[19])(u, 5);
    reinterpret_cast<VoidFn>(table[21])(u);
    reinterpret_cast<TextFn>(table[24])(u, "/u");
    reinterpret_cast<BoolFn>(table[30])(u, true);
    reinterpret_cast<VoidFn>(table[31])(u);
    reinterpret_cast<TextFn>(table[39])(u, "app");
    reinterpret_cast<TextFn>(table[40])(u, "pw");
    reinterpret_cast<BoolFn>(table[42])(u, true);
    reinterpret_cast<TextFn>(table[43])(u, "/b");
    reinterpret_cast<BoolFn>(table[45])(u, true);
    reinterpret_cast<VoidFn>(table[47])(u);
    EXPECT_EQ(fake.journal(), QStringLiteral("SetShowWindow(1)\nSetReconnect(0)\nGetUpdateCount(2)\nSetCurrentTask(5)\n"
                                             "RunBatch\nSetUpdateDir(/u)\nSetHosted(1)\nCloseDatabase\n"
                                             "SetApplicationName(app)\nSetPassword(pw)\nSetCreateBackup(1)\n"
                                             "SetBackupDir(/b)\nSetAutoRestore(1)\nClearUsers\n"));
    EXPECT_EQ(u->AddRef(), 2);
    EXPECT_EQ(u->Release(), 1);
    void *other = nullptr;
    EXPECT_EQ(u->QueryInterface(IID_IqvUpdateDB, &other), QV_S_OK);
    EXPECT_EQ(other, u);
    u->Release();
}

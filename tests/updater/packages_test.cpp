// Update packages: descriptor headers, run order and the version chain, the update list, the
// archives of the update folder and the unpack folder.
#include "engine_fixture.h"
#include "package_signing.h"

#include <updater/engine/backup_utils.h>

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Updater::TUpdateList;
using Updater::TUpdateRecord;

TUpdateRecord rec(int kind, int begin, int end, const char *name = "") {
    TUpdateRecord r;
    r.Kind = kind;
    r.BeginVersion = begin;
    r.EndVersion = end;
    r.FileName = QString::fromUtf8(name);
    return r;
}
QStringList names(const TUpdateList &list) {
    QStringList n;
    for (const TUpdateRecord &r : list)
        n << r.FileName;
    return n;
}

TEST(UpdateOrder, SortAndChain) {
    const TUpdateRecord initial = rec(TUpdateRecord::Initial, 0, 0, "I");
    const TUpdateRecord final = rec(TUpdateRecord::Final, 0, 0, "F");
    const TUpdateRecord u100 = rec(0, 100, 101, "100");
    const TUpdateRecord u101 = rec(0, 101, 102, "101");
    const struct {
        const char *name;
        TUpdateList list;
        QStringList order;
        bool chain;
    } cases[] = {
        {"all four, final first", {final, u101, initial, u100}, {"I", "100", "101", "F"}, true},
        {"all four, versioned first", {u101, final, u100, initial}, {"I", "100", "101", "F"}, true},
        {"a gap", {rec(0, 102, 103, "102"), u100}, {"100", "102"}, false},
        {"two from 100", {u100, rec(0, 100, 101, "100b")}, {"100", "100b"}, false},
        {"no end key, last", {rec(0, 101, -1, "open"), u100}, {"100", "open"}, true},
        {"no end key, not last", {rec(0, 100, -1, "open"), u101}, {"open", "101"}, false},
        {"two initial: the last found first", {rec(1, 0, 0, "I1"), u100, rec(1, 0, 0, "I2")}, {"I2", "I1", "100"}, true},
        {"two final in the order found", {rec(2, 0, 0, "F1"), u100, rec(2, 0, 0, "F2")}, {"100", "F1", "F2"}, true},
        {"one", {u101}, {"101"}, true},
        {"none", {}, {}, true},
    };
    for (const auto &c : cases) {
        TUpdateList list = c.list;
        EXPECT_EQ(Updater::CheckVersionChain(list), c.chain) << c.name;
        EXPECT_EQ(names(list), c.order) << c.name;
    }
}

using PackageTest = Testing::PackageTest;

TEST_F(PackageTest, HeaderKeysAndCaptionInCapitals) {
    const QString path = write(QStringLiteral("a.upd"),
                               {QStringLiteral("[HEADER]"), QStringLiteral("TASK = 7"), QStringLiteral(" task=2 "),
                                QStringLiteral("BeginVersion=100"), QStringLiteral("caption=обновление схемы"),
                                QStringLiteral("[OPERATION]"), QStringLiteral("ENDVERSION=999"),
                                QStringLiteral("[header second]"), QStringLiteral("ENDVERSION=101"),
                                QStringLiteral("GLOBALEND")});
    TUpdateRecord r;
    Updater::ReadUpdateHeader(path, r);
    EXPECT_EQ(r.FileName, path);
    EXPECT_EQ(r.Task, 2); // "TASK = 7" has blanks and is no key
    EXPECT_EQ(r.BeginVersion, 100);
    EXPECT_EQ(r.EndVersion, 101); // the line after "[OPERATION]" is outside every header
    EXPECT_EQ(r.Kind, TUpdateRecord::Final);
    EXPECT_EQ(r.Caption, QStringLiteral("ОБНОВЛЕНИЕ СХЕМЫ"));

    const QString bad = write(QStringLiteral("b.upd"), {QStringLiteral("[HEADER]"), QStringLiteral("BEGINVERSION=12a")});
    EXPECT_THROW(Updater::ReadUpdateHeader(bad, r), Platform::Db::Error);
    EXPECT_THROW(Updater::ReadUpdateHeader(engine->UpdateDir + QStringLiteral("/none.upd"), r), Platform::Db::Error);
}

TEST_F(PackageTest, ListKeepsTheTasksUpdatesAndTheGlobalSwitchDecides) {
    auto upd = [&](const char *name, const QStringList &keys) {
        write(QString::fromLatin1(name), QStringList{QStringLiteral("[HEADER]")} + keys);
    };
    upd("1.upd", {QStringLiteral("TASK=2"), QStringLiteral("GLOBALBEGIN"), QStringLiteral("BEGINVERSION=5")});
    upd("2.upd", {QStringLiteral("TASK=2"), QStringLiteral("BEGINVERSION=100"), QStringLiteral("ENDVERSION=101")});
    upd("3.upd", {QStringLiteral("TASK=2"), QStringLiteral("BEGINVERSION=101"), QStringLiteral("ENDVERSION=102")});
    upd("4.upd", {QStringLiteral("TASK=2"), QStringLiteral("GLOBALEND")});
    upd("5.upd", {QStringLiteral("TASK=3"), QStringLiteral("BEGINVERSION=100"), QStringLiteral("ENDVERSION=101")});
    upd("6.upd", {QStringLiteral("TASK=2")}); // neither kind nor version
    write(QStringLiteral("7.txt"), {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"), QStringLiteral("BEGINVERSION=1")});

    EXPECT_EQ(engine->BuildUpdateList(2, -1), 4);
    EXPECT_EQ(Updater::UpdateList[0].Kind, TUpdateRecord::Initial);
    EXPECT_EQ(Updater::UpdateList[0].BeginVersion, 0); // a global update is stored with versions 0
    EXPECT_EQ(engine->BuildUpdateList(2, 101), 3);
    sink.options.showGlobalUpdates = false;
    EXPECT_EQ(engine->BuildUpdateList(2, 101), 1);
    EXPECT_EQ(Updater::UpdateList[0].BeginVersion, 101);
    EXPECT_EQ(engine->BuildUpdateList(2, -1), 4);
}

TEST_F(PackageTest, ArchivesAreUnpackedIntoTheDatedFolderWhichBecomesTheUpdateFolder) {
    const QString update = engine->UpdateDir;
    EXPECT_EQ(engine->UnpackDir, work + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Written in capitals the extension marks no archive.
    EXPECT_TRUE(QFile::copy(fixture(QStringLiteral("package_plain.zip")), update + QStringLiteral("/OTHER.ZIP")));
    engine->UnpackArchives();
    EXPECT_EQ(engine->UpdateDir, update);
    EXPECT_FALSE(QFileInfo::exists(engine->UnpackDir));

    copyFixture(QStringLiteral("package_plain.zip"));
    EXPECT_EQ(engine->BuildUpdateList(2, -1), 1);
    EXPECT_EQ(engine->UpdateDir, engine->UnpackDir);
    EXPECT_EQ(filesUnder(engine->UnpackDir),
              (QStringList{QStringLiteral("plain.upd"), QStringLiteral("sub"), QStringLiteral("sub/part.sql")}));
    EXPECT_EQ(QDir::currentPath(), work); // the folder current before

    engine->RemoveUnpackDir();
    EXPECT_FALSE(QFileInfo::exists(engine->UnpackDir));
}

// Only a package signed with the built-in key is unpacked; an unsigned one, one signed with
// another key and one changed after signing are refused before anything is unpacked, and a
// descriptor that no signed package brought is not listed.
TEST_F(PackageTest, OnlySignedPackagesAreUnpackedAndOnlyTheirDescriptorsListed) {
    if (Testing::PackageSigningKey().isEmpty())
        GTEST_SKIP() << "the build signs no packages";
    engine->AcceptUnsignedPackages = false;
    const QString update = engine->UpdateDir;
    QTemporaryDir keys;
    const QString otherKey = keys.filePath(QStringLiteral("other.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                              QStringLiteral("ed25519"), QStringLiteral("-out"), otherKey});
    ASSERT_TRUE(openssl.waitForFinished());
    ASSERT_EQ(openssl.exitCode(), 0);
    const QString refused = QStringLiteral("Пакет обновления «package_plain.zip» не подписан или изменён и не будет установлен.");
    const std::function<void(const QString &)> unsignedCases[] = {
        [](const QString &) {},
        [&](const QString &zip) { Testing::SignPackageFile(zip, otherKey); },
        [](const QString &zip) {
            Testing::SignPackageFile(zip);
            QFile f(zip);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
            f.seek(0);
            f.write(bytes);
        },
    };
    int n = 0;
    for (const auto &prepare : unsignedCases) {
        SCOPED_TRACE(n++);
        const QString zip = copyFixture(QStringLiteral("package_plain.zip"));
        prepare(zip);
        try {
            engine->BuildUpdateList(2, -1);
            ADD_FAILURE() << "unpacked";
        } catch (const Platform::Db::Error &e) {
            EXPECT_EQ(e.message(), refused);
        }
        EXPECT_EQ(engine->UpdateDir, update);
        EXPECT_FALSE(QFileInfo::exists(engine->UnpackDir));
        QFile::remove(zip);
        QFile::remove(Updater::SignatureFileOf(zip));
    }
    // A bare descriptor beside a signed package: the package's descriptor alone is listed.
    write(QStringLiteral("bare.upd"), {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"),
                                       QStringLiteral("BEGINVERSION=1"), QStringLiteral("ENDVERSION=2")});
    EXPECT_EQ(engine->BuildUpdateList(2, -1), 0); // no package: the bare one is not listed
    Testing::SignPackageFile(copyFixture(QStringLiteral("package_plain.zip")));
    write(QStringLiteral("bare.upd"), {QStringLiteral("[HEADER]"), QStringLiteral("TASK=2"),
                                       QStringLiteral("BEGINVERSION=1"), QStringLiteral("ENDVERSION=2")},
          engine->UnpackDir);
    ASSERT_EQ(engine->BuildUpdateList(2, -1), 1);
    EXPECT_EQ(QFileInfo(Updater::UpdateList[0].FileName).fileName(), QStringLiteral("plain.upd"));
    EXPECT_TRUE(logLines().contains(
        QStringLiteral("Файл обновления «bare.upd» не входит в подписанный пакет обновления и не будет установлен.")));
}

TEST_F(PackageTest, TheArchivesPasswordIsTheLibrarysSetting) {
    copyFixture(QStringLiteral("package_with_password.zip"));
    try {
        engine->UnpackArchives();
        ADD_FAILURE() << "an encrypted archive opened without a password";
    } catch (const Platform::Db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ошибка распаковки zip-архива \"package_with_password.zip\":архив "
                                              "защищён паролем, а пароль архивов не задан"));
    }
    EXPECT_TRUE(filesUnder(engine->UnpackDir).isEmpty());
    setLibrarySetting(Updater::PackagePasswordSetting, QStringLiteral("rightpw"));
    ASSERT_EQ(engine->BuildUpdateList(2, -1), 1);
    EXPECT_EQ(Updater::UpdateList[0].Caption, QStringLiteral("ЗАШИФРОВАННЫЙ"));
    EXPECT_FALSE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("rightpw")));
}

// Each hostile archive is refused whole: nothing of it is unpacked, nothing lands outside the
// unpack folder and the update folder stays what it was.
TEST_F(PackageTest, HostileArchivesAreRefusedWhole) {
    setLibrarySetting(Updater::PackagePasswordSetting, QStringLiteral("rightpw"));
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"zip_entry_escapes_dir.zip", "файл архива \"../escaped.upd\" указывает за пределы папки распаковки"},
        {"zip_entry_absolute.zip", "файл архива \"/tmp/velgor_zip_entry_absolute.upd\" задан абсолютным путём"},
        {"zip_entry_link.zip", "файл архива \"fine_link\" является ссылкой"},
        {"zip_wrong_password.zip", "неверный пароль архива"},
        {"zip_truncated.zip", "файл не является zip-архивом или обрезан"},
        {"zip_damaged_entry.zip", "архив повреждён"}, // its first file is sound
        {"zip_entry_twice.zip", "имя \"twice.upd\" встречается в архиве дважды"},
        {"zip_entry_size.zip", "размер файла архива \"size.upd\" не совпадает с заявленным"},
    };
    const QString update = engine->UpdateDir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString archive = copyFixture(QString::fromLatin1(c.file));
        try {
            engine->BuildUpdateList(2, -1);
            ADD_FAILURE() << "unpacked";
        } catch (const Platform::Db::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Ошибка распаковки zip-архива \"") + QString::fromLatin1(c.file) +
                                       QStringLiteral("\":") + QString::fromUtf8(c.reason));
        }
        EXPECT_EQ(engine->UpdateDir, update);
        EXPECT_TRUE(filesUnder(engine->UnpackDir).isEmpty());
        QFile::remove(archive);
    }
    QStringList expected{QStringLiteral("Update"), QFileInfo(engine->UnpackDir).fileName()};
    expected.sort();
    EXPECT_EQ(filesUnder(work), expected);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/velgor_zip_entry_absolute.upd")));
}

TEST_F(PackageTest, AFolderOfTheDestinationThatIsALinkIsRefused) {
    QTemporaryDir elsewhere;
    QDir().mkpath(engine->UnpackDir);
    ASSERT_TRUE(QFile::link(elsewhere.path(), engine->UnpackDir + QStringLiteral("/sub")));
    EXPECT_THROW(Updater::BackupUtils::Unzip(fixture(QStringLiteral("package_plain.zip")), engine->UnpackDir, QString()),
                 Platform::Db::Error);
    EXPECT_TRUE(filesUnder(elsewhere.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(engine->UnpackDir + QStringLiteral("/plain.upd")));
}

TEST_F(PackageTest, OnlyAnUnpackFolderThisWindowMadeIsRemoved) {
    QDir().mkpath(engine->UnpackDir);
    write(QStringLiteral("mine.txt"), {QStringLiteral("x")}, engine->UnpackDir);
    copyFixture(QStringLiteral("package_plain.zip"));
    engine->BuildUpdateList(2, -1);
    engine->RemoveUnpackDir();
    EXPECT_TRUE(QFileInfo::exists(engine->UnpackDir + QStringLiteral("/mine.txt")));
}

} // namespace

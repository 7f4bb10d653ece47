// The update wizard run by itself: its registered databases in the registry, the extra users in
// "updusers.txt" with their protected passwords, and the page flow of "Далее >" and "< Назад"
// over a registered copy of a version-120 database and the build's packages.
#include "engine_fixture.h"
#include "package_signing.h"
#include "schema_snapshot.h"

#include <db/main/manifest.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>
#include <tests/support_db/db_fixture.h>
#include <updater/engine/library_settings.h>
#include <updater/engine/registered_databases.h>
#include <updater/engine/update_globals.h>
#include <updater/ui/connection_property.h>
#include <updater/ui/qv_controls.h>
#include <updater/ui/update_users.h>
#include <updater/ui/update_window.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Updater::TfrmUpdate;

const QString kBinary = QStringLiteral(VELGOR_BINARY_DIR);

void typeText(QWidget *w, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

QStringList texts(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The rows of the update list without the packages' own captions.
std::string updateRows(const QListWidget *list) {
    QStringList out;
    for (QString row : texts(list))
        out << row.left(row.indexOf(QStringLiteral(" (")));
    return out.join(QLatin1Char('|')).toStdString();
}

// Readable and writable by the owner, nothing for anyone else.
bool ownerOnly(const QString &path) {
    const QFileDevice::Permissions p = QFile::permissions(path);
    return p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner) &&
           !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                  QFileDevice::WriteOther | QFileDevice::ExeOther));
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Answers the next user dialog with a name and a password typed over the fields' texts.
void answerUser(const QString &name, const QString &password) {
    Testing::whenModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<Updater::TfrmParamList *>(modal);
        ASSERT_TRUE(dialog);
        Updater::TqvParameters &params = dialog->vgParams()->Params();
        const QString values[] = {name, password};
        for (int i = 0; i < 2; ++i) {
            auto *edit = static_cast<QLineEdit *>(params.Items(i)->Editor());
            edit->selectAll();
            typeText(edit, values[i]);
        }
        dialog->aiOK()->trigger();
    });
}

// Answers the next connection dialog: fills it, checks it and closes it with OK or Cancel.
void answerConnection(std::function<void(Updater::TfrmConnectionProperty &)> fill, bool ok) {
    Testing::whenModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<Updater::TfrmConnectionProperty *>(modal);
        ASSERT_TRUE(dialog);
        fill(*dialog);
        if (ok)
            dialog->aiOK()->trigger();
        else
            dialog->reject();
    });
}

class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        Updater::Hosted = false;
        Updater::Silent = false;
        Updater::ScriptIgnoreErrors = false;
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        work = dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/Update"));
        QDir::setCurrent(work);
        clearKey();
        Testing::setLibrarySetting(Updater::SupportAddressSetting, QString());
        Testing::setLibrarySetting(Updater::PackagePasswordSetting, QString());
    }
    void TearDown() override {
        w.reset();
        Updater::UpdateList.clear();
        clearKey();
        QDir::setCurrent(previous);
    }
    static void clearKey() {
        Platform::Settings::Registry r;
        r.deleteKey(Updater::DatabaseListKey);
    }
    static void writeValue(const QString &name, const QString &value) {
        Platform::Settings::Registry r;
        r.openKey(Updater::DatabaseListKey, true);
        r.writeString(name, value);
    }
    static QStringList valueNames() {
        Platform::Settings::Registry r;
        r.openKey(Updater::DatabaseListKey, true);
        QStringList names = r.valueNames();
        names.sort();
        return names;
    }
    static QString value(const QString &name) {
        Platform::Settings::Registry r;
        r.openKey(Updater::DatabaseListKey, true);
        return r.valueExists(name) ? r.readString(name) : QStringLiteral("<none>");
    }
    void make() {
        w = std::make_unique<TfrmUpdate>();
        w->engine().UpdateDir = work + QStringLiteral("/Update");
    }
    QString usersFile() const { return work + QStringLiteral("/updusers.txt"); }

    void copyPackages(int from, int to) const {
        for (int v = from; v <= to; ++v)
            ASSERT_TRUE(Testing::CopyPackage(kBinary + QStringLiteral("/bin/Update/update_%1.zip").arg(v),
                                             work + QStringLiteral("/Update/update_%1.zip").arg(v)));
    }
    void pack(int version, const QString &script) const {
        const QString path = dir.filePath(QStringLiteral("%1.sql").arg(version));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        QProcess packer;
        packer.start(kBinary + QStringLiteral("/tools/update_packer/velgor_update_packer"),
                     {QStringLiteral("--key"), Testing::PackageSigningKey(), work + QStringLiteral("/Update"),
                      QStringLiteral("2"), path});
        ASSERT_TRUE(packer.waitForFinished());
        ASSERT_EQ(packer.exitCode(), 0) << packer.readAllStandardError().toStdString();
    }
    // Registers the database, walks to its task page (the system tables are made on the way)
    // and on to the update page of its task.
    void openToUpdatePage(const Testing::TestDatabase &db) {
        writeValue(QStringLiteral("Database_ 0"), QStringLiteral("\"Копия\";\"\";\"") + db.path() + QLatin1Char('"'));
        make();
        ASSERT_EQ(w->currentPage(), TfrmUpdate::tshStart);
        w->aiNextExecute();
        ASSERT_EQ(w->currentPage(), TfrmUpdate::tshUserList);
        w->aiNextExecute();
        ASSERT_EQ(w->currentPage(), TfrmUpdate::tshSelectBase);
        ASSERT_EQ(texts(w->lstDatabase()), QStringList{QStringLiteral("Копия")});
        w->aiNextExecute();
        ASSERT_EQ(w->currentPage(), TfrmUpdate::tshSelectTask) << messages.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w->lbBase(1)->text(), QStringLiteral("Копия"));
        ASSERT_EQ(w->lstTask()->selectedItems().size(), 1);
        w->aiNextExecute();
        ASSERT_EQ(w->currentPage(), TfrmUpdate::tshSelectUpdate);
    }

    QTemporaryDir dir;
    QString previous;
    QString work;
    Testing::MessageRecorder messages;
    std::unique_ptr<TfrmUpdate> w;
};

// ---- registered databases ----------------------------------------------------------------------

TEST_F(Wizard, ReadsTheRegisteredDatabasesByThePrefixInTheOrderOfTheirNumbers) {
    writeValue(QStringLiteral("Database_ 10"), QStringLiteral("\"K\";\"srv\";\"/k.fdb\""));
    writeValue(QStringLiteral("Database_ 2"), QStringLiteral("\"C\";\"\";\"/c.fdb\""));
    writeValue(QStringLiteral("Database_ 0"), QStringLiteral("\"A\";\"\";\"/a.fdb\""));
    writeValue(QStringLiteral("Database_Other"), QStringLiteral("\"X\";\"\";\"/x.fdb\""));
    writeValue(QStringLiteral("database_ 3"), QStringLiteral("\"lower\";\"\";\"/l.fdb\""));
    writeValue(QStringLiteral("Database_ 5"), QStringLiteral("no separators"));
    writeValue(QStringLiteral("LastUser"), QStringLiteral("Иванов"));
    make();
    w->setCurrentPage(TfrmUpdate::tshSelectBase);
    EXPECT_EQ(texts(w->lstDatabase()), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("o separators"),
                                                     QStringLiteral("K"), QStringLiteral("X")}));
    EXPECT_EQ(w->lstDatabase()->currentRow(), 0);
    const std::optional<Updater::DatabaseEntry> k = (w->lstDatabase()->setCurrentRow(3), w->SelectedDatabase());
    ASSERT_TRUE(k);
    EXPECT_EQ(k->server, QStringLiteral("srv"));
    EXPECT_EQ(k->path, QStringLiteral("/k.fdb"));
    EXPECT_EQ(w->GetDatabaseNames().size(), 5);

    // A cancelled registration still writes the list again, in its own numbering.
    answerConnection([](Updater::TfrmConnectionProperty &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Новое соединение"));
        d.SetDatabaseCaption(QStringLiteral("Z"));
    }, false);
    w->aiDBRegisterExecute();
    EXPECT_EQ(valueNames(), (QStringList{QStringLiteral("BaseIndex"), QStringLiteral("Database_ 0"), QStringLiteral("Database_ 1"),
                                         QStringLiteral("Database_ 2"), QStringLiteral("Database_ 3"), QStringLiteral("Database_ 4"),
                                         QStringLiteral("LastUser"), QStringLiteral("database_ 3")}));
    EXPECT_EQ(value(QStringLiteral("BaseIndex")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("Database_ 3")), QStringLiteral("\"K\";\"srv\";\"/k.fdb\""));
    EXPECT_EQ(value(QStringLiteral("Database_ 4")), QStringLiteral("\"X\";\"\";\"/x.fdb\""));
    EXPECT_EQ(value(QStringLiteral("LastUser")), QStringLiteral("Иванов"));

    // Saving with nothing selected drops the saved index.
    w->lstDatabase()->clearSelection();
    w->SaveDatabaseList();
    EXPECT_EQ(value(QStringLiteral("BaseIndex")), QStringLiteral("<none>"));
}

TEST_F(Wizard, RegistersEditsAndUnregistersADatabase) {
    make();
    w->setCurrentPage(TfrmUpdate::tshSelectBase);
    EXPECT_FALSE(w->aiDBUnregistrer()->isEnabled());
    // A local database: OK waits for the name and the path; the server stays empty.
    answerConnection([](Updater::TfrmConnectionProperty &d) {
        EXPECT_FALSE(d.edServerName()->isEnabled());
        d.SetDatabasePath(QStringLiteral("/data/a.fdb"));
        EXPECT_FALSE(d.aiOK()->isEnabled());
        d.SetDatabaseCaption(QStringLiteral("   "));
        EXPECT_FALSE(d.aiOK()->isEnabled());
        d.SetDatabaseCaption(QStringLiteral("Основная"));
        EXPECT_TRUE(d.aiOK()->isEnabled());
    }, true);
    w->aiDBRegisterExecute();
    EXPECT_EQ(texts(w->lstDatabase()), QStringList{QStringLiteral("Основная")});
    EXPECT_EQ(value(QStringLiteral("Database_ 0")), QStringLiteral("\"Основная\";\"\";\"/data/a.fdb\""));
    EXPECT_EQ(value(QStringLiteral("BaseIndex")), QStringLiteral("0"));
    EXPECT_TRUE(w->aiDBUnregistrer()->isEnabled());

    // The information dialog shows the kind by the server and takes a server for "REMOTE".
    answerConnection([](Updater::TfrmConnectionProperty &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Свойства соединения"));
        EXPECT_EQ(d.edServer()->currentText(), QStringLiteral("LOCAL"));
        EXPECT_EQ(d.DatabaseCaption(), QStringLiteral("Основная"));
        d.SetServerKind(QStringLiteral("REMOTE"));
        EXPECT_TRUE(d.edServerName()->isEnabled());
        d.SetServerName(QStringLiteral("buh"));
        d.SetDatabaseCaption(QStringLiteral("На сервере"));
    }, true);
    w->aiDBInfoExecute();
    EXPECT_EQ(texts(w->lstDatabase()), QStringList{QStringLiteral("На сервере")});
    EXPECT_EQ(value(QStringLiteral("Database_ 0")), QStringLiteral("\"На сервере\";\"buh\";\"/data/a.fdb\""));
    answerConnection([](Updater::TfrmConnectionProperty &d) {
        EXPECT_EQ(d.edServer()->currentText(), QStringLiteral("REMOTE"));
        EXPECT_EQ(d.ServerName(), QStringLiteral("buh"));
        // Back to local: the server's name is cleared.
        d.SetServerKind(QStringLiteral("LOCAL"));
        EXPECT_TRUE(d.ServerName().isEmpty());
    }, true);
    w->aiDBInfoExecute();
    EXPECT_EQ(value(QStringLiteral("Database_ 0")), QStringLiteral("\"На сервере\";\"\";\"/data/a.fdb\""));

    messages.answer(Platform::Ui::Id::No);
    w->aiDBUnregistrerExecute();
    EXPECT_EQ(w->lstDatabase()->count(), 1);
    w->aiDBUnregistrerExecute();
    EXPECT_EQ(w->lstDatabase()->count(), 0);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Удалить выбранное соединение?"));
    EXPECT_EQ(valueNames(), QStringList{});
}

// ---- users -------------------------------------------------------------------------------------

TEST(UpdateUsers, Base32FollowsTheVectorsOfItsStandard) {
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},           {"f", "MY======"},     {"fo", "MZXQ===="},           {"foo", "MZXW6==="},
        {"foob", "MZXW6YQ="}, {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI======"}};
    for (const auto &[plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Updater::Base32Encode(plain), QString::fromLatin1(encoded));
        EXPECT_EQ(Updater::Base32Decode(QString::fromLatin1(encoded)), QByteArray(plain));
    }
    for (const char *bad : {"MZXW6YQ", "MZ1W6YQ=", "MZXW6YQ=MZXW6YQ=x", "M=======", "МЯУ====="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Updater::Base32Decode(QString::fromUtf8(bad)));
    }
}

TEST(UpdateUsers, APasswordIsStoredProtectedAndAnOlderPlainValueIsStillRead) {
    const QString stored = Updater::ProtectPassword(QStringLiteral("пароль 1"));
    EXPECT_FALSE(stored.contains(Updater::Base32Encode(QStringLiteral("пароль 1").toUtf8())));
    EXPECT_NE(stored, Updater::ProtectPassword(QStringLiteral("пароль 1")));
    bool older = true;
    EXPECT_EQ(Updater::UnprotectPassword(stored, &older), QStringLiteral("пароль 1"));
    EXPECT_FALSE(older);
    EXPECT_EQ(Updater::UnprotectPassword(Updater::Base32Encode("secret"), &older), QStringLiteral("secret"));
    EXPECT_TRUE(older);
    // A damaged protected value and a value that is no Base32 give no password.
    QByteArray blob = *Updater::Base32Decode(stored);
    blob[blob.size() - 1] = char(blob[blob.size() - 1] ^ 1);
    EXPECT_TRUE(Updater::UnprotectPassword(Updater::Base32Encode(blob)).isEmpty());
    EXPECT_TRUE(Updater::UnprotectPassword(QStringLiteral("not base32!")).isEmpty());
    EXPECT_TRUE(ownerOnly(Updater::UserKeyFile()));
}

TEST(UpdateUsers, TheFileIsTheUsersAloneAndOlderValuesComeBackProtected) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("updusers.txt"));
    EXPECT_TRUE(Updater::LoadUsersFile(path).isEmpty());
    EXPECT_TRUE(Updater::LoadUsersFile(dir.path()).isEmpty()); // a folder cannot be read as the file
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OLD=" + Updater::Base32Encode("plain").toLatin1() + "\r\nBAD=???\r\n");
    }
    const QStringList lines = Updater::LoadUsersFile(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("OLD=")));
    EXPECT_NE(lines[0], QStringLiteral("OLD=") + Updater::Base32Encode("plain"));
    bool older = true;
    EXPECT_EQ(Updater::UnprotectPassword(lines[0].mid(4), &older), QStringLiteral("plain"));
    EXPECT_FALSE(older);
    EXPECT_EQ(lines[1], QStringLiteral("BAD=???"));
    ASSERT_TRUE(Updater::SaveUsersFile(path, lines));
    EXPECT_TRUE(ownerOnly(path));
    EXPECT_EQ(Updater::LoadUsersFile(path), lines);
}

TEST_F(Wizard, TheUserPageAddsRenamesAndMergesUsersWithTrimmedValues) {
    make();
    w->setCurrentPage(TfrmUpdate::tshUserList);
    EXPECT_FALSE(w->aiEditUser()->isEnabled());
    answerUser(QStringLiteral("  alice "), QStringLiteral(" one "));
    w->aiAddUserExecute();
    answerUser(QStringLiteral("bob"), QStringLiteral("two"));
    w->aiAddUserExecute();
    EXPECT_EQ(texts(w->lstUsers()), (QStringList{QStringLiteral("alice"), QStringLiteral("bob")}));
    EXPECT_EQ(w->lstUsers()->currentRow(), 1);
    EXPECT_EQ(w->FindUserPassword(QStringLiteral("ALICE")), QStringLiteral("one"));
    EXPECT_EQ(w->pdUser().Title, QStringLiteral("Пользователь"));

    answerUser(QStringLiteral("Alice"), QStringLiteral("x"));
    w->aiAddUserExecute();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Пользователь 'Alice' уже присутствует в списке."));
    EXPECT_EQ(w->Users().size(), 2);

    // bob renamed to alice: one line with the new password.
    w->lstUsers()->setCurrentRow(1);
    answerUser(QStringLiteral("alice"), QStringLiteral("three"));
    w->aiEditUserExecute();
    EXPECT_EQ(texts(w->lstUsers()), QStringList{QStringLiteral("alice")});
    EXPECT_EQ(w->FindUserPassword(QStringLiteral("alice")), QStringLiteral("three"));

    // Leaving the page writes the file, with no password in it as it was typed.
    w->aiNextExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectBase);
    const QByteArray file = fileBytes(usersFile());
    EXPECT_TRUE(file.startsWith("alice=")) << file.toStdString();
    EXPECT_FALSE(file.contains("three"));
    EXPECT_FALSE(file.contains(Updater::Base32Encode("three").toLatin1()));
    w.reset();
    make();
    EXPECT_EQ(texts(w->lstUsers()), QStringList{QStringLiteral("alice")});
    EXPECT_EQ(w->FindUserPassword(QStringLiteral("alice")), QStringLiteral("three"));
}

TEST_F(Wizard, AnEmptiedUserListLeavesTheFileAsItWas) {
    ASSERT_TRUE(Updater::SaveUsersFile(usersFile(), {QStringLiteral("alice=") + Updater::ProtectPassword(QStringLiteral("one"))}));
    const QByteArray before = fileBytes(usersFile());
    make();
    w->setCurrentPage(TfrmUpdate::tshUserList);
    ASSERT_EQ(w->lstUsers()->currentRow(), 0);
    w->aiDeleteUserExecute();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Удалить пользователя 'alice'?"));
    EXPECT_EQ(w->lstUsers()->count(), 0);
    EXPECT_FALSE(w->aiDeleteUser()->isEnabled());
    w->aiNextExecute();
    w->close();
    EXPECT_EQ(fileBytes(usersFile()), before);
}

// ---- page flow ---------------------------------------------------------------------------------

TEST_F(Wizard, NextWithoutADatabaseSaysSoAndStays) {
    make();
    w->setCurrentPage(TfrmUpdate::tshStart);
    w->aiBackExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshStart);
    w->aiNextExecute();
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshSelectBase);
    EXPECT_EQ(w->lstDatabase()->count(), 0);
    w->aiNextExecute();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("База данных не выбрана.")});
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectBase);
    EXPECT_TRUE(w->aiNext()->isEnabled());

    // A registered database that cannot be opened fails at the open, and the wizard stays.
    writeValue(QStringLiteral("Database_ 0"), QStringLiteral("\"Нет такой\";\"\";\"") + work + QStringLiteral("/none.fdb\""));
    w->setCurrentPage(TfrmUpdate::tshUserList);
    w->aiNextExecute();
    ASSERT_EQ(w->lstDatabase()->currentRow(), 0);
    w->aiNextExecute();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Ошибка подключение к базе данных.\rВозможно, вы неправильно ввели "
                                                      "пароль или учетной записи с таким именем не существует."));
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectBase);
}

TEST_F(Wizard, AFailedRunDisablesNextAndBackLeadsToTheTaskPage) {
    Testing::TestDatabase db{Testing::TestDatabase::Mode::Version120};
    ASSERT_TRUE(db.isValid());
    pack(121, QStringLiteral("CREATE TABLE MADE_BY_121 (A INTEGER);\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    openToUpdatePage(db);
    EXPECT_EQ(updateRows(w->lstUpdate()), "Обновление с версии 120 до 121");
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshPrepare);
    EXPECT_EQ(w->lbBase(4)->text(), QStringLiteral("Копия"));
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshFinish);
    EXPECT_GT(w->engine().ErrorCount, 0);
    EXPECT_TRUE(w->mmLog()->toPlainText().contains(QStringLiteral("Ошибка исполнения секции Execute.")))
        << w->mmLog()->toPlainText().toStdString();
    EXPECT_FALSE(w->aiNext()->isEnabled());
    EXPECT_FALSE(w->button(TfrmUpdate::btnNext)->isEnabled());
    EXPECT_TRUE(w->button(TfrmUpdate::btnBack)->isEnabled());
    w->aiBackExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectTask);
    EXPECT_TRUE(w->aiNext()->isEnabled());
}

TEST_F(Wizard, AfterASuccessfulRunNextShowsWhatIsStillPending) {
    Testing::TestDatabase db{Testing::TestDatabase::Mode::Version120};
    ASSERT_TRUE(db.isValid());
    copyPackages(121, 122);
    openToUpdatePage(db);
    EXPECT_EQ(updateRows(w->lstUpdate()), "Обновление с версии 120 до 121");
    EXPECT_TRUE(w->cbPackageUpdating()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cbPackageUpdating()->isEnabled());
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshPrepare);
    // No check page was shown on the way: Back skips it.
    w->aiBackExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectUpdate);
    w->aiNextExecute();
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshFinish);
    EXPECT_EQ(w->engine().ErrorCount, 0) << w->mmLog()->toPlainText().toStdString();
    EXPECT_TRUE(w->lbMessage()->text().startsWith(QStringLiteral(" ОБНОВЛЕНИЕ УСПЕШНО ЗАВЕРШЕНО.")));
    EXPECT_TRUE(w->aiNext()->isEnabled());
    w->aiNextExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectUpdate);
    EXPECT_EQ(updateRows(w->lstUpdate()), "Обновление с версии 121 до 122");
}

// The registered version-120 copy, walked through every page in package mode, ends equal to the
// build's database of the current version.
TEST_F(Wizard, APackageRunThroughThePagesBringsTheDatabaseToTheCurrentSchema) {
    Testing::TestDatabase db{Testing::TestDatabase::Mode::Version120};
    ASSERT_TRUE(db.isValid());
    copyPackages(121, Db::kMainSchemaVersion);
    openToUpdatePage(db);
    EXPECT_EQ(updateRows(w->lstUpdate()), "Обновление с версии 120 до 121");
    EXPECT_TRUE(w->cbShowGlobalUpdates()->isEnabled());
    // The batch lists every pending update of the task.
    w->cbPackageUpdating()->click();
    EXPECT_FALSE(w->cbShowGlobalUpdates()->isEnabled());
    EXPECT_EQ(w->lstUpdate()->count(), Db::kMainSchemaVersion - 120);
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshPrepare) << messages.texts().join(QLatin1Char('\n')).toStdString();
    w->aiBackExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectUpdate);
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshPrepare);
    w->aiNextExecute();
    ASSERT_EQ(w->currentPage(), TfrmUpdate::tshFinish);
    EXPECT_EQ(w->engine().ErrorCount, 0) << w->mmLog()->toPlainText().toStdString();
    const QString log = w->mmLog()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Обновление с версии %1 до %2").arg(Db::kMainSchemaVersion - 1).arg(Db::kMainSchemaVersion)));
    EXPECT_TRUE(fileBytes(work + QStringLiteral("/updblog.txt"))
                    .contains(Platform::Text::toCp1251(QStringLiteral("Режим пакетного обновления = Да"))));
    w->aiNextExecute();
    EXPECT_EQ(w->currentPage(), TfrmUpdate::tshSelectUpdate);
    EXPECT_EQ(w->lstUpdate()->count(), 0);
    EXPECT_FALSE(w->lstUpdate()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->cbPackageUpdating()->isVisibleTo(w.get()));
    w->close();
    w.reset();
    EXPECT_FALSE(QFile::exists(usersFile()));

    Testing::TestDatabase built;
    ASSERT_TRUE(built.isValid());
    const std::string difference =
        Testing::SnapshotDifference(Testing::SchemaSnapshot(db.params()), Testing::SchemaSnapshot(built.params()));
    EXPECT_TRUE(difference.empty()) << difference;
}

} // namespace

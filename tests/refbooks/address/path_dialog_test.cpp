/*
 * Checks the dialog that edits the path of the address database: how a name is split into server
 * and file, what confirming and cancelling do to the component and the settings, and how servers
 * are searched for. The fixture stores the path of a temporary database in the settings and
 * creates a component on it, and each dialog is built from that component. Most tests press the
 * buttons without showing the dialog modally, while the last goes through the registered command
 * and its modal loop.
 */
#include "address_test_db.h"

#include <core/util/ini_values.h>
#include <platform/ui/message_box.h>
#include <refbooks/address/path_dialog.h>
#include <refbooks/address/qv_address.h>
#include <tests/support/test_support.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

using namespace Refbooks::Address;
namespace Mb = Platform::Ui::Mb;

namespace {

const QString kKey = QStringLiteral("Software\\RODAZ\\VELGOR");

// A socket on a loopback port of its own; listening or (after close) a port nobody answers on.
struct LoopbackPort {
    explicit LoopbackPort(bool listen) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        // The port was left at 0, so bind() took a free one, and getsockname() tells which. It has
        // to be asked before the socket is closed.
        socklen_t len = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        // Nothing accepts connections: the kernel completes them from the backlog, which is enough
        // for a connect to succeed. When the port is to stay silent, the socket is closed and fd
        // becomes -1, so the destructor doesn't close it again.
        if (listen)
            ::listen(fd, 4);
        else
            ::close(std::exchange(fd, -1));
    }
    ~LoopbackPort() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
    quint16 port;
};

class PathDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), db.path());
        comp = std::make_unique<TQvAddress>(nullptr, kKey);
    }
    void TearDown() override {
        comp.reset();
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), QString());
    }
    // Reads the settings afresh, so a test can tell a stored path from one that only the component
    // holds.
    QString stored() const { return Core::TIniValues(kKey).ReadString(QStringLiteral("DataAddr"), QString()); }
    Testing::AddressTestDb db;
    std::unique_ptr<TQvAddress> comp;
};

// The result is true for a local name. A single letter before the colon is a drive, so C:\Base
// stays whole, while srv:C:\Base is split at its first colon only. With nothing after the colon,
// as in srv:, the whole text counts as a local file.
TEST(PathSplit, ServerAndFileOfADatabaseName) {
    const struct {
        const char *name;
        bool local;
        const char *server, *file;
    } cases[] = {
        {"C:\\Base\\ADDRESS.FDB", true, "", "C:\\Base\\ADDRESS.FDB"},
        {"srv:C:\\Base\\ADDRESS.FDB", false, "srv", "C:\\Base\\ADDRESS.FDB"},
        {"srv:", true, "", "srv:"},
        {"/var/lib/ADDRESS.FDB", true, "", "/var/lib/ADDRESS.FDB"},
        {"127.0.0.1:/var/lib/ADDRESS.FDB", false, "127.0.0.1", "/var/lib/ADDRESS.FDB"},
        {"srv/3051:/db/a.fdb", false, "srv/3051", "/db/a.fdb"},
    };
    for (const auto &c : cases) {
        QString server, file;
        EXPECT_EQ(TfrmDBPath::splitDatabaseName(QString::fromLatin1(c.name), &server, &file), c.local) << c.name;
        EXPECT_EQ(server, QString::fromLatin1(c.server)) << c.name;
        EXPECT_EQ(file, QString::fromLatin1(c.file)) << c.name;
    }
}

TEST_F(PathDialog, OpensOnTheComponentsPath) {
    comp->SetDatabaseName(QStringLiteral("srv:/db/ADDRESS.FDB"));
    TfrmDBPath d(*comp, comp->dataModule().connectParams());
    EXPECT_TRUE(d.rbServer->isChecked());
    EXPECT_EQ(d.cmbServer->currentText(), QStringLiteral("srv"));
    EXPECT_EQ(d.edFileDB->text(), QStringLiteral("/db/ADDRESS.FDB"));
    EXPECT_EQ(d.composedPath(), QStringLiteral("srv:/db/ADDRESS.FDB"));
    // Switching to local drops the server from the composed path but leaves the file part as it
    // was typed.
    d.rbLocal->setChecked(true);
    EXPECT_FALSE(d.cmbServer->isEnabled());
    EXPECT_EQ(d.composedPath(), QStringLiteral("/db/ADDRESS.FDB"));
}

TEST_F(PathDialog, ConfirmingStoresOnlyAPathThatConnects) {
    Testing::AddressTestDb other;
    // A null message means that no box may appear. A file name of blanks counts as empty, and a
    // missing server name is reported even though the file itself would connect.
    const struct {
        bool server;
        QString serverName, file;
        const char *message;
        bool stored;
    } cases[] = {
        {true, QString(), other.path(), "Не указано имя сервера!", false},
        {false, QString(), QStringLiteral("  "), "Не указан локалный путь БД!", false},
        {false, QString(), QStringLiteral("/nonexistent-velgor/missing.fdb"),
         "Нет связи с адресной базой! Проверьте настройки пути к базе данных.", false},
        {false, QString(), other.path(), nullptr, true},
    };
    for (const auto &c : cases) {
        Testing::MessageRecorder messages;
        // Each case starts with the same path in the component and in the settings, whatever the
        // case before it stored.
        comp->SetDatabaseName(db.path());
        comp->SaveSettings();
        TfrmDBPath d(*comp, comp->dataModule().connectParams());
        (c.server ? d.rbServer : d.rbLocal)->setChecked(true);
        d.cmbServer->setEditText(c.serverName);
        d.edFileDB->setText(c.file);
        d.btnOk->click();
        // The dialog closes as accepted even when the path was refused, so its result doesn't tell
        // whether anything was stored. Only the component's name and the setting show that.
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.file.toStdString();
        EXPECT_EQ(messages.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.file.toStdString();
        EXPECT_EQ(comp->GetDatabaseName(), c.stored ? other.path() : db.path());
        EXPECT_EQ(stored(), c.stored ? other.path() : db.path());
    }
}

TEST_F(PathDialog, TestShowsSuccessAndCancelRestoresTheName) {
    Testing::MessageRecorder messages;
    TfrmDBPath d(*comp, comp->dataModule().connectParams());
    d.btnTestBd->click();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Настройка БД верна!")});
    EXPECT_EQ(messages.shown()[0].flags, Mb::IconInformation);
    // The name is changed while the dialog exists, so the check after the cancel shows that the
    // dialog puts back the name it found when it was created.
    comp->SetDatabaseName(QStringLiteral("/elsewhere.fdb"));
    d.btnNo->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(comp->GetDatabaseName(), db.path());
}

TEST_F(PathDialog, SearchListsTheHostsThatAnswerOnThePort) {
    LoopbackPort listening(true), closed(false);
    // A host typed twice is listed once, and a host that doesn't answer is not listed at all.
    const struct {
        quint16 port;
        const char *typed;
        QStringList found;
    } cases[] = {
        {listening.port, "127.0.0.1", {QStringLiteral("127.0.0.1")}},
        {listening.port, "127.0.0.1, 127.0.0.1", {QStringLiteral("127.0.0.1")}},
        {closed.port, "127.0.0.1", {}},
        {closed.port, "", {}}, // nothing listed: localhost is probed
    };
    for (const auto &c : cases) {
        comp->SetDatabaseName(QStringLiteral("srv:/db/a.fdb"));
        TfrmDBPath d(*comp, comp->dataModule().connectParams());
        d.setSearchPort(c.port);
        // The dialog opens with srv taken from the path, so the list and the text are emptied
        // before the hosts of the case are typed in.
        d.cmbServer->clear();
        d.cmbServer->setEditText(QString::fromLatin1(c.typed));
        // The search is over when this call returns, so the list can be read at once and the label
        // must show its usual text again.
        d.searchServers();
        QStringList items;
        for (int i = 0; i < d.cmbServer->count(); ++i)
            items << d.cmbServer->itemText(i);
        EXPECT_EQ(items, c.found) << c.typed << " " << c.port;
        EXPECT_EQ(d.lbSrc->text(), QStringLiteral("Имя сервера"));
        d.cmbServer->hidePopup();
    }
}

TEST_F(PathDialog, PathCommandOfTheRegisteredServices) {
    Testing::AddressTestDb other;
    const AddressServices services = addressServices(kKey);
    // The command blocks in the dialog's modal loop, so the answer is queued beforehand and runs
    // inside that loop, once the dialog is the active modal widget.
    QTimer::singleShot(0, [&other] {
        auto *d = qobject_cast<TfrmDBPath *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->edFileDB->setText(other.path());
        d->btnOk->click();
    });
    services.pathCommand(QStringLiteral("секрет"));
    EXPECT_EQ(services.databaseName(), other.path());
    EXPECT_EQ(stored(), other.path());
    EXPECT_EQ(QvAddressInstance->dataModule().password, QStringLiteral("секрет"));
    // The services work on this global instance, which is separate from the fixture's comp.
    // TearDown frees only comp, so the test deletes this one itself.
    delete QvAddressInstance;
}

} // namespace

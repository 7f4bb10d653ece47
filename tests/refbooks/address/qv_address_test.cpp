#include "address_test_db.h"

#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <refbooks/address/address_state.h>
#include <refbooks/address/qv_address.h>
#include <tests/support/test_support.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Refbooks::Address;
namespace Mb = Platform::Ui::Mb;

namespace {

const QString kKey = QStringLiteral("Software\\RODAZ\\VELGOR");
const QString kNoConnection = QStringLiteral("Нет связи с адресной базой! Проверьте настройки пути к базе данных.");

class Component : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), db.path());
    }
    void TearDown() override { Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), QString()); }
    Testing::AddressTestDb db;
};

TEST(ComponentSettings, FirstUseStoresAndUsesTheProgramFoldersDatabase) {
    QTemporaryDir app;
    Testing::makeTempDir(app);
    const QString saved = Core::AppPath;
    Core::AppPath = app.path();
    Core::TIniValues(kKey).WriteString(QStringLiteral("DataAddr"), QString());
    {
        TQvAddress c(nullptr, kKey);
        const QString expected = app.path() + QStringLiteral("/DataBase/QVADDRESS/ADDRESS.FDB");
        EXPECT_EQ(c.GetDatabaseName(), expected);
        EXPECT_EQ(Core::TIniValues(kKey).ReadString(QStringLiteral("DataAddr"), QString()), expected);
    }
    Core::AppPath = saved;
}

TEST_F(Component, GetInstanceKeepsOneInstanceWhateverTheKey) {
    TQvAddress *a = TQvAddress::GetInstance(kKey);
    EXPECT_EQ(TQvAddress::GetInstance(QStringLiteral("Software\\Other")), a);
    EXPECT_EQ(QvAddressInstance, a);
    EXPECT_EQ(a->GetDatabaseName(), db.path());
    delete a;
    EXPECT_EQ(QvAddressInstance, nullptr);
}

TEST_F(Component, AFailedConnectionIsReportedOnceUntilThePathChanges) {
    Testing::MessageRecorder messages;
    TQvAddress c(nullptr, kKey);
    c.SetDatabaseName(QStringLiteral("/nonexistent-velgor/missing.fdb"));
    c.SetConnected(true);
    c.SetConnected(true);
    EXPECT_FALSE(c.GetConnected());
    ASSERT_EQ(messages.texts(), QStringList{kNoConnection});
    EXPECT_EQ(messages.shown()[0].flags, Mb::IconError);
    c.SetDatabaseName(db.path());
    c.SetConnected(true);
    EXPECT_TRUE(c.GetConnected());
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(c.GetVersion(), 2);
}

TEST_F(Component, SchemaVersionDecidesWhetherTheConnectionStays) {
    const struct {
        const char *procedure;
        bool connected;
        const char *message;
        int flags;
    } cases[] = {
        {"CREATE OR ALTER PROCEDURE GET_ADDRESS_VER RETURNS (VER INTEGER) AS BEGIN VER = 1; END", false,
         "Версия адресной БД устарела, рекомендуется установить БД ver.2.", Mb::IconError},
        {"CREATE OR ALTER PROCEDURE GET_ADDRESS_VER RETURNS (VER INTEGER) AS BEGIN VER = 3; END", true,
         "Адресная БД имеет более новую версию 3. Требуется обновление ПО. Возможна некорректная работа ПО.", Mb::IconWarning},
        {"DROP PROCEDURE GET_ADDRESS_VER", false, "Версия адресной БД устарела, рекомендуется установить БД ver.2.",
         Mb::IconError},
    };
    for (const auto &c : cases) {
        Testing::AddressTestDb own;
        own.run({QString::fromLatin1(c.procedure)});
        Testing::MessageRecorder messages;
        TQvAddress comp(nullptr, kKey);
        comp.SetDatabaseName(own.path());
        comp.SetConnected(true);
        EXPECT_EQ(comp.GetConnected(), c.connected) << c.procedure;
        ASSERT_EQ(messages.shown().size(), 1u) << c.procedure;
        EXPECT_EQ(messages.shown()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown()[0].flags, c.flags);
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
    }
}

TEST_F(Component, SettingTheSamePathKeepsTheConnection) {
    TQvAddress c(nullptr, kKey);
    c.SetConnected(true);
    ASSERT_TRUE(c.GetConnected());
    c.SetDatabaseName(db.path());
    EXPECT_TRUE(c.GetConnected());
    c.SetPassword(QStringLiteral("changed"));
    EXPECT_FALSE(c.GetConnected());
}

TEST(ComponentText, BlockIsJoinedWithTheBuilding) {
    const struct {
        const char *block, *building, *joined;
    } cases[] = {{" 2 ", "", "2"}, {"2", "1", "2,1"}, {"", "1", ",1"}, {" 2", " 1 ", "2,1"}, {"", "  ", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(TQvAddress::JoinBlockAndBuilding(QString::fromUtf8(c.block), QString::fromUtf8(c.building)),
                  QString::fromUtf8(c.joined));
}

// The main data module's view of the address database through its own attachment.
class AddressState : public ::testing::Test {
protected:
    AddressState() : qr(att, Platform::Db::TransactionParams::writeWaitReadCommitted()) {}
    Platform::Db::Attachment att;
    Platform::Db::Transaction qr;
};

TEST_F(AddressState, EmptyBelowTenRegionsAndWhenTheDatabaseIsMissing) {
    Testing::AddressTestDb db;
    db.fillSample(9);
    Testing::MessageRecorder messages;
    EXPECT_TRUE(IsAddressBaseEmpty(att, qr, db.path(), QString()));
    db.fillSample(0);
    db.run({QStringLiteral("insert into ADDR1 (KODREG, KODRAI, KODTOW, KODNAS, VER, NAME) values ('10', '000', '000', '000', 0, 'X')")});
    EXPECT_FALSE(IsAddressBaseEmpty(att, qr, db.path(), QString()));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(att.isConnected());
    EXPECT_TRUE(IsAddressBaseEmpty(att, qr, QStringLiteral("/nonexistent-velgor/missing.fdb"), QString()));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Ошибка :")));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));
    EXPECT_EQ(messages.shown()[0].flags, Mb::IconInformation);
}

TEST_F(AddressState, DateOfTheLoadedClassifier) {
    Testing::AddressTestDb db;
    Testing::MessageRecorder messages;
    QString date = QStringLiteral("old");
    GetAddressBaseDate(att, qr, db.path(), QString(), date);
    EXPECT_EQ(date, QString());
    db.run({QStringLiteral("insert into ADDR_LOAD (LOAD_DATE) values ('2016-03-14')")});
    GetAddressBaseDate(att, qr, db.path(), QString(), date);
    EXPECT_EQ(date, QStringLiteral("2016-03-14"));
    db.run({QStringLiteral("DROP PROCEDURE GET_ADDRESS_DATE")});
    GetAddressBaseDate(att, qr, db.path(), QString(), date);
    EXPECT_EQ(date, QString());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(att.isConnected());
}

} // namespace

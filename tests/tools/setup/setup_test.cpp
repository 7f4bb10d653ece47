// The installer's set-up program: run as a new user's installation runs it, then read back with the
// program's own settings code.
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <exchange/services/service_settings.h>
#include <platform/settings/registry.h>
#include <platform/text/codepage.h>
#include <updater/engine/registered_databases.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Setup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Platform::Settings::setSettingsRoot(dir.filePath(QStringLiteral("settings")));
    }

    // Runs the set-up with the arguments on this test's settings; returns its exit code.
    int run(QStringList args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELGOR_SETTINGS_DIR"), dir.filePath(QStringLiteral("settings")));
        p.setProcessEnvironment(env);
        args << QStringLiteral("--program-folder") << dir.path();
        p.start(QStringLiteral(VELGOR_SETUP), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
    QString setting(const QString &name) { return Core::TIniValues(Core::ProgramRegKey).ReadString(name, QString()); }
    QString proxySet() {
        QFile f(dir.filePath(QStringLiteral("ProxySet.ini")));
        return f.open(QIODevice::ReadOnly) ? Platform::Text::fromCp1251(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString errors;
};

TEST_F(Setup, DefaultDatabaseIsTheUsersAndRegisteredWithTheUpdateWizardOnce) {
    const QString db = dir.filePath(QStringLiteral("DataBase/DAZUD.FDB"));
    const QString address = dir.filePath(QStringLiteral("DataBase/QVADDRESS/ADDRESS.FDB"));
    ASSERT_EQ(run({QStringLiteral("--default-database"), db, QStringLiteral("--default-address-database"), address}), 0)
        << errors.toStdString();
    EXPECT_EQ(setting(QStringLiteral("BDPath")), db);
    EXPECT_EQ(setting(QStringLiteral("DataAddr")), address);
    ASSERT_EQ(run({QStringLiteral("--default-database"), db}), 0);
    const QList<Updater::RegisteredDatabase> list = Updater::ReadDatabaseList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].path, db);
    EXPECT_TRUE(list[0].server.isEmpty());
    EXPECT_FALSE(list[0].name.isEmpty());

    // A user's own choice stays; another database is registered beside the first.
    const QString other = dir.filePath(QStringLiteral("other.fdb"));
    ASSERT_EQ(run({QStringLiteral("--default-database"), other}), 0);
    EXPECT_EQ(setting(QStringLiteral("BDPath")), db);
    EXPECT_EQ(Updater::ReadDatabaseList().size(), 2);
}

TEST_F(Setup, FundSettingsComeFromTheirOptionsAndTheRestStayUnset) {
    QStringList args;
    QStringList names = Exchange::Services::ServiceSettings::names() << QStringLiteral("FundCabinetHost");
    for (const QString &name : names) {
        QString option = QStringLiteral("--");
        for (qsizetype i = 0; i < name.size(); ++i)
            option += (name[i].isUpper() && i > 0 ? QStringLiteral("-") : QString()) + name[i].toLower();
        args << option << QStringLiteral("https://") + name.toLower() + QStringLiteral(".test");
    }
    ASSERT_EQ(run(args), 0) << errors.toStdString();
    Core::TIniValues services(Exchange::Services::ServicesRegKey());
    for (const QString &name : names)
        EXPECT_EQ(services.ReadString(name, QString()), QStringLiteral("https://") + name.toLower() + QStringLiteral(".test"))
            << name.toStdString();
    EXPECT_EQ(Exchange::Services::ServiceSettings::load().fundWebHost, QStringLiteral("https://fundwebhost.test"));
    // Without its option the report XML's namespace is the program's default.
    EXPECT_TRUE(setting(QStringLiteral("F4XmlNamespace")).isEmpty());

    ASSERT_EQ(run({QStringLiteral("--fund-namespace"), QStringLiteral("http://f4.test/F4REPORT")}), 0);
    EXPECT_EQ(setting(QStringLiteral("F4XmlNamespace")), QStringLiteral("http://f4.test/F4REPORT"));

    EXPECT_EQ(run({QStringLiteral("--no-such-host"), QStringLiteral("x")}), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("--fund-web-host"))) << errors.toStdString();
}

TEST_F(Setup, ProxyFileIsMadeWithEveryValueAndAnEditedOneIsKept) {
    ASSERT_EQ(run({QStringLiteral("--proxy-server"), QStringLiteral("proxy.local"), QStringLiteral("--proxy-port"),
                   QStringLiteral("3128"), QStringLiteral("--sick-leave-service"),
                   QStringLiteral("https://eln.test/ws")}),
              0)
        << errors.toStdString();
    const QString text = proxySet();
    for (const char *line : {"[PROXYPARAM]", "ProxyServer=proxy.local", "ProxyPort=3128", "ProxyUsername=",
                             "ProxyPassword=", "ProxyTimeout=", "[KRV_WEB_SERVICE_20]", "WSDLLocation=https://eln.test/ws"})
        EXPECT_TRUE(text.contains(QLatin1String(line) + QStringLiteral("\r\n"))) << line;

    QFile f(dir.filePath(QStringLiteral("ProxySet.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[PROXYPARAM]\r\nProxyServer=edited\r\n");
    f.close();
    ASSERT_EQ(run({QStringLiteral("--proxy-server"), QStringLiteral("other")}), 0);
    EXPECT_EQ(proxySet(), QStringLiteral("[PROXYPARAM]\r\nProxyServer=edited\r\n"));
}

TEST_F(Setup, ProxyFileWithoutOptionsSetsNoProxy) {
    ASSERT_EQ(run({QStringLiteral("--default-address-database"), dir.filePath(QStringLiteral("a.fdb"))}), 0);
    EXPECT_TRUE(proxySet().contains(QStringLiteral("ProxyServer=\r\nProxyPort=0\r\n")));
}

} // namespace

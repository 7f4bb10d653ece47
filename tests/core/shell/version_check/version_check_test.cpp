#include "loopback_http.h"

#include <core/data/run_state.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/new_version_window.h>
#include <core/shell/shell_open.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <tests/support/test_support.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Core;

namespace {

// Eleven lines with the version line given at the third.
QByteArray versionFile(const QString &versionLine) {
    QStringList lines{QStringLiteral("История изменений"), QString(), versionLine};
    while (lines.size() < 12)
        lines << QStringLiteral("- исправления");
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

QStringList versionLines(const QString &versionLine) {
    return QString::fromUtf8(versionFile(versionLine)).split(QStringLiteral("\r\n"));
}

// Texts of the notice window shown modally while fn runs; empty when none was shown.
struct Notice {
    QString text, link, address;
};

std::optional<Notice> captureNotice(const std::function<void()> &fn) {
    std::optional<Notice> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *n = qobject_cast<TfrNewVersion *>(QApplication::activeModalWidget())) {
            seen = Notice{n->Label1->text(), n->Label2->text(), n->Label2->toolTip()};
            n->accept();
        }
    });
    timer.start();
    fn();
    return seen;
}

class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        for (const char *name : {"http_proxy", "HTTP_PROXY"}) {
            saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        setSite(server.url());
        dma.ProgramVersion = QStringLiteral("2.0.4.109");
    }
    void TearDown() override {
        for (const auto &[name, value] : saved)
            if (!value.isNull())
                qputenv(name, value);
    }
    static void setSite(const QString &url) {
        TIniValues(ProgramRegKey).WriteString(QStringLiteral("VersionSiteUrl"), url);
    }

    LoopbackHttp server;
    TDMActions dma;
    std::vector<std::pair<const char *, QByteArray>> saved;
};

const QString kNewer = QStringLiteral("Версия 2.0.4.110 от 10.01.2018");

TEST_F(VersionCheck, ReadsTheVersionLine) {
    struct Case {
        const char *line;
        const char *program;
        VersionOutcome outcome;
        const char *info; // NewVersionInfo afterwards
        const char *tag;
    } cases[] = {
        {"Версия 2.0.4.110 от 10.01.2018", "2.0.4.109", VersionOutcome::Newer, "2.0.4.110", "2_0_4_110"},
        {"Версия 2.0.4.110 от 10.01.2018", "2.0.4.110", VersionOutcome::Current, "", "2_0_4_110"},
        {"Версия 2.0.4.110 от 10.01.2018", "2.0.5.1", VersionOutcome::Current, "", "2_0_4_110"},
        {"Версия 2.0.4.110", "2.0.4.109", VersionOutcome::Newer, "2.0.4.110", "2_0_4_110"},
        {"  новая версия 2.0.4.110. Исправлены ошибки", "2.0.4.109", VersionOutcome::Newer, "2.0.4.110", "2_0_4_110"},
        {"ВЕРСИЯ 3.1", "2.9.99.9999", VersionOutcome::Newer, "3.1", "3_1_0_0"},
        {"Версия 02.0.4.110", "2.0.4.110", VersionOutcome::Current, "", "2_0_4_110"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        resetRunState();
        dma.ProgramVersion = QString::fromLatin1(c.program);
        EXPECT_EQ(dma.IsNewVersionAvailable(versionLines(QString::fromUtf8(c.line))), c.outcome);
        EXPECT_EQ(NewVersionInfo, QString::fromLatin1(c.info));
        EXPECT_EQ(dma.NewVersionTag, QString::fromLatin1(c.tag));
    }
}

TEST_F(VersionCheck, RefusesUnreadableFiles) {
    // A colon after the word makes the first number ": 2", which is not a number.
    EXPECT_THROW(dma.IsNewVersionAvailable(versionLines(QStringLiteral("Версия: 2.0.4.110"))), VersionFileError);
    EXPECT_THROW(dma.IsNewVersionAvailable(versionLines(QStringLiteral("Версия 2..4.1"))), VersionFileError);
    QStringList tenLines = versionLines(kNewer).mid(0, 10);
    EXPECT_THROW(dma.IsNewVersionAvailable(tenLines), VersionFileError);
}

TEST_F(VersionCheck, FileWithoutVersionIsAFailedCheckNotANewVersion) {
    NewVersionInfo = QStringLiteral("1.9.9.9");
    Testing::MessageRecorder messages;
    QStringList lines = versionLines(QStringLiteral("без номера"));
    lines[11] = kNewer; // beyond the eleven lines examined
    EXPECT_EQ(dma.IsNewVersionAvailable(lines), VersionOutcome::NoVersion);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Не корректный формат текстового файла истории версий.")});
    EXPECT_EQ(NewVersionInfo, QStringLiteral("1.9.9.9"));
}

TEST_F(VersionCheck, InteractiveCheckAgainstTheServer) {
    const QString failed = QStringLiteral("Ошибка чтения версионного файла. \n\r[");
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        bool unreachable;
        bool notice;
        QString message; // the one message expected, or its start for failures
    } cases[] = {
        {"newer", 200, versionFile(kNewer), false, true, QString()},
        {"same", 200, versionFile(QStringLiteral("Версия 2.0.4.109 от 01.12.2017")), false, false,
         QStringLiteral("Обновление программы не требуется")},
        {"malformed", 200, versionFile(QStringLiteral("Версия: 2.0.4.110")), false, false, failed},
        {"no version", 200, versionFile(QStringLiteral("Список изменений")), false, false,
         QStringLiteral("Не корректный формат текстового файла истории версий.")},
        {"not found", 404, QByteArray("missing"), false, false, failed},
        {"unreachable", 200, QByteArray(), true, false, failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetRunState();
        server.reply(c.status, c.body);
        setSite(c.unreachable ? QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttp::closedPort()) : server.url());
        Testing::MessageRecorder messages;
        const auto notice = captureNotice([&] { dma.acCheckVerExecute(); });
        EXPECT_EQ(notice.has_value(), c.notice);
        if (c.notice) {
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_EQ(notice->text, QStringLiteral("Новая версия программы  [2.0.4.110] доступна по адресу"));
            EXPECT_EQ(notice->link, server.url() + QStringLiteral("/ru/fund/download/setup_velgor_net_2_0_4_110.zip"));
            EXPECT_EQ(notice->address, notice->link);
            continue;
        }
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(c.message)) << messages.texts()[0].toStdString();
        if (c.message == failed)
            EXPECT_TRUE(messages.texts()[0].endsWith(
                QStringLiteral("]\n\rProxyPort= 0\n\rProxyServer= \n\rProxyUsername= ")));
    }
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_TRUE(server.requests()[0].startsWith(QStringLiteral("GET /ru/fund/download/tobrel.txt HTTP/1.1")));
}

TEST_F(VersionCheck, StatusTextAtStart) {
    struct Case {
        QByteArray body;
        bool unreachable;
        const char *text;
    } cases[] = {
        {versionFile(kNewer), false, "Доступна новая версия программы 2.0.4.110"},
        {versionFile(QStringLiteral("Версия 2.0.4.109")), false, "Обновление не требуется"},
        {versionFile(QStringLiteral("Версия: 2.0.4.110")), false, "Не удалось проверить версию программы"},
        {versionFile(QStringLiteral("нет")), false, "Не удалось проверить версию программы"},
        {QByteArray(), true, "Не удалось проверить версию программы"},
        // A newer version, but the reply exceeds the 4 MiB a version file may take.
        {versionFile(kNewer) + QByteArray(4 * 1024 * 1024, ' '), false, "Не удалось проверить версию программы"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        resetRunState();
        server.reply(200, c.body);
        setSite(c.unreachable ? QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttp::closedPort()) : server.url());
        Testing::MessageRecorder messages;
        EXPECT_EQ(dma.GetVersionStatusText(), QString::fromUtf8(c.text));
    }
}

TEST_F(VersionCheck, ProxyComesFromTheEnvironment) {
    struct Case {
        const char *value;
        bool found;
        const char *server;
        int port;
        const char *user;
    } cases[] = {
        {"proxy:8080", true, "proxy", 8080, ""},
        {"http://proxy", true, "proxy", 80, ""},
        {"http://ivanov:secret@10.0.0.1:3128/", true, "10.0.0.1", 3128, "ivanov"},
        {"", false, "", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        qputenv("http_proxy", c.value);
        Platform::Net::HttpProxy proxy;
        EXPECT_EQ(dma.DetectBrowserProxy(proxy), c.found);
        EXPECT_EQ(proxy.host, QString::fromLatin1(c.server));
        EXPECT_EQ(proxy.port, c.port);
        EXPECT_EQ(proxy.userName, QString::fromLatin1(c.user));
    }

    // The request goes through the proxy: the loopback server sees the absolute address.
    qputenv("http_proxy", server.url().toLatin1());
    setSite(QStringLiteral("http://fund.invalid"));
    server.reply(200, versionFile(QStringLiteral("Версия 2.0.4.109")));
    EXPECT_EQ(dma.GetVersionStatusText(), QStringLiteral("Обновление не требуется"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].startsWith(
        QStringLiteral("GET http://fund.invalid/ru/fund/download/tobrel.txt HTTP/1.1")));
}

TEST_F(VersionCheck, ClassifierDateCheck) {
    TIniValues(ProgramRegKey).WriteString(QStringLiteral("KladrServiceUrl"), server.url());
    const QString empty = QStringLiteral("База данных КЛАДР не заполнена.");
    const QString stale = QStringLiteral("База данных КЛАДР не актуальна.");
    struct Case {
        const char *name;
        bool toggle;
        bool online;
        bool baseEmpty;
        const char *localDate;
        QString notice; // start of the notice text; empty for none
        bool toldEmpty; // the message that an empty address database opens no address window
    } cases[] = {
        {"toggle released", false, true, true, "", QString(), true},
        {"toggle released, base filled", false, true, false, "", QString(), false},
        {"offline", true, false, true, "", QString(), true},
        {"empty base", true, true, true, "2018-01-10", empty, false},
        {"same date", true, true, false, "2018-01-10", QString(), false},
        {"other format", true, true, false, "10.01.2018", stale, false},
        {"no local date", true, true, false, "", stale, false},
    };
    server.reply(200, QByteArray("Последний файл: address.zip от 2018-01-10 12:00"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.requests().size();
        dma.KladrCheckEnabled = [&] { return c.toggle; };
        dma.InternetConnected = [&] { return c.online; };
        dma.GetAddressBaseDate = [&] { return QString::fromLatin1(c.localDate); };
        Testing::MessageRecorder messages;
        const auto notice = captureNotice([&] { dma.actChekKladrExecute(c.baseEmpty); });
        EXPECT_EQ(messages.texts(),
                  c.toldEmpty ? QStringList{QStringLiteral("Адресная база не заполнена, поэтому окно ввода адреса не "
                                                           "открывается.\r\nЗагрузите адресную базу командой «Загрузка "
                                                           "адресной базы».")}
                              : QStringList{});
        EXPECT_EQ(notice.has_value(), !c.notice.isEmpty());
        if (notice) {
            EXPECT_TRUE(notice->text.startsWith(c.notice));
            EXPECT_EQ(notice->address, server.url() + QStringLiteral("/KLADRMonitor/Home/LastFileContent"));
        }
        EXPECT_EQ(server.requests().size() > before, c.toggle && c.online);
    }
}

// The proxy file of the program folder names a server without a usable port: the check says so
// instead of going round the proxy; requests name themselves as the program's client does.
TEST_F(VersionCheck, ProxyFileWithoutAPortIsReportedAndRequestsIdentifyThemselves) {
    const QString file = programFolder() + QStringLiteral("/ProxySet.ini");
    {
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PROXYPARAM]\r\nProxyServer=proxy.local\r\nProxyPort=abc\r\n");
    }
    server.reply(200, versionFile(QStringLiteral("Версия 2.0.4.109")));
    {
        Testing::MessageRecorder messages;
        dma.acCheckVerExecute();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(
            QStringLiteral("Ошибка чтения версионного файла. \n\r[Неверный порт прокси-сервера «abc» в файле ProxySet.ini.]")))
            << messages.texts()[0].toStdString();
        EXPECT_TRUE(server.requests().isEmpty());
    }
    QFile::remove(file);
    EXPECT_EQ(dma.GetVersionStatusText(), QStringLiteral("Обновление не требуется"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].contains(QStringLiteral("User-Agent: Mozilla/3.0 (compatible; Indy Library)")));
    EXPECT_TRUE(server.requests()[0].contains(QStringLiteral("Accept: text/html, */*")));

    // A server nobody answers at is told in Russian alone, with its address.
    setSite(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttp::closedPort()));
    Testing::MessageRecorder messages;
    dma.acCheckVerExecute();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Ошибка чтения версионного файла. \n\r[Не удалось подключиться к http://127.0.0.1:")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("/tobrel.txt]"))) << messages.texts()[0].toStdString();
}

// The help, the change history and the proxy file say why when nothing opens.
TEST_F(VersionCheck, FileCommandsSayWhyNothingOpens) {
    QStringList opened;
    bool opens = true;
    const ShellOpener previous = setShellOpener([&](const QString &path) {
        opened << path;
        return opens;
    });
    const QString proxyFile = programFolder() + QStringLiteral("/ProxySet.ini");
    QFile::remove(proxyFile);
    Testing::MessageRecorder messages;
    dma.actHistory->trigger();
    dma.actHelp->trigger();
    dma.actProxySet->trigger(); // a missing file is made with its keys, then opened
    opens = false;
    dma.actProxySet->trigger();
    setShellOpener(previous);
    QFile made(proxyFile);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_TRUE(made.readAll().startsWith("[PROXYPARAM]\r\nProxyServer=\r\nProxyPort="));
    QFile::remove(proxyFile);
    EXPECT_EQ(opened, QStringList(2, proxyFile));
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("История изменений не установлена. Нет файла ") + programFolder()
                               + QStringLiteral("/history.txt"),
                           QStringLiteral("Руководство пользователя не установлено. Нет файла ") + AppPath
                               + QStringLiteral("/АРМ_Руководство пользователя.pdf"),
                           QStringLiteral("Не удалось открыть файл настроек прокси-сервера ") + proxyFile
                               + QStringLiteral(". Откройте его в текстовом редакторе.")}));
}

} // namespace

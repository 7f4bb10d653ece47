// The program version check of the main data module's commands, and the proxy both checks use.
#include "main_data_module_actions.h"

#include "main_window.h"
#include "new_version_window.h"

#include <core/data/run_state.h>
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <core/util/text_services.h>
#include <platform/net/net_error.h>
#include <platform/text/delphi_text.h>
#include <platform/ui/message_box.h>
#include <platform/ui/wait_cursor.h>

#include <QApplication>
#include <QUrl>

namespace Core {

namespace {

// Lines past the eleventh are not searched for a version.
constexpr int kVersionLines = 11;

// A version file or a classifier date is a few lines; a reply far beyond that is refused.
constexpr qsizetype kMaxReplyBytes = 4 * 1024 * 1024;
// 15 s to connect, 30 s for the whole request.
const Platform::Net::HttpTimeouts kTimeouts{15000, 0, 15000};

// Placeholder hosts: the installer writes the fund's real addresses into the settings.
const QString kDefaultSiteUrl = QStringLiteral("https://velmara.example");
const QString kDefaultKladrUrl = QStringLiteral("https://kladr.velmara.example");

qint64 versionValue(const QString &version, QStringList *parts) {
    QStringList numbers = version.split(u'.');
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    qint64 value = 0;
    static const qint64 weights[4] = {100000000, 1000000, 10000, 1};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int n = numbers[i].toInt(&ok);
        if (!ok)
            throw VersionFileError(QStringLiteral("'%1' - недопустимое целое значение").arg(numbers[i]));
        value += n * weights[i];
        if (parts)
            *parts << QString::number(n);
    }
    return value;
}

// The version after the word: numbers end at dots; the fourth ends at a blank, a dot or the end.
QString readVersion(const QString &text, int *dots) {
    QString version, number;
    *dots = 0;
    for (const QChar c : text) {
        if (*dots < 3) {
            if (c == u'.') {
                version += number + u'.';
                number.clear();
                ++*dots;
            } else {
                number += c;
            }
        } else {
            if (c == u' ' || c == u'.')
                break;
            number += c;
        }
    }
    return version + number;
}

} // namespace

QString NetErrorText(const Platform::Net::NetError &error, const QString &url) {
    // The transport's failures in Russian alone: the transport library's own words are English.
    using Kind = Platform::Net::NetError::Kind;
    switch (error.kind()) {
    case Kind::ConnectionRefused: return QStringLiteral("Не удалось подключиться к ") + url;
    case Kind::HostNotFound: return QStringLiteral("Не найден сервер для адреса ") + url;
    case Kind::Timeout: return QStringLiteral("Истекло время ожидания ответа от ") + url;
    case Kind::Tls: return QStringLiteral("Ошибка защищённого соединения с ") + url;
    case Kind::Transport: return QStringLiteral("Ошибка обмена с ") + url;
    default: return error.message();
    }
}

namespace {

void information(const QString &text) {
    Platform::Ui::ShowMessageBox(text, QStringLiteral("Внимание"), Platform::Ui::Mb::IconInformation);
}

} // namespace

// The base class gets the text as UTF-8 for what(); m_message keeps the QString.
VersionFileError::VersionFileError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

// VersionFileUrl and SetupArchiveUrl append paths that begin with a slash, so the setting has to
// come without one at its end.
QString TDMActions::VersionSiteUrl() {
    TIniValues settings(ProgramRegKey);
    return settings.ReadString(QStringLiteral("VersionSiteUrl"), kDefaultSiteUrl);
}

QString TDMActions::KladrServiceUrl() {
    TIniValues settings(ProgramRegKey);
    return settings.ReadString(QStringLiteral("KladrServiceUrl"), kDefaultKladrUrl);
}

QString TDMActions::VersionFileUrl() const {
    return VersionSiteUrl() + QStringLiteral("/ru/fund/download/tobrel.txt");
}

// NewVersionTag is filled by IsNewVersionAvailable, so this address is meaningful only after a
// check that found a version: with the tag 2_10_3_0 the file is setup_velgor_net_2_10_3_0.zip.
QString TDMActions::SetupArchiveUrl() const {
    return VersionSiteUrl() + QStringLiteral("/ru/fund/download/") + QStringLiteral("setup_velgor_net_")
        + NewVersionTag + QStringLiteral(".zip");
}

VersionOutcome TDMActions::IsNewVersionAvailable(const QStringList &lines) {
    // Eleven lines are read whatever line holds the version; a shorter file is unreadable.
    if (lines.size() < kVersionLines)
        throw VersionFileError(QStringLiteral("В версионном файле меньше %1 строк").arg(kVersionLines));
    QString found;
    bool haveVersion = false;
    for (int i = 0; i < kVersionLines; ++i) {
        const QString line = lines[i].toUpper();
        const qsizetype at = line.indexOf(u"ВЕРСИЯ");
        // Once a version is found the remaining lines are passed over, so the topmost one counts.
        if (haveVersion || at < 0)
            continue;
        int dots = 0;
        found = readVersion(Platform::Text::DelphiTrim(QStringView(line).mid(at + 6)), &dots);
        haveVersion = dots > 0;
        // The first line with the word decides: if no dotted number follows it, later lines are
        // not tried.
        if (!haveVersion)
            break;
    }
    if (!haveVersion) {
        // The check is reported as failed: no newer version is claimed from a file without one.
        information(QStringLiteral("Не корректный формат текстового файла истории версий."));
        return VersionOutcome::NoVersion;
    }
    QStringList parts;
    const qint64 fileValue = versionValue(found, &parts);
    const qint64 programValue = versionValue(ProgramVersion.trimmed(), nullptr);
    // Set for a current version as well as for a newer one, but only after both versions have been
    // parsed, so a malformed number leaves the old tag in place.
    NewVersionTag = parts.join(u'_');
    // Equal versions count as current, and NewVersionInfo then keeps its earlier value.
    if (programValue < fileValue) {
        NewVersionInfo = found;
        return VersionOutcome::Newer;
    }
    return VersionOutcome::Current;
}

bool TDMActions::DetectBrowserProxy(Platform::Net::HttpProxy &proxy) { return Platform::Net::environmentProxy(proxy); }

// Fills Proxy for the next RequestLines, from the environment if that names a host, otherwise from
// ProxySet.ini, whose values replace host, port, user name and password. A bad port raises
// NetError, so callers run this inside the same try as the request.
void TDMActions::SetupProxy() {
    if (DetectBrowserProxy(Proxy) && !Proxy.host.isEmpty())
        return;
    const QString file = QStringLiteral("ProxySet.ini"), section = QStringLiteral("PROXYPARAM");
    Proxy.password = ReadIniString(file, section, QStringLiteral("ProxyPassword"), QString());
    const QString port = ReadIniString(file, section, QStringLiteral("ProxyPort"), QString());
    // Text that is not a number becomes 0, which the range check below refuses when a host is
    // given.
    Proxy.port = Platform::Text::StrToIntDef(port, 0);
    Proxy.host = ReadIniString(file, section, QStringLiteral("ProxyServer"), QString());
    Proxy.userName = ReadIniString(file, section, QStringLiteral("ProxyUsername"), QString());
    // A proxy without a usable port would be bypassed without a word: the check reports it.
    if (!Proxy.host.trimmed().isEmpty() && (Proxy.port <= 0 || Proxy.port > 65535))
        throw Platform::Net::NetError(
            Platform::Net::NetError::Kind::Setup,
            QStringLiteral("Неверный порт прокси-сервера «%1» в файле ProxySet.ini.").arg(port));
}

// Uses Proxy as it stands, so SetupProxy has to run first. Failed exchanges and replies with
// status 400 or above both leave as NetError, so callers need one handler for either.
QStringList TDMActions::RequestLines(const QString &url) {
    Platform::Net::HttpRequest request;
    request.url = url;
    request.maxReplyBytes = kMaxReplyBytes;
    request.headers << qMakePair(QByteArray("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"))
                    << qMakePair(QByteArray("Accept"), QByteArray("text/html, */*"));
    Platform::Net::HttpResponse response;
    try {
        response = Platform::Net::httpExchange(request, Proxy, kTimeouts);
    } catch (const Platform::Net::NetError &e) {
        throw Platform::Net::NetError(e.kind(), NetErrorText(e, url), e.httpStatus());
    }
    if (response.status >= 400)
        throw Platform::Net::NetError(Platform::Net::NetError::Kind::HttpStatus,
                                      QStringLiteral("HTTP/1.1 %1").arg(response.status), response.status);
    const QString text = QString::fromUtf8(response.body);
    QStringList lines;
    qsizetype start = 0;
    // Lines end at CR LF, LF or CR, as a text list reads them; a last line end adds no line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // Empty lines are kept and count towards the eleven that IsNewVersionAvailable requires:
        // "a", CR LF, CR LF, "b" gives three lines.
        lines << text.mid(start, i - start);
        // CR LF is one line end; without this step the LF would add an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

void TDMActions::acCheckVerExecute() {
    Platform::Ui::WaitCursor wait;
    VersionOutcome outcome;
    try {
        SetupProxy();
        outcome = IsNewVersionAvailable(RequestLines(VersionFileUrl()));
    } catch (const Platform::Net::NetError &e) {
        information(proxyReport(e.message()));
        return;
    } catch (const VersionFileError &e) {
        information(proxyReport(e.message()));
        return;
    }
    // The check has just set NewVersionInfo and NewVersionTag, which the notice and
    // SetupArchiveUrl read. NoVersion has no branch because IsNewVersionAvailable has already told
    // the user.
    if (outcome == VersionOutcome::Newer) {
        TfrNewVersion notice(SetupArchiveUrl(), frmMainVelgor);
        notice.exec();
    } else if (outcome == VersionOutcome::Current) {
        information(QStringLiteral("Обновление программы не требуется"));
    }
}

// Runs the same check as acCheckVerExecute but returns the result as text. Both exception types
// and NoVersion fall through to the one sentence at the end, so the caller cannot tell a network
// failure from an unreadable file.
QString TDMActions::GetVersionStatusText() {
    try {
        SetupProxy();
        switch (IsNewVersionAvailable(RequestLines(VersionFileUrl()))) {
        case VersionOutcome::Newer: return QStringLiteral("Доступна новая версия программы ") + NewVersionInfo;
        case VersionOutcome::Current: return QStringLiteral("Обновление не требуется");
        case VersionOutcome::NoVersion: break;
        }
    } catch (const Platform::Net::NetError &) {
    } catch (const VersionFileError &) {
    }
    return QStringLiteral("Не удалось проверить версию программы");
}

} // namespace Core

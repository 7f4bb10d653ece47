#include "fund_exchange.h"

#include <exchange/services/gateway_service.h>
#include <exchange/services/upload_service.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <stdexcept>

namespace Exchange::Signing {

using Platform::Net::SoapObject;

QByteArray LoadFileBytes(const QString &FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Ошибка открытия файла \"%1\".").arg(FileName).toStdString());
    return file.readAll();
}

namespace {

// The request of either service from the file; the reply's SendFileResult.ExtID.
template <class SendFile, class Response, class Result, class Service>
QString sendFile(Service &service, const QString &FileName) {
    auto request = SoapObject::make<SendFile>();
    request->setBytes(SendFile::data, LoadFileBytes(FileName));
    request->setText(SendFile::fileName, QFileInfo(FileName).fileName());
    const auto response = service.SendFile(*request);
    const SoapObject *result = response->object(Response::SendFileResult);
    return result ? result->text(Result::ExtID) : QString();
}

} // namespace

QString SendFileToExtService(const QString &Wsdl, const QString &FileName, const Platform::Net::HttpProxy &Proxy,
                             const Platform::Net::BeforeExecuteHook &Hook) {
    namespace U = Exchange::Services::Upload;
    const auto service = U::GetIExtService(true, Wsdl, nullptr, Hook, nullptr, Proxy);
    return sendFile<U::SendFile, U::SendFileResponse, U::UploadResult>(*service, FileName);
}

QString SendFileToGateway(const QString &Wsdl, const QString &FileName, const Platform::Net::HttpProxy &Proxy,
                          const Platform::Net::BeforeExecuteHook &Hook) {
    namespace G = Exchange::Services::Gateway;
    const auto service = G::GetIGatewayService(true, Wsdl, nullptr, Hook, nullptr, Proxy);
    return sendFile<G::SendFile, G::SendFileResponse, G::UploadResult>(*service, FileName);
}

bool IsSafeUploadId(const QString &Id) {
    // The whole id is the pattern: no separator, no "." or "..", nothing before or after it.
    static const QRegularExpression whole(QStringLiteral(R"(\A\d{4}-\d{4}-\d{4,5}-\d{2}-\d{10}\z)"));
    return whole.match(Id).hasMatch();
}

FirefoxProxy ReadFirefoxProxy(const QString &FirefoxFolder, QString &Host, int &Port) {
    const QDir folder(FirefoxFolder);
    const QString ini = folder.filePath(QStringLiteral("profiles.ini"));
    if (!QFileInfo::exists(ini))
        return FirefoxProxy::NoFirefox;
    const QString path = QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Profile0/Path")).toString();
    if (path.isEmpty())
        return FirefoxProxy::NoProfile;
    QFile prefs(QDir(folder.filePath(path)).filePath(QStringLiteral("prefs.js")));
    if (!prefs.open(QIODevice::ReadOnly))
        return FirefoxProxy::NoServer;
    const QString text = QString::fromUtf8(prefs.readAll());
    // The text after a line start, up to its end marker, within 255 characters; null when missing.
    const auto value = [&text](const QString &start, const QString &end) -> QString {
        const qsizetype at = text.indexOf(start);
        if (at < 0)
            return QString();
        const QString window = text.mid(at + start.size(), 255);
        const qsizetype stop = window.indexOf(end);
        return stop < 0 ? QString() : window.left(stop) + QChar(); // a trailing mark: found, even empty
    };
    QString server = value(QStringLiteral("user_pref(\"network.proxy.http\", \""), QStringLiteral("\");"));
    if (server.isNull())
        return FirefoxProxy::NoServer;
    server.chop(1);
    QString port = value(QStringLiteral("user_pref(\"network.proxy.http_port\", "), QStringLiteral(");"));
    port.chop(1);
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    Host = server;
    Port = ok ? number : 80;
    return FirefoxProxy::Found;
}

QByteArray DecodeBase64Text(const QByteArray &Text) {
    if (Text.size() % 4 != 0)
        return {};
    const auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return 0; // "=" and anything else
    };
    QByteArray out;
    out.reserve(Text.size() / 4 * 3);
    for (qsizetype i = 0; i < Text.size(); i += 4) {
        const unsigned v = unsigned(digit(Text[i])) << 18 | unsigned(digit(Text[i + 1])) << 12
            | unsigned(digit(Text[i + 2])) << 6 | unsigned(digit(Text[i + 3]));
        out.append(char(v >> 16));
        if (Text[i + 2] != '=')
            out.append(char(v >> 8 & 0xFF));
        if (Text[i + 3] != '=')
            out.append(char(v & 0xFF));
    }
    return out;
}

QByteArray StripPemArmor(const QByteArray &Text) {
    if (!Text.contains("CERTIFICATE"))
        return Text;
    QString text = QString::fromLatin1(Text);
    static const QRegularExpression armor(QStringLiteral("-----(BEGIN|END) CERTIFICATE-----"),
                                          QRegularExpression::CaseInsensitiveOption);
    text.remove(armor);
    // Every line break, not only CR LF pairs: files written on this system end lines with LF alone.
    text.remove(u'\r');
    text.remove(u'\n');
    return DecodeBase64Text(text.toLatin1());
}

} // namespace Exchange::Signing

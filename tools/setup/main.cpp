// velgor-setup: what an installer of the program does for a new user, once.
//
//   --default-database PATH          "BDPath" (the main database) when the user has none yet, and the
//                                    database registered with the update wizard when no entry there
//                                    has that path
//   --default-address-database PATH  "DataAddr" (the address database) when the user has none yet
//   --fund-namespace URI             "F4XmlNamespace", the namespace of the report XML; without the
//                                    option the setting stays unset and the program's default holds
//   --<host or namespace> URL        one option per setting of the fund's services (see usage), written
//                                    under the services' key; a setting without its option is left alone
//   --proxy-server HOST, --proxy-port N, --proxy-user NAME, --proxy-timeout N, --sick-leave-service URL
//                                    the values of "ProxySet.ini" when the file is made
//   --program-folder DIR             where "ProxySet.ini" goes (default: the folder of this program,
//                                    which is the program's own)
//
// "ProxySet.ini" is made beside the program when it is missing, with its two sections and every
// value the program reads from it; an existing file, which the user edits through "Настройка прокси
// сервера", is left as it is.
#include <core/util/constants.h>
#include <core/util/ini_values.h>
#include <exchange/services/service_settings.h>
#include <platform/text/codepage.h>
#include <updater/engine/registered_databases.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace {

// The name of the database the update wizard lists for the default database.
const QString kRegisteredName = QStringLiteral("Велгор");
const QString kCabinetHost = QStringLiteral("FundCabinetHost");

// "UploadTestHost" -> "--upload-test-host".
QString optionOf(const QString &settingName) {
    QString option = QStringLiteral("--");
    for (qsizetype i = 0; i < settingName.size(); ++i) {
        const QChar c = settingName[i];
        if (c.isUpper() && i > 0)
            option += u'-';
        option += c.toLower();
    }
    return option;
}

// The settings of the services' key that options write: the services' own and the host of the
// fund's personal cabinet, which the signing window reads from the same key.
QStringList serviceSettingNames() { return Exchange::Services::ServiceSettings::names() << kCabinetHost; }

const char *const kPathOptions[] = {"--default-database", "--default-address-database", "--program-folder"};
const char *const kValueOptions[] = {"--fund-namespace", "--proxy-server",  "--proxy-port",
                                     "--proxy-user",     "--proxy-timeout", "--sick-leave-service"};

void usage() {
    QString text = QStringLiteral("usage: velgor-setup [--default-database PATH] [--default-address-database PATH]\n"
                                  "  [--fund-namespace URI] [--proxy-server HOST] [--proxy-port N] [--proxy-user NAME]\n"
                                  "  [--proxy-timeout N] [--sick-leave-service URL] [--program-folder DIR]\n");
    for (const QString &name : serviceSettingNames())
        text += QStringLiteral("  [%1 URL]\n").arg(optionOf(name));
    std::fputs(text.toUtf8().constData(), stderr);
}

// Makes "ProxySet.ini" in folder when it is missing; the program reads it as windows-1251.
void writeProxySet(const QString &folder, const QMap<QString, QString> &options) {
    const QString path = QDir(folder).filePath(QStringLiteral("ProxySet.ini"));
    if (QFileInfo::exists(path))
        return;
    const auto value = [&](const char *option) { return options.value(QLatin1String(option)); };
    const QString port = value("--proxy-port").isEmpty() ? QStringLiteral("0") : value("--proxy-port");
    const QString text = QStringLiteral("[PROXYPARAM]\r\nProxyServer=%1\r\nProxyPort=%2\r\nProxyUsername=%3\r\n"
                                        "ProxyPassword=\r\nProxyTimeout=%4\r\n\r\n[KRV_WEB_SERVICE_20]\r\n"
                                        "WSDLLocation=%5\r\n")
                             .arg(value("--proxy-server"), port, value("--proxy-user"), value("--proxy-timeout"),
                                  value("--sick-leave-service"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Platform::Text::toCp1251(text)) < 0 || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Registers the database with the update wizard unless an entry already has its path.
void registerDatabase(const QString &path) {
    QList<Updater::RegisteredDatabase> list = Updater::ReadDatabaseList();
    for (const Updater::RegisteredDatabase &d : list)
        if (d.server.trimmed().isEmpty() && QDir::cleanPath(QFileInfo(d.path).absoluteFilePath()) == QDir::cleanPath(path))
            return;
    list.push_back({kRegisteredName, QString(), path});
    Updater::SaveDatabaseList(list, int(list.size()) - 1);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QMap<QString, QString> options;
    bool bad = args.size() < 2;
    for (qsizetype i = 1; i < args.size() && !bad; i += 2) {
        const QString &option = args[i];
        bool known = false;
        for (const QString &name : serviceSettingNames())
            known = known || optionOf(name) == option;
        bool path = false;
        for (const char *o : kPathOptions)
            path = path || option == QLatin1String(o);
        for (const char *o : kValueOptions)
            known = known || option == QLatin1String(o);
        if ((!known && !path) || i + 1 >= args.size()) {
            bad = true;
            break;
        }
        options[option] = path ? QFileInfo(args[i + 1]).absoluteFilePath() : args[i + 1];
    }
    if (bad) {
        usage();
        return 2;
    }
    try {
        Core::TIniValues settings(Core::ProgramRegKey);
        const std::pair<const char *, const char *> defaults[] = {{"--default-database", "BDPath"},
                                                                  {"--default-address-database", "DataAddr"}};
        for (const auto &[option, setting] : defaults)
            if (options.contains(QLatin1String(option)) && settings.ReadString(QLatin1String(setting), QString()).isEmpty())
                settings.WriteString(QLatin1String(setting), options[QLatin1String(option)]);
        if (options.contains(QStringLiteral("--fund-namespace")))
            settings.WriteString(QStringLiteral("F4XmlNamespace"), options[QStringLiteral("--fund-namespace")]);

        Core::TIniValues services(Exchange::Services::ServicesRegKey());
        for (const QString &name : serviceSettingNames())
            if (options.contains(optionOf(name)))
                services.WriteString(name, options[optionOf(name)]);

        if (options.contains(QStringLiteral("--default-database")))
            registerDatabase(options[QStringLiteral("--default-database")]);
        writeProxySet(options.value(QStringLiteral("--program-folder"), QCoreApplication::applicationDirPath()),
                      options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velgor-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}

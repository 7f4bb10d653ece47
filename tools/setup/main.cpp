// velgor-setup [--default-database PATH] [--default-address-database PATH]
// Writes "BDPath" (the main database) and "DataAddr" (the address database) under the program's
// settings key when the user has none yet, as the installer of the program does; an existing
// setting is left alone.
#include <core/util/constants.h>
#include <core/util/ini_values.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <utility>
#include <vector>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    static const std::pair<const char *, const char *> options[] = {
        {"--default-database", "BDPath"},
        {"--default-address-database", "DataAddr"},
    };
    std::vector<std::pair<QString, QString>> defaults; // setting, path
    bool usage = args.size() < 2;
    for (qsizetype i = 1; i < args.size() && !usage; i += 2) {
        usage = true;
        for (const auto &[option, setting] : options)
            if (args[i] == QLatin1String(option) && i + 1 < args.size()) {
                defaults.emplace_back(QLatin1String(setting), QFileInfo(args[i + 1]).absoluteFilePath());
                usage = false;
            }
    }
    if (usage) {
        std::fprintf(stderr, "usage: velgor-setup [--default-database PATH] [--default-address-database PATH]\n");
        return 2;
    }
    try {
        Core::TIniValues settings(Core::ProgramRegKey);
        for (const auto &[setting, path] : defaults)
            if (settings.ReadString(setting, QString()).isEmpty())
                settings.WriteString(setting, path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velgor-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}

// velgor-setup --default-database PATH
// Writes "BDPath" under the program's settings key when the user has none yet, as the installer
// of the program does; an existing setting is left alone.
#include <core/util/constants.h>
#include <core/util/ini_values.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--default-database"));
    if (i < 0 || i + 1 >= args.size()) {
        std::fprintf(stderr, "usage: velgor-setup --default-database PATH\n");
        return 2;
    }
    const QString path = QFileInfo(args[i + 1]).absoluteFilePath();
    try {
        Core::TIniValues settings(Core::ProgramRegKey);
        if (settings.ReadString(QStringLiteral("BDPath"), QString()).isEmpty())
            settings.WriteString(QStringLiteral("BDPath"), path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velgor-setup: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Makes the program's update packages from the schema's version scripts:
//
//   velgor_update_packer <update folder> <task> <version script N.sql>...
//
// For each script N.sql one archive "update_N.zip" in the update folder holds one descriptor
// "N.upd": task <task>, from version N−1 to N, one operation whose EXECUTE section is the script,
// in windows-1251. The archives' password comes from the environment variable
// VELGOR_PACKAGE_PASSWORD (empty or unset: unencrypted). A script that windows-1251 cannot hold,
// or with a line that would open a section of the descriptor, makes no package and fails.

#include <platform/text/codepage.h>
#include <platform/zip/zip_archive.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

// Reports a failure; the exit code of a failed run.
int fail(const QString &text) {
    std::fprintf(stderr, "velgor_update_packer: %s\n", qPrintable(text));
    return 1;
}

// The descriptor of one version, or an empty text with the reason in error.
QByteArray descriptor(const QString &script, int task, int version, QString &error) {
    QString text = script;
    // The section is read as windows-1251 from its first line on.
    text.replace(QRegularExpression(QStringLiteral("^\\s*SET\\s+NAMES\\s+UTF8\\s*;"),
                                    QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("SET NAMES WIN1251;"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const char *const sections[] = {"[OPERATION", "[VALIDATE", "[EXECUTE", "[SUCCESS", "[ERROR", "[HEADER"};
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed().toUpper();
        for (const char *s : sections)
            if (line.startsWith(QLatin1String(s))) {
                error = QStringLiteral("line %1 would open a section of the descriptor").arg(i + 1);
                return {};
            }
    }
    QStringList out{QStringLiteral("[HEADER]"), QStringLiteral("TASK=%1").arg(task),
                    QStringLiteral("BEGINVERSION=%1").arg(version - 1), QStringLiteral("ENDVERSION=%1").arg(version),
                    QStringLiteral("CAPTION=ВЕРСИЯ СХЕМЫ %1").arg(version), QStringLiteral("[OPERATION]"),
                    QStringLiteral("NAME=ВЕРСИЯ СХЕМЫ %1").arg(version), QStringLiteral("[EXECUTE]")};
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        out << line;
    }
    const QString joined = out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = Platform::Text::toCp1251(joined);
    if (Platform::Text::fromCp1251(bytes) != joined) {
        error = QStringLiteral("the script holds characters windows-1251 cannot hold");
        return {};
    }
    return bytes;
}

// Writes the archive beside its name and moves it into place; the reason of a failure, else empty.
QString writeArchive(const QString &zipPath, const QString &entry, const QByteArray &data, const QByteArray &password) {
    const QString building = zipPath + QStringLiteral(".building");
    QFile::remove(building);
    try {
        Platform::Zip::ZipWriter zip(building);
        zip.addBytes(entry, data, password);
        zip.commit();
    } catch (const Platform::Zip::ZipError &e) {
        QFile::remove(building);
        return QStringLiteral("cannot write %1: %2").arg(zipPath, e.message());
    }
    QFile::remove(zipPath);
    if (!QFile::rename(building, zipPath))
        return QStringLiteral("cannot move %1 into place").arg(zipPath);
    return {};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: velgor_update_packer <update folder> <task> <N.sql>...\n");
        return 2;
    }
    const QString folder = args.takeFirst();
    bool taskOk = false;
    const int task = args.takeFirst().toInt(&taskOk);
    if (!taskOk)
        return fail(QStringLiteral("the task is not a number"));
    const QByteArray password = Platform::Text::toCp1251(QString::fromLocal8Bit(qgetenv("VELGOR_PACKAGE_PASSWORD")));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    for (const QString &script : std::as_const(args)) {
        bool versionOk = false;
        const int version = QFileInfo(script).completeBaseName().toInt(&versionOk);
        QFile f(script);
        if (!versionOk || !f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: not a readable version script").arg(script));
        QString error;
        const QByteArray upd = descriptor(QString::fromUtf8(f.readAll()), task, version, error);
        if (upd.isEmpty())
            return fail(script + QStringLiteral(": ") + error);
        error = writeArchive(QDir(folder).filePath(QStringLiteral("update_%1.zip").arg(version)),
                             QStringLiteral("%1.upd").arg(version), upd, password);
        if (!error.isEmpty())
            return fail(error);
    }
    return 0;
}

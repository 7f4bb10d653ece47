// Makes the program's update packages from the schema's version scripts:
//
//   velgor_update_packer [--key <private key>] <update folder> <task> <version script N.sql>...
//
// For each script N.sql one archive "update_N.zip" in the update folder holds one descriptor
// "N.upd": task <task>, from version N−1 to N, one operation whose EXECUTE section is the script,
// in windows-1251. The archives' password comes from the environment variable
// VELGOR_PACKAGE_PASSWORD (empty or unset: unencrypted). With --key each archive is signed with
// that Ed25519 private key (PEM): "update_N.zip.sig" beside it holds the signature of its bytes,
// which the updater library checks before it unpacks anything; without a key no signature is
// written and the library refuses the archive. A script that windows-1251 cannot hold,
// or with a line that would open a section of the descriptor, makes no package and fails.

#include <platform/text/codepage.h>
#include <updater/engine/package_signature.h>
#include <platform/zip/zip_archive.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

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

// Signs the archive: its signature beside it, written beside that and moved into place.
QString signArchive(const QString &zipPath, const QString &keyPath) {
    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(zipPath);
    QByteArray signature;
    try {
        signature = Updater::SignPackage(zip.readAll(), keyPath);
    } catch (const std::runtime_error &e) {
        return QString::fromLocal8Bit(e.what());
    }
    const QString sig = Updater::SignatureFileOf(zipPath);
    const QString building = sig + QStringLiteral(".building");
    QFile out(building);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(signature) != signature.size())
        return QStringLiteral("cannot write %1").arg(sig);
    out.close();
    QFile::remove(sig);
    if (!QFile::rename(building, sig))
        return QStringLiteral("cannot move %1 into place").arg(sig);
    return {};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString key;
    if (args.size() >= 2 && args.first() == QLatin1String("--key")) {
        args.removeFirst();
        key = args.takeFirst();
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: velgor_update_packer [--key <private key>] <update folder> <task> <N.sql>...\n");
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
        const QString zipPath = QDir(folder).filePath(QStringLiteral("update_%1.zip").arg(version));
        QFile::remove(Updater::SignatureFileOf(zipPath)); // no old signature outlives its archive
        error = writeArchive(zipPath, QStringLiteral("%1.upd").arg(version), upd, password);
        if (error.isEmpty() && !key.isEmpty())
            error = signArchive(zipPath, key);
        if (!error.isEmpty())
            return fail(error);
    }
    return 0;
}

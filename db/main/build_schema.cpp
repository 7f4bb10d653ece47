// Builds a main database from schema scripts with the project's script runner, the one the update
// packages use:
//
//   velgor_schema_build <output.fdb> [--from <database.fdb>] <script.sql>...
//
// Without --from the database is created empty (page size 8192, default character set WIN1251,
// SQL dialect 3); with it the build starts from a copy of that database. The scripts run in
// order, read as UTF-8 until a script says otherwise. The database is built beside its final name
// and moved into place only when every script ran, so a failed build never leaves a half-made
// database behind.

#include <platform/db/attachment.h>
#include <platform/db/script_runner.h>
#include <platform/db/transaction.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: velgor_schema_build <output.fdb> [--from <database.fdb>] <script.sql>...\n");
        return 2;
    }
    const QString output = args.takeFirst();
    QString from;
    if (args.size() >= 2 && args.front() == QLatin1String("--from")) {
        args.removeFirst();
        from = args.takeFirst();
    }
    const QString building = output + QStringLiteral(".building");
    QFile::remove(building);
    try {
        if (from.isEmpty()) {
            Platform::Db::createDatabase(building, QStringLiteral("SYSDBA"), QString());
        } else if (!QFile::copy(from, building)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
            return 1;
        }
        Platform::Db::Attachment attachment;
        Platform::Db::ConnectParams params;
        params.database = building;
        attachment.connect(params);
        Platform::Db::Transaction transaction(attachment);
        Platform::Db::ScriptRunner runner(transaction);
        runner.setCharset(Platform::Db::ScriptRunner::Charset::Utf8);
        for (const QString &script : std::as_const(args))
            runner.runFile(script);
        attachment.disconnect();
    } catch (const Platform::Db::ScriptError &e) {
        std::fprintf(stderr, "%s:%d: %s\n%s\n", qPrintable(e.file()), e.line(), qPrintable(e.errorText()),
                     qPrintable(e.sqlText().left(2000)));
        QFile::remove(building);
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "schema build failed: %s\n", e.what());
        QFile::remove(building);
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(building, output)) {
        std::fprintf(stderr, "cannot move %s into place\n", qPrintable(output));
        return 1;
    }
    return 0;
}

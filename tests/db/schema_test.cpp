// The built empty database reports the current schema version. Read through isql until the
// database layer gives the tests a connection of their own.
#include <db/main/manifest.h>

#include <QFile>
#include <QSet>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MainSchema, EmptyDatabaseHasTheCurrentVersion) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(VELGOR_MAIN_DB)));
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/copy.fdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_MAIN_DB), copy));
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"),
                                           QStringLiteral("SYSDBA"), copy});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("select ver from GET_SALARY_VER;\nselect val from settings where name = 'DIALECT';\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    const QString out = QString::fromUtf8(isql.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QString::number(Db::kMainSchemaVersion))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("3"))) << out.toStdString();
    EXPECT_EQ(Db::kMainSchemaVersion, 134);
}

TEST(MainSchema, ManifestNamesEveryObjectOnce) {
    QSet<QString> names;
    for (const auto &o : Db::mainSchemaObjects()) {
        EXPECT_GE(o.version, 1);
        EXPECT_LE(o.version, Db::kMainSchemaVersion);
        EXPECT_FALSE(names.contains(QString::fromLatin1(o.name))) << o.name;
        names.insert(QString::fromLatin1(o.name));
    }
    EXPECT_TRUE(names.contains(QStringLiteral("GET_SALARY_VER")));
}

} // namespace

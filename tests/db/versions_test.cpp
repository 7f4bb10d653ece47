// The version scripts bring the baseline to the current schema one version at a time, and the
// manifest dates every object by the script that brings it.
#include <db/main/manifest.h>
#include <platform/db/script_runner.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <tests/support_db/db_fixture.h>

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using Db::ObjectKind;

// Objects that a version script alters rather than creates: the baseline has them already.
const QSet<QString> kAlteredByVersions = {QStringLiteral("GET_SALARY_VER"),
                                          QStringLiteral("BD_EMPLOYES_OTHER.ACCESS_PASS"),
                                          QStringLiteral("BD_F4_IDX2"),
                                          QStringLiteral("PR_INSERT_F4"),
                                          QStringLiteral("PR_REFRESH_NORMATIV_TBL"),
                                          QStringLiteral("PR_INSERT_F4A"),
                                          QStringLiteral("GET_NUMBER_BATCH_NO"),
                                          QStringLiteral("GET_NUMBER_BATCH_NOMER")};

int schemaVersion(Platform::Db::Attachment &att) {
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement st(tr, QStringLiteral("select ver from GET_SALARY_VER"));
    st.execute();
    return st.value(0).toInt();
}

bool exists(Platform::Db::Attachment &att, const Db::SchemaObject &o) {
    const QString name = QString::fromLatin1(o.name);
    QString sql;
    switch (o.kind) {
    case ObjectKind::Domain: sql = QStringLiteral("select count(*) from rdb$fields where rdb$field_name = :N"); break;
    case ObjectKind::Table: sql = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :N"); break;
    case ObjectKind::Index: sql = QStringLiteral("select count(*) from rdb$indices where rdb$index_name = :N"); break;
    case ObjectKind::Generator: sql = QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :N"); break;
    case ObjectKind::Trigger: sql = QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = :N"); break;
    case ObjectKind::Procedure: sql = QStringLiteral("select count(*) from rdb$procedures where rdb$procedure_name = :N"); break;
    case ObjectKind::Exception: sql = QStringLiteral("select count(*) from rdb$exceptions where rdb$exception_name = :N"); break;
    case ObjectKind::Column:
        sql = QStringLiteral("select count(*) from rdb$relation_fields where trim(rdb$relation_name) || '.' || "
                             "trim(rdb$field_name) = :N");
        break;
    }
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement st(tr, sql);
    st.setParam(QStringLiteral("N"), name);
    st.execute();
    return st.value(0).toInt() > 0;
}

// After the script of a version every object of that version and below is there, and none that a
// later script brings.
void expectObjectsOf(Platform::Db::Attachment &att, int version) {
    for (const auto &o : Db::mainSchemaObjects()) {
        const bool shouldExist = o.version <= version || kAlteredByVersions.contains(QString::fromLatin1(o.name));
        EXPECT_EQ(exists(att, o), shouldExist) << o.name << " (version " << o.version << ") at " << version;
    }
}

TEST(MainSchemaVersions, EachScriptGivesItsVersionAndBringsTheObjectsDatedByIt) {
    for (const auto &o : Db::mainSchemaObjects()) {
        EXPECT_GE(o.version, Db::kMainBaselineVersion) << o.name;
        EXPECT_LE(o.version, Db::kMainSchemaVersion) << o.name;
    }
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Version120);
    ASSERT_TRUE(db.isValid());
    Platform::Db::Attachment att;
    att.connect(db.params());
    EXPECT_EQ(schemaVersion(att), Db::kMainBaselineVersion);
    expectObjectsOf(att, Db::kMainBaselineVersion);
    for (int v = Db::kMainBaselineVersion + 1; v <= Db::kMainSchemaVersion; ++v) {
        SCOPED_TRACE(v);
        Platform::Db::Transaction tr(att);
        Platform::Db::ScriptRunner runner(tr);
        // The scripts say their own encoding, as the update packages carry them.
        runner.runFile(QStringLiteral(VELGOR_MAIN_VERSIONS_DIR "/%1.sql").arg(v));
        EXPECT_EQ(schemaVersion(att), v);
    }
    expectObjectsOf(att, Db::kMainSchemaVersion);
}

TEST(MainSchemaVersions, TheBuiltDatabaseHasEveryObjectOfTheManifest) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    Platform::Db::Attachment att;
    att.connect(db.params());
    EXPECT_EQ(schemaVersion(att), Db::kMainSchemaVersion);
    expectObjectsOf(att, Db::kMainSchemaVersion);
}

} // namespace

namespace {

// The version marker is the last statement of each version script and the only one that names
// the version procedure: a script that stops anywhere before its end leaves the database reading
// its old version, so that the update is tried again.
TEST(MainSchemaVersions, EachScriptSetsItsVersionByItsLastStatement) {
    for (int v = Db::kMainBaselineVersion + 1; v <= Db::kMainSchemaVersion; ++v) {
        SCOPED_TRACE(v);
        QFile file(QStringLiteral(VELGOR_MAIN_VERSIONS_DIR "/%1.sql").arg(v));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::vector<Platform::Db::ScriptStatement> statements = Platform::Db::splitScript(file.readAll());
        int last = -1;
        std::vector<int> marking;
        for (int i = 0; i < int(statements.size()); ++i) {
            const Platform::Db::ScriptStatement &s = statements[size_t(i)];
            if (s.kind == Platform::Db::ScriptStatement::Kind::SetTerm)
                continue;
            last = i;
            if (QString::fromUtf8(s.bytes).toUpper().contains(QLatin1String("GET_SALARY_VER")))
                marking.push_back(i);
        }
        ASSERT_EQ(marking.size(), 1u);
        EXPECT_EQ(marking.front(), last);
        const QString marker = QString::fromUtf8(statements[size_t(last)].bytes).simplified();
        EXPECT_TRUE(marker.startsWith(QLatin1String("CREATE OR ALTER PROCEDURE GET_SALARY_VER"), Qt::CaseInsensitive))
            << marker.toStdString();
        EXPECT_TRUE(marker.contains(QStringLiteral("ver = %1;").arg(v))) << marker.toStdString();
    }
}

} // namespace

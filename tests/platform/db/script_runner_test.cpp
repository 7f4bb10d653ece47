// The script runner: splitting isql text, its client commands, commit modes, INPUT and the
// handlers of parse and execution errors.
#include <platform/db/script_runner.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <tests/support_db/db_fixture.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Platform::Db::ScriptError;
using Platform::Db::ScriptRunner;
using Platform::Db::ScriptStatement;
using Platform::Db::splitScript;
using Kind = ScriptStatement::Kind;

struct SplitCase {
    const char *name;
    const char *script;
    std::vector<std::pair<const char *, int>> statements; // text and first line
};

TEST(SplitScript, TerminatorsOnlyEndStatementsOutsideCommentsStringsAndNames) {
    const SplitCase cases[] = {
        {"plain", "select 1 from rdb$database;\n\nselect 2 from rdb$database;",
         {{"select 1 from rdb$database", 1}, {"select 2 from rdb$database", 3}}},
        {"string", "insert into t values ('a;b''c;');", {{"insert into t values ('a;b''c;')", 1}}},
        {"q-string", "insert into t values (q'{a';b}');", {{"insert into t values (q'{a';b}')", 1}}},
        {"quoted name", "create table \"X;Y\" (\"a\"\";\" int);", {{"create table \"X;Y\" (\"a\"\";\" int)", 1}}},
        {"comments", "/* a; b */\n-- c;\nselect 1 /* ; */ from rdb$database -- ;\n;",
         {{"select 1 /* ; */ from rdb$database -- ;", 3}}},
        {"set term",
         "SET TERM ^ ;\ncreate procedure p as begin\n  exit;\nend^\nSET TERM ; ^\nselect 1 from rdb$database;",
         {{"SET TERM ^", 1}, {"create procedure p as begin\n  exit;\nend", 2}, {"SET TERM ;", 5},
          {"select 1 from rdb$database", 6}}},
        {"empty statements", ";;\n;select 1 from rdb$database;", {{"select 1 from rdb$database", 2}}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = splitScript(QByteArray(c.script));
        ASSERT_EQ(got.size(), c.statements.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].bytes.toStdString(), c.statements[i].first);
            EXPECT_EQ(got[i].line, c.statements[i].second);
        }
    }
}

TEST(SplitScript, ClientCommandsAreRecognised) {
    const auto got = splitScript("COMMIT;\ncommit work;\nROLLBACK;\nrollback to savepoint s1;\nSET AUTODDL OFF;\n"
                                 "SET NAMES WIN1251;\nSET SQL DIALECT 1;\nINPUT 'sub/a.sql';\nSET GENERATOR G TO 1;\n"
                                 "COMMIT RETAIN;");
    const Kind kinds[] = {Kind::Commit,  Kind::Commit,     Kind::Rollback,   Kind::Sql, Kind::SetAutoDdl, Kind::SetNames,
                          Kind::SetDialect, Kind::Input, Kind::Sql, Kind::CommitRetain};
    ASSERT_EQ(got.size(), std::size(kinds));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(int(got[i].kind), int(kinds[i])) << i;
    EXPECT_EQ(got[4].argument, QStringLiteral("OFF"));
    EXPECT_EQ(got[5].argument, QStringLiteral("WIN1251"));
    EXPECT_EQ(got[6].number, 1);
    EXPECT_EQ(got[7].argument, QStringLiteral("sub/a.sql"));
}

TEST(SplitScript, FaultsAndForbiddenCommandsAreParseErrorsWithTheirLine) {
    const struct {
        const char *script;
        int line;
        const char *error;
    } cases[] = {
        {"select 1 from rdb$database;\n\ninsert into t values ('abc);", 3, "Не закрыта строка в кавычках"},
        {"select 1 from rdb$database;\ncreate table \"T (a int);", 2, "Не закрыто имя в кавычках"},
        {"select 1 from rdb$database;\n/* open", 2, "Не закрыт комментарий"},
        {"select 1 from rdb$database;\nselect 2 from rdb$database", 2, "Команда не завершена символом «;»"},
        {"select 1 from rdb$database;\nSHELL rm -rf /;", 2, "Команда клиента не поддерживается"},
        {"CONNECT 'x.fdb';", 1, "Команда клиента не поддерживается"},
        {"\nCREATE DATABASE 'x.fdb';", 2, "Команда клиента не поддерживается"},
        {"OUTPUT 'x.txt';", 1, "Команда клиента не поддерживается"},
        {"SET LIST ON;", 1, "Команда клиента не поддерживается"},
        {"SET TRANSACTION;", 1, "Команда клиента не поддерживается"},
        {"SET NAMES KOI8R;", 1, "Кодировка не поддерживается: KOI8R"},
        {"SET SQL DIALECT 5;", 1, "Неверная команда SET SQL DIALECT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        try {
            splitScript(QByteArray(c.script));
            ADD_FAILURE() << "no parse error";
        } catch (const ScriptError &e) {
            EXPECT_TRUE(e.isParseError());
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.errorText(), QString::fromUtf8(c.error));
        }
    }
}

// A runner on a database with no schema and a table T (A INTEGER) to write into.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table T (A integer)")});
        att.connect(db.params());
    }
    QList<int> rows() {
        Platform::Db::Transaction read(att);
        Platform::Db::Statement st(read, QStringLiteral("select A from T order by A"));
        QList<int> out;
        for (st.execute(); !st.eof(); st.next())
            out << st.value(0).toInt();
        return out;
    }
    QString write(const QString &name, const QByteArray &text) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    Testing::TestDatabase db{Testing::TestDatabase::Mode::Bare};
    Platform::Db::Attachment att;
    Platform::Db::Transaction tr{att};
    QTemporaryDir dir;
};

TEST_F(ScriptRunnerTest, PsqlUnderSetTermRunsAndDdlIsCommittedAsItRuns) {
    ScriptRunner r(tr);
    r.runText("SET TERM ^ ;\n"
              "create procedure P_ADD (X integer) as begin\n"
              "  insert into T values (:X); /* ; */\n"
              "  insert into T values (:X + 1);\n"
              "end^\n"
              "SET TERM ; ^\n"
              "execute procedure P_ADD (10);\n"
              "insert into T values (case when ';' = ';' then 1 end);\n");
    EXPECT_EQ(rows(), (QList<int>{1, 10, 11}));
    EXPECT_EQ(r.executedCount(), 3);
}

TEST_F(ScriptRunnerTest, CommitAndRollbackOfTheScript) {
    ScriptRunner r(tr);
    r.runText("insert into T values (1);\nCOMMIT;\ninsert into T values (2);\nROLLBACK;\ninsert into T values (3);\n");
    EXPECT_EQ(rows(), (QList<int>{1, 3}));
}

TEST_F(ScriptRunnerTest, CommitModesDecideWhatAFailureTakesBack) {
    const QByteArray script = "insert into T values (1);\ninsert into T values (2);\ninsert into NOWHERE values (3);\n"
                              "insert into T values (4);\n";
    for (auto mode : {ScriptRunner::CommitMode::PerSection, ScriptRunner::CommitMode::PerStatement}) {
        db.run({QStringLiteral("delete from T")});
        ScriptRunner r(tr);
        r.setCommitMode(mode);
        try {
            r.runText(script);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError &e) {
            EXPECT_FALSE(e.isParseError());
            EXPECT_EQ(e.line(), 3);
            EXPECT_EQ(e.sqlText(), QStringLiteral("insert into NOWHERE values (3)"));
            EXPECT_TRUE(e.errorText().contains(QStringLiteral("NOWHERE"))) << e.errorText().toStdString();
        }
        EXPECT_EQ(rows(), mode == ScriptRunner::CommitMode::PerSection ? QList<int>{} : (QList<int>{1, 2}));
    }
}

TEST_F(ScriptRunnerTest, HandlersSeeEveryStatementAndMayIgnoreAnExecutionError) {
    QStringList parsed;
    QString error, sql;
    int line = 0;
    ScriptRunner r(tr);
    r.setHandlers({[&](const ScriptStatement &, const QString &text) { parsed << text; }, {},
                   [&](const QString &e, const QString &s, int l, bool *ignore) {
                       error = e;
                       sql = s;
                       line = l;
                       *ignore = true;
                   }});
    r.runText("insert into T values (1);\n\n  insert into T values ('x');\ninsert into T values (2);\n");
    EXPECT_EQ(parsed, (QStringList{QStringLiteral("insert into T values (1)"), QStringLiteral("insert into T values ('x')"),
                                   QStringLiteral("insert into T values (2)")}));
    EXPECT_EQ(line, 3);
    EXPECT_EQ(sql, QStringLiteral("insert into T values ('x')"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows(), (QList<int>{1, 2}));
}

TEST_F(ScriptRunnerTest, AParseErrorRunsNothingOfTheScript) {
    QString error, sql;
    int line = 0;
    ScriptRunner r(tr);
    r.setHandlers({{}, [&](const QString &e, const QString &s, int l) {
                       error = e;
                       sql = s;
                       line = l;
                   },
                   {}});
    EXPECT_THROW(r.runText("insert into T values (1);\nCOMMIT;\nSHELL echo;\n"), ScriptError);
    EXPECT_EQ(error, QStringLiteral("Команда клиента не поддерживается"));
    EXPECT_EQ(sql, QStringLiteral("SHELL echo"));
    EXPECT_EQ(line, 3);
    EXPECT_EQ(rows(), QList<int>{});
}

TEST_F(ScriptRunnerTest, NestedInputRunsRelativeToEachFileAndStaysInTheScriptsFolder) {
    write(QStringLiteral("sub/inner/c.sql"), "insert into T values (3);\n");
    write(QStringLiteral("sub/b.sql"), "insert into T values (2);\nINPUT 'inner/c.sql';\n");
    const QString top = write(QStringLiteral("a.sql"), "insert into T values (1);\nINPUT sub/b.sql;\ninsert into T values (4);\n");
    ScriptRunner r(tr);
    r.runFile(top);
    EXPECT_EQ(rows(), (QList<int>{1, 2, 3, 4}));

    db.run({QStringLiteral("delete from T")});
    QTemporaryDir outside;
    QFile f(outside.path() + QStringLiteral("/evil.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("insert into T values (66);\n");
    f.close();
    const QString escape = write(QStringLiteral("sub/escape.sql"),
                                 "insert into T values (5);\nINPUT '" + QDir(dir.path() + QStringLiteral("/sub"))
                                         .relativeFilePath(f.fileName()).toUtf8() + "';\ninsert into T values (6);\n");
    try {
        ScriptRunner(tr).runFile(escape);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError &e) {
        EXPECT_TRUE(e.isParseError());
        EXPECT_TRUE(e.errorText().startsWith(QStringLiteral("Файл вне папки сценария: "))) << e.errorText().toStdString();
        EXPECT_EQ(e.line(), 2);
    }
    EXPECT_EQ(rows(), QList<int>{});

    // The caller's own check decides in place of the folder rule.
    ScriptRunner checked(tr);
    checked.setInputCheck([](const QString &) { return false; });
    EXPECT_THROW(checked.runFile(top), ScriptError);
    EXPECT_EQ(rows(), QList<int>{});
}

TEST_F(ScriptRunnerTest, AnInputThatIncludesItselfStopsAtTheDepthLimit) {
    const QString self = write(QStringLiteral("self.sql"), "INPUT self.sql;\n");
    try {
        ScriptRunner(tr).runFile(self);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.errorText(), QStringLiteral("Слишком глубокая вложенность INPUT"));
    }
}

TEST_F(ScriptRunnerTest, SetNamesTellsHowTheFileIsRead) {
    db.run({QStringLiteral("create table S (V varchar(20))")});
    const QByteArray utf8 = QStringLiteral("Привет").toUtf8();
    const QByteArray cp1251("\xcf\xf0\xe8\xe2\xe5\xf2");
    ScriptRunner r(tr);
    r.runText("SET NAMES UTF8;\ninsert into S values ('" + utf8 + "');\nSET NAMES WIN1251;\ninsert into S values ('" +
              cp1251 + "');\n");
    Platform::Db::Transaction read(att);
    Platform::Db::Statement st(read, QStringLiteral("select count(*) from S where V = 'Привет'"));
    st.execute();
    EXPECT_EQ(st.value(0).toInt(), 2);
}

} // namespace

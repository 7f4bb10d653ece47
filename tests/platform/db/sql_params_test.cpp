/*
 * Runs a table of SQL texts through parseNamedParams and compares both the rewritten text and the
 * collected names. A :name turns into ? and its upper-cased name joins the list once per
 * occurrence, so :x used twice gives X, X. Colons inside quotes, comments and the body of a block
 * or procedure stay as they are.
 */
#include <platform/db/sql_params.h>

#include <gtest/gtest.h>

using Platform::Db::Internal::parseNamedParams;

namespace {

struct Case {
    const char *sql;
    const char *expected;
    // Follows the order of the ? markers. A plain ? already in the text adds an empty name, so
    // list index and marker position stay equal.
    QStringList names;
};

TEST(SqlParams, NamedParametersBecomePositional) {
    const Case cases[] = {
        {"select * from t where id = :ID", "select * from t where id = ?", {"ID"}},
        {"update t set a = :a where id = :OLD_ID and id_f4 = :id_f4", "update t set a = ? where id = ? and id_f4 = ?",
         {"A", "OLD_ID", "ID_F4"}},
        {"select ':x', \"a:b\" from t where a = :a", "select ':x', \"a:b\" from t where a = ?", {"A"}},
        {"select 'it''s :no' from t -- :c\n where b = ?", "select 'it''s :no' from t -- :c\n where b = ?", {""}},
        {"select /* :c */ 1 from t where x = :x and y = :x", "select /* :c */ 1 from t where x = ? and y = ?", {"X", "X"}},
        {"execute block (p int = :p) returns (r int) as begin r = :p; suspend; end",
         "execute block (p int = ?) returns (r int) as begin r = :p; suspend; end", {"P"}},
        {"create procedure p (a int) as declare v int; begin v = :a; end",
         "create procedure p (a int) as declare v int; begin v = :a; end", {}},
        {"select cast(:d as date) from rdb$database", "select cast(? as date) from rdb$database", {"D"}},
    };
    for (const Case &c : cases) {
        const auto parsed = parseNamedParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

} // namespace

/*
 * Runs Statement against a Firebird test database: typed values in and out, procedures, row
 * counts, cursors across commits, and errors. The fixture creates the schema through its
 * TestDatabase, then connects the attachment that the shared transaction works on, and the tests
 * build their statements over that transaction. Failures travel from execute() through a hook set
 * with setErrorHook, which may let the DbError pass, swallow it or throw something else.
 */
#include <platform/db/attachment.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/value_convert.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <ibase.h>

using namespace Platform::Db;

namespace {

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // database that was not created.
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral(
                    "create table T_VALUES (ID integer not null primary key, SI smallint, BI bigint, "
                    "N numeric(18,2), N4 numeric(9,4), D date, TS timestamp, C char(5), V varchar(20), "
                    "TB blob sub_type 1, BB blob sub_type 0, DBL double precision, B boolean)"),
                QStringLiteral("create generator G_VALUES"),
                QStringLiteral("create procedure SP_RANGE (N integer) returns (I integer) as begin "
                               "i = 1; while (i <= n) do begin suspend; i = i + 1; end end"),
                QStringLiteral("create procedure SP_ADD (A integer, B integer) returns (S integer) as "
                               "begin s = a + b; end"),
                QStringLiteral("create exception E_REFUSED 'Отказано: запись занята'"),
                QStringLiteral("create procedure SP_REFUSE as begin exception E_REFUSED; end")});
        // tr is built with the fixture, before this call, so constructing a Transaction must not
        // need a live connection.
        att.connect(db.params());
    }

    // Declaration order matters: tr takes att in its initializer, and destruction runs in reverse,
    // so the transaction goes first, then the attachment, then the database.
    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
};

TEST_F(StatementTest, ValuesRoundTripWithTheirTypes) {
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The ten bytes are four binary ones, five of text and the literal's own terminator.
    const QByteArray binary("\x00\x01\xff\x80 zero", 10);
    const QString longText = QString(70000, QChar(0x0416)); // Ж, more than one segment
    // in and out differ where the column decides the result, since what is read back has the
    // column's type and scale, not those of the bound value.
    struct Case {
        const char *column;
        QVariant in;
        QVariant out;
    };
    // Ticks are ten-thousandths: 12345678 is 1234.5678, stored with two decimals as 123457. The
    // double 1.005 lies slightly below its decimal form yet must give 101, so rounding goes by the
    // decimal digits. The BI value is 2^53 + 1, which a detour through double would change. A null
    // QString is stored as NULL and comes back as an invalid QVariant, char(5) pads with spaces,
    // and a timestamp keeps its clock reading but returns marked as UTC.
    const Case cases[] = {
        {"SI", -32768, -32768},
        {"BI", qlonglong(9007199254740993LL), qlonglong(9007199254740993LL)},
        {"N", QVariant::fromValue(Numeric{-123456789012345678LL, 2}), QVariant::fromValue(Numeric{-123456789012345678LL, 2})},
        {"N", QStringLiteral("10,05"), QVariant::fromValue(Numeric{1005, 2})},
        {"N", 1.005, QVariant::fromValue(Numeric{101, 2})},
        {"N4", 7, QVariant::fromValue(Numeric{70000, 4})},
        // Money and exact ratios bind with their digits, rounded half away from zero to the column.
        {"N", Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(12345678)), QVariant::fromValue(Numeric{123457, 2})},
        {"N", Platform::Text::ExactVariant(Platform::Text::Decimal(-2) / Platform::Text::Decimal(3)),
         QVariant::fromValue(Numeric{-67, 2})},
        {"DBL", Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(25000)), 2.5},
        {"D", QDate(1899, 12, 30), QDate(1899, 12, 30)},
        {"D", QStringLiteral("29.02.2016"), QDate(2016, 2, 29)},
        {"TS", QDateTime(QDate(2017, 3, 31), QTime(23, 59, 58, 123)), QDateTime(QDate(2017, 3, 31), QTime(23, 59, 58, 123), Qt::UTC)},
        {"C", QStringLiteral("Ёж"), QStringLiteral("Ёж   ")},
        {"V", QStringLiteral("Расчёт 4-ФСС «№»"), QStringLiteral("Расчёт 4-ФСС «№»")},
        {"V", QString(), QVariant()},
        {"TB", longText, longText},
        {"BB", binary, binary},
        {"DBL", 0.1, 0.1},
        {"B", true, true},
    };
    // The %1 in this text is never sent to the server: setSql replaces it before the first
    // execute. Both statements are reused for all columns, which also tests that new SQL on the
    // same object drops the old types.
    Statement insert(tr, QStringLiteral("insert into T_VALUES (ID, %1) values (:ID, :VAL)"));
    Statement select(tr, QString());
    int id = 0;
    for (const Case &c : cases) {
        ++id;
        const QString column = QString::fromLatin1(c.column);
        insert.setSql(QStringLiteral("insert into T_VALUES (ID, %1) values (:ID, :VAL)").arg(column));
        // The lower-case name must find :ID, because parameter lookup ignores case.
        insert.setParam(QStringLiteral("id"), id);
        insert.setParam(QStringLiteral("val"), c.in);
        ASSERT_TRUE(insert.execute()) << c.column;
        select.setSql(QStringLiteral("select %1 from T_VALUES where ID = :ID").arg(column));
        select.setParam(QStringLiteral("ID"), id);
        ASSERT_TRUE(select.execute());
        ASSERT_FALSE(select.eof());
        EXPECT_EQ(select.value(0), c.out) << c.column << " " << select.value(0).toString().left(40).toStdString();
        // QVariant equality can hold between different numeric types, so the type needs a check of
        // its own.
        EXPECT_EQ(select.value(0).metaType(), c.out.metaType()) << c.column;
    }
}

TEST_F(StatementTest, ProceduresReturningAndRowCounts) {
    Statement range(tr, QStringLiteral("select I from SP_RANGE(:N)"));
    range.setParam(QStringLiteral("n"), 3);
    range.execute();
    QList<int> seen;
    // execute() already stands on the first row, so the loop reads before it calls next(); calling
    // next() first would lose the value 1.
    for (; !range.eof(); range.next())
        seen << range.value(QStringLiteral("i")).toInt();
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));

    Statement add(tr, QStringLiteral("execute procedure SP_ADD(:A, :B)"));
    add.setParam(QStringLiteral("A"), 40);
    add.setParam(QStringLiteral("B"), 2);
    ASSERT_TRUE(add.execute());
    // The output of an executable procedure is read like a one-row result, so eof() is false after
    // execute().
    ASSERT_FALSE(add.eof());
    EXPECT_EQ(add.value(QStringLiteral("S")).toInt(), 42);

    Statement ins(tr, QStringLiteral("insert into T_VALUES (ID, V) values (gen_id(G_VALUES, 1), :V) returning ID"));
    ins.setParam(QStringLiteral("V"), QStringLiteral("a"));
    ins.execute();
    EXPECT_EQ(ins.value(0).toInt(), 1);
    // V is not set again: parameter values survive a second execute(), and the generator moves on
    // from 1 to 2.
    ins.execute();
    EXPECT_EQ(ins.value(0).toInt(), 2);

    Statement upd(tr, QStringLiteral("update T_VALUES set V = :V where ID <= :ID"));
    upd.setParam(QStringLiteral("V"), QStringLiteral("b"));
    upd.setParam(QStringLiteral("ID"), 5);
    upd.execute();
    // The bound is 5 but only IDs 1 and 2 exist, so the count comes from the rows changed and not
    // from the condition.
    EXPECT_EQ(upd.rowsAffected(), 2);
}

TEST_F(StatementTest, CursorSurvivesCommitRetainingButNotAHardCommit) {
    db.run({QStringLiteral("insert into T_VALUES (ID) values (1)"), QStringLiteral("insert into T_VALUES (ID) values (2)")});
    Statement sel(tr, QStringLiteral("select ID from T_VALUES order by ID"));
    sel.execute();
    // The cursor stays open on row 1 here, so next() goes on to row 2 without a new execute().
    tr.commitRetaining();
    EXPECT_TRUE(sel.next());
    EXPECT_EQ(sel.value(0).toInt(), 2);
    sel.execute();
    // A hard commit closes the cursor. The statement then reports the end of data and next()
    // returns false instead of throwing.
    tr.commit();
    EXPECT_TRUE(sel.eof());
    EXPECT_FALSE(sel.next());
    EXPECT_TRUE(sel.execute()); // prepared statements outlive the transaction, which restarts
    EXPECT_EQ(sel.value(0).toInt(), 1);
}

TEST_F(StatementTest, ErrorsCarryCodesAndPassTheHook) {
    // param is bound only if the SQL contains :P; the other cases leave it empty.
    struct Case {
        const char *sql;
        QVariant param;
        int sqlCode;
        qint64 gds;
        const char *text;
    };
    const Case cases[] = {
        {"insert into T_VALUES (ID) values (:P)", QVariant(), -625, isc_not_valid, "ID"},
        {"insert into T_VALUES (ID) values (1)", QVariant(), -803, isc_unique_key_violation, "INTEG_"},
        {"insert into T_VALUES (ID, V) values (2, :P)", QString(21, QLatin1Char('x')), -303, isc_arith_except, "truncation"},
        {"insert into T_VALUES (ID, N) values (3, :P)", QStringLiteral("двенадцать"), -413, isc_convert_error, "двенадцать"},
        {"select NOPE from T_VALUES where 1 = :P", 1, -206, isc_dsql_field_err, "NOPE"},
        {"execute procedure SP_REFUSE", QVariant(), -836, isc_except, "Отказано: запись занята"},
    };
    // Makes the second case a duplicate of primary key 1.
    db.run({QStringLiteral("insert into T_VALUES (ID) values (1)")});
    std::vector<std::pair<int, StatementKind>> seen;
    // Pass lets the DbError go on to the caller, so the loop below can still catch it after the
    // hook has recorded it.
    const ErrorHook previous = setErrorHook([&](const DbError &e, StatementKind kind) {
        seen.emplace_back(e.sqlCode(), kind);
        return ErrorOutcome::Pass;
    });
    for (const Case &c : cases) {
        // The kind is a label given by the caller, not derived from the SQL: even the inserts are
        // marked ReadQuery, and the hook must receive that same value.
        Statement st(tr, QString::fromUtf8(c.sql), StatementKind::ReadQuery);
        if (st.hasParam(QStringLiteral("P")))
            st.setParam(QStringLiteral("P"), c.param);
        try {
            st.execute();
            ADD_FAILURE() << c.sql << ": no error";
        } catch (const DbError &e) {
            EXPECT_EQ(e.sqlCode(), c.sqlCode) << c.sql << ": " << e.what();
            EXPECT_TRUE(e.hasGdsCode(c.gds)) << c.sql << ": " << e.what();
            EXPECT_TRUE(e.engineText().contains(QString::fromUtf8(c.text))) << c.sql << ": " << e.what();
        }
    }
    // One entry per case: the hook runs exactly once for each failed execute().
    ASSERT_EQ(seen.size(), std::size(cases));
    EXPECT_EQ(seen.front().second, StatementKind::ReadQuery);

    // Swallowed: the statement reports failure without an exception; replaced: the hook's own.
    setErrorHook([](const DbError &, StatementKind) { return ErrorOutcome::Swallow; });
    Statement dup(tr, QStringLiteral("insert into T_VALUES (ID) values (1)"));
    EXPECT_FALSE(dup.execute());
    setErrorHook([](const DbError &e, StatementKind) -> ErrorOutcome {
        throw Error(QStringLiteral("Запись уже есть: ") + QString::number(e.sqlCode()));
    });
    try {
        dup.execute();
        ADD_FAILURE() << "no error";
    } catch (const DbError &) {
        // This clause stands before the one for Error, so that a DbError the hook failed to
        // replace is reported as such.
        ADD_FAILURE() << "the database error was not replaced";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Запись уже есть: -803"));
    }
    // The hook belongs to no single Statement, so the throwing one would stay in force for later
    // tests if it were not put back.
    setErrorHook(previous);
    // The failed statements left the transaction usable, with nothing of theirs written.
    Statement count(tr, QStringLiteral("select count(*) from T_VALUES"));
    count.execute();
    // The one row is the one inserted through db.run before the failures.
    EXPECT_EQ(count.value(0).toInt(), 1);
}

} // namespace

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

using namespace Platform::Db;

namespace {

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table T_DATA_SET (ID integer not null primary key, NAME varchar(40), "
                               "S numeric(18,2), STAMP varchar(20))"),
                QStringLiteral("create table BD_INVALID (ID integer not null primary key, ID_F4 integer, "
                               "LNAME varchar(30) not null, S numeric(18,2), S1 numeric(18,2))"),
                QStringLiteral("create generator GEN_BD_INVALID_ID"),
                QStringLiteral("create trigger T_DATA_SET_BU for T_DATA_SET before insert or update as begin "
                               "new.STAMP = 'db:' || coalesce(new.NAME, ''); end"),
                QStringLiteral("insert into T_DATA_SET (ID, NAME, S) values (1, 'Первый', 10)"),
                QStringLiteral("insert into T_DATA_SET (ID, NAME, S) values (2, 'Второй', 20)"),
                QStringLiteral("insert into T_DATA_SET (ID, NAME, S) values (3, 'Третий', 30)"),
                QStringLiteral("insert into BD_INVALID values (10, 1, 'Иванов', 1, 2)"),
                QStringLiteral("insert into BD_INVALID values (11, 1, 'Петров', 3, 4)"),
                QStringLiteral("insert into BD_INVALID values (12, 2, 'Сидоров', 5, 6)")});
        att.connect(db.params());
    }

    // A data set over T_DATA_SET with statements generated from its table and key.
    void setUpReports(DataSet &ds) {
        ds.SelectSQL = QStringLiteral("select ID, NAME, S, STAMP from T_DATA_SET order by ID");
        ds.TableName = QStringLiteral("T_DATA_SET");
        ds.KeyField = QStringLiteral("ID");
    }

    QVariant scalar(const QString &sql) {
        Transaction tr(att);
        Statement st(tr, sql);
        st.execute();
        return st.eof() ? QVariant() : st.value(0);
    }

    // Its own tables, named like the schema's: a database without the schema.
    Testing::TestDatabase db{Testing::TestDatabase::Mode::Bare};
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
};

TEST_F(DataSetTest, EventsFireInTheComponentOrder) {
    DataSet ds(tr, QStringLiteral("dsF4"));
    setUpReports(ds);
    QStringList log;
    const auto rec = [&log](const char *name) { return [&log, name](DataSet &) { log << QString::fromLatin1(name); }; };
    ds.BeforeOpen = rec("BeforeOpen");
    ds.AfterOpen = rec("AfterOpen");
    ds.OnNewRecord = [&](DataSet &d) {
        log << QStringLiteral("OnNewRecord");
        d.FieldByName(QStringLiteral("ID")).setValue(4);
    };
    ds.BeforeInsert = rec("BeforeInsert");
    ds.AfterInsert = rec("AfterInsert");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeScroll = rec("BeforeScroll");
    ds.AfterScroll = rec("AfterScroll");

    struct Step {
        const char *what;
        std::function<void()> run;
        QStringList events;
    };
    const Step steps[] = {
        {"open", [&] { ds.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"append and post",
         [&] {
             ds.Append();
             ds.FieldByName(QStringLiteral("name")).setValue(QStringLiteral("Четвёртый"));
             ds.Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
        {"edit and cancel",
         [&] {
             ds.Edit();
             ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("x"));
             ds.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"move", [&] { ds.First(); }, {"BeforeScroll", "AfterScroll"}},
        {"delete", [&] { ds.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"edit posted by moving",
         [&] {
             ds.Edit();
             ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Изменён"));
             ds.Next();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
    };
    for (const Step &s : steps) {
        log.clear();
        s.run();
        EXPECT_EQ(log, s.events) << s.what;
    }
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 3);
    tr.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select list(ID || '=' || NAME, ',') from (select * from T_DATA_SET order by ID)")).toString(),
              QStringLiteral("2=Изменён,3=Третий,4=Четвёртый"));
    // The trigger's column came back with the refresh after post.
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("STAMP")).asString(), QStringLiteral("db:Четвёртый"));
}

TEST_F(DataSetTest, BeforePostAbortAndFailedPostKeepTheEdit) {
    DataSet ds(tr);
    setUpReports(ds);
    ds.Open();
    bool refuse = true;
    ds.BeforePost = [&](DataSet &) {
        if (refuse)
            Abort();
    };
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Новое"));
    EXPECT_THROW(ds.Post(), AbortError);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Новое"));
    EXPECT_TRUE(ds.isModified());

    // A database refusal: the user's values stay in the insert buffer, and a second try succeeds.
    refuse = false;
    ds.Cancel();
    int errors = 0;
    ds.OnPostError = [&](DataSet &, const Error &) {
        ++errors;
        return DataSet::PostErrorAction::Fail;
    };
    ds.Append();
    ds.FieldByName(QStringLiteral("ID")).setValue(2);
    ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Дубль"));
    ds.FieldByName(QStringLiteral("S")).setText(QStringLiteral("12,30"));
    EXPECT_THROW(ds.Post(), DbError);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Дубль"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("S")).value().value<Numeric>(), (Numeric{1230, 2}));
    ds.FieldByName(QStringLiteral("ID")).setValue(20);
    ds.Post();
    tr.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select S from T_DATA_SET where ID = 20")).value<Numeric>(), (Numeric{1230, 2}));

    // Required fields are checked after BeforePost, which may still fill them.
    ds.FieldByName(QStringLiteral("NAME")).setRequired(true);
    ds.BeforePost = [](DataSet &d) {
        if (d.FieldByName(QStringLiteral("ID")).isNull())
            d.FieldByName(QStringLiteral("ID")).setValue(21);
    };
    ds.Append();
    EXPECT_THROW(ds.Post(), Error);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.FieldByName(QStringLiteral("name")).setValue(QStringLiteral("Есть"));
    ds.Post();
    tr.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select NAME from T_DATA_SET where ID = 21")).toString(), QStringLiteral("Есть"));
}

TEST_F(DataSetTest, DetailFollowsTheMasterAndKeysComeFromTheGenerator) {
    DataSet master(tr, QStringLiteral("dsF4"));
    setUpReports(master);
    DataSource srF4(&master);
    DataSet detail(tr, QStringLiteral("dsInvalid"));
    detail.SelectSQL = QStringLiteral("select ID, ID_F4, LNAME, S, S1 from BD_INVALID where ID_F4 = :ID order by LNAME");
    detail.TableName = QStringLiteral("BD_INVALID");
    detail.KeyField = QStringLiteral("ID");
    detail.GeneratorName = QStringLiteral("GEN_BD_INVALID_ID");
    detail.keyGeneration = DataSet::KeyGeneration::BeforePost;
    detail.commitRetainingAfterPost = true;
    detail.setMasterSource(&srF4);
    master.Open();
    ASSERT_TRUE(detail.isActive());
    EXPECT_EQ(detail.RecordCount(), 2);
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName(QStringLiteral("lname")).asString(), QStringLiteral("Сидоров"));

    detail.Append();
    detail.FieldByName(QStringLiteral("ID_F4")).setValue(master.FieldByName(QStringLiteral("ID")).value());
    detail.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Кузнецов"));
    EXPECT_TRUE(detail.FieldByName(QStringLiteral("ID")).isNull());
    detail.Post();
    EXPECT_EQ(detail.FieldByName(QStringLiteral("ID")).asInteger(), 1);
    // Committed retaining: another transaction sees it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_INVALID where ID_F4 = 2")).toInt(), 2);

    master.DisableControls();
    master.Last();
    EXPECT_EQ(detail.RecordCount(), 2); // paused with the controls
    master.EnableControls();
    EXPECT_EQ(detail.RecordCount(), 0);
    master.Close();
    EXPECT_FALSE(detail.isActive());
}

TEST_F(DataSetTest, CalculatedAndLookupFieldsFollowScrollAndChange) {
    DataSet reports(tr);
    setUpReports(reports);
    reports.Open();
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select ID, ID_F4, LNAME, S, S1 from BD_INVALID order by ID");
    ds.TableName = QStringLiteral("BD_INVALID");
    ds.KeyField = QStringLiteral("ID");
    ds.updateChangedFieldsOnly = true;
    ds.addCalculatedField(QStringLiteral("TOTAL"), ColumnInfo::Type::Float);
    ds.addLookupField(QStringLiteral("REPORT"), QStringLiteral("ID_F4"), reports, QStringLiteral("ID"), QStringLiteral("NAME"));
    int calcs = 0;
    ds.OnCalcFields = [&](DataSet &d) {
        ++calcs;
        d.FieldByName(QStringLiteral("TOTAL")).setValue(d.FieldByName(QStringLiteral("S")).asFloat() +
                                                        d.FieldByName(QStringLiteral("S1")).asFloat());
    };
    ds.Open();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("total")).asFloat(), 3.0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("REPORT")).asString(), QStringLiteral("Первый"));
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TOTAL")).asFloat(), 11.0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("REPORT")).asString(), QStringLiteral("Второй"));
    const int before = calcs;
    EXPECT_THROW(ds.FieldByName(QStringLiteral("S")).setValue(100), Error); // not in edit
    ds.Edit();
    ds.FieldByName(QStringLiteral("S")).setValue(100);
    EXPECT_GT(calcs, before);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TOTAL")).asFloat(), 106.0);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("TOTAL")).setValue(1), Error);

    // Changed fields only: a concurrent change of another column survives this post.
    db.run({QStringLiteral("update BD_INVALID set S1 = 60 where ID = 12")});
    ds.Post();
    tr.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select S || '/' || S1 from BD_INVALID where ID = 12")).toString(),
              QStringLiteral("100.00/60.00"));
}

TEST_F(DataSetTest, PersistentFieldsTextHandlersAndKeysAtNewRecord) {
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select LNAME, S, ID, ID_F4, S1 from BD_INVALID order by ID");
    ds.TableName = QStringLiteral("BD_INVALID");
    ds.KeyField = QStringLiteral("ID");
    ds.GeneratorName = QStringLiteral("GEN_BD_INVALID_ID");
    ds.keyGeneration = DataSet::KeyGeneration::OnNewRecord;
    // Declared fields keep their order; the columns not declared are not used.
    ds.addDataField(QStringLiteral("ID"));
    Field &lname = ds.addDataField(QStringLiteral("LNAME"));
    Field &s = ds.addDataField(QStringLiteral("S"));
    ds.addDataField(QStringLiteral("ID_F4"));
    s.setDisplayFormat(QStringLiteral("0.000"));
    lname.setDisplayLabel(QStringLiteral("Фамилия"));
    lname.OnGetText = [](const Field &f, int, QString &text) { text = text.toUpper(); };
    lname.OnSetText = [](Field &f, const QString &text) { f.setValue(text.trimmed()); };
    ds.Open();
    ASSERT_EQ(ds.fieldCount(), 4);
    EXPECT_EQ(ds.field(1).name(), QStringLiteral("LNAME"));
    EXPECT_FALSE(ds.findField(QStringLiteral("S1")));
    EXPECT_EQ(lname.text(), QStringLiteral("ИВАНОВ"));
    EXPECT_EQ(lname.textAt(2), QStringLiteral("СИДОРОВ"));
    EXPECT_EQ(s.text(), QStringLiteral("1.000"));
    EXPECT_EQ(lname.displayLabel(), QStringLiteral("Фамилия"));

    ds.Append();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 1); // taken at insert
    EXPECT_FALSE(ds.isModified());
    lname.setText(QStringLiteral("  Орлова  "));
    ds.FieldByName(QStringLiteral("ID_F4")).setValue(3);
    ds.Post();
    tr.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select LNAME from BD_INVALID where ID = 1")).toString(), QStringLiteral("Орлова"));
}

TEST_F(DataSetTest, DataSourceReportsStateAndDataChanges) {
    DataSet ds(tr);
    setUpReports(ds);
    DataSource src(&ds);
    QStringList log;
    src.OnStateChange = [&](DataSource &s) { log << QStringLiteral("state %1").arg(int(s.dataSet()->state())); };
    src.OnDataChange = [&](DataSource &, Field *f) { log << (f ? QStringLiteral("data ") + f->name() : QStringLiteral("data")); };
    ds.Open();
    EXPECT_EQ(log, (QStringList{"state 1", "data"}));
    log.clear();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("x"));
    ds.Post();
    EXPECT_EQ(log, (QStringList{"state 2", "data NAME", "state 1", "data", "data"}));
    log.clear();
    ds.DisableControls();
    ds.Next();
    ds.Next();
    EXPECT_TRUE(log.isEmpty());
    ds.EnableControls();
    EXPECT_EQ(log, (QStringList{"data"}));

    // A failing post reaches the error hook as a query's error: a written row, as any other.
    std::vector<StatementKind> kinds;
    const ErrorHook previous = setErrorHook([&](const DbError &, StatementKind k) {
        kinds.push_back(k);
        return ErrorOutcome::Pass;
    });
    ds.Edit();
    ds.FieldByName(QStringLiteral("ID")).setValue(1);
    EXPECT_THROW(ds.Post(), DbError);
    ds.Cancel();
    setErrorHook(previous);
    EXPECT_EQ(kinds, std::vector<StatementKind>{StatementKind::Query});
}

TEST_F(DataSetTest, BufferedRowsSurviveAHardCommitAndFieldsAreFoundByAnyCase) {
    DataSet ds(tr);
    setUpReports(ds);
    ds.Open();
    tr.commitRetaining();
    EXPECT_EQ(ds.RecordCount(), 3);
    tr.commit();
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.Last();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("name")).asString(), QStringLiteral("Третий"));
    EXPECT_EQ(ds.RecNo(), 3);
    const auto mark = ds.bookmark();
    ds.First();
    EXPECT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Id")).asInteger(), 3);
    EXPECT_TRUE(ds.Locate(QStringList{QStringLiteral("NAME")}, {QStringLiteral("вто")}, true, true));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("NOPE")), Error);

    Field &name = ds.FieldByName(QStringLiteral("NAME"));
    name.setEmptyAsNull(true);
    ds.Edit();
    name.setText(QString());
    ds.Post(); // runs in a new transaction: the data set starts it
    tr.commit();
    EXPECT_FALSE(scalar(QStringLiteral("select NAME from T_DATA_SET where ID = 2")).isValid());
    ds.ReopenLocate(3);
    EXPECT_EQ(ds.RecNo(), 3);
    // Edit of an empty set starts an insert.
    ds.SelectSQL = QStringLiteral("select ID, NAME, S, STAMP from T_DATA_SET where ID < 0");
    ds.Close();
    ds.Open();
    ds.Edit();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
}

// A load that sets many fields holds the calculation: it runs once at the release, and earlier
// only where something needs it (a calculated field read, a post), never with stale values.
TEST_F(DataSetTest, AHeldCalculationRunsOnceWhereItIsNeeded) {
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select ID, ID_F4, LNAME, S, S1 from BD_INVALID order by ID");
    ds.TableName = QStringLiteral("BD_INVALID");
    ds.KeyField = QStringLiteral("ID");
    ds.addCalculatedField(QStringLiteral("TOTAL"), ColumnInfo::Type::Float);
    int calcs = 0;
    ds.OnCalcFields = [&](DataSet &d) {
        ++calcs;
        d.FieldByName(QStringLiteral("TOTAL")).setValue(d.FieldByName(QStringLiteral("S")).asFloat() +
                                                        d.FieldByName(QStringLiteral("S1")).asFloat());
    };
    double totalBeforePost = 0;
    ds.BeforePost = [&](DataSet &d) { totalBeforePost = d.FieldByName(QStringLiteral("TOTAL")).asFloat(); };
    ds.Open();
    ds.Edit();
    const Field &s = ds.FieldByName(QStringLiteral("S")), &s1 = ds.FieldByName(QStringLiteral("S1"));
    const Field &total = ds.FieldByName(QStringLiteral("TOTAL"));

    int at = calcs;
    ds.holdCalculation();
    ds.FieldByName(QStringLiteral("S")).setValue(7);
    ds.FieldByName(QStringLiteral("S1")).setValue(8);
    EXPECT_EQ(calcs, at);
    ds.releaseCalculation();
    EXPECT_EQ(calcs, at + 1);
    EXPECT_EQ(total.asFloat(), 15.0);

    // Read while held: calculated then, and not again at the release.
    ds.holdCalculation();
    ds.FieldByName(QStringLiteral("S")).setValue(1);
    at = calcs;
    EXPECT_EQ(total.asFloat(), 9.0);
    EXPECT_EQ(calcs, at + 1);
    ds.releaseCalculation();
    EXPECT_EQ(calcs, at + 1);

    // Posted while held: BeforePost sees the values of the record as posted.
    ds.holdCalculation();
    ds.FieldByName(QStringLiteral("S1")).setValue(2);
    ds.Post();
    EXPECT_EQ(totalBeforePost, 3.0);
    ds.releaseCalculation();
    EXPECT_EQ(s.asFloat() + s1.asFloat(), 3.0);
    EXPECT_EQ(scalar(QStringLiteral("select S + S1 from BD_INVALID where ID = 10")).toDouble(), 3.0);

    // A cancelled edit leaves nothing to calculate; a hold without a change calculates nothing.
    ds.Edit();
    ds.holdCalculation();
    ds.FieldByName(QStringLiteral("S")).setValue(50);
    ds.Cancel();
    at = calcs;
    ds.releaseCalculation();
    ds.holdCalculation();
    ds.releaseCalculation();
    EXPECT_EQ(calcs, at);
}

// Opened while held, the first row is calculated only where it is needed: an edit of it that is
// posted calculates the edit alone; a move, a cancelled edit, a read and the release calculate it
// as it was read.
TEST_F(DataSetTest, AnOpenWhileHeldCalculatesItsFirstRowWhereNeeded) {
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select ID, ID_F4, LNAME, S, S1 from BD_INVALID order by ID");
    ds.TableName = QStringLiteral("BD_INVALID");
    ds.KeyField = QStringLiteral("ID");
    ds.addCalculatedField(QStringLiteral("TOTAL"), ColumnInfo::Type::Float);
    QList<int> calculated; // the ID of each row calculated; 0 for an edit's buffer
    ds.OnCalcFields = [&](DataSet &d) {
        calculated.append(d.isEditing() ? 0 : d.FieldByName(QStringLiteral("ID")).asInteger());
        d.FieldByName(QStringLiteral("TOTAL")).setValue(d.FieldByName(QStringLiteral("S")).asFloat() +
                                                        d.FieldByName(QStringLiteral("S1")).asFloat());
    };
    const Field &total = ds.FieldByName(QStringLiteral("TOTAL"));
    const auto reopen = [&] {
        calculated.clear();
        ds.Close();
        ds.Open();
        EXPECT_EQ(calculated, (QList<int>{11, 12}));
        calculated.clear();
    };
    ds.holdCalculation();
    reopen();
    ds.Edit();
    ds.FieldByName(QStringLiteral("S")).setValue(7);
    ds.Post();
    EXPECT_FALSE(calculated.contains(10));
    EXPECT_EQ(total.asFloat(), 9.0);

    reopen();
    ds.Edit();
    ds.FieldByName(QStringLiteral("S")).setValue(100);
    ds.Cancel();
    EXPECT_EQ(total.asFloat(), 9.0);
    EXPECT_EQ(calculated.count(10), 1);

    reopen();
    ds.Next();
    EXPECT_EQ(calculated, (QList<int>{10, 11}));
    ds.First();
    EXPECT_EQ(total.asFloat(), 9.0);

    reopen();
    EXPECT_EQ(total.asFloat(), 9.0);
    EXPECT_EQ(calculated, QList<int>{10});

    reopen();
    ds.releaseCalculation();
    EXPECT_EQ(calculated, QList<int>{10});
    EXPECT_EQ(total.asFloat(), 9.0);
    // Without a hold, Open calculates every row.
    calculated.clear();
    ds.Close();
    ds.Open();
    EXPECT_EQ(calculated, (QList<int>{10, 11, 12}));
}

// Kept, the statements of posts, deletes, refreshes and keys are prepared once and run again: every
// run binds its own record, also after a failed run, a hard commit, a change of the update
// transaction and the end of the transaction they were made in.
TEST_F(DataSetTest, KeptStatementsBindEachRecordAcrossTransactions) {
    DataSet ds(tr);
    ds.SelectSQL = QStringLiteral("select ID, ID_F4, LNAME, S, S1 from BD_INVALID order by ID");
    ds.TableName = QStringLiteral("BD_INVALID");
    ds.KeyField = QStringLiteral("ID");
    ds.GeneratorName = QStringLiteral("GEN_BD_INVALID_ID");
    ds.keyGeneration = DataSet::KeyGeneration::BeforePost;
    ds.updateChangedFieldsOnly = true;
    ds.keepStatements();
    ds.Open();
    const auto append = [&ds](const QVariant &name, double sum) {
        ds.Append();
        ds.FieldByName(QStringLiteral("ID_F4")).setValue(5);
        ds.FieldByName(QStringLiteral("LNAME")).setValue(name);
        ds.FieldByName(QStringLiteral("S")).setValue(sum);
        ds.Post();
    };
    append(QStringLiteral("Первая"), 1);
    append(QStringLiteral("Вторая"), 2);
    // A record the table refuses (LNAME is required there) stays in insert; the next run of the
    // same statement binds the corrected record only.
    EXPECT_THROW(append(QVariant(), 3), Error);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Третья"));
    ds.Post();
    tr.commit();
    append(QStringLiteral("Четвёртая"), 4);
    ds.Edit();
    ds.FieldByName(QStringLiteral("S1")).setValue(40);
    ds.Post();
    ds.Edit();
    ds.FieldByName(QStringLiteral("S")).setValue(44);
    ds.Post();
    {
        Transaction other(att, TransactionParams::writeNowaitReadCommitted());
        ds.setUpdateTransaction(&other);
        append(QStringLiteral("Пятая"), 5);
        other.commit();
    }
    ds.setUpdateTransaction(nullptr);
    ds.Locate(QStringLiteral("LNAME"), QStringLiteral("Первая"));
    ds.Delete();
    append(QStringLiteral("Шестая"), 6);
    ds.releaseStatements();
    append(QStringLiteral("Седьмая"), 7);
    tr.commit();
    EXPECT_EQ(scalar(QStringLiteral("select list(LNAME || ':' || S || ':' || coalesce(S1, '-'), ' ') from "
                                    "(select * from BD_INVALID where ID_F4 = 5 order by ID)"))
                  .toString(),
              QStringLiteral("Вторая:2.00:- Третья:3.00:- Четвёртая:44.00:40.00 Пятая:5.00:- Шестая:6.00:- Седьмая:7.00:-"));
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct ID) from BD_INVALID where ID_F4 = 5")).toInt(), 6);
}

} // namespace

TEST_F(DataSetTest, ARefreshAskedForByAFieldChangeRunsWhenTheChangeIsDone) {
    DataSet ds(tr);
    setUpReports(ds);
    for (const char *n : {"ID", "NAME", "S", "STAMP"})
        ds.addDataField(QLatin1String(n));
    ds.addCalculatedField(QStringLiteral("NAME_LEN"), ColumnInfo::Type::Integer);
    ds.OnCalcFields = [](DataSet &d) {
        const QString name = d.FieldByName(QStringLiteral("NAME")).asString();
        if (name == QStringLiteral("ошибка"))
            throw Error(QStringLiteral("ошибка расчета"));
        d.FieldByName(QStringLiteral("NAME_LEN")).setValue(int(name.size()));
    };
    QStringList seen; // what the change handler and the observers find in the edit buffer
    Field &name = ds.FieldByName(QStringLiteral("NAME"));
    name.OnChange = [&](Field &f) {
        seen << f.asString();
        f.dataSet().RefreshDeferred();
        // The change goes on with its own buffer: nothing is posted yet.
        seen << QString::number(int(f.dataSet().state()));
    };
    DataSource src(&ds);
    int rowChanges = 0;
    src.OnDataChange = [&](DataSource &, Field *field) {
        if (field == &name) {
            ++rowChanges;
            seen << ds.FieldByName(QStringLiteral("NAME_LEN")).asString();
        }
    };
    ds.Open();
    ds.Next();
    ds.Edit();
    name.setValue(QStringLiteral("Изменен"));
    // The change ran to its end on the edit buffer, then the refresh posted and re-read the row.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Изменен"), QString::number(int(DataSetState::Edit)),
                                 QStringLiteral("7")}));
    EXPECT_EQ(rowChanges, 1);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("STAMP")).asString(), QStringLiteral("db:Изменен"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME_LEN")).asInteger(), 7);
    tr.commitRetaining();
    EXPECT_EQ(scalar(QStringLiteral("select NAME from T_DATA_SET where ID = 2")).toString(), QStringLiteral("Изменен"));

    // A change that fails drops the refresh: the record stays in edit with the typed value.
    ds.Edit();
    EXPECT_THROW(name.setValue(QStringLiteral("ошибка")), Error);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(name.asString(), QStringLiteral("ошибка"));
    ds.Cancel();
    EXPECT_EQ(scalar(QStringLiteral("select NAME from T_DATA_SET where ID = 2")).toString(), QStringLiteral("Изменен"));
    // With no change under way it refreshes at once.
    db.run({QStringLiteral("update T_DATA_SET set NAME = 'Снаружи' where ID = 2")});
    ds.RefreshDeferred();
    EXPECT_EQ(name.asString(), QStringLiteral("Снаружи"));
}

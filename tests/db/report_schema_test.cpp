// The quarterly report's tables and procedures: the previous-period values, the payment-order
// slots, the classification-unit figures, the detail rows removed with their report, and a
// database of the version before keeping its reports through the update.
#include <db/main/manifest.h>
#include <platform/db/numeric.h>
#include <platform/db/script_runner.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <tests/support_db/db_fixture.h>

#include <QMap>

#include <gtest/gtest.h>

namespace {

using Platform::Db::Attachment;
using Platform::Db::Numeric;
using Platform::Db::Statement;
using Platform::Db::Transaction;

// A value as text: amounts with their two decimals, null as "null".
QString text(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (v.userType() == qMetaTypeId<Numeric>())
        return v.value<Numeric>().toString();
    return v.toString().trimmed();
}

// The first row of a select, column name to text.
QMap<QString, QString> firstRow(Attachment &att, const QString &sql) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute();
    QMap<QString, QString> row;
    if (st.eof())
        return row;
    for (int i = 0; i < st.columnCount(); ++i)
        row.insert(st.column(i).name.toUpper(), text(st.value(i)));
    return row;
}

int count(Attachment &att, const QString &sql) {
    Transaction tr(att);
    Statement st(tr, sql);
    st.execute();
    return st.value(0).toInt();
}

void expectColumns(const QMap<QString, QString> &row, const QMap<QString, QString> &expected) {
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(row.value(it.key(), QStringLiteral("<missing>")), it.value()) << it.key().toStdString();
}

// Two insurers; periods 2016 Q4 (10), 2017 Q1 (11), 2017 Q2 (12). Insurer 1 has a report in
// each of them (100, 101, 102), insurer 2 one of 2017 Q1 (200).
const QStringList kReports = {
    QStringLiteral("insert into bd_insureds_org (id, name) values (1, 'Первый')"),
    QStringLiteral("insert into bd_insureds_org (id, name) values (2, 'Второй')"),
    QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (id, year_num, quart_num) values (10, 2016, 4)"),
    QStringLiteral("insert into bd_period (id, year_num, quart_num) values (11, 2017, 1)"),
    QStringLiteral("insert into bd_period (id, year_num, quart_num) values (12, 2017, 2)"),
    // 2016 Q4: T1P8 = 1000 + 200 = 1200, T1P18 = 500 + 1000 = 1500, the fund's debt 300, T1P10 =
    // 300 - 100 = 200; T7P10 = 44.44 - 4.44.
    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s2r1, ch1, s2r19, s2r27, s2r18, insdebt, "
                   "krvdebt, t7r34c1, t7r18c1, t7r39c1) values (100, 10, 1, 1000, 200, 500, 1000, 100, 11.11, "
                   "22.22, 33.33, 44.44, 4.44)"),
    // 2017 Q1: T1P2 = 10 + 1 + 2 + 3.5; T1P8 = 500 + 16.5 above T1P18 = 0, so the fund's debt is 0
    // and T1P10 = -20; T3P4C3 = 300 - 50 - 25; T7P12C3 = 1 + 2 + 3 + 4; T7P13 = 9 - 2;
    // NC + T1R3C2 = 75.
    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, taxtype, s2r3, ch1, ch2, ch3, s2r1, s2r18, "
                   "s1, s2, s4, t7r27c1, t7r29c1, t7r30c1, t7r31c1, t7r19c1, t7r40c1, nc, t1r3c2) values (101, "
                   "11, 1, '101', 10, 1, 2, 3.5, 500, 20, 300, 50, 25, 1, 2, 3, 4, 9, 2, 5, 70)"),
    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new) values (102, 12, 1)"),
    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s2r3, s1) values (200, 11, 2, 999, 999)"),
    QStringLiteral("insert into bd_invalid (id_f4, lname, s, s1) values (101, 'Иванов', 10, 1)"),
    QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (101, 'Петров', 20.5)"),
};

class ReportSchema : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run(kReports);
        att.connect(db.params());
    }
    QMap<QString, QString> prev(int id) {
        return firstRow(att, QStringLiteral("select * from pr_getvalprev(") + QString::number(id) + QLatin1Char(')'));
    }

    Testing::TestDatabase db;
    Attachment att;
};

TEST_F(ReportSchema, ReportsKeepTheirPeriodAndTheirAuthor) {
    expectColumns(firstRow(att, QStringLiteral("select ryear, rquart, iif(create_user is null, 0, 1) as made, "
                                               "likv, upoln, s8, t7r42c1 from bd_f4 where id = 101")),
                  {{"RYEAR", "2017"}, {"RQUART", "1"}, {"MADE", "1"}, {"LIKV", "0"}, {"UPOLN", "1"},
                   {"S8", "0.00"}, {"T7R42C1", "0.00"}});
    db.run({QStringLiteral("update bd_f4 set id_period = 12 where id = 200"),
            QStringLiteral("update bd_period set year_num = 2019 where id = 11")});
    expectColumns(firstRow(att, QStringLiteral("select ryear, rquart, iif(modify_user is null, 0, 1) as changed "
                                               "from bd_f4 where id = 200")),
                  {{"RYEAR", "2017"}, {"RQUART", "2"}, {"CHANGED", "1"}});
    expectColumns(firstRow(att, QStringLiteral("select ryear, rquart from bd_f4 where id = 101")),
                  {{"RYEAR", "2019"}, {"RQUART", "1"}});
}

TEST_F(ReportSchema, PreviousValuesOfASecondQuarter) {
    expectColumns(prev(102), {
        {"RESULT", "1"}, {"ID_PREV_F4", "101"}, {"ID_PREV_YEAR", "100"},
        // the previous quarter's report under its own names
        {"S2R3", "10.00"}, {"T1P2", "16.50"}, {"T1P10", "-20.00"}, {"T3P4C3", "225.00"}, {"T7P12C3", "10.00"},
        {"S1", "300.00"}, {"T7R19C1", "9.00"}, {"T1P16", "0.00"}, {"COUNT_INVALID", "2"}, {"SUMM_S", "30.50"},
        {"SUMM_S1", "1.00"},
        // the end of the previous quarter of the same year
        {"TAXTYPE_PREV_QUART", "101"}, {"S1_PREV_QUART", "300.00"}, {"S124_PREV_QUART", "225.00"},
        {"T1R3C2_PREV_QUART", "70.00"}, {"NC_PREV_QUART", "5.00"}, {"T7P13_PREV_QUART", "7.00"},
        {"NC_T1R3C2_PREV_QUART", "75.00"},
        // the end of the year before
        {"T1P10_PREV_YEAR", "200.00"}, {"S2R18_PREV_YEAR", "100.00"}, {"INSDEBT_PREV_YEAR", "11.11"},
        {"KRVDEBT_PREV_YEAR", "22.22"}, {"T7R34C1_PREV_YEAR", "33.33"}, {"T7R18C1_PREV_YEAR", "44.44"},
        {"T7P10_PREV_YEAR", "40.00"},
    });
}

TEST_F(ReportSchema, PreviousValuesOfAFirstQuarterComeFromTheYearBefore) {
    // The previous report is the fourth quarter's; the year's own figures start anew.
    expectColumns(prev(101), {{"ID_PREV_F4", "100"}, {"ID_PREV_YEAR", "100"}, {"T1P10", "200.00"},
                              {"T1P2", "200.00"}, {"COUNT_INVALID", "0"}, {"S1_PREV_QUART", "null"},
                              {"S124_PREV_QUART", "null"}, {"T1P10_PREV_YEAR", "200.00"}});
    // The other insurer's report of the same quarter has nothing earlier.
    expectColumns(prev(200), {{"RESULT", "1"}, {"ID_PREV_F4", "0"}, {"ID_PREV_YEAR", "0"}, {"S2R3", "null"}});
    // A report that does not exist still gives its one row.
    expectColumns(prev(999), {{"RESULT", "0"}, {"ID_PREV_F4", "0"}, {"ID_PREV_YEAR", "0"}});
    EXPECT_FALSE(prev(999).value(QStringLiteral("MSG")) == QStringLiteral("null"));
}

TEST_F(ReportSchema, PaymentOrdersFillTheSlotsOfTheirMonth) {
    db.run({// 2017 Q2: April twice, June, a July order outside the quarter, a kind 2 order of May
            QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(102, 1, '12', '2017-04-20', 100.25)"),
            QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(102, 1, '7', '2017-04-05', 50)"),
            QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(102, 1, '30', '2017-06-15', 1.5)"),
            QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(102, 1, '31', '2017-07-01', 9)"),
            QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(102, 2, 'П5', '2017-05-10', 8)")});
    expectColumns(firstRow(att, QStringLiteral("select * from pr_calc_t1p16(102, 1)")),
                  {{"RESULT", "3"}, {"NUM1", "7, 12"}, {"D1", "2017-04-20"}, {"SUM1", "150.25"},
                   {"NUM2", "null"}, {"D2", "null"}, {"SUM2", "0.00"},
                   {"NUM3", "30"}, {"D3", "2017-06-15"}, {"SUM3", "1.50"}});
    expectColumns(firstRow(att, QStringLiteral("select * from pr_calc_t7p12(102, 2)")),
                  {{"RESULT", "1"}, {"NUM1", "null"}, {"SUM1", "0.00"}, {"NUM2", "П5"}, {"D2", "2017-05-10"},
                   {"SUM2", "8.00"}, {"SUM3", "0.00"}});
    expectColumns(firstRow(att, QStringLiteral("select * from pr_calc_t7p12(101, 2)")),
                  {{"RESULT", "0"}, {"SUM1", "0.00"}, {"D1", "null"}});
}

TEST_F(ReportSchema, ClassificationUnitsWithAndWithoutUnits) {
    const QString ske = QStringLiteral("select * from get_info_from_ske(%1, '%2')");
    expectColumns(firstRow(att, ske.arg(102).arg(QStringLiteral("01.11"))),
                  {{"ISREAL", "0"}, {"ISOKOKVED", "0"}, {"SUMFOT", "0.00"}, {"SUMC3", "0.00"},
                   {"RATE_MIS", "null"}, {"RATE_DEC", "null"}});
    db.run({QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, rate_dec, rate_inc, fot, c1, "
                           "c2, c3, fotinv, i1, nc) values (102, '01.11', 1, 0.2, 40, 0, 1000.5, 300, 300, 400.5, "
                           "20, 20, 3)"),
            QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, rate_inc, fot, c1) values "
                           "(102, '45.20', 7, 1.7, 30, 99.5, 99.5)"),
            QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis, fot) values "
                           "(101, '01.11', 1, 8.5, 5)")});
    const QMap<QString, QString> totals = {{"ISREAL", "1"},     {"SUMFOT", "1100.00"}, {"SUMFOTINV", "20.00"},
                                           {"SUMNC", "3.00"},    {"SUMC1", "399.50"},   {"SUMC2", "300.00"},
                                           {"SUMC3", "400.50"},  {"SUMI1", "20.00"},    {"SUMI2", "0.00"}};
    auto found = firstRow(att, ske.arg(102).arg(QStringLiteral("45.20")));
    expectColumns(found, totals);
    expectColumns(found, {{"ISOKOKVED", "1"}, {"RATE_MIS", "1.70"}, {"RATE_DEC", "null"}, {"RATE_INC", "30"}});
    expectColumns(firstRow(att, ske.arg(102).arg(QStringLiteral(" 01.11 "))),
                  {{"ISOKOKVED", "1"}, {"RATE_MIS", "0.20"}, {"RATE_DEC", "40"}, {"RATE_INC", "0"}});
    auto missing = firstRow(att, ske.arg(102).arg(QStringLiteral("99.99")));
    expectColumns(missing, totals);
    expectColumns(missing, {{"ISOKOKVED", "0"}, {"RATE_MIS", "null"}});
}

TEST_F(ReportSchema, ADeletedReportLeavesNoDetailRow) {
    db.run({QStringLiteral("insert into bd_inost (id_f4, lname, gr) values (101, 'Ли', '156')"),
            QStringLiteral("insert into bd_patent (id_f4, num, id_wpat) values (101, '1234567890123', 3)"),
            QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num) values (101, 2, '1')"),
            QStringLiteral("insert into bd_f4decode (id_f4, okved, id_risc, rate_mis) values (101, '01.11', 1, 1)"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p) values (gen_id(gen_bd_f4dogov_id, 1), "
                           "101, '1234567890')"),
            QStringLiteral("insert into bd_f4dogov (id_f4, reg_num_p) values (102, '1')")});
    const QStringList details = {QStringLiteral("BD_INVALID"),  QStringLiteral("BD_INOST"),
                                 QStringLiteral("BD_PATENT"),   QStringLiteral("BD_PAYM_ORDER"),
                                 QStringLiteral("BD_F4DECODE"), QStringLiteral("BD_F4DOGOV")};
    for (const QString &t : details)
        EXPECT_GT(count(att, QStringLiteral("select count(*) from ") + t + QStringLiteral(" where id_f4 = 101")), 0)
            << t.toStdString();
    db.run({QStringLiteral("delete from bd_f4 where id = 101")});
    for (const QString &t : details)
        EXPECT_EQ(count(att, QStringLiteral("select count(*) from ") + t + QStringLiteral(" where id_f4 = 101")), 0)
            << t.toStdString();
    // Another report's rows stay.
    EXPECT_EQ(count(att, QStringLiteral("select count(*) from bd_f4dogov where id_f4 = 102")), 1);
}

void runVersions(Attachment &att, int from, int to) {
    for (int v = from; v <= to; ++v) {
        Transaction tr(att);
        Platform::Db::ScriptRunner runner(tr);
        runner.runFile(QStringLiteral(VELGOR_MAIN_VERSIONS_DIR "/%1.sql").arg(v));
    }
}

TEST(ReportSchemaUpdate, ADatabaseOfTheVersionBeforeKeepsItsReports) {
    Testing::TestDatabase db(Testing::TestDatabase::Mode::Version120);
    ASSERT_TRUE(db.isValid());
    {
        Attachment att;
        att.connect(db.params());
        runVersions(att, Db::kMainBaselineVersion + 1, 132);
    }
    db.run({QStringLiteral("insert into bd_insureds_org (id, name) values (5, 'Пятый')"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (20, 2015, 3)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insured, type_f4, s2r26, s2r27, t7r31c1, t1p16, "
                           "t1p16sum1, t7p12c3) values (7, 20, 5, 2, 12.34, 5, 6.5, 17.34, 12.34, 6.5)"),
            QStringLiteral("set generator gen_bd_f4_id to 7")});
    Attachment att;
    att.connect(db.params());
    runVersions(att, 133, Db::kMainSchemaVersion);
    expectColumns(firstRow(att, QStringLiteral("select id, id_insureds_new, id_insureds, id_code_krv, ryear, rquart, "
                                               "s2r26, s2r27, t7r31c1, likv, upoln, s3qcase4 from bd_f4")),
                  {{"ID", "7"}, {"ID_INSUREDS_NEW", "5"}, {"ID_INSUREDS", "5"}, {"ID_CODE_KRV", "2"},
                   {"RYEAR", "2015"}, {"RQUART", "3"}, {"S2R26", "12.34"}, {"S2R27", "5.00"},
                   {"T7R31C1", "6.50"}, {"LIKV", "0"}, {"UPOLN", "1"}, {"S3QCASE4", "0"}});
    // The report keeps its place: a second one of the insurer for the period is refused by the
    // index the wizard names, another period (which the update brought) is made through the new link.
    expectColumns(firstRow(att, QStringLiteral("select result from pr_insert_f4((select id from bd_period where "
                                               "year_num = 2015 and quart_num = 4), 5, 3)")),
                  {{"RESULT", "8"}});
    try {
        firstRow(att, QStringLiteral("select result from pr_insert_f4(20, 5, 2)"));
        ADD_FAILURE() << "a second report of the period was made";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("BD_F4_IDX2"))) << e.what();
    }
}

} // namespace

#include <core/data/report_figures.h>

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/numeric.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace {

using namespace Platform::Db;

// The report procedures are replaced by ones that read their answer from a fixture table, one row
// per mode, so that each routine meets the answers it must handle.
const QStringList kFixture = {
    QStringLiteral("create table fig_rows (mode integer, result integer, num1 varchar(30), num2 varchar(30), "
                   "num3 varchar(30), d1 date, d2 date, d3 date, sum1 numeric(18,2), sum2 numeric(18,2), "
                   "sum3 numeric(18,2))"),
    QStringLiteral("create or alter procedure pr_calc_t1p16 (id integer, mode integer) returns (result integer, "
                   "num1 varchar(30), num2 varchar(30), num3 varchar(30), d1 date, d2 date, d3 date, "
                   "sum1 numeric(18,2), sum2 numeric(18,2), sum3 numeric(18,2)) as begin "
                   "for select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3 from fig_rows "
                   "where mode = :mode into :result, :num1, :num2, :num3, :d1, :d2, :d3, :sum1, :sum2, :sum3 "
                   "do suspend; end"),
    QStringLiteral("create or alter procedure pr_calc_t7p12 (id integer, mode integer) returns (result integer, "
                   "num1 varchar(30), num2 varchar(30), num3 varchar(30), d1 date, d2 date, d3 date, "
                   "sum1 numeric(18,2), sum2 numeric(18,2), sum3 numeric(18,2)) as begin "
                   "for select result, num1, num2, num3, d1, d2, d3, sum1, sum2, sum3 from fig_rows "
                   "where mode = :mode into :result, :num1, :num2, :num3, :d1, :d2, :d3, :sum1, :sum2, :sum3 "
                   "do suspend; end"),
    QStringLiteral("create or alter procedure get_info_from_ske (id_f4 integer, okved varchar(20)) returns (isreal integer, "
                   "isokokved integer, sumfot numeric(18,2), sumfotinv numeric(18,2), sumnc numeric(18,2), "
                   "sumc1 numeric(18,2), sumc2 numeric(18,2), sumc3 numeric(18,2), sumi1 numeric(18,2), "
                   "sumi2 numeric(18,2), sumi3 numeric(18,2), rate_mis numeric(18,2), rate_dec integer, "
                   "rate_inc integer) as begin if (okved = '01.11') then begin isreal = 1; isokokved = 1; "
                   "sumfot = 1000.50; sumfotinv = 20; sumnc = 3; sumc1 = 4; sumc2 = 5; sumc3 = 6; sumi1 = 7; "
                   "sumi2 = 8; sumi3 = 9; rate_mis = 0.2; rate_dec = 40; rate_inc = null; end suspend; end"),
    QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (id, year_num, quart_num) values (100, 2024, 1)"),
    QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, s2r26, s2r27, s2r29, s2r30, t7r27c1, "
                   "t7r29c1, t7r30c1, t7r31c1) values (1, 100, 1, 10, 20, 30, 40, 1, 2, 3, 4)"),
};

QString money(const Field &f) {
    if (f.isNull())
        return QStringLiteral("null");
    Numeric n;
    Numeric::fromString(f.value().userType() == qMetaTypeId<Numeric>() ? f.value().value<Numeric>().toString()
                                                                       : f.value().toString(),
                        &n);
    Numeric two;
    n.rescaled(2, &two);
    return two.toString();
}

class ReportFigures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run(kFixture);
        att.connect(db.params());
        // The figures are calculated fields of the report row; columns of the select that no table
        // holds stand in for them here, one slot of each line holding an earlier value.
        f4.SelectSQL = QStringLiteral(
            "select f.*, cast(null as numeric(18,2)) T1P16, cast(null as numeric(18,2)) T1P161, "
            "cast(null as numeric(18,2)) T1P16SUM1, cast(555 as numeric(18,2)) T1P16SUM2, "
            "cast(null as numeric(18,2)) T1P16SUM3, cast(null as varchar(30)) T1P16NOM1, "
            "cast('old' as varchar(30)) T1P16NOM2, cast(null as varchar(30)) T1P16NOM3, cast(null as date) T1P16DAT1, "
            "cast(null as date) T1P16DAT2, cast(null as date) T1P16DAT3, cast(999 as numeric(18,2)) T7P12C3, "
            "cast(null as numeric(18,2)) T7P12C1, cast(null as numeric(18,2)) T7P12SUM1, "
            "cast(null as numeric(18,2)) T7P12SUM2, cast(null as numeric(18,2)) T7P12SUM3, "
            "cast(null as varchar(30)) T7P12NUM1, cast(null as varchar(30)) T7P12NUM2, "
            "cast(null as varchar(30)) T7P12NUM3, cast(null as date) T7P12DAT1, cast(null as date) T7P12DAT2, "
            "cast(null as date) T7P12DAT3 from bd_f4 f where f.id = 1");
        f4.TableName = QStringLiteral("BD_F4");
        f4.KeyField = QStringLiteral("ID");
        f4.Open();
        f4.Edit();
    }
    void rows(int mode, const QString &values) {
        db.run({QStringLiteral("delete from fig_rows where mode = ") + QString::number(mode),
                QStringLiteral("insert into fig_rows values (") + QString::number(mode) + QStringLiteral(", ") +
                    values + QLatin1Char(')')});
    }
    QString v(const char *name) const { return money(f4.FieldByName(QLatin1String(name))); }
    QString t(const char *name) const { return f4.FieldByName(QLatin1String(name)).asString(); }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    Transaction trQr{att, TransactionParams::writeWaitReadCommitted()};
    DataSet f4{tr};
    Testing::MessageRecorder messages;
};

TEST_F(ReportFigures, T1P16WritesPositiveSumsAndAlwaysTheTotals) {
    rows(1, QStringLiteral("1, 'N1', 'N2', 'N3', '2024-01-10', '2024-02-10', '2024-03-10', 100.25, 0, 7"));
    Core::GetFldT1P16(tr, 1, f4);
    EXPECT_EQ(v("T1P16SUM1"), QStringLiteral("100.25"));
    EXPECT_EQ(t("T1P16NOM1"), QStringLiteral("N1"));
    EXPECT_EQ(f4.FieldByName(QStringLiteral("T1P16DAT1")).value().toDate(), QDate(2024, 1, 10));
    EXPECT_EQ(v("T1P16SUM2"), QStringLiteral("555.00")); // a zero sum leaves its fields alone
    EXPECT_EQ(t("T1P16NOM2"), QStringLiteral("old"));
    EXPECT_EQ(v("T1P16SUM3"), QStringLiteral("7.00"));
    EXPECT_EQ(v("T1P16"), QStringLiteral("100.00"));
    EXPECT_EQ(v("T1P161"), QStringLiteral("80.00"));
    f4.Post(); // the report row posts with the figures set
}

TEST_F(ReportFigures, T1P16WithResultZeroStillWritesTheTotals) {
    rows(1, QStringLiteral("0, 'N1', null, null, null, null, null, 100, 0, 0"));
    Core::GetFldT1P16(tr, 1, f4);
    EXPECT_EQ(v("T1P16SUM1"), QStringLiteral("null"));
    EXPECT_EQ(v("T1P16"), QStringLiteral("100.00"));
}

TEST_F(ReportFigures, T7P12WithResultZeroChangesNothing) {
    rows(2, QStringLiteral("0, 'N1', null, null, null, null, null, 100, 0, 0"));
    Core::GetFldT7P12(tr, 1, f4);
    EXPECT_EQ(v("T7P12SUM1"), QStringLiteral("null"));
    EXPECT_EQ(v("T7P12C3"), QStringLiteral("999.00"));
    rows(2, QStringLiteral("3, 'P1', null, null, '2024-04-01', null, null, 11.5, 0, 0"));
    Core::GetFldT7P12(tr, 1, f4);
    EXPECT_EQ(v("T7P12SUM1"), QStringLiteral("11.50"));
    EXPECT_EQ(v("T7P12C3"), QStringLiteral("10.00"));
    EXPECT_EQ(v("T7P12C1"), QStringLiteral("9.00"));
}

TEST_F(ReportFigures, AHoldReusesEachProcedureResultUntilTheOutermostEnds) {
    rows(1, QStringLiteral("1, 'N1', null, null, '2024-01-10', null, null, 5, 0, 0"));
    rows(2, QStringLiteral("3, 'P1', null, null, '2024-04-01', null, null, 11.5, 0, 0"));
    {
        const Core::PaymentFiguresHeld held;
        Core::GetFldT7P12(tr, 1, f4);
        Core::GetFldT1P16(tr, 1, f4);
        rows(1, QStringLiteral("1, 'N2', null, null, '2024-01-10', null, null, 6, 0, 0"));
        rows(2, QStringLiteral("3, 'P2', null, null, '2024-04-01', null, null, 20, 0, 0"));
        {
            const Core::PaymentFiguresHeld inner;
            Core::GetFldT7P12(tr, 1, f4);
        }
        Core::GetFldT7P12(tr, 1, f4);
        Core::GetFldT1P16(tr, 1, f4);
        EXPECT_EQ(v("T7P12SUM1"), QStringLiteral("11.50"));
        EXPECT_EQ(t("T7P12NUM1"), QStringLiteral("P1"));
        EXPECT_EQ(v("T1P16SUM1"), QStringLiteral("5.00"));
        // Another report is a procedure run of its own.
        rows(2, QStringLiteral("3, 'P3', null, null, '2024-04-01', null, null, 30, 0, 0"));
        Core::GetFldT7P12(tr, 2, f4);
        EXPECT_EQ(t("T7P12NUM1"), QStringLiteral("P3"));
    }
    Core::GetFldT7P12(tr, 1, f4);
    Core::GetFldT1P16(tr, 1, f4);
    EXPECT_EQ(v("T7P12SUM1"), QStringLiteral("30.00"));
    EXPECT_EQ(v("T1P16SUM1"), QStringLiteral("6.00"));
}

TEST_F(ReportFigures, AnEditReadsFreshOrdersAndANewEditTheProcedureAsItIsNow) {
    rows(2, QStringLiteral("3, 'P1', null, null, '2024-04-01', null, null, 11.5, 0, 0"));
    Core::GetFldT7P12(tr, 1, f4);
    rows(2, QStringLiteral("3, 'P2', null, null, '2024-04-01', null, null, 12.5, 0, 0"));
    Core::GetFldT7P12(tr, 1, f4);
    EXPECT_EQ(t("T7P12NUM1"), QStringLiteral("P2"));
    EXPECT_EQ(v("T7P12SUM1"), QStringLiteral("12.50"));
    f4.Cancel();
    db.run({QStringLiteral("create or alter procedure pr_calc_t7p12 (id integer, mode integer) returns (result integer, "
                           "num1 varchar(30), num2 varchar(30), num3 varchar(30), d1 date, d2 date, d3 date, "
                           "sum1 numeric(18,2), sum2 numeric(18,2), sum3 numeric(18,2)) as begin "
                           "result = 1; num1 = 'Q'; sum1 = 42; sum2 = 0; sum3 = 0; suspend; end")});
    f4.Edit();
    Core::GetFldT7P12(tr, 1, f4);
    EXPECT_EQ(t("T7P12NUM1"), QStringLiteral("Q"));
    EXPECT_EQ(v("T7P12SUM1"), QStringLiteral("42.00"));
}

TEST_F(ReportFigures, CarryingClearsLinesWithoutASum) {
    rows(1, QStringLiteral("1, 'N1', 'N2', 'N3', '2024-01-10', '2024-02-10', '2024-03-10', 1.5, 0, 2.25"));
    Core::GetFldT1P16_trans(tr, trQr, 1, f4);
    EXPECT_EQ(v("S2R29"), QStringLiteral("1.50"));
    EXPECT_EQ(v("S2R30"), QStringLiteral("0.00"));
    EXPECT_EQ(v("S2R26"), QStringLiteral("2.25"));
    EXPECT_TRUE(f4.FieldByName(QStringLiteral("T1P16NOM2")).isNull());
    EXPECT_TRUE(f4.FieldByName(QStringLiteral("T1P16DAT2")).isNull());
    EXPECT_EQ(t("T1P16NOM3"), QStringLiteral("N3"));
    EXPECT_EQ(v("T1P16"), QStringLiteral("23.75"));
    EXPECT_EQ(v("T1P161"), QStringLiteral("3.75"));

    rows(2, QStringLiteral("1, null, 'M2', null, null, '2024-05-05', null, 0, 4, 0"));
    Core::GetFldT7P12_trans(tr, 1, f4);
    EXPECT_EQ(v("T7R29C1"), QStringLiteral("0.00"));
    EXPECT_EQ(v("T7R30C1"), QStringLiteral("4.00"));
    EXPECT_EQ(v("T7P12C3"), QStringLiteral("5.00"));
    EXPECT_EQ(v("T7P12C1"), QStringLiteral("4.00"));
}

TEST_F(ReportFigures, CarryingWithoutFiguresCommitsTheWorkOfTheReadTransaction) {
    rows(1, QStringLiteral("0, null, null, null, null, null, null, 0, 0, 0"));
    Statement w(trQr, QStringLiteral("insert into bd_period (year_num, quart_num) values (2030, 1)"));
    ASSERT_TRUE(w.execute());
    ASSERT_TRUE(trQr.isActive());
    Core::GetFldT1P16_trans(tr, trQr, 1, f4);
    EXPECT_FALSE(trQr.isActive());
    EXPECT_EQ(v("S2R29"), QStringLiteral("0.00"));
    EXPECT_EQ(v("T1P16"), QStringLiteral("20.00"));
    Statement r(tr, QStringLiteral("select count(*) from bd_period where year_num = 2030"));
    ASSERT_TRUE(r.execute());
    EXPECT_EQ(r.value(0).toInt(), 1);

    Core::GetFldT1P16_trans(tr, trQr, 1, f4); // not active: nothing to end
    EXPECT_FALSE(trQr.isActive());
}

TEST_F(ReportFigures, CarryingAfterAShownErrorKeepsTheFigures) {
    db.run({QStringLiteral("drop procedure pr_calc_t1p16")});
    auto previous = setErrorHook([](const DbError &, StatementKind) { return ErrorOutcome::Swallow; });
    Core::GetFldT1P16_trans(tr, trQr, 1, f4);
    setErrorHook(previous);
    EXPECT_EQ(v("S2R29"), QStringLiteral("30.00"));
    EXPECT_EQ(v("S2R30"), QStringLiteral("40.00"));
}

TEST_F(ReportFigures, SkeInfoByKind) {
    const struct {
        int kind;
        QVariant expected;
    } cases[] = {
        {1, 1}, {2, 1}, {3, QStringLiteral("1000.5000")}, {4, QStringLiteral("20.0000")},
        {11, QStringLiteral("9.0000")}, {12, QStringLiteral("0.2000")}, {13, 40}, {14, 0}, {15, 0}, {0, 0},
    };
    for (const auto &c : cases) {
        const QVariant got = Core::GetSkeInfo(tr, 1, QStringLiteral("01.11"), c.kind);
        if (c.expected.userType() == QMetaType::QString)
            EXPECT_EQ(got.value<Numeric>().toString(), c.expected.toString()) << c.kind;
        else
            EXPECT_EQ(got, c.expected) << c.kind;
    }
    EXPECT_EQ(Core::GetSkeInfo(tr, 1, QStringLiteral("99"), 3).value<Numeric>().toString(), QStringLiteral("0.0000"));
}

// A form with boxes Memo1 to Memo4; other names are missing.
struct FakeForm {
    QMap<QString, QString> boxes{{QStringLiteral("Memo1"), QStringLiteral("x")},
                                 {QStringLiteral("Memo2"), QStringLiteral("x")},
                                 {QStringLiteral("Memo3"), QStringLiteral("x")},
                                 {QStringLiteral("Memo4"), QStringLiteral("x")}};
    bool setObjectText(const QString &name, const QString &text) {
        if (!boxes.contains(name))
            return false;
        boxes[name] = text;
        return true;
    }
    QString all() const { return QStringList(boxes.values()).join(QLatin1Char('|')); }
};

TEST(PrintBoxes, OneUpperCaseCharacterPerBox) {
    const int numbers[] = {1, 2, 9, 3};
    const struct {
        const char *text;
        const char *boxes; // Memo1..Memo4
    } cases[] = {
        {"ab", "A|B||x"},
        {"abcdef", "A|B|D|x"}, // Memo9 is missing; the text is cut at the last box
        {"", "|||x"},
    };
    for (const auto &c : cases) {
        FakeForm request;
        Core::FillRequestMemos(request, QString::fromUtf8(c.text), numbers);
        EXPECT_EQ(request.all(), QString::fromUtf8(c.boxes)) << c.text;
        FakeForm any;
        Core::FillReportMemos(any, QString::fromUtf8(c.text), numbers);
        EXPECT_EQ(any.all(), QString::fromUtf8(c.boxes)) << c.text;
    }
    FakeForm cyr;
    Core::FillReportMemos(cyr, QStringLiteral("яё"), numbers);
    EXPECT_EQ(cyr.boxes[QStringLiteral("Memo2")], QStringLiteral("Ё"));
}

} // namespace

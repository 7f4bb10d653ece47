#include <report4/common/report_calc.h>
#include <report4/common/report_error.h>

#include <platform/text/numeric.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using Platform::Text::Numeric;

// A report row in memory: names upper-cased, as the data set finds them regardless of case.
class MemoryRow : public Report4::ReportCalcRow {
public:
    QVariant value(const QString &name) override { return values.value(name.toUpper()); }
    void setValue(const QString &name, const QVariant &value) override {
        values.insert(name.toUpper(), value);
        ++writes[name.toUpper()];
    }
    // A money column as the database delivers it: a NUMERIC of two decimals.
    void money(const char *name, qint64 cents) {
        values.insert(QLatin1String(name), QVariant::fromValue(Numeric{cents, 2}));
    }
    // The text of a result: null as "null", numbers exactly.
    QString result(const char *name) const {
        const QVariant v = values.value(QString::fromLatin1(name).toUpper());
        return v.isValid() ? Platform::Text::VariantToText(v) : QStringLiteral("null");
    }
    QHash<QString, QVariant> values;
    QHash<QString, int> writes;
};

MemoryRow reportRow(int year, int quarter) {
    MemoryRow row;
    row.values.insert(QStringLiteral("YEAR_NUM"), year);
    row.values.insert(QStringLiteral("QUART_NUM"), quarter);
    return row;
}

void compute(MemoryRow &row) { Report4::computeReportFields(row, {}); }

TEST(ReportCalc, DisplayNumbersAndStrings) {
    const struct {
        QVariant numcorr, numdot;
        const char *snumcorr, *vnumcorr, *snumdot, *vnumdot;
    } cases[] = {
        {QVariant(), QVariant(), "null", ">", "null", ">"},
        {0, 0, "null", ">", "null", ">"},
        {7, 5, "007", ">007", "05", ">05"},
        {123, 12, "123", ">123", "12", ">12"},
    };
    for (const auto &c : cases) {
        MemoryRow row = reportRow(2014, 1);
        row.values.insert(QStringLiteral("NUMCORR"), c.numcorr);
        row.values.insert(QStringLiteral("NUMDOT"), c.numdot);
        row.values.insert(QStringLiteral("VINN"), QStringLiteral("7701234567"));
        row.values.insert(QStringLiteral("PERSTR"), QStringLiteral("03"));
        compute(row);
        EXPECT_EQ(row.result("SNUMCORR"), QLatin1String(c.snumcorr)) << c.numcorr.toString().toStdString();
        EXPECT_EQ(row.result("VNUMCORR"), QLatin1String(c.vnumcorr));
        EXPECT_EQ(row.result("SNUMDOT"), QLatin1String(c.snumdot));
        EXPECT_EQ(row.result("VNUMDOT"), QLatin1String(c.vnumdot));
        EXPECT_EQ(row.result("SINN"), QStringLiteral(">7701234567"));
        EXPECT_EQ(row.result("VPERSTR"), QStringLiteral(">03"));
        EXPECT_EQ(row.result("SOGRN"), QStringLiteral(">"));
    }
}

TEST(ReportCalc, TableOneTotalsAndDebts) {
    // T1P8 = S2R1 + T1P2 + ... ; T1P18 = S2R19 + T1P15 + T1P16 + S2R32; the debt is their
    // difference on the side where it is not negative.
    const struct {
        qint64 s2r1, s2r19; // cents
        const char *t1p8, *t1p18, *krv, *ins, *t1p10;
    } cases[] = {
        {100000, 90000, "1000.1", "900.02", "0", "100.08", "-5"},
        {100000, 100008, "1000.1", "1000.1", "0", "0", "-5"},
        {100000, 100100, "1000.1", "1001.02", "0.92", "0", "-4.08"},
    };
    for (const auto &c : cases) {
        MemoryRow row = reportRow(2013, 2);
        row.money("S2R1", c.s2r1);
        row.money("CH2", 10); // T1P2 = 0.10
        row.money("S2R19", c.s2r19);
        row.money("S2R29", 2); // T1P16 = 0.02
        row.money("S2R18", 500);
        compute(row);
        EXPECT_EQ(row.result("T1P2"), QStringLiteral("0.1"));
        EXPECT_EQ(row.result("T1P8"), QLatin1String(c.t1p8)) << c.s2r19;
        EXPECT_EQ(row.result("T1P16"), QStringLiteral("0.02"));
        EXPECT_EQ(row.result("T1P18"), QLatin1String(c.t1p18));
        EXPECT_EQ(row.result("KRVDEBTC"), QLatin1String(c.krv));
        EXPECT_EQ(row.result("INSDEBTC"), QLatin1String(c.ins));
        EXPECT_EQ(row.result("T1P10"), QLatin1String(c.t1p10));
    }
}

TEST(ReportCalc, PercentagesRoundToHundredthsAndStayEmptyOverZero) {
    const struct {
        QVariant part, whole;
        const char *expected;
    } cases[] = {
        {1, 3, "33.33"}, {2, 3, "66.67"}, {1, 8, "12.5"}, {1, 0, "null"}, {1, QVariant(), "null"}, {0, 5, "0"},
    };
    for (const auto &c : cases) {
        MemoryRow row = reportRow(2014, 4);
        row.values.insert(QStringLiteral("IOO_CI"), c.part);
        row.values.insert(QStringLiteral("IOO_C"), c.whole);
        compute(row);
        EXPECT_EQ(row.result("T4P3C3"), QLatin1String(c.expected)) << c.part.toInt() << "/" << c.whole.toInt();
    }
    // A sum over a money denominator, and a lower-case field name.
    MemoryRow row = reportRow(2014, 4);
    row.money("CUL_SP1", 30000);
    row.money("CUL_SP2", 5000);
    row.money("CUL_SP4", 5000);
    row.money("OKV_S1", 100);
    row.money("OKV_S2", 50);
    compute(row);
    EXPECT_EQ(row.result("T44P5C3"), QStringLiteral("33.33"));
    EXPECT_EQ(row.result("T44P5C4"), QStringLiteral("null"));
    EXPECT_EQ(row.result("t43p3c3"), QStringLiteral("50"));
}

TEST(ReportCalc, TariffAfterDiscountAndSurcharge) {
    const struct {
        double rate;
        QVariant discount, surcharge;
        const char *expected;
    } cases[] = {
        {0.2, 40, 0, "0.12"}, {1.7, 0, 30, "2.21"}, {1.7, QVariant(), QVariant(), "1.7"}, {0.5, 10, QVariant(), "0.45"},
    };
    for (const auto &c : cases) {
        MemoryRow row = reportRow(2017, 1);
        row.values.insert(QStringLiteral("RATE_MIS"), c.rate);
        row.values.insert(QStringLiteral("RATE_DEC"), c.discount);
        row.values.insert(QStringLiteral("RATE_INC"), c.surcharge);
        compute(row);
        EXPECT_EQ(row.result("T6P1C10"), QLatin1String(c.expected)) << c.rate;
    }
}

TEST(ReportCalc, TableSevenOldAndNewLines) {
    const struct {
        int year, quarter;
        const char *t7p8c3, *t7p14c3, *t7r18, *t7r34;
    } cases[] = {
        {2016, 4, "10", "20", "10", "0"},
        {2017, 2, "10", "20", "10", "0"},
        {2017, 3, "110", "520", "410", "0"},
        {2018, 1, "110", "520", "410", "0"},
    };
    for (const auto &c : cases) {
        MemoryRow row = reportRow(c.year, c.quarter);
        row.money("T7R1C1", 400);
        row.money("T7R5C1", 600); // through T7P2C1 and T7P2C3
        row.money("T7R41C1", 10000);
        row.money("T7R19C1", 2000);
        row.money("T7R42C1", 50000);
        compute(row);
        EXPECT_EQ(row.result("T7P2C3"), QStringLiteral("6"));
        EXPECT_EQ(row.result("T7P8C3"), QLatin1String(c.t7p8c3)) << c.year << "/" << c.quarter;
        EXPECT_EQ(row.result("T7P14C3"), QLatin1String(c.t7p14c3)) << c.year << "/" << c.quarter;
        EXPECT_EQ(row.result("T7R18C1C"), QLatin1String(c.t7r18));
        EXPECT_EQ(row.result("T7R34C1C"), QLatin1String(c.t7r34));
    }
}

TEST(ReportCalc, EditionBranchesOfTablesTwoFiveAndSix) {
    const struct {
        int year;
        const char *t2p12c4, *t2p12c5, *t5p6c5, *t5p7c5, *t5p7c3, *t5p7c8, *t6p2c3, *ncT1r3c2;
    } cases[] = {
        // Before 2016: row 14 (S3R8C3) and table 5 row 4 count.
        {2015, "34", "1007", "100", "103", "12", "101", "3", "null"},
        // 2016: no row 14 in column 5, no table 5 row 4.
        {2016, "34", "7", "null", "3", "2", "1", "null", "12"},
        // Later: none of them.
        {2017, "null", "null", "null", "null", "null", "null", "null", "12"},
    };
    for (const auto &c : cases) {
        MemoryRow row = reportRow(c.year, 1);
        row.money("S3R1C2", 100);
        row.money("S3R71C2", 1000);
        row.money("S3R72C2", 1000);
        row.money("S3R8C2", 1300);
        row.money("S3R1C3", 200);
        row.money("S3R71C3", 500);
        row.money("S3R8C3", 100000);
        row.values.insert(QStringLiteral("S3R71C1"), 2);
        row.values.insert(QStringLiteral("S3R72C1"), 3);
        row.money("T5R1C3", 100);
        row.money("T5R4C3", 10000);
        row.money("T5R5C2", 200);
        row.values.insert(QStringLiteral("T5R1C4"), 2);
        row.values.insert(QStringLiteral("T5R4C4"), 10);
        row.money("C1", 100);
        row.money("C2", 200);
        row.money("NC", 500);
        row.money("T1R3C2", 700);
        compute(row);
        EXPECT_EQ(row.result("T2P7C3"), QStringLiteral("5"));
        EXPECT_EQ(row.result("T2P12C4"), QLatin1String(c.t2p12c4)) << c.year;
        EXPECT_EQ(row.result("T2P12C5"), QLatin1String(c.t2p12c5)) << c.year;
        EXPECT_EQ(row.result("T5P6C5"), QLatin1String(c.t5p6c5)) << c.year;
        EXPECT_EQ(row.result("T5P7C5"), QLatin1String(c.t5p7c5)) << c.year;
        EXPECT_EQ(row.result("T5P7C3"), QLatin1String(c.t5p7c3)) << c.year;
        EXPECT_EQ(row.result("T5P7C8"), QLatin1String(c.t5p7c8)) << c.year;
        EXPECT_EQ(row.result("T5P7C12"), QStringLiteral("0"));
        EXPECT_EQ(row.result("T6P2C3"), QLatin1String(c.t6p2c3)) << c.year;
        EXPECT_EQ(row.result("NC_T1R3C2"), QLatin1String(c.ncT1r3c2)) << c.year;
        for (const char *never : {"T5P3C6", "T5P3C9", "T5P3C15"})
            EXPECT_EQ(row.result(never), QStringLiteral("null"));
    }
}

TEST(ReportCalc, PaymentOrderTextsAndDates) {
    MemoryRow row = reportRow(2016, 2);
    int t1p16Runs = 0;
    // The payment step fills the slots before the texts are made from them.
    const Report4::ReportPaymentSteps steps{[&] {
                                                ++t1p16Runs;
                                                row.setValue(QStringLiteral("T1P16DAT1"), QDate(2016, 4, 5));
                                                row.setValue(QStringLiteral("T1P16NOM1"), QVariant());
                                                row.setValue(QStringLiteral("T1P16DAT2"), QDate(2016, 5, 6));
                                                row.setValue(QStringLiteral("T1P16NOM2"), QStringLiteral("17"));
                                            },
                                            {}};
    row.values.insert(QStringLiteral("INC_DATE"), QDate(2016, 1, 31));
    Report4::computeReportFields(row, steps);
    EXPECT_EQ(t1p16Runs, 1);
    EXPECT_EQ(row.result("T1P16STR1"), QStringLiteral("05.04.2016, №"));
    EXPECT_EQ(row.result("T1P16STR2"), QStringLiteral("06.05.2016, №17"));
    EXPECT_EQ(row.result("T1P16STR3"), QStringLiteral("null"));
    EXPECT_EQ(row.result("T6P1C8"), QStringLiteral("31.01.2016"));
    EXPECT_EQ(row.result("T41P5C31"), QStringLiteral("null"));
}

TEST(ReportCalc, AFailingStepLeavesTheLaterFieldsEmpty) {
    MemoryRow row = reportRow(2014, 1);
    row.money("S2R19", 100);
    const Report4::ReportPaymentSteps steps{
        [] { throw Report4::Common::ReportError(QStringLiteral("нет связи")); }, {}};
    EXPECT_THROW(Report4::computeReportFields(row, steps), Report4::Common::ReportError);
    EXPECT_EQ(row.result("T1P13"), QStringLiteral("1"));
    EXPECT_EQ(row.result("T1P18"), QStringLiteral("null"));
    EXPECT_EQ(row.result("VNUMCORR"), QStringLiteral("null"));
}

} // namespace

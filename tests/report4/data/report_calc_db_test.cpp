#include "report_fixture.h"

#include <platform/db/data_set.h>
#include <platform/text/value_convert.h>

namespace {

class ReportCalcDb : public Testing::ReportFixture {
protected:
    QString result(const char *name) {
        const QVariant v = dm.dsF4Edit.FieldByName(QLatin1String(name)).value();
        if (!v.isValid() || v.isNull())
            return QStringLiteral("null");
        // Amounts without trailing zeros, whatever their scale.
        if (Platform::Text::ValueKindOf(v) == Platform::Text::ValueKind::Exact)
            return Platform::Text::VariantToDecimal(v).toString();
        return Platform::Text::VariantToText(v);
    }
};

// The report row of the second quarter of 2016 with its payment orders: the procedures fill the
// slots of the month of each order, the formulas the totals around them.
TEST_F(ReportCalcDb, OpeningTheReportRowComputesItsFieldsWithThePaymentOrders) {
    db.run({
        QStringLiteral("update bd_f4 set numcorr = 2, s2r1 = 1000.50, ch1 = 0.25, s2r19 = 400, s2r27 = 10.10, "
                       "s3r1c2 = 1, s3r71c2 = 2.5, s3r72c2 = 2.5, s3r8c3 = 99, rate_mis = 0.2, rate_dec = 40, "
                       "ioo_c = 3, ioo_ci = 1, t7r19c1 = 5, t7r42c1 = 1000 where id = 13"),
        QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                       "(1, 13, 1, '7', '2016-05-10', 150.25)"),
        QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                       "(2, 13, 1, '8', '2016-01-10', 1)"),
        QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                       "(3, 13, 2, '9', '2016-06-01', 20)"),
    });
    Core::CurrentReportId = 13;
    dm.dsF4Edit.setParam(QStringLiteral("ID"), 13);
    dm.dsF4Edit.Open();

    const struct {
        const char *field, *expected;
    } cases[] = {
        {"SNUMCORR", "002"}, {"VNUMCORR", ">002"},
        {"T1P2", "0.25"}, {"T1P8", "1000.75"},
        // The order dated outside the quarter is not counted; the stored lines give T1P16.
        {"T1P16SUM1", "null"}, {"T1P16SUM2", "150.25"}, {"T1P16NOM2", "7"}, {"T1P16STR2", "10.05.2016, №7"},
        {"T1P16STR1", "null"}, {"T1P16", "10.1"}, {"T1P18", "410.1"},
        {"INSDEBTC", "590.65"}, {"KRVDEBTC", "0"}, {"T1P10", "0"},
        {"T7P12SUM3", "20"}, {"T7P12STR3", "01.06.2016, №9"},
        // 2016 cell map: row 14 of column 5 (S3R8C3) is not part of line 12.
        {"T2P12C4", "6"}, {"T2P12C5", "0"},
        {"T4P3C3", "33.33"}, {"T6P1C10", "0.12"},
        // Old table 7 in 2016.
        {"T7P14C3", "5"}, {"T7R18C1C", "5"},
        {"T5P6C5", "null"}, {"NC1_C1", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(result(c.field), QString::fromUtf8(c.expected)) << c.field;
}

} // namespace

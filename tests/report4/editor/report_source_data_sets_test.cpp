#include <report4/common/report_source_data_sets.h>

#include <tests/report4/data/report_fixture.h>

#include <platform/db/data_set.h>
#include <platform/db/numeric.h>
#include <report4xml/core/report_writer.h>

#include <QDate>

namespace {

using Report4::DataModuleSigningHandoff;
using Report4::DataSetReportSource;
using Report4Xml::Core::DetailSet;

// The 2018 Q1 report (id 15) with payment orders of both kinds.
class ReportSource : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.run({QStringLiteral("update bd_f4 set vinn = '7701234567', vkpp = '770101001', vkps_num = '1234', vceo = 'Иванов И. И.', taxtype = '1', t1r1c2 = 5, likv = 0, rate_mis = 0.2 where id = 15"),
                QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                               "values (1, 15, 2, '17', '2018-02-10', 1234.56)"),
                QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                               "values (2, 15, 2, '5', '2018-01-20', 0.10)"),
                QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                               "values (3, 15, 1, '9', '2018-03-01', 7)")});
        Report4::openReportDataSets(dm, 15, 2018, 1);
    }
};

TEST_F(ReportSource, ReadsTheReportRowTheDetailsInTheirOrderAndThePeriod) {
    Core::ReportYear = 2018;
    Core::ReportQuarter = 1;
    DataSetReportSource source(dm);
    EXPECT_EQ(source.reportYear(), 2018);
    EXPECT_EQ(source.reportQuarter(), 1);
    EXPECT_EQ(source.reportRow().value(QStringLiteral("VREG_NUM")).toString(), QStringLiteral("1234567890"));
    EXPECT_FALSE(source.reportRow().value(QStringLiteral("VOKPO")).isValid()) << "NULL stays NULL";

    dm.dsPayment72.Last();
    auto &orders = source.detail(DetailSet::Payment72);
    orders.disableControls();
    EXPECT_TRUE(dm.dsPayment72.controlsDisabled());
    QStringList walked;
    for (orders.first(); !orders.eof(); orders.next()) {
        const QVariant sum = orders.value(QStringLiteral("SUM_"));
        EXPECT_TRUE(sum.canConvert<Platform::Db::Numeric>()) << "amounts keep their exact kind";
        walked << orders.value(QStringLiteral("NUM")).toString() + QLatin1Char('/') +
                orders.value(QStringLiteral("DT")).toDate().toString(Qt::ISODate);
    }
    orders.first();
    orders.enableControls();
    EXPECT_FALSE(dm.dsPayment72.controlsDisabled());
    EXPECT_EQ(walked, (QStringList{QStringLiteral("5/2018-01-20"), QStringLiteral("17/2018-02-10")}));
    EXPECT_EQ(dm.dsPayment72.RecNo(), 1);

    EXPECT_THROW(orders.value(QStringLiteral("NO_SUCH_FIELD")), Platform::Db::Error);
}

TEST_F(ReportSource, AClosedOrEmptyDetailHasNoRows) {
    DataSetReportSource source(dm);
    dm.dsInvalid.Close();
    auto &invalid = source.detail(DetailSet::Invalid);
    invalid.first();
    EXPECT_TRUE(invalid.eof());
    auto &patents = source.detail(DetailSet::Patent);
    patents.first();
    EXPECT_TRUE(patents.eof());
}

TEST_F(ReportSource, TheWriterWritesTheOpenReport) {
    Core::ReportYear = 2018;
    Core::ReportQuarter = 1;
    DataSetReportSource source(dm);
    Report4Xml::Core::TXMLKRV2011 writer(source, {QStringLiteral("1.0"), QStringLiteral("urn:test")});
    QByteArray xml;
    try {
        xml = writer.build();
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    EXPECT_TRUE(xml.contains("1234567890"));
    EXPECT_TRUE(xml.contains("1234.56"));
    EXPECT_TRUE(xml.contains("0.10"));
    EXPECT_LT(xml.indexOf("0.10"), xml.indexOf("1234.56")) << "orders by date";
    EXPECT_EQ(dm.dsPayment72.RecNo(), 1);
    EXPECT_FALSE(dm.dsPayment72.controlsDisabled());
}

TEST(SigningHandoff, KeepsTheFileAndTheExtensionInTheDataModule) {
    Core::TDM dm;
    DataModuleSigningHandoff handoff(dm);
    handoff.setExportFileName(QStringLiteral("/tmp/a.xml"));
    handoff.setSignedFileExt(QStringLiteral("ef4"));
    EXPECT_EQ(dm.ExportFileName, QStringLiteral("/tmp/a.xml"));
    EXPECT_EQ(handoff.exportFileName(), QStringLiteral("/tmp/a.xml"));
    EXPECT_EQ(dm.SignedFileExt, QStringLiteral("ef4"));
}

} // namespace

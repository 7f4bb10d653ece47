#include <tests/report4/data/report_fixture.h>

#include <report4/common/report_import.h>
#include <report4/common/report_source_data_sets.h>
#include <report4/list/report_list_window.h>
#include <report4xml/core/report_reader.h>
#include <report4xml/core/report_writer.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace Report4Xml::Core;

struct RoundTrip {
    const char *file;
    HeaderVersion version;
};

class ReportRoundTrip : public Testing::ReportFixture, public ::testing::WithParamInterface<RoundTrip> {};

// A line of the file without the values that the report's own handlers compute when the row is
// posted (the stored debts and totals of the report row, the patent number padded to its length):
// the dense report's figures are arbitrary, so these differ from the file by design.
QString comparable(QString line) {
    static const QRegularExpression computed(
        QStringLiteral(" (KrvDebt|InsDebt|T7R18C1|T7R34C1|S3R7C1|S3R7C2)=\"[^\"]*\"|(?<=<F4PAT) NUM=\"[^\"]*\""));
    return line.remove(computed);
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of the writer, loaded into a fresh database and written again from the loaded report in
// its version, is the same file: every value the version carries was read back into its field.
TEST_P(ReportRoundTrip, AWrittenReportLoadsBackToTheSameFile) {
    const QString path = QStringLiteral(VELGOR_FIXTURES_DIR "/report4xml/") + QLatin1String(GetParam().file);
    // The writer's texts ("okved-383") are longer than the columns hold: each keeps its number.
    static const QRegularExpression longText(QStringLiteral("( [A-Z][A-Za-z0-9_]*)=\"[a-z_]+-([0-9]+)\""));
    const QByteArray original =
        QString::fromLatin1(bytesOf(path)).replace(longText, QStringLiteral("\\1=\"\\2\"")).toLatin1();
    ASSERT_FALSE(original.isEmpty());
    QTemporaryDir dir;
    const QString shortened = dir.filePath(QStringLiteral("report.xml"));
    {
        QFile f(shortened);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    Report4::ReportImportHost host;
    host.log = [](const QString &) {};
    host.showLog = [](bool) {};
    host.periodId = [this](int year, int quarter) { return Report4::PeriodId(dm.Transact, year, quarter); };
    const int id = Report4::ImportFileXML(dm, host, shortened);
    ASSERT_GT(id, 0);
    Report4::openReportDataSets(dm, id, Core::ReportYear, Core::ReportQuarter);
    Report4::DataSetReportSource source(dm);
    TXMLKRV2011 writer(source, GetParam().version,
                       {QStringLiteral("2.0.4.109"), QStringLiteral("http://f4.krv.example/F4REPORT")});
    const QStringList written = QString::fromLatin1(writer.build()).split(QStringLiteral("\r\n"));
    const QStringList expected = QString::fromLatin1(original).split(QStringLiteral("\r\n"));
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        EXPECT_EQ(comparable(written[i]).toStdString(), comparable(expected[i]).toStdString()) << "line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Versions, ReportRoundTrip,
                         ::testing::Values(RoundTrip{"dense_0_3.xml", HeaderVersion::V0_3},
                                           RoundTrip{"dense_0_4.xml", HeaderVersion::V0_4},
                                           RoundTrip{"dense_0_5.xml", HeaderVersion::V0_5},
                                           RoundTrip{"dense_0_7.xml", HeaderVersion::V0_7},
                                           RoundTrip{"dense_0_8.xml", HeaderVersion::V0_8},
                                           RoundTrip{"dense_0_9.xml", HeaderVersion::V0_9},
                                           RoundTrip{"dense_0_92.xml", HeaderVersion::V0_92},
                                           RoundTrip{"dense_0_93.xml", HeaderVersion::V0_93}));

} // namespace

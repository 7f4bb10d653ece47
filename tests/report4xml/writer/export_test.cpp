#include "memory_report.h"

#include <report4xml/core/report_errors.h>
#include <report4xml/core/report_export.h>

#include <tests/support/test_support.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Report4Xml::Core;
using Testing::MemoryReport;

namespace {

class Handoff : public ISigningHandoff {
public:
    QString fileName = QStringLiteral("older.xml");
    QString ext;
    QString exportFileName() const override { return fileName; }
    void setExportFileName(const QString &path) override { fileName = path; }
    void setSignedFileExt(const QString &extension) override { ext = extension; }
};

WriterOptions options() {
    return {QStringLiteral("2.0.4.109"), QStringLiteral("http://f4.krv.example/F4REPORT")};
}

struct NameCase {
    int year;
    int quarter;
    const char *regNum;
    const char *dopNum;
    const char *expected;
};

TEST(ReportExport, ProposesRegistrationNumberYearAndLastMonthInTheImportFolder) {
    const NameCase cases[] = {
        {2013, 3, "1234567890", "", "1234567890_2013_09.xml"},
        {2014, 1, "1234567890", "9876543210", "9876543210_2014_03.xml"},
        {2015, 2, "1234567890", "9876543210", "1234567890_2015_06.xml"},
        {2018, 4, "1234567890", "", "1234567890_2018_12.xml"},
        {2018, 5, "1234567890", "", "1234567890_2018_.xml"},
        {2018, 1, "../../etc/x", "", ".._.._etc_x_2018_03.xml"},
    };
    for (const NameCase &c : cases) {
        MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
        report.setPeriod(c.year, c.quarter);
        report.report.row.insert(QStringLiteral("VREG_NUM"), QString::fromLatin1(c.regNum));
        report.report.row.insert(QStringLiteral("VDOP_NUM"), QString::fromLatin1(c.dopNum));
        Handoff handoff;
        ReportExporter exporter(report, handoff, options());
        QString proposed, folder;
        const ExportResult result = exporter.ExportReport([&](const QString &name, const QString &dir) {
            proposed = name;
            folder = dir;
            return QString();
        });
        EXPECT_EQ(result, ExportResult::Cancelled);
        EXPECT_EQ(proposed, QString::fromLatin1(c.expected)) << c.year;
        EXPECT_EQ(folder, QDir::currentPath() + QStringLiteral("/IMPORT/"));
        // A cancelled dialog leaves nothing for signing, not even an older file.
        EXPECT_TRUE(handoff.fileName.isEmpty());
    }
}

TEST(ReportExport, WritesTheVersionOfThePeriodAndLeavesThePathForSigning) {
    MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
    report.setPeriod(2013, 1);
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    Handoff handoff;
    ReportExporter exporter(report, handoff, options());
    EXPECT_EQ(exporter.ExportReport([&](const QString &, const QString &) { return path; }),
              ExportResult::Written);
    EXPECT_EQ(handoff.fileName, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<?F4FORM version=\"0.4\" software=\"velgor\" version_software=\"2.0.4.109\"?>"));
}

// A failed export clears the path left for signing, so that the signing window cannot pick up
// an older file of that name, and leaves that older file as it was.
TEST(ReportExport, FailureKeepsTheOlderFileAndClearsThePathForSigning) {
    QTemporaryDir dir;
    Testing::makeTempDir(dir);
    const QString existing = dir.filePath(QStringLiteral("out.xml"));
    {
        QFile old(existing);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older report");
    }
    const QString unwritable = dir.filePath(QStringLiteral("missing/folder/out.xml"));
    for (const QString &path : {existing, unwritable}) {
        MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
        report.setPeriod(2018, 1);
        if (path == existing)
            report.report.row.insert(QStringLiteral("VNAME"), QString());
        Handoff handoff;
        ReportExporter exporter(report, handoff, options());
        EXPECT_THROW(exporter.ExportReport([&](const QString &, const QString &) { return path; }),
                     ReportExportError);
        EXPECT_TRUE(handoff.fileName.isEmpty());
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older report"));
    EXPECT_FALSE(QFile::exists(unwritable));
}

} // namespace

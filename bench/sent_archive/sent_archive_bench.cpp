// The list of sent files over 500 folders, each with a 5 MB report, beside reading the first
// 64 KB of each report in the same run: the list reads no more of a report than its title needs.
// The reports are sparse files (a title, then a hole), so the archive takes little disk.
#include <exchange/signing/sent_archive.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Folders = 500;
constexpr qint64 ReportSize = 5 * 1024 * 1024;

struct Archive {
    QTemporaryDir dir;
    QString arc;
    QStringList reports;
    Archive() {
        arc = dir.filePath("ARC");
        for (int i = 0; i < Folders; ++i) {
            const QString id = QStringLiteral("1234-5678-12345-01-%1").arg(i, 10, 10, QLatin1Char('0'));
            const QString folder = arc + u'/' + id;
            QDir().mkpath(folder);
            QFile report(folder + QStringLiteral("/report.xml"));
            report.open(QIODevice::WriteOnly);
            report.write("<?xml version=\"1.0\" encoding=\"windows-1251\"?><F4REPORT><TITLE NAME=\"Org\"/>");
            report.resize(ReportSize);
            reports << report.fileName();
            for (const char *name : {"/report.ef4", "/x.inf", "/x.p7e"}) {
                QFile f(folder + QString::fromLatin1(name));
                f.open(QIODevice::WriteOnly);
                f.write("x");
            }
        }
    }
};

Archive &archive() {
    static Archive a;
    return a;
}

void LoadArchiveList(benchmark::State &state) {
    Archive &a = archive();
    for (auto _ : state) {
        const auto rows = Exchange::Signing::LoadArchiveRows(a.arc, QStringLiteral("xml"), QStringLiteral("p7e"));
        if (rows.size() != size_t(Folders) || rows.front()[Exchange::Signing::ColInsurer] != u"Org")
            state.SkipWithError("the list is not what was written");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(LoadArchiveList)->Unit(benchmark::kMillisecond);

void Read64KOfEachReport(benchmark::State &state) {
    Archive &a = archive();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &name : a.reports) {
            QFile f(name);
            f.open(QIODevice::ReadOnly);
            total += f.read(64 * 1024).size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(Read64KOfEachReport)->Unit(benchmark::kMillisecond);

} // namespace

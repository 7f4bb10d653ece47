// Pages per second of a band report rendered to PDF: laying out 100 pages of a register over
// rows in memory and writing them as a PDF file.
#include <platform/print/memory_data_source.h>
#include <platform/print/output.h>
#include <platform/print/report.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Platform::Print;

namespace {

// Fonts need a GUI application; the benchmark's own main does not make one.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "bench_print";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}

const char *const RegisterTemplate = R"(
page width=210 height=297 left=20 top=10 right=10 bottom=10 font="Liberation Sans" size=9
band pageheader height=8
  text x=0 y=0 w=180 h=6 align=right text="Реестр за [Year] год"
band header source=Rows height=8
  text x=0 y=0 w=15 h=8 frame=all bold=1 align=center valign=center text="№"
  text x=15 y=0 w=75 h=8 frame=all bold=1 align=center valign=center text="Фамилия, имя, отчество"
  text x=90 y=0 w=30 h=8 frame=all bold=1 align=center valign=center text="СНИЛС"
  text x=120 y=0 w=25 h=8 frame=all bold=1 align=center valign=center text="Дата"
  text x=145 y=0 w=35 h=8 frame=all bold=1 align=center valign=center text="Сумма"
band data source=Rows height=6
  text x=0 y=0 w=15 h=6 frame=all align=right valign=center text="[Rows.NUM]"
  text x=15 y=0 w=75 h=6 frame=all valign=center text="[Rows.NAME]"
  text x=90 y=0 w=30 h=6 frame=all align=center valign=center text="[Rows.SNILS]"
  text x=120 y=0 w=25 h=6 frame=all align=center valign=center text="[Rows.DAT]"
  text x=145 y=0 w=35 h=6 frame=all align=right valign=center format="# ##0.00" text="[Rows.AMOUNT]"
band pagefooter height=8
  text x=0 y=1 w=180 h=6 align=center text="Лист [Page] из [Pages]"
)";

constexpr int RowsPerPage = 42; // (297 - 20 - 8 - 8 - 8) / 6
constexpr int Pages = 100;

void BM_BandReportToPdf(benchmark::State &state) {
    ensureApplication();
    MemoryDataSource rows({QStringLiteral("NUM"), QStringLiteral("NAME"), QStringLiteral("SNILS"),
                           QStringLiteral("DAT"), QStringLiteral("AMOUNT")});
    for (int i = 1; i <= RowsPerPage * Pages; ++i)
        rows.appendRow({i, QStringLiteral("Иванова Мария Петровна %1").arg(i),
                        QStringLiteral("123-456-789 %1").arg(i % 100, 2, 10, QChar(u'0')),
                        QDate(2024, 1, 1).addDays(i % 366), i * 37.45});
    Report report;
    report.setTemplate(Template::parse(QString::fromUtf8(RegisterTemplate), QStringLiteral("bench.vpt")));
    report.setDataSource(QStringLiteral("Rows"), &rows);
    report.setVariable(QStringLiteral("Year"), 2024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("register.pdf"));
    int pages = 0;
    for (auto _ : state) {
        PreparedReport doc;
        report.prepare(doc);
        writePdf(doc, path);
        pages = doc.pageCount();
    }
    if (pages != Pages)
        state.SkipWithError("the register did not come to 100 pages");
    state.counters["pages_per_second"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BandReportToPdf)->Unit(benchmark::kMillisecond);

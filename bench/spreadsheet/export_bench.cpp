// Rows per second of an export of 70,000 rows into an .xlsx file (writer, in-memory workbook,
// file), against LibreOffice's own headless conversion of the same rows from CSV to .xlsx when
// LibreOffice is installed; without it only our figure is reported, and the comparison says so.
#ifdef VELGOR_HAVE_CALC
#include <spreadsheet/calc/calc_backend.h>
#endif
#include <spreadsheet/sheets/data_set_source.h>
#include <spreadsheet/sheets/workbook_viewer.h>
#include <spreadsheet/sheets/writer.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Spreadsheet::Sheets;

namespace {

constexpr int Rows = 70000;

class Field : public ISSField {
public:
    Field(const std::vector<std::vector<QVariant>> &rows, const int &record, int col, QString name)
        : m_rows(rows), m_record(record), m_col(col), m_name(std::move(name)) {}
    QString FieldName() const override { return m_name; }
    QString DisplayName() const override { return m_name; }
    bool Visible() const override { return true; }
    bool IsNull() const override { return false; }
    QVariant Value() const override { return m_rows[size_t(m_record)][size_t(m_col)]; }
    bool HasGetText() const override { return false; }
    QString DisplayText() const override { return {}; }

private:
    const std::vector<std::vector<QVariant>> &m_rows;
    const int &m_record;
    int m_col;
    QString m_name;
};

// The rows of a report's detail table: a number, a name, a date and an amount.
class Rows70000 : public ISSDataSet {
public:
    Rows70000()
    {
        const QDate start(2017, 1, 1);
        for (int i = 0; i < Rows; ++i)
            rows.push_back({i + 1, QStringLiteral("Сотрудник %1").arg(i + 1),
                            start.addDays(i % 365), (i + 1) * 1.25});
        const char *names[] = {"N", "FIO", "DT", "SUMMA"};
        for (int c = 0; c < 4; ++c)
            fields.emplace_back(rows, record, c, QString::fromLatin1(names[c]));
    }
    int FieldCount() const override { return int(fields.size()); }
    ISSField *Field(int i) override { return &fields[size_t(i)]; }
    ISSField *FieldByName(const QString &) override { return &fields[0]; }
    void DisableControls() override {}
    void EnableControls() override {}
    QVariant GetBookmark() override { return record; }
    void GotoBookmark(const QVariant &b) override { record = b.toInt(); eof = false; }
    void FreeBookmark(const QVariant &) override {}
    bool IsSequenced() const override { return true; }
    int RecNo() const override { return record + 1; }
    void SetRecNo(int n) override { record = std::clamp(n, 1, Rows) - 1; eof = false; }
    void First() override { record = 0; eof = false; }
    void Last() override { record = Rows - 1; eof = true; }
    void Next() override { if (record + 1 < Rows) ++record; else eof = true; }
    int MoveBy(int d) override { int m = 0; while (m < d && !eof) { Next(); m += eof ? 0 : 1; } return m; }
    bool Eof() const override { return eof; }

    std::vector<std::vector<QVariant>> rows;
    std::vector<::Field> fields;
    int record = 0;
    bool eof = false;
};

Rows70000 &data()
{
    static Rows70000 d;
    return d;
}

void BM_ExportToXlsx(benchmark::State &state)
{
    QTemporaryDir dir;
    setShownWorkbookFolder(dir.path());
    setWorkbookViewer([](const QString &path) { return QFile::remove(path); });
    for (auto _ : state) {
        TSSWriter writer;
        writer.SetServer(TSSServer::sssExcel);
        ISSWriterSourcePtr src;
        MakeDataSetSource(&data(), QString(), 0, -1, QString(), false, src);
        if (writer.Export(src, QString(), true) != Rows)
            state.SkipWithError("not every row was written");
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    setWorkbookViewer({});
    setShownWorkbookFolder(QString());
}
BENCHMARK(BM_ExportToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows as a CSV file in the folder, fields separated by Separator.
QString writeRowsCsv(const QTemporaryDir &dir, char16_t separator)
{
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    f.write(QStringList{QStringLiteral("N"), QStringLiteral("FIO"), QStringLiteral("DT"), QStringLiteral("SUMMA")}
                .join(QChar(separator)).toUtf8() + '\n');
    for (const auto &r : data().rows)
        f.write((r[0].toString() + QChar(separator) + r[1].toString() + QChar(separator) +
                 r[2].toDate().toString(QStringLiteral("dd.MM.yyyy")) + QChar(separator) + r[3].toString() + u'\n')
                    .toUtf8());
    return csv;
}

QString libreOffice()
{
    for (const char *name : {"libreoffice", "soffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void BM_LibreOfficeCsvToXlsx(benchmark::State &state)
{
    const QString office = libreOffice();
    if (office.isEmpty()) {
        state.SkipWithError("LibreOffice is not installed: only our rows per second are reported");
        for (auto _ : state) {
        }
        return;
    }
    QTemporaryDir dir;
    const QString csv = writeRowsCsv(dir, u';');
    for (auto _ : state) {
        QProcess p;
        p.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                         QStringLiteral("xlsx"), QStringLiteral("--outdir"), dir.path(), csv});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("LibreOffice's conversion failed");
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibreOfficeCsvToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

#ifdef VELGOR_HAVE_CALC
// The same rows into Calc through the UNO back end: at most 3 times the office's own conversion
// of them from CSV (BM_LibreOfficeCsvToXlsx). Beside it, the running office only reading the CSV
// file into a spreadsheet, without starting or writing anything. One headless office on a
// private pipe and profile serves both; it is stopped when the program ends.
struct BenchOffice {
    QTemporaryDir profile;
    QProcess process;
    Spreadsheet::Calc::TSSOCalcSettings settings;
    BenchOffice()
    {
        const QString launcher = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (launcher.isEmpty())
            return;
        const QString bin = QFileInfo(QFileInfo(launcher).canonicalFilePath()).absolutePath() + QStringLiteral("/soffice.bin");
        const QString profileArg = QStringLiteral("-env:UserInstallation=") + Spreadsheet::Calc::CalcFileURL(profile.path());
        // The first run on a new profile makes it and asks to be started again (exit code 81).
        for (int i = 0; i < 3; ++i) {
            QProcess init;
            init.start(bin, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("--terminate_after_init"), profileArg});
            if (!init.waitForFinished(120000) || init.exitCode() != 81)
                break;
        }
        const QString pipe = QStringLiteral("velgor_bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(bin, {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                            QStringLiteral("--nodefault"),
                            profileArg, QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe)});
        if (!process.waitForStarted(10000))
            return;
        settings.OfficePath = bin;
        settings.PipeName = pipe;
        settings.StartOffice = false;
        settings.StartTimeoutMs = 90000;
    }
    ~BenchOffice()
    {
        process.terminate();
        if (!process.waitForFinished(15000))
            process.kill();
    }
};

BenchOffice &office()
{
    static BenchOffice o;
    return o;
}

void BM_ExportToCalc(benchmark::State &state)
{
    if (office().settings.OfficePath.isEmpty()) {
        state.SkipWithError("the office is not installed");
        for (auto _ : state) {
        }
        return;
    }
    const Spreadsheet::Calc::TSSOCalcSettings settings = office().settings;
    TSSBackEnds table;
    table.add(TSSBackEndKind::Calc, [settings] { return std::make_unique<Spreadsheet::Calc::TSSOCalc>(settings); });
    for (auto _ : state) {
        TSSWriter writer(nullptr, table);
        writer.Mode = TSSExportMode::seNewBook;
        ISSWriterSourcePtr src;
        MakeDataSetSource(&data(), QString(), 0, -1, QString(), false, src);
        if (writer.ExportToBook(src, QString(), QString(), false) != Rows)
            state.SkipWithError("not every row was written");
        writer.GetSpreadSheet()->CloseDocument();
        writer.Abandon();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportToCalc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CalcReadsCsv(benchmark::State &state)
{
    if (office().settings.OfficePath.isEmpty()) {
        state.SkipWithError("the office is not installed");
        for (auto _ : state) {
        }
        return;
    }
    QTemporaryDir dir;
    const QString csv = writeRowsCsv(dir, u',');
    for (auto _ : state) {
        Spreadsheet::Calc::TSSOCalc calc(office().settings);
        calc.OpenBook(csv, false);
        if (calc.GetSheetCount() < 1)
            state.SkipWithError("the CSV file was not read");
        calc.CloseDocument();
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(double(Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalcReadsCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

} // namespace

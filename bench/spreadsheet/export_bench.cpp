// Rows per second of an export of 70,000 rows into an .xlsx file (writer, in-memory workbook,
// file), against LibreOffice's own headless conversion of the same rows from CSV to .xlsx when
// LibreOffice is installed; without it only our figure is reported, and the comparison says so.
#include <spreadsheet/sheets/data_set_source.h>
#include <spreadsheet/sheets/workbook_viewer.h>
#include <spreadsheet/sheets/writer.h>

#include <QDate>
#include <QFile>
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
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    {
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write("N;FIO;DT;SUMMA\n");
        for (const auto &r : data().rows)
            f.write((r[0].toString() + u';' + r[1].toString() + u';' +
                     r[2].toDate().toString(QStringLiteral("dd.MM.yyyy")) + u';' +
                     r[3].toString() + u'\n').toUtf8());
    }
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

} // namespace

// A benefit register of 1,000 illness cases written from a fresh copy of the empty main database
// in the 1.7.7 layout, every case checked by the validation rules, against the bare export query
// of the same rows in the same run. The cases count as calculated; the checks' findings are
// counted, not fixed, so the register run does all its work up to the last row. A register of
// 100,000 such cases gives the peak resident memory of its run (counter peak_rss_mb).
#include <benefits/register/db_register_store.h>
#include <benefits/register/register_writer.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace Platform::Db;

namespace {

constexpr int kCases = 1000;
constexpr int kLargeCases = 100000;

// The process's peak resident set in megabytes since the last reset (VmHWM).
double peakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

void resetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

class CalculatedStore : public Benefits::Register::DbRegisterStore {
public:
    using DbRegisterStore::DbRegisterStore;
    void checkRecord(int idHL, int &res, QStringList &errors) override {
        DbRegisterStore::checkRecord(idHL, res, errors);
        res = 0;
    }
    bool isCalculated(int) override { return true; }
    // The rows the writer went through: a register refused for its missing elements writes no
    // file and counts no case, but has done its work on every row.
    void eachExportRow(const QString &ids, const QString &sep,
                       const std::function<void(const QVariantMap &)> &row) override {
        DbRegisterStore::eachExportRow(ids, sep, [&](const QVariantMap &r) {
            ++rows;
            row(r);
        });
    }
    int rows = 0;
};

struct Fixture {
    QTemporaryDir dir;
    Attachment att;
    QList<int> ids;
    QString idText;

    explicit Fixture(int cases) {
        const QString path = dir.path() + QStringLiteral("/bench.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ConnectParams params;
        params.database = path;
        att.connect(params);
        Transaction tr(att);
        for (const char *sql :
             {"insert into bd_insureds_org (id, name, reg_num, kps_num, inn, okved1) values (501, 'Ромашка', "
              "'1234567890', '12001', '7701000000', 'INS')",
              "insert into bd_employes_insur (id, surname, fstname, snils, sex) values (11, 'Антонова', 'Анна', "
              "'112-233-445 95', 1)",
              "insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, type_object_ins) "
              "values (21, 11, 501, 1, 5)",
              "execute block as declare i integer = 1; begin while (i <= %1) do begin "
              "insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, isfirst, number, "
              "id_cause_disability1, bdate_period, edate_period, year1, year2, base_sum1, base_sum2, calc_method) "
              "values (:i, 11, 21, (select id from kl_view_aid where code = '1'), (select id from kl_status where "
              "code = 'DFT'), 1, lpad(cast(:i as varchar(12)), 12, '0'), 1, '2024-03-01', '2024-03-10', 2022, 2023, "
              "800000, 800000, 1); i = i + 1; end end"}) {
            Statement st(tr, QString::fromUtf8(sql).replace(QStringLiteral("%1"), QString::number(cases)));
            st.execute();
        }
        tr.commit();
        for (int i = 1; i <= cases; ++i) {
            ids << i;
            idText += QString::number(i) + u'~';
        }
    }
};

Fixture &fixture() {
    static Fixture f(kCases);
    return f;
}

void BM_BareExportQuery(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state) {
        Transaction tr(f.att);
        Statement st(tr, QStringLiteral("select pr.* from pr_export_multi_hl_to_xml(:str_id, :sep) pr"));
        st.setParam(QStringLiteral("str_id"), f.idText);
        st.setParam(QStringLiteral("sep"), QStringLiteral("~"));
        st.execute();
        int n = 0;
        for (; !st.eof(); st.next())
            ++n;
        if (n != kCases)
            state.SkipWithError("the export query did not give every case");
        st.close();
        tr.rollback();
    }
}

// Writes the register of every case of the fixture, or its plain data unload; the number of cases
// it went through.
int writeRegister(Fixture &f, const QString &fileName, bool asRegister = true) {
    Transaction tr(f.att);
    CalculatedStore store(tr);
    QStringList listErrors;
    QString version = QStringLiteral("177");
    Benefits::Register::WriterEnvironment env;
    env.store = &store;
    env.listErrors = &listErrors;
    env.exportVersion = &version;
    env.asRegister = asRegister;
    env.selectedIds = f.ids;
    env.softwareVersion = QStringLiteral("1.0");
    env.showErrors = [](const QString &) {};
    env.message = [](const QString &, const QString &) {};
    Benefits::Register::TXMLHL2011 writer(env);
    int count = 0;
    QString errors;
    writer.WriteRowset177(fileName, QStringLiteral("E_1234567890_2024_03_11_01:"), count, errors);
    tr.rollback();
    return store.rows;
}

void BM_RegisterWithChecks(benchmark::State &state) {
    Fixture &f = fixture();
    QTemporaryDir out;
    for (auto _ : state) {
        if (writeRegister(f, out.filePath(QStringLiteral("register.xml"))) != kCases)
            state.SkipWithError("the register did not take every case");
    }
    state.counters["cases_per_second"] =
        benchmark::Counter(double(kCases) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The peak memory of one file of 100,000 cases, its database made before the measured run. The
// cases lack the person's documents, addresses and bank, so that a register of them is refused
// with its missing-element lines; the plain data unload writes every row.
void BM_LargeRegisterPeakMemory(benchmark::State &state) {
    static Fixture f(kLargeCases);
    QTemporaryDir out;
    const QString fileName = out.filePath(QStringLiteral("register.xml"));
    double peak = 0;
    for (auto _ : state) {
        resetPeakRss();
        if (writeRegister(f, fileName, false) != kLargeCases)
            state.SkipWithError("the register did not take every case");
        peak = peakRssMb();
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["file_mb"] = double(QFileInfo(fileName).size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_BareExportQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterWithChecks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeRegisterPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

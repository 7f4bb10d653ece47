// Loading a classifier whose street file has 1,000,000 rows (reading, decoding, classifying and
// inserting, in one transaction) beside the bare insert of the same street rows through the
// database layer's prepared statement, values made beforehand.
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/dbf/dbf_reader.h>
#include <refbooks/address/kladr_loader.h>
#include <tools/kladr_fixtures/kladr_fixtures.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Platform::Db;
using namespace Refbooks::Address;
using namespace Tools::KladrFixtures;
using Platform::Text::CodePage;

namespace {

constexpr int kStreets = 1000000;

struct Files {
    Files() {
        const auto sample = sampleKladr(10);
        writeKladr(dir.path(), sample, CodePage::Cp866, CodePage::Cp866, CodePage::Cp866);
        QFile::remove(dir.path() + QStringLiteral("/STREET.DBF"));
        QFile::rename(dir.path() + QStringLiteral("/DOMA.DBF"), dir.path() + QStringLiteral("/doma.dbf"));
        writeManyStreets(dir.path() + QStringLiteral("/street.dbf"), kStreets, CodePage::Cp866);
    }
    QString region() const { return dir.path() + QStringLiteral("/KLADR.DBF"); }
    QTemporaryDir dir;
};

Files &files() {
    static Files f;
    return f;
}

struct Database {
    Database() {
        path = dir.path() + QStringLiteral("/ADDRESS.FDB");
        QFile::copy(QStringLiteral(VELGOR_ADDRESS_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ConnectParams params() const {
        ConnectParams p;
        p.database = path;
        p.dialect = 1;
        return p;
    }
    QTemporaryDir dir;
    QString path;
};

struct QuietProgress : LoadProgress {
    void Init(int, int, const QString &, int) override {}
    void StepBy(int) override {}
    void AddLine(const QString &, int) override {}
    bool Stopped() const override { return false; }
};

struct StreetRow {
    QString kodreg, kodrai, kodtow, kodnas, koduli, name, socr, index, gni;
    int ver;
};

std::vector<StreetRow> streetRows() {
    std::vector<StreetRow> rows;
    rows.reserve(kStreets);
    Platform::Dbf::DbfReader r;
    r.open(files().dir.path() + QStringLiteral("/street.dbf"));
    while (r.next()) {
        const QString code = r.text(2);
        rows.push_back({code.mid(0, 2), code.mid(2, 3), code.mid(5, 3), code.mid(8, 3), code.mid(11, 4), r.text(0).trimmed(),
                        r.text(1).trimmed(), r.text(3).trimmed(), r.text(4).trimmed(), code.right(2).toInt()});
    }
    return rows;
}

void BM_LoadClassifier(benchmark::State &state) {
    files();
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        Attachment att;
        att.connect(db.params());
        state.ResumeTiming();
        KladrLoader loader(att);
        loader.open(files().region());
        QuietProgress p;
        QString error;
        if (loader.run(p, &error) != KladrLoader::Result::Done)
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["street rows/s"] = benchmark::Counter(double(kStreets) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareStreetInsert(benchmark::State &state) {
    const std::vector<StreetRow> rows = streetRows();
    for (auto _ : state) {
        state.PauseTiming();
        Database db;
        Attachment att;
        att.connect(db.params());
        state.ResumeTiming();
        TransactionParams params;
        params.wait = false;
        Transaction tr(att, params);
        Statement st(tr, QStringLiteral("insert into ADDR5 (KODREG, KODRAI, KODTOW, KODNAS, KODULI, VER, NAME, SOCR, PINDEX, GNI) "
                                        "values (:KODREG, :KODRAI, :KODTOW, :KODNAS, :KODULI, :VER, :NAME, :SOCR, :PINDEX, :GNI)"));
        for (const StreetRow &r : rows) {
            st.setParamAt(0, r.kodreg);
            st.setParamAt(1, r.kodrai);
            st.setParamAt(2, r.kodtow);
            st.setParamAt(3, r.kodnas);
            st.setParamAt(4, r.koduli);
            st.setParamAt(5, r.ver);
            st.setParamAt(6, r.name);
            st.setParamAt(7, r.socr);
            st.setParamAt(8, r.index);
            st.setParamAt(9, r.gni);
            st.execute();
        }
        tr.commit();
    }
    state.counters["street rows/s"] = benchmark::Counter(double(kStreets) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The wall time of a run is mostly the database's writes, which vary with what else the disk is
// doing: three runs to a repetition, and repetitions interleaved
// (--benchmark_enable_random_interleaving=true), keep that variation out of the ratio.
BENCHMARK(BM_BareStreetInsert)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoadClassifier)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

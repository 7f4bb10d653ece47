// Import of an XML file of 10,000 insured persons (names, SNILS, passport, address, bank account
// and employer each) into a fresh copy of the empty main database: the whole import, from the
// bytes of the file to the procedure's result, in one transaction that is rolled back after each
// run. The counter gives persons per second.
#include <refbooks/insured/person_import.h>

#include <platform/db/attachment.h>
#include <platform/db/transaction.h>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Platform::Db;

namespace {

constexpr int kPersons = 10000;

QByteArray personsFile() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<EMPLOYES author=\"bench\" software=\"bench\" version_software=\"1\">\n";
    for (int i = 0; i < kPersons; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray snils = QByteArray::number(100000000 + i).rightJustified(9, '0');
        xml += "<P><EMPLOYES_NUM>" + n + "</EMPLOYES_NUM><SNILS>" + snils + "00</SNILS>"
               "<SURNAME>Фамилия" + n + "</SURNAME><NAME>Имя</NAME><PATRONIMIC>Отчество</PATRONIMIC>"
               "<BIRTHDAY>1980-01-01</BIRTHDAY><GENDER>М</GENDER><RESIDENT_FLAG>1</RESIDENT_FLAG>"
               "<ID_TYPE>21</ID_TYPE><ID_NO>4510 " + n.rightJustified(6, '0') + "</ID_NO>"
               "<ID_DT>2010-01-01</ID_DT><ID_DEPT>ОВД</ID_DEPT><POST_INDEX>125009</POST_INDEX>"
               "<ADDR>Москва, Тверская " + n + "</ADDR><ADDR_HOUSE>" + n + "</ADDR_HOUSE>"
               "<ACCOUNT_BIC>044525225</ACCOUNT_BIC><ACCOUNT>408178109381609" + n.rightJustified(5, '0') +
               "</ACCOUNT><ACCOUNT_NAME>Банк</ACCOUNT_NAME><EMPLOYER>ООО Ромашка</EMPLOYER>"
               "<EMPL_REG_NO>7701000001</EMPL_REG_NO><EMPL_FLAG>1</EMPL_FLAG></P>\n";
    }
    return xml + "</EMPLOYES>\n";
}

void BM_ImportPersons(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.fdb");
    QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ConnectParams params;
    params.database = path;
    Attachment att;
    att.connect(params);
    const QByteArray file = personsFile();
    for (auto _ : state) {
        Transaction tr(att, TransactionParams::writeNowaitReadCommitted());
        const auto outcome = Refbooks::Insured::importPersonsFromXml(tr, file);
        if (outcome.result != kPersons)
            state.SkipWithError("the import did not take every person");
        tr.rollback();
    }
    state.counters["persons_per_second"] =
        benchmark::Counter(double(kPersons) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ImportPersons)->Unit(benchmark::kMillisecond)->Iterations(2);

// Import of an XML file of insured persons (names, SNILS, passport, address, bank account and
// employer each) into a fresh copy of the empty main database, at 1,000, 10,000 and 100,000
// persons: the whole import, from the bytes of the file to the procedure's result, in one
// transaction that is rolled back after each run. Beside it, bare inserts of all five kinds of
// row the import makes for the same persons (the person, the document, the address, the account
// and the place of work with its employer) through prepared statements. Counters: persons per
// second and the peak resident set of the run.
#include <refbooks/insured/person_import.h>

#include <bench/support/peak_rss.h>
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Platform::Db;

namespace {

QByteArray personsFile(int persons) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<EMPLOYES author=\"bench\" software=\"bench\" version_software=\"1\">\n";
    for (int i = 0; i < persons; ++i) {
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

struct Database {
    Database() {
        const QString path = dir.path() + QStringLiteral("/bench.fdb");
        QFile::copy(QStringLiteral(VELGOR_MAIN_DB), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ConnectParams params;
        params.database = path;
        att.connect(params);
    }
    QTemporaryDir dir;
    Attachment att;
};

void BM_ImportPersons(benchmark::State &state) {
    const int persons = int(state.range(0));
    Database db;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray file = personsFile(persons);
        Bench::resetPeakRss();
        state.ResumeTiming();
        Transaction tr(db.att, TransactionParams::writeNowaitReadCommitted());
        const auto outcome = Refbooks::Insured::importPersonsFromXml(tr, file);
        if (outcome.result != persons)
            state.SkipWithError("the import did not take every person");
        tr.rollback();
        state.PauseTiming();
        peak = std::max(peak, Bench::peakRssMiB());
        file.clear();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = peak;
    state.counters["persons_per_second"] =
        benchmark::Counter(double(persons) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The five kinds of row of the same persons, each inserted by its own prepared statement with
// its values bound, the person's keys taken from RETURNING.
void BM_BarePersonRows(benchmark::State &state) {
    const int persons = int(state.range(0));
    Database db;
    for (auto _ : state) {
        Transaction tr(db.att, TransactionParams::writeNowaitReadCommitted());
        Statement org(tr, QStringLiteral("insert into bd_insureds_org (name, reg_num) values (?, ?) returning id"));
        org.setParamAt(0, QStringLiteral("ООО Ромашка"));
        org.setParamAt(1, QStringLiteral("7701000001"));
        org.execute();
        const QVariant idOrg = org.value(0);
        Statement person(tr, QStringLiteral("insert into bd_employes_insur (snils, surname, fstname, patname, birthday, "
                                            "sex, is_resident, insur_yy, insur_mm, insur_date_record, sname) values "
                                            "(?, ?, ?, ?, ?, ?, ?, 0, 0, current_date, ?) returning id"));
        Statement document(tr, QStringLiteral("insert into bd_doc_employes (id_employes_new, id_view_doc_employe, num, "
                                              "ser_doc, num_doc, datedoc, dept, is_actual, type_object) values "
                                              "(?, null, ?, ?, ?, ?, ?, 1, 1)"));
        Statement kind(tr, QStringLiteral("select first 1 id from kl_type_address where code = 'REG'"));
        kind.execute();
        const QVariant registration = kind.value(0);
        Statement address(tr, QStringLiteral("insert into bd_address (id_type_address, address, a_index, a_home, "
                                             "isactual, iskladr, type_object, id_employe_new) values "
                                             "(?, ?, ?, ?, 1, 0, 1, ?)"));
        Statement account(tr, QStringLiteral("insert into bd_account (bank_name, account, account_bik, is_actual, "
                                             "id_employes_new, type_object) values (?, ?, ?, 1, ?, 1)"));
        Statement work(tr, QStringLiteral("insert into bd_employe_in_insured (id_insureds_new, id_employe_new, "
                                          "type_object, type_object_ins, ismain) values (?, ?, 1, 5, 1)"));
        const QDate birthday(1980, 1, 1), issued(2010, 1, 1);
        for (int i = 0; i < persons; ++i) {
            const QString n = QString::number(i);
            const QString snils = QString::number(100000000 + i).rightJustified(9, u'0') + QStringLiteral("00");
            const QString surname = QStringLiteral("Фамилия") + n;
            person.setParamAt(0, snils);
            person.setParamAt(1, surname);
            person.setParamAt(2, QStringLiteral("Имя"));
            person.setParamAt(3, QStringLiteral("Отчество"));
            person.setParamAt(4, birthday);
            person.setParamAt(5, 0);
            person.setParamAt(6, 1);
            person.setParamAt(7, QString(surname + QStringLiteral(" Имя Отчество")));
            person.execute();
            const QVariant id = person.value(0);
            const QString number = n.rightJustified(6, u'0');
            document.setParamAt(0, id);
            document.setParamAt(1, QString(QStringLiteral("45 10 ") + number));
            document.setParamAt(2, QStringLiteral("45 10"));
            document.setParamAt(3, number);
            document.setParamAt(4, issued);
            document.setParamAt(5, QStringLiteral("ОВД"));
            document.execute();
            address.setParamAt(0, registration);
            address.setParamAt(1, QString(QStringLiteral("Москва, Тверская ") + n));
            address.setParamAt(2, QStringLiteral("125009"));
            address.setParamAt(3, n);
            address.setParamAt(4, id);
            address.execute();
            account.setParamAt(0, QStringLiteral("Банк"));
            account.setParamAt(1, QString(QStringLiteral("408178109381609") + n.rightJustified(5, u'0')));
            account.setParamAt(2, QStringLiteral("044525225"));
            account.setParamAt(3, id);
            account.execute();
            work.setParamAt(0, idOrg);
            work.setParamAt(1, id);
            work.execute();
        }
        tr.rollback();
    }
    state.counters["persons_per_second"] =
        benchmark::Counter(double(persons) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ImportPersons)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BarePersonRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

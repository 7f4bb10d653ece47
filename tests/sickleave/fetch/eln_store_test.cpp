#include <sickleave/fetch/eln_data_file.h>
#include <sickleave/fetch/eln_store.h>

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <exchange/services/sick_leave_service.h>
#include <platform/db/statement.h>
#include <platform/net/soap_object.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Platform::Net::SoapObject;
namespace Sl = Exchange::Services::SickLeave;
using R = Sl::ResponseRow;
using SickLeave::NullId;

const QString kRegNum = QStringLiteral("7701000001");
const QString kSnils = QStringLiteral("12345678901");

// A received record: Петрова Анна, the given state, one treatment period with a doctor, issued by
// an organisation with an address.
std::unique_ptr<SoapObject> received(const QString &number, const QString &state) {
    auto out = SoapObject::make<Sl::FileOperationsLnUserGetLNDataOut>();
    out->setInteger(Sl::FileOperationsLnUserGetLNDataOut::status, 1);
    SoapObject &r = out->assignObject(Sl::FileOperationsLnUserGetLNDataOut::data)
                        .assignObject(Sl::Data::outRowset)
                        .assignObject(Sl::OutRowset::responseRow);
    r.setText(R::snils, kSnils);
    r.setText(R::surname, QStringLiteral("Петрова"));
    r.setText(R::name_, QStringLiteral("Анна"));
    r.setText(R::lnCode, number);
    r.setDate(R::lnDate, QDate(2024, 3, 5));
    r.setText(R::lpuName, QStringLiteral("Поликлиника № 1"));
    r.setText(R::lpuAddress, QStringLiteral("Москва, Лесная, 1"));
    r.setText(R::lpuOgrn, QStringLiteral("1027700000000"));
    r.setDate(R::birthday, QDate(1990, 1, 31));
    r.setInteger(R::gender, 1);
    r.setText(R::reason1, QStringLiteral("01"));
    r.setText(R::lnState, state);
    r.setDouble(R::emplPayment, 1500.5);
    SoapObject &period = r.appendItem(R::treatPeriods).assignObject(Sl::TreatFullPeriod::treatPeriod);
    period.setDate(Sl::TreatPeriod::treatDt1, QDate(2024, 3, 5));
    period.setDate(Sl::TreatPeriod::treatDt2, QDate(2024, 3, 12));
    period.setText(Sl::TreatPeriod::treatDoctor, QStringLiteral("Петров П.П."));
    period.setText(Sl::TreatPeriod::treatDoctorRole, QStringLiteral("#3"));
    return out;
}
SoapObject &recordOf(SoapObject &out) {
    return *const_cast<SoapObject *>(out.object(Sl::FileOperationsLnUserGetLNDataOut::data)
                                         ->object(Sl::Data::outRowset)
                                         ->object(Sl::OutRowset::responseRow));
}
SoapObject &careBlock(SoapObject &r, const QString &surname, const QString &snils) {
    SoapObject &b = r.appendItem(R::servData);
    b.setText(Sl::ServFullData::servRelationCode, QStringLiteral("38"));
    b.setDate(Sl::ServFullData::servDt1, QDate(2024, 3, 5));
    b.setText(Sl::ServFullData::surname, surname);
    b.setText(Sl::ServFullData::name_, QStringLiteral("Иван"));
    b.setText(Sl::ServFullData::snils, snils);
    b.setInteger(Sl::ServFullData::servAge, 5);
    return b;
}

class ElnStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '7701000001')"),
                QStringLiteral("insert into kl_codetitle_doctor (id, code, name) values (33, '3', 'Врач-терапевт')")});
        dm.BASE.connect(db.params());
    }

    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.Transact, sql); }
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // The certificate row the fetch makes first, then the store; committed as the callers do.
    QString store(SoapObject &out, const QString &number) {
        const QString id = SickLeave::FindOrCreateEln(dm.Transact, kRegNum, number, QString(), NullId, NullId, false,
                                                      NullId, NullId);
        SickLeave::StoreReceivedEln(dm.Transact, out, kRegNum, number, kSnils, id);
        dm.Transact.commit();
        return id;
    }

    Testing::TestDatabase db;
    Core::TDM dm;
    Testing::MessageRecorder messages;
};

TEST_F(ElnStore, AClosedCertificateStoresItsChainCareAndPeriodsOnceHoweverOftenStored) {
    auto out = received(QStringLiteral("900000000001"), QStringLiteral("030"));
    SoapObject &r = recordOf(*out);
    r.setText(R::prevLnCode, QStringLiteral("900000000000"));
    r.setText(R::voucherOgrn, QStringLiteral("1111111111111"));
    SoapObject &result = r.assignObject(R::lnResult);
    result.setDate(Sl::LnResult::returnDateLpu, QDate(2024, 3, 13));
    result.setText(Sl::LnResult::nextLnCode, QStringLiteral("900000000002"));
    careBlock(r, QStringLiteral("Петров"), QString());
    careBlock(r, QString(), QString()); // no surname and no SNILS: no relative

    const QString id = store(*out, QStringLiteral("900000000001"));
    ASSERT_NE(id, NullId);
    // Stored a second time through the look-up by SNILS: the same row, rewritten.
    const QString again = SickLeave::FindOrCreateEln(dm.Transact, kRegNum, QStringLiteral("900000000001"), kSnils,
                                                     NullId, NullId, true, NullId, NullId);
    EXPECT_EQ(again, id);
    SickLeave::StoreReceivedEln(dm.Transact, *out, kRegNum, QStringLiteral("900000000001"), kSnils, again);
    dm.Transact.commit();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();

    const QString row = QStringLiteral(" from bd_eln where id = ") + id;
    EXPECT_EQ(scalar(QStringLiteral("select k.code from bd_eln h join kl_status k on k.id = h.id_status where h.id = ") + id)
                  .toString(),
              u"030");
    EXPECT_EQ(scalar(QStringLiteral("select date_work") + row).toDate(), QDate(2024, 3, 13));
    EXPECT_EQ(scalar(QStringLiteral("select summ_insured") + row).toDouble(), 1500.5);
    EXPECT_EQ(scalar(QStringLiteral("select id_cause_disability1") + row).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select m.name from bd_eln h join bd_med_org m on m.id = h.id_insured_sanatorium_new "
                                    "where h.id = ") + id)
                  .toString(),
              u"1111111111111");
    EXPECT_EQ(scalar(QStringLiteral("select a.address from bd_eln h join bd_address a on a.id = h.id_mo_addr where h.id = ") + id)
                  .toString(),
              u"Москва, Лесная, 1");
    // The previous certificate, made empty with the same person and link, and the next one.
    const QString prev = QStringLiteral(" from bd_eln p join bd_eln h on h.id_hl_parent = p.id where h.id = ") + id;
    EXPECT_EQ(scalar(QStringLiteral("select p.number") + prev).toString(), u"900000000000");
    EXPECT_EQ(scalar(QStringLiteral("select count(*)") + prev + QStringLiteral(" and p.id_employes_new = h.id_employes_new "
                                                                              "and p.id_employe_in_insured = h.id_employe_in_insured")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select parent_number_hl") + row).toString(), u"900000000000");
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln where number = '900000000002' and id_hl_parent = ") + id +
                    QStringLiteral(" and parent_number_hl = '900000000001'")),
              1);
    // Care rows and periods once, the doctor split and titled by the code.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 1 and id_doc = ") + id), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 1 and num = 1 and id_employes_rel is not null "
                                   "and id_doc = ") + id), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 1 and num = 2 and id_employes_rel is null "
                                   "and id_doc = ") + id), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln_treats where id_eln = ") + id), 1);
    EXPECT_EQ(scalar(QStringLiteral("select d.surname || '/' || d.fstname || '/' || d.patname || '/' || l.jobtitle || '/' || "
                                    "l.id_codetitle_doctor from bd_eln_treats t join bd_employes_doc d on d.id = "
                                    "t.id_bd_employes_doc join bd_employe_in_insured l on l.id_employe_new = d.id and l.type_object = 2 where "
                                    "t.id_eln = ") + id).toString(),
              u"Петров/П/П/Врач-терапевт/33");
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_employes_doc")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_employes_insur")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln")), 3);
}

TEST_F(ElnStore, EdgeCasesOfTheRecord) {
    struct Case {
        const char *name;
        std::function<void(SoapObject &, Testing::TestDatabase &)> prepare;
        const char *state;
        const char *message; // the start of the one message shown; empty for none
        bool personStored;
    } cases[] = {
        {"an open certificate stores no result and says so", [](SoapObject &, Testing::TestDatabase &) {}, "010",
         "Внимание! Данный ЭЛН не закрыт и находится в работе у медицинской организации.", true},
        {"a SNILS known under another surname",
         [](SoapObject &, Testing::TestDatabase &d) {
             d.run({QStringLiteral("insert into bd_employes_insur (surname, fstname, snils, sex, birthday) values "
                                   "('Иванова', 'Анна', '123-456-789 01', 1, '1990-01-31')")});
         },
         "030", "Ошибка получения данных из BD_EMPLOYES_INSUR!", false},
        {"a care block refused after a new person",
         [](SoapObject &r, Testing::TestDatabase &d) {
             d.run({QStringLiteral("insert into bd_employes_rel (surname, fstname, snils) values ('Сидоров', 'Пётр', "
                                   "'111-222-333 44')")});
             careBlock(r, QStringLiteral("Петров"), QStringLiteral("11122233344"));
         },
         "030", "Ошибка при записи в BD_ELN!", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TestDatabase fresh;
        fresh.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '7701000001')")});
        Core::TDM module;
        module.BASE.connect(fresh.params());
        Testing::MessageRecorder recorder;
        auto out = received(QStringLiteral("900000000001"), QString::fromLatin1(c.state));
        recordOf(*out).assignObject(R::lnResult).setDate(Sl::LnResult::returnDateLpu, QDate(2024, 3, 13));
        c.prepare(recordOf(*out), fresh);
        const QString id = SickLeave::FindOrCreateEln(module.Transact, kRegNum, QStringLiteral("900000000001"), QString(),
                                                      NullId, NullId, false, NullId, NullId);
        SickLeave::StoreReceivedEln(module.Transact, *out, kRegNum, QStringLiteral("900000000001"), kSnils, id);
        module.Transact.commit();
        ASSERT_FALSE(recorder.texts().isEmpty());
        EXPECT_TRUE(recorder.texts().first().startsWith(QString::fromUtf8(c.message)))
            << recorder.texts().join(u'\n').toStdString();
        const auto value = [&](const QString &sql) { return Testing::committedScalar(module.Transact, sql); };
        EXPECT_EQ(value(QStringLiteral("select count(*) from bd_eln where date_work is not null")).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from bd_eln where id_employes_new is not null")).toInt(),
                  c.personStored ? 1 : 0);
        if (!c.personStored) {
            // Nothing of the refused record stays, the certificate row made before does.
            EXPECT_EQ(value(QStringLiteral("select count(*) from bd_employes_insur where surname = 'Петрова'")).toInt(), 0);
            EXPECT_EQ(value(QStringLiteral("select count(*) from bd_med_org")).toInt(), 0);
            EXPECT_EQ(value(QStringLiteral("select count(*) from bd_eln")).toInt(), 1);
        }
    }
}

TEST_F(ElnStore, TheUniquenessMessageNamesBothSurnames) {
    db.run({QStringLiteral("insert into bd_employes_insur (surname, fstname, snils, sex, birthday) values "
                           "('Иванова', 'Анна', '123-456-789 01', 1, '1990-01-31')")});
    auto out = received(QStringLiteral("900000000001"), QStringLiteral("030"));
    recordOf(*out).assignObject(R::lnResult);
    store(*out, QStringLiteral("900000000001"));
    ASSERT_EQ(messages.texts().size(), 2);
    const QString text = messages.texts()[1];
    EXPECT_TRUE(text.startsWith(u"Ошибка при записи в BD_ELN!\r\n------------\r\nПри загрузке параметров застрахованного "
                                u"лица нарушена уникальность СНИЛС 12345678901\n\r"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Фамилия из ЭЛН не равна фамилии из справочника: \n\rПЕТРОВА - ИВАНОВА\n\r")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Пол из ЭЛН"));
}

TEST_F(ElnStore, AnOrganisationNameIsMatchedAsItselfNotAsAPattern) {
    db.run({QStringLiteral("insert into bd_med_org (id, name, ogrn) values (77, 'Клиника', '1027700000000')"),
            QStringLiteral("insert into bd_address (id_type_address, address, isactual, type_object, id_insured_new) "
                           "values (1, 'Москва, Лесная, 1', 1, 7, 77)")});
    auto out = received(QStringLiteral("900000000001"), QStringLiteral("030"));
    recordOf(*out).setText(R::lpuName, QStringLiteral("%"));
    recordOf(*out).assignObject(R::lnResult);
    const QString id = store(*out, QStringLiteral("900000000001"));
    const int org = scalar(QStringLiteral("select id_insured_med_new from bd_eln where id = ") + id).toInt();
    EXPECT_NE(org, 0);
    EXPECT_NE(org, 77);
    EXPECT_EQ(scalar(QStringLiteral("select name from bd_med_org where id = %1").arg(org)).toString(), u"%");
    EXPECT_EQ(scalar(QStringLiteral("select name from bd_med_org where id = 77")).toString(), u"Клиника");
}

TEST(ElnDoctorNames, SplitAsTheFundWritesThem) {
    struct Case {
        const char *full, *surname, *name, *patronymic;
    } cases[] = {{"Петров П.П.", "Петров", "П", "П"},
                 {"Петров Пётр Петрович", "Петров", "Пётр", "Петрович"},
                 {"Петров", "Петров", "", ""},
                 {"Петров Пётр", "Петров", "Пётр", ""}};
    for (const Case &c : cases) {
        QString s, n, p;
        SickLeave::SplitDoctorName(QString::fromUtf8(c.full), s, n, p);
        EXPECT_EQ(s, QString::fromUtf8(c.surname)) << c.full;
        EXPECT_EQ(n, QString::fromUtf8(c.name)) << c.full;
        EXPECT_EQ(p, QString::fromUtf8(c.patronymic)) << c.full;
    }
    EXPECT_EQ(SickLeave::FormatSnils(QStringLiteral(" 12345678901 ")), u"123-456-789 01");
    EXPECT_EQ(SickLeave::FormatSnils(QStringLiteral("123-456-789 01")), u"123-456-789 01");
}

} // namespace

namespace {

// A certificate data file around the record's elements, with the envelope's prefixes.
QByteArray dataFile(QStringView record) {
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            u"<soap:Header/><soap:Body><ns4:getPrivateLNDataResponse xmlns:ns4=\"urn:ins\" xmlns:ns2=\"urn:eln\">"
            u"<ns4:out><ns2:status>1</ns2:status><ns4:data><ns4:outRowset><ns4:responseRow>" + record.toString() +
            u"</ns4:responseRow></ns4:outRowset></ns4:data></ns4:out></ns4:getPrivateLNDataResponse></soap:Body>"
            u"</soap:Envelope>")
        .toUtf8();
}

const SoapObject *rowOf(const SoapObject &out) {
    return out.object(Sl::FileOperationsLnUserGetLNDataOut::data)->object(Sl::Data::outRowset)->object(Sl::OutRowset::responseRow);
}

TEST(ElnDataFile, ReadsTheRecordWhateverThePrefixes) {
    Testing::MessageRecorder messages;
    std::unique_ptr<SoapObject> out;
    QString error;
    SickLeave::ParseElnData(
        dataFile(u"<ns4:snils>12345678901</ns4:snils><ns4:surname>Петрова</ns4:surname><name>Анна</name>"
                 u"<ns4:lnCode>900000000001</ns4:lnCode><ns4:primaryFlag>TRUE</ns4:primaryFlag>"
                 u"<ns4:lnDate>2024-03-05</ns4:lnDate><ns4:birthday></ns4:birthday>"
                 u"<ns4:servData><ns4:servFullData><ns2:surname>Первый</ns2:surname><ns2:servDt1>2024-03-05</ns2:servDt1>"
                 u"</ns4:servFullData><other><ns2:surname>Второй</ns2:surname><ns4:servAge>7</ns4:servAge></other></ns4:servData>"
                 u"<ns4:hospitalBreach></ns4:hospitalBreach>"
                 u"<ns4:treatPeriods><x><ns2:treatChairman>Иванов</ns2:treatChairman><ns2:treatPeriod>"
                 u"<ns2:treatDt1>2024-03-05</ns2:treatDt1><ns2:treatDoctor>Сидоров</ns2:treatDoctor></ns2:treatPeriod></x>"
                 u"</ns4:treatPeriods>"
                 u"<ns4:baseAvgSal>1500,50</ns4:baseAvgSal><ns4:emplPayment>1500.50</ns4:emplPayment><ns4:krvPayment></ns4:krvPayment>"
                 u"<ns4:lnState>030</ns4:lnState>"),
        out, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(out);
    const SoapObject &r = *rowOf(*out);
    EXPECT_EQ(r.text(R::surname), u"Петрова");
    EXPECT_EQ(r.text(R::name_), u"Анна");
    EXPECT_TRUE(r.boolean(R::primaryFlag));
    EXPECT_EQ(r.date(R::lnDate), QDate(2024, 3, 5));
    EXPECT_FALSE(r.date(R::birthday).isValid());
    ASSERT_EQ(r.list(R::servData).size(), 2u);
    EXPECT_EQ(r.list(R::servData)[0]->text(Sl::ServFullData::surname), u"Первый");
    EXPECT_EQ(r.list(R::servData)[1]->text(Sl::ServFullData::surname), u"Второй");
    EXPECT_EQ(r.list(R::servData)[1]->integer(Sl::ServFullData::servAge), 7);
    EXPECT_EQ(r.object(R::hospitalBreach), nullptr);
    ASSERT_NE(r.object(R::lnResult), nullptr);
    EXPECT_TRUE(r.object(R::lnResult)->text(Sl::LnResult::nextLnCode).isEmpty());
    ASSERT_EQ(r.list(R::treatPeriods).size(), 1u);
    EXPECT_EQ(r.list(R::treatPeriods)[0]->text(Sl::TreatFullPeriod::treatChairman), u"Иванов");
    EXPECT_EQ(r.list(R::treatPeriods)[0]->object(Sl::TreatFullPeriod::treatPeriod)->text(Sl::TreatPeriod::treatDoctor),
              u"Сидоров");
    EXPECT_DOUBLE_EQ(r.number(R::baseAvgSal), 1500.5);
    EXPECT_DOUBLE_EQ(r.number(R::emplPayment), 1500.5);
    EXPECT_DOUBLE_EQ(r.number(R::krvPayment), 0);
    EXPECT_EQ(r.text(R::lnState), u"030");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST(ElnDataFile, RefusesWhatItCannotStore) {
    const QString bad = QStringLiteral("Ошибка. Файл не был загружен. Проверьте корректность формата файла.");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"not XML", "this is no XML", bad},
        {"an entity", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"x\">]><x>&e;</x>", bad},
        {"no path to the record", "<Envelope><Body><a><b/></a></Body></Envelope>", bad},
        {"a malformed date", dataFile(u"<lnDate>05.03.2024</lnDate><lnState>030</lnState>"), bad},
        {"annulled", dataFile(u"<lnState>090</lnState>"),
         QStringLiteral("Анулированный ЭЛН. Действия прекращены. Статус: 090")},
    };
    for (const Case &c : cases) {
        std::unique_ptr<SoapObject> out;
        QString error;
        SickLeave::ParseElnData(c.bytes, out, error);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_FALSE(out) << c.name;
    }
}

} // namespace

#include <benefits/register/db_register_store.h>
#include <benefits/register/register_writer.h>
#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <QFile>
#include <QMultiMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Benefits::Register::DbRegisterStore;
using Benefits::Register::TXMLHL2011;
using Benefits::Register::WriterEnvironment;

// One ROW of a written register: every element's text by its path below ROW
// ("PERIODS_EXCL/PERIOD_EXCL/TYPE_EXCL").
using Row = QMultiMap<QString, QString>;

QList<Row> readRows(const QString &fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<Row> rows;
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"ROW" && path.size() == 1) {
                rows.append(Row());
                path << QStringLiteral("ROW");
                continue;
            }
            path << xml.name().toString();
        } else if (xml.isCharacters() && !xml.isWhitespace() && path.size() > 2) {
            rows.last().insert(path.mid(2).join(u'/'), xml.text().toString());
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    return rows;
}

// A store whose cases pass the validation and count as calculated, so that a register run shows
// what the writer's own element rules make of the database's rows.
class CheckedStore : public DbRegisterStore {
public:
    using DbRegisterStore::DbRegisterStore;
    void checkRecord(int, int &res, QStringList &errors) override {
        res = 0;
        errors.clear();
    }
    bool isCalculated(int) override { return true; }
};

// Cases of the person Антонова at the insurer Ромашка on the database a new installation gets;
// the classifiers and norms are the database's own.
class RegisterDbExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        ASSERT_TRUE(dir.isValid());
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, inn, okved1) values (501, "
                               "'Ромашка', '1234567890', '12001', '7701000000', 'INS')"),
                QStringLiteral("insert into bd_employes_insur (id, surname, fstname, snils, sex) values (11, "
                               "'Антонова', 'Анна', '112-233-445 95', 1)"),
                QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                               "type_object_ins) values (21, 11, 501, 1, 5)")});
        att.connect(db.params());
    }

    // A draft case of the kind (KL_VIEW_AID code) paid 01.03–10.03.2024; `set` adds or overrides.
    void addCase(int id, const char *kind, const QString &set = {}) {
        db.run({QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, "
                               "isfirst, number, id_cause_disability1, bdate_period, edate_period, year1, year2, "
                               "base_sum1, base_sum2, calc_method, kf_short_day, age_year_insured, "
                               "age_month_insured) values (%1, 11, 21, (select id from kl_view_aid where code = '%2'), "
                               "(select id from kl_status where code = 'DFT'), 1, '%3', 1, '2024-03-01', "
                               "'2024-03-10', 2022, 2023, 800000, 800000, 1, 1, 10, 0)")
                    .arg(id)
                    .arg(QLatin1String(kind))
                    .arg(QStringLiteral("9100000%1").arg(id, 5, 10, QLatin1Char('0')))});
        if (!set.isEmpty())
            db.run({QStringLiteral("update bd_hl set %1 where id = %2").arg(set).arg(id)});
    }

    // Writes the 1.7.7 register of the ids: a plain data unload unless `asRegister`.
    int write(const QList<int> &ids, bool asRegister = false) {
        Platform::Db::Transaction tr(att);
        CheckedStore store(tr);
        QString version = QStringLiteral("177");
        listErrors.clear();
        shown.clear();
        WriterEnvironment env;
        env.store = &store;
        env.listErrors = &listErrors;
        env.exportVersion = &version;
        env.asRegister = asRegister;
        env.selectedIds = ids;
        env.softwareVersion = QStringLiteral("1.0");
        env.showErrors = [this](const QString &t) { shown << t; };
        env.message = [this](const QString &t, const QString &) { shown << t; };
        TXMLHL2011 writer(env);
        int count = 0;
        QString errors;
        writer.WriteRowset177(file(), QStringLiteral("E_1234567890_2024_03_11_01:"), count, errors);
        tr.rollback();
        return count;
    }
    static QString idList(const QList<int> &ids) {
        QStringList texts;
        for (int id : ids)
            texts << QString::number(id);
        return texts.join(u',');
    }
    // What a register asks of the person and the insurer beyond a plain unload: the person's
    // birthday, residence and passport, the insurer's head; and of case `id` its date of handing
    // over, payment to the person's bank account and the regional coefficient, for each case.
    void addRegisterData(const QList<int> &ids) {
        db.run({QStringLiteral("insert into bd_address (id, id_type_address, address, addres_code_kladr, a_index, "
                               "a_region, a_street, a_home, a_flat, isactual, iskladr, type_object, id_employe_new) "
                               "values (41, (select id from kl_type_address where code = 'REG'), 'г. Москва, ул. "
                               "Тверская, д. 3, кв. 15', '#7700000000000000001', '125009', 'Москва', 'Тверская', '3', "
                               "'15', 1, 1, 1, 11)"),
                QStringLiteral("update bd_employes_insur set birthday = '1990-05-17', is_resident = 1, id_address_main "
                               "= 41 where id = 11"),
                QStringLiteral("update bd_insureds_org set ceo = 'Сидоров С.С.' where id = 501"),
                QStringLiteral("insert into bd_doc_employes (id, id_employes_new, id_view_doc_employe, ser_doc, num_doc, "
                               "datedoc, dept, is_actual, type_object) values (31, 11, (select id from "
                               "kl_view_doc_employe where code = '21'), '45 10', '123456', '2010-06-01', 'ОВД Тверской', 1, "
                               "1)"),
                QStringLiteral("update bd_hl set doc_dt1 = '2024-08-01', payment_type = 1, account_bic = '044525225', "
                               "account_name = 'ПАО Сбербанк', account = '40817810938160925982', id_region_koeff = "
                               "(select id from kl_region_koeff where code = '1') where id in (%1)").arg(idList(ids))});
    }
    // The child's birth certificate (81) and Form 24 reference (82) and the care-leave order (73) of
    // the person, as the person's book keeps them.
    void addChildsDocuments() {
        db.run({QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, series, "
                               "number, date_issue, bdate, name1, name2, name3) values (81, (select id from "
                               "kl_reference_view where code = 'BIR'), 11, 1, 'II-МЮ', '654321', '2024-03-05', "
                               "'2024-03-01', 'Антонов', 'Олег', 'Петрович')"),
                QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                               "date_issue, bdate, name1, name2, name3) values (82, (select id from kl_reference_view "
                               "where code = '24'), 11, 1, '2417', '2024-03-05', '2024-03-01', 'Антонов', 'Олег', "
                               "'Петрович')"),
                QStringLiteral("insert into bd_order (id, id_type_order, number, date_order, bdate, edate, "
                               "id_object_new, type_object) values (73, (select id from kl_type_order where code = "
                               "'CAR'), 'У-10', '2024-02-29', '2024-03-01', '2025-08-31', 11, 1)")});
    }
    QString file() const { return dir.filePath(QStringLiteral("register.xml")); }

    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    QTemporaryDir dir;
    QStringList listErrors, shown;
};

TEST_F(RegisterDbExport, AnIllnessWithAnExcludedPeriodWritesItsKind) {
    addCase(1, "1");
    db.run({QStringLiteral("insert into db_periods_excl (id_hl, id_vid_excl, bdate, edate) values (1, "
                           "(select id from kl_vid_excl where num = '1'), '2024-03-04', '2024-03-05')")});
    ASSERT_EQ(write({1}), 1) << shown.join(u'\n').toStdString();
    const QList<Row> rows = readRows(file());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("PERIODS_EXCL/PERIOD_EXCL/TYPE_EXCL")), QStringLiteral("1"));
    EXPECT_EQ(rows[0].value(QStringLiteral("PERIODS_EXCL/PERIOD_EXCL/START_DATE_EXCL")), QStringLiteral("2024-03-04"));
    EXPECT_EQ(rows[0].value(QStringLiteral("PERIODS_EXCL/PERIOD_EXCL/END_DATE_EXCL")), QStringLiteral("2024-03-05"));
    // As a register the period's kind is never reported missing.
    write({1}, true);
    for (const QString &e : listErrors)
        EXPECT_FALSE(e.contains(QStringLiteral("исключаемом периоде"))) << e.toStdString();
}

// The periods of the cases written together each reach their own case's row.
TEST_F(RegisterDbExport, EachCaseOfARegisterGetsItsOwnExcludedPeriods) {
    for (int id : {1, 2, 3})
        addCase(id, "1");
    struct Period {
        int id;
        const char *start, *end;
    };
    for (const Period &p : {Period{1, "2024-03-02", "2024-03-02"}, Period{3, "2024-03-06", "2024-03-07"},
                            Period{1, "2024-03-04", "2024-03-05"}})
        db.run({QStringLiteral("insert into db_periods_excl (id_hl, id_vid_excl, bdate, edate) values (%1, "
                               "(select id from kl_vid_excl where num = '1'), '%2', '%3')")
                    .arg(p.id)
                    .arg(QLatin1String(p.start), QLatin1String(p.end))});
    ASSERT_EQ(write({3, 1, 2}), 3) << shown.join(u'\n').toStdString();
    const QList<Row> rows = readRows(file());
    ASSERT_EQ(rows.size(), 3);
    const auto starts = [](const Row &r) {
        QStringList s = r.values(QStringLiteral("PERIODS_EXCL/PERIOD_EXCL/START_DATE_EXCL"));
        std::reverse(s.begin(), s.end()); // a multi-map gives the last inserted first
        return s;
    };
    EXPECT_EQ(starts(rows[0]), QStringList{QStringLiteral("2024-03-06")});
    EXPECT_EQ(starts(rows[1]), (QStringList{QStringLiteral("2024-03-02"), QStringLiteral("2024-03-04")}));
    EXPECT_TRUE(starts(rows[2]).isEmpty());
}

TEST_F(RegisterDbExport, AMaternityCaseWritesItsLeaveOrderAndChildCareItsOwn) {
    addCase(2, "2", QStringLiteral("edate_period = '2024-07-18'"));
    addCase(5, "5", QStringLiteral("edate_period = '2024-04-30', count_baby = 2"));
    db.run({QStringLiteral("insert into bd_order (id, number, date_order, bdate, edate, id_object_new, type_object) "
                           "values (71, 'Б-7', '2024-02-28', '2024-03-01', '2024-07-18', 11, 1)"),
            QStringLiteral("insert into bd_order (id, number, date_order, bdate, edate, id_object_new, type_object) "
                           "values (72, 'У-9', '2024-02-29', '2024-03-01', '2025-08-31', 11, 1)"),
            // The maternity case keeps its order as ID_ORDER_BER; a stray child-care order is not its.
            QStringLiteral("update bd_hl set id_order_ber = 71, id_order_care = 72 where id = 2"),
            QStringLiteral("update bd_hl set id_order_care = 72 where id = 5")});
    ASSERT_EQ(write({2, 5}), 2) << shown.join(u'\n').toStdString();
    const QList<Row> rows = readRows(file());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("DOC_TYPE")), QStringLiteral("2"));
    EXPECT_EQ(rows[0].value(QStringLiteral("HOLID_ORD_NO")), QStringLiteral("Б-7"));
    EXPECT_EQ(rows[0].value(QStringLiteral("HOLID_ORD_DT")), QStringLiteral("2024-02-28"));
    EXPECT_EQ(rows[0].value(QStringLiteral("HOLID_DT_ST")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(rows[0].value(QStringLiteral("HOLID_DT_FN")), QStringLiteral("2024-07-18"));
    EXPECT_EQ(rows[1].value(QStringLiteral("DOC_TYPE")), QStringLiteral("5"));
    EXPECT_EQ(rows[1].value(QStringLiteral("HOLID_ORD_NO")), QStringLiteral("У-9"));
    EXPECT_EQ(rows[1].value(QStringLiteral("HOLID_DT_FN")), QStringLiteral("2025-08-31"));
}

TEST_F(RegisterDbExport, TheCalculatedAmountsOfABirthGrantAndOfChildCareReachTheFile) {
    addChildsDocuments();
    addCase(4, "4", QStringLiteral("count_baby = 2, id_reference_f24 = 82, id_reference_base = 81"));
    addCase(5, "5", QStringLiteral("edate_period = '2024-04-30', count_baby = 2, id_reference_base = 81, "
                                   "id_order_care = 73, child_ser = 1, mn_out = 0, multpatr = 0, base_calc_days = 730"));
    addRegisterData({4, 5});
    // The calculation stores its amounts as the editor does; the register writes them.
    for (int id : {4, 5}) {
        const QStringList krv = Testing::firstColumn(
            db.params(), QStringLiteral("select krv_payment || ' ' || coalesce(base_avg_sal, 'null') from pr_calc_hl(%1)")
                             .arg(id));
        ASSERT_EQ(krv.size(), 1);
        const QStringList amounts = krv.first().split(u' ');
        db.run({QStringLiteral("update bd_hl set summ_krv = %1, summ_insured = 0, base_avg_sal = %2 where id = %3")
                    .arg(amounts.value(0), amounts.value(1))
                    .arg(id)});
    }
    // Child care as an accepted register, with the child's birth certificate and the care order.
    ASSERT_EQ(write({5}, true), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(listErrors, QStringList());
    QList<Row> rows = readRows(file());
    ASSERT_EQ(rows.size(), 1);
    // Two children: 2 × 26 652.04 for March and for April.
    EXPECT_EQ(rows[0].value(QStringLiteral("KRV_PAYMENT")), QStringLiteral("106608.16"));
    EXPECT_EQ(rows[0].value(QStringLiteral("CERT_NO")), QStringLiteral("II-МЮ 654321"));
    EXPECT_EQ(rows[0].value(QStringLiteral("CERT_BR")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(rows[0].value(QStringLiteral("HOLID_ORD_NO")), QStringLiteral("У-10"));
    EXPECT_EQ(rows[0].value(QStringLiteral("CHILD_SER")), QStringLiteral("1"));
    EXPECT_EQ(rows[0].value(QStringLiteral("MH_OUT")), QStringLiteral("0"));
    // The birth grant as an accepted register: its row names the kind of its Form 24 reference.
    ASSERT_EQ(write({4}, true), 1) << shown.join(u'\n').toStdString();
    EXPECT_EQ(listErrors, QStringList());
    rows = readRows(file());
    ASSERT_EQ(rows.size(), 1);
    // Twins: 2 × 24 604.30.
    EXPECT_EQ(rows[0].value(QStringLiteral("KRV_PAYMENT")), QStringLiteral("49208.6"));
    EXPECT_EQ(rows[0].value(QStringLiteral("REF_24_NO")), QStringLiteral("2417"));
    EXPECT_EQ(rows[0].value(QStringLiteral("REF_TYPE")), QStringLiteral("24"));
}

// The status test, the status change and the batch numbers of a whole register, each one
// statement over the list of its cases.
TEST_F(RegisterDbExport, TheStoreAsksAndMarksTheCasesOfAListTogether) {
    for (int id : {1, 2, 3})
        addCase(id, "1");
    Platform::Db::Transaction tr(att);
    DbRegisterStore store(tr);
    EXPECT_TRUE(store.allHoldStatus({3, 1, 2}, QStringLiteral("DFT")));
    store.setBatchNumbers(QStringLiteral("E_1234567890_2024_03_11_01:"), {3, 1});
    store.setStatus({2}, QStringLiteral("FRX"));
    EXPECT_FALSE(store.allHoldStatus({1, 2, 3}, QStringLiteral("DFT")));
    EXPECT_TRUE(store.allHoldStatus({2}, QStringLiteral("FRX")));
    // A case that is not there holds no status.
    EXPECT_FALSE(store.allHoldStatus({1, 99}, QStringLiteral("DFT")));
    Platform::Db::Statement st(tr, QStringLiteral("select list(h.id || '=' || coalesce(h.batchno, '-') || '/' || s.code, ' ') "
                                                  "from (select * from bd_hl order by id) h join kl_status s on s.id = h.id_status"));
    ASSERT_TRUE(st.execute());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("1=E_1234567890_2024_03_11_01:2/DFT 2=-/FRX "
                                                     "3=E_1234567890_2024_03_11_01:1/DFT"));
    tr.rollback();
}

TEST_F(RegisterDbExport, ARegisterOfTenThousandCasesIsWrittenInTheOrderOfTheList) {
    db.run({QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 10000) do begin "
        "insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_status, isfirst, number, "
        "id_cause_disability1, bdate_period, edate_period) values (1000 + :i, 11, 21, "
        "(select id from kl_view_aid where code = '1'), (select id from kl_status where code = 'DFT'), 1, "
        "lpad(cast(:i as varchar(12)), 12, '0'), 1, '2024-03-01', '2024-03-10'); i = i + 1; end end")});
    QList<int> ids;
    for (int i = 10000; i >= 1; --i)
        ids << 1000 + i;
    ASSERT_EQ(write(ids), 10000) << shown.join(u'\n').toStdString();
    const QList<Row> rows = readRows(file());
    ASSERT_EQ(rows.size(), 10000);
    EXPECT_EQ(rows.first().value(QStringLiteral("LN_CODE")), QStringLiteral("000000010000"));
    EXPECT_EQ(rows.last().value(QStringLiteral("LN_CODE")), QStringLiteral("000000000001"));
}

} // namespace

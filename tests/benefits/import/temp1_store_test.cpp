#include <benefits/import/temp1_store.h>
#include <benefits/import/transfer_lines.h>

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>

#include <gtest/gtest.h>

// Readable texts in the failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace Benefits::Import;
using namespace Platform::Db;

class Temp1Store : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        att.connect(db.params());
    }
    QVariant one(const QString &sql, const QVariantList &params = {}) {
        Statement s(tr, sql);
        for (int i = 0; i < params.size(); ++i)
            s.setParamAt(i, params.at(i));
        EXPECT_TRUE(s.execute()) << sql.toStdString();
        return s.eof() ? QVariant() : s.value(0);
    }
    int count(const char *table) { return one(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(); }

    // The lines of one case from element names and values.
    static QStringList caseLines(const std::vector<std::pair<QString, QString>> &elements) {
        QStringList lines;
        for (const auto &[name, value] : elements) {
            const auto line = temp1CaseLine(name, value);
            EXPECT_TRUE(line.has_value()) << name.toStdString();
            if (line)
                lines << *line;
        }
        return lines;
    }
    static std::vector<std::pair<QString, QString>> person(const char *docType = "1") {
        return {{QStringLiteral("BATCH_NO"), QStringLiteral("007")},
                {QStringLiteral("DOC_TYPE"), QString::fromLatin1(docType)},
                {QStringLiteral("LN_TYPE"), QStringLiteral("1")},
                {QStringLiteral("SNILS"), QStringLiteral("11223344595")},
                {QStringLiteral("SURNAME"), QStringLiteral("Петрова")},
                {QStringLiteral("NAME"), QStringLiteral("Анна")}};
    }

    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
};

TEST_F(Temp1Store, SeparatorsLineBreaksAndApostrophesSurviveTheLineFormat) {
    const QString value = QStringLiteral("О'Нил~Смит\\ \r\nвторая строка");
    const auto line = temp1CaseLine(QStringLiteral("SURNAME"), value);
    ASSERT_TRUE(line);
    for (int field = 1; field <= 7; ++field) {
        const QString expected = QStringList{QStringLiteral("SURNAME"), value, QStringLiteral("BD_EMPLOYES"), QString(),
                                             QStringLiteral("SURNAME"), QString(), QStringLiteral("Z")}
                                     .at(field - 1);
        EXPECT_EQ(one(QStringLiteral("select result from pr_temp1_field(?, ?)"), {*line, field}).toString(), expected)
            << field;
    }
    // And the case keeps it as it stands.
    auto elements = person();
    elements[4].second = value;
    const Temp1Outcome outcome = storeAndRunTemp1(tr, caseLines(elements));
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    EXPECT_EQ(one(QStringLiteral("select e.surname from bd_hl h join bd_employes_insur e on e.id = h.id_employes_new "
                                 "where h.id = ?"),
                  {outcome.result})
                  .toString(),
              value);
}

// A value of each kind that fits every column of that kind; distinct per element, so that two
// elements landing in each other's column show.
QString valueFor(char kind, int n) {
    switch (kind) {
    case 'I': return QString::number(n % 9 + 1);
    case 'N': return QString::number(n) + QStringLiteral(".25");
    case 'D': return QDate(2024, 1, 1).addDays(n).toString(Qt::ISODate);
    default: return QString::number(n % 9 + 1);
    }
}

TEST_F(Temp1Store, EveryValueOfTheCaseLandsInTheColumnItsElementNames) {
    auto elements = person();
    struct Expect {
        QString name, column, value;
        char kind;
    };
    std::vector<Expect> direct;
    std::vector<Expect> lookups;
    int n = 0;
    const QSet<QString> own{QStringLiteral("DOC_TYPE"), QStringLiteral("LN_TYPE")};
    for (const Temp1MapEntry &e : Temp1LineMap()) {
        ++n;
        if (e.targetTable != QLatin1String("BD_HL") || e.targetColumn.isEmpty() || own.contains(e.name))
            continue;
        if (e.lookupTable.isEmpty()) {
            direct.push_back({e.name, e.targetColumn, valueFor(e.kind, n), e.kind});
            elements.emplace_back(e.name, direct.back().value);
        } else if (e.lookupTable.startsWith(QLatin1String("KL_"))) {
            const QVariant code = one(QStringLiteral("select first 1 ") + e.lookupColumn + QStringLiteral(" from ")
                                      + e.lookupTable + QStringLiteral(" order by id"));
            if (code.isNull())
                continue; // a classifier that comes empty with the schema
            lookups.push_back({e.name, e.targetColumn, code.toString(), e.kind});
            elements.emplace_back(e.name, code.toString());
        }
    }
    ASSERT_GT(direct.size(), 60u);
    ASSERT_GE(lookups.size(), 5u);
    const Temp1Outcome outcome = storeAndRunTemp1(tr, caseLines(elements));
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    const int id = outcome.result.toInt();
    ASSERT_GE(id, 1);
    for (const Expect &x : direct) {
        const QVariant got = one(QStringLiteral("select ") + x.column + QStringLiteral(" from bd_hl where id = ?"), {id});
        if (x.kind == 'D')
            EXPECT_EQ(got.toDate(), QDate::fromString(x.value, Qt::ISODate)) << x.name.toStdString();
        else if (x.kind == 'N')
            EXPECT_DOUBLE_EQ(got.toDouble(), x.value.toDouble()) << x.name.toStdString();
        else
            EXPECT_EQ(got.toString().trimmed(), x.value) << x.name.toStdString();
    }
    for (const Expect &x : lookups) {
        const auto *entry = findTemp1Entry(x.name);
        const QVariant got = one(QStringLiteral("select k.") + entry->lookupColumn + QStringLiteral(" from bd_hl h join ")
                                     + entry->lookupTable + QStringLiteral(" k on k.id = h.") + x.column
                                     + QStringLiteral(" where h.id = ?"),
                                 {id});
        EXPECT_EQ(got.toString(), x.value) << x.name.toStdString();
    }
}

TEST_F(Temp1Store, ReferencesOrdersPersonDocumentsAddressesAndInsurerGetTheirValues) {
    auto elements = person("2");
    // References and orders: each element fills its column of the row its target names.
    struct Ref {
        QString name, value, check;
    };
    std::vector<Ref> refs;
    int n = 0;
    for (const Temp1MapEntry &e : Temp1LineMap()) {
        ++n;
        if (e.lookupTable != QLatin1String("BD_REFERENCE") && e.lookupTable != QLatin1String("BD_ORDER"))
            continue;
        const QString column = temp1TargetColumn(e, QStringLiteral("2"));
        if (column == QLatin1String("ID_REFERENCE_O"))
            continue; // the original certificate has no place in a case
        const bool date = e.lookupColumn == QLatin1String("DATE_ISSUE") || e.lookupColumn == QLatin1String("DATE_ORDER")
                          || e.lookupColumn == QLatin1String("BDATE") || e.lookupColumn == QLatin1String("EDATE");
        const QString value = date ? QDate(2023, 1, 1).addDays(n).toString(Qt::ISODate)
                              : e.lookupColumn == QLatin1String("SERIES") ? QStringLiteral("С%1 N%1").arg(n)
                                                                         : QStringLiteral("V%1").arg(n);
        elements.emplace_back(e.name, value);
        const QString table = e.lookupTable == QLatin1String("BD_ORDER") ? QStringLiteral("bd_order") : QStringLiteral("bd_reference");
        QString shown = QStringLiteral("r.") + e.lookupColumn;
        if (e.lookupColumn == QLatin1String("SERIES"))
            shown = QStringLiteral("r.series || ' ' || r.number");
        else if (date)
            shown = QStringLiteral("cast(r.") + e.lookupColumn + QStringLiteral(" as varchar(10))");
        refs.push_back({e.name, value,
                        QStringLiteral("select ") + shown + QStringLiteral(" from bd_hl h join ") + table
                            + QStringLiteral(" r on r.id = h.") + column + QStringLiteral(" where h.id = ?")});
    }
    const std::vector<std::pair<QString, QString>> more{
        {QStringLiteral("INN_PERSON"), QStringLiteral("771234567890")},
        {QStringLiteral("PATRONIMIC"), QStringLiteral("Сергеевна")},
        {QStringLiteral("BIRTHDAY"), QStringLiteral("1990-05-06")},
        {QStringLiteral("GENDER"), QStringLiteral("1")},
        {QStringLiteral("PERSON_PHONE"), QStringLiteral("+7 900 000-00-00")},
        {QStringLiteral("ID_TYPE"), QStringLiteral("21")},
        {QStringLiteral("ID_NO"), QStringLiteral("45 10 123456")},
        {QStringLiteral("ID_DT"), QStringLiteral("2010-02-03")},
        {QStringLiteral("ID_DEPT"), QStringLiteral("ОВД района")},
        {QStringLiteral("ADDR"), QStringLiteral("г. Москва, ул. Тверская")},
        {QStringLiteral("POST_INDEX"), QStringLiteral("125009")},
        {QStringLiteral("ADDR_HOUSE"), QStringLiteral("7")},
        {QStringLiteral("ADDR_FLAT"), QStringLiteral("12")},
        {QStringLiteral("ADDR_GUID"), QStringLiteral("0c5b2444-70a0-4932-980c-b4dc0d3f02b5")},
        {QStringLiteral("EMPLOYER"), QStringLiteral("ООО \"Ромашка\"")},
        {QStringLiteral("EMPL_FLAG"), QStringLiteral("1")},
        {QStringLiteral("EMPL_REG_NO"), QStringLiteral("7701000001")},
        {QStringLiteral("EMPL_INN"), QStringLiteral("7701000001")},
        {QStringLiteral("EMPL_KPP"), QStringLiteral("770101001")},
        {QStringLiteral("APPROVE1"), QStringLiteral("Иванов И.И.")},
    };
    elements.insert(elements.end(), more.begin(), more.end());
    const Temp1Outcome outcome = storeAndRunTemp1(tr, caseLines(elements));
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    const QVariant id = outcome.result;
    for (const Ref &r : refs)
        EXPECT_EQ(one(r.check, {id}).toString(), r.value) << r.name.toStdString();
    EXPECT_EQ(one(QStringLiteral("select e.snils || '|' || e.inn_employe || '|' || e.patname || '|' || e.birthday || '|' "
                                 "|| e.sex || '|' || e.phone from bd_hl h join bd_employes_insur e on e.id = h.id_employes_new "
                                 "where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("112-233-445 95|771234567890|Сергеевна|1990-05-06|1|+7 900 000-00-00"));
    EXPECT_EQ(one(QStringLiteral("select k.code || '|' || d.num || '|' || d.datedoc || '|' || d.dept from bd_hl h "
                                 "join bd_employes_insur e on e.id = h.id_employes_new join bd_doc_employes d on d.id = e.id_doc_employes "
                                 "join kl_view_doc_employe k on k.id = d.id_view_doc_employe where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("21|45 10 123456|2010-02-03|ОВД района"));
    EXPECT_EQ(one(QStringLiteral("select coalesce(a.address, '-') || '|' || coalesce(a.a_index, '-') || '|' || "
                                 "coalesce(a.a_home, '-') || '|' || coalesce(a.a_flat, '-') || '|' || "
                                 "coalesce(a.addres_guid_fias, '-') from bd_hl h join bd_employes_insur e on e.id = h.id_employes_new "
                                 "left join bd_address a on a.id = e.id_address_main where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("г. Москва, ул. Тверская|125009|7|12|0c5b2444-70a0-4932-980c-b4dc0d3f02b5"));
    EXPECT_EQ(one(QStringLiteral("select i.name || '|' || i.reg_num || '|' || i.inn || '|' || i.kpp || '|' || i.ceo || '|' "
                                 "|| ei.ismain from bd_hl h join bd_employe_in_insured ei on ei.id = h.id_employe_in_insured "
                                 "join bd_insureds_org i on i.id = ei.id_insureds_new where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("ООО \"Ромашка\"|7701000001|7701000001|770101001|Иванов И.И.|1"));
}

TEST_F(Temp1Store, MedicalOrganisationDoctorsRelativesAndPeriods) {
    auto elements = person("6");
    elements[2].second = QStringLiteral("0"); // a paper certificate
    const std::vector<std::pair<QString, QString>> more{
        {QStringLiteral("LPU_NAME"), QStringLiteral("ГБУЗ Поликлиника 1")},
        {QStringLiteral("LPU_OGRN"), QStringLiteral("1027700000001")},
        {QStringLiteral("LPU_ADDRESS"), QStringLiteral("г. Москва, ул. Лесная, 1")},
        {QStringLiteral("TREAT1_DOCTOR"), QStringLiteral("Сидоров Петр Ильич")},
        {QStringLiteral("TREAT1_DOC_ID"), QStringLiteral("123")},
        {QStringLiteral("TREAT1_DOCTOR_ROLE"), QStringLiteral("Терапевт")},
        {QStringLiteral("TREAT2_DOCTOR"), QStringLiteral("Сидоров Петр Ильич")},
        {QStringLiteral("TREAT2_DOC_ID"), QStringLiteral("123")},
        {QStringLiteral("TREAT1_CHAIRMAN_VK"), QStringLiteral("Орлова Ольга")},
        {QStringLiteral("SERV1_FIO"), QStringLiteral("Петров Иван Олегович")},
        {QStringLiteral("SERV1_AGE"), QStringLiteral("5")},
        {QStringLiteral("SERV1_MM"), QStringLiteral("3")},
    };
    elements.insert(elements.end(), more.begin(), more.end());
    QStringList lines = caseLines(elements);
    lines << temp1PeriodLine(Temp1PeriodList::Periods, 1, 1, QStringLiteral("START_DATE"), QStringLiteral("2024-01-01"))
          << temp1PeriodLine(Temp1PeriodList::Periods, 1, 2, QStringLiteral("END_DATE"), QStringLiteral("2024-01-05"))
          << temp1PeriodLine(Temp1PeriodList::Periods, 1, 3, QStringLiteral("IDLE_AVERAGE"), QStringLiteral("100.50"))
          << temp1PeriodLine(Temp1PeriodList::Periods, 2, 1, QStringLiteral("START_DATE"), QStringLiteral("2024-02-01"))
          << temp1PeriodLine(Temp1PeriodList::PeriodsExcl, 1, 1, QStringLiteral("START_DATE_EXCL"), QStringLiteral("2024-03-01"))
          << temp1PeriodLine(Temp1PeriodList::PeriodsExcl, 1, 2, QStringLiteral("END_DATE_EXCL"), QStringLiteral("2024-03-02"));
    const Temp1Outcome outcome = storeAndRunTemp1(tr, lines);
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    const QVariant id = outcome.result;
    EXPECT_EQ(one(QStringLiteral("select m.name || '|' || m.ogrn || '|' || a.address from bd_hl h join bd_med_org m on "
                                 "m.id = h.id_insured_med_new join bd_address a on a.id = h.id_mo_addr where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("ГБУЗ Поликлиника 1|1027700000001|г. Москва, ул. Лесная, 1"));
    EXPECT_EQ(one(QStringLiteral("select d.surname || '|' || d.fstname || '|' || d.patname || '|' || d.ident_number || '|' "
                                 "|| l.codetitle || '|' || trim(iif(h.id_employes_doctor2_new = d.id, 'same', 'other')) from bd_hl h "
                                 "join bd_employes_doc d on d.id = h.id_employes_doctor1_new "
                                 "join bd_employe_in_insured l on l.id = h.id_doctor_insured_1 where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("Сидоров|Петр|Ильич|123|Терапевт|same"));
    EXPECT_EQ(one(QStringLiteral("select d.surname || ' ' || d.fstname from bd_hl h join bd_employes_doc d on d.id = h.id_employes_chairman1_new "
                                 "where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("Орлова Ольга"));
    EXPECT_EQ(one(QStringLiteral("select r.surname || '|' || r.fstname || '|' || r.patname || '|' || r.age_yy || '|' || r.age_mm "
                                 "from bd_hl h join bd_employes_rel r on r.id = h.id_employes_relation1_new where h.id = ?"),
                  {id})
                  .toString(),
              QStringLiteral("Петров|Иван|Олегович|5|3"));
    EXPECT_EQ(one(QStringLiteral("select list(coalesce(start_date, '') || '-' || coalesce(end_date, '') || '-' || "
                                 "coalesce(cast(idle_average as numeric(9, 2)), ''), ';') from (select * from bd_downtime where id_hl = ? order by start_date)"),
                  {id})
                  .toString(),
              QStringLiteral("2024-01-01-2024-01-05-100.50;2024-02-01--"));
    EXPECT_EQ(one(QStringLiteral("select bdate || '-' || edate from db_periods_excl where id_hl = ?"), {id}).toString(),
              QStringLiteral("2024-03-01-2024-03-02"));
}

TEST_F(Temp1Store, EachBatchLineStartsACaseAndTheOrderTargetFollowsTheLastBenefitType) {
    QStringList lines{temp1HeaderLine(QStringLiteral("ROWSET"), {})};
    for (const char *type : {"2", "5"}) {
        auto elements = person(type);
        elements.emplace_back(QStringLiteral("HOLID_ORD_NO"), QStringLiteral("П-") + QLatin1String(type));
        elements.emplace_back(QStringLiteral("HOLID_ORD_DT"), QStringLiteral("2024-04-0") + QLatin1String(type));
        for (const auto &[name, value] : elements)
            lines << *temp1CaseLine(name, value, QString::fromLatin1(type));
    }
    const Temp1Outcome outcome = storeAndRunTemp1(tr, lines);
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    EXPECT_EQ(count("bd_hl"), 2);
    EXPECT_EQ(outcome.result.toInt(), one(QStringLiteral("select max(id) from bd_hl")).toInt());
    EXPECT_EQ(one(QStringLiteral("select list(v.code || ':' || coalesce(ob.number, '-') || ':' || coalesce(oc.number, '-'), ' ') "
                                 "from (select * from bd_hl order by id) h join kl_view_aid v on v.id = h.id_view_aid "
                                 "left join bd_order ob on ob.id = h.id_order_ber left join bd_order oc on oc.id = h.id_order_care"))
                  .toString(),
              QStringLiteral("2:П-2:- 5:-:П-5"));
    // One person for both cases: found again by the SNILS.
    EXPECT_EQ(count("bd_employes_insur"), 1);
}

// A register written by hand or by another program may drop the leading zeros of a code.
TEST_F(Temp1Store, ADigitCodeWithoutItsLeadingZerosFindsItsClassifierRow) {
    struct Case {
        const char *element, *value, *table, *column, *code;
    } cases_[] = {
        {"REASON2", "17", "kl_add_cause_disability", "id_add_cause_disability", "017"},
        {"REASON2", "020", "kl_add_cause_disability", "id_add_cause_disability", "020"},
        {"REASON1", "9", "kl_cause_disability", "id_cause_disability1", "09"},
        {"CALC_CONDITION1", "046", "kl_condition_calculus", "id_condition_calculus1", "46"},
    };
    for (const Case &c : cases_) {
        auto elements = person();
        elements.emplace_back(QLatin1String(c.element), QLatin1String(c.value));
        const Temp1Outcome outcome = storeAndRunTemp1(tr, caseLines(elements));
        ASSERT_TRUE(outcome.ok()) << c.element << "=" << c.value << ": " << outcome.error.toStdString();
        EXPECT_EQ(one(QStringLiteral("select k.code from bd_hl h join %1 k on k.id = h.%2 where h.id = ?")
                          .arg(QLatin1String(c.table), QLatin1String(c.column)),
                      {outcome.result})
                      .toString(),
                  QLatin1String(c.code))
            << c.element << "=" << c.value;
    }
    // A number that no code stands for is still refused.
    auto unknown = person();
    unknown.emplace_back(QStringLiteral("REASON2"), QStringLiteral("99"));
    const Temp1Outcome outcome = storeAndRunTemp1(tr, caseLines(unknown));
    EXPECT_EQ(outcome.step, Temp1Step::ProcedureFailed);
    EXPECT_TRUE(outcome.error.contains(QLatin1String("REASON2"))) << outcome.error.toStdString();
}

TEST_F(Temp1Store, AFailureAnywhereLeavesTheWorkTableAndEveryTableAsBefore) {
    // What an earlier import left in the work table.
    ASSERT_TRUE(storeAndRunTemp1(tr, caseLines(person())).ok());
    const int cases = count("bd_hl");
    const int persons = count("bd_employes_insur");
    const QString before = one(QStringLiteral("select list(text0, '|') from (select text0 from temp1 order by line_no)")).toString();

    auto badValue = person();
    badValue.emplace_back(QStringLiteral("CALC_DAYS"), QStringLiteral("четырнадцать"));
    auto badDate = person();
    badDate.emplace_back(QStringLiteral("DT1"), QStringLiteral("2024-13-45"));
    auto badCode = person();
    badCode.emplace_back(QStringLiteral("REASON1"), QStringLiteral("ZZ"));
    auto noMedOrg = person();
    noMedOrg[2].second = QStringLiteral("0");
    QStringList tooLong = caseLines(person());
    tooLong.insert(2, QStringLiteral("SURNAME~") + QString(5000, u'я') + QStringLiteral("~BD_EMPLOYES~~SURNAME~~Z~"));
    struct Case {
        const char *what;
        QStringList lines;
        Temp1Step step;
        const char *named;
    } cases_[] = {
        {"a number that is none", caseLines(badValue), Temp1Step::ProcedureFailed, "CALC_DAYS"},
        {"a date that is none", caseLines(badDate), Temp1Step::ProcedureFailed, "DT1"},
        {"an unknown code", caseLines(badCode), Temp1Step::ProcedureFailed, "REASON1"},
        {"a paper case without its medical organisation", caseLines(noMedOrg), Temp1Step::ProcedureFailed,
         "Не определено Мед. учреждение"},
        {"a line the work table cannot hold", tooLong, Temp1Step::StoreFailed, ""},
    };
    for (const Case &c : cases_) {
        const Temp1Outcome outcome = storeAndRunTemp1(tr, c.lines);
        EXPECT_EQ(outcome.step, c.step) << c.what;
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.named))) << c.what << ": " << outcome.error.toStdString();
        if (c.step == Temp1Step::ProcedureFailed)
            EXPECT_TRUE(outcome.error.contains(QLatin1String("PR_INSERT_TEMP1"))) << c.what;
        if (c.step == Temp1Step::StoreFailed)
            EXPECT_EQ(outcome.failedLine, 2) << c.what;
        EXPECT_EQ(count("bd_hl"), cases) << c.what;
        EXPECT_EQ(count("bd_employes_insur"), persons) << c.what;
        EXPECT_EQ(one(QStringLiteral("select list(text0, '|') from (select text0 from temp1 order by line_no)")).toString(),
                  before)
            << c.what;
    }
}

// A scan of many records runs them all through one loader, its statements prepared once: each
// record is made, refused or rolled back as if it came alone.
TEST_F(Temp1Store, OneLoaderTakesRecordAfterRecordAcrossTheirFailures) {
    auto second = person();
    second[3].second = QStringLiteral("11223344696");
    second[4].second = QStringLiteral("Иванова");
    auto badValue = person();
    badValue.emplace_back(QStringLiteral("CALC_DAYS"), QStringLiteral("четырнадцать"));
    QStringList tooLong = caseLines(second);
    tooLong.insert(2, QStringLiteral("SURNAME~") + QString(5000, u'я') + QStringLiteral("~BD_EMPLOYES~~SURNAME~~Z~"));
    const QStringList firstLines = caseLines(person());
    const QStringList secondLines = caseLines(second);

    Temp1Loader loader(tr);
    const Temp1Outcome first = loader.run(firstLines);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(loader.run(caseLines(badValue)).step, Temp1Step::ProcedureFailed);
    const Temp1Outcome refused = loader.run(tooLong);
    EXPECT_EQ(refused.step, Temp1Step::StoreFailed);
    EXPECT_EQ(refused.failedLine, 2);
    const Temp1Outcome last = loader.run(secondLines);
    ASSERT_TRUE(last.ok()) << last.error.toStdString();

    EXPECT_NE(last.result, first.result);
    EXPECT_EQ(one(QStringLiteral("select list(e.surname, '|') from (select id_employes_new from bd_hl order by id) h "
                                 "join bd_employes_insur e on e.id = h.id_employes_new"))
                  .toString(),
              QStringLiteral("Петрова|Иванова"));
    EXPECT_EQ(one(QStringLiteral("select max(id) from bd_hl")).toInt(), last.result.toInt());
    // The work table holds the last record's lines alone, as after a run of its own.
    EXPECT_EQ(one(QStringLiteral("select list(text0, '|') from (select text0 from temp1 order by line_no)")).toString(),
              secondLines.join(u'|'));
}

} // namespace

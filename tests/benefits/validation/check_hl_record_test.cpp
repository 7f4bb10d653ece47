/*
 * Runs Benefits::CheckHLRecord against a seeded test database and compares the Russian messages it
 * returns, and its result code, with expected ones. The fixture seeds one case that passes, and a
 * test breaks it through SQL statements handed to check(), which runs them, calls the rule check
 * in a transaction and returns the list. Table-driven runs push their rows through a shared test
 * body, while the contract range, the earnings rule, the addresses and the failing query have
 * bodies of their own. Expected texts are compared verbatim, so punctuation, odd spaces and the
 * order of lines all matter.
 */
#include <benefits/validation/check_hl_record.h>

#include <benefits/case/case_record.h>

#include <core/data/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/error.h>
#include <platform/db/transaction.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

// A case of temporary incapacity (kind "1", id 100) of a woman at an insurer, with every field
// the rules ask for; each test breaks it in one way.
class CheckHL : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs against a
        // database that did not open.
        ASSERT_TRUE(db.isValid());
        // The run state lives outside the fixture, and CheckHLRun assigns Core::HLExportVersion,
        // so it is reset here rather than inherited from the test before.
        Core::resetRunState();
        // The ids tie the rows together: person 11 belongs to insurer 501 through link 21, and
        // doctor 41 to medical organisation 31 through link 42; case 100 points at 11, 21, 31, 41
        // and 42. Tests reuse these ids, so changing one here means changing their statements too.
        // Release 1 and the paid period both run from 2024-03-01 to 2024-03-10, so a test that
        // moves one usually has to move the other.
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1, inn, ogrn, okpo) values "
                           "(501, 'Ромашка', '1234567890', '12001', 'INS', '7707083893', '1027700132195', '12345678')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, sex, birthday, snils, id_doc_employes, "
                           "is_resident) values (11, 'Антонова', 'Анна', 1, '1980-05-05', '112-233-445 95', 7, 0)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 5)"),
            QStringLiteral("insert into bd_med_org (id, name, ogrn) values (31, 'Поликлиника', '1027700000001')"),
            QStringLiteral("insert into bd_employes_doc (id, surname, shortname) values (41, 'Иванов', 'Иванов И.И.')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins, jobtitle) values (42, 41, 31, 2, 7, 'Терапевт')"),
            QStringLiteral(
                "insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_insured_med_new, number, "
                "isfirst, iscopy, date_out, doc_dt1, id_cause_disability1, bdate_liberation1, edate_liberation1, "
                "id_employes_doctor1_new, id_doctor_insured_1, bdate_period, edate_period, age_year_insured, "
                "age_month_insured, calc_method, year1, year2, base_sum1, base_sum2, kf_short_day, payment_type, "
                "account_bic, account_name, account, owner_flag) values (100, 11, 21, 2, 31, '123456789012', 1, 0, "
                "'2024-03-01', '2024-03-12', 1, '2024-03-01', '2024-03-10', 41, 42, '2024-03-01', '2024-03-10', 10, 0, "
                "1, 2022, 2023, 500000, 600000, 1, 1, '044525225', 'Банк', '40817810000000000001', 1)"),
        });
        // The rules read through this attachment and not through db, so it is connected to the
        // same database by the same parameters once the rows are in.
        att.connect(db.params());
    }

    // Runs the statements, then checks case 100.
    QStringList check(const QStringList &setup = {}, int id = 100) {
        // These statements go through db, outside the transaction below, so they stay in force for
        // later check() calls in the same test. Some tests rely on that and pass no setup the
        // second time.
        if (!setup.isEmpty())
            db.run(setup);
        // The list and res start with values no test expects, so a check that appends without
        // clearing the list, or returns without setting res, shows up as a failure.
        QStringList errors{QStringLiteral("left over")};
        res = -5;
        Platform::Db::Transaction tr(att);
        Benefits::CheckHLRecord(tr, id, res, errors);
        // Ends the transaction without keeping anything done inside it, so a second check() starts
        // from the data that db.run left.
        tr.rollback();
        return errors;
    }
    // The assignments are pasted in as they are, so text and date values must bring their own SQL
    // quotes.
    static QString set(const QString &assignments) {
        return QStringLiteral("update bd_hl set ") + assignments + QStringLiteral(" where id = 100");
    }
    // The lines that carry the tag.
    static QStringList tagged(const QStringList &lines, const QString &tag) { return lines.filter(tag); }

    // Declared before att, so it is destroyed after it: members go in reverse order, and the
    // attachment goes away while the database object still exists.
    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    Testing::MessageRecorder messages;
    // Result code of the latest check(): the tests expect 0 with an empty list and 1 as soon as
    // there is a line.
    int res = 0;
};

TEST_F(CheckHL, AValidCaseGivesAnEmptyListAndNoIdAddsNothingEither) {
    EXPECT_EQ(check(), QStringList());
    EXPECT_EQ(res, 0);
    // No bd_hl row has id 999. An unknown case counts as having nothing to report: an empty list
    // and 0, not an exception.
    EXPECT_EQ(check({}, 999), QStringList());
    EXPECT_EQ(res, 0);
    // Breaking a single field must give exactly one line, which also shows that the "left over"
    // entry is gone when there are errors.
    const QStringList one = check({set(QStringLiteral("number = null"))});
    EXPECT_EQ(one, QStringList{QStringLiteral("Необходимо заполнить поле НОМЕР ЛН [1, 89_1o].")});
    EXPECT_EQ(res, 1);
}

// A case of a run: the statements that break the valid case, and the lines it gives: the whole
// list, or only the lines carrying the tag when one is named.
struct RuleCase {
    // Printed when an expectation fails. The suites pass no name generator, so GoogleTest itself
    // shows just an index for the row.
    const char *name;
    QStringList setup;
    QStringList lines;
    // Matched as a plain, case-sensitive substring, so the brackets in "[130]" are literal. Use it
    // when the setup also wakes other rules whose lines do not matter to the case. Being
    // positional, it must be given as nullptr when a row sets version or editorOpen but wants the
    // whole list.
    const char *tag = nullptr;
    const char *version = "18"; // the register version in force
    // True registers an OpenEditor for the duration of the check; false leaves no editor set.
    bool editorOpen = false;
};

// Stands for an open case editor.
class OpenEditor : public Benefits::ICaseEditor {
public:
    void UpdateRows(const QString &, int) override {}
    QString CheckMaxBase(const QVariant &, const QVariant &, const QVariant &, const QVariant &, int) override {
        return {};
    }
    void ShowChildCarePage(bool) override {}
};

// GoogleTest builds a new fixture object for each parameter, so SetUp seeds the valid case again
// and one row's statements do not reach the next.
class CheckHLRun : public CheckHL, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(CheckHLRun, GivesItsLines) {
    const RuleCase &c = GetParam();
    // Has to come after SetUp, which resets the run state, and before check(), so that the rules
    // see the version of this row.
    Core::HLExportVersion = QLatin1String(c.version);
    OpenEditor editor;
    if (c.editorOpen)
        Benefits::SetCaseEditor(&editor);
    const QStringList all = check(c.setup);
    // The registered pointer refers to a local object, so it is cleared before the editor goes out
    // of scope; otherwise the next test would find a dangling editor.
    Benefits::SetCaseEditor(nullptr);
    // With a tag, just the matching lines are compared, but a failure prints the full list,
    // because the cause is often a line the filter dropped.
    if (c.tag)
        EXPECT_EQ(tagged(all, QString::fromUtf8(c.tag)), c.lines) << c.name << ": " << all.join(u'|').toStdString();
    else
        EXPECT_EQ(all, c.lines) << c.name;
    // Judged by the unfiltered list: a tagged row that expects no lines may still end with 1
    // because of other rules.
    EXPECT_EQ(res, all.isEmpty() ? 0 : 1);
}

// Expected unless release 2 starts exactly one day after release 1 ends. With a start on 6 March,
// an end on 5 March passes, 4 March leaves a gap and 6 March overlaps, and both of these give this
// same text. Breach code 2, dated 5 March, excuses the gap. The trailing space belongs to the
// message.
const QString kContinuity = QStringLiteral("Нарушение непрерывности освобождения от работы 1 и 2. ");
// Placeholders inside the assignments survive this arg() call, since it replaces the %1 of the
// template. A caller may therefore write %1 and %2 in its own text and chain further arg() calls
// on the result, as the contract test does.
QString up(const char *assignments) { return QStringLiteral("update bd_hl set %1 where id = 100").arg(QString::fromUtf8(assignments)); }

// Run A: release continuity, the contract's range at 73, 74 and 75 days, the sex checks, and an
// empty birthday that is not compared.
INSTANTIATE_TEST_SUITE_P(
    RunA, CheckHLRun,
    ::testing::Values(
        RuleCase{"touching", {up("edate_liberation1 = '2024-03-05', bdate_liberation2 = '2024-03-06', "
                                  "edate_liberation2 = '2024-03-10', id_employes_doctor2_new = 41, id_doctor_insured_2 = 42")},
                 {}},
        RuleCase{"gap", {up("edate_liberation1 = '2024-03-04', bdate_liberation2 = '2024-03-06', "
                             "edate_liberation2 = '2024-03-10', id_employes_doctor2_new = 41, id_doctor_insured_2 = 42")},
                 {kContinuity}},
        RuleCase{"overlap", {up("edate_liberation1 = '2024-03-06', bdate_liberation2 = '2024-03-06', "
                                 "edate_liberation2 = '2024-03-10', id_employes_doctor2_new = 41, id_doctor_insured_2 = 42")},
                 {kContinuity}},
        RuleCase{"gap with breach code 2", {up("edate_liberation1 = '2024-03-04', bdate_liberation2 = '2024-03-06', "
                                                "edate_liberation2 = '2024-03-10', id_employes_doctor2_new = 41, "
                                                "id_doctor_insured_2 = 42, id_violation_treatment = 2, vt_date = '2024-03-05'")},
                 {}},
        RuleCase{"man pregnant in both causes",
                 {QStringLiteral("update bd_employes_insur set sex = 0 where id = 11"),
                  up("id_cause_disability1 = 5, id_cause_disability2 = 5, bdate_permit = '2024-03-01'")},
                 {QStringLiteral("Не корректные данные. Причина нетрудоспособности 1 (мужчина - беременность)[7]."),
                  QStringLiteral("Не корректные данные. Причина нетрудоспособности 2 (мужчина - беременность)[7].")}},
        RuleCase{"issue date on the birthday",
                 {QStringLiteral("update bd_employes_insur set birthday = '2024-03-01' where id = 11")},
                 {QStringLiteral("Не корректные данные. Дата рождения застрахованного лица позже даты выдачи ЛН [6].")}},
        RuleCase{"empty birthday", {QStringLiteral("update bd_employes_insur set birthday = null where id = 11")}, {}}));

// The contract's range: the paid period ends N days after the contract's end.
struct ContractCase {
    // 1 stores the case without a parent; 0 makes it a continuation by setting id_hl_parent to
    // 100.
    int isFirst;
    // Added to the contract's end, 10.01.2024, for both the paid period and release 1, so the two
    // keep the same end: 74 gives 24.03.2024.
    int daysAfterEnd;
    bool fails;
};
class CheckHLContract : public CheckHL, public ::testing::WithParamInterface<ContractCase> {};

// The contract's row and its reference view are inserted before the case is pointed at them. The
// end dates are then set by a separate update, which leaves the start at 05.01.2024 for all rows.
TEST_P(CheckHLContract, EndOfThePaidPeriodAgainstTheContract) {
    const ContractCase c = GetParam();
    // Contract 01.01.2024 to 10.01.2024; the period starts inside it and ends N days after.
    const QStringList lines = check({
        QStringLiteral("insert into kl_reference_view (id, code, name) values (90, 'CON', 'Трудовой договор')"),
        QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, date_issue, "
                       "bdate, edate) values (61, 90, 11, 1, '1', '2024-01-01', '2024-01-01', '2024-01-10')"),
        up("id_condition_calculus1 = 46, id_reference_contract = 61, bdate_period = '2024-01-05', "
           "bdate_liberation1 = '2024-01-05', date_out = '2024-01-05', isfirst = %1, id_hl_parent = %2")
            .arg(c.isFirst)
            .arg(c.isFirst ? QStringLiteral("null") : QStringLiteral("100")),
        QStringLiteral("update bd_hl set edate_period = dateadd(%1 day to date '2024-01-10'), "
                       "edate_liberation1 = dateadd(%1 day to date '2024-01-10') where id = 100")
            .arg(c.daysAfterEnd),
    });
    // A period this long can also raise lines of other rules, such as the commission rule beyond
    // 15 days, so the end and the start of the range are picked out by their capitalised words.
    const QStringList end = tagged(lines, QStringLiteral("ОКОНЧАНИЯ"));
    if (c.fails)
        EXPECT_EQ(end, QStringList{QStringLiteral("Дата ОКОНЧАНИЯ страхового случая НЕ входит в диапазон трудового "
                                                  "договора с учетом 75 дней.")});
    else
        EXPECT_TRUE(end.isEmpty()) << end.join(u'|').toStdString();
    // 05.01.2024 lies inside the contract, so the start must not be reported, however late the end
    // is.
    EXPECT_TRUE(tagged(lines, QStringLiteral("НАЧАЛА")).isEmpty());
}

// The limit differs by one day. A first case may end 74 days after the contract and fails at 75
// (25.03.2024); a continuation may end 73 days after and already fails at 74.
INSTANTIATE_TEST_SUITE_P(Days, CheckHLContract,
                         ::testing::Values(ContractCase{1, 73, false}, ContractCase{1, 74, false},
                                           ContractCase{1, 75, true}, ContractCase{0, 73, false},
                                           ContractCase{0, 74, true}, ContractCase{0, 75, true}));

// Expected when payment_type is 2 and paycard_num is empty, under version 175 and, with an editor
// open, under 177. Filling in the number clears it under 175.
const QString kCard = QStringLiteral("Необходимо заполнить номер платежной карты. [28].");
// Expected for the same missing card number under version 172. Versions 171 and 18, and 174 with
// an editor open, let the case through without a line.
const QString kOtherFormat =
    QStringLiteral("Для выбранного способа перечисления пособия необходимо выгрузить реестр в формате другого регламента. [28_3].");
// Both ends of the release count: 1 to 15 March is 15 days and passes, 1 to 16 March is 16 and
// needs the chairman. Setting id_employes_chairman1_new satisfies the rule.
const QString kCommission = QStringLiteral("Необходимо указать председателя ВК. Период болезни превышает 15 дней .[121c].");

// Run B: care without a relative, the payment card by register version and editor, and a breach
// date without a start of release 1, which is not compared (the gap has its own lines; C18 does
// not measure the period either).
INSTANTIATE_TEST_SUITE_P(
    RunB, CheckHLRun,
    ::testing::Values(
        RuleCase{"care without a relative", {up("id_cause_disability1 = 9")},
                 {QStringLiteral("Необходимо заполнить поле \"Больной родственник (первый)\"[10]."),
                  QStringLiteral("Необходимо заполнить поле возраста больного родственника 1[10].")}},
        RuleCase{"card, version 18", {up("payment_type = 2")}, {}},
        RuleCase{"card, version 172", {up("payment_type = 2")}, {kOtherFormat}, nullptr, "172"},
        RuleCase{"card, version 174, editor open", {up("payment_type = 2")}, {}, nullptr, "174", true},
        RuleCase{"card, version 171", {up("payment_type = 2")}, {}, nullptr, "171"},
        RuleCase{"card, version 175", {up("payment_type = 2")}, {kCard}, nullptr, "175"},
        RuleCase{"card, version 177, editor open", {up("payment_type = 2")}, {kCard}, nullptr, "177", true},
        RuleCase{"card given, version 175", {up("payment_type = 2, paycard_num = '2200000000000004'")}, {}, nullptr, "175"},
        RuleCase{"breach without release start",
                 {up("id_violation_treatment = 1, vt_date = '2024-03-05', bdate_liberation1 = null, "
                     "edate_liberation1 = '2024-03-31', edate_period = '2024-03-31'")},
                 {QStringLiteral("Необходимо заполнить поле \"Освобождение от работы С\" (1) [36]."),
                  QStringLiteral("Не корректные данные. Не введено значение даты начала освобождения 1 от работы  .[94_2o].")}}));

// Run C: the medical commission at 15 and 16 days.
INSTANTIATE_TEST_SUITE_P(
    RunC, CheckHLRun,
    ::testing::Values(RuleCase{"15 days", {up("edate_liberation1 = '2024-03-15', edate_period = '2024-03-15'")}, {}},
                      RuleCase{"16 days", {up("edate_liberation1 = '2024-03-16', edate_period = '2024-03-16'")},
                               {kCommission}},
                      RuleCase{"16 days with the chairman",
                               {up("edate_liberation1 = '2024-03-16', edate_period = '2024-03-16', "
                                   "id_employes_chairman1_new = 41")},
                               {}}));

// Builds a care leave whose order ends careEnd days after 2023-01-01, the start date of reference
// 72. The limit lies between 578 and 579 days, as 19 × 30.4375 = 578.3125: an end on 2024-08-01
// passes and 2024-08-02 fails. So 548 days, just over 18 such months (547.875), is still accepted.
// The order and the reference are inserted first because the update points the case at them.
QStringList childCare(const char *careEnd) {
    return {QStringLiteral("insert into bd_reference (id, id_reference_view, id_object_new, type_object, number, "
                           "date_issue, bdate) values (72, 1, 11, 1, '1', '2023-01-10', '2023-01-01')"),
            QStringLiteral("insert into bd_order (id, id_object_new, type_object, number, date_order, bdate, edate) "
                           "values (71, 11, 1, '1', '2023-05-01', '2023-05-01', dateadd(%1 day to date '2023-01-01'))")
                .arg(QLatin1String(careEnd)),
            up("id_view_aid = 6, id_order_care = 71, id_reference_base = 72")};
}

// The date in the text is part of the message and not the boundary under test: a period starting
// on 2022-01-31 gives no such line, one starting on 2022-02-01 does.
const QString kEarly = QStringLiteral("Единовременное пособие женщинам, вставшим на учет в медицинских учреждениях в "
                                      "ранние сроки беременности в период после 30.06.2021 не выплачивается за счет "
                                      "средств КРВ РФ");
// The spaces around the 1 are deliberate test data: the setting must count as on despite them.
// Then the SNILS control digits are verified: for 112-233-445 the weighted sum is
// 9+8+14+12+15+12+12+8+5 = 95, so the seeded 95 is right and 96 is reported. Without this row, 96
// passes unnoticed.
const QString kRestrict = QStringLiteral("insert into settings (name, val) values ('restrict', ' 1 ')");

// Run D: the care leave at 18 and 19 months of 30.4375 days, the control digits with the
// setting off and on, and the early-pregnancy lump sum on both sides of 01.02.2022.
INSTANTIATE_TEST_SUITE_P(
    RunD, CheckHLRun,
    ::testing::Values(
        RuleCase{"care leave 548 days", childCare("548"), {}, "[130]"},
        RuleCase{"care leave 578 days", childCare("578"), {}, "[130]"},
        RuleCase{"care leave 579 days", childCare("579"),
                 {QStringLiteral("Не корректные данные. Дата окончания отпуска по уходу больше даты достижения ребенком "
                                 "1,5 лет.[130].")},
                 "[130]"},
        RuleCase{"wrong SNILS, restrict off",
                 {QStringLiteral("update bd_employes_insur set snils = '112-233-445 96' where id = 11")}, {}},
        RuleCase{"wrong SNILS, restrict on",
                 {kRestrict, QStringLiteral("update bd_employes_insur set snils = '112-233-445 96' where id = 11")},
                 {QStringLiteral("Неправильное контрольное значение параметра [СНИЛС]")},
                 "СНИЛС"},
        RuleCase{"right SNILS, restrict on", {kRestrict}, {}, "СНИЛС"},
        RuleCase{"early pregnancy 31.01.2022",
                 {up("id_view_aid = 4, bdate_period = '2022-01-31', id_reference_12week = 72")}, {}, "КРВ РФ"},
        RuleCase{"early pregnancy 01.02.2022",
                 {up("id_view_aid = 4, bdate_period = '2022-02-01', id_reference_12week = 72")}, {kEarly}, "КРВ РФ"}));

TEST_F(CheckHL, TheEarningsRuleWritesNothingAndSaysTheSameTwice) {
    // Maternity by the old method with neither salary nor average earnings.
    const QStringList setup{up("id_view_aid = 3, calc_method = 0, base_avg_sal = null, role_wage = null")};
    const QStringList first = check(setup);
    // The whole list is compared, so these four must come in this order and with nothing between
    // them.
    const QStringList expected{
        QStringLiteral("Не корректные данные. Необходимо ввести должностной оклад застрахованного лица .[82o]."),
        QStringLiteral("Не корректные данные. Необходимо ввести число календарных дней, учитываемых в расчетном периоде .[83o]."),
        QStringLiteral("Не корректные данные. Необходимо ввести средний заработок для исчисления пособия.[83_1o]."),
        QStringLiteral("Не корректные данные. Не введено значение начала расчетного периода по материнству .[88o].")};
    EXPECT_EQ(first, expected);
    // No setup this time: the earlier update is still in the database, so the same broken case is
    // checked again and must give the same four lines.
    EXPECT_EQ(check(), expected);
    // Null is mapped to -1 to tell it from a stored 0. The average earnings were set to null above
    // and must still be null after two checks.
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select coalesce(base_avg_sal, -1) from bd_hl where id = 100")),
              QStringList{QStringLiteral("-1")});
}

TEST_F(CheckHL, AddressesOfACaseWithoutAPersonAreMissingNotAnError) {
    // Removing the person leaves nothing to look an address up by. The rule must treat that as an
    // address with no data and ask for both the house and the index with the code.
    const QStringList all = check({up("payment_type = 0, id_employes_new = null")});
    EXPECT_EQ(tagged(all, QStringLiteral("АКТУАЛЬНОГО адреса")),
              (QStringList{QStringLiteral("Необходимо заполнить поле \"Дом\" АКТУАЛЬНОГО адреса проживания застрахованного "
                                          "лица  [27_1o]."),
                           QStringLiteral("Необходимо заполнить поля(индекс, адрес по кладр) АКТУАЛЬНОГО адреса "
                                          "проживания застрахованного лица  [27o].")}));
    // With an actual residence address that has everything but the house, only the house is asked for.
    const QStringList house = check({up("id_employes_new = 11"),
                                     QStringLiteral("insert into bd_address (id, id_type_address, addres_code_kladr, "
                                                    "a_index, isactual, type_object, id_employe_new) values (81, 4, "
                                                    "'7700000000000', '101000', 1, 1, 11)")});
    // payment_type is still 0 from the first check, so the address is still required. The new row
    // supplies the index and the code but no house, which leaves one of the two lines.
    EXPECT_EQ(tagged(house, QStringLiteral("АКТУАЛЬНОГО адреса")).size(), 1);
}

TEST_F(CheckHL, AFailingRuleQueryEndsTheCheckWithTheDatabasesError) {
    // The replacement procedure is accepted when altered and fails when executed, because 'x'
    // cannot be cast to an integer. That makes a query fail in the middle of the check while the
    // case data stays valid.
    db.run({QStringLiteral("alter procedure get_jobtittle_empl (id_empl integer, id_org integer, kind integer, "
                           "id_empl_in_ins integer) returns (jobtitle varchar(250)) as begin "
                           "jobtitle = cast('x' as integer); suspend; end")});
    // The check is called directly here because check() would overwrite res with its own starting
    // value; 7 is a value the check does not produce in these tests.
    res = 7;
    QStringList errors;
    Platform::Db::Transaction tr(att);
    // The database error must reach the caller as an exception and not be turned into a line of
    // the list.
    EXPECT_THROW(Benefits::CheckHLRecord(tr, 100, res, errors), Platform::Db::Error);
    // When the check throws, the caller's res keeps its old value, so it must not be read as a
    // verdict on the case.
    EXPECT_EQ(res, 7);
}

} // namespace

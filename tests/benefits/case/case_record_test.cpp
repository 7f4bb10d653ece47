#include <benefits/case/case_record.h>

#include <benefits/case/case_data_sets.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QDate>

#include <gtest/gtest.h>

namespace {

using Platform::Db::DataSet;
namespace Id = Platform::Ui::Id;

// Cases of one person (with a main address) at an ordinary insurer (employment 21) and at one
// whose subordination code begins with 91 (employment 22). Kinds of benefit: id 2 is code "1",
// id 3 code "2", id 4 code "3", id 6 code "5", id 7 code "6".
class CaseRecord : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Benefits::FundPaymentEdited = false;
        db.run({
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (501, 'Ромашка', "
                           "'1234567890', '12001', 'INS')"),
            QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (502, 'Флот', "
                           "'2234567890', '91001', 'INS')"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname, id_address_main) values "
                           "(11, 'Антонова', 'Анна', 77)"),
            QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (12, 'Борисов', 'Борис')"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (21, 11, 501, 1, 1)"),
            QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                           "type_object_ins) values (22, 11, 502, 1, 1)"),
        });
        dm.BASE.connect(db.params());
        Benefits::setupBenefitDataSets(dm);
    }
    void TearDown() override {
        dm.dsEditHL.Close();
        dm.dsDownTime.Close();
    }
    // A case of the person with the given columns, committed.
    void addCase(int id, const QString &columns, const QString &values) {
        db.run({QStringLiteral("insert into bd_hl (id, id_employes_new, %1) values (%2, 11, %3)")
                    .arg(columns)
                    .arg(id)
                    .arg(values)});
    }
    DataSet &open(int id) {
        DataSet &ds = dm.dsEditHL;
        ds.Close();
        ds.setParam(QStringLiteral("id"), id);
        ds.Open();
        return ds;
    }
    QVariant stored(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }
    QVariant uncommitted(const QString &sql) {
        Platform::Db::Statement st(dm.Transact, sql);
        st.execute();
        return st.eof() ? QVariant() : st.value(0);
    }

    Testing::TestDatabase db;
    Core::TDM dm;
    Testing::MessageRecorder messages;
};

TEST_F(CaseRecord, OpeningSetsTheBaseDaysOfATemporaryIncapacity) {
    struct Case {
        const char *name;
        int employment, kind;
        QString baseDays, firstStart;
        QVariant expected;
    };
    const Case cases[] = {
        {"730 kept", 21, 2, "730", "null", 730},
        {"another kind untouched", 21, 3, "null", "null", QVariant()},
        {"empty set", 21, 2, "null", "null", 730},
        {"other set", 21, 2, "500", "null", 730},
        {"91, first case in 2015", 22, 2, "null", "'2015-06-01'", 289},
        {"91, first case in 2016", 22, 2, "500", "'2016-12-31'", 654},
        {"91, 730 kept whatever the first case", 22, 2, "730", "'2015-06-01'", 730},
        {"91, first case in 2017", 22, 2, "null", "'2017-01-01'", 730},
        {"91, 654 kept after 2016", 22, 2, "654", "'2018-03-01'", 654},
    };
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The chain's first case decides.
        const int first = ++id;
        addCase(first, QStringLiteral("id_employe_in_insured, id_view_aid, isfirst, bdate_liberation1"),
                QStringLiteral("%1, %2, 1, %3").arg(c.employment).arg(c.kind).arg(c.firstStart));
        ++id;
        addCase(id, QStringLiteral("id_employe_in_insured, id_view_aid, isfirst, id_hl_parent, base_calc_days, "
                                     "bdate_liberation1"),
                QStringLiteral("%1, %2, 0, %3, %4, '2024-01-01'").arg(c.employment).arg(c.kind).arg(first).arg(c.baseDays));
        DataSet &ds = open(id);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("BASE_CALC_DAYS")).value(), c.expected);
        EXPECT_FALSE(ds.isEditing());
        EXPECT_EQ(uncommitted(QStringLiteral("select base_calc_days from bd_hl where id = %1").arg(id)), c.expected);
        EXPECT_EQ(ds.isModified(), false);
    }
}

TEST_F(CaseRecord, PostRefusesWithTheRulesMessageAndKeepsTheTypedValues) {
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, QVariant>> values;
        QString message; // empty: accepted
    };
    const QString digits = QStringLiteral("В поле Номер ЛН должны быть введены только цифровые знаки.");
    const QString bank = QStringLiteral("Несоответствие номера БИК и расчетного счета.\r\n");
    const QString card = QStringLiteral("Номер предоставленной платежной карты не соответствует № платежной карты "
                                        "(МИР), являющейся национальным платежным инструментом.");
    const QString disability = QStringLiteral("Код 9 \"установлена утрата профессиональной трудоспособности\"");
    const QString postal = QStringLiteral("Для указания способа перечисления пособия \"Почтовый перевод\"");
    const QString early = QStringLiteral("Единовременное пособие женщинам, вставшим на учет");
    const Case cases[] = {
        {"a letter in the number", {{"NUMBER", QStringLiteral("12345678901a")}}, digits},
        {"digits with blanks around", {{"NUMBER", QStringLiteral(" 1234567890 ")}}, {}},
        {"no way of payment", {{"PAYMENT_TYPE", QVariant()}}, QStringLiteral("Не введено поле \"Способ перечисления пособия\"")},
        {"settlement account", {{"ACCOUNT_BIC", QStringLiteral("044525225")}, {"ACCOUNT", QStringLiteral("40817810938160925982")}}, {}},
        {"correspondent account only", {{"ACCOUNT_BIC", QStringLiteral("044525225")}, {"ACCOUNT", QStringLiteral("30101810400000000225")}}, {}},
        {"neither", {{"ACCOUNT_BIC", QStringLiteral("044525225")}, {"ACCOUNT", QStringLiteral("30101810400000000220")}}, bank},
        {"card failing Luhn", {{"PAYCARD_NUM", QStringLiteral("2200000000000005")}}, card},
        {"Mir card", {{"PAYCARD_NUM", QStringLiteral("2200000000000004")}}, {}},
        {"loss of capacity, ordinary cause", {{"ISINVALIDCHANGE", 9}, {"ID_CAUSE_DISABILITY1", 1}}, disability},
        {"loss of capacity, cause 07", {{"ISINVALIDCHANGE", 9}, {"ID_CAUSE_DISABILITY2", 7}}, {}},
        {"postal transfer with an address", {{"PAYMENT_TYPE", 0}}, {}},
        {"postal transfer without a person", {{"PAYMENT_TYPE", 0}, {"ID_EMPLOYES_NEW", QVariant()}}, postal},
        {"transfer through another organisation", {{"PAYMENT_TYPE", 3}}, {}},
        {"early pregnancy on 31.01.2022", {{"ID_VIEW_AID", 4}, {"BDATE_PERIOD", QDate(2022, 1, 31)}}, {}},
        {"early pregnancy on 01.02.2022", {{"ID_VIEW_AID", 4}, {"BDATE_PERIOD", QDate(2022, 2, 1)}}, early},
    };
    addCase(1, QStringLiteral("id_employe_in_insured, id_view_aid, isfirst, type_info, payment_type, base_calc_days"),
            QStringLiteral("21, 3, 1, 0, 1, 730"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::MessageRecorder messages;
        DataSet &ds = open(1);
        ds.Edit();
        for (const auto &[name, v] : c.values)
            ds.FieldByName(QLatin1String(name)).setValue(v);
        bool refused = false;
        try {
            ds.Post();
        } catch (const Platform::Db::AbortError &) {
            refused = true;
        }
        if (c.message.isEmpty()) {
            EXPECT_FALSE(refused) << messages.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(messages.texts().isEmpty());
        } else {
            EXPECT_TRUE(refused);
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts().first().startsWith(c.message)) << messages.texts().first().toStdString();
            EXPECT_TRUE(ds.isEditing());
            for (const auto &[name, v] : c.values)
                if (QLatin1String(name) != QLatin1String("NUMBER"))
                    EXPECT_EQ(ds.FieldByName(QLatin1String(name)).value(), v) << name;
            ds.Cancel();
        }
    }
    // The refused number is emptied.
    DataSet &ds = open(1);
    ds.Edit();
    ds.FieldByName(QStringLiteral("NUMBER")).setValue(QStringLiteral("1234a"));
    EXPECT_THROW(ds.Post(), Platform::Db::AbortError);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("NUMBER")).isNull());
    ds.Cancel();
}

TEST_F(CaseRecord, ThePaymentPeriodStartsWithTheReleaseAtTheEarliest) {
    addCase(1, QStringLiteral("id_employe_in_insured, id_view_aid, payment_type, bdate_liberation1"),
            QStringLiteral("21, 3, 1, '2024-03-05'"));
    struct Case {
        QVariant typed;
        QDate expected;
    };
    for (const Case &c : {Case{QVariant(), QDate(2024, 3, 5)}, Case{QDate(2024, 3, 1), QDate(2024, 3, 5)},
                          Case{QDate(2024, 3, 9), QDate(2024, 3, 9)}}) {
        DataSet &ds = open(1);
        ds.Edit();
        ds.FieldByName(QStringLiteral("BDATE_PERIOD")).setValue(c.typed);
        ds.Post();
        EXPECT_EQ(uncommitted(QStringLiteral("select bdate_period from bd_hl where id = 1")).toDate(), c.expected);
    }
}

// Under the rules before 2011 the save of a child-care case sets empty earnings to 0. Those are
// not the user's edits: their change handler, which saves the record, must not run inside the
// save (it ran the checks again without end, and the program crashed).
TEST_F(CaseRecord, ASaveThatZeroesTheEarningsSucceedsAtOnce) {
    addCase(1, QStringLiteral("id_employe_in_insured, id_view_aid, payment_type, calc_method, bdate_liberation1"),
            QStringLiteral("21, 6, 1, 0, '2012-03-05'"));
    DataSet &ds = open(1);
    ds.Edit();
    ds.FieldByName(QStringLiteral("BDATE_PERIOD")).setValue(QDate(2012, 3, 6));
    EXPECT_NO_THROW(ds.Post()) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(ds.isEditing());
    EXPECT_EQ(uncommitted(QStringLiteral("select base_sum1 from bd_hl where id = 1")).toDouble(), 0.0);
    EXPECT_EQ(uncommitted(QStringLiteral("select bdate_period from bd_hl where id = 1")).toDate(), QDate(2012, 3, 6));
}

TEST_F(CaseRecord, DaysOfIncapacityLessTheExcludedDays) {
    addCase(1, QStringLiteral("id_employe_in_insured, id_view_aid, bdate_liberation1, edate_liberation1, "
                              "bdate_liberation2, edate_liberation2, summ_insured, summ_krv"),
            QStringLiteral("21, 3, '2024-03-01', '2024-03-10', '2024-03-11', '2024-03-15', 100.5, 200.25"));
    addCase(2, QStringLiteral("id_employe_in_insured, id_view_aid, bdate_liberation1"),
            QStringLiteral("21, 3, '2024-03-01'"));
    DataSet &ds = open(1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("CALC_DAYS_ALL")).asInteger(), 15);
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("PAYMENT")).asFloat(), 300.75);
    db.run({QStringLiteral("insert into db_periods_excl (id_hl, bdate, edate) values (1, '2024-03-02', '2024-03-04')"),
            // ends before it starts: no days
            QStringLiteral("insert into db_periods_excl (id_hl, bdate, edate) values (1, '2024-03-09', '2024-03-08')")});
    EXPECT_EQ(open(1).FieldByName(QStringLiteral("DAYS_EP")).asInteger(), 3);
    EXPECT_EQ(open(1).FieldByName(QStringLiteral("CALC_DAYS_ALL")).asInteger(), 12);
    EXPECT_EQ(open(2).FieldByName(QStringLiteral("CALC_DAYS_ALL")).asInteger(), 0);
}

TEST_F(CaseRecord, DowntimeDatesWithinAYearOfToday) {
    addCase(1, QStringLiteral("id_employe_in_insured, id_view_aid"), QStringLiteral("21, 3"));
    open(1);
    dm.dsHL.Open(); // the journal's current case owns the period while no editor is open
    DataSet &down = dm.dsDownTime;
    down.setParam(QStringLiteral("id_hl"), 1);
    down.Open();
    const int year = QDate::currentDate().year();
    struct Case {
        int startYears, endYears;
        bool accepted;
    };
    for (const Case &c : {Case{-1, 1, true}, Case{0, 0, true}, Case{-2, 0, false}, Case{0, 2, false}}) {
        down.Append();
        down.FieldByName(QStringLiteral("START_DATE")).setValue(QDate(year + c.startYears, 6, 1));
        down.FieldByName(QStringLiteral("END_DATE")).setValue(QDate(year + c.endYears, 6, 1));
        bool accepted = true;
        try {
            down.Post();
        } catch (const Platform::Db::Error &e) {
            accepted = false;
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка. Введена не корректная дата")));
            EXPECT_TRUE(down.isEditing());
            down.Cancel();
        }
        EXPECT_EQ(accepted, c.accepted) << c.startYears << " " << c.endYears;
    }
    EXPECT_EQ(stored(QStringLiteral("select count(*) from bd_downtime where id_hl = 1")).toInt(), 2);
}

TEST_F(CaseRecord, AContinuationIsMadeOnRequest) {
    // Above the numbers the generator hands out here.
    addCase(500, QStringLiteral("id_employe_in_insured, id_view_aid, payment_type, id_status_disability, "
                                "edate_liberation1, number"),
            QStringLiteral("21, 3, 1, 1, '2024-03-10', '111111111111'"));
    Benefits::AskContinuationNumber = [](const QString &d) { return d; }; // cancelled: the default
    messages.answer(Id::Yes);
    DataSet &ds = open(500);
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOTE")).setValue(QStringLiteral("x"));
    ds.Post();
    EXPECT_EQ(messages.texts().first(), QStringLiteral("Создать продолжение текущего больничного?"));
    EXPECT_EQ(uncommitted(QStringLiteral("select number from bd_hl where id_hl_parent = 500")).toString(),
              QStringLiteral("000000000000"));
    EXPECT_EQ(uncommitted(QStringLiteral("select bdate_liberation1 from bd_hl where id_hl_parent = 500")).toDate(),
              QDate(2024, 3, 11));
}

TEST_F(CaseRecord, FieldReactions) {
    addCase(1, QStringLiteral("id_employe_in_insured, id_view_aid, payment_type, base_calc_days, kf_short_day"),
            QStringLiteral("22, 2, 1, 730, 0.5"));
    DataSet &ds = open(1);
    ds.Edit();
    // A rate above 1 is refused and the field keeps its value.
    Platform::Db::Field &rate = ds.FieldByName(QStringLiteral("KF_SHORT_DAY"));
    rate.setText(QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(rate.asFloat(), 0.5);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              QStringLiteral("Значение в поле \"KF_SHORT_DAY\" не должно превышать 1."));
    rate.setText(QStringLiteral("0,25"));
    EXPECT_DOUBLE_EQ(rate.asFloat(), 0.25);
    // A card number marks the card; a card flag "0" clears the number.
    ds.FieldByName(QStringLiteral("PAYCARD_NUM")).setValue(QStringLiteral("2200000000000004"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("PAYCARD_FLAG")).asString(), QStringLiteral("1"));
    ds.FieldByName(QStringLiteral("PAYCARD_FLAG")).setValue(QStringLiteral("0"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("PAYCARD_NUM")).isNull());
    // The start of release of an insurer of 91 decides its base days.
    struct Case {
        QDate start;
        int days;
    };
    for (const Case &c : {Case{QDate(2015, 12, 31), 289}, Case{QDate(2016, 1, 1), 654}, Case{QDate(2016, 12, 31), 654},
                          Case{QDate(2017, 1, 1), 730}}) {
        ds.FieldByName(QStringLiteral("BDATE_LIBERATION1")).setValue(c.start);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("BASE_CALC_DAYS")).asInteger(), c.days) << c.start.toString().toStdString();
    }
    // Earnings of a temporary incapacity are posted at once.
    ds.FieldByName(QStringLiteral("BASE_SUM1")).setValue(1000.0);
    EXPECT_FALSE(ds.isEditing());
    EXPECT_DOUBLE_EQ(uncommitted(QStringLiteral("select base_sum1 from bd_hl where id = 1")).toDouble(), 1000.0);
}

} // namespace

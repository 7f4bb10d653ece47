#include <benefits/calculation/case_calculation.h>

#include <benefits/case/case_data_sets.h>
#include <benefits/editor/case_editor_window.h>
#include <benefits/journal/journal_window.h>
#include <benefits/validation/hl_dates.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/window_registry.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/text/decimal.h>
#include <platform/text/value_convert.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/vertical_grid.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Platform::Text::Currency;
using Platform::Text::Decimal;

TEST(FundPart, KeepsTheDaysFrom2015RoundedToFourDecimalsTiesToEven) {
    // 20.12.2014–09.01.2015: total 20, part 8, so 9/21 of the amount.
    EXPECT_EQ(Benefits::FundPartFrom2015(Currency(2100), QDate(2014, 12, 20), QDate(2015, 1, 9)), Currency(900));
    EXPECT_EQ(Benefits::FundPartFrom2015(Currency(1000), QDate(2014, 12, 20), QDate(2015, 1, 9)),
              Currency::fromTicks(4285714)); // 428.571428…
    // 25.12.2014–10.01.2015: 10/17 (588.235294… → 588.2353).
    EXPECT_EQ(Benefits::FundPartFrom2015(Currency(1000), QDate(2014, 12, 25), QDate(2015, 1, 10)),
              Currency::fromTicks(5882353));
}

// A complete case of temporary incapacity (kind 1) for the calculation, 20.12.2014–09.01.2015,
// of a person at the insurer 501; the clock reads 01.06.2015.
class CaseCalculation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        Benefits::HLDatesToday = [] { return QDate(2015, 6, 1); };
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (501, 'Ромашка', "
                               "'1234567890', '12001', 'INS')"),
                QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (502, 'Флот', "
                               "'2234567890', '91001', 'INS')"),
                QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (503, 'Порт', "
                               "'3234567890', '92001', 'INS')"),
                QStringLiteral("insert into bd_med_org (id, name, ogrn) values (31, 'Поликлиника', '1027700000001')"),
                QStringLiteral("insert into bd_employes_doc (id, surname, shortname) values (41, 'Иванов', 'Иванов И.И.')"),
                QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                               "type_object_ins, jobtitle) values (42, 41, 31, 2, 7, 'Терапевт')"),
                // The maximum insurance payment of 2014 for the industrial case of the batch.
                QStringLiteral("execute procedure pr_put_normativ_val('МАКССТРАХ', null, '2014-01-01', '2014-12-31', 65231.2)")});
        addCase(100, 11, 501, QStringLiteral("Антонова"));
        dm.BASE.connect(db.params());
        Benefits::setupBenefitDataSets(dm);
        dma = std::make_unique<Core::TDMActions>();
        dmm = std::make_unique<Core::TDMm>(*dma);
    }
    void TearDown() override {
        journal.reset();
        QApplication::processEvents();
        dmm.reset();
        dma.reset();
        Benefits::HLDatesToday = [] { return QDate::currentDate(); };
        Core::AppPath.clear();
    }

    // A person and a case at the insurer, complete for the rules.
    void addCase(int id, int person, int insurer, const QString &surname) {
        db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname, sex, birthday, id_doc_employes, "
                               "is_resident) values (%1, '%2', 'Анна', 1, '1980-05-05', 7, 0)")
                    .arg(person)
                    .arg(surname),
                QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                               "type_object_ins) values (%1, %2, %3, 1, 5)")
                    .arg(person + 100)
                    .arg(person)
                    .arg(insurer),
                QStringLiteral(
                    "insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, id_insured_med_new, "
                    "number, isfirst, iscopy, date_out, id_cause_disability1, bdate_liberation1, edate_liberation1, "
                    "id_employes_doctor1_new, id_doctor_insured_1, id_employes_chairman1_new, bdate_period, edate_period, "
                    "age_year_insured, age_month_insured, calc_method, year1, year2, base_sum1, base_sum2, kf_short_day, "
                    "payment_type, account_bic, account_name, account, owner_flag, summ_krv) values (%1, %2, %3, 2, 31, "
                    "'123456789012', 1, 0, '2014-12-20', 1, '2014-12-20', '2015-01-09', 41, 42, 41, '2014-12-20', "
                    "'2015-01-09', 10, 0, 1, 2012, 2013, 500000, 500000, 1, 1, '044525225', 'Банк', "
                    "'40817810700000000001', 1, 123)")
                    .arg(id)
                    .arg(person)
                    .arg(person + 100)});
    }
    void open(int id) {
        Platform::Db::DataSet &e = dm.dsEditHL;
        e.Close();
        e.setParam(QStringLiteral("id"), id);
        e.Open();
    }
    // Read in the main transaction, which holds what the posts stored.
    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.Transact, sql); }
    QString fund(int id) {
        return Decimal::fromDouble(scalar(QStringLiteral("select summ_krv from bd_hl where id = %1").arg(id)).toDouble())
            .toString();
    }
    int calculations(int id) {
        return scalar(QStringLiteral("select count(*) from bd_calc_hl where id_hl = %1").arg(id)).toInt();
    }
    // The procedure's own amount for the fund, as it answered last.
    Decimal procedureFund(int id) {
        return Platform::Text::VariantToDecimal(
            scalar(QStringLiteral("select krv_payment from bd_calc_hl where id_hl = %1").arg(id)));
    }
    void calcInEditor(bool kps91Or92 = false) {
        Benefits::EditorCalculation calc;
        calc.kps91Or92 = kps91Or92;
        calc.setBaseHint = [this](const QString &h) { hint = h; };
        Benefits::CalcEditorCase(dm, calc);
    }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Core::TDM dm;
    std::unique_ptr<Core::TDMActions> dma;
    std::unique_ptr<Core::TDMm> dmm;
    Core::WindowRegistry windows;
    Testing::MessageRecorder messages;
    std::unique_ptr<Benefits::TfrmHL> journal;
    QString hint;
};

TEST_F(CaseCalculation, TheEditorStoresTheAmountsAndCutsTheFundsPartAtSpecialInsurers) {
    open(100);
    calcInEditor(true);
    ASSERT_EQ(calculations(100), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts().size(), 1); // the preliminary-calculation notice only
    EXPECT_TRUE(messages.texts().value(0).startsWith(QStringLiteral("ВНИМАНИЕ!\rВыполнен предварительный расчет")));
    const Decimal expected = Currency::fromDecimal(procedureFund(100) * Decimal(9) / Decimal(21)).toDecimal();
    EXPECT_EQ(fund(100), expected.toString());
    EXPECT_EQ(scalar(QStringLiteral("select bdate_period from bd_hl where id = 100")).toDate(), QDate(2015, 1, 1));
    EXPECT_EQ(scalar(QStringLiteral("select calc_days from bd_hl where id = 100")).toInt(), 21);
    EXPECT_EQ(hint, QStringLiteral("Общая сумма за все года без ограничений = 1 000 000,00")) << hint.toStdString();
    EXPECT_FALSE(dmm->ActionsLocked());
}

TEST_F(CaseCalculation, AStoppingCheckStillStampsTheDocumentsDayAndCallsNoProcedure) {
    db.run({QStringLiteral("update bd_hl set doc_dt1 = null, payment_type = 3 where id = 100")});
    open(100);
    calcInEditor();
    EXPECT_EQ(scalar(QStringLiteral("select doc_dt1 from bd_hl where id = 100")).toDate(), QDate(2015, 6, 1));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("Внимание!\n\r\n\rПри выборе способа перечисления")));
    EXPECT_EQ(calculations(100), 0);
    EXPECT_EQ(fund(100), QStringLiteral("123"));
    EXPECT_FALSE(dmm->ActionsLocked());
}

TEST_F(CaseCalculation, AFailedCalculationKeepsTheAmountsAndAnErrorUnlocksTheActions) {
    // 2005 has no maximum base: the procedure answers 0 with its text.
    db.run({QStringLiteral("update bd_hl set year1 = 2005 where id = 100")});
    open(100);
    calcInEditor();
    EXPECT_EQ(messages.texts().value(1),
              QStringLiteral("Ошибка при проведении расчета.\n\rНе задан норматив МАКСБАЗА на 2005 год."));
    EXPECT_EQ(fund(100), QStringLiteral("123"));
    EXPECT_FALSE(dmm->ActionsLocked());

    // An empty birthday: the date check raises, and the actions come back all the same.
    db.run({QStringLiteral("update bd_employes_insur set birthday = null where id = 11")});
    open(100);
    try {
        calcInEditor();
        ADD_FAILURE() << "the date check did not raise";
    } catch (const Platform::Db::Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Ошибка. Введена не корректная дата рождения."));
    }
    EXPECT_FALSE(dmm->ActionsLocked());
}

TEST_F(CaseCalculation, TheEditorsCalculateCommandStoresWhatTheProcedureAnswered) {
    open(100);
    auto editor = std::make_unique<Benefits::TfrEditHL>(dm);
    editor->show();
    editor->actCalc->trigger();
    ASSERT_EQ(calculations(100), 1) << messages.texts().join(u'|').toStdString();
    // An ordinary insurer: the fund's amount as the procedure gave it, the period as it was.
    EXPECT_EQ(fund(100), procedureFund(100).toString());
    EXPECT_EQ(scalar(QStringLiteral("select bdate_period from bd_hl where id = 100")).toDate(), QDate(2014, 12, 20));
    EXPECT_EQ(editor->vgrReglament->rowHint(QStringLiteral("vgrReglamentBASE_AVG_SAL")),
              QStringLiteral("Общая сумма за все года без ограничений = 1 000 000,00"));
    EXPECT_FALSE(dmm->ActionsLocked());
    editor.reset();
    QApplication::processEvents();
}

class JournalCalculation : public CaseCalculation {
protected:
    void run(std::initializer_list<int> ids) {
        journal = std::make_unique<Benefits::TfrmHL>(dm, windows);
        journal->show();
        QItemSelectionModel *sel = journal->grHLTWv->selectionModel();
        sel->clearSelection();
        const Platform::Db::Field &f = dm.dsHL.FieldByName(QStringLiteral("ID"));
        for (int id : ids)
            for (int r = 0; r < dm.dsHL.RecordCount(); ++r)
                if (f.valueAt(r).toInt() == id)
                    sel->select(journal->grHLTWv->model()->index(r, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        messages.answer(Platform::Ui::Id::Ok);
        journal->ActCalcRecordsExecute();
    }
};

TEST_F(JournalCalculation, StopsAtTheFirstFailingCaseAndNamesIt) {
    addCase(101, 12, 501, QStringLiteral("Борисова"));
    db.run({QStringLiteral("update bd_hl set number = null where id = 100")});
    run({100, 101});
    const QString description = QStringLiteral("Регистрационный номер страхователя: 1234567890; Фамилия, имя, отчество: "
                                               "Антонова Анна .");
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Внимание! Необходимо исправить исходные данные .") + description +
                                       QStringLiteral("\n\r\n\rНеобходимо заполнить поле НОМЕР ЛН [1, 89_1o].\n"));
    EXPECT_EQ(messages.texts()[1], QStringLiteral("Необходимо исправить недочеты в ") + description);
    EXPECT_EQ(calculations(101), 0);
    EXPECT_TRUE(journal->isEnabled());
    EXPECT_TRUE(journal->CalcRecordsProgressBar->isHidden());
}

TEST_F(JournalCalculation, SkipsASpecialInsurersCaseBefore2015AndScalesOneAcrossTheNewYear) {
    // At 91001 a release ending 31.12.2014 is left alone; at 92001 an industrial case of
    // 25.12.2014–10.01.2015 keeps 10/17 of the fund's amount and starts on 01.01.2015.
    addCase(101, 12, 502, QStringLiteral("Борисова"));
    db.run({QStringLiteral("update bd_hl set edate_liberation1 = '2014-12-31', edate_period = '2014-12-31' where id = 101")});
    addCase(102, 13, 503, QStringLiteral("Васильева"));
    db.run({QStringLiteral("update bd_hl set id_view_aid = 7, id_cause_disability1 = 4, bdate_period = '2014-12-25', "
                           "edate_period = '2015-01-10', bdate_liberation1 = '2014-12-25', edate_liberation1 = '2015-01-10', "
                           "date_out = '2014-12-25', date_form_n1 = '2014-12-26' where id = 102")});
    run({100, 101, 102});
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Рассчеты произведены")) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(calculations(100), 1);
    EXPECT_EQ(calculations(101), 0);
    EXPECT_EQ(fund(101), QStringLiteral("123"));
    ASSERT_EQ(calculations(102), 1);
    EXPECT_EQ(fund(102), Currency::fromDecimal(procedureFund(102) * Decimal(10) / Decimal(17)).toDecimal().toString());
    EXPECT_EQ(scalar(QStringLiteral("select bdate_period from bd_hl where id = 102")).toDate(), QDate(2015, 1, 1));
}

} // namespace

#include <platform/db/attachment.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/decimal.h>
#include <platform/text/value_convert.h>
#include <tests/support_db/db_fixture.h>

#include <gtest/gtest.h>

namespace {

// The procedure's answer with every amount as its exact decimal text.
struct Answer {
    int result = 0;
    QString msg, empl, krv, avgDay, avgMonth, base;
    int days = 0;
};

QString exact(const QVariant &v) {
    return v.isNull() ? QStringLiteral("null") : Platform::Text::VariantToDecimal(v).toString();
}

// Cases of one person at an ordinary insurer; each test adds its case and reads the answer. The
// regional coefficient 1.15 is the new database's row 2.
class PrCalcHl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, kps_num, okved1) values (501, 'Ромашка', "
                               "'1234567890', '12001', 'INS')"),
                QStringLiteral("insert into bd_employes_insur (id, surname) values (11, 'Антонова')"),
                QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                               "type_object_ins) values (21, 11, 501, 1, 5)")});
        att.connect(db.params());
    }

    // A case of the kind (its KL_VIEW_AID id is the code + 1) paid from 01.03.2024 to 10.03.2024,
    // earnings of 2022 and 2023, an insurance record of 10 years, a first certificate of an
    // illness; `columns` and `values` override or add.
    // `extra` statements run after the case is stored, %1 standing for its id.
    Answer calc(int kind, const QString &assignments = {}, const QStringList &extra = {}) {
        ++m_id;
        db.run({QStringLiteral("insert into bd_hl (id, id_employes_new, id_employe_in_insured, id_view_aid, isfirst, "
                               "id_cause_disability1, bdate_period, edate_period, year1, year2, base_sum1, base_sum2, "
                               "calc_method, kf_short_day, age_year_insured, age_month_insured) values (%1, 11, 21, %2, 1, "
                               "1, '2024-03-01', '2024-03-10', 2022, 2023, 800000, 800000, 1, 1, 10, 0)")
                    .arg(m_id)
                    .arg(kind + 1)});
        if (!assignments.isEmpty())
            db.run({QStringLiteral("update bd_hl set %1 where id = %2").arg(assignments).arg(m_id)});
        for (const QString &sql : extra)
            db.run({sql.arg(m_id)});
        Platform::Db::Transaction tr(att);
        Platform::Db::Statement st(tr, QStringLiteral("select * from pr_calc_hl(:id)"));
        st.setParam(QStringLiteral("id"), m_id);
        EXPECT_TRUE(st.execute());
        Answer a;
        a.result = st.value(QStringLiteral("RESULT")).toInt();
        a.msg = st.value(QStringLiteral("MSG")).toString();
        a.empl = exact(st.value(QStringLiteral("EMPL_PAYMENT")));
        a.krv = exact(st.value(QStringLiteral("KRV_PAYMENT")));
        a.avgDay = exact(st.value(QStringLiteral("AVG_DAY")));
        a.avgMonth = exact(st.value(QStringLiteral("AVG_MONTH")));
        a.base = exact(st.value(QStringLiteral("BASE_AVG_SAL")));
        a.days = st.value(QStringLiteral("DAY_HL")).toInt();
        st.close();
        tr.commit();
        return a;
    }
    QStringList lines() {
        return Testing::firstColumn(db.params(), QStringLiteral("select extract(month from bdate) || ':' || "
                                                                "extract(day from edate) || ':' || val from "
                                                                "bd_allowance_strings where id_hl = %1 order by bdate")
                                                     .arg(m_id));
    }

    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    int m_id = 100;
};

TEST_F(PrCalcHl, ACappedYearAndTheEmployersFirstThreeDays) {
    // 2022 is capped at 1 032 000: (1 032 000 + 800 000) / 730 = 2509.589… → 2509.59 a day.
    const Answer a = calc(1, QStringLiteral("base_sum1 = 1100000"));
    EXPECT_EQ(a.result, 1) << a.msg.toStdString();
    EXPECT_EQ(a.base, QStringLiteral("1832000"));
    EXPECT_EQ(a.avgDay, QStringLiteral("2509.59"));
    EXPECT_EQ(a.days, 10);
    EXPECT_EQ(a.empl, QStringLiteral("7528.77"));  // 3 × 2509.59
    EXPECT_EQ(a.krv, QStringLiteral("17567.13"));  // 7 × 2509.59
}

TEST_F(PrCalcHl, ALeapYearBaseDividesBy730ForIllnessAndByItsDaysLessExclusionsForMaternity) {
    // 2019 and 2020: 365 000 + 366 000 = 731 000.
    const Answer illness = calc(1, QStringLiteral("year1 = 2019, year2 = 2020, base_sum1 = 365000, base_sum2 = 366000"));
    EXPECT_EQ(illness.avgDay, QStringLiteral("1001.37")); // 731 000 / 730
    const Answer birth = calc(2, QStringLiteral("year1 = 2019, year2 = 2020, base_sum1 = 365000, base_sum2 = 366000, "
                                                "base_calc_days = 731, days_2013_1 = 31, edate_period = '2024-07-18'"));
    EXPECT_EQ(birth.avgDay, QStringLiteral("1044.29")); // 731 000 / 700
    EXPECT_EQ(birth.days, 140);
    EXPECT_EQ(birth.empl, QStringLiteral("0"));
    EXPECT_EQ(birth.krv, QStringLiteral("146200.6")); // 140 × 1044.29
}

TEST_F(PrCalcHl, MaternityStopsAtTheCapsSumOver730) {
    // (1 032 000 + 1 917 000) / 700 = 4212.86 is above the caps' 2 949 000 / 730 = 4039.726….
    const Answer a = calc(2, QStringLiteral("base_sum1 = 1032000, base_sum2 = 1917000, base_calc_days = 730, "
                                            "days_2013_1 = 30, edate_period = '2024-07-18'"));
    EXPECT_EQ(a.avgDay, QStringLiteral("4039.73"));
    EXPECT_EQ(a.krv, QStringLiteral("565562.2")); // 140 × 4039.73
}

TEST_F(PrCalcHl, TheMinimumWageFloorTakesTheRateAndTheRegionalCoefficient) {
    // 19 242 × 24 × 1.15 × 0.5 / 730 = 363.7528… above 200 000 / 730 = 273.97.
    const Answer a = calc(1, QStringLiteral("base_sum1 = 100000, base_sum2 = 100000, kf_short_day = 0.5, id_region_koeff = 2"));
    EXPECT_EQ(a.avgDay, QStringLiteral("363.75"));
    EXPECT_EQ(a.empl, QStringLiteral("1091.25"));
    EXPECT_EQ(a.krv, QStringLiteral("2546.25"));
}

TEST_F(PrCalcHl, TheInsuranceRecordBands) {
    // 1 600 000 / 730 = 2191.78; a continuation is paid by the fund alone.
    struct Case {
        int years, months;
        const char *krv;
    } cases[] = {{4, 11, "13150.7"},  // 60 %: 1315.07 × 10
                 {5, 0, "17534.2"},   // 80 %: 1753.424 → 1753.42 × 10
                 {7, 11, "17534.2"},
                 {8, 0, "21917.8"}};  // 100 %
    for (const Case &c : cases) {
        const Answer a = calc(1, QStringLiteral("isfirst = 0, age_year_insured = %1, age_month_insured = %2")
                                     .arg(c.years)
                                     .arg(c.months));
        EXPECT_EQ(a.avgDay, QStringLiteral("2191.78"));
        EXPECT_EQ(a.empl, QStringLiteral("0"));
        EXPECT_EQ(a.krv, QLatin1String(c.krv)) << c.years << "y " << c.months << "m";
    }
}

TEST_F(PrCalcHl, UnderSixMonthsAMonthPaysAtMostTheMinimumWage) {
    // 27.02–02.03.2023, 60 % of 2191.78 = 1315.07 a day; with 5 months at most 16 242 / 28 = 580.07
    // in February and 16 242 / 31 = 523.94 in March.
    const QString period = QStringLiteral("bdate_period = '2023-02-27', edate_period = '2023-03-02', age_year_insured = 0, ");
    const Answer five = calc(1, period + QStringLiteral("age_month_insured = 5"));
    EXPECT_EQ(five.empl, QStringLiteral("1684.08")); // 580.07 + 580.07 + 523.94
    EXPECT_EQ(five.krv, QStringLiteral("523.94"));
    const Answer six = calc(1, period + QStringLiteral("age_month_insured = 6"));
    EXPECT_EQ(six.empl, QStringLiteral("3945.21")); // 3 × 1315.07
    EXPECT_EQ(six.krv, QStringLiteral("1315.07"));
}

TEST_F(PrCalcHl, TheEmployerPaysOnlyTheFirstDaysOfAnOwnIllnessOnAFirstCertificate) {
    const Answer twoDays = calc(1, QStringLiteral("edate_period = '2024-03-02'"));
    EXPECT_EQ(twoDays.empl, QStringLiteral("4383.56")); // 2 × 2191.78
    EXPECT_EQ(twoDays.krv, QStringLiteral("0"));
    EXPECT_EQ(calc(1, QStringLiteral("edate_period = '2024-03-02', isfirst = 0")).empl, QStringLiteral("0"));
    const Answer care = calc(1, QStringLiteral("edate_period = '2024-03-02', id_cause_disability1 = 9"));
    EXPECT_EQ(care.empl, QStringLiteral("0"));
    EXPECT_EQ(care.krv, QStringLiteral("4383.56"));
}

TEST_F(PrCalcHl, AnIndustrialCaseHasNoBaseCapButAMonthlyMaximum) {
    // 2 000 000 + 2 500 000 uncapped: 4 500 000 / 730 = 6164.38, all from the fund at 100 %.
    const Answer above = calc(6, QStringLiteral("id_cause_disability1 = 4, age_year_insured = 1, base_sum1 = 2000000, "
                                                "base_sum2 = 2500000"));
    EXPECT_EQ(above.base, QStringLiteral("4500000"));
    EXPECT_EQ(above.avgDay, QStringLiteral("6164.38"));
    EXPECT_EQ(above.empl, QStringLiteral("0"));
    EXPECT_EQ(above.krv, QStringLiteral("61643.8"));
    // A day of March 2024 at most 4 × 113 014 / 31 = 14582.45.
    const Answer huge = calc(6, QStringLiteral("id_cause_disability1 = 4, base_sum1 = 150000000, base_sum2 = 150000000"));
    EXPECT_EQ(huge.krv, QStringLiteral("145824.5"));
}

TEST_F(PrCalcHl, ChildCarePaysFortyPercentWithinTheNormsByMonth) {
    // The floor 632.61 a day: 632.61 × 30.4 = 19231.34, 40 % = 7692.54, below the minimum 9227.24;
    // April is paid for 15 of its 30 days.
    const Answer low = calc(5, QStringLiteral("base_sum1 = 100000, base_sum2 = 100000, edate_period = '2024-04-15'"));
    EXPECT_EQ(low.result, 1) << low.msg.toStdString();
    EXPECT_EQ(low.avgDay, QStringLiteral("632.61"));
    EXPECT_EQ(low.avgMonth, QStringLiteral("19231.34"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("3:31:9227.24"), QStringLiteral("4:15:4613.62")}));
    EXPECT_EQ(low.krv, QStringLiteral("13840.86"));
    // March 2023 at the caps of 2021 and 2022: 1 998 000 / 730 = 2736.99, × 30.4 = 83204.5, 40 % =
    // 33281.8 above the maximum 33281.39.
    const Answer high = calc(5, QStringLiteral("year1 = 2021, year2 = 2022, base_sum1 = 966000, base_sum2 = 1032000, "
                                               "bdate_period = '2023-03-01', edate_period = '2023-03-31'"));
    EXPECT_EQ(high.avgMonth, QStringLiteral("83204.5"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("3:31:33281.39")});
}

TEST_F(PrCalcHl, ALumpSumAndAMissingNorm) {
    // 24 604.30 × 1.15 = 28294.945 → 28294.95.
    const Answer birth = calc(4, QStringLiteral("id_region_koeff = 2"));
    EXPECT_EQ(birth.result, 1);
    EXPECT_EQ(birth.krv, QStringLiteral("28294.95"));
    const Answer old = calc(4, QStringLiteral("bdate_period = '2014-01-01'"));
    EXPECT_EQ(old.result, 0);
    EXPECT_EQ(old.msg, QStringLiteral("Не задан норматив ЕДПОС_РОЖД на 01.01.2014."));
    // The answer of a case that cannot be calculated changes nothing of the case.
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select count(*) from bd_calc_hl where id_hl = %1").arg(m_id)),
              QStringList{QStringLiteral("0")});
}

// Every row is worked out by hand from the federal rules, as the comment beside it shows; the
// fixture's case is an illness of 01.03–10.03.2024 (31-day March, minimum wage 19 242) on a first
// certificate, earnings of 2022 and 2023 of 800 000 each (caps 1 032 000 and 1 917 000), a record
// of 10 years.
TEST_F(PrCalcHl, HandComputedCases) {
    const QString excl = QStringLiteral("insert into db_periods_excl (id_hl, id_vid_excl, bdate, edate) values (%1, 1, ");
    struct Row {
        const char *name;
        int kind;
        QString set;
        QStringList extra;
        const char *avgDay, *empl, *krv;
        int days;
    } rows[] = {
        // 1 600 000 / 730 = 2191.780… → 2191.78; 3 days by the employer, 7 by the fund.
        {"illness under the cap", 1, {}, {}, "2191.78", "6575.34", "15342.46", 10},
        // min(1 100 000, 1 032 000) + min(2 000 000, 1 917 000) = 2 949 000 / 730 = 4039.726… → 4039.73;
        // 3 × 4039.73 = 12119.19, 7 × 4039.73 = 28278.11.
        {"illness over the cap", 1, QStringLiteral("base_sum1 = 1100000, base_sum2 = 2000000"), {}, "4039.73",
         "12119.19", "28278.11", 10},
        // 200 000 / 730 = 273.97 is below 19 242 × 24 / 730 = 632.61; 60 % (3 years) = 379.57 a day is
        // below the month's floor 19 242 / 31 = 620.71, which is paid: 3 × 620.71, 7 × 620.71.
        {"low earnings, the month's floor", 1,
         QStringLiteral("base_sum1 = 100000, base_sum2 = 100000, age_year_insured = 3"), {}, "632.61", "1862.13",
         "4344.97", 10},
        // A record of 3 months: the same 379.57 raised to the floor 620.71 and cut to the minimum wage
        // 19 242 / 31 = 620.71: the full month's minimum wage, no less.
        {"record under 6 months", 1,
         QStringLiteral("base_sum1 = 100000, base_sum2 = 100000, age_year_insured = 0, age_month_insured = 3"), {},
         "632.61", "1862.13", "4344.97", 10},
        // Care of a child of 5 for 14 days with a record of 3 years: 100 % whatever the record, all
        // from the fund: 14 × 2191.78 = 30684.92.
        {"care of a child under 8", 1,
         QStringLiteral("id_cause_disability1 = 9, age_year_insured = 3, age_year_rel_1 = 5, age_month_rel_1 = 0, "
                        "edate_period = '2024-03-14'"),
         {}, "2191.78", "0", "30684.92", 14},
        // A child of 10 at home, 3 years of record: days 1–10 at 60 % = 1315.07 (13150.7), days 11–14
        // at 50 % = 1095.89 (4383.56): 17534.26.
        {"care of a child over 8 from the 11th day", 1,
         QStringLiteral("id_cause_disability1 = 9, age_year_insured = 3, age_year_rel_1 = 10, age_month_rel_1 = 0, "
                        "edate_period = '2024-03-14'"),
         {}, "2191.78", "0", "17534.26", 14},
        // 01.03–18.07.2024 is 140 days; 2022 and 2023 have 730 days: 140 × 2191.78 = 306849.2.
        {"maternity of 140 days", 2, QStringLiteral("edate_period = '2024-07-18'"), {}, "2191.78", "0", "306849.2",
         140},
        // 01.03–10.09.2024 is 194 days: 194 × 2191.78 = 425205.32.
        {"maternity of 194 days", 2, QStringLiteral("edate_period = '2024-09-10'"), {}, "2191.78", "0", "425205.32",
         194},
        // 2191.78 × 30.4 = 66630.11; 40 % = 26652.04 within 9227.24 and 49123.35; March and April whole.
        {"child care of one child", 5, QStringLiteral("edate_period = '2024-04-30'"), {}, "2191.78", "0", "53304.08",
         61},
        // Two children: 2 × 26652.04 = 53304.08 a month, below 100 % (66630.11): 106608.16.
        {"child care of two children", 5, QStringLiteral("edate_period = '2024-04-30', count_baby = 2"), {}, "2191.78",
         "0", "106608.16", 61},
        // Three children: 3 × 26652.04 = 79956.12 is cut to 100 %, 66630.11 a month: 133260.22.
        {"child care of three children, the whole earnings", 5,
         QStringLiteral("edate_period = '2024-04-30', count_baby = 3"), {}, "2191.78", "0", "133260.22", 61},
        // The birth grant from 01.02.2024 is 24 604.30 a child: twins 49208.6.
        {"twins' birth grant", 4, QStringLiteral("count_baby = 2"), {}, "0", "0", "49208.6", 0},
        // 08.03–15.03 clipped to the paid period is 08.03–10.03, 3 days: 7 days paid, 3 by the employer.
        {"an excluded period past the end", 1, {}, {excl + QStringLiteral("'2024-03-08', '2024-03-15')")}, "2191.78",
         "6575.34", "8767.12", 7},
        // 04.03–06.03 and 05.03–08.03 hold 04.03–08.03, 5 days: the 1st–3rd by the employer, the 9th
        // and 10th by the fund.
        {"two overlapping excluded periods", 1, {},
         {excl + QStringLiteral("'2024-03-04', '2024-03-06')"), excl + QStringLiteral("'2024-03-05', '2024-03-08')")},
         "2191.78", "6575.34", "4383.56", 5},
    };
    for (const Row &r : rows) {
        const Answer a = calc(r.kind, r.set, r.extra);
        EXPECT_EQ(a.result, 1) << r.name << ": " << a.msg.toStdString();
        EXPECT_EQ(a.avgDay, QLatin1String(r.avgDay)) << r.name;
        EXPECT_EQ(a.empl, QLatin1String(r.empl)) << r.name;
        EXPECT_EQ(a.krv, QLatin1String(r.krv)) << r.name;
        if (r.kind != 4)
            EXPECT_EQ(a.days, r.days) << r.name;
    }
}

} // namespace

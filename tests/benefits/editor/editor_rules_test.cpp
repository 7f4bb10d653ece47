#include <benefits/editor/editor_rules.h>

#include <platform/db/error.h>
#include <platform/text/delphi_format.h>

#include <gtest/gtest.h>

namespace {

using namespace Benefits;

// A case as a map of fields; classifier codes get identifiers of their own per table (a view-aid
// code n is 100 + n, a cause code 200 + n, a condition code 300 + n), so that a rule comparing an
// identifier with a code shows when it confuses them.
struct Case {
    QVariantMap values;
    CaseFacts facts() const {
        CaseFacts f;
        f.field = [v = values](const QString &name) { return v.value(name); };
        f.idKl = [](const QString &table, const QString &code) {
            const int n = code.toInt();
            if (table == u"KL_VIEW_AID")
                return 100 + n;
            if (table == u"KL_CAUSE_DISABILITY")
                return 200 + n;
            if (table == u"KL_CONDITION_CALCULUS")
                return 300 + n;
            return 0;
        };
        return f;
    }
};

bool has(const QStringList &rows, const char *row) { return rows.contains(QLatin1String(row)); }

TEST(EditorRules, PagesFollowTheKindOfDocument) {
    const EditorPages care = pagesOfCase(QStringLiteral("5"));
    EXPECT_TRUE(care.shown[5]);
    EXPECT_FALSE(care.shown[0]);
    EXPECT_FALSE(care.shown[6]);
    EXPECT_EQ(care.active, 4);
    const EditorPages birth = pagesOfCase(QStringLiteral("4"));
    EXPECT_FALSE(birth.shown[0]);
    EXPECT_FALSE(birth.shown[6]);
    EXPECT_FALSE(birth.shown[5]);
    EXPECT_EQ(birth.active, 4);
    const EditorPages certificate = pagesOfCase(QStringLiteral("1"));
    EXPECT_TRUE(certificate.shown[0]);
    EXPECT_TRUE(certificate.shown[6]);
    EXPECT_TRUE(certificate.shown[7]);
    EXPECT_EQ(certificate.active, 0);
    EXPECT_FALSE(pagesOfCase(QStringLiteral("2")).shown[7]);
    for (const char *doc : {"1", "2", "3", "4", "5", "6"})
        for (int never : {1, 2, 3, 8, 10})
            EXPECT_FALSE(pagesOfCase(QLatin1String(doc)).shown[size_t(never)]) << doc << " page " << never;
}

TEST(EditorRules, RowTablesHoldTheirNames) {
    EXPECT_EQ(RowsOfViewAid().size(), 67u);
    EXPECT_EQ(RowsOfCause().size(), 14u);
    EXPECT_EQ(RowsOfCondition().size(), 3u);
}

TEST(EditorRules, ChildCareShowsYearsOnlyForTheNewMethod) {
    Case c{{{"ID_VIEW_AID", 105}, {"CALC_METHOD", 1}, {"OWNER_FLAG", 1}, {"PAYMENT_TYPE", 1}}};
    RowUpdate u = UpdateRows(QStringLiteral("vgrID_VIEW_AID"), c.facts());
    EXPECT_EQ(u.hidden.size(), 67);
    for (const char *row : {"vgrYEAR1", "vgrYEAR2", "vgrBASE_SUM1", "vgrBASE_SUM2", "vgrDAYS_2013_1", "vgrDAYS_2013_2",
                            "vgrDAYS_2013_3", "vgrYEAR_CHANGE_FLAG", "vgrReglamentCategoryBankRekv", "vgrResp"})
        EXPECT_TRUE(has(u.shown, row)) << row;
    for (const char *row : {"vgrCALC_MH_PERIOD_START", "vgrROLE_WAGE", "vgrYEAR1_OLD", "vgrReglamentCategoryProxy",
                            "vgrPAYMENT_OTHER", "vgrReglamentDBBASE_NUMBER"})
        EXPECT_FALSE(has(u.shown, row)) << row;
    EXPECT_EQ(u.baseDaysEditable, std::optional<bool>(true));

    c.values[QStringLiteral("CALC_METHOD")] = 0;
    u = UpdateRows(QStringLiteral("vgrID_VIEW_AID"), c.facts());
    for (const char *row : {"vgrYEAR1", "vgrYEAR2", "vgrDAYS_2013_1"})
        EXPECT_FALSE(has(u.shown, row)) << row;
    for (const char *row : {"vgrCALC_MH_PERIOD_START", "vgrCALC_MH_PERIOD_FINISH", "vgrROLE_WAGE", "vgrAVG_SAL"})
        EXPECT_TRUE(has(u.shown, row)) << row;
}

TEST(EditorRules, PaymentAndOwnerChoicesPickTheirSections) {
    Case c{{{"ID_VIEW_AID", 101}, {"PAYMENT_TYPE", 3}, {"OWNER_FLAG", 0}}};
    const RowUpdate u = UpdateRows(QStringLiteral("vgrID_VIEW_AID"), c.facts());
    EXPECT_TRUE(has(u.shown, "vgrPAYMENT_OTHER"));
    EXPECT_FALSE(has(u.shown, "vgrReglamentCategoryBankRekv"));
    EXPECT_TRUE(has(u.shown, "vgrReglamentCategoryProxy"));
    // Kind 1 with a cause other than "01": the pilot section shows; the base days are not typed.
    EXPECT_TRUE(has(u.shown, "vgrReglamentCategoryRowServDays"));
    EXPECT_EQ(u.baseDaysEditable, std::optional<bool>(false));
}

TEST(EditorRules, CauseAndConditionRows) {
    Case c{{{"ID_CAUSE_DISABILITY1", 208}}};
    RowUpdate u = UpdateRows(QStringLiteral("vgrID_CAUSE_DISABILITY1"), c.facts());
    EXPECT_EQ(u.hidden.size(), 14);
    EXPECT_EQ(u.shown, (QStringList{"vgrOGRNSANATORIUM", "vgrNUMBER_PERMIT", "vgrEDATE_PERMIT", "vgrBDATE_PERMIT"}));
    EXPECT_FALSE(u.baseDaysEditable);

    c.values = {{"ID_CAUSE_DISABILITY1", 209}};
    u = UpdateRows(QStringLiteral("vgrID_CAUSE_DISABILITY1"), c.facts());
    EXPECT_TRUE(has(u.shown, "vgrREL1NAME"));
    EXPECT_TRUE(has(u.shown, "vgrReglamentCategoryRowServDays"));

    const QStringList contract{"vgrReglamentDopData", "vgrTrDog", "vgrWORK_CONTRACT_START_DT",
                               "vgrWORK_CONTRACT_FINISH_DT"};
    c.values = {{"ID_CONDITION_CALCULUS1", 346}, {"AGE_YEAR_INSURED", 3}};
    EXPECT_EQ(UpdateRows(QStringLiteral("vgrID_CONDITION_CALCULUS1"), c.facts()).shown, contract);
    // Another condition: the contract rows follow a record shorter than six months.
    c.values = {{"ID_CONDITION_CALCULUS1", 347}, {"AGE_YEAR_INSURED", 0}, {"AGE_MONTH_INSURED", 5}};
    EXPECT_EQ(UpdateRows(QStringLiteral("vgrID_CONDITION_CALCULUS1"), c.facts()).shown, contract);
    c.values[QStringLiteral("AGE_MONTH_INSURED")] = 6;
    EXPECT_TRUE(UpdateRows(QStringLiteral("vgrID_CONDITION_CALCULUS1"), c.facts()).shown.isEmpty());
    EXPECT_EQ(UpdateRows(QStringLiteral("vgrID_CONDITION_CALCULUS1"), c.facts()).hidden.size(), 3);
}

TEST(EditorRules, AnEmptyControlValueChangesNothing) {
    Case c{{{"PAYMENT_TYPE", 3}}};
    const RowUpdate u = UpdateRows(QStringLiteral("vgrID_VIEW_AID"), c.facts());
    EXPECT_TRUE(u.hidden.isEmpty());
    EXPECT_TRUE(u.shown.isEmpty());
}

TEST(EditorRules, CertificateLockAndOlderFormats) {
    EXPECT_FALSE(certificateUnlocked(1, false));
    EXPECT_TRUE(certificateUnlocked(1, true));
    EXPECT_TRUE(certificateUnlocked(0, false));
    EXPECT_FALSE(isOldCertificateFormat(QStringLiteral("2.0")));
    EXPECT_FALSE(isOldCertificateFormat(QStringLiteral("2.1")));
    EXPECT_TRUE(isOldCertificateFormat(QStringLiteral("1.1")));
    EXPECT_TRUE(isOldCertificateFormat(QString()));
}

TEST(EditorRules, FocusFollowsTheKindOfAid) {
    auto focusable = [](const FocusRules &rules, const char *row) {
        for (const auto &[name, on] : rules)
            if (name == QLatin1String(row))
                return std::optional<bool>(on);
        return std::optional<bool>();
    };
    Case fund{{{"ID_VIEW_AID", 108}}};
    EXPECT_EQ(focusable(focusOnShow(fund.facts()), "vgrKRV_PAYMENT"), true);
    EXPECT_EQ(focusable(focusOnShow(fund.facts()), "vgrSUMM_KRV"), true);
    EXPECT_EQ(focusable(focusOnShow(fund.facts()), "vgrDT2_FACT"), false);
    EXPECT_EQ(focusable(focusOnLeave(QStringLiteral("vgrID_VIEW_AID"), fund.facts()), "vgrCALC_METHOD"), false);
    Case care{{{"ID_VIEW_AID", 105}, {"CALC_METHOD", 0}, {"ID_CAUSE_DISABILITY2", 205}}};
    EXPECT_EQ(focusable(focusOnShow(care.facts()), "vgrKRV_PAYMENT"), false);
    EXPECT_EQ(focusable(focusOnShow(care.facts()), "vgrDT2_FACT"), true);
    EXPECT_EQ(focusable(focusOnLeave(QStringLiteral("vgrID_VIEW_AID"), care.facts()), "vgrCALC_METHOD"), true);
    EXPECT_EQ(focusable(focusOnLeave(QStringLiteral("vgrCALC_METHOD"), care.facts()), "vgrAVG_DAY_SUMM"), true);
    EXPECT_EQ(focusable(focusOnActivate(care.facts()), "vgrISEARLYPERIOD"), true);
    EXPECT_EQ(focusable(focusOnActivate(care.facts()), "vgrAVG_DAY_SUMM"), true);
    EXPECT_TRUE(focusOnLeave(QStringLiteral("vgrYEAR1"), care.facts()).isEmpty());
}

TEST(EditorRules, PaymentMethodClearsTheDetailsOfTheOthers) {
    auto names = [](const QList<std::pair<QString, QVariant>> &clears) {
        QStringList out;
        for (const auto &[n, v] : clears)
            out << n + u'=' + (v.isValid() ? v.toString() : QStringLiteral("null"));
        return out;
    };
    const QStringList other{"OTHER_NAME=null", "OTHER_BIC=null", "OTHER_INN=null"};
    const QStringList bank{"ACCOUNT_BIC=null", "ACCOUNT=null",     "ACCOUNT_NAME=null",
                           "ID_EMP_ACCOUNT=null", "PAYCARD_FLAG=0", "PAYCARD_NUM=null"};
    EXPECT_EQ(names(paymentTypeClears(2)), other); // 1 -> 2 keeps the bank
    EXPECT_EQ(names(paymentTypeClears(0)), bank + other);
    EXPECT_EQ(names(paymentTypeClears(QVariant())), bank + other);
    EXPECT_EQ(names(paymentTypeClears(3)), bank);
    EXPECT_EQ(ownerFlagClears(1).size(), 8);
    EXPECT_TRUE(ownerFlagClears(1).contains(QStringLiteral("SURNAME2")));
    EXPECT_TRUE(ownerFlagClears(0).isEmpty());
}

TEST(EditorRules, MaxBaseMessagesAreBuiltPieceByPiece) {
    const std::optional<QString> norm = QStringLiteral("624000");
    EXPECT_EQ(maxBaseMessage(2014, 2015, 624000, 0, 1, norm, norm), QString());
    const QString over = maxBaseMessage(2014, 2015, QStringLiteral("624000.01"), 0, 1, norm, norm);
    EXPECT_EQ(over, QStringLiteral("Введенная сумма  заработка: 624000,01 руб. за 2014 год превышает максимально "
                                   "допустимую предельную величину базы  для начисления страховых взносов в Велмара  "
                                   "за 2014 год. Необходимо указать сумму заработка за 2014 год  не превышающую 624000 "
                                   "руб. ")
                        .replace(u',', Platform::Text::DecimalSeparator()));
    // Only year 2 over: mode 1 says nothing, mode 2 names year 2 and ends without a blank, mode 0
    // gives the summary.
    EXPECT_EQ(maxBaseMessage(2014, 2015, 1, 700000, 1, norm, norm), QString());
    const QString second = maxBaseMessage(2014, 2015, 1, 700000, 2, norm, norm);
    EXPECT_TRUE(second.endsWith(QStringLiteral("не превышающую 624000 руб."))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("за 2015 год превышает")));
    EXPECT_TRUE(maxBaseMessage(2014, 2015, 1, 700000, 0, norm, norm)
                    .startsWith(QStringLiteral("Сумма введенного пользователем заработка за каждый календарный год  не")));
    // No norm for a year: no check for it.
    EXPECT_EQ(maxBaseMessage(2014, 2015, 1e9, 1e9, 0, std::nullopt, std::nullopt), QString());
    // A norm that is no number is an error, not a pass.
    EXPECT_THROW(maxBaseMessage(2014, 2015, 1, 1, 1, QStringLiteral("много"), norm), Platform::Db::Error);
}

TEST(EditorRules, BaseDaysOfTwoYears) {
    EXPECT_EQ(baseDaysOfYears(2015, 2016), std::optional<int>(731));
    EXPECT_EQ(baseDaysOfYears(2013, 2014), std::optional<int>(730));
    EXPECT_EQ(baseDaysOfYears(2016, 2020), std::optional<int>(731));
    EXPECT_EQ(baseDaysOfYears(2016, QVariant()), std::nullopt);
    EXPECT_EQ(baseDaysOfYears(QString(), 2016), std::nullopt);
}

TEST(EditorRules, BaseDaysOfSpecialInsurers) {
    Case c{{{"ID_VIEW_AID", 2}, {"KPS_NUM", "91001"}, {"YEAR2", 2015}}};
    QVariant result;
    ASSERT_TRUE(validateBaseDays(c.facts(), QStringLiteral("700"), result));
    EXPECT_EQ(result, QVariant(730));
    ASSERT_TRUE(validateBaseDays(c.facts(), QStringLiteral("654"), result));
    EXPECT_EQ(result, QVariant(654));
    EXPECT_FALSE(validateBaseDays(c.facts(), QStringLiteral("сто"), result));
    EXPECT_EQ(baseDaysLimits(c.facts()).maximum, 654);
    EXPECT_EQ(baseDaysLimits(c.facts()).minimum, 1);
    Case plain{{{"ID_VIEW_AID", 2}, {"KPS_NUM", "10001"}, {"YEAR2", 2015}}};
    ASSERT_TRUE(validateBaseDays(plain.facts(), QStringLiteral("700"), result));
    EXPECT_EQ(result, QVariant(QStringLiteral("700")));
    EXPECT_EQ(baseDaysLimits(plain.facts()).maximum, 732);
    Case early{{{"ID_VIEW_AID", 3}, {"KPS_NUM", "92"}, {"BDATE_LIBERATION1", QDate(2016, 5, 1)}}};
    EXPECT_EQ(baseDaysLimits(early.facts()).maximum, 654);
    early.values[QStringLiteral("BDATE_LIBERATION1")] = QDate(2015, 12, 31);
    EXPECT_EQ(baseDaysLimits(early.facts()).maximum, 289);
    early.values[QStringLiteral("BDATE_LIBERATION1")] = QDate(2017, 1, 1);
    EXPECT_EQ(baseDaysLimits(early.facts()).maximum, 732);
}

TEST(EditorRules, ExcludedPeriodsLieInsideTheRelease) {
    const QString badStart = QStringLiteral("Ошибка. Введена не корректная дата начала периода исключения.");
    const QString badEnd = QStringLiteral("Ошибка. Введена не корректная дата окончания периода исключения.");
    Case c{{{"BDATE_LIBERATION1", QDate(2024, 3, 1)},
            {"EDATE_LIBERATION1", QDate(2024, 3, 10)},
            {"BDATE_LIBERATION2", QDate(2024, 3, 11)},
            {"EDATE_LIBERATION2", QDate(2024, 3, 20)}}};
    const struct {
        QDate start, end;
        QString error;
    } cases[] = {
        {QDate(2024, 3, 5), QDate(2024, 3, 15), {}},
        {QDate(2024, 2, 28), QDate(2024, 3, 5), badStart},
        {QDate(2024, 3, 15), QDate(2024, 3, 21), badEnd},
        {QDate(2024, 3, 15), QDate(2024, 3, 2), {}}, // the order of the two is not checked
        {QDate(), QDate(2024, 3, 5), badStart},
    };
    for (const auto &t : cases)
        EXPECT_EQ(excludedPeriodError(c.facts(), t.start, t.end), t.error) << t.start.toString().toStdString();

    Case noEnd{{{"BDATE_LIBERATION1", QDate(2024, 3, 1)}}};
    EXPECT_EQ(excludedPeriodError(noEnd.facts(), QDate(2024, 3, 2), QDate(2024, 3, 3)), badStart);
    Case third{{{"BDATE_LIBERATION3", QDate(2024, 4, 1)}, {"EDATE_LIBERATION3", QDate(2024, 4, 9)}}};
    EXPECT_EQ(excludedPeriodError(third.facts(), QDate(2024, 4, 1), QDate(2024, 4, 9)), QString());
    EXPECT_EQ(excludedPeriodError(third.facts(), QDate(2024, 3, 31), QDate(2024, 4, 9)), badStart);
}

TEST(EditorRules, EnterChainOfTheCertificatePicture) {
    EXPECT_EQ(enterChainNext(QStringLiteral("cxID_CONDITION_CALCULUS3")), QStringLiteral("cxDATE_FORM_N1"));
    EXPECT_EQ(enterChainNext(QStringLiteral("cxID_CAUSE_DISABILITY2")), QStringLiteral("cxNAMEINS0"));
    EXPECT_EQ(enterChainNext(QStringLiteral("cxNUMBER")), QString());
}

} // namespace

#include <report4/common/report_title_checks.h>

#include <gtest/gtest.h>

namespace {

using Report4::ReportTitle;

// A title that passes every check.
ReportTitle goodTitle() {
    ReportTitle t;
    t.VNAME = QStringLiteral("Ромашка");
    t.WRO = QStringLiteral("0007");
    t.VCEO = QStringLiteral("Иванов И. И.");
    t.TAXTYPE = QStringLiteral("071");
    t.TAXTYPE2 = QStringLiteral("01");
    t.TAXTYPE3 = QStringLiteral("02");
    t.VKPS_NUM = QStringLiteral("12341");
    t.VREG_NUM = QStringLiteral("1234567890");
    t.VINN = QStringLiteral("123456789012");
    t.VKPP = QStringLiteral("123456789");
    t.VOGRN = QStringLiteral("123456789012345");
    t.VOKVED = QStringLiteral("85.14.1");
    return t;
}

QString label(const QString &field) { return QStringLiteral("<") + field + QStringLiteral(">"); }

Report4::ReportTitleFindings check(ReportTitle &t, int year = 2014, int quarter = 1, bool quiet = false) {
    return Report4::checkReportTitle(t, year, quarter, quiet, label);
}

TEST(ReportTitleChecks, AGoodTitlePassesUnchanged) {
    ReportTitle t = goodTitle();
    const auto f = check(t, 2011);
    EXPECT_EQ(f.warning, QString());
    EXPECT_FALSE(f.recheckTaxType2);
    EXPECT_EQ(t.VINN, QStringLiteral("123456789012"));
    EXPECT_EQ(t.VOKVED, QStringLiteral("85.14.1"));
}

TEST(ReportTitleChecks, CodesAreNormalised) {
    const struct {
        QString ReportTitle::*field;
        const char *typed, *stored;
    } cases[] = {
        {&ReportTitle::VINN, "1234567890", "001234567890"},
        {&ReportTitle::VOGRN, "1234567890123", "001234567890123"},
        {&ReportTitle::VKPP, "12345", "000012345"},
        {&ReportTitle::VKPP, "1", "1"},
        {&ReportTitle::TAXTYPE, "271", "071"},
        {&ReportTitle::TAXTYPE, "121", "121"},
        {&ReportTitle::VOKVED, "85 14 1", "85.14.1"},
        {&ReportTitle::VOKVED, "8514", "85.4"},
        {&ReportTitle::VOKVED, "85141", "85.41"},
        {&ReportTitle::VOKVED, "85.14.12", "85.14.12"},
        {&ReportTitle::VOKVED, "  141", "  141"},
        {&ReportTitle::TAXTYPE2, "", "00"},
        {&ReportTitle::TAXTYPE3, "", "00"},
    };
    for (const auto &c : cases) {
        ReportTitle t = goodTitle();
        t.*c.field = QString::fromUtf8(c.typed);
        const auto f = check(t);
        EXPECT_EQ(t.*c.field, QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(f.warning, QString()) << c.typed;
    }
}

TEST(ReportTitleChecks, FindingsAndTheFieldsTheyEmpty) {
    const struct {
        QString ReportTitle::*field;
        const char *typed, *stored, *message;
        int year = 2014;
    } cases[] = {
        {&ReportTitle::VNAME, "  ", "  ", "Поле \"Наименование организации\" должно быть заполнено ОБЯЗАТЕЛЬНО!."},
        {&ReportTitle::WRO, " ", " ", "Поле \"Код исполнительного органа\" должно быть заполнено ОБЯЗАТЕЛЬНО!.", 2011},
        {&ReportTitle::VCEO, "", "", "Поле \"ФИО руководителя\" должно быть заполнено ОБЯЗАТЕЛЬНО!."},
        {&ReportTitle::TAXTYPE, " ", " ", "Поле \"Шифр первая часть\" должно быть заполнено ОБЯЗАТЕЛЬНО!."},
        {&ReportTitle::VKPS_NUM, "1234", "", "Количество знаков  в поле \"<VKPS_NUM>\" должно быть 5."},
        {&ReportTitle::VKPS_NUM, "12344", "12344", "Последняя цифра в поле \"<VKPS_NUM>\" должна быть 1, или 2, или 3."},
        {&ReportTitle::VKPS_NUM, "12342",  "12342",
         "Поле \"<VDOP_NUM>\" должно быть заполнено обязательно!\n\rКоличество знаков  должно быть не менее 10."},
        {&ReportTitle::VREG_NUM, "123456789", "", "Количество знаков  в поле \"<VREG_NUM>\" должно быть не менее 10."},
        {&ReportTitle::VINN, "123", "", "Количество знаков  в поле \"<VINN>\" должно быть не менее 10."},
        {&ReportTitle::VINN, "12345678901", "", "Количество знаков  в поле \"<VINN>\" не может равняться 11."},
        {&ReportTitle::VOGRN, "12345678901234", "", "Количество знаков  в поле \"<VOGRN>\" должно быть 13 или 15 знаков."},
        {&ReportTitle::VOKVED, "8 14", "", "В поле \"<VOKVED>\" должно быть не менее 2 начальных цифр."},
    };
    for (const auto &c : cases) {
        ReportTitle t = goodTitle();
        t.*c.field = QString::fromUtf8(c.typed);
        const auto f = check(t, c.year);
        EXPECT_EQ(t.*c.field, QString::fromUtf8(c.stored)) << c.message;
        EXPECT_EQ(f.warning, QString::fromUtf8(c.message) + QStringLiteral("\n\r\n\r"));
    }
}

TEST(ReportTitleChecks, SeveralFindingsMakeOneTextInOrder) {
    ReportTitle t = goodTitle();
    t.VNAME.clear();
    t.VREG_NUM = QStringLiteral("1");
    EXPECT_EQ(check(t).warning,
              QStringLiteral("Поле \"Наименование организации\" должно быть заполнено ОБЯЗАТЕЛЬНО!.\n\r\n\r"
                             "Количество знаков  в поле \"<VREG_NUM>\" должно быть не менее 10.\n\r\n\r"));
}

TEST(ReportTitleChecks, QuietPostOnlyFillsTheTariffParts) {
    ReportTitle t;
    const auto f = check(t, 2011, 1, true);
    EXPECT_EQ(f.warning, QString());
    EXPECT_EQ(t.TAXTYPE2, QStringLiteral("00"));
    EXPECT_EQ(t.VKPS_NUM, QString());
}

TEST(ReportTitleChecks, AdditionalCodeKeptOnlyForSubordinationTwo) {
    ReportTitle t = goodTitle();
    t.VDOP_NUM = QStringLiteral("1234567890");
    check(t, 2014);
    EXPECT_EQ(t.VDOP_NUM, QString()); // subordination code ends in 1
    t = goodTitle();
    t.VKPS_NUM = QStringLiteral("12342");
    t.VDOP_NUM = QStringLiteral("1234567890");
    check(t, 2014);
    EXPECT_EQ(t.VDOP_NUM, QStringLiteral("1234567890"));
    t = goodTitle();
    t.VDOP_NUM = QStringLiteral("1234567890");
    check(t, 2015);
    EXPECT_EQ(t.VDOP_NUM, QStringLiteral("1234567890"));
}

TEST(ReportTitleChecks, TariffCodeSetsItsSecondPartAndTheRecheck) {
    const struct {
        const char *taxType;
        int year, quarter;
        const char *taxType2;
        bool recheck;
    } cases[] = {
        {"121", 2014, 1, "01", true}, {"151", 2013, 2, "01", true}, {"161", 2013, 1, "01", false},
        {"141", 2012, 4, "02", false}, {"141", 2014, 3, "02", true},  {"071", 2014, 1, "05", false},
        {"x", 2014, 1, "05", false},
    };
    for (const auto &c : cases) {
        ReportTitle t = goodTitle();
        t.TAXTYPE = QLatin1String(c.taxType);
        t.TAXTYPE2 = QStringLiteral("05");
        const auto f = check(t, c.year, c.quarter);
        EXPECT_EQ(t.TAXTYPE2, QLatin1String(c.taxType2)) << c.taxType << " " << c.year;
        EXPECT_EQ(f.recheckTaxType2, c.recheck) << c.taxType << " " << c.year;
    }
}

} // namespace

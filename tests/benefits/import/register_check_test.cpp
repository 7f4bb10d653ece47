#include <benefits/import/register_check.h>
#include <platform/xml/reader.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Benefits::Import;

const QString kBatch = QStringLiteral("<BATCH_NO>E_1:1</BATCH_NO>");

QString findings(const QString &rows, int ruleRows = JournalRegisterRuleRows) {
    const auto root = Platform::Xml::readXmlText(QStringLiteral("<ROWSET>") + rows + QStringLiteral("</ROWSET>"));
    return RegisterFileFindings(*root, ruleRows);
}

QString finding(const QString &snils, const QString &type, const QString &ln, int row) {
    QString s = QStringLiteral(" для СНИЛС № ") + snils + QStringLiteral(", пособие 0") + type + QStringLiteral(", ");
    if (!ln.isEmpty())
        s += QStringLiteral(" ЛН № ") + ln;
    return s + QStringLiteral(" : ") + RegisterFieldRules[size_t(row - 1)].message.toString() + QStringLiteral("\r\n");
}

TEST(RegisterFieldRules, EveryRowNamesAnElementTypesAndAMessageThatEndsWithItsName) {
    std::set<QString> paths;
    for (const RegisterFieldRule &r : RegisterFieldRules) {
        EXPECT_FALSE(r.path.isEmpty());
        EXPECT_FALSE(r.codes.isEmpty());
        EXPECT_TRUE(r.message.endsWith(u')')) << r.message.toString().toStdString();
        paths.insert(r.path.toString());
    }
    EXPECT_EQ(paths.size(), size_t(RegisterFieldRuleCount));
    EXPECT_EQ(RegisterFieldRules[6].path, u"AVG_SAL");
    EXPECT_EQ(RegisterFieldRules[67].path, u"REASON_EMPL");
    EXPECT_EQ(RegisterFieldRules[67].neutral, u"0");
}

struct CheckCase {
    const char *name;
    const char16_t *rows;
    int ruleRows;
    int expectedRow; // 0: no finding
};

class RegisterCheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RegisterCheckCases, ReportsOnlyWhatTheRuleForbids) {
    const CheckCase &c = GetParam();
    const QString expected =
        c.expectedRow ? finding(QStringLiteral("11223344595"), QStringLiteral("1"), QStringLiteral("900000000001"),
                                c.expectedRow)
                      : QString();
    EXPECT_EQ(findings(QStringLiteral("<ROW>") + kBatch + QStringLiteral("<DOC_TYPE>1</DOC_TYPE><SNILS>11223344595</SNILS>"
                                               "<LN_CODE>900000000001</LN_CODE>") +
                           QString::fromUtf16(c.rows) + QStringLiteral("</ROW>"),
                       c.ruleRows)
                  .toStdString(),
              expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Register, RegisterCheckCases,
    ::testing::Values(CheckCase{"AvgSalInKind1", u"<AVG_SAL>100</AVG_SAL>", 67, 7},
                      CheckCase{"EmptyAvgSal", u"<AVG_SAL/>", 67, 0},
                      CheckCase{"NeutralMultpatr", u"<MULTPATR>0</MULTPATR>", 67, 0},
                      CheckCase{"OtherMultpatr", u"<MULTPATR>1</MULTPATR>", 67, 8},
                      CheckCase{"SlashPathNeverMatches", u"<BASE_CALC_DAYS>730</BASE_CALC_DAYS>", 67, 0},
                      CheckCase{"ReasonEmplBeyondTheJournalsRows", u"<REASON_EMPL>1</REASON_EMPL>", 67, 0},
                      CheckCase{"ReasonEmplInTheFullTable", u"<REASON_EMPL>1</REASON_EMPL>", 68, 68},
                      CheckCase{"AllowedForTheType", u"<LN_DATE>2026-01-01</LN_DATE>", 67, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RegisterCheck, TypeFiveMayCarryMultpatrAndSlashPathsNeverReport) {
    EXPECT_EQ(findings(QStringLiteral("<ROW>") + kBatch + QStringLiteral("<DOC_TYPE>5</DOC_TYPE><MULTPATR>2</MULTPATR></ROW>")), QString());
    EXPECT_EQ(findings(QStringLiteral("<ROW>") + kBatch + QStringLiteral("<DOC_TYPE>2</DOC_TYPE><RESIDENT_CODE>643</RESIDENT_CODE></ROW>")),
              QString());
}

TEST(RegisterCheck, BatchNoIsRequiredInTheFirstRowOnly) {
    const QString missing = QStringLiteral("- не найден обязательный  элемент BATCH_NO\n\r");
    EXPECT_EQ(findings(QStringLiteral("<ROW>") + kBatch + QStringLiteral("</ROW><ROW><DOC_TYPE>1</DOC_TYPE></ROW>")),
              QString());
    EXPECT_EQ(findings(QString()), missing);
    EXPECT_EQ(findings(QStringLiteral("<ROW><BATCH_NO/></ROW><ROW>") + kBatch + QStringLiteral("</ROW>")), missing);
    // The BATCH_NO message comes first; a case without LN_CODE has no certificate part; every
    // case is examined.
    EXPECT_EQ(findings(QStringLiteral("<ROW><DOC_TYPE>2</DOC_TYPE><SNILS>1</SNILS><AVG_SAL>5</AVG_SAL></ROW>"
                                      "<ROW><DOC_TYPE>3</DOC_TYPE><SNILS>2</SNILS><LN_CODE>7</LN_CODE>"
                                      "<YEAR1>2024</YEAR1><YEAR2>2025</YEAR2></ROW>")),
              missing + finding(QStringLiteral("1"), QStringLiteral("2"), QString(), 7) +
                  finding(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("7"), 9) +
                  finding(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("7"), 10) +
                  finding(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("7"), 16));
}

TEST(RegisterCheck, ACaseWithoutTypeBreaksNoRule) {
    EXPECT_EQ(findings(QStringLiteral("<ROW>") + kBatch + QStringLiteral("<AVG_SAL>100</AVG_SAL><MH_OUT>1</MH_OUT></ROW>")), QString());
}

} // namespace

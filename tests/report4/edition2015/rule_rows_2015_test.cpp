// The 2015 rows and rule walk against the form's cell map, and the row checks they drive with a
// fake window and a fake checker.
#include <report4/edition2015/tables_2015.h>
#include <report4/editor/row_checks.h>
#include <tests/report4/editor/fake_row_marks.h>

#include <report4/common/map_f4.h>
#include <report4/ratios/ratios2015/equal_f4_2015.h>

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Report4::Editor;
using namespace Report4::Edition2015;
using Report4::Common::F4Map;
using Report4::Common::MapEdition;

const F4Map &map2015() { return F4Map::forEdition(MapEdition::F2015); }

QSet<QString> editorRowNames2015() {
    QSet<QString> names;
    for (const EditionRow &r : editorRows2015())
        if (!r.isCategory)
            names.insert(r.name.toUpper());
    return names;
}

// The walk's ordinary steps in order, with the rows the form's places name.
TEST(RuleRows2015, TheWalkNamesTheRowsOfTheFormsPlaces) {
    const std::pair<int, const char *> expected[] = {
        {150001, "vgrT1R1C2 vgrT1R2C2"},
        {150002, "vgrT1R1C2 vgrT1R4C2"},
        {150003, "vgrT1R1C2 vgrT1R6C2"},
        {150004, "vgrT1R2C2 vgrS3QCASE4"},
        {150005, "vgrT1R2C2 vgrS3R4C1"},
        {150006, "vgrT1R2C2 vgrS3R5C1"},
        {150007, "vgrT1R4C2 vgrT1R5C2"},
        {150008, "vgrT1R6C2 vgrMED_C1"},
        {150009, "vgrTAXTYPE vgrTAXTYPE2"},
        {120011, "vgrVOKVED1 vgrTAXTYPE"},
        {120012, "vgrVOKVED1 vgrTAXTYPE"},
        {30000201, "vgrVOKVED"},
        {30000202, "vgrVOKVED"},
        {150101, "vgrS2R1"},
        {150102, "vgrS2R3"},
        {150105, "vgrN0"},
        {150107, "vgrNRE0"},
        {150109, "vgrS2F0"},
        {150114, "vgrT1P10 vgrT1P13 vgrT1P15"},
        {150115, "vgrS2R18 vgrS2R20 vgrT1P16"},
        {150116, "vgrS2R19"},
        {150118, "vgrT1P13"},
        {150119, "vgrS2R20"},
        {150120, "vgrS2R21"},
        {150121, "vgrT1P15"},
        {150122, "vgrT1P15 vgrT2P12C4"},
        {150123, "vgrS2R27"},
        {150124, "vgrT1P16 vgrS2R27 vgrS2R29 vgrS2R30 vgrS2R26"},
        {150125, "vgrT1P18 vgrS2R19 vgrT1P15 vgrT1P16 vgrS2R32"},
        {150126, "vgrINSDEBTC"},
        {150127, "vgrINSDELDEBT vgrINSDEBTC"},
        {150128, "vgrT1P8 vgrKRVDEBTC vgrT1P18 vgrINSDEBTC"},
        {150201, "vgrS3R1C3 vgrT5P1C5"},
        {150202, "vgrS3QCASE2 vgrS3QCASE"},
        {150203, "vgrS3R2C1 vgrS3R1C1"},
        {150204, "vgrS3R2C2 vgrS3R1C2"},
        {150205, "vgrS3R2C3 vgrS3R1C3"},
        {150206, "vgrS3QCASE5 vgrT31"},
        {150207, "vgrS3R9C1 vgrT31"},
        {150208, "vgrS3R9C2 vgrT31"},
        {150209, "vgrS3QCASE6 vgrS3QCASE5"},
        {150210, "vgrS3R10C1 vgrS3R9C1"},
        {150211, "vgrS3R10C2 vgrS3R9C2"},
        {150212, "vgrS3QCASE4"},
        {150213, "vgrS3R4C1"},
        {150214, "vgrS3R4C3 vgrT5P2C5"},
        {150215, "vgrS3QCASE4 vgrS3QCASE3"},
        {150216, "vgrS3R41C1 vgrS3R4C1"},
        {150217, "vgrS3R41C2 vgrS3R4C2"},
        {150218, "vgrS3R41C3 vgrS3R4C3"},
        {150219, "vgrS3R5C1"},
        {150220, "vgrS3RCP7 vgrS3RCP71 vgrS3RCP72"},
        {150221, "vgrS3RCP7 vgrS3RCP71"},
        {150222, "vgrS3RCP7 vgrS3RCP72"},
        {150223, "vgrT2P7C3 vgrS3R71C1 vgrS3R72C1"},
        {150224, "vgrT2P7C4 vgrS3R71C2 vgrS3R72C2"},
        {150225, "vgrT2P7C5 vgrS3R71C3 vgrS3R72C3"},
        {150226, "vgrT2P7C5 vgrT5P3C5"},
        {150227, "vgrS3R71C3 vgrT5P4C5"},
        {150228, "vgrS3R72C3 vgrT5P5C5"},
        {150229, "vgrS3R3C3 vgrT5R5C2"},
        {150230, "vgrS3R11C3 vgrS3R3C3"},
        {150231, "vgrS3R11C3 vgrT5R6C2"},
        {150232, "vgrS3R8C3 vgrT5P6C5"},
        {150301, "vgrS1"},
        {150302, "vgrS1 vgrS1_1 vgrS1_2 vgrS1_3"},
        {150303, "vgrS2"},
        {150304, "vgrS2 vgrS2_1 vgrS2_2 vgrS2_3"},
        {150305, "vgrS4"},
        {150306, "vgrS4 vgrS4_1 vgrS4_2 vgrS4_3"},
        {150307, "vgrT3P4C3"},
        {150308, "vgrT3P4C3 vgrT3P4C4 vgrT3P4C5 vgrT3P4C6"},
        {150313, "vgrS6"},
        {150314, "vgrS6"},
        {150315, "vgrS6 vgrS6_1 vgrS6_2 vgrS6_3"},
        {150316, "vgrS6 vgrT3P4C3"},
        {150317, "vgrS7"},
        {150318, "vgrS7"},
        {150319, "vgrS7 vgrS7_1 vgrS7_2 vgrS7_3"},
        {150320, "vgrS7 vgrT3P4C3"},
        {150321, "vgrS8"},
        {150322, "vgrS8"},
        {150323, "vgrS8 vgrS8_1 vgrS8_2 vgrS8_3"},
        {150324, "vgrS8 vgrT3P4C3"},
        {150325, "vgrS9"},
        {150326, "vgrS9 vgrT31"},
        {150327, "vgrS9 vgrS9_1 vgrS9_2 vgrS9_3"},
        {150328, "vgrS9 vgrT3P4C3"},
        {1504011, "vgrnIT_WRK_CNT vgrTAXTYPE"},
        {1504012, "vgrnIT2WRK_CNT vgrTAXTYPE"},
        {1504013, "vgrnIT_PRF_ALL vgrTAXTYPE"},
        {1504014, "vgrnIT2PRF_ALL vgrTAXTYPE"},
        {1504015, "vgrnIT_PRF_SPC vgrTAXTYPE"},
        {1504016, "vgrnIT2PRF_SPC vgrTAXTYPE"},
        {150402, "vgrnIT_WRK_CNT vgrTAXTYPE"},
        {150403, "vgrnIT2WRK_CNT vgrTAXTYPE"},
        {150404, "vgrnIT2WRK_CNT vgrTAXTYPE"},
        {1504051, "vgrnIT_PRF_ALL vgrTAXTYPE"},
        {1504052, "vgrnIT_PRF_SPC vgrTAXTYPE"},
        {1504061, "vgrnIT2PRF_ALL vgrTAXTYPE"},
        {1504062, "vgrnIT2PRF_SPC vgrTAXTYPE"},
        {1504071, "vgrnIT_PRF_SPC vgrnIT_PRF_ALL"},
        {1504072, "vgrnIT2PRF_SPC vgrnIT2PRF_ALL"},
        {150409, "vgrnT41P4C3 vgrTAXTYPE"},
        {150410, "vgrnT42P4C4 vgrTAXTYPE"},
        {1504111, "vgrnIT_ACC_DT vgrTAXTYPE"},
        {1504112, "vgrnIT_ACC_NM vgrTAXTYPE"},
        {1541011, "vgrnOKV_S1"},
        {1541012, "vgrnOKV_S2"},
        {1541021, "vgrnOKV_S1"},
        {1541022, "vgrnOKV_S2"},
        {154103, "vgrnOKV_S2 vgrnOKV_S1"},
        {154105, "vgrnt43p3c3 vgrTAXTYPE"},
        {1542011, "vgrnCUL_SP1"},
        {1542012, "vgrnCUL_S1"},
        {1542013, "vgrnCUL_SP2"},
        {1542014, "vgrnCUL_S2"},
        {1542015, "vgrnCUL_SP3"},
        {1542016, "vgrnCUL_S3"},
        {1542017, "vgrnCUL_SP4"},
        {1542018, "vgrnCUL_S4"},
        {154202, "vgrnCUL_SP1"},
        {154203, "vgrnCUL_SP1"},
        {154204, "vgrnCUL_S1"},
        {1542051, "vgrnCUL_S1"},
        {1542052, "vgrnCUL_S2"},
        {1542053, "vgrnCUL_S3"},
        {1542054, "vgrnCUL_S4"},
        {154206, "vgrnT44P5C3"},
        {154207, "vgrnT44P5C3"},
        {154208, "vgrnT44P5C4"},
        {144500, "vgrT43"},
        {144501, "vgrT43"},
        {144502, "vgrS8 vgrT43"},
        {144503, "vgrS8_1 vgrT43"},
        {144504, "vgrS8_2 vgrT43"},
        {144505, "vgrS8_3 vgrT43"},
        {144506, "vgrT43"},
        {144507, "vgrT43"},
        {144508, "vgrT43"},
        {144509, "vgrT43"},
        {144510, "vgrT43"},
        {144511, "vgrT43"},
        {51, "vgrT5P3C3 vgrT5P4C3 vgrT5P5C3"},
        {52, "vgrT5P3C3 vgrT5P4C3"},
        {53, "vgrT5P3C3 vgrT5P5C3"},
        {150504, "vgrT5P3C4 vgrT5P4C4 vgrT5P5C4"},
        {150505, "vgrT5P3C5 vgrT5P4C5 vgrT5P5C5"},
        {56, "vgrT5R3C4 vgrT5R31C4 vgrT5R32C4"},
        {57, "vgrT5R3C4 vgrT5R31C4"},
        {58, "vgrT5R3C4 vgrT5R32C4"},
        {150509, "vgrT5P3C7 vgrT5R31C14 vgrT5R32C14"},
        {150510, "vgrT5P3C8 vgrT5R31C3 vgrT5R32C3"},
        {511, "vgrT5R3C6 vgrT5R31C6 vgrT5R32C6"},
        {512, "vgrT5R3C6 vgrT5R31C6"},
        {513, "vgrT5R3C6 vgrT5R32C6"},
        {150514, "vgrT5P3C10 vgrT5R31C16 vgrT5R32C16"},
        {150515, "vgrT5P3C11 vgrT5R31C5 vgrT5R32C5"},
        {516, "vgrT5R3C10 vgrT5R31C10 vgrT5R32C10"},
        {517, "vgrT5R3C10 vgrT5R31C10"},
        {518, "vgrT5R3C10 vgrT5R32C10"},
        {150519, "vgrT5P3C16 vgrT5R31C20 vgrT5R32C20"},
        {150520, "vgrT5P3C17 vgrT5R31C9 vgrT5R32C9"},
        {150602, "vgrT1R3C2"},
        {150603, "vgrT1R3C2 vgrT6P2C3"},
        {150604, "vgrT1R3C2"},
        {150605, "vgrT1R5C2"},
        {150606, "vgrT1R5C2 vgrT6P2C4"},
        {150607, "vgrT1R5C2"},
        {150609, "vgrT1R5C2"},
        {150610, "vgrNC"},
        {150611, "vgrNC vgrT6P2C5"},
        {150612, "vgrNC"},
        {150616, "vgrC1"},
        {150617, "vgrI1"},
        {150618, "vgrC2"},
        {150619, "vgrI2"},
        {150620, "vgrC3"},
        {150621, "vgrI3"},
        {150701, "vgrT7R1C1"},
        {150702, "vgrT7R3C1"},
        {1507041, "vgrT7R6C1 vgrC2 vgrI2 vgrT6P1C10"},
        {1507042, "vgrT7R7C1 vgrC3 vgrI3 vgrT6P1C10"},
        {150705, "vgrT7P2C3"},
        {150707, "vgrT7R18C1"},
        {150709, "vgrT7P10 vgrT7P13 vgrT7P11C3"},
        {150710, "vgrT7R39C1 vgrT7R40C1 vgrT7P12C3"},
        {150711, "vgrT7R19C1"},
        {150713, "vgrT7P13"},
        {150714, "vgrT7R40C1"},
        {150715, "vgrT7R21C1"},
        {150717, "vgrT7P11C3 vgrT8P10C4"},
        {150718, "vgrT7R27C1"},
        {150721, "vgrT7R34C1"},
        {150722, "vgrT7R34C1 vgrT7R35C1"},
        {150723, "vgrT7P8C3 vgrT7R18C1 vgrT7P14C3 vgrT7R34C1"},
        {150801, "vgrT6R3C1 vgrT6R13C1 vgrT6R4C1"},
        {150802, "vgrT6R3C2 vgrT6R13C2 vgrT6R4C2"},
        {150803, "vgrT6R8C1 vgrT6R14C1 vgrT6R9C1"},
        {150804, "vgrT6R8C2 vgrT6R14C2 vgrT6R9C2"},
        {150805, "vgrT6R5C1 vgrT6R6C1"},
        {150806, "vgrT6R5C2 vgrT6R6C2"},
        {150807, "vgrT8P10C4 vgrT6R3C2 vgrT6R8C2 vgrT6R5C2 vgrT8P10C4"},
        {150808, "vgrT6R11C2 vgrT8P10C4"},
        {150901, "vgrM2 vgrM1"},
        {150902, "vgrT9P4C3 vgrM1 vgrM3"},
        {150903, "vgrM5 vgrT9P4C3"},
        {151001, "vgrATT_C1 vgrATT_C2"},
        {151002, "vgrATT_C2 vgrATT_CL3 vgrATT_CL4"},
        {151003, "vgrMED_C1 vgrMED_C2"},
        {151005, "vgrMED_C1 vgrT1R6C2"},
    };
    const std::vector<ResolvedRule> resolved = resolveRules(ruleRows2015(), map2015());
    std::vector<const ResolvedRule *> ordinary;
    QSet<int> ids;
    for (const ResolvedRule &r : resolved) {
        ids.insert(r.ruleId);
        if (r.step == RuleStep::Rule || r.step == RuleStep::ReplacesHint)
            ordinary.push_back(&r);
    }
    ASSERT_EQ(ordinary.size(), std::size(expected));
    for (std::size_t i = 0; i < ordinary.size(); ++i) {
        EXPECT_EQ(ordinary[i]->ruleId, expected[i].first) << i;
        EXPECT_EQ(ordinary[i]->rowNames.join(u' ').toStdString(), expected[i].second) << expected[i].first;
    }
    // 217 of the edition's rules are walked, every one of them in its list.
    EXPECT_EQ(ids.size(), 217);
    const std::vector<int> &all = Report4::Common::TEqualF42015::RuleIds();
    for (int id : ids)
        EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << id;
    // Every row named is a row of the editor, but line 19 of table 1, which keeps the form's name.
    const QSet<QString> rows = editorRowNames2015();
    for (const ResolvedRule &r : resolved)
        for (const QString &name : r.rowNames)
            if (name != u"vgrINSDEBTC")
                EXPECT_TRUE(rows.contains(name.toUpper())) << r.ruleId << " " << name.toStdString();
    for (int code : {51, 71, 81, 91, 101, 121, 131, 141, 151, 161, 171, 181, 191})
        for (int month = 1; month <= 3; ++month)
            for (const QString &name : monthRuleRows2015(code, month))
                EXPECT_TRUE(rows.contains(name.toUpper())) << code << " " << name.toStdString();
}

TEST(RuleRows2015, TheGridsHoldTheEditionsRows) {
    QHash<QString, int> fields;
    QSet<QString> hidden;
    for (const EditionRow &r : editorRows2015()) {
        if (!r.isCategory && !r.field.isEmpty())
            ++fields[QString::fromUtf16(r.grid)];
        if (r.hidden)
            hidden.insert(r.name);
    }
    const std::pair<const char *, int> counts[] = {{"vgr4KRVTitul", 33}, {"vgrBenefitPayments", 50}, {"vgrCalculation", 36},
                                                   {"vgrTable5", 97},    {"vgrT6", 22},              {"vgrT7", 41},
                                                   {"vgrT8", 19}};
    for (const auto &[grid, n] : counts)
        EXPECT_EQ(fields.value(QLatin1String(grid)), n) << grid;
    const QSet<QString> rows = editorRowNames2015();
    for (const char *name : {"vgrKRVDEBTC", "vgrINSDEBT", "vgrT31", "vgrT43", "vgrnt43p3c3", "vgrT5R5C", "vgrT6R11C2",
                             "vgrS3R12C3", "vgrT7R39C1", "vgrVOKVED1", "vgrVOKVED", "vgrIS_INV"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(name).toUpper())) << name;
    for (const char *name : {"vgrDOP_NUM", "vgrKRVDEBT", "vgrINSDEBTC", "vgrIOO_C", "vgrnIOO_C"})
        EXPECT_FALSE(rows.contains(QString::fromLatin1(name).toUpper())) << name;
    for (const char *name : {"vgrOKATO", "vgrOKVED", "vgrKatCodes", "vgrKatOfficials", "vgrWRO", "vgrS3", "vgrS3_3",
                             "vgrT7P12NUM1"})
        EXPECT_TRUE(hidden.contains(QLatin1String(name))) << name;
    for (const char *name : {"vgrVOKVED1", "vgrVOKVED", "vgrIS_INV", "vgrS9"})
        EXPECT_FALSE(hidden.contains(QLatin1String(name))) << name;
    EXPECT_EQ(taxTypeCodes2015(), QStringList({"051", "071", "081", "091", "101", "121", "131", "141", "151", "161",
                                               "171", "181", "191"}));
}

// Rows of tables 1 to 9 are captioned by their place on the 2015 form; the texts of the
// 2011-2014 editor stay where they name the same place.
TEST(RuleRows2015, TheRowsNameTheirPlaceOnTheForm) {
    const std::pair<const char *, const char16_t *> cases[] = {
        {"S3R4C1", u"стр.5 гр.3"},
        {"S3R9C1", u"стр.3 гр.3"},
        {"S9_2", u"стр.8 гр.5. 2 месяц"},
        {"T7R19C1", u"стр.12 гр.3"},
        {"T5R5C1", u"стр.7 гр.4"},
        {"T6R11C2", u"стр.11 гр.4"},
        {"T1R3C2", u"стр.1 гр.3. Выплаты в пользу работников"},
        {"T8P10C4", u"стр.10 гр.4. Сумма строк 1, 4, 7, 9 по графе 4"},
    };
    for (const auto &[field, caption] : cases)
        EXPECT_EQ(rowCaption2015(QLatin1String(field), QLatin1String(field)).toStdString(),
                  QString::fromUtf16(caption).toStdString())
            << field;
    for (const EditionRow &r : editorRows2015()) {
        if (r.isCategory || r.field.isEmpty() || r.hidden)
            continue;
        const QString caption = rowCaption(r, 2015, 2, r.field);
        EXPECT_NE(caption.compare(r.field, Qt::CaseInsensitive), 0) << r.name.toStdString();
    }
}

class RowChecks2015 : public ::testing::Test {
protected:
    Testing::FakeRowMarks marks{editorRows2015()};
    Testing::FakeRuleAnswers rules;
    TRowChecks checks{marks, rules, map2015(), resolveRules(ruleRows2015(), map2015())};

    void SetUp() override { checks.setCheckAllRows({QStringLiteral("vgrTAXTYPE")}); }
    QString hint(const char *row) const { return marks.hints.value(QLatin1String(row)); }
};

TEST_F(RowChecks2015, AChangedRowChecksItsOwnRulesAndTheTariffCodeTheWholeReport) {
    const struct {
        const char *row;
        int askedOther; // rule 151001 of table 10
    } cases[] = {{"vgrTAXTYPE", 1}, {"vgrS2R1", 0}, {"vgrATT_C1", 1}};
    for (const auto &c : cases) {
        rules.asked.clear();
        checks.RowChanged(QLatin1String(c.row));
        EXPECT_EQ(rules.asked[151001], c.askedOther) << c.row;
    }
}

TEST_F(RowChecks2015, AComponentMarksTheRulesRowsButNotItself) {
    rules.broken[150307] = QStringLiteral("база");
    checks.AllLogicRelat(QStringLiteral("vgrS2"));
    EXPECT_TRUE(hint("vgrT3P4C3").startsWith(QStringLiteral("[150307]")));
    EXPECT_FALSE(hint("vgrS2").contains(QStringLiteral("[150307]")));
}

// The rate of table 6 shows its own rule on itself alone, replacing the hint, and the month rules
// of table 7 whose tariff row it is a component of on their rows.
TEST_F(RowChecks2015, TheRateShowsItsRuleAndTheRulesOfTheTariffRow) {
    marks.hints[QStringLiteral("vgrRATE_MIS")] = QStringLiteral("[150610]  прежняя");
    for (int id : {300600, 1507041, 1507042})
        rules.broken[id] = QStringLiteral("тариф");
    checks.AllLogicRelat(QStringLiteral("vgrRATE_MIS"));
    EXPECT_EQ(hint("vgrRATE_MIS"), QStringLiteral("[300600]  тариф"));
    EXPECT_TRUE(hint("vgrT7R6C1").contains(QStringLiteral("[1507041]")));
    EXPECT_TRUE(hint("vgrT7R7C1").contains(QStringLiteral("[1507042]")));
    EXPECT_TRUE(hint("vgrT6P1C10").contains(QStringLiteral("[1507041]")));
    EXPECT_FALSE(hint("vgrRATE_MIS").contains(QStringLiteral("[1507041]")));
}

TEST_F(RowChecks2015, TheMonthRulesTakeTheRowsOfTheTariffCode) {
    const struct {
        const char *code;
        const char *row;
        int asked;
    } cases[] = {{"081", "vgrCH1", 1}, {"081", "vgrT3P4C4", 0}, {"071", "vgrT3P4C4", 1}, {"071", "vgrS9_1", 1},
                 {"0", "vgrCH1", 0},   {"011", "vgrCH1", 0},    {"201", "vgrCH1", 0},    {"181", "vgrS9_1", 0}};
    for (const auto &c : cases) {
        rules.asked.clear();
        marks.values[QStringLiteral("VGRTAXTYPE")] = QString::fromLatin1(c.code);
        checks.AllLogicRelat(QLatin1String(c.row));
        EXPECT_EQ(rules.asked[1501041], c.asked) << c.code << " " << c.row;
        EXPECT_EQ(rules.asked[1501042], 0) << c.code << " " << c.row;
    }
}

TEST_F(RowChecks2015, ARowNamedTwiceIsMarkedOnce) {
    const ResolvedRule *r = checks.rule(150807);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rowNames.count(QStringLiteral("vgrT8P10C4")), 2);
    rules.broken[150807] = QStringLiteral("сумма");
    checks.AllLogicRelat(QStringLiteral("vgrT6R3C2"));
    EXPECT_EQ(hint("vgrT8P10C4"), QStringLiteral("[150807]  сумма"));
    EXPECT_EQ(marks.log.count(QStringLiteral("[150807]  сумма")), 1);
}

// A change of the patents (the data module's handlers name vgrT43) shows the patents' rules on
// the table's row and those with the patent lines of table 3 on them too.
TEST_F(RowChecks2015, APatentsEditMarksTheTablesRowAndThePatentLines) {
    marks.hints[QStringLiteral("vgrT43")] = QStringLiteral("[144500]  прежняя\r\n[150000]  чужая");
    for (int id = 144500; id <= 144505; ++id)
        rules.broken[id] = QStringLiteral("патент %1").arg(id);
    checks.CheckRows({QStringLiteral("vgrT43")});
    EXPECT_TRUE(hint("vgrT43").startsWith(QStringLiteral("[1445")));
    EXPECT_FALSE(hint("vgrT43").contains(QStringLiteral("прежняя")));
    const std::pair<const char *, int> lines[] = {{"vgrS8", 144502}, {"vgrS8_1", 144503}, {"vgrS8_2", 144504}, {"vgrS8_3", 144505}};
    for (const auto &[row, id] : lines) {
        EXPECT_TRUE(hint(row).contains(u'[' + QString::number(id) + u']')) << row;
        EXPECT_EQ(marks.mark(QLatin1String(row)), RowMark::Broken) << row;
    }
}

TEST_F(RowChecks2015, TheHeadcountFormulasCompareStrictlyAndAddNoSecondLine) {
    const struct {
        const char *total, *part;
        int rule;
        const char *partRow;
        bool fails;
    } cases[] = {{"12", "12", 150001, "vgrT1R2C2", false}, {"10", "12", 150001, "vgrT1R2C2", true},
                 {"", "1", 150002, "vgrT1R4C2", true},     {"5,5", "5", 150003, "vgrT1R6C2", false}};
    for (const auto &c : cases) {
        marks.hints.clear();
        marks.values[QStringLiteral("VGRT1R1C2")] = QString::fromLatin1(c.total);
        marks.values[QString::fromLatin1(c.partRow).toUpper()] = QString::fromLatin1(c.part);
        checks.AllLogicRelat(QLatin1String(c.partRow));
        const QString marker = u'[' + QString::number(c.rule) + u']';
        EXPECT_EQ(hint(c.partRow).count(marker), c.fails ? 1 : 0) << c.total << " / " << c.part;
        EXPECT_EQ(hint("vgrT1R1C2").count(marker), c.fails ? 1 : 0) << c.total << " / " << c.part;
    }
    // The checker's own line of the same rule is not doubled by the formula's.
    marks.hints.clear();
    rules.broken[150001] = QStringLiteral("Женщин больше чем всего численность сотрудников");
    checks.AllLogicRelat(QStringLiteral("vgrT1R2C2"));
    EXPECT_EQ(hint("vgrT1R2C2").count(QStringLiteral("[150001]")), 1);
}

TEST_F(RowChecks2015, ARaisingRuleStopsTheFullCheckWithTheCommandEnabled) {
    rules.raising[150101] = QStringLiteral("Компонент vgrS2R1 не найден");
    checks.CheckAllRows();
    ASSERT_EQ(marks.errors.size(), 1);
    EXPECT_TRUE(marks.errors.front().contains(QStringLiteral("Компонент vgrS2R1 не найден")));
    EXPECT_TRUE(marks.commandEnabled);
    EXPECT_EQ(marks.busy, 0);
    EXPECT_EQ(rules.asked[150903], 0); // the rows of table 9 were not reached
}

TEST(RowLines2015, TheLinesOfARuleAreRemovedAndTheRestJoinedByCrLf) {
    const struct {
        const char16_t *text, *marker, *result;
    } cases[] = {
        {u"[150001]  a\n\r[150002]  b", u"[150001]", u"[150002]  b"},
        {u"[1]  a\n\r[2]  b\n\r[150001]  c", u"[150001]", u"[1]  a\r\n[2]  b"},
        {u"[150001]  a\r\n[150001]  b", u"[150001]", u""},
        {u"", u"[150001]", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveRuleLines(QString::fromUtf16(c.text), QString::fromUtf16(c.marker)), QString::fromUtf16(c.result))
            << QString::fromUtf16(c.text).toStdString();
    for (const auto &[in, out] : {std::pair{QStringList{"A", "B", "A", "B"}, QStringList{"A", "B"}},
                                  std::pair{QStringList{"X", "A", "A"}, QStringList{"X", "A"}}}) {
        QStringList list = in;
        RemoveDuplicates(list);
        EXPECT_EQ(list, out);
    }
}

} // namespace

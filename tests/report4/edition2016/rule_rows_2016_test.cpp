// The 2016 rule-row table against the editor's rows, and the row checks it drives with a fake
// window and a fake checker.
#include <report4/edition2016/tables_2016.h>
#include <report4/editor/row_checks.h>
#include <tests/report4/editor/fake_row_marks.h>

#include <report4/common/map_f4.h>
#include <report4/ratios/ratios2016/equal_f4_2016.h>

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Report4::Editor;
using namespace Report4::Edition2016;
using Report4::Common::F4Map;
using Report4::Common::MapEdition;

QSet<QString> editorRowNames2016() {
    QSet<QString> names;
    for (const EditionRow &r : editorRows2016())
        if (!r.isCategory)
            names.insert(r.name.toUpper());
    return names;
}

TEST(RuleRows2016, EveryRowOfTheRatioAndMonthTablesIsARowOfTheEditor) {
    const QSet<QString> rows = editorRowNames2016();
    const F4Map &map = F4Map::forEdition(MapEdition::F2016);
    const std::vector<ResolvedRule> resolved = resolveRules(ruleRows2016(), map);
    const std::vector<int> &ids = Report4::Common::TEqualF42016::RuleIds();
    for (const ResolvedRule &r : resolved) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), r.ruleId), ids.end()) << r.ruleId;
        for (const QString &name : r.rowNames)
            if (name != u"vgrINSDEBTC") // line 19 of table 1 keeps the form's name vgrINSDEBT
                EXPECT_TRUE(rows.contains(name.toUpper())) << r.ruleId << " " << name.toStdString();
    }
    for (int code : {51, 71, 81, 91, 101, 121, 131, 141, 151, 161, 171, 181, 191, 201})
        for (int month = 1; month <= 3; ++month)
            for (const QString &name : monthRuleRows2016(code, month))
                EXPECT_TRUE(rows.contains(name.toUpper())) << code << " " << name.toStdString();
    // The rows of tables 4, 4.1 and 4.2 carry the "vgrn" prefix.
    EXPECT_TRUE(rows.contains(QStringLiteral("VGRNOKV_S1")));
    EXPECT_FALSE(rows.contains(QStringLiteral("VGROKV_S1")));
}

// The form's texts on a few rows of each table: the line sums and quotients the ratios check, the
// month cells of a split line, and the parts of column 1 of table 1.
TEST(RuleRows2016, TheRowsCarryTheFormsLineTexts) {
    const std::pair<const char *, const char16_t *> cases[] = {
        {"T1P8", u"8. Всего (сумма строк 1+2+3+4+5+6+7)"},
        {"KRVDEBTC", u"9. Разница строк 18 и 8 по графе 3 (сумма строк 10 и 11)"},
        {"S2R19", u"12. Сумма строк 13 и 14 по графе 3"},
        {"T1P18", u"18. Всего (сумма строк 12+15+16+17)"},
        {"INSDEBTC", u"19. Разница строк 8 и 18 по графе 3"},
        {"S2R21", u"Строка 15, графа 1: на начало отчетного периода"},
        {"T1P161", u"Строка 16, графа 1: за последние три месяца отчетного периода"},
        {"CH2", u"Строка 2, графа 1, 2-й месяц"},
        {"S2R1", u"Строка 1 графа 3"},
        {"T3P4C5", u"4. Сумма строк 1, 2, 3 по графе 5"},
        {"S7", u"Строка 6 графа 3: Всего"},
        {"S9_2", u"Строка 8 графа 5: 2 месяц"},
        {"IT_WRK_CNT", u"1. Среднесписочная численность работников"},
        {"T42P4C4", u"4. (строка 3 / строка 2) * 100, графа 4"},
        {"t43p3c3", u"3. (строка 2 / строка 1) * 100"},
        {"T44P5C3", u"5. (сумма строк 2+3+4 / строка 1) * 100, графа 3"},
        {"NC_T1R3C2", u"1. Всего (сумма строк 2+3)"},
        {"I3", u"4. Выплаты в пользу работающих инвалидов, 3-й месяц"},
        {"T6P1C10", u"9. Тариф с учетом скидки и надбавки: строка 5 * (1 – строка 6 / 100 + строка 7 / 100)"},
        {"T7P2C1", u"2. Начисленные страховые взносы: за последние три месяца отчетного периода"},
        {"T7R6C1", u"2. Начисленные страховые взносы, 2-й месяц"},
        {"T7P14C3", u"18. Всего (сумма строк 12+15+16+17)"},
        {"T7R34C1", u"19. Разница строк 8 и 18 по графе 3"},
        {"T8P10C4", u"10. Сумма строк 1, 4, 7, 9 по графе 4"},
        {"T9P4C3", u"4. Сумма строк 1 и 3 по графе 3"},
        {"ATT_C1", u"Общее количество рабочих мест страхователя"},
        {"VOKVED1", u"Код по ОКВЭД (статья 58)"},
    };
    for (const auto &[field, caption] : cases) {
        // The field as an unlabelled field of the report's data set labels it: by its name.
        const QString name = QLatin1String(field);
        EXPECT_EQ(rowCaption2016(name, 2016, 3, name).toStdString(), QString::fromUtf16(caption).toStdString())
            << field;
    }
}

// However the report's data set labels its fields, no row the window shows is captioned by the bare
// name of its field.
TEST(RuleRows2016, NoShownRowIsCaptionedByItsFieldName) {
    for (int quarter : {2, 3})
        for (const EditionRow &r : editorRows2016()) {
            if (r.isCategory || r.field.isEmpty() || r.hidden || !r.shown.holds(2016, quarter))
                continue;
            const QString caption = rowCaption(r, 2016, quarter, r.field);
            EXPECT_FALSE(caption.isEmpty()) << r.name.toStdString();
            EXPECT_NE(caption.compare(r.field, Qt::CaseInsensitive), 0) << r.name.toStdString();
        }
}

TEST(RuleRows2016, TheMonthRatiosTakeTheRowsOfTheTariffCode) {
    const struct {
        int code, month;
        QStringList rows;
    } cases[] = {
        {51, 1, {"vgrTAXTYPE", "vgrCH1", "vgrT3P4C4", "vgrS9_1"}},
        {81, 2, {"vgrTAXTYPE", "vgrCH2"}},
        {131, 3, {"vgrTAXTYPE", "vgrCH3", "vgrT3P4C6", "vgrS7_3", "vgrS9_3"}},
        {141, 1, {"vgrTAXTYPE", "vgrCH1", "vgrT3P4C4", "vgrS6_1", "vgrS9_1"}},
        {171, 2, {"vgrTAXTYPE", "vgrCH2", "vgrT3P4C5", "vgrS8_2", "vgrS9_2"}},
        {201, 3, {"vgrTAXTYPE", "vgrCH3", "vgrT3P4C6"}},
        {0, 1, {}},
        {52, 1, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(monthRuleRows2016(c.code, c.month), c.rows) << c.code << " " << c.month;
}

class RowChecks2016 : public ::testing::Test {
protected:
    const F4Map &map = F4Map::forEdition(MapEdition::F2016);
    Testing::FakeRowMarks marks{editorRows2016()};
    Testing::FakeRuleAnswers rules;
    TRowChecks checks{marks, rules, map, resolveRules(ruleRows2016(), map)};
};

TEST_F(RowChecks2016, TheHeadcountFormulaComparesTheRowsAsNumbersEmptyCountingZero) {
    const QString total = QStringLiteral("vgrT1R1C2"), women = QStringLiteral("vgrT1R2C2");
    const QString line = QStringLiteral("[150001]  Женщин больше чем всего численность сотрудников");
    const struct {
        const char *total, *women;
        bool fails;
    } cases[] = {{"10", "12", true}, {"", "1", true}, {"", "", false}, {"12,5", "12", false},
                 {"12.5", "13,5", true}, {"5", "5", false}};
    for (const auto &c : cases) {
        marks.values[total.toUpper()] = QString::fromLatin1(c.total);
        marks.values[women.toUpper()] = QString::fromLatin1(c.women);
        checks.AllLogicRelat(women);
        for (const QString &row : {total, women}) {
            EXPECT_EQ(marks.hints.value(row).contains(line), c.fails) << c.total << " / " << c.women << " " << row.toStdString();
            EXPECT_EQ(marks.hints.value(row).count(QStringLiteral("[150001]")), c.fails ? 1 : 0) << c.total << " / " << c.women;
        }
        EXPECT_TRUE(marks.errors.isEmpty());
    }
}

TEST_F(RowChecks2016, APatentsRatioReplacesTheWholeHint) {
    const QString row = QStringLiteral("vgrT43");
    marks.hints[row] = QStringLiteral("[144500]  прежняя\r\n[150000]  чужая");
    rules.broken[144501] = QStringLiteral("нет патента");
    checks.AllLogicRelat(row);
    EXPECT_EQ(marks.hints.value(row), QStringLiteral("[144501]  нет патента"));
    EXPECT_EQ(marks.mark(row), RowMark::Broken);
}

TEST_F(RowChecks2016, AComponentMarksTheRatiosRowsButNotItself) {
    rules.broken[150307] = QStringLiteral("база");
    checks.AllLogicRelat(QStringLiteral("vgrS2"));
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrT3P4C3")).startsWith(QStringLiteral("[150307]")));
    EXPECT_FALSE(marks.hints.value(QStringLiteral("vgrS2")).contains(QStringLiteral("[150307]")));
    // The full check knows no components: S2 is marked only by its own ratios.
    rules.broken[150303] = QStringLiteral("строка 2");
    checks.CheckAllRows();
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrS2")).contains(QStringLiteral("[150303]")));
    EXPECT_FALSE(marks.hints.value(QStringLiteral("vgrS2")).contains(QStringLiteral("[150307]")));
    EXPECT_EQ(marks.log.count(u'[' + QStringLiteral("150307]  база")), 1);
}

TEST_F(RowChecks2016, TheMonthRatiosAreOfferedByTheTariffCodeShown) {
    const struct {
        const char *code;
        int asked;
    } cases[] = {{"081", 1}, {"0", 0}, {"", 0}, {"052", 0}, {"181", 1}};
    for (const auto &c : cases) {
        rules.asked.clear();
        marks.values[QStringLiteral("VGRTAXTYPE")] = QString::fromLatin1(c.code);
        checks.AllLogicRelat(QStringLiteral("vgrCH1"));
        EXPECT_EQ(rules.asked[1501041], c.asked) << c.code;
        EXPECT_EQ(rules.asked[1501042], 0) << c.code;
    }
}

TEST_F(RowChecks2016, TheRateRowsShowTheirRatioDirectly) {
    for (const auto &[row, id] : {std::pair{u"vgrRATE_MIS", 300600}, {u"vgrRATE_DEC", 30060001}, {u"vgrRATE_INC", 30060002}}) {
        const QString name = QString::fromUtf16(row);
        marks.hints[name] = QStringLiteral("[160602]  прежняя");
        rules.broken[id] = QStringLiteral("ставка");
        checks.AllLogicRelat(name);
        EXPECT_TRUE(marks.hints.value(name).contains(u'[' + QString::number(id) + u']')) << id;
    }
}

} // namespace

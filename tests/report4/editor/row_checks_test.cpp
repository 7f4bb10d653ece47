#include <report4/edition2017/tables_2017.h>
#include <report4/editor/row_checks.h>

#include <report4/common/map_f4.h>
#include <report4/common/report_error.h>

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace Report4::Editor;
using Report4::Common::F4Map;
using Report4::Common::MapEdition;

// The rows of the 2017 editor without a window: hints, marks and the log kept in memory.
class FakeMarks : public IRowMarks {
public:
    FakeMarks() {
        for (const EditionRow &r : Report4::Edition2017::editorRows2017())
            if (!r.isCategory) {
                rows << r.name;
                if (!r.focusable)
                    readOnly.insert(r.name);
            }
    }
    QStringList editorRowNames() const override { return rows; }
    QString findEditorRow(const QString &name) const override {
        for (const QString &r : rows)
            if (r.compare(name, Qt::CaseInsensitive) == 0)
                return r;
        return {};
    }
    QString rowHint(const QString &row) const override { return hints.value(row); }
    void setRowHint(const QString &row, const QString &hint) override { hints[row] = hint; }
    bool isReadOnlyRow(const QString &row) const override { return readOnly.contains(row); }
    void setRowMark(const QString &row, RowMark mark) override { marks[row] = mark; }
    QString logText() const override { return log.join(QStringLiteral("\r\n")); }
    void setLogText(const QString &text) override {
        log = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        if (log == QStringList{QString()})
            log.clear();
    }
    void appendLogLine(const QString &line) override { log << line; }
    void clearLog() override { log.clear(); }
    void setDetailControlsEnabled(bool enabled) override { detailOff += enabled ? -1 : 1; }
    void setCheckCommandEnabled(bool enabled) override { commandEnabled = enabled; }
    void setBusy(bool busy) override { this->busy += busy ? 1 : -1; }
    void showCheckError(const QString &text) override { errors << text; }

    RowMark mark(const QString &row) const { return marks.value(row, RowMark::Normal); }

    QStringList rows;
    QSet<QString> readOnly;
    QHash<QString, QString> hints;
    QHash<QString, RowMark> marks;
    QStringList log;
    QStringList errors;
    int detailOff = 0;
    int busy = 0;
    bool commandEnabled = true;
};

// A checker whose answers the test sets; it counts the questions and can fail on one rule.
class FakeRules : public IRuleEvaluator {
public:
    explicit FakeRules(const FakeMarks &marks) : m_marks(marks) {}
    QString ruleMessage(int ruleId) override {
        ++asked[ruleId];
        commandSeenEnabled = commandSeenEnabled && m_marks.commandEnabled;
        if (ruleId == failing)
            throw Report4::Common::ReportError(QStringLiteral("Компонент vgrX не найден"));
        const auto it = broken.find(ruleId);
        return it == broken.end() ? QString() : u'[' + QString::number(ruleId) + QStringLiteral("]  ") + it->second;
    }
    std::map<int, QString> broken;
    std::map<int, int> asked;
    int failing = 0;
    bool commandSeenEnabled = true;

private:
    const FakeMarks &m_marks;
};

class RowChecks : public ::testing::Test {
protected:
    const F4Map &map = F4Map::forEdition(MapEdition::F2017);
    FakeMarks marks;
    FakeRules rules{marks};
    TRowChecks checks{marks, rules, map, resolveRules(Report4::Edition2017::ruleRows2017(), map)};

    QStringList hintLines(const QString &row) const {
        return marks.hints.value(row).split(QStringLiteral("\r\n")).join(u'\r').split(u'\r');
    }
};

// The rows of every rule as the cell map gives them.
const std::vector<std::pair<int, QStringList>> kRuleRows = {
    {170001, {"vgrVOKVED"}},
    {170002, {"vgrVOKVED", "vgrT55"}},
    {170003, {"vgrT1R4C2", "vgrT1R5C2"}},
    {170004, {"vgrT1R6C2", "vgrMED_C1"}},
    {170101, {"vgrT6P1C10", "vgrRATE_MIS", "vgrRATE_DEC", "vgrRATE_INC"}},
    {170102, {"vgrRATE_MIS"}},
    {170103, {"vgrNC_T1R3C2"}},
    {170104, {"vgrNC_T1R3C2", "vgrNC1_C1", "vgrNC2_C2", "vgrNC3_C3"}},
    {170105, {"vgrNC_T1R3C2", "vgrNC", "vgrT1R3C2"}},
    {170106, {"vgrNC1_C1", "vgrNC1", "vgrC1"}},
    {170107, {"vgrNC2_C2", "vgrNC2", "vgrC2"}},
    {170108, {"vgrNC3_C3", "vgrNC3", "vgrC3"}},
    {170109, {"vgrNC"}},
    {170110, {"vgrNC", "vgrNC1", "vgrNC2", "vgrNC3"}},
    {170111, {"vgrNC", "vgrT55"}},
    {170112, {"vgrT1R3C2"}},
    {170113, {"vgrT1R3C2", "vgrC1", "vgrC2", "vgrC3"}},
    {170114, {"vgrT1R3C2", "vgrT55"}},
    {170115, {"vgrC1", "vgrT55"}},
    {170116, {"vgrC2", "vgrT55"}},
    {170117, {"vgrC3", "vgrT55"}},
    {170118, {"vgrT1R5C2"}},
    {170119, {"vgrT1R5C2", "vgrI1", "vgrI2", "vgrI3"}},
    {170120, {"vgrT1R5C2", "vgrT1R3C2"}},
    {170121, {"vgrT1R5C2", "vgrT1R4C2"}},
    {170122, {"vgrT1R5C2", "vgrT55"}},
    {170123, {"vgrI1", "vgrT55"}},
    {170124, {"vgrI2", "vgrT55"}},
    {170125, {"vgrI3", "vgrT55"}},
    {171101, {"vgrT1R3C2", "vgrT61"}},
    {171102, {"vgrT61"}},
    {171103, {"vgrT61"}},
    {171104, {"vgrT61"}},
    {171105, {"vgrT61"}},
    {171106, {"vgrT1R5C2", "vgrT61"}},
    {170201, {"vgrT7R1C1"}},
    {170202, {"vgrT7R3C1"}},
    {170203, {"vgrT7P2C3", "vgrT7R3C1", "vgrT7P2C1"}},
    {1702041, {"vgrT7R5C1", "vgrC1", "vgrI1", "vgrT6P1C10", "vgrT61"}},
    {1702042, {"vgrT7R6C1", "vgrC2", "vgrI2", "vgrT6P1C10", "vgrT61"}},
    {1702043, {"vgrT7R7C1", "vgrC3", "vgrI3", "vgrT6P1C10", "vgrT61"}},
    {170205, {"vgrT7P2C3", "vgrT61"}},
    {170206, {"vgrT7P8C3", "vgrT7R1C1", "vgrT7R41C1", "vgrT7P2C3", "vgrT7R9C1", "vgrT7R13C1", "vgrT7R11C1", "vgrT7R16C1", "vgrT7R17C61"}},
    {170207, {"vgrT7R18C1"}},
    {170208, {"vgrT7R18C1", "vgrT7P10", "vgrT7R39C1"}},
    {170209, {"vgrT7P10", "vgrT7P13", "vgrT7P11C3"}},
    {170210, {"vgrT7R39C1", "vgrT7R40C1", "vgrT7P12C3"}},
    {170211, {"vgrT7R19C1"}},
    {170212, {"vgrT7R19C1", "vgrT7P13", "vgrT7R40C1"}},
    {170213, {"vgrT7P13"}},
    {170214, {"vgrT7R40C1"}},
    {170215, {"vgrT7R21C1"}},
    {170216, {"vgrT7P11C3"}},
    {170217, {"vgrT7P11C3", "vgrT8P10C4"}},
    {170218, {"vgrT7R27C1"}},
    {170219, {"vgrT7P12C3"}},
    {170220, {"vgrT7P14C3", "vgrT7R19C1", "vgrT7R42C1", "vgrT7P11C3", "vgrT7P12C3", "vgrT7P14C3"}},
    {170221, {"vgrT7R34C1"}},
    {170222, {"vgrT7R35C1", "vgrT7R34C1"}},
    {170223, {"vgrT7P8C3", "vgrT7R18C1", "vgrT7P14C3", "vgrT7R34C1"}},
    {170301, {"vgrT6R3C1", "vgrT6R13C1", "vgrT6R4C1"}},
    {170302, {"vgrT6R3C2", "vgrT6R13C2", "vgrT6R4C2"}},
    {170303, {"vgrT6R8C1", "vgrT6R14C1", "vgrT6R9C1"}},
    {170304, {"vgrT6R8C2", "vgrT6R14C2", "vgrT6R9C2"}},
    {170305, {"vgrT6R5C1", "vgrT6R6C1"}},
    {170306, {"vgrT6R5C2", "vgrT6R6C2"}},
    {170307, {"vgrT8P10C4", "vgrT6R3C2", "vgrT6R8C2", "vgrT6R5C2", "vgrT6R10C2"}},
    {170308, {"vgrT6R11C2", "vgrT8P10C4"}},
    {170401, {"vgrM2", "vgrM1"}},
    {170402, {"vgrT9P4C3", "vgrM1", "vgrM3"}},
    {170403, {"vgrM5", "vgrT9P4C3"}},
    {170501, {"vgrATT_C1", "vgrATT_C2"}},
    {170502, {"vgrATT_C2", "vgrATT_CL3", "vgrATT_CL4"}},
    {170503, {"vgrMED_C1", "vgrMED_C2"}},
    {170504, {"vgrMED_C1", "vgrT1R6C2"}},
    {170505, {"vgrMED_C1", "vgrT1R6C2"}},
    {175501, {"vgrT55", "vgrRATE_MIS"}},
    {175502, {"vgrT55", "vgrRATE_DEC"}},
    {175503, {"vgrT55", "vgrRATE_INC"}},
};

TEST_F(RowChecks, EveryRuleResolvesToRowsOfTheEditorInTheCheckersOrder) {
    const auto &resolved = checks.rules();
    ASSERT_EQ(resolved.size(), 79u);
    ASSERT_EQ(resolved.size(), kRuleRows.size());
    for (size_t i = 0; i < resolved.size(); ++i) {
        EXPECT_EQ(resolved[i].ruleId, kRuleRows[i].first);
        EXPECT_EQ(resolved[i].rowNames, kRuleRows[i].second) << resolved[i].ruleId;
        for (const QString &name : resolved[i].rowNames)
            EXPECT_FALSE(marks.findEditorRow(name).isEmpty()) << resolved[i].ruleId << " " << name.toStdString();
    }
}

TEST_F(RowChecks, AChangeShowsTheRuleOnEveryRowOfItAndTheTotalsItFeedsOnTheirOwnRows) {
    rules.broken = {{1702041, QStringLiteral("месяц 1")},
                    {170203, QStringLiteral("итог строки 2")},
                    {170205, QStringLiteral("строка 2 и таблица 1.1")},
                    {170206, QStringLiteral("итог 8")},
                    {170223, QStringLiteral("строка 19")}};
    checks.AllLogicRelat(QStringLiteral("vgrT7R5C1"));

    EXPECT_EQ(marks.hints.value(QStringLiteral("vgrT7R5C1")), QStringLiteral("[1702041]  месяц 1"));
    EXPECT_EQ(marks.mark(QStringLiteral("vgrT7R5C1")), RowMark::Broken);
    for (const char *row : {"vgrC1", "vgrI1", "vgrT6P1C10", "vgrT61"}) {
        EXPECT_TRUE(marks.hints.value(QString::fromLatin1(row)).contains(QStringLiteral("[1702041]  месяц 1"))) << row;
        EXPECT_EQ(marks.mark(QString::fromLatin1(row)), RowMark::Broken) << row;
    }
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrT7P2C3")).contains(QStringLiteral("[170203]")));
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrT7P2C3")).contains(QStringLiteral("[170205]")));
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrT7P8C3")).contains(QStringLiteral("[170206]")));
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrT7P8C3")).contains(QStringLiteral("[170223]")));
    // The log keeps one line per rule.
    EXPECT_EQ(marks.log.filter(QStringLiteral("[1702041]")).size(), 1);
    EXPECT_EQ(marks.log.filter(QStringLiteral("[170206]")).size(), 1);
    // One question per rule in one check, however many rows show it.
    for (const auto &[id, n] : rules.asked)
        EXPECT_EQ(n, 1) << id;
    EXPECT_EQ(marks.detailOff, 0);
}

TEST_F(RowChecks, AHoldingRatioTakesItsLinesFromEveryRowAndTheLog) {
    rules.broken = {{1702041, QStringLiteral("месяц 1")}, {170115, QStringLiteral("СКЕ месяц 1")}};
    checks.AllLogicRelat(QStringLiteral("vgrT7R5C1"));
    checks.AllLogicRelat(QStringLiteral("vgrC1"));
    ASSERT_EQ(hintLines(QStringLiteral("vgrC1")).size(), 2);

    rules.broken.erase(1702041);
    checks.AllLogicRelat(QStringLiteral("vgrT7R5C1"));
    EXPECT_EQ(marks.hints.value(QStringLiteral("vgrC1")), QStringLiteral("[170115]  СКЕ месяц 1"));
    EXPECT_EQ(marks.mark(QStringLiteral("vgrC1")), RowMark::Broken);
    EXPECT_TRUE(marks.hints.value(QStringLiteral("vgrT7R5C1")).isEmpty());
    EXPECT_EQ(marks.mark(QStringLiteral("vgrT7R5C1")), RowMark::Normal);
    // Calculated and unbound rows go back to their read-only look.
    EXPECT_EQ(marks.mark(QStringLiteral("vgrT6P1C10")), RowMark::ReadOnly);
    EXPECT_EQ(marks.mark(QStringLiteral("vgrT61")), RowMark::ReadOnly);
    EXPECT_TRUE(marks.log.filter(QStringLiteral("[1702041]")).isEmpty());
}

TEST_F(RowChecks, ARuleTakesOnlyTheLogLinesOfItsOwnMarker) {
    // Lines whose start only looks like the rule's marker stay where they are; the rule's old line
    // goes and its new one comes last.
    marks.log = {QStringLiteral("[1702041]  старая"), QStringLiteral("[01702041] a"), QStringLiteral("[1702041x] b"),
                 QStringLiteral("[-0] c"), QStringLiteral("[-5] d"), QStringLiteral("без отметки")};
    rules.broken = {{1702041, QStringLiteral("месяц 1")}};
    checks.AllLogicRelat(QStringLiteral("vgrT7R5C1"));
    EXPECT_EQ(marks.log, (QStringList{QStringLiteral("[01702041] a"), QStringLiteral("[1702041x] b"), QStringLiteral("[-0] c"),
                                      QStringLiteral("[-5] d"), QStringLiteral("без отметки"),
                                      QStringLiteral("[1702041]  месяц 1")}));
}

TEST_F(RowChecks, TheFullCheckMarksEveryBrokenRuleAndBuildsTheLogAnew) {
    marks.log = {QStringLiteral("[170000]  старая строка")};
    rules.broken = {{170101, QStringLiteral("тариф")}, {170401, QStringLiteral("таблица 4")}};
    checks.CheckAllRows();
    EXPECT_EQ(marks.log.size(), 2);
    for (const char *row : {"vgrT6P1C10", "vgrRATE_MIS", "vgrRATE_DEC", "vgrRATE_INC", "vgrM1", "vgrM2"})
        EXPECT_EQ(marks.mark(QString::fromLatin1(row)), RowMark::Broken) << row;
    EXPECT_FALSE(rules.commandSeenEnabled);
    EXPECT_TRUE(marks.commandEnabled);
    EXPECT_EQ(marks.busy, 0);
    EXPECT_FALSE(checks.checkingAll());
    for (const auto &[id, n] : rules.asked)
        EXPECT_EQ(n, 1) << id;
}

TEST_F(RowChecks, AFullCheckEndsWithTheErrorAndTheCommandEnabledAgain) {
    rules.failing = 170301;
    checks.CheckAllRows();
    ASSERT_EQ(marks.errors.size(), 1);
    EXPECT_TRUE(marks.errors[0].startsWith(QStringLiteral("Ошибка заключается в поле vgr")));
    EXPECT_TRUE(marks.errors[0].contains(QStringLiteral("Компонент vgrX не найден")));
    EXPECT_TRUE(marks.commandEnabled);
    EXPECT_EQ(marks.busy, 0);
    EXPECT_EQ(marks.detailOff, 0);
    EXPECT_FALSE(checks.checkingAll());
}

TEST_F(RowChecks, CheckRowsSkipsNamesThatAreNoEditorRow) {
    rules.broken = {{170401, QStringLiteral("таблица 4")}};
    checks.CheckRows({QStringLiteral("vgrNoSuchRow"), QStringLiteral("cxDecode"), QStringLiteral("VGRM2")});
    EXPECT_EQ(marks.mark(QStringLiteral("vgrM2")), RowMark::Broken);
    EXPECT_EQ(marks.mark(QStringLiteral("vgrM1")), RowMark::Broken);
    EXPECT_TRUE(marks.errors.isEmpty());
    EXPECT_EQ(marks.busy, 0);
}

TEST_F(RowChecks, TheBenefitFlagRenewsTheMonthHintsAndMarksTheRulesOwnRows) {
    marks.hints[QStringLiteral("vgrT7R5C1")] = QStringLiteral("[170202]  другая");
    rules.broken = {{1702041, QStringLiteral("месяц 1")}};
    checks.HintShow(QStringLiteral("vgrT7R5C1"), 1702041, false);
    EXPECT_EQ(marks.hints.value(QStringLiteral("vgrT7R5C1")), QStringLiteral("[1702041]  месяц 1"));
    for (const char *row : {"vgrC1", "vgrI1", "vgrT6P1C10", "vgrT61"})
        EXPECT_EQ(marks.mark(QString::fromLatin1(row)), RowMark::Broken) << row;
    EXPECT_EQ(checks.HintShow(QStringLiteral("vgrNoSuchRow"), 1702041, false), QString());
}

TEST(RowCheckText, RemoveRuleLinesDropsOnlyLinesThatBeginWithTheMarker) {
    const struct {
        const char *text, *marker, *expected;
    } cases[] = {
        {"", "[170101]", ""},
        {"[170101]  a", "[170101]", ""},
        {"[170101]  a\n\r[170102]  b", "[170101]", "[170102]  b"},
        {"[170102]  b\n\r[170101]  a", "[170101]", "[170102]  b"},
        {"[170102]  b\r\n[170103]  c", "[170101]", "[170102]  b\r\n[170103]  c"},
        // A message may end with an amount in brackets that reads as another rule's id.
        {"[170104]  Сумма не равна [170105]\n\r[170105]  d", "[170105]", "[170104]  Сумма не равна [170105]"},
        {"  [170101]  a  \r\n x ", "[170101]", "x"},
        {"[1701011]  long id", "[170101]", "[1701011]  long id"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveRuleLines(QString::fromUtf8(c.text), QString::fromUtf8(c.marker)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(RowCheckText, RowNameInListStripsThePrefixAnywhereAndIgnoresCase) {
    const QStringList names{QStringLiteral("T7R5C1"), QStringLiteral("m2"), QStringLiteral("NC")};
    const struct {
        const char *name;
        bool found;
    } cases[] = {{"vgrT7R5C1", true}, {"vgrt7r5c1", true}, {"VGRT7R5C1", false}, {"vgrnM2", true}, {"vgrM2", true},
                 {"vgrNC", true},     {"vgrnNC", true},    {"T7R5C1", false}, {"vgrT7R6C1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(RowNameInList(QString::fromLatin1(c.name), names), c.found) << c.name;
    // A name with neither prefix compares as the empty text.
    EXPECT_TRUE(RowNameInList(QStringLiteral("T7R5C1"), {QString()}));
}

TEST(RowCheckText, RemoveDuplicatesKeepsTheFirstOfEachInOrder) {
    QStringList list{QStringLiteral("C1"), QStringLiteral("I1"), QStringLiteral("C1"), QStringLiteral("T61"),
                     QStringLiteral("I1")};
    RemoveDuplicates(list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("C1"), QStringLiteral("I1"), QStringLiteral("T61")}));
}

} // namespace

// The step kinds of the row checks over a small table of the test's own, the table-driven row
// logic of an editor without a cell map, and the choice of the checker by period.
#include <report4/editor/checker_choice.h>
#include <report4/editor/row_checks.h>
#include <report4/editor/row_logic.h>

#include <report4/common/map_f4.h>

#include <QHash>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Report4::Editor;
using Report4::Common::Cmp;
using Report4::Common::F4Map;
using Report4::Common::MapEdition;
using Report4::Common::Period;
using Report4::Common::ReportDataSet;

class FakeMarks : public IRowMarks {
public:
    QStringList editorRowNames() const override { return rows; }
    QString findEditorRow(const QString &name) const override {
        for (const QString &r : rows)
            if (r.compare(name, Qt::CaseInsensitive) == 0)
                return r;
        return {};
    }
    QString rowHint(const QString &row) const override { return hints.value(row); }
    void setRowHint(const QString &row, const QString &hint) override { hints[row] = hint; }
    bool isReadOnlyRow(const QString &) const override { return false; }
    void setRowMark(const QString &row, RowMark mark) override {
        marks[row] = mark;
        if (mark == RowMark::Broken)
            ++brokenMarks[row];
    }
    QString logText() const override { return log.join(QStringLiteral("\r\n")); }
    void setLogText(const QString &text) override { log = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n")); }
    void appendLogLine(const QString &line) override { log << line; }
    void clearLog() override { log.clear(); }
    void setDetailControlsEnabled(bool) override {}
    void setCheckCommandEnabled(bool) override {}
    void setBusy(bool b) override { busy += b ? 1 : -1; }
    void showCheckError(const QString &text) override { errors << text; }
    QVariant rowValue(const QString &row) const override { return values.value(row); }
    QString detailHint(ReportDataSet ds) const override { return gridHints.value(int(ds)); }
    void setDetailHint(ReportDataSet ds, const QString &hint) override { gridHints[int(ds)] = hint; }
    void setDetailFooterMark(ReportDataSet ds, bool broken) override { footers[int(ds)] = broken; }

    RowMark mark(const QString &row) const { return marks.value(row, RowMark::Normal); }

    QStringList rows{"vgrT1R1C2", "vgrT1R2C2", "vgrTAXTYPE", "vgrCH1", "vgrS9_1", "vgrRATE_MIS", "vgrT43", "vgrT7R6C1"};
    QHash<QString, QVariant> values;
    QHash<QString, QString> hints;
    QHash<QString, RowMark> marks;
    QHash<int, QString> gridHints;
    QHash<int, bool> footers;
    QHash<QString, int> brokenMarks;
    QStringList log, errors;
    int busy = 0;
};

// Answers set by the test; every question counted. A checker adds the names it reads to the
// related-rows list it was given.
class FakeRules : public IRuleEvaluator {
public:
    QString ruleMessage(int ruleId) override {
        ++asked[ruleId];
        if (const auto r = relates.find(ruleId); r != relates.end() && related)
            *related << r->second;
        const auto it = broken.find(ruleId);
        return it == broken.end() ? QString() : u'[' + QString::number(ruleId) + QStringLiteral("]  ") + it->second;
    }
    void checkStarted() override { ++started; }
    void checkEnded() override { ++ended; }
    std::map<int, QString> broken;
    std::map<int, QStringList> relates;
    std::map<int, int> asked;
    int started = 0, ended = 0;
    QStringList *related = nullptr; // the list the checker was given; not owned
};

QStringList tariffRows(const IRowMarks &marks) {
    const int code = marks.rowValue(QStringLiteral("vgrTAXTYPE")).toInt();
    if (code == 51)
        return {QStringLiteral("vgrTAXTYPE"), QStringLiteral("vgrCH1"), QStringLiteral("vgrS9_1")};
    if (code == 81)
        return {QStringLiteral("vgrTAXTYPE"), QStringLiteral("vgrCH1")};
    return {};
}

const std::vector<RuleRows> &stepTable() {
    static const std::vector<RuleRows> table{
        {.ruleId = 150001, .places = {{.rowName = u"vgrT1R1C2"}, {.rowName = u"vgrT1R2C2"}}},
        {.ruleId = 150001, .places = {{.rowName = u"vgrT1R1C2"}, {.rowName = u"vgrT1R2C2"}}, .step = RuleStep::Formula,
         .failsWhen = Cmp::Lt, .message = u"Женщин больше чем всего численность сотрудников"},
        {.ruleId = 1501041, .step = RuleStep::Tariff, .rowsProvider = tariffRows},
        {.ruleId = 300600, .places = {{.rowName = u"vgrRATE_MIS"}}, .step = RuleStep::Direct},
        {.ruleId = 144500, .places = {{.rowName = u"vgrT43"}}, .step = RuleStep::ReplacesHint},
        {.ruleId = 144501, .places = {{.rowName = u"vgrT43"}}, .step = RuleStep::ReplacesHint},
    };
    return table;
}

class RowSteps : public ::testing::Test {
protected:
    const F4Map &map = F4Map::forEdition(MapEdition::F2017);
    FakeMarks marks;
    FakeRules rules;
    TRowChecks checks{marks, rules, map, resolveRules(stepTable(), map)};
    void SetUp() override { rules.related = &checks.relatedRows(); }
};

TEST_F(RowSteps, AFormulaComparesTheRowsNativelyWithoutAChecker) {
    marks.values = {{"vgrT1R1C2", QString()}, {"vgrT1R2C2", QStringLiteral("2,5")}}; // empty counts 0; a comma is a decimal mark
    checks.AllLogicRelat(QStringLiteral("vgrT1R2C2"));
    const QString line = QStringLiteral("[150001]  Женщин больше чем всего численность сотрудников");
    EXPECT_EQ(marks.hints.value("vgrT1R1C2"), line);
    EXPECT_EQ(marks.hints.value("vgrT1R2C2"), line);
    EXPECT_EQ(marks.mark("vgrT1R1C2"), RowMark::Broken);
    EXPECT_TRUE(marks.log.isEmpty());
    EXPECT_EQ(rules.asked[150001], 1); // the checker's own rule of the id, not the formula

    // The checker's line of the same id is already there: the formula adds nothing.
    rules.broken[150001] = QStringLiteral("Женщин больше");
    checks.AllLogicRelat(QStringLiteral("vgrT1R2C2"));
    EXPECT_EQ(marks.hints.value("vgrT1R2C2"), QStringLiteral("[150001]  Женщин больше"));

    rules.broken.clear();
    marks.values["vgrT1R1C2"] = 10;
    checks.AllLogicRelat(QStringLiteral("vgrT1R2C2"));
    EXPECT_EQ(marks.hints.value("vgrT1R2C2"), QString());
    EXPECT_EQ(marks.mark("vgrT1R2C2"), RowMark::Normal);
}

TEST_F(RowSteps, TariffRowsComeFromTheProviderWhenTheCheckStarts) {
    rules.broken[1501041] = QStringLiteral("месяц 1");
    marks.values["vgrTAXTYPE"] = 81;
    checks.AllLogicRelat(QStringLiteral("vgrS9_1"));
    EXPECT_EQ(rules.asked.count(1501041), 0u); // code 81 does not take S9_1
    checks.AllLogicRelat(QStringLiteral("vgrCH1"));
    EXPECT_EQ(marks.hints.value("vgrCH1"), QStringLiteral("[1501041]  месяц 1"));
    EXPECT_EQ(marks.hints.value("vgrTAXTYPE"), QStringLiteral("[1501041]  месяц 1"));

    marks.values["vgrTAXTYPE"] = 51;
    checks.AllLogicRelat(QStringLiteral("vgrS9_1"));
    EXPECT_EQ(marks.hints.value("vgrS9_1"), QStringLiteral("[1501041]  месяц 1"));

    marks.values["vgrTAXTYPE"] = 0;
    rules.asked.clear();
    checks.AllLogicRelat(QStringLiteral("vgrCH1"));
    EXPECT_EQ(rules.asked.count(1501041), 0u); // not offered at all
}

TEST_F(RowSteps, DirectAndHintReplacingSteps) {
    marks.hints["vgrRATE_MIS"] = QStringLiteral("[1]  прежнее");
    rules.broken[300600] = QStringLiteral("тариф");
    checks.AllLogicRelat(QStringLiteral("vgrRATE_MIS"));
    EXPECT_EQ(marks.hints.value("vgrRATE_MIS"), QStringLiteral("[300600]  тариф")); // the earlier hint dropped

    rules.broken = {{144500, QStringLiteral("вид")}, {144501, QStringLiteral("даты")}};
    checks.AllLogicRelat(QStringLiteral("vgrT43"));
    EXPECT_EQ(marks.hints.value("vgrT43"), QStringLiteral("[144501]  даты")); // the last failing one replaces
    rules.broken.erase(144501);
    checks.AllLogicRelat(QStringLiteral("vgrT43"));
    EXPECT_EQ(marks.hints.value("vgrT43"), QStringLiteral("[144500]  вид"));
}

TEST_F(RowSteps, ARowThatConcernsTheReportRunsTheFullCheck) {
    checks.setCheckAllRows({QStringLiteral("vgrTAXTYPE")});
    rules.broken[300600] = QStringLiteral("тариф");
    checks.RowChanged(QStringLiteral("vgrTAXTYPE"));
    EXPECT_EQ(marks.hints.value("vgrRATE_MIS"), QStringLiteral("[300600]  тариф"));
    EXPECT_EQ(marks.busy, 0);
    marks.hints.clear();
    checks.RowChanged(QStringLiteral("vgrT1R1C2"));
    EXPECT_EQ(marks.hints.value("vgrRATE_MIS"), QString());
}

TEST_F(RowSteps, TheNamesACheckerAddsComeBackWithItsCachedAnswer) {
    // The checker names RATE_MIS while it reads rule 150001: that row shows the rule too, each
    // time a row of the rule is checked, also when the answer comes from the check's cache.
    rules.relates[150001] = {QStringLiteral("RATE_MIS")};
    rules.broken[150001] = QStringLiteral("численность");
    checks.CheckRows({QStringLiteral("vgrT1R1C2"), QStringLiteral("vgrT1R2C2")});
    EXPECT_EQ(rules.asked[150001], 1);
    EXPECT_EQ(marks.brokenMarks.value("vgrRATE_MIS"), 2);
    EXPECT_EQ(marks.hints.value("vgrRATE_MIS"), QStringLiteral("[150001]  численность"));
}

// The row logic over a table of the test's own.
class FakePeriod : public Report4::Common::IReportValueSource {
public:
    int year = 2013, quarter = 2;
    int reportYear() const override { return year; }
    int reportQuarter() const override { return quarter; }
    bool isEditing() const override { return false; }
    void postEdit() override {}
    bool hasDataSet(ReportDataSet) const override { return false; }
    QVariant fieldValue(ReportDataSet, QStringView) const override { return {}; }
    QVariant fieldValueAt(ReportDataSet, int) const override { return {}; }
    bool isOpen(ReportDataSet) const override { return false; }
    void open(ReportDataSet) override {}
    int rowCount(ReportDataSet) const override { return 0; }
    int currentRow(ReportDataSet) const override { return 0; }
    void setCurrentRow(ReportDataSet, int) override {}
    void setControlsEnabled(ReportDataSet, bool) override {}
    Report4::Common::EditorRow editorRow(QStringView) const override { return {}; }
    QVariant footerSummary(ReportDataSet, int) override { return {}; }
    Report4::Common::OwnerEditor ownerEditor() const override { return Report4::Common::OwnerEditor::None; }
    QStringList *relatedRows() override { return nullptr; }
    QVariant skeInfo(int, QStringView, int) override { return {}; }
    int okvedFlagged(QStringView) override { return 0; }
};

TEST(RowLogic, TheRowsTableLineRunsItsCallsWhereAndWhenItSays) {
    FakeMarks marks;
    FakeRules rules;
    FakePeriod period;
    const Period from13Q2 = Period::from(2013, 2);
    TRowLogic logic(marks, rules, period,
                    {{.rows = {u"vgrT1R1C2"},
                      .related = {{.names = {u"T7P2C3"}}, {.when = from13Q2, .names = {u"IT2WRK_CNT"}}},
                      .steps = {{.ruleId = 1}, {.ruleId = 2, .kept = true}, {.ruleId = 124204, .kept = true, .when = from13Q2}}},
                     {.rows = {u"vgrTAXTYPE"},
                      .steps = {{.ruleId = 3016, .shown = false},
                                {.ruleId = 3011, .grid = ReportDataSet::Invalid},
                                {.ruleId = 13, .kept = true, .codes = {u"051", u"071"}},
                                {.ruleId = 30070002, .onRow = u"vgrT7R6C1"}}}});
    rules.broken = {{1, "первое"}, {2, "второе"}, {124204, "третье"}, {3011, "инвалиды"}, {13, "ФОТ"}, {30070002, "льгота"}, {3016, "x"}};
    marks.hints["vgrT1R1C2"] = QStringLiteral("старое");
    logic.AllLogicRelat(QStringLiteral("vgrT1R1C2"));
    EXPECT_EQ(marks.hints.value("vgrT1R1C2"), QStringLiteral("[1]  первое\n\r[2]  второе\n\r[124204]  третье"));
    EXPECT_EQ(marks.mark("vgrT1R1C2"), RowMark::Broken);
    EXPECT_EQ(logic.relatedRows(), QStringList({u"T7P2C3"_qs, u"IT2WRK_CNT"_qs}));
    EXPECT_EQ(rules.started, rules.ended);

    period.year = 2013;
    period.quarter = 1;
    logic.relatedRows().clear();
    logic.AllLogicRelat(QStringLiteral("vgrT1R1C2"));
    EXPECT_EQ(marks.hints.value("vgrT1R1C2"), QStringLiteral("[1]  первое\n\r[2]  второе"));
    EXPECT_EQ(logic.relatedRows(), QStringList{u"T7P2C3"_qs});

    marks.values["vgrTAXTYPE"] = QVariant::fromValue(nullptr); // reads as "000": no code matches
    logic.AllLogicRelat(QStringLiteral("vgrTAXTYPE"));
    EXPECT_EQ(rules.asked[3016], 1);
    EXPECT_EQ(marks.hints.value("vgrTAXTYPE"), QString()); // 3016 runs unseen, 13 is not for "000"
    EXPECT_EQ(marks.gridHints.value(int(ReportDataSet::Invalid)), QStringLiteral("[3011]  инвалиды"));
    EXPECT_TRUE(marks.footers.value(int(ReportDataSet::Invalid)));
    EXPECT_EQ(marks.hints.value("vgrT7R6C1"), QStringLiteral("[30070002]  льгота"));

    marks.values["vgrTAXTYPE"] = QStringLiteral("051");
    rules.broken.erase(3011);
    logic.AllLogicRelat(QStringLiteral("vgrTAXTYPE"));
    EXPECT_EQ(marks.hints.value("vgrTAXTYPE"), QStringLiteral("[13]  ФОТ"));
    EXPECT_EQ(marks.gridHints.value(int(ReportDataSet::Invalid)), QString());
    EXPECT_FALSE(marks.footers.value(int(ReportDataSet::Invalid)));

    logic.AllLogicRelat(QStringLiteral("vgrUNKNOWN")); // no line: nothing happens
    marks.hints.clear();
    logic.RedAllComponent();
    EXPECT_FALSE(marks.hints.value("vgrT1R1C2").isEmpty());
    EXPECT_EQ(marks.busy, 0);
}

// Checkers that answer with their edition's name.
template <int Edition>
class NamedChecker final : public Report4::Common::TCustomEqualF4 {
    friend class Report4::Common::TCustomEqualF4;
    NamedChecker(Report4::Common::IReportValueSource &source, int mode) : TCustomEqualF4(source, mode) {}

public:
    void GetRuleMessage(int ruleId, QString &message) override {
        message = QString::number(Edition) + u':' + QString::number(ruleId);
    }
};

template <int Edition>
std::unique_ptr<Report4::Common::TCustomEqualF4> makeNamed(Report4::Common::IReportValueSource &source) {
    return Report4::Common::TCustomEqualF4::Create<NamedChecker<Edition>>(source, 2);
}

TEST(CheckerChoiceTest, TheEntryOfThePeriodAnswersAndNoneAnswersNothing) {
    FakePeriod source;
    CheckerChoice choice(source, {{Period(2011, 1, 2011, 4), makeNamed<2011>, std::nullopt, nullptr},
                                  {Period(2012, 1, 2013, 1), makeNamed<2012>, std::nullopt, nullptr},
                                  {Period(2013, 2, 2014, 4), makeNamed<2013>, std::nullopt, nullptr},
                                  {Period::from(2017, 1), makeNamed<2017>, MapEdition::F2017, nullptr}});
    struct Case {
        int year, quarter;
        const char *answer;
    };
    const Case cases[] = {{2010, 4, ""},       {2011, 1, "2011:5"}, {2011, 4, "2011:5"}, {2012, 1, "2012:5"},
                          {2013, 1, "2012:5"}, {2013, 2, "2013:5"}, {2014, 4, "2013:5"}, {2015, 1, ""},
                          {2016, 4, ""},       {2017, 1, "2017:5"}, {2030, 2, "2017:5"}};
    for (const Case &c : cases) {
        choice.choose(c.year, c.quarter);
        EXPECT_EQ(choice.ruleMessage(5), QString::fromLatin1(c.answer)) << c.year << " quarter " << c.quarter;
    }
    EXPECT_FALSE(choice.choose(2031, 1)); // the same entry: nothing to rebuild
    EXPECT_TRUE(choice.choose(2016, 1));
    EXPECT_EQ(choice.current(), nullptr);
    // Within a check one checker answers; a change of period drops it.
    choice.choose(2017, 1);
    choice.checkStarted();
    EXPECT_EQ(choice.ruleMessage(1), u"2017:1"_qs);
    choice.choose(2012, 2);
    EXPECT_EQ(choice.ruleMessage(1), u"2012:1"_qs);
    choice.checkEnded();
}

TEST(CheckerChoiceTest, WithoutACheckerTheRowChecksAnswerNothingAndClearTheMarks) {
    FakePeriod source;
    CheckerChoice choice(source, {{Period::from(2017, 1), makeNamed<2017>, MapEdition::F2017, nullptr}});
    choice.choose(2016, 4);
    const F4Map &map = F4Map::forEdition(MapEdition::F2017);
    FakeMarks marks;
    TRowChecks checks(marks, choice, map, resolveRules(stepTable(), map));
    marks.hints["vgrT1R1C2"] = QStringLiteral("[150001]  прежнее");
    marks.marks["vgrT1R1C2"] = RowMark::Broken;
    checks.CheckAllRows();
    EXPECT_EQ(marks.hints.value("vgrT1R1C2"), QString());
    EXPECT_EQ(marks.mark("vgrT1R1C2"), RowMark::Normal);
    EXPECT_TRUE(marks.errors.isEmpty());
}

} // namespace

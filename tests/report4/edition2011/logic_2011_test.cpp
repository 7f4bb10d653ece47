// The edit-time control of the 2011–2014 editor over fakes: the row table's calls, targets and
// names by period and tariff code, the choice of the checker, and the table against the rows of
// the layout and the 2011 checker's list.
#include "fields_2011.h"

#include <tests/report4/common/json_report_source.h>

#include <report4/edition2011/logic_2011.h>
#include <report4/edition2011/tables_2011.h>
#include <report4/ratios/ratios2011/equal_f4_2011.h>
#include <report4/ratios/ratios2012/equal_f4_2012.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Report4::Edition2011;
using Report4::Common::Period;
using Report4::Common::ReportDataSet;
using Report4::Common::TCustomEqualF4;
using Report4::Common::TEqualF4;
using Report4::Common::TEqualF42012;
using Report4::Common::TEqualF42012_3kv;
using Report4::Common::TEqualF42014;
using Report4::Common::ruleIds2013Q2;
using Report4::Common::ruleIds2014;
using Report4::Editor::IRowMarks;
using Report4::Editor::IRuleEvaluator;
using Report4::Editor::RowMark;
using Testing::JsonReportSource;

const QString kLfCr = QStringLiteral("\n\r");

// The window's rows, hints, marks and grids.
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
    void setRowMark(const QString &row, RowMark mark) override { marks[row] = mark; }
    QString logText() const override { return {}; }
    void setLogText(const QString &) override {}
    void appendLogLine(const QString &) override {}
    void clearLog() override {}
    void setDetailControlsEnabled(bool) override {}
    void setCheckCommandEnabled(bool) override {}
    void setBusy(bool) override {}
    void showCheckError(const QString &) override {}
    QVariant rowValue(const QString &row) const override { return values.value(row); }
    QString detailHint(ReportDataSet ds) const override { return gridHints.value(int(ds)); }
    void setDetailHint(ReportDataSet ds, const QString &hint) override { gridHints[int(ds)] = hint; }
    void setDetailFooterMark(ReportDataSet ds, bool broken) override { footers[int(ds)] = broken; }

    QStringList rows;
    QHash<QString, QVariant> values;
    QHash<QString, QString> hints;
    QHash<QString, RowMark> marks;
    QHash<int, QString> gridHints;
    QHash<int, bool> footers;
};

// Answers "[id]  Ошибка id" for the broken ids; every question in order. The checker lists the
// names of `relates` in the window's list.
class FakeRules : public IRuleEvaluator {
public:
    QString ruleMessage(int ruleId) override {
        asked << ruleId;
        if (const auto r = relates.find(ruleId); r != relates.end() && related)
            *related << r->second;
        return broken.contains(ruleId) ? text(ruleId) : QString();
    }
    static QString text(int id) { return u'[' + QString::number(id) + QStringLiteral("]  Ошибка ") + QString::number(id); }
    QSet<int> broken;
    std::map<int, QStringList> relates;
    QList<int> asked;
    QStringList *related = nullptr;
};

QString lines(std::initializer_list<int> ids) {
    QStringList l;
    for (int id : ids)
        l << FakeRules::text(id);
    return l.join(kLfCr);
}

struct Window {
    explicit Window(int year, int quarter, QVariant taxType = QStringLiteral("071"))
        : period(QJsonObject{{"edit", QJsonObject{{"YEAR_NUM", year}, {"QUART_NUM", quarter}}}}) {
        for (const auto &r : editorRows2011())
            if (!r.isCategory)
                marks.rows << r.name;
        marks.values.insert(QStringLiteral("vgrTAXTYPE"), taxType);
        rules.related = &related;
    }
    JsonReportSource period;
    FakeMarks marks;
    FakeRules rules;
    TLogicControl2011 control{marks, rules, period};
    QStringList related;
};

// Rows left in a period: what their lines ask, and what the row, the grids and the list show.
TEST(Logic2011, ALeftRowRunsItsLineAndMarksItsTargets) {
    const struct {
        const char *what;
        int year, quarter;
        QVariant taxType;
        const char *row;
        QSet<int> broken;
        QList<int> asked;
        QString hint;              // of the row
        QString invalidHint, patentHint;
    } cases[] = {
        {"two failing rules of one sequence, in calling order", 2011, 2, "071", "vgrT1R2C2", {1, 5}, {1, 4, 5},
         lines({1, 5})},
        {"a kept call that passes keeps the text", 2011, 2, "071", "vgrT1R2C2", {1}, {1, 4, 5}, lines({1})},
        {"all pass: nothing left", 2011, 2, "071", "vgrT1R2C2", {}, {1, 4, 5}, ""},
        {"2012 adds its rule", 2012, 1, "071", "vgrT1R2C2", {120004}, {1, 4, 5, 120004}, lines({120004})},
        {"before 2011 the 2011 parts are left out", 2010, 4, "071", "vgrS2R1", {11}, {}, ""},
        {"the tariff code row: table 3.1's grid, the last ratio decides", 2011, 2, "071", "vgrTAXTYPE", {3011, 3013, 13},
         {3016, 3015, 311, 3011, 3012, 3013, 3014, 3015, 3016, 13}, "", ""},
        {"the tariff code row: the last of table 3.1 fails", 2011, 2, "071", "vgrTAXTYPE", {3014}, {3016, 3015, 311, 3011, 3012,
         3013, 3014, 3015, 3016, 13}, "", lines({3014})},
        {"2014: the patents append on their grid", 2014, 1, "071", "vgrTAXTYPE", {144500, 144505, 120009},
         {3016, 3015, 311, 3011, 3012, 3013, 3014, 3015, 3016, 13, 120317, 120141, 120142, 120143, 123101, 144500, 144501, 144502,
          144503, 144504, 144505, 144506, 144507, 144508, 144509, 144510, 144511, 120009, 120011, 120012},
         "", "", lines({144500, 144505})},
        {"2012 Q1: 120117 alone", 2012, 1, "071", "vgrS2R20", {120116, 120117}, {120116, 120117, 120117}, lines({120117})},
        {"2012 Q2: 120116 and 120117", 2012, 2, "071", "vgrS2R20", {120116, 120117}, {120116, 120117, 120116, 120117},
         lines({120116, 120117})},
        {"2014: 140303 alone on the base", 2014, 3, "071", "vgrT3P4C3", {120307, 120308, 140303}, {120307, 120308, 140303},
         lines({140303})},
        {"061 in 2012 Q2: no monthly accrual", 2012, 2, "061", "vgrS3_1", {35, 3012}, {35, 37, 316, 3012}, lines({35, 3012})},
        {"051 in 2012 Q2: the monthly accrual too", 2012, 2, "051", "vgrS3_1", {120141}, {35, 37, 316, 3012, 120141},
         lines({120141})},
        {"051 in 2012 Q1: not 316", 2012, 1, "051", "vgrS3_1", {}, {35, 37, 3012, 120141}, ""},
        {"an empty code reads 000", 2012, 2, QVariant(), "vgrT3P4C4", {}, {34, 37}, ""},
        {"an unknown row does nothing", 2011, 2, "071", "vgrNOSUCH", {1}, {}, ""},
    };
    for (const auto &c : cases) {
        Window w(c.year, c.quarter, c.taxType);
        const QString row = QString::fromLatin1(c.row);
        w.marks.hints[row] = QStringLiteral("было");
        w.marks.marks[row] = RowMark::Broken;
        w.rules.broken = c.broken;
        w.control.run(row, w.related);
        EXPECT_EQ(w.rules.asked, c.asked) << c.what;
        if (row == u"vgrTAXTYPE" || row == u"vgrNOSUCH") {
            EXPECT_EQ(w.marks.hints[row], QStringLiteral("было")) << c.what << ": the row itself is never marked";
            EXPECT_EQ(w.marks.marks[row], RowMark::Broken) << c.what;
        } else if (!c.asked.isEmpty()) {
            EXPECT_EQ(w.marks.hints[row], c.hint) << c.what;
            EXPECT_EQ(w.marks.marks[row], c.hint.isEmpty() ? RowMark::Normal : RowMark::Broken) << c.what;
        }
        EXPECT_EQ(w.marks.gridHints.value(int(ReportDataSet::Invalid)), c.invalidHint) << c.what;
        EXPECT_EQ(w.marks.footers.value(int(ReportDataSet::Invalid)), !c.invalidHint.isEmpty()) << c.what;
        EXPECT_EQ(w.marks.gridHints.value(int(ReportDataSet::Patent)), c.patentHint) << c.what;
    }
}

// A ratio shown on another row runs only when the window has that row; the list holds what was
// there, the line's names, then the names the checker listed.
TEST(Logic2011, OtherRowsAndTheRelatedNames) {
    Window w(2011, 2);
    w.rules.broken = {123};
    w.control.run(QStringLiteral("vgrS3R3C2"), w.related);
    EXPECT_EQ(w.marks.hints.value(QStringLiteral("vgrT2P12C4")), lines({123}));
    EXPECT_FALSE(w.marks.hints.contains(QStringLiteral("vgrS3R3C2")));

    w.marks.rows.removeAll(QStringLiteral("vgrT2P12C4"));
    w.rules.asked.clear();
    w.control.run(QStringLiteral("vgrS3R5C2"), w.related);
    EXPECT_TRUE(w.rules.asked.isEmpty());

    w.related = {QStringLiteral("EARLIER")};
    w.rules.relates = {{116, {QStringLiteral("S2R19")}}};
    w.control.run(QStringLiteral("vgrS2R19"), w.related);
    EXPECT_EQ(w.related, (QStringList{"EARLIER", "T1P8", "T1P10", "T1P18", "T1P13", "INSDEBT", "KRVDEBT", "S2R20", "S2R19"}));
    // The names of a later period only there.
    Window later(2013, 2);
    later.control.run(QStringLiteral("vgrT1R1C2"), later.related);
    EXPECT_EQ(later.related, QStringList{"IT2WRK_CNT"});
    w.related.clear();
    w.control.run(QStringLiteral("vgrT1R1C2"), w.related);
    EXPECT_TRUE(w.related.isEmpty());
}

// Single ratios: the patents' on their grid whatever the row (kept ones append), table 3.1's from
// the tariff code row on its grid, the code row's others run for their names only.
TEST(Logic2011, ASingleRatioFindsItsTarget) {
    Window w(2014, 2);
    w.rules.broken = {144500, 144503, 123101, 120009, 1};
    w.control.show(QStringLiteral("vgrT1R1C2"), 144500, false);
    w.control.show(QStringLiteral("vgrT1R1C2"), 144501, true);
    w.control.show(QStringLiteral("vgrTAXTYPE"), 144503, true);
    EXPECT_EQ(w.marks.gridHints.value(int(ReportDataSet::Patent)), lines({144500, 144503}));
    EXPECT_TRUE(w.marks.footers.value(int(ReportDataSet::Patent)));
    EXPECT_FALSE(w.marks.hints.contains(QStringLiteral("vgrT1R1C2")));

    w.control.show(QStringLiteral("vgrTAXTYPE"), 123101, false);
    EXPECT_EQ(w.marks.gridHints.value(int(ReportDataSet::Invalid)), lines({123101}));
    w.control.show(QStringLiteral("vgrTAXTYPE"), 120009, false);
    EXPECT_FALSE(w.marks.hints.contains(QStringLiteral("vgrTAXTYPE")));
    EXPECT_EQ(w.rules.asked.last(), 120009);
    w.control.show(QStringLiteral("vgrtaxtype2"), 120009, false);
    EXPECT_EQ(w.marks.hints.value(QStringLiteral("vgrTAXTYPE2")), lines({120009}));
    const qsizetype asked = w.rules.asked.size();
    w.control.show(QStringLiteral("vgrNOSUCH"), 1, false);
    EXPECT_EQ(w.rules.asked.size(), asked);

    ReportDataSet grid = ReportDataSet::Edit;
    EXPECT_EQ(hintTarget(QStringLiteral("vgrT1R1C2"), 3011, grid), HintTarget::Row);
    EXPECT_EQ(hintTarget(QStringLiteral("vgrTAXTYPE"), 3015, grid), HintTarget::Nothing);
}

// A stored patent asks the patents ratios of a 2014 report only: the checker of 2013 lacks them.
TEST(Logic2011, ThePatentsRatiosAskNothingBefore2014) {
    const struct {
        int year, quarter;
        bool asked;
    } cases[] = {{2013, 2, false}, {2013, 4, false}, {2014, 1, true}, {2015, 1, true}};
    for (const auto &c : cases) {
        Window w(c.year, c.quarter);
        w.rules.broken = {144500};
        w.control.show(QStringLiteral("vgrTAXTYPE"), 144500, false);
        EXPECT_EQ(w.rules.asked.contains(144500), c.asked) << c.year << " " << c.quarter;
        EXPECT_EQ(w.marks.gridHints.contains(int(ReportDataSet::Patent)), c.asked) << c.year << " " << c.quarter;
    }
}

TEST(Logic2011, TheCheckerFollowsThePeriod) {
    JsonReportSource source(QJsonObject{{"edit", QJsonObject{{"YEAR_NUM", 2011}, {"QUART_NUM", 1}}}});
    Report4::Editor::CheckerChoice choice(source, checkers2011());
    const struct {
        int year, quarter;
        bool checker;
    } cases[] = {{2010, 4, false}, {2011, 1, true}, {2011, 4, true}, {2012, 1, true},
                 {2013, 1, true},  {2013, 2, true},  {2013, 4, true},  {2014, 1, true}, {2016, 4, true}};
    for (const auto &c : cases) {
        choice.choose(c.year, c.quarter);
        EXPECT_EQ(choice.current() != nullptr, c.checker) << c.year << " " << c.quarter;
        if (!c.checker)
            EXPECT_EQ(choice.ruleMessage(1), QString()) << c.year << " " << c.quarter;
    }
}

// Every row of the table is a row of the layout, every name it lists has a row in its period,
// and every rule it asks in 2011 (2012 and the first quarter of 2013) is in the 2011 (2012)
// checker's list.
TEST(Logic2011, TheTableNamesRowsOfTheLayoutAndRulesOfTheChecker) {
    QSet<QString> rows, upperRows;
    for (const auto &r : editorRows2011())
        if (!r.isCategory) {
            rows.insert(r.name);
            upperRows.insert(r.name.toUpper());
        }
    const std::vector<int> &ids2011 = TEqualF4::RuleIds();
    const std::vector<int> &ids2012 = TEqualF42012::RuleIds();
    const std::pair<int, int> periods[] = {{2011, 1}, {2011, 2}, {2011, 4}, {2012, 1}, {2013, 2}, {2014, 1}};
    for (const auto &line : logicRows2011()) {
        for (const char16_t *row : line.rows)
            EXPECT_TRUE(rows.contains(QString::fromUtf16(row))) << QString::fromUtf16(row).toStdString();
        for (const auto &step : line.steps) {
            if (step.onRow)
                EXPECT_TRUE(rows.contains(QString::fromUtf16(step.onRow))) << QString::fromUtf16(step.onRow).toStdString();
            for (int q = 1; q <= 4; ++q)
                if (step.when.holds(2011, q))
                    EXPECT_NE(std::find(ids2011.begin(), ids2011.end(), step.ruleId), ids2011.end()) << step.ruleId;
            for (const auto &[year, q] : {std::pair{2012, 1}, {2012, 2}, {2012, 3}, {2012, 4}, {2013, 1}})
                if (step.when.holds(year, q))
                    EXPECT_NE(std::find(ids2012.begin(), ids2012.end(), step.ruleId), ids2012.end())
                        << step.ruleId << " in " << year << " Q" << q;
        }
        for (const auto &names : line.related)
            for (const auto &[year, quarter] : periods)
                if (names.when.holds(year, quarter))
                    for (const char16_t *name : names.names)
                        EXPECT_TRUE(upperRows.contains(rowOfRelatedField(QString::fromUtf16(name), year, quarter).toUpper()))
                            << QString::fromUtf16(name).toStdString() << " " << year;
    }
}

// The 2011 checker reads rows of the 2011 layout only: a full run over exactly those rows finds
// each, and every name a ratio lists leads to one of them.
TEST(Logic2011, TheCheckerReadsRowsOfTheLayout) {
    QJsonObject rowValues;
    QSet<QString> rows;
    for (const auto &r : editorRows2011())
        if (!r.isCategory) {
            rowValues.insert(r.name, 0);
            rows.insert(r.name.toUpper());
        }
    rowValues.insert(QStringLiteral("vgrTAXTYPE"), QStringLiteral("071"));
    // Previous reports of the quarter and the year, so that the ratios that test them read on.
    QJsonObject previous{{"INSDEBT_PREV_YEAR", 0}, {"KRVDEBT_PREV_YEAR", 0}, {"T1P10_PREV_YEAR", 0}, {"S2R18_PREV_YEAR", 0}};
    for (const char *field : Testing::kPrevFields2011Tables3To9)
        previous.insert(QString::fromLatin1(field), 0);
    previous.insert(QStringLiteral("ID_PREV_YEAR"), 1);
    previous.insert(QStringLiteral("ID_PREV_F4"), 1);
    JsonReportSource source(QJsonObject{{"owner", "2011"},
                                        {"edit", QJsonObject{{"YEAR_NUM", 2011}, {"QUART_NUM", 2}}},
                                        {"rows", rowValues},
                                        {"prev", previous},
                                        {"noRow", QJsonArray{"YEAR_NUM", "QUART_NUM"}}});
    auto checker = TCustomEqualF4::Create<TEqualF4>(source, 2);
    QStringList messages;
    EXPECT_NO_THROW(checker->CollectMessages(messages, true));
    for (const QString &name : *source.relatedRows())
        EXPECT_TRUE(rows.contains(rowOfRelatedField(name, 2011, 2).toUpper())) << name.toStdString();
}

// Every rule the table asks from the second quarter of 2013 on is in the list of the period's
// checker, and that checker, run over exactly the rows of the period's layout, finds each row it
// reads.
TEST(Logic2011, TheLaterCheckersServeTheTableAndReadRowsOfTheirLayout) {
    const struct {
        int year, quarter;
        std::vector<int> (*ids)();
        bool edition2014;
    } periods[] = {{2013, 2, ruleIds2013Q2, false}, {2013, 3, ruleIds2013Q2, false}, {2013, 4, ruleIds2013Q2, false},
                   {2014, 1, ruleIds2014, true},    {2014, 2, ruleIds2014, true},    {2014, 4, ruleIds2014, true}};
    for (const auto &p : periods) {
        const std::vector<int> ids = p.ids();
        for (const auto &line : logicRows2011())
            for (const auto &step : line.steps)
                if (step.when.holds(p.year, p.quarter))
                    EXPECT_NE(std::find(ids.begin(), ids.end(), step.ruleId), ids.end())
                        << step.ruleId << " " << p.year << " " << p.quarter;
        if (p.quarter != 2)
            continue;
        QJsonObject rowValues;
        for (const auto &r : editorRows2011())
            if (!r.isCategory && r.shown.holds(p.year, p.quarter))
                rowValues.insert(r.name, 0);
        rowValues.insert(QStringLiteral("vgrTAXTYPE"), QStringLiteral("071"));
        QJsonObject previous{{"ID_PREV_YEAR", 1}, {"ID_PREV_F4", 1}, {"INSDEBT_PREV_YEAR", 0}, {"KRVDEBT_PREV_YEAR", 0},
                             {"T1P10_PREV_YEAR", 0}, {"S2R18_PREV_YEAR", 0}, {"S2R19", 0}};
        for (const char *field : Testing::kPrevFields2011Tables3To9)
            previous.insert(QString::fromLatin1(field), 0);
        // The previous quarter's values the ratios of the 2012 numbering (and 2014's row 8) read.
        for (const char *field : {"S2R1", "T1P2", "T1P3", "T1P5", "T1P6", "T1P13", "S2R20", "TAXTYPE_PREV_QUART", "T1R3C2",
                                  "T1R5C2", "NC", "T7R1C1", "T7R19C1", "T7P2C3", "T7P11C3", "T7P12C3", "T7R34C1_PREV_YEAR",
                                  "T7R18C1_PREV_YEAR", "S1", "S2", "S3", "S4", "S6", "S7", "S8", "T3P4C3"})
            previous.insert(QString::fromLatin1(field), 0);
        JsonReportSource source(QJsonObject{
            {"owner", "2011"},
            // The register entry of table 4.2 is read from the report row, not from a row of the editor.
            {"edit", QJsonObject{{"YEAR_NUM", p.year}, {"QUART_NUM", p.quarter}, {"VKPS_NUM", "12345"}, {"VOKVED", ""}, {"VOKVED1", ""},
                                 {"IT_ACC_DT", QJsonValue::Null}, {"IT_ACC_NM", QJsonValue::Null}}},
            {"rows", rowValues},
            {"prev", previous},
            {"invalid", QJsonArray{}},
            {"patent", QJsonArray{}},
            {"noRow", QJsonArray{"YEAR_NUM", "QUART_NUM", "VKPS_NUM", "VOKVED", "VOKVED1"}}});
        QStringList messages;
        if (p.edition2014)
            EXPECT_NO_THROW(TCustomEqualF4::Create<TEqualF42014>(source, 2)->CollectMessages(messages, true)) << p.year;
        else
            EXPECT_NO_THROW(TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2)->CollectMessages(messages, true)) << p.year;
    }
}

// The 2012 checker reads rows of the layout only, in every quarter it serves and along each
// branch of the tariff code; it lists nothing.
TEST(Logic2011, The2012CheckerReadsRowsOfTheLayout) {
    QJsonObject rowValues;
    for (const auto &r : editorRows2011())
        if (!r.isCategory)
            rowValues.insert(r.name, 0);
    QJsonObject previous;
    for (const char *field : {"ID_PREV_YEAR", "ID_PREV_F4", "INSDEBT_PREV_YEAR", "KRVDEBT_PREV_YEAR", "S1_PREV_QUART", "S2_PREV_QUART", "S3_PREV_QUART", "S4_PREV_QUART", "S124_PREV_QUART", "T1R3C2_PREV_QUART", "T1R5C2_PREV_QUART", "NC_PREV_QUART", "T7R34C1_PREV_YEAR", "T7R18C1_PREV_YEAR", "T1P10_PREV_YEAR", "S2R18_PREV_YEAR", "S2R1", "S2R3", "CH1", "CH2", "CH3", "N0", "N1", "N2", "N3", "NRE0", "NRE1", "NRE2", "S2R13", "S2F0", "S2F1", "S2F2", "S2R16", "S2R21", "RE1", "RE2", "RE3", "S2R27", "S2R29", "S2R30", "S2R26", "T7R3C1", "T7R5C1", "T7R6C1", "T7R7C1", "T7R21C1", "T7R23C1", "T7R24C1", "T7R25C1", "T7R27C1", "T7R29C1", "T7R30C1", "T7R31C1", "T1P2", "T1P3", "T1P5", "T1P6", "S2R19", "T1P13", "S2R20", "S1", "S2", "S3", "S4", "T3P4C3", "S6", "S7", "T1R3C2", "T1R5C2", "NC", "T7R1C1", "T7P2C3", "T7R19C1", "T7P11C3", "T7P12C3"})
        previous.insert(QString::fromLatin1(field), 1);
    const struct {
        int year, quarter;
        const char *code;
    } cases[] = {{2012, 1, "051"}, {2012, 2, "071"}, {2012, 4, "091"}, {2013, 1, "131"}, {2013, 1, "141"}, {2012, 3, "032"}};
    for (const auto &c : cases) {
        QJsonObject values = rowValues;
        values.insert(QStringLiteral("vgrTAXTYPE"), QString::fromLatin1(c.code));
        JsonReportSource source(QJsonObject{{"owner", "2011"},
                                            {"edit", QJsonObject{{"YEAR_NUM", c.year}, {"QUART_NUM", c.quarter}, {"IT_ACC_DT", QJsonValue()},
                                                                 {"ID", 12}, {"VOKVED", "01.1"}, {"VKPS_NUM", "12341"}}},
                                            {"decode", QJsonArray{QJsonObject{{"OKVED", "01.1"}, {"RATE_MIS", 0.2}}}},
                                            {"invalid", QJsonArray{QJsonObject{{"MSEDATE", "2012-01-01"}, {"MSEDATEF", "2013-01-01"}}}},
                                            {"rows", values},
                                            {"prev", previous},
                                            {"noRow", QJsonArray{"YEAR_NUM", "QUART_NUM", "IT_ACC_DT", "ID", "VOKVED", "VKPS_NUM"}}});
        auto checker = TCustomEqualF4::Create<TEqualF42012>(source, 2);
        QStringList messages;
        EXPECT_NO_THROW(checker->CollectMessages(messages, true)) << c.year << " Q" << c.quarter << " " << c.code;
        EXPECT_TRUE(source.relatedRows()->isEmpty());
    }
}

} // namespace

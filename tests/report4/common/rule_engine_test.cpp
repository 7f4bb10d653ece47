// The edition-neutral parts of the ratio engine: compare modes, periods, message patterns and the
// rule kinds the older editions' tables are made of, each over a small report.
#include "fixture_paths.h"

#include <report4/common/report_error.h>
#include <report4/common/rule_table.h>
#include <report4/ratios/ratios2017/periods_2017.h>

#include <platform/text/delphi_format.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Report4::Common;
using Platform::Text::Decimal;
using Testing::JsonReportSource;

namespace {

Decimal D(const char *text) {
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(text), d)) << text;
    return d;
}

struct CompareCase {
    const char *a;
    Cmp cmp;
    const char *b;
    Compare mode;
    bool holds;
};

TEST(CompareModes, EachModeReadsAndToleratesAsItSays) {
    const CompareCase cases[] = {
        // 0.00014 is "≈" 0 only once rounded to four decimals.
        {"0.00014", Cmp::Eq, "0", Compare::Tolerant, false},
        {"0.00014", Cmp::Eq, "0", Compare::AsRead, false},
        {"0.00014", Cmp::Eq, "0", Compare::Rounded4, true},
        {"0.00014", Cmp::Eq, "0", Compare::Rounded4Exact, false},
        {"0.0001", Cmp::Eq, "0", Compare::Tolerant, true},
        // One ten-thousandth apart.
        {"100.0001", Cmp::Eq, "100.0002", Compare::Exact, false},
        {"100.0001", Cmp::Eq, "100.0002", Compare::AsRead, true},
        {"100.0001", Cmp::Eq, "100.0002", Compare::Rounded4, true},
        {"100.0001", Cmp::Eq, "100.0002", Compare::Rounded4Exact, false},
        {"100.0001", Cmp::Eq, "100.0002", Compare::Tolerant, true},
        {"100.0002", Cmp::Le, "100.0001", Compare::Rounded4, false},
        {"100.0002", Cmp::Le, "100.0001", Compare::Rounded4Tolerant, true},
        {"100.0002", Cmp::Le, "100.0001", Compare::Tolerant, true},
        {"100.0002", Cmp::Gt, "100.0001", Compare::Tolerant, false},
        {"100.0003", Cmp::Gt, "100.0001", Compare::Tolerant, true},
        {"100.00015", Cmp::Eq, "100.0001", Compare::Exact, false},
        {"100.00015", Cmp::Eq, "100.0002", Compare::Rounded4Exact, true}, // half to even
        // Within one rouble.
        {"100", Cmp::Eq, "101", Compare::Rouble, true},
        {"100", Cmp::Eq, "101.0001", Compare::Rouble, false},
        {"100", Cmp::Lt, "101", Compare::Rouble, true},
        {"3", Cmp::Eq, "3", Compare::Count, true},
        {"3", Cmp::Gt, "2", Compare::Count, true},
    };
    for (const CompareCase &c : cases)
        EXPECT_EQ(compareValues(D(c.a), c.cmp, D(c.b), c.mode), c.holds)
            << c.a << " against " << c.b << " in mode " << int(c.mode);
}

// Dates compare as they stand, whatever zone a value carries: a data set's local date-time and a
// date read from text meet at the same wall-clock time; an invalid one is the zero date.
TEST(CompareModes, DatesCompareAsTheyStand) {
    const QDate d(2016, 3, 1);
    const QDateTime local(d, QTime(0, 0));
    EXPECT_TRUE(compareDates(local, Cmp::Eq, dayStart(d)));
    EXPECT_TRUE(compareDates(QDateTime(d.addDays(-1), QTime(23, 30)), Cmp::Lt, dayStart(d)));
    EXPECT_TRUE(compareDates(dayStart(d), Cmp::Gt, QDateTime(d.addDays(-1), QTime(23, 30), Qt::UTC)));
    EXPECT_TRUE(compareDates(QDateTime(), Cmp::Eq, dayStart(QDate(1899, 12, 30))));
    EXPECT_FALSE(compareDates(local, Cmp::Never, local));
}

struct PeriodCase {
    Period period;
    int year;
    int quarter;
    bool holds;
};

TEST(PeriodValue, BoundsAreInclusiveAndAnEmptyQuarterIsAnotherQuarter) {
    using namespace Periods2017;
    const Period from13Q2 = Period::from(2013, 2);
    const Period y2012toQ1_2013(2012, 1, 2013, 1);
    const PeriodCase cases[] = {
        {Period::Always, 1990, 0, true},
        {Period::Q1, 2016, 1, true},
        {Period::Q1, 2016, 0, false},
        {Period::NotQ1, 2016, 0, true},
        {Period::NotQ1, 2016, 1, false},
        {Q1Y2017, 2017, 1, true},
        {Q1Y2017, 2017, 2, false},
        {Q1Y2017, 2018, 1, false},
        {Q1After2017, 2018, 1, true},
        {Q1After2017, 2017, 1, false},
        {Q1After2017, 2018, 2, false},
        {BeforeQ3_2017, 2017, 2, true},
        {BeforeQ3_2017, 2017, 3, false},
        {BeforeQ3_2017, 2017, 0, true},
        {FromQ3_2017, 2017, 3, true},
        {FromQ3_2017, 2017, 2, false},
        {FromQ3_2017, 2018, 0, true},
        {from13Q2, 2013, 1, false},
        {from13Q2, 2013, 2, true},
        {from13Q2, 2014, 1, true},
        {y2012toQ1_2013, 2011, 4, false},
        {y2012toQ1_2013, 2012, 1, true},
        {y2012toQ1_2013, 2013, 1, true},
        {y2012toQ1_2013, 2013, 2, false},
        {Period::from(2012, 3).onlyQuarters(Period::quarterBit(3) | Period::quarterBit(4)), 2012, 4, true},
        {Period::from(2012, 3).onlyQuarters(Period::quarterBit(3) | Period::quarterBit(4)), 2013, 1, false},
    };
    for (const PeriodCase &c : cases)
        EXPECT_EQ(c.period.holds(c.year, c.quarter), c.holds) << c.year << " quarter " << c.quarter;
}

// A checker over a rule table of the test's own.
class TableChecker final : public TTableEqualF4 {
    friend class Report4::Common::TCustomEqualF4;
    TableChecker(IReportValueSource &source, int mode, const EditionRules &rules) : TTableEqualF4(source, mode, rules) {}
};

QJsonObject report(const char *patch) {
    return JsonReportSource::patched(QJsonDocument::fromJson(R"({"edit": {"id": 1, "YEAR_NUM": 2016, "QUART_NUM": 1},
                                                                 "prev": {}, "owner": "2011"})").object(),
                                     patch);
}

QString ask(const EditionRules &rules, JsonReportSource &source, int id) {
    auto checker = TCustomEqualF4::Create<TableChecker>(source, 2, rules);
    QString message;
    checker->GetRuleMessage(id, message);
    return message;
}

EditionRules tableOf(std::vector<int> ids) {
    EditionRules r;
    r.ruleIds = std::move(ids);
    r.map = std::nullopt;
    r.owners = {OwnerEditor::Editor2011};
    return r;
}

TEST(RuleKinds, NoNumberCountsZeroInEveryMode) {
    EditionRules r = tableOf({1, 2});
    r.add(std::vector<CompareRule>{{.id = 1, .lhs = {V(u"X")}, .rhs = {K(0)}, .messages = {{.a = u"не 0"}}}});
    r.add(std::vector<CompareRule>{{.id = 2, .lhs = {V(u"X")}, .rhs = {K(Decimal::fromScaled(25, 1))}, .mode = Compare::AsRead,
                                    .messages = {{.a = u"не 2,5"}}}});
    JsonReportSource text(report(R"({"edit": {"X": "abc"}})"));
    JsonReportSource comma(report(R"({"edit": {"X": "2,5"}})"));
    for (Compare mode : {Compare::Exact, Compare::AsRead, Compare::Rounded4, Compare::Rounded4Exact,
                         Compare::Rounded4Tolerant, Compare::Count, Compare::Tolerant, Compare::Rouble}) {
        EditionRules m = tableOf({1});
        m.add(std::vector<CompareRule>{{.id = 1, .lhs = {V(u"X")}, .rhs = {K(0)}, .mode = mode, .messages = {{.a = u"не 0"}}}});
        EXPECT_EQ(ask(m, text, 1), QString()) << int(mode);
    }
    EXPECT_EQ(ask(r, comma, 2), QString()); // "2,5" as read is 2.5
    EditionRules count = tableOf({1});
    count.add(std::vector<CompareRule>{{.id = 1, .lhs = {V(u"X")}, .rhs = {K(0)}, .mode = Compare::Count, .messages = {{.a = u"не 0"}}}});
    EXPECT_EQ(ask(count, comma, 1), QString()); // and no count at all
}

TEST(RuleKinds, RoundingOncePerSumOrPerTerm) {
    const auto rules = [](bool eachTerm) {
        EditionRules r = tableOf({1});
        Expr sum{V(u"A"), V(u"B")};
        sum.roundEachTerm = eachTerm;
        r.add(std::vector<CompareRule>{{.id = 1, .lhs = sum, .rhs = {K(Decimal::fromScaled(1, 4))}, .mode = Compare::Rounded4Exact,
                                        .messages = {{.a = u"сумма"}}}});
        return r;
    };
    JsonReportSource source(report(R"({"edit": {"A": "0.00004", "B": "0.00004"}})"));
    EXPECT_EQ(ask(rules(false), source, 1), QString());            // 0.00008 rounds to 0.0001
    EXPECT_EQ(ask(rules(true), source, 1), u"[1]  сумма"_qs);      // 0 + 0
}

TEST(MessagePatterns, ArgumentsTakeTheComparedExpectedAndOtherValues) {
    Platform::Text::ScopedDecimalSeparator comma(u',');
    EditionRules r = tableOf({1, 2});
    r.add(std::vector<CompareRule>{
        {.id = 1, .lhs = {V(u"S2R19")}, .rhs = {PF(u"S2R19")},
         .messages = {{.form = Form::Pattern, .prefix = u"Таблица 1. ", .pattern = u"%s отличается от суммы на конец пр.квартала - %f",
                       .args = {ArgText(u"стр.12 гр.3 "), ArgExpected()}}}},
        {.id = 2, .lhs = {V(u"N")}, .cmp = Cmp::Le, .rhs = {K(0)}, .mode = Compare::Count,
         .messages = {{.form = Form::Pattern, .closed = true, .pattern = u"%s: %d при шифре %s, прошлое %s",
                       .args = {ArgCaption(1, 2, u"на нач"), ArgCompared(MsgArg::As::Integer), ArgDigits(V(u"TAXTYPE")),
                                ArgValue(PF(u"S2R19"), MsgArg::As::AmountText)}}}},
    });
    JsonReportSource source(report(R"({"edit": {"S2R19": "10", "N": 7, "TAXTYPE": "032"}, "prev": {"S2R19": "1500.5"}})"));
    EXPECT_EQ(ask(r, source, 1), u"[1]  Таблица 1. стр.12 гр.3  отличается от суммы на конец пр.квартала - 1500,50"_qs);
    EXPECT_EQ(ask(r, source, 2), u"[2]  Таблица 1 строка 2 графа на нач: 7 при шифре 032, прошлое 1500,5)"_qs);
}

TEST(RuleKinds, AStopConditionStoresNothingAndKeepsTheEarlierResult) {
    EditionRules r = tableOf({1});
    r.add(std::vector<CompareRule>{{.id = 1, .lhs = {V(u"A")}, .rhs = {K(0)}, .messages = {{.a = u"не 0"}},
                                    .stop = {Is(V(u"TAXTYPE"), Cmp::Eq, K(0), Compare::Count)}}});
    JsonReportSource source(report(R"({"edit": {"A": 5, "TAXTYPE": 1}})"));
    auto checker = TCustomEqualF4::Create<TableChecker>(source, 2, r);
    QString message;
    checker->GetRuleMessage(1, message);
    EXPECT_EQ(message, u"[1]  не 0"_qs);
    source.setField(QStringLiteral("TAXTYPE"), 0);
    checker->GetRuleMessage(1, message);
    EXPECT_EQ(message, QString());
    QStringList listed;
    checker->CollectMessages(listed, false);
    EXPECT_EQ(listed, QStringList{u"[1]  не 0"_qs});
}

TEST(RuleKinds, AnOpenEmptyListFailsAndAClosedOneHolds) {
    EditionRules r = tableOf({1});
    r.add(std::vector<CompareRule>{{.id = 1, .when = {OpenEmpty(ReportDataSet::InOst)}, .lhs = {V(u"S9")}, .cmp = Cmp::Le, .rhs = {K(0)},
                                    .messages = {{.a = u"нет иностранцев"}}}});
    JsonReportSource empty(report(R"({"edit": {"S9": 1}, "inost": []})"));
    JsonReportSource closed(report(R"({"edit": {"S9": 1}, "inost": [], "closed": ["inost"]})"));
    JsonReportSource one(report(R"({"edit": {"S9": 1}, "inost": [{"FIO": "А"}]})"));
    EXPECT_EQ(ask(r, empty, 1), u"[1]  нет иностранцев"_qs);
    EXPECT_EQ(ask(r, closed, 1), QString());
    EXPECT_EQ(ask(r, one, 1), QString());
}

TEST(RuleKinds, DateAndCodeConditions) {
    EditionRules r = tableOf({1, 2});
    r.add(std::vector<CompareRule>{
        {.id = 1, .silent = {DatesAre(V(u"IT_ACC_DT"), Cmp::Gt, V(u"END"))}, .cmp = Cmp::Never, .rhs = {K(0)}, .messages = {{.a = u"раньше"}}},
        {.id = 2, .when = {InCodes(V(u"TAXTYPE"), {32, 41, 61})}, .lhs = {V(u"A")}, .rhs = {K(0)}, .messages = {{.a = u"шифр"}}},
    });
    JsonReportSource later(report(R"({"edit": {"IT_ACC_DT": "01.04.2016", "END": "31.03.2016", "TAXTYPE": "041", "A": 1}})"));
    JsonReportSource earlier(report(R"({"edit": {"IT_ACC_DT": null, "END": "31.03.2016", "TAXTYPE": "51", "A": 1}})"));
    EXPECT_EQ(ask(r, later, 1), QString());
    EXPECT_EQ(ask(r, earlier, 1), u"[1]  раньше"_qs); // Null is the zero date
    EXPECT_EQ(ask(r, later, 2), u"[2]  шифр"_qs);
    EXPECT_EQ(ask(r, earlier, 2), QString());
}

// Dates written as text read the same in either form, around spaces; a day the calendar lacks
// and text that is no date are the zero date, and a time of day counts.
TEST(RuleKinds, DateTextsReadInEitherForm) {
    EditionRules r = tableOf({1});
    r.add(std::vector<CompareRule>{
        {.id = 1, .silent = {DatesAre(V(u"A"), Cmp::Eq, V(u"B"))}, .cmp = Cmp::Never, .rhs = {K(0)}, .messages = {{.a = u"не равны"}}},
    });
    struct Case {
        const char *a;
        const char *b;
        bool equal;
    };
    const Case cases[] = {
        {"02.04.2011", "2011-04-02", true},
        {" 02.04.2011 ", "2011-04-02", true},
        {"02.04.2011", "2011-02-04", false},
        {"29.02.2012", "2012-02-29", true},
        {"31.02.2011", "30.12.1899", true}, // no such day
        {"2011-02-29", "", true},
        {"0000-01-01", "00.01.2011", true},
        {"02.04.2011 10:30:00", "02.04.2011", false},
        {"2011-04-02T00:00:00", "02.04.2011", true},
        {"02-04-2011", "2011.04.02", true}, // neither is a date form
    };
    for (const Case &c : cases) {
        const QByteArray patch = QStringLiteral(R"({"edit": {"A": "%1", "B": "%2"}})").arg(QLatin1String(c.a), QLatin1String(c.b)).toUtf8();
        JsonReportSource source(report(patch.constData()));
        EXPECT_EQ(ask(r, source, 1), c.equal ? QString() : u"[1]  не равны"_qs) << c.a << " and " << c.b;
    }
}

TEST(RuleKinds, RowWalkTestsStopAtTheFirstBadRowAndGoBackToTheFirst) {
    const auto rules = [](bool calendarEnds) {
        EditionRules r = tableOf({1, 2, 3, 4});
        r.add(std::vector<RowWalkRule>{
            {1, ReportDataSet::Patent, {RangeTest(u"ID_WPAT", 1, 44)}, u"вид"},
            {2, ReportDataSet::Patent, {DateNotBeforeTest(u"PATDATEF", u"PATDATE")}, u"даты"},
            {3, ReportDataSet::Patent, {ReportYearTest(u"PATDATE", u"PATDATEF")}, u"год"},
            {4, ReportDataSet::Patent, {MonthWindowTest(2, u"PATDATE", u"PATDATEF", u"S2", Decimal::fromScaled(1, 4), Compare::Rounded4, calendarEnds)},
             u"месяц 2"},
        });
        return r;
    };
    const char *good = R"({"ID_WPAT": 44, "PATDATE": "01.01.2016", "PATDATEF": "31.12.2016", "S2": "10"})";
    const char *leapDay = R"({"ID_WPAT": 1, "PATDATE": "29.02.2016", "PATDATEF": "31.12.2016", "S2": "10"})";
    const char *badKind = R"({"ID_WPAT": 45, "PATDATE": "02.01.2016", "PATDATEF": "01.01.2016", "S2": "0"})";
    const char *lastYear = R"({"ID_WPAT": 1, "PATDATE": "01.12.2015", "PATDATEF": "31.12.2015", "S2": "0.0001"})";
    struct Case {
        std::vector<const char *> rows;
        bool calendar;
        int id;
        const char *message;
    };
    const Case cases[] = {
        {{good, good}, false, 1, ""},  {{good, badKind}, false, 1, "[1]  вид"},
        {{good, badKind}, false, 2, "[2]  даты"}, {{good, good}, false, 2, ""},
        {{good, lastYear}, false, 3, "[3]  год"}, {{good}, false, 3, ""},
        // February ends on the 28th unless the calendar's month ends are asked for.
        {{leapDay}, false, 4, "[4]  месяц 2"}, {{leapDay}, true, 4, ""},
        {{lastYear}, false, 4, ""}, // outside, but 0.0001 does not exceed the bound
        {{}, false, 1, ""},
    };
    for (const Case &c : cases) {
        QString rows;
        for (const char *row : c.rows)
            rows += (rows.isEmpty() ? QString() : QStringLiteral(",")) + QString::fromUtf8(row);
        JsonReportSource source(report((QStringLiteral(R"({"patent": [)") + rows + QStringLiteral("]}")).toUtf8().constData()));
        EXPECT_EQ(ask(rules(c.calendar), source, c.id), QString::fromUtf8(c.message)) << c.id << " over " << rows.toStdString();
        EXPECT_EQ(source.currentRow(ReportDataSet::Patent), 0);
        EXPECT_EQ(source.disabledControls(), 0);
    }
}

TEST(RuleKinds, AContributionRuleTakesItsRateBaseTextsAndPeriod) {
    EditionRules r = tableOf({1, 2});
    r.add(std::vector<ContributionRule>{
        {.id = 1, .month = 2, .reported = V(u"CH2"), .base = V(u"B2"), .rate = V(u"RATE"), .baseForm = BaseForm::Plain,
         .monthText = u"Месяц %s: ожидается %f", .when = Period::from(2016, 1)},
        {.id = 2, .month = 0, .reported = V(u"CH"), .base = V(u"B"), .baseDisabled = V(u"BI"), .rate = V(u"RATE"),
         .yearText = u"Год: ожидается %f", .when = Period::from(2016, 1)},
    });
    // 2.9 % of 10000 is 290; of the year's 10000 with 4000 of disabled persons at 60 %: 243.6.
    JsonReportSource close(report(R"({"edit": {"CH2": "290.9", "B2": "10000", "RATE": "2.9", "CH": "243.6", "B": "10000",
                                               "BI": "4000", "IS_INV": 0}})"));
    JsonReportSource far(report(R"({"edit": {"CH2": "291.5", "B2": "10000", "RATE": "2.9", "CH": "290", "B": "10000",
                                             "BI": "4000", "IS_INV": 0}})"));
    JsonReportSource before(report(R"({"edit": {"YEAR_NUM": 2015, "CH2": "0", "B2": "10000", "RATE": "2.9"}})"));
    EXPECT_EQ(ask(r, close, 1), QString());
    EXPECT_EQ(ask(r, close, 2), QString());
    EXPECT_EQ(ask(r, far, 1), u"[1]  Месяц 2: ожидается 290,00"_qs);
    EXPECT_EQ(ask(r, far, 2), u"[2]  Год: ожидается 243,60"_qs);
    EXPECT_EQ(ask(r, before, 1), QString()); // outside its period the rule holds
}

TEST(RuleKinds, ThePendingEditIsPostedOnlyWhereTheEditionSaysSo) {
    for (bool post : {true, false}) {
        EditionRules r = tableOf({1});
        r.postPending = post;
        r.add(std::vector<CompareRule>{{.id = 1, .lhs = {V(u"A")}, .rhs = {K(0)}, .messages = {{.a = u"не 0"}}}});
        JsonReportSource source(report(R"({"edit": {"A": 0}, "pending": {"A": 1}})"));
        ask(r, source, 1);
        EXPECT_EQ(source.postCount(), post ? 1 : 0);
    }
}

// The preamble's values serve every rule of one full pass, read once; a single question and the
// next pass read them afresh.
int preambleReads = 0;
TEST(RuleKinds, APassOverEveryRuleReadsThePreambleOnce) {
    EditionRules r = tableOf({1, 2, 3});
    r.preamble = [](RuleContext &ctx) {
        ++preambleReads;
        ctx.extra.insert(QStringLiteral("X"), ctx.text(V(u"X")));
    };
    const auto said = [](RuleContext &ctx) { return RuleOutcome{u"X=" + ctx.extra.value(QStringLiteral("X")).toString()}; };
    r.add(std::vector<SpecialRule>{{1, said}, {2, said}, {3, said}});
    JsonReportSource source(report(R"({"edit": {"X": "7"}})"));
    auto checker = TCustomEqualF4::Create<TableChecker>(source, 2, r);
    QStringList messages;
    checker->CollectMessages(messages, true);
    EXPECT_EQ(preambleReads, 1);
    EXPECT_EQ(messages, (QStringList{u"[1]  X=7"_qs, u"[2]  X=7"_qs, u"[3]  X=7"_qs}));
    QString one;
    checker->GetRuleMessage(2, one);
    checker->GetRuleMessage(3, one);
    EXPECT_EQ(preambleReads, 3);
    messages.clear();
    checker->CollectMessages(messages, true);
    EXPECT_EQ(preambleReads, 4);
}

TEST(RuleKinds, AnEditionWithoutACellMapReadsValuesAndRefusesCells) {
    EditionRules r = tableOf({1, 2});
    r.add(std::vector<CompareRule>{
        {.id = 1, .lhs = {V(u"A")}, .rhs = {K(0)}, .messages = {{.a = u"не 0"}}},
        {.id = 2, .lhs = {M(1, 1, u"3")}, .rhs = {K(0)}, .messages = {{.a = u"ячейка"}}},
    });
    JsonReportSource source(report(R"({"edit": {"A": 3}})"));
    EXPECT_EQ(ask(r, source, 1), u"[1]  не 0"_qs);
    EXPECT_THROW(ask(r, source, 2), std::logic_error);
}

TEST(RuleKinds, RelatedNamesGoToTheOwnersListBeforeAnyRead) {
    EditionRules r = tableOf({1});
    r.relate(1, {QStringLiteral("T1R1C2"), QStringLiteral("T1R1C2"), QStringLiteral("NOROW")});
    r.add(std::vector<CompareRule>{{.id = 1, .lhs = {V(u"NOROW")}, .rhs = {K(0)}, .messages = {{.a = u"x"}}}});
    JsonReportSource source(report(R"({"edit": {"T1R1C2": 3}, "noRow": ["NOROW"]})"));
    EXPECT_THROW(ask(r, source, 1), ReportError); // "Компонент vgrNOROW не найден"
    EXPECT_EQ(*source.relatedRows(), QStringList({u"T1R1C2"_qs, u"T1R1C2"_qs, u"NOROW"_qs}));

    JsonReportSource otherOwner(report(R"({"edit": {"T1R1C2": 3}, "noRow": ["NOROW"], "owner": "none"})"));
    EXPECT_THROW(ask(r, otherOwner, 1), ReportError);
    EXPECT_TRUE(otherOwner.relatedRows()->isEmpty());
}

TEST(RuleKinds, AnIdOutsideTheTableRaisesAndChangesNothing) {
    EditionRules r = tableOf({1});
    r.add(std::vector<CompareRule>{{.id = 7, .lhs = {V(u"A")}, .rhs = {K(0)}, .messages = {{.a = u"не 0"}}}});
    JsonReportSource source(report(R"({"edit": {"A": 3}})"));
    auto checker = TCustomEqualF4::Create<TableChecker>(source, 2, r);
    QString message;
    try {
        checker->GetRuleMessage(7, message);
        ADD_FAILURE() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), u"Увязка 7 не найдена"_qs);
    }
    EXPECT_EQ(message, u"[7]  не 0"_qs); // the rule ran; only the store was refused
    QStringList listed;
    checker->CollectMessages(listed, false);
    EXPECT_TRUE(listed.isEmpty());
}

} // namespace

// Section 2 in the checkers of 2013 Q2 to Q4 (B) and of 2014 on (C): the OKVED code, table 6
// against the classification units and the fund's summary of them, table 7's accrued
// contributions and the counts of table 10.
#include <tests/report4/common/json_report_source.h>

#include <report4/common/report_error.h>
#include <report4/ratios/ratios2013/equal_f4_2013.h>

#include <gtest/gtest.h>

#include <QJsonArray>

#include <map>
#include <optional>
#include <string>

namespace {

using namespace Report4::Common;
using Testing::JsonReportSource;

// The fixture's report, with the summary's questions counted by kind, a summary that fails for
// one kind, and a unit row whose fields cannot be read.
class CountingSource final : public IReportValueSource {
public:
    explicit CountingSource(const QJsonObject &report) : inner(report) {}

    JsonReportSource inner;
    std::map<int, int> asked; // kind -> questions
    QList<QPair<int, QString>> askedFor; // report id and OKVED code of each question
    std::optional<int> failingKind;
    int unreadableUnit = -1;

    int reportYear() const override { return inner.reportYear(); }
    int reportQuarter() const override { return inner.reportQuarter(); }
    bool isEditing() const override { return inner.isEditing(); }
    void postEdit() override { inner.postEdit(); }
    bool hasDataSet(ReportDataSet ds) const override { return inner.hasDataSet(ds); }
    QVariant fieldValue(ReportDataSet ds, QStringView field) const override {
        if (ds == ReportDataSet::Decode && inner.currentRow(ds) == unreadableUnit)
            throw ReportError(QStringLiteral("dsF4DECODE: нет доступа к строке"));
        return inner.fieldValue(ds, field);
    }
    QVariant fieldValueAt(ReportDataSet ds, int index) const override { return inner.fieldValueAt(ds, index); }
    bool isOpen(ReportDataSet ds) const override { return inner.isOpen(ds); }
    void open(ReportDataSet ds) override { inner.open(ds); }
    int rowCount(ReportDataSet ds) const override { return inner.rowCount(ds); }
    int currentRow(ReportDataSet ds) const override { return inner.currentRow(ds); }
    void setCurrentRow(ReportDataSet ds, int row) override { inner.setCurrentRow(ds, row); }
    void setControlsEnabled(ReportDataSet ds, bool enabled) override { inner.setControlsEnabled(ds, enabled); }
    EditorRow editorRow(QStringView name) const override { return inner.editorRow(name); }
    QVariant footerSummary(ReportDataSet ds, int index) override { return inner.footerSummary(ds, index); }
    OwnerEditor ownerEditor() const override { return inner.ownerEditor(); }
    QStringList *relatedRows() override { return inner.relatedRows(); }
    QVariant skeInfo(int reportId, QStringView okved, int kind) override {
        ++asked[kind];
        askedFor.append({reportId, okved.toString()});
        if (failingKind == kind)
            throw ReportError(QStringLiteral("lock conflict on no wait transaction"));
        return inner.skeInfo(reportId, okved, kind);
    }
    int okvedFlagged(QStringView code) override { return inner.okvedFlagged(code); }
};

// A report of B (2013) or C (2014) in the 2011–2014 editor, with one classification unit of the
// report's own code unless the patch says otherwise.
QJsonObject report(bool c, const std::string &patch) {
    QJsonObject row{{"ID", 7},           {"YEAR_NUM", c ? 2014 : 2013}, {"QUART_NUM", 3}, {"TAXTYPE", "071"},
                    {"VOKVED1", "85.11"}, {"VKPS_NUM", "12341"},          {"VOKVED", "85.11"}, {"IS_BUDJET", 0},
                    {"IS_INV", 0}};
    // Every value of section 2 has its editor row.
    for (const char *name : {"T1R3C2", "T1R5C2", "NC", "C1", "C2", "C3", "I1", "I2", "I3", "RATE_MIS", "RATE_DEC",
                             "RATE_INC", "T6P1C10", "T7R6C1", "T7R7C1", "T7P2C3", "ATT_C1", "ATT_C2", "ATT_CL3",
                             "ATT_CL4", "MED_C1", "MED_C2"})
        row.insert(QLatin1String(name), 0);
    const QJsonArray units{QJsonObject{{"OKVED", "85.11"}, {"RATE_MIS", 1.1}}};
    const QJsonObject base{{"owner", "2011"}, {"edit", row}, {"prev", QJsonObject{}}, {"decode", units}};
    return JsonReportSource::patched(base, patch.c_str());
}

std::unique_ptr<TTableEqualF4> checker(bool c, IReportValueSource &source) {
    if (c)
        return TCustomEqualF4::Create<TEqualF42014>(source, 2);
    return TCustomEqualF4::Create<TEqualF42012_3kv>(source, 2);
}

// One question to B, to C or to both ('*'), and the message it answers and stores.
struct Case {
    int id;
    char edition;
    std::string patch;
    QString message;
};

void expectCases(const std::vector<Case> &cases) {
    for (const Case &k : cases)
        for (bool c : {false, true}) {
            if ((k.edition == 'B' && c) || (k.edition == 'C' && !c))
                continue;
            CountingSource source(report(c, k.patch));
            auto eq = checker(c, source);
            QString message = QStringLiteral("not asked");
            eq->GetRuleMessage(k.id, message);
            QStringList stored;
            eq->CollectMessages(stored, false);
            const std::string what = std::to_string(k.id) + (c ? " C " : " B ") + k.patch;
            EXPECT_EQ(message, k.message) << what;
            EXPECT_EQ(stored, k.message.isEmpty() ? QStringList() : QStringList{k.message}) << what;
            for (const auto &[id, okved] : source.askedFor) {
                EXPECT_EQ(id, 7) << what;
                EXPECT_EQ(okved, source.inner.fieldValue(ReportDataSet::Edit, u"VOKVED").toString()) << what;
            }
        }
}

QString msg(int id, const QString &text) { return u'[' + QString::number(id) + u"]  " + text; }

const std::vector<int> kUnitIds = {30000201, 30000202, 300600, 300604, 300609, 300612, 300616, 300617,
                                   300618,   300619,   300620, 300621, 30060001, 30060002};

// Without classification units none of the unit ratios looks at the report or asks the summary.
TEST(Section2Of2013, WithoutUnitsTheUnitRatiosHold) {
    const char *odd = R"({"decode": [], "edit": {"VOKVED": null, "IS_BUDJET": 1, "T1R3C2": 500, "I3": 7, "RATE_MIS": 3,
                          "RATE_DEC": 10, "RATE_INC": 5}, "ske": {"2": 0, "3": 1, "12": 2, "13": 4, "14": 6}})";
    for (const char *patch : {odd, R"({"closed": ["decode"], "edit": {"VOKVED": null}})"})
        for (bool c : {false, true})
            for (int id : kUnitIds) {
                CountingSource source(report(c, patch));
                auto eq = checker(c, source);
                QString message = QStringLiteral("not asked");
                eq->GetRuleMessage(id, message);
                EXPECT_EQ(message, QString()) << id << " " << patch;
                EXPECT_TRUE(source.asked.empty()) << id;
            }
}

TEST(Section2Of2013, TheOkvedCodeAndTable6AgainstTheUnits) {
    const QString required = msg(30000201, QStringLiteral("Раздел 2. Поле ОКВЭД должно быть обязательно заполнено."));
    const QString listed = msg(30000202, QStringLiteral("Раздел 2. Поле ОКВЭД должно быть в перечне ОКВЭД СКЕ."));
    const QString fot = msg(300604, QStringLiteral("Таблица 6. стр.1 гр.3  должна быть равна  сумме по Таблице СКЕ "
                                                   "\"Выплаты в пользу работников, всего\"   [1000,00]"));
    const QString nc = msg(300612, QStringLiteral("Таблица 6. стр.1 гр.5  должна быть равна выплаты в пользу работников "
                                                  "на которые не начисляются страх. взносы (из СКЕ)   [0,50]"));
    const QString i3 = msg(300621, QStringLiteral("Таблица 6. стр.5 гр.4  должна быть равна  сумме по Таблице СКЕ "
                                                  "\"Выплаты в пользу работающих инвалидов, 3-й месяц\"   [12,35]"));
    expectCases({
        {30000201, '*', R"({"edit": {"VOKVED": null}})", required},
        {30000201, '*', R"({"edit": {"VOKVED": "01.11"}})", QString()},
        {30000202, '*', R"({"ske": {"2": 0}})", listed},
        {30000202, '*', "{}", listed}, // the summary answers nothing
        {30000202, '*', R"({"ske": {"2": 1}})", QString()},
        // Equal within 0.0001; the summary's total shown in brackets after three blanks.
        {300604, '*', R"({"edit": {"T1R3C2": 1000}, "ske": {"3": 1000.0001}})", QString()},
        {300604, '*', R"({"edit": {"T1R3C2": 1000}, "ske": {"3": 1000.0002}})", fot},
        {300604, '*', R"({"edit": {"T1R3C2": "abc"}, "ske": {"3": 0}})", QString()},
        {300612, '*', R"({"edit": {"NC": 0}, "ske": {"5": 0.5}})", nc},
        {300621, '*', R"({"edit": {"I3": 12.35}, "ske": {"11": 12.35}})", QString()},
        {300621, '*', R"({"edit": {"I3": 12.3498}, "ske": {"11": 12.35}})", i3},
        {300617, '*', R"({"edit": {"I1": 5}, "ske": {"9": 5, "11": 7}})", QString()},
    });
}

TEST(Section2Of2013, TheTariffDiscountAndSurchargeAgainstTheMainUnit) {
    const QString tariffB = msg(300600, QStringLiteral("Таблица 6. гр.6  должна быть равна показателю основного страхового "
                                                       "тарифа из таблицы СКЕ   [1,20]"));
    const QString tariffC = msg(300600, QStringLiteral("Таблица 6. Тариф должен быть равен показателю основного страхового "
                                                       "тарифа из таблицы СКЕ"));
    const QString budget = msg(300600, QStringLiteral("Таблица 6. Тариф должен быть равен показателю основного страхового "
                                                      "тарифа из таблицы СКЕ или 0,2"));
    const QString discountB = msg(30060001, QStringLiteral("Таблица 6. гр.7  должна быть равна показателю Скидка к "
                                                           "страховому тарифу из таблицы СКЕ   [20,00]"));
    const QString discountC = msg(30060001, QStringLiteral("Таблица 6. Скидка должна быть равна показателю Скидка к "
                                                           "страховому тарифу из таблицы СКЕ"));
    const QString discountZero =
        msg(30060001, QStringLiteral("Показатель -Скидка к страховому тарифу- из таблицы СКЕ должен равняться 0"));
    const QString surcharge = msg(30060002, QStringLiteral("Таблица 6. гр.9  должна быть равна показателю Надбавка к "
                                                           "страховому тарифу из таблицы СКЕ   [15,00]"));
    const QString surchargeZero =
        msg(30060002, QStringLiteral("Показатель -Надбавка к страховому тарифу- из таблицы СКЕ должен равняться 0"));
    const char *units = R"("decode": [{"OKVED": "85.11", "RATE_MIS": 1.1}, {"OKVED": "01.11", "RATE_MIS": 0.2}])";
    expectCases({
        {300600, '*', R"({"edit": {"RATE_MIS": 1.2001}, "ske": {"2": 1, "12": 1.2}})", QString()},
        {300600, 'B', R"({"edit": {"RATE_MIS": 1.1}, "ske": {"2": 1, "12": 1.2}})", tariffB},
        {300600, 'C', R"({"edit": {"RATE_MIS": 1.1}, "ske": {"2": 1, "12": 1.2}})", tariffC},
        // Whatever the tariffs while the summary does not know the code or its tariff.
        {300600, '*', R"({"edit": {"RATE_MIS": 1.1}, "ske": {"2": 0, "12": 1.2}})", QString()},
        {300600, '*', R"({"edit": {"RATE_MIS": 1.1}, "ske": {"2": 1, "12": 0.0001}})", QString()},
        // An insurer partly financed from the budget: B still compares with the main unit; C
        // wants every unit at the report's tariff or at 0.2.
        {300600, 'B', std::string(R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 1.1}, "ske": {"2": 1, "12": 1.2}, )") + units + "}", tariffB},
        {300600, 'C', std::string(R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 1.1}, "ske": {"2": 1, "12": 1.2}, )") + units + "}", QString()},
        {300600, 'C', R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 1.1}, "decode": [{"RATE_MIS": 0.2001}, {"RATE_MIS": 1.1001}]})", QString()},
        {300600, 'C', R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 1.1}, "decode": [{"RATE_MIS": 0.2}, {"RATE_MIS": 0.5}]})", budget},
        {300600, 'C', R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 1.1}, "decode": [{"RATE_MIS": 0.2002}]})", budget},
        // The discount: equal to the main unit's while the summary knows the code, else 0 there.
        {30060001, '*', R"({"edit": {"RATE_DEC": 20}, "ske": {"2": 1, "13": 20}})", QString()},
        {30060001, 'B', R"({"edit": {"RATE_DEC": 10}, "ske": {"2": 1, "13": 20}})", discountB},
        {30060001, 'C', R"({"edit": {"RATE_DEC": 10}, "ske": {"2": 1, "13": 20}})", discountC},
        {30060001, '*', R"({"edit": {"RATE_DEC": 20}, "ske": {"2": 0, "13": 20}})", discountZero},
        {30060001, '*', R"({"edit": {"RATE_DEC": 20}, "ske": {"2": 0, "13": 0}})", QString()},
        {30060002, '*', R"({"edit": {"RATE_INC": 0}, "ske": {"2": 1, "14": 15}})", surcharge},
        {30060002, '*', R"({"edit": {"RATE_INC": 15}, "ske": {"2": 1, "14": 15}})", QString()},
        {30060002, '*', R"({"edit": {"RATE_INC": 15}, "ske": {"2": 0, "14": 15}})", surchargeZero},
    });
}

// The summary is asked once per column a ratio reads, and not at all by the others.
TEST(Section2Of2013, TheSummaryIsAskedOncePerColumn) {
    using Kinds = std::map<int, int>;
    const struct {
        int id;
        char edition;
        const char *patch;
        Kinds asked;
    } cases[] = {
        {30000201, '*', "{}", {}},
        {30000202, '*', "{}", {{2, 1}}},
        {300604, '*', "{}", {{3, 1}}},
        {300609, '*', "{}", {{4, 1}}},
        {300612, '*', "{}", {{5, 1}}},
        {300616, '*', "{}", {{6, 1}}},
        {300618, '*', "{}", {{7, 1}}},
        {300620, '*', "{}", {{8, 1}}},
        {300617, '*', "{}", {{9, 1}}},
        {300619, '*', "{}", {{10, 1}}},
        {300621, '*', "{}", {{11, 1}}},
        // Both columns, also when the first already decides.
        {300600, '*', R"({"ske": {"2": 0, "12": 0}})", {{2, 1}, {12, 1}}},
        {300600, '*', R"({"ske": {"2": 1, "12": 1.2}})", {{2, 1}, {12, 1}}},
        {300600, 'B', R"({"edit": {"IS_BUDJET": 1}})", {{2, 1}, {12, 1}}},
        {300600, 'C', R"({"edit": {"IS_BUDJET": 1}})", {}},
        {30060001, '*', R"({"ske": {"2": 1}})", {{2, 1}, {13, 1}}},
        {30060001, '*', R"({"ske": {"2": 0}})", {{2, 1}, {13, 1}}},
        {30060002, '*', R"({"ske": {"2": 1}})", {{2, 1}, {14, 1}}},
        {30060002, '*', R"({"ske": {"2": 0}})", {{2, 1}, {14, 1}}},
        {30070002, '*', "{}", {}},
        {30070004, '*', "{}", {}},
        {301002, '*', "{}", {}},
    };
    for (const auto &k : cases)
        for (bool c : {false, true}) {
            if ((k.edition == 'B' && c) || (k.edition == 'C' && !c))
                continue;
            CountingSource source(report(c, k.patch));
            QString message;
            checker(c, source)->GetRuleMessage(k.id, message);
            EXPECT_EQ(source.asked, k.asked) << k.id << (c ? " C " : " B ") << k.patch;
        }
}

// An error of the summary or of the units reaches the caller and stores nothing; the budget
// walk puts the units back on the row they stood on, also after an error.
TEST(Section2Of2013, ErrorsReachTheCallerAndTheWalkPutsTheUnitsBack) {
    const char *units = R"({"edit": {"IS_BUDJET": 1, "RATE_MIS": 1.1}, "decode": [{"RATE_MIS": 1.1}, {"RATE_MIS": 0.2},
                            {"RATE_MIS": 0.5}, {"RATE_MIS": 0.7}]})";
    const struct {
        int id;
        bool c;
        const char *patch;
        std::optional<int> failingKind;
        int unreadableUnit;
        QString error;
        QString message;
    } cases[] = {
        {300604, false, R"({"edit": {"T1R3C2": 5}})", 3, -1, QStringLiteral("lock conflict on no wait transaction"), {}},
        {30060002, true, R"({"ske": {"2": 1}})", 14, -1, QStringLiteral("lock conflict on no wait transaction"), {}},
        {300600, true, R"({"ske": {"2": 1}})", 12, -1, QStringLiteral("lock conflict on no wait transaction"), {}},
        {300600, true, units, std::nullopt, 1, QStringLiteral("dsF4DECODE: нет доступа к строке"), {}},
        {300600, true, units, std::nullopt, -1, {},
         msg(300600, QStringLiteral("Таблица 6. Тариф должен быть равен показателю основного страхового тарифа из таблицы СКЕ или 0,2"))},
    };
    for (const auto &k : cases) {
        CountingSource source(report(k.c, k.patch));
        source.failingKind = k.failingKind;
        source.unreadableUnit = k.unreadableUnit;
        source.setCurrentRow(ReportDataSet::Decode, source.rowCount(ReportDataSet::Decode) - 1);
        const int before = source.currentRow(ReportDataSet::Decode);
        auto eq = checker(k.c, source);
        QString message = QStringLiteral("not asked"), error;
        try {
            eq->GetRuleMessage(k.id, message);
        } catch (const ReportError &e) {
            error = e.message();
        }
        QStringList stored;
        eq->CollectMessages(stored, false);
        EXPECT_EQ(error, k.error) << k.id << " " << k.patch;
        EXPECT_EQ(stored, k.message.isEmpty() ? QStringList() : QStringList{k.message}) << k.id;
        EXPECT_EQ(source.currentRow(ReportDataSet::Decode), before) << k.id;
        EXPECT_EQ(source.inner.disabledControls(), 0) << k.id;
    }
}

// Table 7's accrued contributions from table 6 without units, by unit with them; C charges the
// whole base at 60 % with the benefit flag, B never reads it.
TEST(Section2Of2013, Table7AgainstTheTariff) {
    const auto month2 = [](const char *amount) {
        return msg(30070002, QStringLiteral("Таблица 7. Неправильное значение Начисленных страховых взносов за 2 месяц [%1]")
                                 .arg(QLatin1String(amount)));
    };
    const auto year = [](const char *amount) {
        return msg(30070004, QStringLiteral("Таблица 7. Неправильное значение Начисленных страховых взносов с начала года [%1]")
                                 .arg(QLatin1String(amount)));
    };
    // 90000 in full and 10000 at 60 %, at 1 per cent: 960.00; with the benefit all at 60 %: 600.00.
    const std::string noUnits = R"({"decode": [], "edit": {"C2": 100000, "I2": 10000, "T6P1C10": 1.0, )";
    // The main unit at its tariff less the report's discount of 40 (0.6 %), the other one at its
    // own 2 % whatever the discount: 60 + 100 = 160.00; with the benefit 36 + 60 = 96.00.
    const std::string twoUnits = R"({"edit": {"RATE_DEC": 40, "T6P1C10": 5, "T1R3C2": 1, )";
    const char *unitRows = R"(}, "decode": [{"OKVED": "85.11", "RATE_MIS": 1.0, "FOT": 10000, "FOTINV": 0},
                                            {"OKVED": "01.11", "RATE_MIS": 2.0, "FOT": 5000, "FOTINV": 0}]})";
    expectCases({
        {30070002, '*', noUnits + R"("T7R6C1": 961.00}})", QString()},
        {30070002, '*', noUnits + R"("T7R6C1": 958.99}})", month2("960,00")},
        {30070002, '*', noUnits + R"("T7R6C1": 961.01}})", month2("960,00")},
        {30070002, 'B', noUnits + R"("T7R6C1": 960, "IS_INV": 1}})", QString()},
        {30070002, 'C', noUnits + R"("T7R6C1": 600, "IS_INV": 1}})", QString()},
        {30070002, 'C', noUnits + R"("T7R6C1": 960, "IS_INV": 1}})", month2("600,00")},
        {30070003, '*', R"({"decode": [], "edit": {"C3": 1000, "I3": 0, "T6P1C10": 0.2, "T7R7C1": 4}})",
         msg(30070003, QStringLiteral("Таблица 7. Неправильное значение Начисленных страховых взносов за 3 месяц [2,00]"))},
        {30070004, '*', twoUnits + R"("T7P2C3": 160)" + unitRows, QString()},
        {30070004, '*', twoUnits + R"("T7P2C3": 161.01)" + unitRows, year("160,00")},
        {30070004, 'B', twoUnits + R"("T7P2C3": 160, "IS_INV": 1)" + unitRows, QString()},
        {30070004, 'C', twoUnits + R"("T7P2C3": 160, "IS_INV": 1)" + unitRows, year("96,00")},
        {30070001, '*', noUnits + R"("T7R6C1": 1}})", QString()},
    });
    // The walk leaves the units after their last row.
    for (bool c : {false, true}) {
        CountingSource source(report(c, twoUnits + R"("T7P2C3": 160)" + unitRows));
        QString message;
        checker(c, source)->GetRuleMessage(30070004, message);
        EXPECT_EQ(source.currentRow(ReportDataSet::Decode), 2);
    }
}

TEST(Section2Of2013, Table10Counts) {
    const auto atLeast = [](int id, const char *place, const char *amount) {
        return msg(id, QStringLiteral("Таблица 10. %1 должна быть больше, либо равна %2").arg(QString::fromUtf8(place), QLatin1String(amount)));
    };
    expectCases({
        {301001, '*', R"({"edit": {"ATT_C1": 10, "ATT_C2": 12}})", atLeast(301001, "стр.1 гр.3 ", "12,00")},
        {301001, '*', R"({"edit": {"ATT_C1": 12, "ATT_C2": 12}})", QString()},
        {301001, '*', R"({"edit": {"ATT_C1": 12, "ATT_C2": 12.0001}})", QString()},
        {301001, '*', R"({"edit": {"ATT_C1": 12, "ATT_C2": 12.0002}})", atLeast(301001, "стр.1 гр.3 ", "12,00")},
        // Columns of row 1 added as they are, rounded once.
        {301002, '*', R"({"edit": {"ATT_C2": 6, "ATT_CL3": 3, "ATT_CL4": 4}})", atLeast(301002, "стр.1 гр.4 ", "7,00")},
        {301002, '*', R"({"edit": {"ATT_C2": 7, "ATT_CL3": "3.00006", "ATT_CL4": "4.00006"}})", QString()},
        {301002, '*', R"({"edit": {"ATT_C2": 7, "ATT_CL3": "3.00006", "ATT_CL4": "4.0001"}})", atLeast(301002, "стр.1 гр.4 ", "7,00")},
        {301002, '*', R"({"edit": {"ATT_C2": 7, "ATT_CL3": 3, "ATT_CL4": 4}})", QString()},
        {301003, '*', R"({"edit": {"MED_C1": 2, "MED_C2": 3}})", atLeast(301003, "стр.2 гр.7 ", "3,00")},
        {301003, '*', R"({"edit": {"MED_C1": "x", "MED_C2": 0}})", QString()},
    });
}

} // namespace

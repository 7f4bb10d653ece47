#include "fake_editors.h"
#include "report_fixture.h"

#include <report4/common/report_detail_events.h>

#include <platform/db/data_set.h>
#include <platform/ui/message_box.h>

#include <QDate>

namespace {

using Core::WindowKind;
using Platform::Db::DataSet;
using Platform::Db::DataSetState;
namespace Id = Platform::Ui::Id;

class ReportDetailEvents : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        editors.open(WindowKind::frEditF4, &titleEditor);
        editors.open(WindowKind::frEditF4_2015, &editor2015);
        editors.open(WindowKind::frEditF4_2016, &editor2016);
        editors.open(WindowKind::frEditF4_2017, &editor2017);
    }
    // The report's data sets opened as the report list opens them.
    void openReport(int id, int year, int quarter) {
        Core::CurrentReportId = id;
        Report4::openReportDataSets(dm, id, year, quarter);
    }
    void set(DataSet &ds, const char *field, const QVariant &v) { ds.FieldByName(QLatin1String(field)).setValue(v); }
    QVariant value(DataSet &ds, const char *field) { return ds.FieldByName(QLatin1String(field)).value(); }
    QStringList texts() { return messages.texts(); }
    void clearLogs() {
        titleEditor.hints.clear();
        for (Testing::FakeReportEditor *e : {&editor2015, &editor2016, &editor2017})
            e->calls.clear();
    }

    Testing::FakeTitleEditor titleEditor;
    Testing::FakeReportEditor editor2015, editor2016, editor2017;
    Testing::EditorRegistry editors;
};

QStringList names(const char *list) { return QString::fromUtf8(list).split(QLatin1Char(' ')); }

// The rows as the maps name them (an editor finds its rows by name without regard to case).
TEST(ReportDetailCheckRows, EveryListedCellIsTheNamedEditorRow) {
    using Report4::DetailTable;
    const struct {
        DetailTable table;
        WindowKind editor;
        const char *rows;
    } cases[] = {
        {DetailTable::InOst, WindowKind::frEditF4_2015, "vgrS3QCASE5 vgrS3R9C1 vgrS3R9C2 vgrS9 vgrT31"},
        {DetailTable::InOst, WindowKind::frEditF4_2016, "vgrS3QCASE5 vgrS3R9C1 vgrS3R9C2 vgrS9 vgrT31"},
        {DetailTable::InOst, WindowKind::frEditF4_2017, ""},
        {DetailTable::Decode, WindowKind::frEditF4_2015,
         "vgrVOKVED vgrT1R3C2 vgrT1R5C2 vgrNC vgrC1 vgrI1 vgrC2 vgrI2 vgrC3 vgrI3"},
        {DetailTable::Decode, WindowKind::frEditF4_2016,
         "vgrVOKVED vgrT1R3C2 vgrT1R5C2 vgrNC vgrC1 vgrI1 vgrC2 vgrI2 vgrC3 vgrI3"},
        {DetailTable::Decode, WindowKind::frEditF4_2017,
         "vgrVOKVED vgrT1R3C2 vgrT1R5C2 vgrNC vgrC1 vgrI1 vgrC2 vgrI2 vgrC3 vgrI3 vgrRATE_MIS vgrRATE_DEC "
         "vgrRATE_INC vgrT55"},
        {DetailTable::Dogov, WindowKind::frEditF4_2015, ""},
        {DetailTable::Dogov, WindowKind::frEditF4_2016,
         "vgrT7R6C1 vgrT7R7C1 vgrT7P2C3 vgrC2 vgrI2 vgrT6P1C10 vgrT7P2C3 vgrC3 vgrI3 vgrT1R3C2 vgrT61"},
        {DetailTable::Dogov, WindowKind::frEditF4_2017,
         "vgrT7R6C1 vgrT7R7C1 vgrT7P2C3 vgrC2 vgrI2 vgrT6P1C10 vgrT7P2C3 vgrC3 vgrI3 vgrT1R3C2 vgrT61"},
    };
    for (const auto &c : cases) {
        const QStringList expected = *c.rows ? names(c.rows) : QStringList();
        EXPECT_EQ(Report4::detailCheckRows(c.table, c.editor), expected)
            << int(c.table) << " " << Core::windowKindName(c.editor).toStdString();
    }
}

TEST(ReportDetailDates, TypedDatesAreDayMonthYearWhateverTheLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Report4::parseTypedDate(QStringLiteral("05.04.2014")), QDate(2014, 4, 5));
    EXPECT_EQ(Report4::parseTypedDate(QStringLiteral("5.4.2014")), QDate(2014, 4, 5));
    EXPECT_EQ(Report4::parseTypedDate(QStringLiteral("05/04/2014")), QDate(2014, 4, 5));
    EXPECT_FALSE(Report4::parseTypedDate(QStringLiteral("31.02.2014")).isValid());
    EXPECT_FALSE(Report4::parseTypedDate(QStringLiteral("  .  .    ")).isValid());
    QLocale::setDefault(previous);
    EXPECT_TRUE(Report4::isEmptyDateMask(QStringLiteral("  .  .    ")));
    EXPECT_TRUE(Report4::isEmptyDateMask(QStringLiteral("__.__.____")));
    EXPECT_FALSE(Report4::isEmptyDateMask(QStringLiteral("05.  .    ")));
}

TEST_F(ReportDetailEvents, ForeignWorkersAndContractsReCheckEveryOpenEditorNamed) {
    openReport(14, 2016, 3);
    DataSet &inOst = dm.dsInOst;
    inOst.Append();
    EXPECT_EQ(value(inOst, "ID_F4").toInt(), 14);
    set(inOst, "LNAME", QStringLiteral("Смит"));
    inOst.Post();
    const QStringList inOstRows = names("vgrS3QCASE5 vgrS3R9C1 vgrS3R9C2 vgrS9 vgrT31");
    EXPECT_EQ(editor2015.calls, QList<QStringList>{inOstRows});
    EXPECT_EQ(editor2016.calls, QList<QStringList>{inOstRows});
    EXPECT_TRUE(editor2017.calls.isEmpty());
    inOst.Delete();
    EXPECT_EQ(editor2016.calls.size(), 2);

    clearLogs();
    DataSet &dogov = dm.dsF4Dogov;
    dogov.Append();
    set(dogov, "REG_NUM_P", QStringLiteral("1234567890"));
    set(dogov, "ID_F4", 0);
    dogov.Post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4dogov where id_f4 = 14")).toInt(), 0); // not committed
    EXPECT_EQ(value(dogov, "ID_F4").toInt(), 14);
    EXPECT_TRUE(editor2015.calls.isEmpty());
    ASSERT_EQ(editor2016.calls.size(), 1);
    EXPECT_EQ(editor2016.calls[0].count(QStringLiteral("vgrT7P2C3")), 2);
    EXPECT_EQ(editor2017.calls, editor2016.calls);
    EXPECT_TRUE(titleEditor.hints.isEmpty());

    // With no editor open nothing is sent.
    clearLogs();
    for (WindowKind k : {WindowKind::frEditF4, WindowKind::frEditF4_2015, WindowKind::frEditF4_2016,
                         WindowKind::frEditF4_2017})
        editors.close(k);
    dogov.Delete();
    EXPECT_TRUE(editor2016.calls.isEmpty() && editor2017.calls.isEmpty());
}

TEST_F(ReportDetailEvents, DisabledEmployeesKeepTheirPlaceAndAskBeforeADelete) {
    openReport(11, 2013, 2);
    DataSet &inv = dm.dsInvalid;
    for (const char *name : {"Петров", "Иванов"}) {
        inv.Append();
        set(inv, "LNAME", QString::fromUtf8(name));
        set(inv, "FNAME", QStringLiteral("Иван"));
        EXPECT_EQ(value(inv, "FIO").toString(), QString::fromUtf8(name) + QStringLiteral(" Иван ")); // while typed
        inv.Post();
    }
    EXPECT_EQ(value(inv, "ID_F4").toInt(), 11);
    EXPECT_EQ(inv.RecNo(), 2); // back on the row posted
    EXPECT_EQ(titleEditor.hints, (QStringList{QStringLiteral("vgrTAXTYPE 123101 0"), QStringLiteral("vgrTAXTYPE 123101 0")}));
    EXPECT_EQ(Report4::DetailRecNo, 2);

    // A payment order posted last returns to its own position.
    DataSet &pay = dm.dsPayment11;
    for (const char *date : {"10.05.2013", "05.04.2013"}) {
        pay.Append();
        pay.FieldByName(QStringLiteral("DT")).setText(QLatin1String(date));
        pay.FieldByName(QStringLiteral("SUM_")).setText(QStringLiteral("100,5"));
        pay.Post();
    }
    EXPECT_EQ(Report4::DetailRecNo, 2);
    EXPECT_EQ(pay.RecNo(), 2);
    EXPECT_EQ(value(pay, "DT").toDate(), QDate(2013, 5, 10)); // reread in date order
    EXPECT_EQ(inv.RecNo(), 2);

    // The question before a delete; none while a bulk delete runs.
    inv.First();
    messages.answer(Id::No);
    EXPECT_THROW(inv.Delete(), Platform::Db::AbortError);
    EXPECT_EQ(inv.RecordCount(), 2);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Удалить запись?"));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(messages.shown()[0].flags, Platform::Ui::Mb::IconQuestion | Platform::Ui::Mb::YesNo);
    Core::DeleteDSDone = false;
    inv.Delete();
    Core::DeleteDSDone = true;
    EXPECT_EQ(inv.RecordCount(), 1);
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(ReportDetailEvents, TypedDatesAndAmountsOfTheGrids) {
    openReport(11, 2013, 2);
    DataSet &inv = dm.dsInvalid;
    inv.Append();
    Platform::Db::Field &start = inv.FieldByName(QStringLiteral("MSEDATE"));
    start.setText(QStringLiteral("05.04.2014"));
    EXPECT_EQ(start.value().toDate(), QDate(2014, 4, 5));
    start.setText(QStringLiteral("32.04.2014"));
    EXPECT_EQ(start.value().toDate(), QDate(2014, 4, 5));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Неправильно введена ДАТА  в поле \"MSEDATE\".")});
    start.setText(QStringLiteral("  .  .    "));
    EXPECT_TRUE(start.isNull());
    inv.Cancel();

    DataSet &pay = dm.dsPayment72;
    pay.Append();
    Platform::Db::Field &dt = pay.FieldByName(QStringLiteral("DT"));
    dt.setText(QStringLiteral("01.02.2013"));
    dt.setText(QStringLiteral("  .  .    "));
    EXPECT_EQ(dt.value().toDate(), QDate(2013, 2, 1));
    EXPECT_EQ(texts().back(), QStringLiteral("Неправильно введена ДАТА  в поле \"Дата платежного поручения\"."));
    Platform::Db::Field &sum = pay.FieldByName(QStringLiteral("SUM_"));
    sum.setText(QStringLiteral("12.5"));
    EXPECT_EQ(sum.asFloat(), 12.5);
    sum.setText(QStringLiteral("12а"));
    EXPECT_EQ(sum.asFloat(), 12.5);
    EXPECT_EQ(texts().back(), QStringLiteral("Неправильно введено значение  в поле \"Сумма платежа\".[12а]"));
    sum.setText(QString());
    EXPECT_TRUE(sum.isNull());
    pay.Cancel();
}

TEST_F(ReportDetailEvents, PatentsNeedTheirDatesAndGetThirteenDigitNumbers) {
    openReport(12, 2015, 4);
    EXPECT_TRUE(dm.dsKLPatent.isActive());
    EXPECT_FALSE(dm.dsKLPatent2016.isActive());
    DataSet &pat = dm.dsPatent;
    pat.Append();
    set(pat, "NUM", QStringLiteral("123"));
    const auto refused = [&](const char *text) {
        try {
            pat.Post();
        } catch (const Platform::Db::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(text));
            EXPECT_EQ(pat.state(), DataSetState::Insert);
            return;
        }
        ADD_FAILURE() << "posted " << text;
    };
    refused("Не заполнено поле \"Дата начала\"");
    set(pat, "PATDATE", QDate(2015, 1, 1));
    refused("Не заполнено поле \"Дата окончания\"");
    set(pat, "PATDATEF", QDate(2015, 12, 31));
    pat.Post();
    EXPECT_EQ(value(pat, "NUM").toString(), QStringLiteral("0000000000123"));
    EXPECT_EQ(value(pat, "ID_F4").toInt(), 12);
    QStringList hints{QStringLiteral("vgrTAXTYPE 144500 0")};
    for (int rule = 144501; rule <= 144511; ++rule)
        hints << QStringLiteral("vgrTAXTYPE %1 1").arg(rule);
    EXPECT_EQ(titleEditor.hints, hints);
    const QStringList rows = names("vgrS9 vgrS9_1 vgrS9_2 vgrS9_3 vgrT43");
    EXPECT_EQ(editor2015.calls, QList<QStringList>{rows});
    EXPECT_TRUE(editor2016.calls.isEmpty());

    pat.Append();
    set(pat, "NUM", QStringLiteral("1234567890123"));
    set(pat, "PATDATE", QDate(2015, 1, 1));
    set(pat, "PATDATEF", QDate(2015, 6, 30));
    pat.Post();
    EXPECT_EQ(value(pat, "NUM").toString(), QStringLiteral("1234567890123"));
    EXPECT_EQ(Report4::PatentRecNo, 2);
    EXPECT_EQ(pat.RecNo(), 2);

    clearLogs();
    pat.Delete();
    hints = QStringList{QStringLiteral("vgrTAXTYPE 144502 0")};
    for (int rule = 144503; rule <= 144507; ++rule)
        hints << QStringLiteral("vgrTAXTYPE %1 1").arg(rule);
    EXPECT_EQ(titleEditor.hints, hints);
    EXPECT_EQ(editor2015.calls, QList<QStringList>{rows});
    EXPECT_TRUE(messages.shown().empty()); // patents ask nothing

    // A 2016 report opens its own catalogue.
    dm.dsPatent.Close();
    openReport(13, 2016, 2);
    EXPECT_TRUE(dm.dsKLPatent2016.isActive());
}

TEST_F(ReportDetailEvents, APaymentOrderIsCommittedAndBringsTheReportFiguresAlong) {
    editors.close(WindowKind::frEditF4); // its title checks would warn on each post of the row
    openReport(15, 2018, 1);
    DataSet &row = dm.dsF4Edit;
    row.Edit();
    set(row, "VCEO", QStringLiteral("Иванов")); // a pending edit of the report row
    DataSet &pay = dm.dsPayment72;
    pay.Append();
    set(pay, "NUM", QStringLiteral("7"));
    pay.FieldByName(QStringLiteral("DT")).setText(QStringLiteral("15.01.2018"));
    pay.FieldByName(QStringLiteral("SUM_")).setText(QStringLiteral("500"));
    pay.Post();
    EXPECT_EQ(scalar(QStringLiteral("select sum_ from bd_paym_order where id_f4 = 15 and id_table_pay_order = 2"))
                  .toString(),
              QStringLiteral("500.00"));
    EXPECT_EQ(row.state(), DataSetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select vceo from bd_f4 where id = 15")).toString(), QStringLiteral("Иванов"));
    EXPECT_EQ(row.FieldByName(QStringLiteral("T7P12SUM1")).asFloat(), 500.0);
    EXPECT_EQ(row.FieldByName(QStringLiteral("T7P12NUM1")).asString(), QStringLiteral("7"));
    EXPECT_EQ(pay.RecNo(), 1);

    messages.answer(Id::No);
    EXPECT_THROW(pay.Delete(), Platform::Db::AbortError);
    messages.answer(Id::Yes);
    pay.Delete();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_paym_order where id_f4 = 15")).toInt(), 0);
    EXPECT_TRUE(row.FieldByName(QStringLiteral("T7P12SUM1")).isNull());
}

TEST_F(ReportDetailEvents, AChangedPaymentAmountPostsTheRowWithFreshFigures) {
    editors.close(WindowKind::frEditF4); // its title checks would warn on each post of the row
    openReport(12, 2015, 4);
    db.run({QStringLiteral("insert into bd_paym_order (id_f4, id_table_pay_order, num, dt, sum_) values "
                           "(12, 1, '3', '2015-11-02', 80)")});
    DataSet &row = dm.dsF4Edit;
    row.Edit();
    set(row, "S2R27", 250);
    // The change finished, then the refresh posted the row and read it back.
    EXPECT_EQ(row.state(), DataSetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select s2r27 from bd_f4 where id = 12")).toString(), QStringLiteral("250.00"));
    EXPECT_EQ(row.FieldByName(QStringLiteral("T1P16")).asFloat(), 250.0);
    EXPECT_EQ(row.FieldByName(QStringLiteral("T1P16SUM2")).asFloat(), 80.0);

    row.Edit();
    set(row, "T7R27C1", 40);
    EXPECT_EQ(row.state(), DataSetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select t7r27c1 from bd_f4 where id = 12")).toString(), QStringLiteral("40.00"));

    // A database error while the figures are read ends the change: nothing is posted.
    db.run({QStringLiteral("create or alter procedure PR_CALC_T1P16 (ID integer, MODE integer) returns (RESULT integer, "
                           "NUM1 varchar(100), NUM2 varchar(100), NUM3 varchar(100), D1 date, D2 date, D3 date, "
                           "SUM1 numeric(18,2), SUM2 numeric(18,2), SUM3 numeric(18,2)) as begin result = 1 / 0; "
                           "suspend; end")});
    row.Edit();
    EXPECT_THROW(set(row, "S2R27", 999), Platform::Db::Error);
    EXPECT_EQ(row.state(), DataSetState::Edit);
    row.Cancel();
    EXPECT_EQ(scalar(QStringLiteral("select s2r27 from bd_f4 where id = 12")).toString(), QStringLiteral("250.00"));
}

TEST_F(ReportDetailEvents, AClassificationUnitShowsItsFindingsAtOnceAndIsPosted) {
    editors.close(WindowKind::frEditF4); // its title checks would warn on each post of the row
    openReport(11, 2013, 2);
    DataSet &row = dm.dsF4Edit;
    row.Edit();
    set(row, "VOKVED", QStringLiteral("85.14.1"));
    row.Post();
    DataSet &unit = dm.dsF4DECODE;
    unit.Append();
    set(unit, "OKVED", QStringLiteral("85 14 1"));
    set(unit, "ID_RISC", 1);
    set(unit, "RATE_MIS", 0.2);
    set(unit, "RATE_DEC", 5);
    unit.Post();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Скидки и надбавки заполняются только по основному ОКВЭД.\n\r\n\r")});
    EXPECT_EQ(messages.shown()[0].flags, Platform::Ui::Mb::IconInformation);
    EXPECT_EQ(value(unit, "OKVED").toString(), QStringLiteral("85.14.1"));
    EXPECT_EQ(value(unit, "ID_F4").toInt(), 11);
    EXPECT_EQ(editor2015.calls.size(), 1);
    EXPECT_EQ(editor2016.calls.size(), 1);
    EXPECT_EQ(editor2017.calls.size(), 1);

    // A 2017 report: no finding, fourteen rows of the 2017 editor re-checked.
    clearLogs();
    openReport(15, 2018, 1);
    dm.dsF4DECODE.Append();
    set(unit, "OKVED", QStringLiteral("01"));
    set(unit, "ID_RISC", 1);
    set(unit, "RATE_MIS", 0.5);
    set(unit, "RATE_DEC", 40);
    unit.Post();
    EXPECT_EQ(messages.shown().size(), 1u);
    ASSERT_EQ(editor2017.calls.size(), 1);
    EXPECT_EQ(editor2017.calls[0].size(), 14);
    unit.Delete();
    EXPECT_EQ(editor2017.calls.size(), 2);
}

} // namespace

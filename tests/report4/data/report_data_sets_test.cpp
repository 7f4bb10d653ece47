#include "report_fixture.h"

#include <report4/common/report_columns.h>

#include <platform/db/data_set.h>
#include <platform/ui/message_box.h>

#include <QDate>

namespace {

using Platform::Db::DataSet;
namespace Id = Platform::Ui::Id;

class ReportDataSets : public Testing::ReportFixture {
protected:
    void openRow(int id) {
        dm.dsF4Edit.Close();
        dm.dsF4Edit.setParam(QStringLiteral("ID"), id);
        dm.dsF4Edit.Open();
    }
    QString text(const DataSet &ds, const char *field) { return ds.FieldByName(QLatin1String(field)).asString(); }
    QList<int> listIds() {
        QList<int> ids;
        DataSet &ds = dm.dsF4;
        ds.Close();
        ds.Open();
        for (int r = 0; r < ds.RecordCount(); ++r)
            ids << ds.FieldByName(QStringLiteral("ID")).valueAt(r).toInt();
        return ids;
    }
};

TEST_F(ReportDataSets, ListHidesReportsExpiredTodayOrEarlier) {
    db.run({QStringLiteral("update bd_f4 set date_expiry = current_date where id = 11"),
            QStringLiteral("update bd_f4 set date_expiry = current_date - 1 where id = 12"),
            QStringLiteral("update bd_f4 set date_expiry = current_date + 1 where id = 13")});
    // No DATE_EXPIRY counts as 01.01.2050; the order is year, quarter, insurer.
    EXPECT_EQ(listIds(), (QList<int>{13, 14, 15}));
}

TEST_F(ReportDataSets, ListShowsTheInsurersCurrentNameBesideTheReportsOwn) {
    db.run({QStringLiteral("update bd_insureds_org set name = 'Лютик' where id = 501")});
    listIds();
    EXPECT_EQ(text(dm.dsF4, "INSUREDS_NAME_REF"), QStringLiteral("Лютик"));
    EXPECT_EQ(text(dm.dsF4, "INSUREDS_NAME"), QStringLiteral("Ромашка"));
    EXPECT_EQ(dm.dsF4.FieldByName(QStringLiteral("YEAR_NAME")).displayLabel(), QStringLiteral("Год"));
}

TEST_F(ReportDataSets, ReportRowGivesPeriodTextsAndSetsYearAndQuarterOnOpen) {
    db.run({QStringLiteral("update bd_f4 set inc_date = '2016-03-05' where id = 12")});
    // Quarter 4 gives "12" (the periods' table admits no other number beyond 1-3).
    const struct {
        int id;
        const char *perstr;
        const char *incDate;
    } cases[] = {{11, "06", "-"}, {12, "12", "05.03.2016"}, {13, "06", "-"}, {14, "09", "-"}, {15, "03", "-"}};
    for (const auto &c : cases) {
        openRow(c.id);
        EXPECT_EQ(text(dm.dsF4Edit, "PERSTR"), QLatin1String(c.perstr)) << c.id;
        EXPECT_EQ(text(dm.dsF4Edit, "INC_DATE_STR"), QLatin1String(c.incDate)) << c.id;
    }
    openRow(12);
    EXPECT_EQ(Core::ReportYear, 2015);
    EXPECT_EQ(Core::ReportQuarter, 4);
}

TEST_F(ReportDataSets, ReportRowKeepsItsOwnColumnsBesideTheInsurers) {
    db.run({QStringLiteral("update bd_f4 set okved1 = 'REP', date_expiry = '2040-01-01' where id = 15"),
            QStringLiteral("update bd_insureds_org set date_expiry = '2030-01-01' where id = 501")});
    openRow(15);
    const DataSet &row = dm.dsF4Edit;
    EXPECT_EQ(text(row, "OKVED1"), QStringLiteral("REP")); // the insurer's OKVED1 renames nothing
    EXPECT_EQ(row.FieldByName(QStringLiteral("ID1")).asInteger(), 501);
    EXPECT_EQ(row.FieldByName(QStringLiteral("ID2")).asInteger(), 15);
    EXPECT_EQ(row.FieldByName(QStringLiteral("DATE_EXPIRY")).value().toDate(), QDate(2030, 1, 1));
    EXPECT_EQ(row.FieldByName(QStringLiteral("RYEAR")).asInteger(), 2018);
    EXPECT_FALSE(row.FieldByName(QStringLiteral("CREATE_DATE1")).isNull());
    EXPECT_EQ(row.FieldByName(QStringLiteral("NUMCORR")).displayLabel(), QStringLiteral("Номер корректировки"));
    EXPECT_EQ(row.FieldByName(QStringLiteral("S1_2")).displayLabel(), QStringLiteral("2 месяц"));
}

TEST_F(ReportDataSets, PostingTheRowWritesEveryColumnAndCommits) {
    openRow(15);
    DataSet &row = dm.dsF4Edit;
    row.Edit();
    row.FieldByName(QStringLiteral("AUTHOR")).setValue(QString());
    row.FieldByName(QStringLiteral("NUMCORR")).setValue(3);
    row.Post();
    // A change of the payment amount posts the row by itself.
    row.Edit();
    row.FieldByName(QStringLiteral("T7R27C1")).setValue(12.5);
    EXPECT_EQ(row.state(), Platform::Db::DataSetState::Browse);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select t7r27c1 from bd_f4 where id = 15")).toDouble(), 12.5);
    EXPECT_FALSE(scalar(QStringLiteral("select author from bd_f4 where id = 15")).isValid()); // empty is null
    EXPECT_EQ(scalar(QStringLiteral("select numcorr from bd_f4 where id = 15")).toInt(), 3);
    EXPECT_EQ(Report4::reportWrittenColumns().size(), 329u);
}

TEST_F(ReportDataSets, ForeignWorkersShowTheCountryOfTheirCode) {
    db.run({QStringLiteral("insert into bd_inost (id, id_f4, lname, gr) values (101, 15, 'Алиев', '643')"),
            QStringLiteral("insert into bd_inost (id, id_f4, lname, gr) values (102, 15, 'Бек', '999')")});
    DataSet &ds = dm.dsInOst;
    ds.setParam(QStringLiteral("ID_F4"), 15);
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("VGR")).valueAt(0).toString(), QStringLiteral("РОССИЯ"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("VGR")).valueAt(1).toString().isEmpty());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FIO")).valueAt(0).toString(), QStringLiteral("Алиев  "));
    // A new worker takes its key from the generator and is written without VGR.
    ds.Append();
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("ID")).isNull());
    ds.FieldByName(QStringLiteral("ID_F4")).setValue(15);
    ds.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Ким"));
    ds.Post();
    dm.Transact.commit();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_inost where id_f4 = 15")).toInt(), 3);
}

TEST_F(ReportDataSets, PatentCataloguesHaveTheirKeysAndPatentsShowTheKindsName) {
    const struct {
        DataSet *ds;
        int rows;
        int lastKey;
        const char *name48;
    } cases[] = {{&dm.dsKLPatent, 44, 48, "48. Вид деятельности, установленный субъектом Российской Федерации"},
                 {&dm.dsKLPatent2016, 60, 99,
                  "48. Услуги общественного питания, оказываемые через объекты организации общественного питания, "
                  "не имеющие зала обслуживания посетителей"}};
    for (const auto &c : cases) {
        c.ds->Open();
        EXPECT_EQ(c.ds->RecordCount(), c.rows);
        EXPECT_TRUE(c.ds->Lookup(QStringLiteral("ID"), 19, QStringLiteral("NAME")).isNull());
        EXPECT_EQ(c.ds->Lookup(QStringLiteral("ID"), 48, QStringLiteral("NAME")).toString(),
                  QString::fromUtf8(c.name48));
        c.ds->Last();
        EXPECT_EQ(c.ds->FieldByName(QStringLiteral("ID")).asInteger(), c.lastKey);
    }
    EXPECT_EQ(dm.dsKLPatent.Lookup(QStringLiteral("ID"), 2, QStringLiteral("NAME")).toString(),
              QStringLiteral("2. Ремонт, чистка, окраска и пошив обуви"));

    db.run({QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, s, s1) values (1, 15, '1', 3, 10, 4)"),
            QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, s) values (2, 15, '2', 19, 5)")});
    DataSet &p = dm.dsPatent;
    p.setParam(QStringLiteral("ID_F4"), 15);
    p.Open();
    EXPECT_EQ(p.FieldByName(QStringLiteral("lPatName")).asString(),
              QStringLiteral("3. Парикмахерские и косметические услуги"));
    EXPECT_DOUBLE_EQ(p.FieldByName(QStringLiteral("SUMM1")).asFloat(), 15.0);
    EXPECT_DOUBLE_EQ(p.FieldByName(QStringLiteral("SUMM2")).asFloat(), 4.0); // a null counts as 0
}

TEST_F(ReportDataSets, PrintTemplatesFindTheContractsOnlyUnderTheirSevenCharacterName) {
    const QList<Core::ReportPrintSource> sources = dm.ReportPrintSources();
    const auto find = [&sources](const QString &name) -> const Core::ReportPrintSource * {
        for (const auto &s : sources)
            if (s.name == name)
                return &s;
        return nullptr;
    };
    const Core::ReportPrintSource *dogov = find(QStringLiteral("Dogov\r\n"));
    ASSERT_NE(dogov, nullptr);
    EXPECT_EQ(dogov->name.size(), 7);
    EXPECT_EQ(dogov->dataSet, &dm.dsF4Dogov);
    EXPECT_EQ(find(QStringLiteral("Dogov")), nullptr);
    ASSERT_NE(find(QStringLiteral("F4")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("F4"))->currentRecordOnly);
    EXPECT_EQ(find(QStringLiteral("Inost"))->dataSet, &dm.dsInOst);
    EXPECT_EQ(find(QStringLiteral("Patent"))->dataSet, &dm.dsPatent);
}

TEST_F(ReportDataSets, DeletingAReportAsksAndNoKeepsIt) {
    db.run({QStringLiteral("insert into bd_invalid (id, id_f4, lname) values (1, 11, 'Петров')")});
    listIds();
    ASSERT_EQ(dm.dsF4.FieldByName(QStringLiteral("ID")).asInteger(), 11);
    messages.answer(Id::No);
    EXPECT_THROW(dm.dsF4.Delete(), Platform::Db::AbortError);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Внимание!\rУДАЛИТЬ отчет Форма-4КРВ\rстрахователя Ромашка\rза 2 квартал 2013 года?"));
    EXPECT_EQ(dm.dsF4.RecordCount(), 5);

    messages.answer(Id::Yes);
    dm.dsF4.Delete();
    // Committed and reopened; the detail rows went with the report.
    EXPECT_EQ(dm.dsF4.RecordCount(), 4);
    EXPECT_FALSE(scalar(QStringLiteral("select id from bd_f4 where id = 11")).isValid());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid")).toInt(), 0);
}

} // namespace

// Loading and writing the persons with disabilities of table 3.1 through the report's data sets.
#include <report4/edition2011/commands_2011.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2011/office_cells_2011.h>
#include <report4/editor/edition_commands.h>

#include <tests/report4/data/report_fixture.h>

#include <platform/db/data_set.h>
#include <platform/text/codepage.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>

#include <platform/ui/message_box.h>
#include <spreadsheet/sheets/back_ends.h>
#include <tests/report4/editor/spreadsheet_print.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QToolBar>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <memory>

namespace {

using Report4::Edition2011::CsvOutcome;
using Report4::Edition2011::ExportFileCSV;
using Report4::Edition2011::ImportFileCSV;
using Report4::Edition2011::TfrEditF4;
using Report4::Edition2011::TInvalidCsvCommands;
namespace Id = Platform::Ui::Id;

const char *kPerson = "Иванов;Пётр;Сергеевич;05.02.2013;31.12.2014;1500.25;500;500,25;500\r\n";

// Report 11 (2013 Q2) opened, with two persons of its own and one of another report.
class InvalidCsv2011 : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.run({QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (11, 'Старый', 10)"),
                QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (11, 'Прежний', 20)"),
                QStringLiteral("insert into bd_invalid (id_f4, lname, s) values (12, 'Чужой', 30)")});
        // The report list makes the report it opens the current one.
        Core::CurrentReportId = 11;
        Report4::openReportDataSets(dm, 11, 2013, 2);
    }
    QString file(const QString &name, const QByteArray &utf8) {
        const QString path = QDir(programDir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Platform::Text::toCp1251(QString::fromUtf8(utf8)));
        return path;
    }
    QString surnames(int reportId) {
        return scalar(QStringLiteral("select list(lname, ',') from (select lname from bd_invalid where id_f4 = %1 "
                                     "order by lname)")
                          .arg(reportId))
            .toString();
    }
};

TEST_F(InvalidCsv2011, AGoodFileReplacesThePersonsAndABadOneChangesNothing) {
    const Platform::Text::ScopedDecimalSeparator comma(u',');
    const QByteArray good(kPerson);
    struct Case {
        const char *name;
        QByteArray file;
        bool done;
        const char *message;
        const char *surnames;
    };
    const Case cases[] = {
        {"ten fields", good + "А;Б;В;;;1;2;3;4;5\r\n", false, "Строка 2.", "Прежний,Старый"},
        {"a trailing separator", "А;Б;В;;;1;2;3;4;\r\n" + good, false, "Строка 1.", "Прежний,Старый"},
        {"an empty middle line", good + "\r\n" + good, false, "Строка 2.", "Прежний,Старый"},
        {"two trailing empty lines", good + "Бобров;;;;;;;;\r\n\r\n\r\n", true, "", "Бобров,Иванов"},
        {"a header line", "LNAME;FNAME;MNAME;MSEDATE;MSEDATEF;S;S1;S2;S3\r\n", true, "", "LNAME"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.run({QStringLiteral("delete from bd_invalid where id_f4 = 11"),
                QStringLiteral("insert into bd_invalid (id_f4, lname) values (11, 'Старый')"),
                QStringLiteral("insert into bd_invalid (id_f4, lname) values (11, 'Прежний')")});
        dm.dsInvalid.Close();
        dm.dsInvalid.Open();
        const CsvOutcome r = ImportFileCSV(dm, file(QStringLiteral("in.csv"), c.file), 11);
        EXPECT_EQ(r.done, c.done);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_EQ(surnames(11), QString::fromUtf8(c.surnames));
        EXPECT_EQ(dm.dsInvalid.RecordCount(), QString::fromUtf8(c.surnames).count(u',') + 1);
        EXPECT_EQ(surnames(12), QString::fromUtf8("Чужой"));
    }
}

TEST_F(InvalidCsv2011, ALoadedPersonCarriesItsDatesAndAmounts) {
    const Platform::Text::ScopedDecimalSeparator comma(u',');
    // What follows a post runs once for the whole load, on the loaded persons.
    int afterPosts = 0, seen = 0;
    dm.dsInvalid.AfterPost = [&](Platform::Db::DataSet &ds) {
        ++afterPosts;
        seen = ds.RecordCount();
    };
    const CsvOutcome r = ImportFileCSV(
        dm, file(QStringLiteral("in.csv"), QByteArray(kPerson) + "Петров;;;;;abc;;;\r\n"), 11);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(afterPosts, 1);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(scalar(QStringLiteral("select msedate from bd_invalid where lname = 'Иванов'")).toDate(),
              QDate(2013, 2, 5));
    EXPECT_EQ(scalar(QStringLiteral("select msedatef from bd_invalid where lname = 'Иванов'")).toDate(),
              QDate(2014, 12, 31));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where lname = 'Иванов' and s = 1500.25 and "
                                    "s1 = 500 and s2 = 500.25 and s3 = 500")),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where lname = 'Петров' and s is null and "
                                    "msedate is null")),
              1);
}

TEST_F(InvalidCsv2011, AMissingFileOrAFailedDeletionLeavesThePersons) {
    CsvOutcome r = ImportFileCSV(dm, QDir(programDir.path()).filePath(QStringLiteral("none.csv")), 11);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8("Ошибка :"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(QString::fromUtf8("\r\nОтмена загрузки CSV файла.")));

    db.run({QStringLiteral("create exception e_kept 'kept'"),
            QStringLiteral("create trigger t_kept for bd_invalid before delete as begin exception e_kept; end")});
    r = ImportFileCSV(dm, file(QStringLiteral("in.csv"), kPerson), 11);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));
    EXPECT_EQ(dm.dsInvalid.RecordCount(), 2);
}

TEST_F(InvalidCsv2011, WrittenPersonsLoadBackTheSameAndASeparatorInANameWritesNothing) {
    const Platform::Text::ScopedDecimalSeparator comma(u',');
    db.run({QStringLiteral("update bd_invalid set fname = 'Иван', msedate = '2012-03-01', msedatef = '2015-03-01', "
                           "s1 = 3.5 where lname = 'Старый'")});
    dm.dsInvalid.Close();
    dm.dsInvalid.Open();
    dm.dsInvalid.Last();
    const QString path = QDir(programDir.path()).filePath(QStringLiteral("INV_1234567890_2013_2.csv"));
    CsvOutcome r = ExportFileCSV(dm, path);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(dm.dsInvalid.RecNo(), 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_EQ(Platform::Text::fromCp1251(written),
              QString::fromUtf8("Прежний;;;;;20;;;\r\nСтарый;Иван;;01.03.2012;01.03.2015;10;3,5;;\r\n"));

    r = ImportFileCSV(dm, path, 11);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where id_f4 = 11 and lname = 'Старый' and "
                                    "fname = 'Иван' and msedate = '2012-03-01' and msedatef = '2015-03-01' and "
                                    "s = 10 and s1 = 3.5 and s2 is null")),
              1);
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    db.run({QStringLiteral("update bd_invalid set lname = 'Орлов;Сокол' where id_f4 = 11 and lname = 'Старый'")});
    dm.dsInvalid.Close();
    dm.dsInvalid.Open();
    r = ExportFileCSV(dm, path);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, QString::fromUtf8("В фамилии, имени или отчестве инвалида \"Орлов;Сокол Иван\" есть символ "
                                           "\";\" — файл не записан."));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

// The commands as the editor window runs them.
class InvalidCommands2011 : public InvalidCsv2011 {
protected:
    void TearDown() override {
        closeEditor();
        InvalidCsv2011::TearDown();
    }
    void closeEditor() {
        if (editor && editor->close())
            (void)editor.release(); // deleted on close
        QApplication::processEvents();
    }
    TInvalidCsvCommands &open() {
        editor = std::make_unique<TfrEditF4>(dm, &windows, nullptr);
        editor->show();
        editor->pg4KRV->setCurrentIndex(1);
        editor->pgSection1->setCurrentIndex(3);
        return *editor->invalidCommands;
    }
    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4> editor;
};

TEST_F(InvalidCommands2011, TheCommandsAreEnabledOnlyOnTable31) {
    TInvalidCsvCommands &c = open();
    struct Case {
        int page, section;
        bool enabled;
    };
    for (const Case &k : {Case{1, 3, true}, Case{1, 0, false}, Case{0, 3, false}, Case{2, 3, false}}) {
        editor->pg4KRV->setCurrentIndex(k.page);
        editor->pgSection1->setCurrentIndex(k.section);
        for (QAction *a : {c.actInvalidInCSV, c.actInvalidOutCSV, c.actDeleteAllInv})
            EXPECT_EQ(a->isEnabled(), k.enabled) << k.page << " " << k.section << " " << a->objectName().toStdString();
    }
}

TEST_F(InvalidCommands2011, DeleteAllAsksAndDeletesOnlyTheEditedReportsPersons) {
    TInvalidCsvCommands &c = open();
    messages.answer(Id::No);
    c.actDeleteAllInvExecute();
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    messages.answer(Id::Yes);
    c.actDeleteAllInvExecute();
    EXPECT_TRUE(scalar(QStringLiteral("select count(*) from bd_invalid where id_f4 = 11")) == 0);
    EXPECT_EQ(surnames(12), QString::fromUtf8("Чужой"));
    EXPECT_EQ(dm.dsInvalid.RecordCount(), 0);
    EXPECT_EQ(messages.texts().count(QString::fromUtf8("Подтверждаете удаление всех записей?")), 2);
}

TEST_F(InvalidCommands2011, ACancelledDialogOrAnswerChangesNothingAndALoadShowsItsRefusal) {
    TInvalidCsvCommands &c = open();
    int asked = 0;
    QString chosen;
    c.openFile = [&](QWidget *, const QString &folder) {
        ++asked;
        EXPECT_EQ(folder, TInvalidCsvCommands::importFolder());
        return chosen;
    };
    messages.answer(Id::No);
    c.actInvalidInCSVExecute();
    EXPECT_EQ(asked, 0);
    messages.answer(Id::Yes);
    c.actInvalidInCSVExecute(); // the dialog cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    chosen = file(QStringLiteral("bad.csv"), QByteArray(kPerson) + "\r\n" + kPerson);
    messages.answer(Id::Yes);
    c.actInvalidInCSVExecute();
    EXPECT_EQ(messages.texts().last(),
              QString::fromUtf8("В загружаемом файле имеется строка с недопустимым форматом.\n\r"
                                "Строка 2. Файл не загружен, данные отчета не изменены."));
    EXPECT_EQ(surnames(11), QString::fromUtf8("Прежний,Старый"));

    QString proposed;
    c.saveFile = [&](QWidget *, const QString &path) {
        proposed = path;
        return QString();
    };
    messages.answer(Id::Yes);
    c.actInvalidOutCSVExecute();
    EXPECT_EQ(proposed, QDir(TInvalidCsvCommands::importFolder()).filePath(QStringLiteral("INV_1234567890_2013_2.csv")));
}

TEST(CommandTable2011, TheSpreadsheetTemplateFollowsThePeriodAndEveryPeriodTakesTheSameSources) {
    const struct {
        int year, quarter;
        const char *sheet;
    } cases[] = {{2010, 4, "4KRV_2011.xls"},      {2011, 4, "4KRV_2011.xls"},      {2012, 1, "4KRV_2012.xls"},
                 {2013, 1, "4KRV_2012.xls"},      {2013, 2, "4KRV_2012_3kv.xls"}, {2013, 4, "4KRV_2012_3kv.xls"},
                 {2014, 1, "4KRV_2014.xls"},      {2014, 4, "4KRV_2014.xls"}};
    const Report4::Editor::CommandTable &table = Report4::Edition2011::commandTable2011();
    for (const auto &c : cases)
        EXPECT_EQ(table.commands(c.year, c.quarter).spreadsheetTemplate, QLatin1String(c.sheet)) << c.year << " " << c.quarter;
    QStringList sources;
    for (const auto &s : table.sheetSources) {
        EXPECT_EQ(s.period, Report4::Common::Period::Always) << s.alias.toStdString();
        sources << s.alias + QLatin1Char(':') + s.range;
    }
    EXPECT_EQ(sources, QStringList({"dsF4Edit:", "dsInvalid:RInv", "dsPatent:RPat"}));
    using Sets = std::vector<Report4::Editor::ModuleDataSet>;
    EXPECT_EQ(table.sheetPosted, (Sets{&Core::TDM::dsInvalid}));
    EXPECT_EQ(table.sheetReopened, (Sets{&Core::TDM::dsInvalid}));
}

// The payment orders of tables 1 and 7 of report 11 (2013 Q2) carried into the report row.
class Transfers2011 : public InvalidCommands2011 {
protected:
    // Orders of one table (1: table 1, 2: table 7) on the given dates, 100, 200, 300 ...
    void insertOrders(int table, std::initializer_list<const char *> dates) {
        int n = 0;
        for (const char *dt : dates) {
            ++n;
            db.run({QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) values "
                                   "(%1, 11, %2, 'N%1', '%3', %4)")
                        .arg(table * 10 + n)
                        .arg(table)
                        .arg(QLatin1String(dt))
                        .arg(100 * n)});
        }
    }
    Report4::Editor::TEditionCommands &commands() {
        Report4::openReportDataSets(dm, 11, 2013, 2);
        open();
        return *editor->FCommands;
    }
};

TEST_F(Transfers2011, AnOrderOutsideTheQuarterIsListedMadeCurrentAndNothingIsTransferred) {
    const struct {
        int table;
        const char *prefix, *transfer, *bar;
        const char *amount;
    } cases[] = {{1, "1.", "actTrans11", "barPayment11", "S2R29"}, {2, "7.", "actTrans72", "barPayment72", "T7R29C1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        db.run({QStringLiteral("delete from bd_paym_order")});
        insertOrders(c.table, {"2013-04-10", "2013-07-05", "2013-05-20"});
        Report4::Editor::TEditionCommands &cmds = commands();
        // The transfer stands on the table's own payment tool bar.
        auto *bar = editor->findChild<QToolBar *>(QLatin1String(c.bar));
        ASSERT_NE(bar, nullptr);
        QAction *transfer = editor->findChild<QAction *>(QLatin1String(c.transfer));
        ASSERT_NE(transfer, nullptr);
        EXPECT_TRUE(bar->actions().contains(transfer));
        Platform::Db::DataSet &orders = c.table == 1 ? dm.dsPayment11 : dm.dsPayment72;
        orders.First();
        const std::size_t before = messages.shown().size();
        messages.answer(Id::Ok);
        transfer->trigger();
        ASSERT_EQ(messages.shown().size(), before + 1) << messages.texts().join(u'\n').toStdString();
        EXPECT_EQ(messages.shown()[before].text,
                  QLatin1String(c.prefix) +
                      QStringLiteral("Дата платежки [05.07.2013]  не  входит в диапазон отчетного периода!\n\r\n\r"
                                     "Для корректного переноса платежек необходимо исправить ошибочные данные."));
        EXPECT_EQ(orders.FieldByName(QStringLiteral("ID")).asInteger(), c.table * 10 + 2);
        EXPECT_FALSE(dm.dsF4Edit.isEditing());
        EXPECT_TRUE(scalar(QStringLiteral("select %1 from bd_f4 where id = 11").arg(QLatin1String(c.amount))).isNull());
        (void)cmds;
        closeEditor();
    }
}

TEST_F(Transfers2011, OrdersInTheQuarterFillTheirLineOnYesAndNothingOnNo) {
    const struct {
        int table, index;
        const char *months;
    } cases[] = {{1, 0, "coalesce(s2r29, 0) || '|' || coalesce(s2r30, 0) || '|' || coalesce(s2r26, 0)"},
                 {2, 1, "coalesce(t7r29c1, 0) || '|' || coalesce(t7r30c1, 0) || '|' || coalesce(t7r31c1, 0)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        db.run({QStringLiteral("delete from bd_paym_order"),
                QStringLiteral("update bd_f4 set s2r29 = null, s2r30 = null, s2r26 = null, t7r29c1 = null, "
                               "t7r30c1 = null, t7r31c1 = null where id = 11")});
        insertOrders(c.table, {"2013-04-10", "2013-06-05", "2013-06-20"});
        Report4::Editor::TEditionCommands &cmds = commands();
        const auto months = [&] {
            QList<double> figures;
            for (const QString &f :
                 scalar(QStringLiteral("select %1 from bd_f4 where id = 11").arg(QLatin1String(c.months))).toString().split(u'|'))
                figures << f.toDouble();
            return figures;
        };
        messages.answer(Id::No);
        cmds.transferPayments(c.index);
        EXPECT_EQ(messages.texts().last(),
                  QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"));
        EXPECT_EQ(months(), QList<double>({0, 0, 0}));
        messages.answer(Id::Yes);
        cmds.transferPayments(c.index);
        // April's order, and June's two in the third month.
        EXPECT_EQ(months(), QList<double>({100, 0, 500}));
        EXPECT_FALSE(dm.dsF4Edit.isEditing());
        closeEditor();
    }
}

// The spreadsheet print of report 11 (2013 Q2) and of a first quarter of 2013 (report 16).
class SpreadsheetPrint2011 : public InvalidCommands2011 {
protected:
    void SetUp() override {
        InvalidCommands2011::SetUp();
        db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (906, 2013, 1)"),
                QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                               "(16, 906, 501, 'Ромашка', '1234567890')")});
    }
    Report4::Editor::TEditionCommands &openReport(int id, int year, int quarter) {
        Core::CurrentReportId = id;
        Report4::openReportDataSets(dm, id, year, quarter);
        open();
        return *editor->FCommands;
    }
};

TEST_F(SpreadsheetPrint2011, TheFirstAndTheSecondQuarterOf2013TakeTheirOwnTemplates) {
    const Spreadsheet::Sheets::TSSBackEnds none; // nothing may be started without a template
    const struct {
        int id, quarter;
        const char *sheet;
    } cases[] = {{16, 1, "4KRV_2012.xls"}, {11, 2, "4KRV_2012_3kv.xls"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quarter);
        Report4::Editor::TEditionCommands &cmds = openReport(c.id, 2013, c.quarter);
        cmds.spreadsheetBackEnds = &none;
        // A person typed and not posted yet is posted before the print reads table 3.1.
        dm.dsInvalid.Append();
        dm.dsInvalid.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Новиков"));
        cmds.actPrtExcel->trigger();
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Ошибка при загрузке EXCEL: \n\rНе найден файл шаблона ") +
                                               Report4::Editor::TEditionCommands::templatePath(QLatin1String(c.sheet)));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_invalid where id_f4 = %1 and lname = 'Новиков'").arg(c.id)),
                  1);
        closeEditor();
    }
}

#ifdef VELGOR_HAVE_CALC
// The row (from 0) of the first cell of a sheet that shows the text; -1 when none does.
int rowOf(const Spreadsheet::Sheets::SSSheet &sheet, const QString &text) {
    for (int r = 0; r < sheet.usedRows(); ++r)
        for (const Spreadsheet::Sheets::SSCell &c : sheet.rows[size_t(r)])
            if (c.value.toString() == text)
                return r;
    return -1;
}

TEST_F(SpreadsheetPrint2011, ThePersonsAndThePatentsOf2014FillTheirRowsOfTheForm) {
    REQUIRE_OFFICE();
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (907, 2014, 1)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, t1r1c2) values "
                           "(17, 907, 501, 'Ромашка', '1234567890', 12)"),
            QStringLiteral("insert into bd_invalid (id_f4, lname, fname, mname, s) values (17, 'Белов', 'Иван', 'Ильич', 100)"),
            QStringLiteral("insert into bd_invalid (id_f4, lname, fname, mname, s) values (17, 'Воронов', 'Олег', 'Ильич', 200)"),
            QStringLiteral("insert into bd_invalid (id_f4, lname, fname, mname, s) values (17, 'Гусев', 'Пётр', 'Ильич', 300)"),
            QStringLiteral("insert into bd_patent (id_f4, num, id_wpat, patdate, patdatef, s) values "
                           "(17, '0000000000077', 1, '2014-01-10', '2014-12-31', 50)"),
            QStringLiteral("insert into bd_patent (id_f4, num, id_wpat, patdate, patdatef, s) values "
                           "(17, '0000000000078', 1, '2014-02-01', '2014-12-31', 60)")});
    Report4::Editor::TEditionCommands &cmds = openReport(17, 2014, 1);
    const Testing::ShownWorkbook shown = Testing::spreadsheetPrint(
        cmds, QStringLiteral("4KRV_2014.xls"), QDir(programDir.path()).filePath(QStringLiteral("shown.xlsx")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown.added, 1) << "the filled workbook stays open for the user";
    EXPECT_EQ(shown.activeSheet, QStringLiteral("Титул"));
    const auto sheet = [&shown](const char16_t *name) -> const Spreadsheet::Sheets::SSSheet * {
        for (const auto &s : shown.book.sheets)
            if (s.name == QString::fromUtf16(name))
                return &s;
        return nullptr;
    };
    const Spreadsheet::Sheets::SSSheet *invalids = sheet(u"Таблица 3.1"), *patents = sheet(u"Таблица 4.5");
    ASSERT_TRUE(invalids && patents);
    // Row 14 of the form and the rows the print added below it, in the order of table 3.1; the
    // patents from row 17.
    EXPECT_EQ(rowOf(*invalids, QStringLiteral("Белов Иван Ильич")), 13);
    EXPECT_EQ(rowOf(*invalids, QStringLiteral("Воронов Олег Ильич")), 14);
    EXPECT_EQ(rowOf(*invalids, QStringLiteral("Гусев Пётр Ильич")), 15);
    EXPECT_EQ(rowOf(*patents, QStringLiteral("0000000000077")), 16);
    EXPECT_EQ(rowOf(*patents, QStringLiteral("0000000000078")), 17);
}

// A cell of a sheet (0-based), blank when the sheet has none there.
Spreadsheet::Sheets::SSCell cellAt(const Spreadsheet::Sheets::SSSheet &sheet, int row, int col) {
    if (row < 0 || row >= int(sheet.rows.size()) || col >= int(sheet.rows[size_t(row)].size()))
        return {};
    return sheet.rows[size_t(row)][size_t(col)];
}
// What a cell holds: a formula's result in place of the formula.
QVariant shownValue(const Spreadsheet::Sheets::SSCell &cell) {
    if (cell.value.canConvert<Spreadsheet::Sheets::SSFormula>())
        return cell.value.value<Spreadsheet::Sheets::SSFormula>().cached;
    return cell.value;
}

// One person in each form: the dates show as dates, the totals sum the person's amounts, and the
// boxed year and date of the title page go in as text the box run can show.
TEST_F(SpreadsheetPrint2011, OnePersonShowsItsDatesAndTotalsAndTheBoxesTheirText) {
    REQUIRE_OFFICE();
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (907, 2014, 1)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, cre_date) values "
                           "(17, 907, 501, 'Ромашка', '1234567890', '2014-04-15')")});
    const struct {
        int id, year, quarter;
        const char *templateName;
        const char16_t *sheet;
    } cases[] = {{16, 2013, 1, "4KRV_2012.xls", u"Таблица 3.1"}, {17, 2014, 1, "4KRV_2014.xls", u"Таблица 3.1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templateName);
        db.run({QStringLiteral("delete from bd_invalid"),
                QStringLiteral("insert into bd_invalid (id_f4, lname, fname, mname, msedate, msedatef, s, s1, s2, s3) "
                               "values (%1, 'Белов', 'Иван', 'Ильич', '2010-03-02', '2015-03-01', 1234.5, 100, 200, 934.5)")
                    .arg(c.id)});
        Report4::Editor::TEditionCommands &cmds = openReport(c.id, c.year, c.quarter);
        const QString copy = QDir(programDir.path()).filePath(QStringLiteral("one%1.xlsx").arg(c.id));
        const Testing::ShownWorkbook shown = Testing::spreadsheetPrint(cmds, QLatin1String(c.templateName), copy);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
        const Spreadsheet::Sheets::SSSheet *invalids = nullptr, *title = nullptr;
        for (const auto &s : shown.book.sheets) {
            if (s.name == QString::fromUtf16(c.sheet))
                invalids = &s;
            if (s.name == u"Титул")
                title = &s;
        }
        ASSERT_TRUE(invalids && title);
        const int row = rowOf(*invalids, QStringLiteral("Белов Иван Ильич"));
        ASSERT_EQ(row, 13);
        // Dates: numbers of days shown with a day.month.year format.
        for (const int col : {48, 59}) {
            const Spreadsheet::Sheets::SSCell cell = cellAt(*invalids, row, col);
            EXPECT_EQ(shown.book.styles[size_t(cell.style)].numberFormat.toUpper().remove(u'\\'), QStringLiteral("DD.MM.YYYY"))
                << col;
        }
        EXPECT_EQ(cellAt(*invalids, row, 48).value.toDate(), QDate(2010, 3, 2));
        // The totals of the one person: the amounts are numbers the sums see.
        const struct {
            int col;
            double total;
        } totals[] = {{70, 1234.5}, {82, 100}, {94, 200}, {106, 934.5}};
        for (const auto &t : totals)
            EXPECT_EQ(shownValue(cellAt(*invalids, row + 1, t.col)).toDouble(), t.total) << t.col;
        // The year's first box holds the year as text.
        const int yearRow = rowOf(*title, QStringLiteral("Календарный год"));
        ASSERT_GE(yearRow, 0);
        const QVariant year = cellAt(*title, yearRow, Report4::Edition2011::OfficeLayout::kTitleValueCol).value;
        EXPECT_EQ(year.typeId(), QMetaType::QString) << year.toString().toStdString();
        EXPECT_EQ(year.toString(), QString::number(c.year));
        closeEditor();
    }
}
#endif

} // namespace

// The commands of the 2016 editor: the templates of the period, the report file handed to signing
// and the payment orders of tables 1 and 7 carried into the report row.
#include <tests/report4/edition2016/editor_2016_fixture.h>

#include <core/data/run_state.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/shell_open.h>
#include <core/util/delivered_settings.h>
#include <core/util/ini_values.h>
#include <platform/print/prepared_report.h>
#include <platform/ui/message_box.h>
#include <report4/edition2016/tables_2016.h>
#include <report4xml/core/report_reader.h>
#include <spreadsheet/sheets/back_ends.h>
#include <tests/report4/editor/spreadsheet_print.h>
#include <tests/report4/editor/print_to_pdf.h>
#include <tests/report4/editor/payment_transfer.h>
#include <tests/report4/editor/signing_handoff.h>
#include <tests/support/when_modal.h>
#include <tests/support_signing/fake_signing_window.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

using Report4::Edition2016::commandTable2016;
using Testing::Editor2016;
using Testing::TfrEditF4_2016;
namespace Id = Platform::Ui::Id;

TEST(CommandTable2016, TemplatesSourcesAndPasswordFollowTheThirdQuarterSplit) {
    const struct {
        int year, quarter;
        QStringList print;
        const char *design, *sheet, *password;
        QStringList sheetAliases;
    } cases[] = {
        {2016, 1, {"4krv_2016.vpt", "4krv_2016_2.vpt", "4krv_2016_3.vpt"}, "4krv_2016.vpt", "4KRV_2016.xls",
         "DesignPassword2016", {"dsF4Edit", "dsInOst", "dsPatent"}},
        {2016, 2, {"4krv_2016.vpt", "4krv_2016_2.vpt", "4krv_2016_3.vpt"}, "4krv_2016.vpt", "4KRV_2016.xls",
         "DesignPassword2016", {"dsF4Edit", "dsInOst", "dsPatent"}},
        {2016, 3, {"4krv_2016_3kv.vpt", "4krv_2016_2.vpt", "4krv_2016_3_3kv.vpt"}, "4krv_2016_3kv.vpt",
         "4KRV_2016_3kv.xls", "DesignPassword2016_3kv", {"dsF4Edit", "dsInOst", "dsPatent", "dsF4Dogov"}},
        {2016, 4, {"4krv_2016_3kv.vpt", "4krv_2016_2.vpt", "4krv_2016_3_3kv.vpt"}, "4krv_2016_3kv.vpt",
         "4KRV_2016_3kv.xls", "DesignPassword2016_3kv", {"dsF4Edit", "dsInOst", "dsPatent", "dsF4Dogov"}},
    };
    const Report4::Editor::CommandTable &table = commandTable2016();
    for (const auto &c : cases) {
        const auto p = table.commands(c.year, c.quarter);
        EXPECT_EQ(p.printTemplates, c.print) << c.quarter;
        EXPECT_EQ(p.designTemplate, QLatin1String(c.design)) << c.quarter;
        EXPECT_EQ(p.spreadsheetTemplate, QLatin1String(c.sheet)) << c.quarter;
        EXPECT_EQ(p.passwordSetting, QLatin1String(c.password)) << c.quarter;
        QStringList aliases;
        for (const auto &source : table.sheetSources)
            if (source.period.holds(c.year, c.quarter))
                aliases << source.alias;
        EXPECT_EQ(aliases, c.sheetAliases) << c.quarter;
    }
    // The print reopens the foreigners and the contracts; the spreadsheet print posts the
    // foreigners and the patents and reopens the foreigners for the report.
    using Sets = std::vector<Report4::Editor::ModuleDataSet>;
    EXPECT_EQ(table.printReopened, (Sets{&Core::TDM::dsInOst, &Core::TDM::dsF4Dogov}));
    EXPECT_EQ(table.sheetPosted, (Sets{&Core::TDM::dsInOst, &Core::TDM::dsPatent}));
    EXPECT_EQ(table.sheetReopened, (Sets{&Core::TDM::dsInOst}));
    // A new installation has no designer password of the edition.
    Core::TIniValues settings(QStringLiteral("Software\\Delivered2016Test"));
    for (const char *name : {"DesignPassword2016", "DesignPassword2016_3kv"})
        settings.WriteString(QLatin1String(name), QString());
    Core::WriteDeliveredSettings(settings);
    for (const char *name : {"DesignPassword2016", "DesignPassword2016_3kv"})
        EXPECT_TRUE(settings.ReadString(QLatin1String(name), QString()).isEmpty()) << name;
}

class Commands2016 : public Editor2016 {
protected:
    void SetUp() override {
        Editor2016::SetUp();
        signing.setUp(dm, programDir.path());
        db.run({QStringLiteral("update bd_f4 set vinn = '7701234567', vkpp = '770101001', vkps_num = '1234', "
                               "vceo = 'Иванов И. И.', taxtype = '071', t1r1c2 = 5, likv = 0, rate_mis = 0.2 "
                               "where id in (13, 14)")});
    }
    void TearDown() override {
        Editor2016::TearDown();
        signing.tearDown();
    }
    // Payment orders of report 14 for table 1 (1) or table 7 (2): one dated in the quarter, two
    // on the given dates, one without a date.
    void insertOrders(int table, const char *second, const char *third) {
        Testing::insertPaymentOrders(db, 14, table, "2016-07-10", second, third);
    }
    QString target() const { return QDir(programDir.path()).filePath(QStringLiteral("report.xml")); }

    Testing::SigningHandoff signing;
};

TEST_F(Commands2016, TheReportFileGoesToSigningOnYes) {
    TfrEditF4_2016 &w = open(14, 3);
    const QPointer<QWidget> alive(&w);
    QWidget list;
    list.show();
    signing.actions->Windows.setInstance(Core::WindowKind::frmF4, &list);
    Testing::whenFileDialog([path = target()](const QString &) { return path; });
    messages.answer(Id::Yes);
    w.FCommands->actCreateXML->trigger();
    EXPECT_TRUE(QFileInfo::exists(target())) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_FALSE(dm.dsF4Edit.isActive());
    EXPECT_EQ(Testing::FakeSigning::in, target());
    EXPECT_TRUE(Testing::FakeSigning::out.endsWith(QStringLiteral(".ef4")));
    editor.release(); // closed with delete-on-close
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Commands2016, TheReportFileTakesThePeriodsVersionAndStaysWhenSigningIsDeclined) {
    using Report4Xml::Core::HeaderVersion;
    const struct {
        int id, quarter;
        HeaderVersion version;
    } cases[] = {{13, 2, HeaderVersion::V0_8}, {14, 3, HeaderVersion::V0_9}};
    for (const auto &c : cases) {
        const QString path = QDir(programDir.path()).filePath(QStringLiteral("report_q%1.xml").arg(c.quarter));
        TfrEditF4_2016 &w = open(c.id, c.quarter);
        Testing::whenFileDialog([path](const QString &) { return path; });
        messages.answer(Id::No);
        w.FCommands->actCreateXML->trigger();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << messages.texts().join(u'\n').toStdString();
        const QString text = QString::fromLatin1(written.readAll());
        EXPECT_EQ(Report4Xml::Core::declaredVersion(text), c.version) << c.quarter;
        EXPECT_TRUE(text.contains(QStringLiteral("7701234567"))) << "the typed tax number";
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(dm.ExportFileName.isEmpty());
        EXPECT_TRUE(Testing::FakeSigning::in.isEmpty());
        editor->close();
        editor.reset();
    }
}

TEST_F(Commands2016, OrdersOutsideThePeriodAreListedWithTheirTablesPrefix) {
    for (const int table : {1, 2}) {
        db.run({QStringLiteral("delete from bd_paym_order")});
        insertOrders(table, "2016-10-02", "2016-11-05");
        TfrEditF4_2016 &w = open(14, 3);
        Testing::expectOrdersOutsideThePeriodListed(*w.FCommands, dm, messages, table, QDate(2016, 10, 2),
                                                    QDate(2016, 11, 5));
        editor->close();
        editor.reset();
    }
}

TEST_F(Commands2016, OrdersOfTableOneFillItsLineSixteenUnlessTheAnswerIsNo) {
    insertOrders(1, "2016-08-02", "2016-09-30");
    TfrEditF4_2016 &w = open(14, 3);
    messages.answer(Id::No);
    w.FCommands->transferPayments(0);
    EXPECT_FALSE(dm.dsF4Edit.FieldByName(QStringLiteral("S2R29")).value().isValid());
    messages.answer(Id::Yes);
    w.FCommands->transferPayments(0);
    EXPECT_EQ(messages.shown().back().text,
              QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"));
    const double committed =
        scalar(QStringLiteral("select coalesce(s2r29, 0) + coalesce(s2r30, 0) + coalesce(s2r26, 0) from bd_f4 where id = 14"))
            .toDouble();
    EXPECT_DOUBLE_EQ(committed, 600.0);
}

TEST_F(Commands2016, TheDesignerOpensThePeriodsPartOneOnlyForThatPeriodsPassword) {
    // The program's settings as a new installation has them: no password, so the designer says so.
    Core::AppSettings = std::make_unique<Core::TIniValues>(QStringLiteral("Software\\Designer2016Test"));
    Core::WriteDeliveredSettings(*Core::AppSettings);
    struct Reset {
        ~Reset() { Core::AppSettings.reset(); }
    } reset;
    QDir(programDir.path()).mkpath(QStringLiteral("TEMPLATE"));
    for (const char *name : {"4krv_2016.vpt", "4krv_2016_3kv.vpt"}) {
        QFile f(QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList opened;
    const Core::ShellOpener previous = Core::setShellOpener([&opened](const QString &p) {
        opened << QFileInfo(p).fileName();
        return true;
    });
    const struct {
        int id, quarter;
        const char *own, *other, *design;
    } cases[] = {{13, 2, "first-half", "second-half", "4krv_2016.vpt"},
                 {14, 3, "second-half", "first-half", "4krv_2016_3kv.vpt"}};
    for (const auto &c : cases) {
        for (const char *name : {"DesignPassword2016", "DesignPassword2016_3kv"})
            Core::AppSettings->WriteString(QLatin1String(name), QString());
        TfrEditF4_2016 &w = open(c.id, c.quarter);
        int asked = 0;
        QString typed;
        bool accepted = true;
        w.FCommands->askPassword = [&](QString &password) {
            ++asked;
            password = typed;
            return accepted;
        };
        const qsizetype before = messages.texts().size();
        messages.answer(Id::Ok);
        w.FCommands->actFRDesign->trigger();
        EXPECT_EQ(asked, 0) << c.quarter;
        EXPECT_EQ(messages.texts().mid(before), QStringList{QStringLiteral("Пароль дизайнера не задан в настройках.")})
            << c.quarter;

        Core::AppSettings->WriteString(QStringLiteral("DesignPassword2016"), QStringLiteral("first-half"));
        Core::AppSettings->WriteString(QStringLiteral("DesignPassword2016_3kv"), QStringLiteral("second-half"));
        for (const char *text : {c.other, ""}) {
            typed = QString::fromLatin1(text);
            w.FCommands->actFRDesign->trigger();
        }
        accepted = false;
        typed = QString::fromLatin1(c.own);
        w.FCommands->actFRDesign->trigger();
        EXPECT_TRUE(opened.isEmpty()) << c.quarter;
        accepted = true;
        w.FCommands->actFRDesign->trigger();
        EXPECT_EQ(opened, QStringList{QLatin1String(c.design)}) << c.quarter;
        EXPECT_EQ(asked, 4) << c.quarter;
        EXPECT_EQ(messages.texts().size(), before + 1) << messages.texts().join(u'\n').toStdString();
        opened.clear();
        editor->close();
        editor.reset();
    }
    Core::setShellOpener(previous);
}

TEST_F(Commands2016, TheSpreadsheetPrintTakesTheContractsFromTheThirdQuarterOnce) {
    const struct {
        int id, quarter;
        const char *sheet;
        std::size_t sources;
    } cases[] = {{13, 2, "4KRV_2016.xls", 3}, {14, 3, "4KRV_2016_3kv.xls", 4}};
    for (const auto &c : cases) {
        const qsizetype before = messages.texts().size();
        TfrEditF4_2016 &w = open(c.id, c.quarter);
        const Spreadsheet::Sheets::TSSBackEnds none; // nothing may be started without a template
        w.FCommands->spreadsheetBackEnds = &none;
        w.FCommands->actPrtExcel->trigger();
        w.FCommands->actPrtExcel->trigger();
        const QString expected = QStringLiteral("Ошибка при загрузке EXCEL: \n\rНе найден файл шаблона ") +
            Report4::Editor::TEditionCommands::templatePath(QLatin1String(c.sheet));
        EXPECT_EQ(messages.texts().mid(before), QStringList({expected, expected})) << c.quarter;
        QStringList aliases;
        for (const auto &s : w.FCommands->xlReport.Sources) {
            aliases << s.Alias;
            if (s.Alias == QLatin1String("dsF4Dogov"))
                EXPECT_EQ(s.Range, QStringLiteral("RDOG"));
        }
        EXPECT_EQ(std::size_t(aliases.size()), c.sources) << aliases.join(u',').toStdString();
        EXPECT_EQ(aliases.count(QStringLiteral("dsF4Dogov")), c.quarter >= 3 ? 1 : 0) << c.quarter;
        // The foreigners were reopened for this report; their display is on again.
        EXPECT_TRUE(dm.dsInOst.isActive());
        EXPECT_EQ(dm.dsInOst.param(QStringLiteral("ID_F4")).toInt(), c.id);
        EXPECT_FALSE(dm.dsInOst.controlsDisabled());
        editor->close();
        editor.reset();
    }
}

TEST_F(Commands2016, ThePrintPutsTheThreePartsOfThePeriodIntoOneDocument) {
    db.run({QStringLiteral("update bd_f4 set s2r1 = 4321.5 where id = 14"),
            QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, inn, gr) values (1, 14, 'Петров', "
                           "'Пётр', '770000000001', '643')"),
            QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, patdate, patdatef, s) values (1, 14, "
                           "'P-777', 1, '2016-07-01', '2016-12-31', 1500)"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, inn_p, okved_p, wrk_p, fot_p) values "
                           "(1, 14, '9988776655', '7712345678', '01.11', 3, 98765.43)")});
    const QString folder = QDir(programDir.path()).filePath(QStringLiteral("TEMPLATE"));
    QDir().mkpath(folder);
    for (const char *name : {"4krv_2016_3kv.vpt", "4krv_2016_2.vpt", "4krv_2016_3_3kv.vpt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + QLatin1String(name),
                                folder + QLatin1Char('/') + QLatin1String(name)));
    TfrEditF4_2016 &w = open(14, 3);
    const Testing::PrintedPdf pdf =
        Testing::printToPdf(*w.FCommands, QDir(programDir.path()).filePath(QStringLiteral("print.pdf")));
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // Part 1: the title page, tables 1, 2 to 3.1, 4 to 4.2; part 2: the patents and table 5;
    // part 3: table 6, table 6.1 on its own page, tables 7 to 10.
    EXPECT_EQ(pdf.pages, 9);
    const QString &printed = pdf.text;
    for (const char *value : {"1234567890", "4 321.50", "Петров", "P-777", "9988776655", "98 765.43"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(value))) << value << "\n" << printed.toStdString();
    // The parts in their order: section I, the patents, section II with the contracts after table 6.
    qsizetype at = 0;
    for (const char *heading : {"Титульный лист", "Раздел I.", "Таблица 3.1", "Таблица 4.3", "Таблица 5",
                                "Раздел II.", "Таблица 6", "Таблица 6.1", "Таблица 7."}) {
        const qsizetype found = printed.indexOf(QString::fromUtf8(heading), at);
        EXPECT_GE(found, 0) << heading << " is missing or out of order";
        if (found >= 0)
            at = found;
    }
    EXPECT_FALSE(dm.dsInOst.controlsDisabled());
    EXPECT_FALSE(dm.dsF4Dogov.controlsDisabled());
}

TEST_F(Commands2016, AMissingPrintTemplateIsNamedAndTheDisplaysComeBack) {
    TfrEditF4_2016 &w = open(14, 3);
    int shown = 0;
    w.FCommands->showPrint = [&](const Platform::Print::PreparedReport &) { ++shown; };
    w.FCommands->actFRPrint->trigger();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("4krv_2016_3kv.vpt")))
        << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dm.dsInOst.isActive());
    EXPECT_TRUE(dm.dsF4Dogov.isActive());
    EXPECT_FALSE(dm.dsInOst.controlsDisabled());
    EXPECT_FALSE(dm.dsF4Dogov.controlsDisabled());
}

#ifdef VELGOR_HAVE_CALC
TEST_F(Commands2016, TheSpreadsheetPrintShowsTheFilledTemplateInCalc) {
    REQUIRE_OFFICE();
    db.run({QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, inn, gr) values (1, 14, 'Петров', "
                           "'Пётр', '770000000001', '643')"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, inn_p, okved_p, wrk_p, fot_p) values "
                           "(1, 14, '9988776655', '7712345678', '01.11', 3, 98765.43)"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, inn_p, okved_p, wrk_p, fot_p) values "
                           "(2, 14, '9988776656', '7712345679', '01.12', 1, 100)")});
    TfrEditF4_2016 &w = open(14, 3);
    const Testing::ShownWorkbook shown = Testing::spreadsheetPrint(
        *w.FCommands, QStringLiteral("4KRV_2016_3kv.xls"), QDir(programDir.path()).filePath(QStringLiteral("shown.xlsx")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown.added, 1) << "the filled workbook stays open for the user";
    EXPECT_EQ(shown.activeSheet, QStringLiteral("Титул"));
    ASSERT_FALSE(shown.book.sheets.empty());
    // The title's rows: the caption in column A, the value in B.
    const Spreadsheet::Sheets::SSSheet &title = shown.book.sheets.front();
    ASSERT_TRUE(title.cell(1, 10));
    EXPECT_EQ(title.cell(0, 10)->value.toString(), QStringLiteral("ИНН"));
    EXPECT_EQ(title.cell(1, 10)->value.toString(), QStringLiteral("7701234567"));
    EXPECT_EQ(title.cell(1, 6)->value.toInt(), 2016);
    // The foreigner and both contracts, one row each, on the last sheet.
    const Spreadsheet::Sheets::SSSheet &details = shown.book.sheets.back();
    EXPECT_EQ(details.name, QStringLiteral("Сведения"));
    ASSERT_TRUE(details.cell(0, 2));
    EXPECT_EQ(details.cell(0, 2)->value.toString(), QStringLiteral("Петров"));
    ASSERT_TRUE(details.cell(0, 12));
    EXPECT_EQ(details.cell(0, 11)->value.toString(), QStringLiteral("9988776655"));
    EXPECT_EQ(details.cell(0, 12)->value.toString(), QStringLiteral("9988776656"));
    EXPECT_DOUBLE_EQ(details.cell(4, 11)->value.toDouble(), 98765.43);
}
#endif

} // namespace


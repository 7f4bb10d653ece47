// "Печать в Open Office " from the main window's print menu, in the program as main() puts it
// together: a 2011 and a 2014 report opened from the report list, each shown as its form in a
// headless office.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <platform/db/data_set.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/edition2011/office_export_2011.h>
#include <report4/editor/edition_commands.h>
#include <report4/list/report_list_window.h>
#include <spreadsheet/sheets/back_ends.h>
#include <spreadsheet/sheets/xlsx_file.h>
#include <tests/spreadsheet/calc/office_fixture.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2011::TfrEditF4;

class OfficeExportRoad2011 : public Testing::ProgramFixture {
protected:
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    QTemporaryDir program;
};

TEST_F(OfficeExportRoad2011, ThePrintMenuShowsTheFormOfTheReportsEdition) {
    REQUIRE_OFFICE();
    ASSERT_TRUE(db.isValid());
    resetRunState();
    AppPath = Testing::makeTempDir(program);
    QDir(program.path()).mkpath(QStringLiteral("TEMPLATE"));
    for (const char *t : {"4KRV_2011.xls", "4KRV_2014.xls"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELGOR_BINARY_DIR "/bin/TEMPLATE/") + QLatin1String(t),
                                Report4::Editor::TEditionCommands::templatePath(QLatin1String(t))));
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
            QStringLiteral("delete from bd_period"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2011, 4)"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (902, 2014, 1)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(11, 901, 501, 'ООО Ромашка 2011', '1234567890')"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(12, 902, 501, 'ООО Ромашка 2014', '1234567890')")});
    startProgram(db.params());
    const Spreadsheet::Calc::TSSOCalcSettings settings = Testing::Office::settings();
    Spreadsheet::Sheets::TSSBackEnds calcOnly;
    calcOnly.add(Spreadsheet::Sheets::TSSBackEndKind::Calc,
                 [settings] { return std::make_unique<Spreadsheet::Calc::TSSOCalc>(settings); });
    Spreadsheet::Calc::TSSOCalc probe(settings);

    window->UpdateActions();
    dma->actF4->trigger();
    QApplication::processEvents();
    auto *list = qobject_cast<Report4::TfrmF4 *>(dma->Windows.instance(WindowKind::frmF4));
    ASSERT_NE(list, nullptr);
    const struct {
        int id;
        const char *name;
        size_t sheets;
    } reports[] = {{11, "ООО Ромашка 2011", 11}, {12, "ООО Ромашка 2014", 16}};
    for (const auto &r : reports) {
        SCOPED_TRACE(r.id);
        ASSERT_TRUE(DM->dsF4.Locate(QStringLiteral("ID"), r.id));
        list->actEdit->trigger();
        QApplication::processEvents();
        QPointer<TfrEditF4> editor = qobject_cast<TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
        ASSERT_NE(editor.data(), nullptr);
        editor->officeExport->spreadsheetBackEnds = &calcOnly;

        // The print menu offers the command while the editor is the active window.
        Q_EMIT window->dxPopupPrint->aboutToShow();
        QAction *command = nullptr;
        for (QAction *a : window->dxBarSubItemPrtF4->actions())
            if (a->text() == QStringLiteral("Печать в Open Office "))
                command = a;
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(window->dxBarSubItemPrtF4->menuAction()->isVisible());
        const int documents = probe.DocumentCount();
        command->trigger();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
        ASSERT_EQ(probe.DocumentCount(), documents + 1) << "the form stays open, unsaved";
        EXPECT_FALSE(probe.Connect());
        EXPECT_EQ(probe.GetSheetName(probe.GetActiveSheetIndex()), QStringLiteral("Титул"));
        const QString path = QDir(program.path()).filePath(QStringLiteral("shown%1.xlsx").arg(r.id));
        probe.SaveCopyAs(path);
        const Spreadsheet::Sheets::SSWorkbook book = Spreadsheet::Sheets::loadXlsx(path);
        ASSERT_EQ(book.sheets.size(), r.sheets);
        Spreadsheet::Sheets::TSSRect cell;
        for (const QString &line : editor->FLinkCells)
            if (line.split(u'#')[3] == u"VNAME")
                Spreadsheet::Sheets::ParseA1Reference(line.split(u'#')[1], &cell);
        const Spreadsheet::Sheets::SSCell *name = book.sheets[0].cell(cell.Left, cell.Top);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->value.toString(), QString::fromUtf8(r.name));
        ASSERT_TRUE(editor->close());
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

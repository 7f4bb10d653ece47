#pragma once

// Runs an edition editor's "Печать (MS Excel)" against the test program's own headless office,
// with the spreadsheet template the build made copied into the program folder.

#ifdef VELGOR_HAVE_CALC

#include <report4/editor/edition_commands.h>
#include <spreadsheet/calc/calc_backend.h>
#include <spreadsheet/sheets/back_ends.h>
#include <spreadsheet/sheets/xlsx_file.h>
#include <tests/spreadsheet/calc/office_fixture.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace Testing {

// What the office shows afterwards: how many documents the print added, the active sheet's name,
// and the shown workbook as a copy saved at copyPath reads back.
struct ShownWorkbook {
    int added = 0;
    QString activeSheet;
    Spreadsheet::Sheets::SSWorkbook book;
};

inline ShownWorkbook spreadsheetPrint(Report4::Editor::TEditionCommands &commands, const QString &templateName,
                                      const QString &copyPath) {
    ShownWorkbook shown;
    const QString built = QStringLiteral(VELGOR_BINARY_DIR "/bin/TEMPLATE/") + templateName;
    EXPECT_TRUE(QFileInfo::exists(built)) << "the build makes the template " << templateName.toStdString();
    const QString target = Report4::Editor::TEditionCommands::templatePath(templateName);
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(built, target)) << target.toStdString();

    const Spreadsheet::Calc::TSSOCalcSettings settings = Office::settings();
    Spreadsheet::Sheets::TSSBackEnds calcOnly;
    calcOnly.add(Spreadsheet::Sheets::TSSBackEndKind::Calc,
                 [settings] { return std::make_unique<Spreadsheet::Calc::TSSOCalc>(settings); });
    commands.spreadsheetBackEnds = &calcOnly;
    Spreadsheet::Calc::TSSOCalc probe(settings);
    const int documents = probe.DocumentCount();
    commands.actPrtExcel->trigger();
    QApplication::processEvents();
    commands.spreadsheetBackEnds = nullptr;
    shown.added = probe.DocumentCount() - documents;
    // The shown workbook is the office's current one.
    EXPECT_FALSE(probe.Connect());
    shown.activeSheet = probe.GetSheetName(probe.GetActiveSheetIndex());
    probe.SaveCopyAs(copyPath);
    shown.book = Spreadsheet::Sheets::loadXlsx(copyPath);
    return shown;
}

} // namespace Testing

#endif

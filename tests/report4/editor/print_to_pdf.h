#pragma once

// Runs an edition editor's "Печать (FastReport)" into a PDF file in place of the preview.

#include <platform/print/output.h>
#include <platform/print/prepared_report.h>
#include <report4/editor/edition_commands.h>
#include <tests/platform/print/print_test_support.h>

#include <QAction>
#include <QApplication>

namespace Testing {

// The pages the print prepared (0 when it showed nothing) and the text read back from the PDF.
struct PrintedPdf {
    int pages = 0;
    QString text;
};

inline PrintedPdf printToPdf(Report4::Editor::TEditionCommands &commands, const QString &pdf) {
    PrintedPdf printed;
    commands.showPrint = [&printed, &pdf](const Platform::Print::PreparedReport &document) {
        printed.pages = document.pageCount();
        Platform::Print::writePdf(document, pdf);
    };
    commands.actFRPrint->trigger();
    QApplication::processEvents();
    if (printed.pages > 0)
        printed.text = pdfText(pdf);
    return printed;
}

} // namespace Testing

#pragma once

#include "prepared_report.h"

#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace Platform::Print {

// Writes every page to a PDF file, each page on paper of its own size. The file is written to a
// temporary file and renamed into place, so a failure leaves an earlier file of that name as it
// was. Raises PrintError when the document has no pages or the file cannot be written.
void writePdf(const PreparedReport &document, const QString &path, const QString &title = {});

// Sends pages from first to last (1-based, inclusive; 0 for all) to a printer that the caller has
// set up (a print dialog's choice). Each page goes on paper of its size and orientation with no
// margins added, so a form lands where its template puts it. Raises PrintError when the printer
// cannot be started.
void printDocument(const PreparedReport &document, QPrinter &printer, int firstPage = 0,
                   int lastPage = 0);

// The paper layout of a prepared page: its size in millimetres, landscape when wider than high.
void applyPageLayout(QPagedPaintDevice &device, const PreparedPage &page);

} // namespace Platform::Print

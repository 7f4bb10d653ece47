#pragma once

#include <platform/print/prepared_report.h>

#include <QImage>
#include <QRect>
#include <QString>

namespace Testing {

// The text of a PDF file as poppler's pdftotext lays it out; pages end in a form feed.
QString pdfText(const QString &pdfPath);

// A page painted on white at the given resolution.
QImage renderPage(const Platform::Print::PreparedReport &document, int page, int dpi = 100);

// The smallest rectangle holding every pixel darker than mid grey; null when there is none.
QRect inkBounds(const QImage &image);

} // namespace Testing

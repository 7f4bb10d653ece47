#include "output.h"

#include "print_error.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace Platform::Print {

namespace {

// Resolution of PDF output: fine enough that box positions round to well under 0.1 mm.
constexpr int PdfResolution = 600;

template <typename Device>
void paintPages(const PreparedReport &document, Device &device, int first, int last,
                const QString &failure) {
    applyPageLayout(device, document.page(first));
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError(failure);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            applyPageLayout(device, document.page(i));
            device.newPage();
        }
        document.paintPage(painter, i);
    }
    painter.end();
}

} // namespace

void applyPageLayout(QPagedPaintDevice &device, const PreparedPage &page) {
    const bool landscape = page.size.width() > page.size.height();
    const QSizeF portrait = landscape ? page.size.transposed() : page.size;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    device.setPageLayout(QPageLayout(size,
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void writePdf(const PreparedReport &document, const QString &path, const QString &title) {
    if (document.pageCount() == 0)
        throw PrintError(QStringLiteral("В отчете нет ни одной страницы"));
    QSaveFile file(path);
    const QString failure = QStringLiteral("Не удалось записать файл %1").arg(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError(failure + QStringLiteral(": ") + file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setTitle(title);
        writer.setCreator(QString());
        paintPages(document, writer, 0, document.pageCount() - 1, failure);
    }
    if (!file.commit())
        throw PrintError(failure + QStringLiteral(": ") + file.errorString());
}

void printDocument(const PreparedReport &document, QPrinter &printer, int firstPage,
                   int lastPage) {
    if (document.pageCount() == 0)
        return;
    const int first = firstPage > 0 ? std::min(firstPage, document.pageCount()) - 1 : 0;
    const int last = lastPage > 0 ? std::min(lastPage, document.pageCount()) - 1
                                  : document.pageCount() - 1;
    if (first > last)
        return;
    printer.setFullPage(true);
    paintPages(document, printer, first, last, QStringLiteral("Не удалось начать печать"));
}

} // namespace Platform::Print

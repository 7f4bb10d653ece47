#include "print_test_support.h"

#include <platform/print/output.h>
#include <platform/print/preview_window.h>
#include <platform/print/report.h>

#include <tests/support/test_support.h>

#include <platform/settings/registry.h>
#include <platform/ui/layout_store.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QPrinter>
#include <QTemporaryDir>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Platform::Print;

namespace {

PreparedReport threePages() {
    Report report;
    report.setTemplate(Template::parse(
        QStringLiteral("page width=100 height=60 left=5 top=5 right=5 bottom=5\n"
                       "band title height=10\n  text x=0 y=0 w=80 h=8 text=\"Лист [Page]\"\n"),
        QStringLiteral("p.vpt")));
    PreparedReport doc;
    for (int i = 0; i < 3; ++i)
        report.prepare(doc);
    return doc;
}

} // namespace

TEST(PreviewWindow, PagesAndZoom) {
    const PreparedReport doc = threePages();
    PreviewWindow window(doc);
    // It opens within the screen's free area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window.width(), area.width());
    EXPECT_LE(window.height(), area.height());
    EXPECT_EQ(window.currentPage(), 0);
    window.setCurrentPage(2);
    EXPECT_EQ(window.currentPage(), 2);
    window.setCurrentPage(7);
    EXPECT_EQ(window.currentPage(), 2);
    window.setCurrentPage(-1);
    EXPECT_EQ(window.currentPage(), 0);

    window.setZoom(1.0);
    const QSize base = window.pageViewSize();
    window.setZoom(2.0);
    const QSize twice = window.pageViewSize();
    EXPECT_NEAR(twice.width(), 2 * base.width(), 2);
    EXPECT_NEAR(twice.height(), 2 * base.height(), 2);
    EXPECT_NEAR(double(base.height()) / base.width(), 0.6, 0.02);
    window.setZoom(1000);
    EXPECT_LE(window.zoom(), 8.0);
}

TEST(PreviewWindow, SavesPdfAndReportsAFailure) {
    const PreparedReport doc = threePages();
    PreviewWindow window(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    ASSERT_TRUE(window.saveAsPdf(path));
    const QStringList pages = Testing::pdfText(path).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("Лист 3")));

    Testing::MessageRecorder messages;
    EXPECT_FALSE(window.saveAsPdf(dir.filePath(QStringLiteral("absent/preview.pdf"))));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Не удалось записать файл")));
}

TEST(PreviewWindow, ProposesTheReportsNameInTheLastFolderUsed) {
    {
        Platform::Settings::Registry reg;
        ASSERT_TRUE(reg.openKey(Platform::Ui::layoutKey(QStringLiteral("frmPreview")), true));
        reg.deleteValue(QStringLiteral("PdfFolder"));
    }
    const PreparedReport doc = threePages();
    PreviewWindow window(doc);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a name of its own the caption is proposed, made fit for a file name.
    window.setWindowTitle(QStringLiteral("2016 г., рег. н. 5401/2345: «Сибирь»?"));
    EXPECT_EQ(window.proposedPdfPath(),
              QDir(documents).filePath(QStringLiteral("2016 г., рег. н. 5401_2345_ «Сибирь»_.pdf")));
    window.setProposedFileName(QStringLiteral("5401234567_2016.pdf"));
    EXPECT_EQ(window.proposedPdfPath(), QDir(documents).filePath(QStringLiteral("5401234567_2016.pdf")));

    // The command starts on the proposed path; a name typed without ".pdf" gets it, and the
    // folder is proposed next time, also to another preview.
    QTemporaryDir dir;
    QString started;
    window.askPdfPath = [&](QWidget *, const QString &startPath) {
        started = startPath;
        return dir.filePath(QStringLiteral("отчет"));
    };
    QAction *save = nullptr;
    for (QAction *a : window.findChildren<QAction *>())
        if (a->text() == QStringLiteral("Сохранить в PDF..."))
            save = a;
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_EQ(started, QDir(documents).filePath(QStringLiteral("5401234567_2016.pdf")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("отчет.pdf"))));
    PreviewWindow next(doc);
    next.setProposedFileName(QStringLiteral("5401234567_2017"));
    EXPECT_EQ(next.proposedPdfPath(), QDir(dir.path()).filePath(QStringLiteral("5401234567_2017.pdf")));
}

TEST(PreviewWindow, EmptyDocumentOffersNothingToSave) {
    const PreparedReport empty;
    PreviewWindow window(empty);
    Testing::MessageRecorder messages;
    QTemporaryDir dir;
    EXPECT_FALSE(window.saveAsPdf(dir.filePath(QStringLiteral("e.pdf"))));
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST(PrinterOutput, PrintsTheChosenPageRange) {
    const PreparedReport doc = threePages();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printDocument(doc, printer, 2, 3);
    const QStringList pages = Testing::pdfText(path).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Лист 2")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Лист 3")));
}

#pragma once

#include "prepared_report.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace Platform::Print {

namespace Internal {
class PageView;
}

// The preview of a prepared document: one page at a time with zoom, page navigation, printing
// through the print dialog and saving as PDF. The document must outlive the window.
class PreviewWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport &document, QWidget *parent = nullptr);

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();

    // Saves the document as PDF; a failure is shown to the user and gives false. A saved file's
    // folder is the one "Сохранить в PDF..." proposes next time.
    bool saveAsPdf(const QString &path);

    // The name "Сохранить в PDF..." proposes (".pdf" is added when it has none); without one it
    // proposes the window's caption.
    void setProposedFileName(const QString &name) { m_proposedName = name; }
    // The path the save dialog starts on: the proposed name, made fit for a file name, in the
    // folder of the last PDF saved or, before the first, in the user's documents folder.
    QString proposedPdfPath() const;

    // Asks for the file to save the PDF to, starting on the path given; empty when the user
    // cancels. The file dialog unless replaced (tests).
    std::function<QString(QWidget *parent, const QString &startPath)> askPdfPath;

    // Size in pixels of the page on screen at the current zoom.
    QSize pageViewSize() const;

private:
    void askSavePdf();
    void askPrint();
    void zoomBy(double factor);
    void zoomChosen(int index);
    void updateState();

    const PreparedReport &m_document;
    Internal::PageView *m_view = nullptr; // owned by the scroll area
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_countLabel = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QAction *m_first = nullptr;
    QAction *m_prev = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    QAction *m_print = nullptr;
    QAction *m_pdf = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QString m_proposedName;
};

// Shows the document in a modal preview with the given caption; "Сохранить в PDF..." proposes
// proposedName (the caption when empty).
void showPreview(const PreparedReport &document, const QString &caption, QWidget *parent = nullptr,
                 const QString &proposedName = {});

// The folder of the last PDF saved from a preview (the registry value PdfFolder under the
// preview's layout key), empty when none was.
QString lastPdfFolder();

} // namespace Platform::Print

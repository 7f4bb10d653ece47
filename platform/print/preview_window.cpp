#include "preview_window.h"

#include "output.h"
#include "print_error.h"

#include <platform/settings/registry.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace Platform::Print {

namespace Internal {

// Paints the current page on white paper at the window's zoom.
class PageView final : public QWidget {
public:
    PageView(const PreparedReport &document, QWidget *parent)
        : QWidget(parent), m_document(document) {}

    void show(int page, double zoom) {
        m_page = page;
        m_zoom = zoom;
        setFixedSize(pixelSize());
        update();
    }

    QSize pixelSize() const {
        if (m_page < 0 || m_page >= m_document.pageCount())
            return QSize(1, 1);
        const QSizeF mm = m_document.page(m_page).size;
        return QSize(qRound(mm.width() / 25.4 * logicalDpiX() * m_zoom),
                     qRound(mm.height() / 25.4 * logicalDpiY() * m_zoom));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_page >= 0 && m_page < m_document.pageCount())
            m_document.paintPage(painter, m_page, m_zoom);
    }

private:
    const PreparedReport &m_document;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace Internal

namespace {

const double ZoomSteps[] = {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;
constexpr int FitWidthItem = 7;
constexpr int FitPageItem = 8;

} // namespace

PreviewWindow::PreviewWindow(const PreparedReport &document, QWidget *parent)
    : QDialog(parent), m_document(document) {
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);

    m_print = bar->addAction(QStringLiteral("Печать..."), this, &PreviewWindow::askPrint);
    askPdfPath = [](QWidget *parent, const QString &startPath) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить в PDF"), startPath,
                                            QStringLiteral("Файлы PDF (*.pdf)"));
    };
    m_pdf = bar->addAction(QStringLiteral("Сохранить в PDF..."), this, &PreviewWindow::askSavePdf);
    bar->addSeparator();
    m_first = bar->addAction(QStringLiteral("<<"), this, [this] { setCurrentPage(0); });
    m_first->setToolTip(QStringLiteral("Первая страница"));
    m_prev = bar->addAction(QStringLiteral("<"), this, [this] { setCurrentPage(m_page - 1); });
    m_prev->setToolTip(QStringLiteral("Предыдущая страница"));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setRange(1, std::max(1, document.pageCount()));
    bar->addWidget(m_pageBox);
    m_countLabel = new QLabel(bar);
    bar->addWidget(m_countLabel);
    m_next = bar->addAction(QStringLiteral(">"), this, [this] { setCurrentPage(m_page + 1); });
    m_next->setToolTip(QStringLiteral("Следующая страница"));
    m_last = bar->addAction(QStringLiteral(">>"), this,
                            [this] { setCurrentPage(m_document.pageCount() - 1); });
    m_last->setToolTip(QStringLiteral("Последняя страница"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("−"), this, [this] { zoomBy(1 / 1.25); })
        ->setToolTip(QStringLiteral("Уменьшить"));
    m_zoomBox = new QComboBox(bar);
    for (double z : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    m_zoomBox->addItem(QStringLiteral("По ширине"));
    m_zoomBox->addItem(QStringLiteral("Страница целиком"));
    bar->addWidget(m_zoomBox);
    bar->addAction(QStringLiteral("+"), this, [this] { zoomBy(1.25); })
        ->setToolTip(QStringLiteral("Увеличить"));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new Internal::PageView(document, m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
    // A page's height where the screen has it, never more than the screen's free area (the
    // window manager's frame and the task bar keep their room).
    QSize size(900, 1000);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(size);
    updateState();
}

void PreviewWindow::setCurrentPage(int page) {
    if (m_document.pageCount() == 0)
        page = 0;
    else
        page = std::clamp(page, 0, m_document.pageCount() - 1);
    m_page = page;
    updateState();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    updateState();
}

void PreviewWindow::zoomBy(double factor) { setZoom(m_zoom * factor); }

void PreviewWindow::fitWidth() {
    if (m_document.pageCount() == 0)
        return;
    const double mm = m_document.page(m_page).size.width();
    const double avail = m_scroll->viewport()->width() - 20;
    setZoom(avail / (mm / 25.4 * m_view->logicalDpiX()));
}

void PreviewWindow::fitPage() {
    if (m_document.pageCount() == 0)
        return;
    const QSizeF mm = m_document.page(m_page).size;
    const double zx = (m_scroll->viewport()->width() - 20) / (mm.width() / 25.4 * m_view->logicalDpiX());
    const double zy =
        (m_scroll->viewport()->height() - 20) / (mm.height() / 25.4 * m_view->logicalDpiY());
    setZoom(std::min(zx, zy));
}

void PreviewWindow::zoomChosen(int index) {
    if (index == FitWidthItem)
        fitWidth();
    else if (index == FitPageItem)
        fitPage();
    else
        setZoom(m_zoomBox->itemData(index).toDouble());
}

QSize PreviewWindow::pageViewSize() const { return m_view->pixelSize(); }

void PreviewWindow::updateState() {
    const int count = m_document.pageCount();
    const bool any = count > 0;
    m_view->show(any ? m_page : -1, m_zoom);
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_pageBox->setEnabled(any);
    m_countLabel->setText(QStringLiteral(" из %1 ").arg(count));
    m_first->setEnabled(any && m_page > 0);
    m_prev->setEnabled(any && m_page > 0);
    m_next->setEnabled(any && m_page < count - 1);
    m_last->setEnabled(any && m_page < count - 1);
    m_print->setEnabled(any);
    m_pdf->setEnabled(any);
    const QSignalBlocker block(m_zoomBox);
    m_zoomBox->setCurrentIndex(-1);
    for (int i = 0; i < FitWidthItem; ++i)
        if (qFuzzyCompare(m_zoomBox->itemData(i).toDouble(), m_zoom))
            m_zoomBox->setCurrentIndex(i);
}

namespace {

const QString PreviewName = QStringLiteral("frmPreview");
const QString PdfFolderValue = QStringLiteral("PdfFolder");

// A name that any file system takes: the characters that Windows and Linux refuse, control
// characters included, become "_", and so do leading and trailing blanks and dots.
QString fileNameOf(QString name) {
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    name = name.trimmed();
    while (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

} // namespace

bool PreviewWindow::saveAsPdf(const QString &path) {
    try {
        writePdf(m_document, path, windowTitle());
        try {
            Platform::Settings::Registry reg;
            if (reg.openKey(Platform::Ui::layoutKey(PreviewName), true))
                reg.writeString(PdfFolderValue, QFileInfo(path).absolutePath());
        } catch (const Platform::Settings::RegistryError &) {
            // The folder is a convenience; the file is saved all the same.
        }
        return true;
    } catch (const PrintError &e) {
        Platform::Ui::ShowMessageBox(e.message(), QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconWarning);
        return false;
    }
}


QString lastPdfFolder() {
    try {
        Platform::Settings::Registry reg;
        if (reg.openKey(Platform::Ui::layoutKey(PreviewName), false) && reg.valueExists(PdfFolderValue))
            return reg.readString(PdfFolderValue);
    } catch (const Platform::Settings::RegistryError &) {
    }
    return {};
}

QString PreviewWindow::proposedPdfPath() const {
    QString folder = lastPdfFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = fileNameOf(m_proposedName.isEmpty() ? windowTitle() : m_proposedName);
    if (name.isEmpty())
        name = QStringLiteral("report");
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return QDir(folder).filePath(name);
}

void PreviewWindow::askSavePdf() {
    QString path = askPdfPath(this, proposedPdfPath());
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    saveAsPdf(path);
}

void PreviewWindow::askPrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_document.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    try {
        printDocument(m_document, printer, range ? printer.fromPage() : 0,
                      range ? printer.toPage() : 0);
    } catch (const PrintError &e) {
        Platform::Ui::ShowMessageBox(e.message(), QStringLiteral("Внимание"),
                                     Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconWarning);
    }
}

void showPreview(const PreparedReport &document, const QString &caption, QWidget *parent,
                 const QString &proposedName) {
    PreviewWindow window(document, parent);
    if (!caption.isEmpty())
        window.setWindowTitle(caption);
    window.setProposedFileName(proposedName);
    window.exec();
}

} // namespace Platform::Print

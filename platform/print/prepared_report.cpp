#include "prepared_report.h"

#include "template.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace Platform::Print {

void PreparedReport::append(std::vector<PreparedPage> pages) {
    m_pages.reserve(m_pages.size() + pages.size());
    for (PreparedPage &p : pages)
        m_pages.push_back(std::move(p));
}

QString PreparedReport::itemText(int pageIndex, const DrawItem &item) const {
    if (!item.pageMarks)
        return item.text;
    QString text = item.text;
    text.replace(PageNumberMark, QString::number(pageIndex + 1));
    text.replace(PageCountMark, QString::number(pageCount()));
    return text;
}

namespace {

// The finest resolution texts are laid out at: the PDF's, where the metrics of the unhinted
// outlines hold.
constexpr double LayoutDpi = 600;

} // namespace

void PreparedReport::paintPage(QPainter &painter, int index, double zoom) const {
    const PreparedPage &page = this->page(index);
    QPaintDevice *device = painter.device();
    const double dpiX = device ? device->logicalDpiX() : 96;
    const double dpiY = device ? device->logicalDpiY() : 96;
    const double sx = dpiX / 25.4 * zoom;
    const double sy = dpiY / 25.4 * zoom;
    auto map = [&](const QRectF &r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const DrawItem &item : page.items) {
        switch (item.kind) {
        case DrawItem::Kind::Text: {
            const QRectF box = map(item.rect);
            const QString text = itemText(index, item);
            if (!text.isEmpty()) {
                // Texts are laid out as at LayoutDpi at least and scaled to the device, so that
                // a line breaks where it breaks on paper whatever the screen's resolution.
                const double k = std::max(1.0, LayoutDpi / (dpiY * zoom));
                QFont f = item.font;
                f.setPixelSize(std::max(1, qRound(item.font.pointSizeF() / 72.0 * dpiY * zoom * k)));
                const QRectF inner = box.adjusted(TextPaddingX * sx, TextPaddingY * sy, -TextPaddingX * sx,
                                                  -TextPaddingY * sy);
                painter.save();
                painter.scale(1 / k, 1 / k);
                painter.setFont(f);
                painter.setPen(Qt::black);
                painter.drawText(QRectF(inner.x() * k, inner.y() * k, inner.width() * k, inner.height() * k),
                                 item.flags, text);
                painter.restore();
            }
            if (item.frameSides) {
                QPen pen(Qt::black);
                pen.setWidthF(std::max(item.frameWidth * sx, 1.0));
                painter.setPen(pen);
                if (item.frameSides & Side::Left)
                    painter.drawLine(box.topLeft(), box.bottomLeft());
                if (item.frameSides & Side::Top)
                    painter.drawLine(box.topLeft(), box.topRight());
                if (item.frameSides & Side::Right)
                    painter.drawLine(box.topRight(), box.bottomRight());
                if (item.frameSides & Side::Bottom)
                    painter.drawLine(box.bottomLeft(), box.bottomRight());
            }
            break;
        }
        case DrawItem::Kind::Line: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(item.lineWidth * sx, 1.0));
            painter.setPen(pen);
            painter.drawLine(QPointF(item.line.x1() * sx, item.line.y1() * sy),
                             QPointF(item.line.x2() * sx, item.line.y2() * sy));
            break;
        }
        case DrawItem::Kind::Picture: {
            const QRectF box = map(item.rect);
            QSizeF size = item.image.size();
            size.scale(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.x() + (box.width() - size.width()) / 2,
                                box.y() + (box.height() - size.height()) / 2, size.width(),
                                size.height());
            painter.drawImage(target, item.image);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace Platform::Print

#include "prepared_report.h"

#include "template.h"

#include <QPaintDevice>
#include <QPainter>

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
                QFont f = item.font;
                f.setPointSizeF(item.font.pointSizeF() * zoom);
                painter.setFont(f);
                painter.setPen(Qt::black);
                painter.drawText(box.adjusted(TextPaddingX * sx, TextPaddingY * sy, -TextPaddingX * sx,
                                              -TextPaddingY * sy),
                                 item.flags, text);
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

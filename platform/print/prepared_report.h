#pragma once

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace Platform::Print {

// One thing drawn on a prepared page, in millimetres from the paper's top left corner with every
// offset already applied.
struct DrawItem {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    QString name; // the template object's name, empty when it has none
    QRectF rect;
    // text
    QString text; // may hold the page number and page count marks, filled in when painted
    bool pageMarks = false;
    QFont font;   // point size as in the template
    int flags = 0; // Qt alignment and wrap flags
    int frameSides = 0;
    double frameWidth = 0;
    // line
    QLineF line;
    double lineWidth = 0;
    // picture
    QImage image;
};

struct PreparedPage {
    QSizeF size; // millimetres
    std::vector<DrawItem> items;
};

// The pages a report has prepared, ready for the preview, the printer and PDF. Several templates
// prepared one after another append their pages here; page numbers and the page count are those
// of the whole document, so a print of three templates counts its pages through.
class PreparedReport {
public:
    void clear() { m_pages.clear(); }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const PreparedPage &page(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    void append(std::vector<PreparedPage> pages);

    // Text of an item as it is drawn on its page (page marks filled in).
    QString itemText(int pageIndex, const DrawItem &item) const;

    // Paints one page with its top left corner at the painter's origin, at the painter device's
    // resolution times zoom.
    void paintPage(QPainter &painter, int index, double zoom = 1.0) const;

private:
    std::vector<PreparedPage> m_pages;
};

// Room between a text box's frame and its text, in millimetres, as forms are usually drawn.
inline constexpr double TextPaddingX = 0.5;
inline constexpr double TextPaddingY = 0.3;

// Marks that stand for the page number and the page count inside a prepared text.
inline constexpr QChar PageNumberMark = QChar(0xE000);
inline constexpr QChar PageCountMark = QChar(0xE001);

} // namespace Platform::Print

#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <vector>

namespace Platform::Print {

// A segment of a text box's text: literal text, a field of a data source, a variable, or the page
// number or page count of the prepared report. Parsed once when the template is loaded.
struct TextSegment {
    enum class Kind { Literal, Field, Variable, PageNumber, PageCount };
    Kind kind = Kind::Literal;
    QString text;   // literal text, or the variable's name
    QString source; // data source of a field
    QString field;  // field name
};

struct FontStyle {
    QString family;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Sides of a frame drawn around a text box.
namespace Side {
constexpr int Left = 1;
constexpr int Top = 2;
constexpr int Right = 4;
constexpr int Bottom = 8;
constexpr int All = Left | Top | Right | Bottom;
} // namespace Side

// The smallest size in points a fitted text is shrunk to.
inline constexpr double MinimumFitSize = 4;

enum class ObjectKind { Text, Line, Picture };

// An object of a band. Coordinates are millimetres from the band's top left corner (for a line,
// its two ends). A text box of a row of one-character boxes has charIndex >= 0: it shows that
// character (counted in code points) of its text.
struct TemplateObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    bool visible = true;
    // text boxes
    std::vector<TextSegment> segments;
    FontStyle font;
    int alignment = 0; // Qt::Alignment flags
    bool wrap = true;
    // A text that does not fit the box at its font size prints smaller, down to MinimumFitSize.
    bool fit = false;
    // The box grows down to hold its text; its band and the boxes of the band that reach the
    // band's foot grow with it.
    bool stretch = false;
    int frameSides = 0;
    double frameWidth = 0.2;
    QString format;
    int charIndex = -1;
    // Text that code put into the box: printed as it stands, never read as an expression.
    bool codeText = false;
    QString fixedText;
    // lines
    QLineF line;
    double lineWidth = 0.2;
    // pictures
    QImage image;
};

enum class BandKind { Overlay, PageHeader, PageFooter, Title, Header, Data, Footer, Summary };

struct TemplateBand {
    BandKind kind = BandKind::Title;
    double height = 0;
    QString source; // data, header and footer bands
    std::vector<TemplateObject> objects;
};

// A page of the template: the paper in millimetres and the bands laid out on it, in file order.
// Bands are placed from the top margin; x of an object counts from the left margin.
struct TemplatePage {
    double width = 210;
    double height = 297;
    double left = 10, top = 10, right = 10, bottom = 10;
    std::vector<TemplateBand> bands;
};

// A print template of our own text format (described in TEMPLATE/README.md). Pictures are read
// when the template loads, relative to the template's folder.
struct Template {
    QString name; // file name, for messages
    std::vector<TemplatePage> pages;

    // Raise PrintError for a missing or unreadable file and for any fault of syntax, with the
    // line it is on.
    static Template load(const QString &path);
    static Template parse(const QString &text, const QString &name, const QString &folder = {});
};

} // namespace Platform::Print

#include "report.h"

#include "print_error.h"

#include <platform/text/decimal.h>
#include <platform/text/rounding.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>

namespace Platform::Print {

namespace {

struct Binding {
    IDataSource *source = nullptr;
    int field = -1;
    QVariant variable;
};

bool isNumeric(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant &v) {
    return isNumeric(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// "0", "0.00", "0,00", "# ##0", "# ##0.00", "# ##0,00": the decimals after the separator
// written, digits grouped by three with a blank when the format has one.
QString formatNumber(const QVariant &v, const QString &format) {
    const qsizetype sep = std::max(format.lastIndexOf(u'.'), format.lastIndexOf(u','));
    const int decimals = sep < 0 ? 0 : static_cast<int>(format.size() - sep - 1);
    const QChar decimalChar = sep < 0 ? QChar(u'.') : format.at(sep);
    const bool grouped = format.contains(u' ');
    QString digits;
    if (isIntegral(v) && decimals == 0) {
        digits = v.toString();
    } else if (Platform::Text::ValueKindOf(v) == Platform::Text::ValueKind::Exact) {
        // A database NUMERIC, Currency or Decimal is rounded on its exact digits.
        const Platform::Text::Decimal rounded = Platform::Text::RoundToDigits(
            static_cast<std::uint16_t>(decimals), Platform::Text::VariantToDecimal(v));
        digits = rounded.isZero() ? Platform::Text::Decimal().toFixed(decimals)
                                  : rounded.toFixed(decimals);
    } else {
        double rounded =
            Platform::Text::RoundToDigits(static_cast<std::uint16_t>(decimals), v.toDouble());
        if (rounded == 0)
            rounded = 0; // no "-0.00"
        digits = QString::number(rounded, 'f', decimals);
    }
    QString intPart = digits;
    QString fraction;
    const qsizetype dot = digits.indexOf(u'.');
    if (dot >= 0) {
        intPart = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    if (grouped) {
        const bool negative = intPart.startsWith(u'-');
        QString plain = negative ? intPart.mid(1) : intPart;
        for (qsizetype i = plain.size() - 3; i > 0; i -= 3)
            plain.insert(i, u' ');
        intPart = negative ? u'-' + plain : plain;
    }
    return fraction.isEmpty() ? intPart : intPart + decimalChar + fraction;
}

QString formatValue(const QVariant &v, const QString &format) {
    if (!v.isValid() || v.isNull())
        return {};
    const bool dateFormat = format.contains(u'd') || format.contains(u'M') ||
                            format.contains(u'y') || format.contains(u'h');
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(dateFormat ? format : QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dateFormat)
            return dt.toString(format);
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    if (Platform::Text::ValueKindOf(v) == Platform::Text::ValueKind::Exact) {
        if (!format.isEmpty() && !dateFormat)
            return formatNumber(v, format);
        return Platform::Text::VariantToText(v);
    }
    if (isNumeric(v)) {
        if (!format.isEmpty() && !dateFormat)
            return formatNumber(v, format);
        if (isIntegral(v))
            return v.toString();
        QString s = QString::number(v.toDouble(), 'g', 15);
        if (s.contains(u'e')) {
            s = QString::number(v.toDouble(), 'f', 6);
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s;
    }
    return Platform::Text::VariantToText(v);
}

QString nthCodePoint(const QString &text, int index) {
    qsizetype i = 0;
    for (int n = 0; i < text.size(); ++n) {
        const qsizetype len =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (n == index)
            return text.mid(i, len);
        i += len;
    }
    return {};
}

// Texts are measured at the PDF's resolution, on the unhinted outlines of the print fonts.
constexpr double MeasureDpi = 600;
constexpr double MeasureDots = MeasureDpi / 25.4; // per millimetre

const QImage &measureProbe() {
    static const QImage probe = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return image;
    }();
    return probe;
}

QFont fontOf(const TemplateObject &o) {
    QFont f(o.font.family);
    f.setPointSizeF(o.font.size);
    f.setBold(o.font.bold);
    f.setItalic(o.font.italic);
    f.setUnderline(o.font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The height in millimetres that text needs in a box of this width, padding included.
double neededHeight(const QFont &font, double width, int flags, const QString &text) {
    const QRectF inner(0, 0, (width - 2 * TextPaddingX) * MeasureDots, 1e7);
    const QRectF needed = QFontMetricsF(font, &measureProbe()).boundingRect(inner, flags, text);
    return needed.height() / MeasureDots + 2 * TextPaddingY;
}

// The font at which text fits the box (less the padding the page painter leaves), shrunk in
// half points from the template's size.
QFont fittedFont(QFont font, const QRectF &box, int flags, const QString &text) {
    const QImage &probe = measureProbe();
    const double dots = MeasureDots;
    const QRectF inner(0, 0, (box.width() - 2 * TextPaddingX) * dots,
                       (box.height() - 2 * TextPaddingY) * dots);
    for (double size = font.pointSizeF(); size > MinimumFitSize; size -= 0.5) {
        font.setPointSizeF(size);
        const QRectF needed = QFontMetricsF(font, &probe).boundingRect(inner, flags, text);
        if (needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5)
            return font;
    }
    font.setPointSizeF(MinimumFitSize);
    return font;
}

} // namespace

class Report::Builder {
public:
    explicit Builder(Report &report) : r(report) {}

    void bind();
    std::vector<PreparedPage> run();

private:
    void startPage();
    void finishPage();
    void place(const TemplateBand &band, double extra = 0);
    void drawBand(const TemplateBand &band, double top, double grow = 0);
    double growthOf(const TemplateBand &band) const;
    void emit(const TemplateObject &o, QPointF origin, double grow);
    QString evaluate(const TemplateObject &o, bool *marks) const;
    [[noreturn]] void fail(const QString &text) const;

    Report &r;
    QHash<const TextSegment *, Binding> m_bindings;
    std::vector<PreparedPage> m_pages;
    const TemplatePage *m_page = nullptr;
    const TemplateBand *m_pageHeader = nullptr;
    const TemplateBand *m_pageFooter = nullptr;
    const TemplateBand *m_repeatHeader = nullptr;
    double m_y = 0;
    bool m_flowed = false;
};

void Report::Builder::fail(const QString &text) const {
    throw PrintError(QStringLiteral("Шаблон %1: %2").arg(r.m_template.name, text));
}

void Report::Builder::bind() {
    auto sourceNamed = [&](const QString &name) {
        IDataSource *s = r.m_sources.value(name.toUpper());
        if (!s)
            fail(QStringLiteral("источник данных «%1» не передан отчету").arg(name));
        return s;
    };
    for (const TemplatePage &page : r.m_template.pages)
        for (const TemplateBand &band : page.bands) {
            if (band.kind == BandKind::Data)
                sourceNamed(band.source);
            for (const TemplateObject &o : band.objects) {
                if (o.kind != ObjectKind::Text || o.codeText)
                    continue;
                for (const TextSegment &s : o.segments) {
                    if (s.kind == TextSegment::Kind::Field) {
                        Binding b;
                        b.source = sourceNamed(s.source);
                        b.field = b.source->fieldIndex(s.field);
                        if (b.field < 0)
                            fail(QStringLiteral("поля «%1» нет в источнике данных «%2»")
                                     .arg(s.field, s.source));
                        m_bindings.insert(&s, b);
                    } else if (s.kind == TextSegment::Kind::Variable) {
                        const auto v = r.m_variables.constFind(s.text.toUpper());
                        if (v == r.m_variables.constEnd())
                            fail(QStringLiteral("переменная «%1» не задана").arg(s.text));
                        m_bindings.insert(&s, Binding{nullptr, -1, *v});
                    }
                }
            }
        }
}

QString Report::Builder::evaluate(const TemplateObject &o, bool *marks) const {
    if (o.codeText)
        return o.fixedText;
    QString out;
    for (const TextSegment &s : o.segments) {
        switch (s.kind) {
        case TextSegment::Kind::Literal:
            out += s.text;
            break;
        case TextSegment::Kind::PageNumber:
            out += PageNumberMark;
            *marks = true;
            break;
        case TextSegment::Kind::PageCount:
            out += PageCountMark;
            *marks = true;
            break;
        case TextSegment::Kind::Field:
        case TextSegment::Kind::Variable: {
            const Binding &b = m_bindings[&s];
            QVariant v = b.variable;
            if (b.source)
                v = b.source->atEnd() ? QVariant() : b.source->value(b.field);
            QString text = formatValue(v, o.format);
            // A value is data: it must not turn into a page number when the box also shows one.
            text.remove(PageNumberMark);
            text.remove(PageCountMark);
            out += text;
            break;
        }
        }
    }
    if (o.charIndex >= 0) {
        out = nthCodePoint(out, o.charIndex);
        *marks = out == PageNumberMark || out == PageCountMark;
    }
    return out;
}

void Report::Builder::emit(const TemplateObject &o, QPointF origin, double grow) {
    PrintedObject p;
    p.kind = o.kind;
    p.name = o.name;
    p.visible = o.visible;
    bool marks = false;
    if (o.kind == ObjectKind::Text)
        p.text = evaluate(o, &marks);
    if (r.m_beforePrint)
        r.m_beforePrint(p);
    if (!p.visible)
        return;
    const QPointF shift((p.offset.left + r.m_offset.left) / UnitsPerMillimetre,
                        (p.offset.top + r.m_offset.top) / UnitsPerMillimetre);
    DrawItem item;
    item.name = o.name;
    item.rect = o.rect.translated(origin + shift);
    item.rect.setHeight(item.rect.height() + grow);
    switch (o.kind) {
    case ObjectKind::Text: {
        item.kind = DrawItem::Kind::Text;
        item.text = p.text;
        item.pageMarks = marks && (p.text.contains(PageNumberMark) || p.text.contains(PageCountMark));
        QFont f = fontOf(o);
        item.flags = o.alignment | (o.wrap ? Qt::TextWordWrap : 0);
        if (o.fit && !p.text.isEmpty())
            f = fittedFont(f, item.rect, item.flags, p.text);
        item.font = f;
        item.frameSides = o.frameSides;
        item.frameWidth = o.frameWidth;
        break;
    }
    case ObjectKind::Line:
        item.kind = DrawItem::Kind::Line;
        item.line = o.line.translated(origin + shift);
        item.lineWidth = o.lineWidth;
        break;
    case ObjectKind::Picture:
        item.kind = DrawItem::Kind::Picture;
        item.image = o.image;
        break;
    }
    m_pages.back().items.push_back(std::move(item));
}

// How much taller than drawn the band's stretching boxes need to be for their texts.
double Report::Builder::growthOf(const TemplateBand &band) const {
    double grow = 0;
    for (const TemplateObject &o : band.objects) {
        if (o.kind != ObjectKind::Text || !o.stretch || !o.visible)
            continue;
        bool marks = false;
        const QString text = evaluate(o, &marks);
        if (text.isEmpty())
            continue;
        const int flags = o.alignment | (o.wrap ? Qt::TextWordWrap : 0);
        grow = std::max(grow, neededHeight(fontOf(o), o.rect.width(), flags, text) - o.rect.height());
    }
    return grow;
}

void Report::Builder::drawBand(const TemplateBand &band, double top, double grow) {
    const QPointF origin(m_page->left, m_page->top + top);
    for (const TemplateObject &o : band.objects) {
        const bool grows = grow > 0 && o.kind == ObjectKind::Text &&
                           (o.stretch || o.rect.bottom() >= band.height - 0.01);
        emit(o, origin, grows ? grow : 0);
    }
}

void Report::Builder::startPage() {
    PreparedPage page;
    page.size = QSizeF(m_page->width, m_page->height);
    m_pages.push_back(std::move(page));
    m_y = 0;
    m_flowed = false;
    for (const TemplateBand &b : m_page->bands)
        if (b.kind == BandKind::Overlay)
            drawBand(b, 0);
    if (m_pageHeader) {
        drawBand(*m_pageHeader, 0);
        m_y = m_pageHeader->height;
    }
}

void Report::Builder::finishPage() {
    if (m_pageFooter)
        drawBand(*m_pageFooter,
                 m_page->height - m_page->top - m_page->bottom - m_pageFooter->height);
}

void Report::Builder::place(const TemplateBand &band, double extra) {
    const double limit = m_page->height - m_page->top - m_page->bottom -
                         (m_pageFooter ? m_pageFooter->height : 0);
    const double grow = growthOf(band);
    // Only a page that already holds flowing bands is broken, so a band taller than the page is
    // drawn once, cut off, rather than starting page after page.
    if (m_flowed && m_y + band.height + grow + extra > limit + 1e-9) {
        finishPage();
        startPage();
        if (m_repeatHeader && m_repeatHeader != &band) {
            const double headerGrow = growthOf(*m_repeatHeader);
            drawBand(*m_repeatHeader, m_y, headerGrow);
            m_y += m_repeatHeader->height + headerGrow;
        }
    }
    drawBand(band, m_y, grow);
    m_y += band.height + grow;
    m_flowed = true;
}

std::vector<PreparedPage> Report::Builder::run() {
    for (const TemplatePage &page : r.m_template.pages) {
        m_page = &page;
        m_pageHeader = m_pageFooter = nullptr;
        for (const TemplateBand &b : page.bands) {
            if (b.kind == BandKind::PageHeader && !m_pageHeader)
                m_pageHeader = &b;
            if (b.kind == BandKind::PageFooter && !m_pageFooter)
                m_pageFooter = &b;
        }
        startPage();
        for (size_t i = 0; i < page.bands.size(); ++i) {
            const TemplateBand &b = page.bands[i];
            switch (b.kind) {
            case BandKind::Overlay:
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                break;
            case BandKind::Title:
            case BandKind::Summary:
            case BandKind::Footer:
                place(b);
                break;
            case BandKind::Header: {
                // Keep the header with the first row of its data band.
                double first = 0;
                for (size_t k = i + 1; k < page.bands.size(); ++k)
                    if (page.bands[k].kind == BandKind::Data &&
                        page.bands[k].source.compare(b.source, Qt::CaseInsensitive) == 0) {
                        first = page.bands[k].height;
                        break;
                    }
                place(b, first);
                break;
            }
            case BandKind::Data: {
                m_repeatHeader = nullptr;
                for (size_t k = i; k-- > 0;)
                    if (page.bands[k].kind == BandKind::Header &&
                        page.bands[k].source.compare(b.source, Qt::CaseInsensitive) == 0) {
                        m_repeatHeader = &page.bands[k];
                        break;
                    }
                IDataSource *source = r.m_sources.value(b.source.toUpper());
                for (source->first(); !source->atEnd(); source->next())
                    place(b);
                m_repeatHeader = nullptr;
                break;
            }
            }
        }
        finishPage();
    }
    return std::move(m_pages);
}

void Report::load(const QString &path) {
    clear();
    setTemplate(Template::load(path));
}

void Report::setTemplate(Template t) {
    m_template = std::move(t);
    m_loaded = true;
    rebuildIndex();
}

void Report::clear() {
    m_template = Template();
    m_loaded = false;
    m_named.clear();
}

void Report::rebuildIndex() {
    m_named.clear();
    for (TemplatePage &page : m_template.pages)
        for (TemplateBand &band : page.bands)
            for (TemplateObject &o : band.objects)
                if (!o.name.isEmpty())
                    m_named[o.name.toUpper()].push_back(&o);
}

void Report::setDataSource(const QString &name, IDataSource *source) {
    if (source)
        m_sources.insert(name.toUpper(), source);
    else
        m_sources.remove(name.toUpper());
}

void Report::setVariable(const QString &name, const QVariant &value) {
    m_variables.insert(name.toUpper(), value);
}

bool Report::hasObject(const QString &name) const { return m_named.contains(name.toUpper()); }

bool Report::setObjectText(const QString &name, const QString &text) {
    const auto it = m_named.constFind(name.toUpper());
    if (it == m_named.constEnd())
        return false;
    bool found = false;
    for (TemplateObject *o : *it) {
        if (o->kind != ObjectKind::Text)
            continue;
        o->codeText = true;
        o->fixedText = text;
        found = true;
    }
    return found;
}

bool Report::setObjectVisible(const QString &name, bool visible) {
    const auto it = m_named.constFind(name.toUpper());
    if (it == m_named.constEnd())
        return false;
    for (TemplateObject *o : *it)
        o->visible = visible;
    return true;
}

void Report::prepare(PreparedReport &document) {
    if (!m_loaded)
        return;
    Builder builder(*this);
    builder.bind();
    document.append(builder.run());
}

} // namespace Platform::Print

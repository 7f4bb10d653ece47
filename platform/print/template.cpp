#include "template.h"

#include "jpeg_reader.h"
#include "print_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringConverter>

#include <cmath>

namespace Platform::Print {

namespace {

// The largest magnitude of a number in a template.
constexpr double MaxTemplateNumber = 100000;

struct Attribute {
    QString key;
    QString value;
};

struct Line {
    int number = 0;
    QString keyword;
    QString positional; // the word after the keyword that has no "=", such as a band's kind
    std::vector<Attribute> attributes;
};

class Parser {
public:
    Parser(const QString &name, const QString &folder) : m_name(name), m_folder(folder) {}

    Template run(const QString &text);

private:
    [[noreturn]] void fail(const QString &what) const;
    Line split(const QString &raw) const;
    void pageLine();
    void bandLine();
    void objectLine();
    void checkPage(const TemplatePage &page) const;

    QString take(const QString &key, const QString &fallback = {});
    bool has(const QString &key) const;
    double finite(const QString &key, double fallback, bool required);
    double number(const QString &key, double fallback, bool required = false);
    int integer(const QString &key, int fallback, bool required, int min, int max);
    bool flag(const QString &key, bool fallback);
    void finishLine();
    FontStyle font(const FontStyle &base);
    TemplateObject textObject(const QRectF &rect, int defaultAlignment, int defaultFrame);

    QString m_name;
    QString m_folder;
    Template m_result;
    Line m_line;
    QSet<QString> m_used;
    FontStyle m_pageFont;
};

void Parser::fail(const QString &what) const {
    throw PrintError(QStringLiteral("Ошибка в шаблоне %1, строка %2: %3")
                         .arg(m_name)
                         .arg(m_line.number)
                         .arg(what));
}

Line Parser::split(const QString &raw) const {
    Line line;
    line.number = m_line.number;
    qsizetype i = 0;
    const qsizetype n = raw.size();
    auto skipBlanks = [&] {
        while (i < n && raw.at(i).isSpace())
            ++i;
    };
    auto word = [&] {
        const qsizetype start = i;
        while (i < n && !raw.at(i).isSpace() && raw.at(i) != u'=')
            ++i;
        return raw.mid(start, i - start);
    };
    skipBlanks();
    line.keyword = word();
    while (true) {
        skipBlanks();
        if (i >= n)
            break;
        const QString key = word();
        if (key.isEmpty())
            fail(QStringLiteral("лишний знак «=»"));
        if (i >= n || raw.at(i) != u'=') {
            if (!line.positional.isEmpty() || !line.attributes.empty())
                fail(QStringLiteral("нет значения у «%1»").arg(key));
            line.positional = key;
            continue;
        }
        ++i; // '='
        QString value;
        if (i < n && raw.at(i) == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = raw.at(i++);
                if (c == u'"') {
                    closed = true;
                    break;
                }
                if (c == u'\\' && i < n) {
                    const QChar e = raw.at(i++);
                    value += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
                } else {
                    value += c;
                }
            }
            if (!closed)
                fail(QStringLiteral("не закрыта кавычка"));
        } else {
            const qsizetype start = i;
            while (i < n && !raw.at(i).isSpace())
                ++i;
            value = raw.mid(start, i - start);
        }
        line.attributes.push_back({key, value});
    }
    return line;
}

bool Parser::has(const QString &key) const {
    for (const Attribute &a : m_line.attributes)
        if (a.key == key)
            return true;
    return false;
}

QString Parser::take(const QString &key, const QString &fallback) {
    for (const Attribute &a : m_line.attributes)
        if (a.key == key) {
            m_used.insert(key);
            return a.value;
        }
    return fallback;
}

double Parser::finite(const QString &key, double fallback, bool required) {
    if (!has(key)) {
        if (required)
            fail(QStringLiteral("не задано «%1»").arg(key));
        return fallback;
    }
    bool ok = false;
    const QString text = take(key);
    const double v = text.toDouble(&ok); // always with "." whatever the locale
    // "nan", "inf" and numbers that overflow are refused, so nothing downstream converts them to
    // an out-of-range integer.
    if (!ok || !std::isfinite(v))
        fail(QStringLiteral("«%1» не число: %2").arg(key, text));
    return v;
}

double Parser::number(const QString &key, double fallback, bool required) {
    const double v = finite(key, fallback, required);
    // Sizes and positions are millimetres or points: none is beyond any paper.
    if (std::fabs(v) > MaxTemplateNumber)
        fail(QStringLiteral("«%1» вне допустимых пределов (до %2): %3").arg(key).arg(MaxTemplateNumber).arg(v));
    return v;
}

int Parser::integer(const QString &key, int fallback, bool required, int min, int max) {
    const double v = finite(key, fallback, required);
    if (v < min || v > max || v != std::trunc(v))
        fail(QStringLiteral("«%1» должно быть целым числом от %2 до %3").arg(key).arg(min).arg(max));
    return int(v);
}

bool Parser::flag(const QString &key, bool fallback) {
    if (!has(key))
        return fallback;
    const QString v = take(key);
    if (v == u"1")
        return true;
    if (v == u"0")
        return false;
    fail(QStringLiteral("«%1» должно быть 0 или 1").arg(key));
}

void Parser::finishLine() {
    for (const Attribute &a : m_line.attributes)
        if (!m_used.contains(a.key))
            fail(QStringLiteral("неизвестный параметр «%1»").arg(a.key));
}

FontStyle Parser::font(const FontStyle &base) {
    FontStyle f = base;
    f.family = take(QStringLiteral("font"), f.family);
    f.size = number(QStringLiteral("size"), f.size);
    if (f.size <= 0)
        fail(QStringLiteral("размер шрифта должен быть больше нуля"));
    f.bold = flag(QStringLiteral("bold"), f.bold);
    f.italic = flag(QStringLiteral("italic"), f.italic);
    f.underline = flag(QStringLiteral("underline"), f.underline);
    return f;
}

std::vector<TextSegment> parseSegments(const QString &text) {
    std::vector<TextSegment> out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            out.push_back({TextSegment::Kind::Literal, literal, {}, {}});
            literal.clear();
        }
    };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'[') {
            // A name runs over name characters and dots only, so the search for "]" stops at the
            // first other character: a long line of brackets is read in one pass.
            qsizetype close = i + 1;
            while (close < text.size() && (isNameChar(text.at(close)) || text.at(close) == u'.'))
                ++close;
            // A source name may end in a carriage return and a line feed (the contracts' source
            // "Dogov" CR LF): "[Dogov\r\n.FIELD]".
            if (close + 1 < text.size() && text.at(close) == u'\r' && text.at(close + 1) == u'\n' &&
                text.indexOf(u'.', i) > close) {
                close += 2;
                while (close < text.size() && (isNameChar(text.at(close)) || text.at(close) == u'.'))
                    ++close;
            }
            if (close >= text.size() || text.at(close) != u']')
                close = -1;
            const QString inner = close > 0 ? text.mid(i + 1, close - i - 1) : QString();
            const qsizetype dot = inner.indexOf(u'.');
            bool ok = !inner.isEmpty() && (inner.at(0).isLetter() || inner.at(0) == u'_');
            const qsizetype crlf = inner.indexOf(QStringLiteral("\r\n"));
            for (qsizetype k = 0; ok && k < inner.size(); ++k)
                ok = isNameChar(inner.at(k)) || (k == dot && k + 1 < inner.size()) ||
                    (crlf > 0 && crlf + 2 == dot && (k == crlf || k == crlf + 1));
            if (ok) {
                flush();
                TextSegment s;
                if (dot > 0) {
                    s.kind = TextSegment::Kind::Field;
                    s.source = inner.left(dot);
                    s.field = inner.mid(dot + 1);
                } else if (inner.compare(u"Page", Qt::CaseInsensitive) == 0) {
                    s.kind = TextSegment::Kind::PageNumber;
                } else if (inner.compare(u"Pages", Qt::CaseInsensitive) == 0) {
                    s.kind = TextSegment::Kind::PageCount;
                } else {
                    s.kind = TextSegment::Kind::Variable;
                    s.text = inner;
                }
                out.push_back(std::move(s));
                i = close + 1;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    flush();
    return out;
}

int alignmentOf(const QString &h, const QString &v, bool *ok) {
    *ok = true;
    int a = 0;
    if (h == u"left")
        a |= Qt::AlignLeft;
    else if (h == u"center")
        a |= Qt::AlignHCenter;
    else if (h == u"right")
        a |= Qt::AlignRight;
    else if (h == u"justify")
        a |= Qt::AlignJustify;
    else
        *ok = false;
    if (v == u"top")
        a |= Qt::AlignTop;
    else if (v == u"center")
        a |= Qt::AlignVCenter;
    else if (v == u"bottom")
        a |= Qt::AlignBottom;
    else
        *ok = false;
    return a;
}

TemplateObject Parser::textObject(const QRectF &rect, int defaultAlignment, int defaultFrame) {
    TemplateObject o;
    o.kind = ObjectKind::Text;
    o.rect = rect;
    o.segments = parseSegments(take(QStringLiteral("text")));
    o.font = font(m_pageFont);
    bool ok = false;
    const QString h = take(QStringLiteral("align"),
                           defaultAlignment & Qt::AlignHCenter ? QStringLiteral("center")
                                                               : QStringLiteral("left"));
    const QString v = take(QStringLiteral("valign"),
                           defaultAlignment & Qt::AlignVCenter ? QStringLiteral("center")
                                                               : QStringLiteral("top"));
    o.alignment = alignmentOf(h, v, &ok);
    if (!ok)
        fail(QStringLiteral("неизвестное выравнивание «%1 %2»").arg(h, v));
    o.wrap = flag(QStringLiteral("wrap"), true);
    o.fit = flag(QStringLiteral("fit"), false);
    o.stretch = flag(QStringLiteral("stretch"), false);
    o.format = take(QStringLiteral("format"));
    o.frameSides = defaultFrame;
    if (has(QStringLiteral("frame"))) {
        const QString f = take(QStringLiteral("frame"));
        o.frameSides = 0;
        if (f == u"all") {
            o.frameSides = Side::All;
        } else if (f != u"none") {
            for (QChar c : f) {
                const int side = c == u'l' ? Side::Left : c == u't' ? Side::Top
                                 : c == u'r' ? Side::Right : c == u'b' ? Side::Bottom : 0;
                if (!side)
                    fail(QStringLiteral("неизвестная рамка «%1»").arg(f));
                o.frameSides |= side;
            }
        }
    }
    o.frameWidth = number(QStringLiteral("framewidth"), o.frameWidth);
    return o;
}

void Parser::pageLine() {
    TemplatePage page;
    page.width = number(QStringLiteral("width"), page.width);
    page.height = number(QStringLiteral("height"), page.height);
    page.left = number(QStringLiteral("left"), page.left);
    page.top = number(QStringLiteral("top"), page.top);
    page.right = number(QStringLiteral("right"), page.right);
    page.bottom = number(QStringLiteral("bottom"), page.bottom);
    if (page.width <= page.left + page.right || page.height <= page.top + page.bottom)
        fail(QStringLiteral("поля не оставляют места на странице"));
    m_pageFont = font(FontStyle{QStringLiteral("Liberation Sans"), 10, false, false, false});
    m_result.pages.push_back(std::move(page));
}

void Parser::bandLine() {
    if (m_result.pages.empty())
        fail(QStringLiteral("полоса вне страницы"));
    static const QHash<QString, BandKind> kinds = {
        {QStringLiteral("overlay"), BandKind::Overlay},
        {QStringLiteral("pageheader"), BandKind::PageHeader},
        {QStringLiteral("pagefooter"), BandKind::PageFooter},
        {QStringLiteral("title"), BandKind::Title},
        {QStringLiteral("header"), BandKind::Header},
        {QStringLiteral("data"), BandKind::Data},
        {QStringLiteral("footer"), BandKind::Footer},
        {QStringLiteral("summary"), BandKind::Summary},
    };
    const auto kind = kinds.constFind(m_line.positional);
    if (kind == kinds.constEnd())
        fail(QStringLiteral("неизвестный вид полосы «%1»").arg(m_line.positional));
    TemplateBand band;
    band.kind = *kind;
    band.height = number(QStringLiteral("height"), 0, band.kind != BandKind::Overlay);
    band.source = take(QStringLiteral("source"));
    const bool needsSource = band.kind == BandKind::Data || band.kind == BandKind::Header ||
                             band.kind == BandKind::Footer;
    if (needsSource && band.source.isEmpty())
        fail(QStringLiteral("у полосы нет источника данных (source)"));
    if (!needsSource && !band.source.isEmpty())
        fail(QStringLiteral("источник данных задают только полосам data, header и footer"));
    if (band.height < 0)
        fail(QStringLiteral("высота полосы меньше нуля"));
    m_result.pages.back().bands.push_back(std::move(band));
}

void Parser::objectLine() {
    if (m_result.pages.empty() || m_result.pages.back().bands.empty())
        fail(QStringLiteral("объект вне полосы"));
    auto &objects = m_result.pages.back().bands.back().objects;
    const QString &kw = m_line.keyword;
    auto rect = [&] {
        return QRectF(number(QStringLiteral("x"), 0, true), number(QStringLiteral("y"), 0, true),
                      number(QStringLiteral("w"), 0, true), number(QStringLiteral("h"), 0, true));
    };
    if (kw == u"text") {
        const QString name = take(QStringLiteral("name"));
        const bool visible = flag(QStringLiteral("visible"), true);
        TemplateObject o = textObject(rect(), 0, 0);
        o.name = name;
        o.visible = visible;
        objects.push_back(std::move(o));
    } else if (kw == u"boxes") {
        const QString prefix = take(QStringLiteral("name"));
        const int first = integer(QStringLiteral("first"), 1, false, 0, 100000);
        const int count = integer(QStringLiteral("count"), 0, true, 1, 10000);
        const double gap = number(QStringLiteral("gap"), 0);
        const bool rightToLeft = flag(QStringLiteral("rtl"), false);
        const QRectF cell = rect();
        const TemplateObject proto =
            textObject(cell, Qt::AlignHCenter | Qt::AlignVCenter, Side::All);
        for (int i = 0; i < count; ++i) {
            TemplateObject o = proto;
            o.rect.translate((rightToLeft ? count - 1 - i : i) * (cell.width() + gap), 0);
            o.charIndex = i;
            if (!prefix.isEmpty())
                o.name = prefix + QString::number(first + i);
            objects.push_back(std::move(o));
        }
    } else if (kw == u"line") {
        TemplateObject o;
        o.kind = ObjectKind::Line;
        o.name = take(QStringLiteral("name"));
        o.line = QLineF(number(QStringLiteral("x1"), 0, true), number(QStringLiteral("y1"), 0, true),
                        number(QStringLiteral("x2"), 0, true), number(QStringLiteral("y2"), 0, true));
        o.rect = QRectF(o.line.p1(), o.line.p2()).normalized();
        o.lineWidth = number(QStringLiteral("width"), o.lineWidth);
        objects.push_back(std::move(o));
    } else if (kw == u"picture") {
        TemplateObject o;
        o.kind = ObjectKind::Picture;
        o.name = take(QStringLiteral("name"));
        o.rect = rect();
        const QString file = take(QStringLiteral("file"));
        if (file.isEmpty())
            fail(QStringLiteral("у рисунка не задан файл (file)"));
        const QString path = QDir(m_folder).filePath(file);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("не открывается рисунок %1").arg(path));
        QString why;
        o.image = decodeJpeg(f.readAll(), &why);
        if (o.image.isNull())
            fail(QStringLiteral("рисунок %1 не читается как JPEG: %2").arg(path, why));
        objects.push_back(std::move(o));
    } else {
        fail(QStringLiteral("неизвестное слово «%1»").arg(kw));
    }
}

void Parser::checkPage(const TemplatePage &page) const {
    QSet<QString> dataSources;
    for (const TemplateBand &b : page.bands)
        if (b.kind == BandKind::Data)
            dataSources.insert(b.source.toUpper());
    for (const TemplateBand &b : page.bands)
        if ((b.kind == BandKind::Header || b.kind == BandKind::Footer) &&
            !dataSources.contains(b.source.toUpper()))
            throw PrintError(QStringLiteral("Ошибка в шаблоне %1: у полосы %2 источника «%3» нет "
                                            "полосы data")
                                 .arg(m_name,
                                      b.kind == BandKind::Header ? QStringLiteral("header")
                                                                 : QStringLiteral("footer"),
                                      b.source));
}

Template Parser::run(const QString &text) {
    m_result.name = m_name;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        m_line = {};
        m_line.number = i + 1;
        m_line = split(raw);
        m_used.clear();
        if (m_line.keyword == u"page") {
            pageLine();
        } else if (m_line.keyword == u"band") {
            bandLine();
        } else {
            objectLine();
        }
        if (!m_line.positional.isEmpty() && m_line.keyword != u"band")
            fail(QStringLiteral("нет значения у «%1»").arg(m_line.positional));
        finishLine();
    }
    if (m_result.pages.empty())
        throw PrintError(QStringLiteral("В шаблоне %1 нет ни одной страницы").arg(m_name));
    for (const TemplatePage &p : m_result.pages)
        checkPage(p);
    return std::move(m_result);
}

} // namespace

Template Template::parse(const QString &text, const QString &name, const QString &folder) {
    return Parser(name, folder).run(text);
}

Template Template::load(const QString &path) {
    QFile file(path);
    if (!file.exists())
        throw PrintError(QStringLiteral("Не найден файл шаблона %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw PrintError(QStringLiteral("Не открывается файл шаблона %1: %2")
                             .arg(path, file.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError())
        throw PrintError(QStringLiteral("Файл шаблона %1 не в кодировке UTF-8").arg(path));
    const QFileInfo info(path);
    return parse(text, info.fileName(), info.absolutePath());
}

} // namespace Platform::Print

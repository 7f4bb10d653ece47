#include "report_reader.h"

#include "version_layout.h"

#include <platform/text/value_convert.h>
#include <platform/xml/reader.h>

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Report4Xml::Core {

namespace {

// The fields of each element that a file may reach, keyed by the name in capitals.
struct ElementFields {
    QHash<QString, QString> byAttribute; // catalogue attribute name (as written) -> field
    QHash<QString, QString> byUpper;     // field in capitals -> field
};

const QString &renamed(Element element, const QString &attribute, QString &buffer) {
    static const QSet<QString> insurer{
        QStringLiteral("REG_NUM"), QStringLiteral("KPS_NUM"), QStringLiteral("DOP_NUM"), QStringLiteral("INN"),
        QStringLiteral("KPP"),     QStringLiteral("OGRN"),    QStringLiteral("OKOPF"),   QStringLiteral("OKATO"),
        QStringLiteral("OKPO"),    QStringLiteral("OKVED"),   QStringLiteral("NAME"),    QStringLiteral("CEO"),
        QStringLiteral("CADDR"),   QStringLiteral("EMAIL"),   QStringLiteral("CFO"),     QStringLiteral("OKFS")};
    switch (element) {
    case Element::Title:
        if (insurer.contains(attribute))
            return buffer = QLatin1Char('V') + attribute;
        break;
    case Element::F4Inf1:
        if (attribute == QLatin1String("OKVED"))
            return buffer = QStringLiteral("VOKVED1");
        break;
    case Element::F4Info:
        if (attribute == QLatin1String("OKVED"))
            return buffer = QStringLiteral("VOKVED");
        break;
    case Element::PaymOrder:
        if (attribute == QLatin1String("SUM"))
            return buffer = QStringLiteral("SUM_");
        break;
    default: break;
    }
    return attribute;
}

const ElementFields &fieldsOf(Element element) {
    static const std::vector<ElementFields> all = [] {
        std::vector<ElementFields> v(static_cast<size_t>(ElementCount));
        for (const AttributeDef &def : attributeCatalogue()) {
            if (!def.field)
                continue;
            const QString field = QString::fromUtf16(def.field);
            if (isProtectedImportField(field))
                continue;
            ElementFields &e = v[static_cast<size_t>(def.element)];
            e.byAttribute.insert(QString::fromUtf16(def.name), field);
            e.byUpper.insert(field.toUpper(), field);
        }
        return v;
    }();
    return all[static_cast<size_t>(element)];
}

bool isControl(QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; }

QString missingAttribute(const QString &name) {
    return QStringLiteral("Атрибут %1 элемента TITLE не найден.").arg(name);
}

} // namespace

std::optional<Element> elementOfTag(const QString &tag) {
    for (int i = 0; i < ElementCount; ++i)
        if (elementTag(static_cast<Element>(i)) == tag)
            return static_cast<Element>(i);
    return std::nullopt;
}

bool isProtectedImportField(const QString &field) {
    static const QSet<QString> never{
        QStringLiteral("ID"),          QStringLiteral("ID_F4"),         QStringLiteral("ID_TABLE_PAY_ORDER"),
        QStringLiteral("ID_PERIOD"),   QStringLiteral("ID_INSUREDS"),   QStringLiteral("ID_INSUREDS_NEW"),
        QStringLiteral("ID_CODE_KRV"), QStringLiteral("YEAR_NUM"),      QStringLiteral("QUART_NUM"),
        QStringLiteral("CREATE_USER"), QStringLiteral("CREATE_DATE"),   QStringLiteral("MODIFY_USER"),
        QStringLiteral("MODIFY_DATE"), QStringLiteral("DATE_EXPIRY"),   QStringLiteral("ID_KL_PATENT")};
    return never.contains(field.toUpper());
}

QString importFieldOf(Element element, const QString &attribute) {
    QString buffer;
    const QString &name = renamed(element, attribute, buffer);
    const ElementFields &fields = fieldsOf(element);
    if (const auto it = fields.byAttribute.constFind(name); it != fields.byAttribute.constEnd())
        return *it;
    if (const auto it = fields.byUpper.constFind(name.toUpper()); it != fields.byUpper.constEnd())
        return *it;
    return QString();
}

QStringList carriedFields(HeaderVersion version, Element element) {
    QStringList out;
    for (const QStringView name : attributeOrder(version, element)) {
        const AttributeDef *def = findAttribute(element, name);
        if (!def || !def->field || !def->versions.contains(version))
            continue;
        const QString field = QString::fromUtf16(def->field);
        if (!isProtectedImportField(field) && !out.contains(field))
            out.append(field);
    }
    return out;
}

QString trimmedImportText(const QString &text) {
    qsizetype b = 0, e = text.size();
    while (b < e && isControl(text[b]))
        ++b;
    while (e > b && isControl(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

QString ReorderDate(const QString &text, QChar from, QChar to) {
    const QStringList parts = text.split(from);
    if (parts.size() != 3)
        return text;
    return parts[2] + to + parts[1] + to + parts[0];
}

QVariant importValue(ImportPlace place, ImportFieldType type, const QString &field, const QString &raw,
                     bool paymentOrder) {
    QString text = raw;
    if (paymentOrder && text.isEmpty())
        text = QStringLiteral("0");
    if (text.isEmpty())
        return QVariant();
    const auto fail = [&](const char *what) {
        return ImportValueError(QStringLiteral("Значение \"%1\" поля %2 не является %3.")
                                    .arg(text, field, QString::fromUtf8(what)));
    };
    switch (type) {
    case ImportFieldType::Float: {
        QString t = text;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || t.contains(QLatin1Char('e'), Qt::CaseInsensitive) || !std::isfinite(v))
            throw fail("числом");
        return v;
    }
    case ImportFieldType::Integer: {
        QString t = text;
        if (place == ImportPlace::Summary && t.contains(QLatin1Char('.')))
            t = t.left(t.indexOf(QLatin1Char('.')));
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        if (!ok)
            throw fail("целым числом");
        return v;
    }
    case ImportFieldType::Date: {
        QString t = text;
        if (place != ImportPlace::Title && t.contains(QLatin1Char('.')))
            t = ReorderDate(t, QLatin1Char('.'), QLatin1Char('-'));
        if (const QDate plain = Platform::Text::PlainIsoDate(t); plain.isValid())
            return plain;
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        const QDate loose = d.isValid() ? d : QDate::fromString(t, QStringLiteral("yyyy-M-d"));
        if (!loose.isValid())
            throw fail("датой");
        return loose;
    }
    case ImportFieldType::Text:
    case ImportFieldType::Other: break;
    }
    return text;
}

QString importTaxType(const QString &value, int reportYear, bool container) {
    if (reportYear > 2011 && value == QLatin1String("111"))
        return QStringLiteral("071");
    static const QSet<QString> since2015{QStringLiteral("032"), QStringLiteral("041"), QStringLiteral("042"),
                                         QStringLiteral("043"), QStringLiteral("061")};
    if (!container && reportYear > 2014 && since2015.contains(value))
        return QStringLiteral("071");
    return value;
}

int quarterOfLastMonth(const QString &quartNum, QString *padded) {
    QString q = quartNum.trimmed();
    if (q.size() == 1)
        q.prepend(QLatin1Char('0'));
    if (padded)
        *padded = q;
    if (q == QLatin1String("03"))
        return 1;
    if (q == QLatin1String("06"))
        return 2;
    if (q == QLatin1String("09"))
        return 3;
    if (q == QLatin1String("12"))
        return 4;
    return 0;
}

std::optional<QString> importAttribute(const Platform::Xml::XmlNode &node, QStringView name) {
    for (const Platform::Xml::XmlAttribute &a : node.attributes)
        if (a.namespaceUri.isEmpty() && a.name == name)
            return a.value;
    return std::nullopt;
}

const Platform::Xml::XmlNode *importChild(const Platform::Xml::XmlNode &node, QStringView name) {
    for (const auto &c : node.children)
        if (c->name == name)
            return c.get();
    return nullptr;
}

QString titleCheckMessage(const Platform::Xml::XmlNode *title, bool container, int &year) {
    const auto attr = [title](const char *name) {
        return title ? importAttribute(*title, QString::fromLatin1(name)) : std::nullopt;
    };
    QString msg;
    const auto require = [&](const char *name) {
        if (!attr(name))
            msg += QStringLiteral("- не найден атрибут %1 элемента TITLE\n\r").arg(QLatin1String(name));
    };
    require("REG_NUM");
    require("YEAR_NUM");
    require("QUART_NUM");
    if (const auto y = attr("YEAR_NUM")) {
        bool ok = false;
        const int v = y->trimmed().toInt(&ok);
        if (!ok)
            throw ImportValueError(QStringLiteral("\"%1\" не является целым числом (YEAR_NUM).").arg(*y));
        year = v;
    }
    const std::optional<QString> reg = attr("REG_NUM");
    const std::optional<QString> dop = attr("DOP_NUM");
    QString r = reg.value_or(QString());
    if (year < 2015) {
        if (container && !dop)
            throw ImportValueError(missingAttribute(QStringLiteral("DOP_NUM")));
        if (dop && dop->size() == 10 && *dop != QLatin1String("0000000000") && *dop != reg.value_or(QString()))
            r = *dop;
    }
    if (r.isEmpty() || r == QLatin1String("0000000000")) {
        if (!reg)
            throw ImportValueError(missingAttribute(QStringLiteral("REG_NUM")));
        if (year < 2015) {
            if (!dop)
                throw ImportValueError(missingAttribute(QStringLiteral("DOP_NUM")));
            msg += QStringLiteral("рег. номер ") + *reg + QStringLiteral("\r\nдоп. номер ") + *dop +
                   QStringLiteral("\r\nне корректная комбинация. Не обработан");
        } else {
            msg += QStringLiteral("рег. номер ") + *reg + QStringLiteral("\r\nне корректный рег. номер. Не обработан");
        }
    }
    require("INN");
    require("NAME");
    if (year == 2011)
        require("WRO");
    require("CEO");
    if (const auto y = attr("YEAR_NUM"); y && year < 2017)
        require("TaxType");
    return msg;
}

bool ReportOutline::inReadingOrder() const {
    return std::all_of(reports.begin(), reports.end(), [](const Report &r) { return r.inReadingOrder; });
}

ReportOutline outlineOfReport(const QString &documentText) {
    using Platform::Xml::XmlElementReader;
    using Event = XmlElementReader::Event;
    XmlElementReader reader(documentText);
    ReportOutline out;
    // The report being read: its level, its last child's name and the groups already seen.
    ReportOutline::Report *report = nullptr;
    int level = 0;
    QString previous;
    bool decodes = false, contracts = false;
    const auto startReport = [&](int at) {
        out.reports.emplace_back();
        report = &out.reports.back();
        level = at;
        previous.clear();
        decodes = contracts = false;
    };
    for (;;) {
        const Event e = reader.next();
        if (e == Event::Finished)
            return out;
        if (e == Event::End && report && reader.depth() == level)
            report = nullptr;
        if (e != Event::Start)
            continue;
        const int depth = reader.depth();
        const QString &name = reader.name();
        if (depth == 0) {
            out.rootName = name;
            out.rootHasAttributes = !reader.element().attributes.isEmpty();
            if (!out.container())
                startReport(0);
            continue;
        }
        if (depth == 1) {
            ++out.rootChildren;
            if (out.container()) {
                if (name == QLatin1String("F4REPORT"))
                    startReport(1);
                else
                    reader.skipElement();
                continue;
            }
        }
        // A child of the report: it is read to its end here.
        if (!report) {
            reader.skipElement();
            continue;
        }
        const auto group = [&](const char *tag, bool &seen) {
            if (name != QLatin1String(tag))
                return;
            if (seen && previous != name)
                report->inReadingOrder = false;
            seen = true;
        };
        group("F4DECODE", decodes);
        group("F4DOGOV", contracts);
        previous = name;
        if (!report->title && name == QLatin1String("TITLE"))
            report->title = std::make_unique<Platform::Xml::XmlNode>(std::move(reader.element()));
        reader.skipElement();
    }
}

std::optional<HeaderVersion> declaredVersion(const QString &documentText) {
    qsizetype root = 0;
    // The prolog ends where the first element starts (not "<?" nor "<!").
    for (qsizetype i = documentText.indexOf(QLatin1Char('<')); i >= 0; i = documentText.indexOf(QLatin1Char('<'), i + 1)) {
        if (i + 1 < documentText.size() && documentText[i + 1] != QLatin1Char('?') &&
            documentText[i + 1] != QLatin1Char('!')) {
            root = i;
            break;
        }
    }
    static const QRegularExpression pi(QStringLiteral("<\\?F4FORM\\s[^?]*?\\bversion\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = pi.match(QStringView(documentText).left(root));
    if (!m.hasMatch())
        return std::nullopt;
    return headerVersionFromText(m.capturedView(1));
}

} // namespace Report4Xml::Core

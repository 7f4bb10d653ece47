#include "form4a_writer.h"

#include "report_errors.h"
#include "value_text.h"

#include <platform/text/value_convert.h>
#include <platform/xml/writer.h>

#include <exception>

namespace Report4Xml::Core {

namespace {

std::vector<F4aAttribute> makeAttributes() {
    std::vector<F4aAttribute> list;
    const QString title = QStringLiteral("TITLE");
    const auto t = [&](const char *name, const char *caption, bool always, int maxLen, const char *format = "") {
        list.push_back({title, QLatin1String(name), QString::fromUtf8(caption), QLatin1String(name), always, maxLen,
                        true, QLatin1String(format)});
    };
    t("REG_NUM", "Регистрационный номер (код) страхователя", true, 10);
    t("KPS_NUM", "Код подчиненности", false, 5);
    t("INN", "ИНН", true, 12);
    t("OGRN", "ОГРН", false, 15);
    t("YEAR_NUM", "Текущий расчетный период", true, 0);
    t("NAME", "Полное наименование организации (обособленного подразделения)/Ф.И.О. физического лица", true, 255);
    t("CRE_DATE", "Дата представления", false, 0, "yyyy-mm-dd");
    t("PHONE", "Контактный телефон", false, 20);
    t("EMAIL", "Электронная почта", false, 50);
    t("CADDR", "Адрес проживания", false, 128);

    const QString info = QStringLiteral("F4AINFO");
    const auto f = [&](const QString &name, const QString &column, const QString &caption, int maxLen, bool mandatory,
                       const char *format) {
        list.push_back({info, name, caption, column, false, maxLen, mandatory, QLatin1String(format)});
    };
    f(QStringLiteral("T1SSG"), QStringLiteral("T1SSG"), QStringLiteral("Таблица 1, строка 1, графа 1"), 0, false,
      "#0.00");
    const struct {
        const char *prefix;
        int column;
        int maxLen;
        bool mandatory;
        const char *format;
    } payments[] = {{"T1PD", 3, 120, true, ""},
                    {"T1ND", 4, 20, true, ""},
                    {"T1DD", 5, 0, true, "yyyy-mm-dd"},
                    {"T1SD", 6, 0, false, "#0.00"}};
    for (const auto &p : payments)
        for (int n = 1; n <= 12; ++n) {
            const QString name = QLatin1String(p.prefix) + QString::number(n);
            f(name, name, QStringLiteral("Таблица 1, строка %1, графа %2").arg(n).arg(p.column), p.maxLen, p.mandatory,
              p.format);
        }
    f(QStringLiteral("T2CnS1"), QStringLiteral("T2CNS1"), QStringLiteral("Таблица 2, строка 1, графа 1"), 0, false,
      "#0");
    for (int n : {1, 2, 4, 5, 6, 7, 8}) {
        const QString name = QStringLiteral("T2SD") + QString::number(n);
        f(name, name, QStringLiteral("Таблица 2, строка %1, графа 3").arg(n), 0, false, "#0.00");
    }
    return list;
}

} // namespace

const std::vector<F4aAttribute> &f4aAttributes() {
    static const std::vector<F4aAttribute> list = makeAttributes();
    return list;
}

QStringList f4aInfoAttributeNames() {
    QStringList names;
    for (const F4aAttribute &a : f4aAttributes())
        if (a.element == u"F4AINFO")
            names << a.name;
    return names;
}

QString f4aProposedFileName(const QString &registrationNumber, int year) {
    QString number = registrationNumber;
    number.replace(u'/', u'_').replace(u'\\', u'_');
    return number + u'_' + QString::number(year) + QStringLiteral(".xml");
}

TXMLKRV2011F4a::TXMLKRV2011F4a(QStringList &errors)
    : m_errors(errors), m_document(std::make_unique<Platform::Xml::XmlDocument>(QStringLiteral("windows-1251"))) {
    m_document->addProcessingInstruction(QStringLiteral("F4AFORM"), QStringLiteral("version=\"0.1\""));
    m_document->setDocumentElement(QStringLiteral("F4AREPORT"));
}

TXMLKRV2011F4a::~TXMLKRV2011F4a() = default;

void TXMLKRV2011F4a::WriteReport(const ColumnValue &value) {
    Platform::Xml::XmlElement &root = *m_document->documentElement();
    Platform::Xml::XmlElement *element = nullptr;
    for (const F4aAttribute &a : f4aAttributes()) {
        if (!element || element->name() != a.element)
            element = &root.addChild(a.element);
        QVariant v;
        try {
            v = value(a.column);
        } catch (const std::exception &e) {
            m_errors << QString::fromUtf8(e.what());
            continue;
        }
        WriteAttr(*element, a.name, a.caption, v, a.always, a.maxLen, a.mandatory, a.format);
    }
}

void TXMLKRV2011F4a::save(const QString &fileName) const { m_document->save(fileName); }

QByteArray TXMLKRV2011F4a::toByteArray() const { return m_document->toByteArray(); }

void TXMLKRV2011F4a::WriteAttr(Platform::Xml::XmlElement &node, const QString &name, const QString &caption,
                               const QVariant &value, bool always, int maxLen, bool mandatory, const QString &format) {
    try {
        const QString text = ValueToText(value, always, maxLen, format);
        if (always && mandatory && text.isEmpty()) {
            m_errors << QStringLiteral("Для обязательного элемента %1 \"%2\" не определено значение").arg(name, caption);
            return;
        }
        if (always || !text.isEmpty())
            node.setAttribute(name, text);
    } catch (const ReportExportError &e) {
        m_errors << e.message();
    } catch (const std::exception &e) {
        m_errors << QString::fromUtf8(e.what());
    }
}

QString TXMLKRV2011F4a::ValueToText(const QVariant &value, bool always, int maxLen, QStringView format) {
    using Platform::Text::ValueKind;
    switch (Platform::Text::ValueKindOf(value)) {
    case ValueKind::Integer: {
        QString text = Platform::Text::VariantToText(value);
        if (!always && text == u"0")
            text.clear();
        if (!text.isEmpty() && !format.isEmpty())
            text = FormatInt(text, format);
        return text;
    }
    case ValueKind::Text: {
        const QString text = value.toString();
        return maxLen > 0 ? text.left(maxLen) : text;
    }
    default:
        return Core::ValueToText(value, always, format);
    }
}

QString TXMLKRV2011F4a::FormatInt(const QString &text, QStringView format) {
    QString result = text;
    if (!format.isEmpty() && format.front() == u'A') {
        bool ok = false;
        const int width = format.mid(1).toInt(&ok);
        if (!ok)
            throw ReportExportError(QStringLiteral("Неверный формат для целого: %1").arg(format));
        while (result.size() < width)
            result.prepend(u'0');
    }
    return result;
}

} // namespace Report4Xml::Core

#include "register_writer.h"

#include <platform/xml/writer.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <stdexcept>

namespace Benefits::Register {

namespace {

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString fieldText(const QVariantMap &row, const char *name) {
    const QVariant v = row.value(QLatin1String(name));
    return isNull(v) ? QString() : v.toString();
}

// The day the stored zero date stands for.
const QDate kZeroDate(1899, 12, 30);

QString formatNumber(double value, const QString &format) {
    // "#0.##": up to as many decimals as the pattern has after its point, no trailing zeros.
    const QString pattern = format.isEmpty() ? QStringLiteral("#0.##") : format;
    const qsizetype point = pattern.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QString delphiToQtDate(QString format) { return format.replace(QStringLiteral("mm"), QStringLiteral("MM")); }

} // namespace

void RegisterStore::eachExportRow(const QString &ids, const QString &sep,
                                  const std::function<void(const QVariantMap &)> &row) {
    for (const QVariantMap &r : exportRows(ids, sep))
        row(r);
}

bool RegisterStore::allHoldStatus(const QList<int> &ids, const QString &status) {
    for (int id : ids)
        if (!fltrStatus(id, status, 5))
            return false;
    return true;
}

void RegisterStore::setStatus(const QList<int> &ids, const QString &status) {
    for (int id : ids)
        fltrStatus(id, status, -1);
}

void RegisterStore::setBatchNumbers(const QString &prefix, const QList<int> &ids) {
    for (qsizetype n = 0; n < ids.size(); ++n)
        setBatchNo(prefix + QString::number(n + 1), ids.at(n));
}

QList<QVariantMap> RegisterStore::exportKeys(const QString &ids, const QString &sep) {
    QList<QVariantMap> keys;
    eachExportRow(ids, sep, [&keys](const QVariantMap &r) {
        QVariantMap k;
        for (const char *name : {"ID", "LN_CODE", "SURNAME"})
            k.insert(QLatin1String(name), r.value(QLatin1String(name)));
        keys.append(k);
    });
    return keys;
}

QVariant RuleValue(const ElementRule &rule, const RowContext &c) {
    if (rule.derive)
        return rule.derive(c);
    const QVariant v = c.value(rule.field);
    if (isNull(v))
        return QVariant();
    bool ok = false;
    switch (rule.format) {
    case Format::Integer: {
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return n;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(qlonglong(d)) : v;
    }
    case Format::Number: {
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    case Format::Date:
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::QDate)
            return v;
        return QDate::fromString(v.toString(), Qt::ISODate).isValid() ? QVariant(QDate::fromString(v.toString(), Qt::ISODate)) : v;
    case Format::Text:
        return v.toString();
    }
    return v;
}

TXMLHL2011::TXMLHL2011(WriterEnvironment env) : m_env(std::move(env)) {}

QString TXMLHL2011::PadValue(const QString &text, const QString &format) {
    QString result = text;
    if (format.startsWith(u'A')) {
        bool ok = false;
        const int n = format.mid(1).toInt(&ok);
        if (!ok)
            throw std::runtime_error(QStringLiteral("Неверный формат для целого: %1").arg(format).toStdString());
        while (result.size() < n)
            result.prepend(u'0');
    }
    return result;
}

QString TXMLHL2011::FormatValue(const QVariant &value, bool required, const QString &format) {
    (void)required; // a zero date is empty whether or not the element is required
    if (isNull(value))
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: {
        const QString text = value.toString();
        return format.isEmpty() ? text : PadValue(text, format);
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return formatNumber(value.toDouble(), format);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        if (!d.isValid() || d == kZeroDate)
            return QString();
        return d.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : delphiToQtDate(format));
    }
    default:
        return value.toString();
    }
}

void TXMLHL2011::AddElement(Platform::Xml::XmlElement &node, const QString &name, const QString &caption,
                            const QVariant &value, bool required, bool check, const QString &format,
                            const QString &emptyValue) {
    addElement(node, name, [&caption] { return caption; }, value, required, check, format, emptyValue);
}

void TXMLHL2011::addElement(Platform::Xml::XmlElement &node, const QString &name,
                            const std::function<QString()> &caption, const QVariant &value, bool required, bool check,
                            const QString &format, const QString &emptyValue) {
    try {
        QString text;
        if (name == u"KF_SHORT_DAY") {
            text = isNull(value) ? QString() : value.toString();
            if (m_profile && m_profile->cutShortDay)
                text = text.left(4);
        } else {
            text = FormatValue(value, required, format);
        }
        const bool empty = text.isEmpty() || text == emptyValue;
        if (required && empty && check && m_env.asRegister && m_env.listErrors)
            m_env.listErrors->append(QStringLiteral("ЛН № ") + HLRowLnNumber + QStringLiteral(" [") + HLRowSurname +
                                     QStringLiteral("] ") + QStringLiteral("Для обязательного элемента ") + caption() +
                                     QStringLiteral(" не определено значение"));
        if (required || !empty)
            node.addChild(name).setText(text);
    } catch (const std::exception &e) {
        if (m_env.listErrors)
            m_env.listErrors->append(QStringLiteral("ЛН № ") + HLRowLnNumber + QStringLiteral(" [") + HLRowSurname +
                                     QStringLiteral("]") + QStringLiteral("  ") + QString::fromUtf8(e.what()));
    }
}

std::vector<std::pair<QString, QString>> TXMLHL2011::RootAttributes(const VersionProfile &profile,
                                                                    const QVariantMap &firstRow) const {
    std::vector<std::pair<QString, QString>> a;
    a.emplace_back(QStringLiteral("version"), profile.versionAttribute);
    a.emplace_back(QStringLiteral("software"), QStringLiteral("velgor"));
    a.emplace_back(QStringLiteral("version_software"), m_env.softwareVersion);
    a.emplace_back(QStringLiteral("author"),
                   fieldText(m_env.currentCase, "AUTHORNAME").remove(u'.').trimmed().left(120));
    a.emplace_back(QStringLiteral("phone"), fieldText(m_env.currentCase, "AUTHORPHONE").trimmed().left(30));
    a.emplace_back(QStringLiteral("email"), fieldText(m_env.currentCase, "AUTHOREMAIL").trimmed().left(40));
    if (profile.headerAttributes <= 6)
        return a;
    const auto add = [&](const char *name, bool always) {
        const QString v = fieldText(firstRow, name);
        if (always || !profile.optionalKppOgrn || !v.isEmpty())
            a.emplace_back(QLatin1String(name), v);
    };
    add("EMPL_KPP", false);
    add("EMPL_INN", true);
    add("EMPL_OGRN", false);
    add("EMPL_REG_NO", true);
    return a;
}

void TXMLHL2011::addRules(Platform::Xml::XmlElement &node, const std::vector<ElementRule> &rules,
                          const RowContext &c, int idHL) {
    for (const ElementRule &rule : rules) {
        if (rule.written && !rule.written(c))
            continue;
        if (rule.kind != RuleKind::Element) {
            const QList<QVariantMap> items = rule.kind == RuleKind::ExcludedPeriods
                                                 ? m_env.store->excludedPeriods(idHL)
                                                 : m_env.store->downtimePeriods(idHL);
            if (items.isEmpty())
                continue;
            Platform::Xml::XmlElement &list = node.addChild(QLatin1String(rule.name));
            for (const QVariantMap &item : items) {
                Platform::Xml::XmlElement &one = list.addChild(QLatin1String(rule.itemName));
                const RowContext ic{item, c.E, c.S, c.T, c.docType, c.refKind, c.batchNo};
                addRules(one, *rule.itemRules, ic, idHL);
            }
            continue;
        }
        const bool required = rule.required && rule.required(c);
        addElement(node, Platform::Text::NameText(rule.name), [&rule] { return QString::fromUtf8(rule.caption); },
                   RuleValue(rule, c), required, true, QString(),
                   rule.emptyValue ? QString::fromUtf8(rule.emptyValue) : QString());
    }
}

void TXMLHL2011::WriteRowset177(const QString &fileName, const QString &batchName, int &count, QString &errors) {
    WriteRowset(Profile177(), Rows177(), fileName, batchName, count, errors);
}

void TXMLHL2011::WriteRowset176(const QString &fileName, const QString &batchName, int &count, QString &errors) {
    WriteRowset(*ProfileOf(QStringLiteral("176")), *RowsOf(QStringLiteral("176")), fileName, batchName, count, errors);
}

void TXMLHL2011::WriteRowset175(const QString &fileName, const QString &batchName, int &count, QString &errors) {
    WriteRowset(*ProfileOf(QStringLiteral("175")), *RowsOf(QStringLiteral("175")), fileName, batchName, count, errors);
}

void TXMLHL2011::WriteRowsetOf(const QString &version, const QString &fileName, const QString &batchName,
                               int &count, QString &errors) {
    if (version == u"177")
        WriteRowset177(fileName, batchName, count, errors);
    else if (version == u"176")
        WriteRowset176(fileName, batchName, count, errors);
    else if (version == u"175")
        WriteRowset175(fileName, batchName, count, errors);
    else
        WriteRowset172(fileName, batchName, count, errors);
}

void TXMLHL2011::WriteRowset172(const QString &fileName, const QString &batchName, int &count, QString &errors) {
    static const QStringList codes{QStringLiteral("17"), QStringLiteral("171"), QStringLiteral("172"),
                                   QStringLiteral("173"), QStringLiteral("174")};
    const QString code = m_env.exportVersion ? *m_env.exportVersion : QString();
    if (!codes.contains(code)) {
        count = 0;
        if (m_env.exportVersion)
            *m_env.exportVersion = QStringLiteral("18");
        return;
    }
    WriteRowset(*ProfileOf(code), *RowsOf(code, m_env.shortRegister), fileName, batchName, count, errors);
}

namespace {

// What the passes before the writing need of an export row.
struct RowKey {
    int id;
    QString lnCode, surname;
};

// The register file written row by row into a temporary file beside its name, which becomes the
// file only when the register is complete; otherwise it goes.
class StreamedFile {
public:
    explicit StreamedFile(const QString &path) : m_file(path) { m_open = m_file.open(QIODevice::WriteOnly); }
    void write(const QByteArray &bytes) {
        if (m_open && m_file.write(bytes) != bytes.size())
            m_failed = true;
    }
    void commit() {
        if (!m_open)
            throw Platform::Xml::XmlWriteError(QStringLiteral("Не удалось создать файл %1: %2")
                                                   .arg(QFileInfo(m_file.fileName()).absoluteFilePath(),
                                                        m_file.errorString()));
        if (m_failed || !m_file.commit())
            throw Platform::Xml::XmlWriteError(QStringLiteral("Не удалось записать файл %1: %2")
                                                   .arg(QFileInfo(m_file.fileName()).absoluteFilePath(),
                                                        m_file.errorString()));
    }

private:
    QSaveFile m_file;
    bool m_open = false;
    bool m_failed = false;
};

} // namespace

void TXMLHL2011::WriteRowset(const VersionProfile &profile, const std::vector<ElementRule> &rows,
                             const QString &fileName, const QString &batchName, int &count, QString &errors) {
    m_profile = &profile;
    count = 0;
    QString ids;
    for (int id : (profile.honoursShort && m_env.shortRegister) ? m_env.shortIds : m_env.selectedIds)
        ids += QString::number(id) + u'~';
    const QString sep = QStringLiteral("~");

    // The first pass keeps of each row only its key and names; the writing pass reads the rows
    // again one at a time.
    QList<RowKey> keys;
    try {
        for (const QVariantMap &r : m_env.store->exportKeys(ids, sep))
            keys.append({r.value(QStringLiteral("ID")).toInt(), fieldText(r, "LN_CODE"), fieldText(r, "SURNAME")});
    } catch (const std::exception &e) {
        if (m_env.message)
            m_env.message(QStringLiteral("Ошибка :") + QString::fromUtf8(e.what()) + QStringLiteral("\r\n") +
                              QStringLiteral("Не сформирован мульти запрос"),
                          QStringLiteral(" Внимание"));
        return;
    }
    struct VersionReset {
        QString *version;
        ~VersionReset() {
            if (version)
                *version = QStringLiteral("18");
        }
    } reset{m_env.exportVersion};

    count = int(keys.size());
    QList<int> keyIds;
    for (const RowKey &k : keys)
        keyIds << k.id;
    const bool allDraft = m_env.store->allHoldStatus(keyIds, QStringLiteral("DFT"));
    if (!allDraft)
        count = 0;
    errors.clear();
    int written = 0;
    QList<int> writtenIds;
    std::unique_ptr<StreamedFile> out;
    Platform::Xml::XmlDocument doc(QStringLiteral("UTF-8"));
    doc.setStandalone(true);
    doc.setDocumentElementGap(QStringLiteral("  "));
    if (allDraft) {
        if (m_env.asRegister) {
            for (const RowKey &k : keys) {
                int res = 0;
                QStringList list;
                m_env.store->checkRecord(k.id, res, list);
                if (res == 1) {
                    errors += QStringLiteral("\r\n***Ошибки при вводе ЛН №%1 от [%2].\n\r%3")
                                  .arg(k.lnCode, k.surname, list.join(u"\r\n"));
                    count = 0;
                }
                if (!m_env.store->isCalculated(k.id)) {
                    errors += QStringLiteral("\r\n***Необходимо произвести расчет ЛН №%1 от [%2].\r\n\r\n")
                                  .arg(k.lnCode, k.surname);
                    count = 0;
                }
            }
        }
        if (count == 0 && !errors.isEmpty()) {
            if (m_env.showErrors)
                m_env.showErrors(QStringLiteral("Внимание! Необходимо исправить исходные данные .\n\r\n\r") + errors);
            m_env.store->deleteBatchRows(batchName.mid(2).chopped(batchName.endsWith(u':') ? 1 : 0));
        }
        if (count != 0) {
            out = std::make_unique<StreamedFile>(fileName);
            const auto idOf = [](const QVariantMap &r) { return r.value(QStringLiteral("ID")).toInt(); };
            m_env.store->eachExportRow(ids, sep, [&](const QVariantMap &r) {
                // The start tag carries the insurer of the first export row.
                if (!doc.documentElement()) {
                    Platform::Xml::XmlElement &root = doc.setDocumentElement(QStringLiteral("ROWSET"));
                    for (const auto &[name, value] : RootAttributes(profile, r))
                        root.setAttribute(name, value);
                    out->write(doc.openingBytes());
                }
                const QString docType = fieldText(r, "DOC_TYPE");
                if (docType == u"6")
                    return;
                ++written;
                const QString batchNo = batchName + QString::number(written);
                const RowContext c{r,
                                   profile.certificateFlags && IsElnRow(r, m_env.asRegister),
                                   profile.certificateFlags && IsSpecialLnNumber(fieldText(r, "LN_CODE")),
                                   docType.left(1),
                                   docType,
                                   ReferenceKind(r),
                                   batchNo};
                HLRowLnNumber = fieldText(r, "LN_CODE");
                HLRowSurname = fieldText(r, "SURNAME");
                Platform::Xml::XmlElement row(QStringLiteral("ROW"));
                addRules(row, rows, c, idOf(r));
                out->write(doc.elementBytes(row, 1));
                writtenIds.append(idOf(r));
            });
            // Each written case carries the batch number its row has.
            m_env.store->setBatchNumbers(batchName, writtenIds);
        }
    }
    if (written == 0)
        count = 0;
    const bool listEmpty = !m_env.listErrors || m_env.listErrors->isEmpty();
    if (count > 0 && listEmpty) {
        out->write(doc.closingBytes());
        out->commit();
        Saved = true;
        // The cases are marked exported only once their file exists.
        if (m_env.asRegister)
            m_env.store->setStatus(writtenIds, QStringLiteral("FRX"));
    } else {
        // A register refused for its elements' errors writes no file, and so counts no case.
        count = 0;
    }
    if (!listEmpty && m_env.showErrors) {
        // One text of its final size: a refused register can list a line for every element of
        // every case.
        const QStringList &list = *m_env.listErrors;
        qsizetype size = errors.size() + 2 + (list.size() - 1) * 2;
        for (const QString &line : list)
            size += line.size();
        QString text;
        text.reserve(size);
        text += errors;
        text += QLatin1String("\n\r");
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                text += QLatin1String("\r\n");
            text += list.at(i);
        }
        m_env.showErrors(text);
    }
}

} // namespace Benefits::Register

#include "person_import.h"

#include <platform/db/error.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/codepage.h>
#include <platform/xml/reader.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace Refbooks::Insured {
namespace {

struct KnownElement {
    const char *name;
    const char *table;
    const char *lookupTable;
    const char *column;
    const char *lookupKey;
};

// Elements of a person that the import carries, with the table and column each fills.
constexpr KnownElement kElements[] = {
    {"EMPLOYES_NUM", "", "", "EMPLOYES_NUM", ""},
    {"SNILS", "BD_EMPLOYES", "", "SNILS", ""},
    {"INN_PERSON", "BD_EMPLOYES", "", "INN_EMPLOYE", ""},
    {"SURNAME", "BD_EMPLOYES", "", "SURNAME", ""},
    {"NAME", "BD_EMPLOYES", "", "FSTNAME", ""},
    {"PATRONIMIC", "BD_EMPLOYES", "", "PATNAME", ""},
    {"RESIDENT_FLAG", "BD_EMPLOYES", "", "IS_RESIDENT", ""},
    {"ID_TYPE", "BD_DOC_EMPLOYES", "KL_VIEW_DOC_EMPLOYE", "ID_VIEW_DOC_EMPLOYE", "CODE"},
    {"ID_NO", "BD_DOC_EMPLOYES", "", "NUM", ""},
    {"ID_DT", "BD_DOC_EMPLOYES", "", "DATEDOC", ""},
    {"ID_DEPT", "BD_DOC_EMPLOYES", "", "DEPT", ""},
    {"ADDR", "BD_ADDRESS", "", "ADDRESS", ""},
    {"ADDR_KLADR", "BD_ADDRESS", "", "ADDRES_CODE_KLADR", ""},
    {"ADDR_A1", "BD_ADDRESS", "", "ADDR_A1", ""},
    {"ADDR_A2", "BD_ADDRESS", "", "ADDR_A2", ""},
    {"ADDR_A3", "BD_ADDRESS", "", "ADDR_A3", ""},
    {"ADDR_A4", "BD_ADDRESS", "", "ADDR_A4", ""},
    {"ADDR_A5", "BD_ADDRESS", "", "ADDR_A5", ""},
    {"POST_INDEX", "BD_ADDRESS", "", "A_INDEX", ""},
    {"ACCOUNT_BIC", "BD_HL", "", "ACCOUNT_BIC", ""},
    {"ACCOUNT", "BD_HL", "", "ACCOUNT", ""},
    {"ACCOUNT_NAME", "BD_HL", "", "ACCOUNT_NAME", ""},
    {"PAYCARD_FLAG", "BD_HL", "", "PAYCARD_FLAG", ""},
    {"PAYCARD_NUM", "BD_HL", "", "PAYCARD_NUM", ""},
    {"EMPLOYER", "BD_INSUREDS", "", "NAME", ""},
    {"EMPL_FLAG", "BD_EMPLOYE_IN_INSURED", "", "ISMAIN", ""},
    {"EMPL_OGRN", "BD_INSUREDS", "", "OGRN", ""},
    {"EMPL_REG_NO", "BD_INSUREDS", "", "REG_NUM", ""},
    {"EMPL_PARENT_NO", "BD_INSUREDS", "", "KPS_NUM", ""},
    {"EMPL_KPP", "BD_INSUREDS", "", "KPP", ""},
    {"EMPL_INN", "BD_INSUREDS", "", "INN", ""},
    {"APPROVE1", "BD_INSUREDS", "", "CEO", ""},
    {"APPROVE2", "BD_INSUREDS", "", "CFO", ""},
    {"APPROVE1_ROLE", "BD_INSUREDS", "", "ROLE_CEO", ""},
    {"INSUR_YY", "BD_HL", "", "AGE_YEAR_INSURED", ""},
    {"INSUR_MM", "BD_HL", "", "AGE_MONTH_INSURED", ""},
    {"INSUR_DATE", "BD_HL", "", "AGE_MONTH_INSURED", ""},
    {"BIRTHDAY", "BD_EMPLOYES", "", "BIRTHDAY", ""},
    {"GENDER", "BD_EMPLOYES", "", "SEX", ""},
    {"ADDR_HOUSE", "BD_ADDRESS", "", "A_HOME", ""},
    {"ADDR_BUILDING", "BD_ADDRESS", "", "A_KORP", ""},
    {"ADDR_FLAT", "BD_ADDRESS", "", "A_FLAT", ""},
};

// The fields of an element's value line before and after its value ("NAME~" and
// "~table~lookup table~column~lookup key~Z~"), made once: the names are plain identifiers, which
// the escaping leaves as they are.
struct LineFrame {
    QString head;
    QString tail;
};

const QHash<QString, LineFrame> &elementIndex() {
    static const QHash<QString, LineFrame> index = [] {
        QHash<QString, LineFrame> h;
        for (const auto &e : kElements) {
            const QString name = QString::fromLatin1(e.name);
            h.insert(name, LineFrame{name + ImportSeparator,
                                     ImportSeparator + joinImportFields({QString::fromLatin1(e.table),
                                                                         QString::fromLatin1(e.lookupTable),
                                                                         QString::fromLatin1(e.column),
                                                                         QString::fromLatin1(e.lookupKey),
                                                                         QStringLiteral("Z")})});
        }
        return h;
    }();
    return index;
}

const QString kCaption = QStringLiteral("Внимание");

} // namespace

QString joinImportFields(const QStringList &fields) {
    QString line;
    for (const QString &f : fields)
        line += escapeImportField(f) + ImportSeparator;
    return line;
}

QString escapeImportField(const QString &value) {
    const auto special = [](QChar c) { return c == u'\\' || c == u'~' || c == u'\n' || c == u'\r'; };
    if (std::none_of(value.cbegin(), value.cend(), special))
        return value;
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'~': out += QLatin1String("\\s"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// The first block of text and the rest of a persons file, a block at a time: UTF-8 and the 8-bit
// code pages are decoded as they are read, so that the file is never held as text in full; a file
// in UTF-16 is decoded at once. The encoding is found as the document layer finds it, and bytes
// that are invalid in it end the reading with the layer's own message.
class TextFeed {
public:
    explicit TextFeed(const QByteArray &bytes) : m_bytes(bytes) {
        const QByteArrayView view(bytes);
        if (view.startsWith("\xEF\xBB\xBF")) {
            m_at = 3;
            m_utf8.emplace(QStringDecoder::Utf8);
            return;
        }
        const QByteArray name = declaredEncoding().toLower();
        Platform::Text::CodePage page;
        if (!view.startsWith("\xFF\xFE") && !view.startsWith("\xFE\xFF") &&
            !view.startsWith(QByteArrayView("<\0", 2)) && !view.startsWith(QByteArrayView("\0<", 2))) {
            if (name.isEmpty() || name == "utf-8" || name == "utf8") {
                m_utf8.emplace(QStringDecoder::Utf8);
                return;
            }
            if (Platform::Text::codePageFromName(QString::fromLatin1(name), &page)) {
                m_page = page;
                return;
            }
        }
        // UTF-16, or an encoding the layer refuses (its message is raised here).
        m_whole = Platform::Xml::decodeXmlBytes(bytes);
    }

    // Whether the text is the file's bytes decoded a block at a time, so that its markup can be
    // checked on the bytes (markup is ASCII in every such encoding).
    bool streamed() const { return !m_whole.has_value(); }
    QByteArrayView markup() const { return QByteArrayView(m_bytes).sliced(m_at); }
    const QString &wholeText() const { return *m_whole; }

    // The next block of text, with the encoding left out of the declaration of the first one;
    // empty at the end.
    QString next() {
        QString text;
        if (m_whole) {
            if (!m_wholeGiven) {
                m_wholeGiven = true;
                text = *m_whole;
            }
        } else if (m_at < m_bytes.size()) {
            const QByteArrayView block = QByteArrayView(m_bytes).sliced(m_at, std::min(kBlock, m_bytes.size() - m_at));
            m_at += block.size();
            if (m_utf8) {
                text = (*m_utf8)(block);
                if (m_utf8->hasError())
                    Platform::Xml::decodeXmlBytes(m_bytes); // raises the layer's message
            } else {
                text = Platform::Text::decode(block, m_page);
            }
        }
        if (m_first) {
            m_first = false;
            text = withoutDeclaredEncoding(text);
        }
        return text;
    }

private:
    static constexpr qsizetype kBlock = 256 * 1024;

    QByteArray declaredEncoding() const {
        if (!m_bytes.startsWith("<?xml"))
            return {};
        const qsizetype end = m_bytes.indexOf("?>");
        if (end < 0)
            return {};
        static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*([\"'])([A-Za-z0-9._-]*)\\1"));
        const auto m = re.match(QString::fromLatin1(m_bytes.left(end)));
        return m.hasMatch() ? m.captured(2).toLatin1() : QByteArray();
    }

    // The stream reader would decode a second time what is already text.
    static QString withoutDeclaredEncoding(QString text) {
        if (!text.startsWith(u"<?xml"))
            return text;
        const qsizetype end = text.indexOf(u"?>");
        if (end < 0)
            return text;
        static const QRegularExpression re(QStringLiteral("\\s+encoding\\s*=\\s*([\"'])[^\"']*\\1"));
        QString declaration = text.left(end);
        declaration.remove(re);
        return declaration + QStringView(text).mid(end);
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    bool m_first = true;
    std::optional<QStringDecoder> m_utf8;
    Platform::Text::CodePage m_page = Platform::Text::CodePage::Windows1251;
    std::optional<QString> m_whole;
    bool m_wholeGiven = false;
};

QString readerPosition(const QXmlStreamReader &reader) {
    return QStringLiteral(" (строка %1, позиция %2)").arg(reader.lineNumber()).arg(reader.columnNumber());
}

// Reads a persons file element by element and hands each work-table line to emit as soon as it is
// made, so that neither the document nor its lines are ever held in full. The document layer's
// rules hold: no document type, no entity references, its limits on markup and text, and its
// messages. A person's field that holds elements is refused once the whole file has been read,
// so that a file that is not well-formed is reported as such first.
template <class Emit> void readImportLines(const QByteArray &bytes, Emit &&emit) {
    using Platform::Xml::XmlReadError;
    TextFeed feed(bytes);
    if (feed.streamed())
        Platform::Xml::checkXmlMarkupLimits(feed.markup());
    else
        Platform::Xml::checkXmlMarkupLimits(QStringView(feed.wholeText()));
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(true);
    reader.addData(feed.next());
    const auto &index = elementIndex();
    int depth = 0;          // 1 the root, 2 a person, 3 a field of a person
    bool sawRoot = false;
    int personNo = 0;
    QString field;          // the name of the open field
    QString text;           // its text so far
    bool skipped = false;   // the open field is REFORDERS
    bool nested = false;    // the open field holds elements
    QString refusal;        // the first field that holds elements
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError()) {
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                const QString more = feed.next();
                if (!more.isEmpty()) {
                    reader.addData(more);
                    continue;
                }
            }
            throw XmlReadError(QStringLiteral("Ошибка разбора документа XML: %1").arg(reader.errorString())
                               + readerPosition(reader) + u'.');
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        switch (token) {
        case QXmlStreamReader::DTD:
            throw XmlReadError(QStringLiteral("Документ XML содержит объявление типа документа (DOCTYPE); такие документы не принимаются")
                               + readerPosition(reader) + u'.');
        case QXmlStreamReader::EntityReference:
            throw XmlReadError(QStringLiteral("Документ XML содержит ссылку на сущность «%1»; такие документы не принимаются")
                                   .arg(reader.name().toString())
                               + readerPosition(reader) + u'.');
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                sawRoot = true;
                QString author, software, version;
                bool hasAuthor = false, hasSoftware = false, hasVersion = false;
                for (const QXmlStreamAttribute &a : reader.attributes()) {
                    if (!a.namespaceUri().isEmpty())
                        continue;
                    if (!hasAuthor && a.name() == u"author") {
                        hasAuthor = true;
                        author = a.value().toString();
                    } else if (!hasSoftware && a.name() == u"software") {
                        hasSoftware = true;
                        software = a.value().toString();
                    } else if (!hasVersion && a.name() == u"version_software") {
                        hasVersion = true;
                        version = a.value().toString();
                    }
                }
                if (hasAuthor && hasSoftware && hasVersion)
                    emit(ImportLine{joinImportFields({reader.qualifiedName().toString(), author, software, version,
                                                      QStringLiteral("Z")}),
                                    0});
                else
                    emit(ImportLine{});
            } else if (depth == 2) {
                ++personNo;
            } else if (depth == 3) {
                field = reader.qualifiedName().toString();
                text.clear();
                skipped = field == QLatin1String("REFORDERS");
                nested = false;
            } else if (depth == 4 && !skipped && !nested) {
                nested = true;
                if (refusal.isEmpty())
                    refusal = field;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3 && !skipped && !nested && refusal.isEmpty()) {
                const auto it = index.constFind(field);
                if (it != index.constEnd())
                    emit(ImportLine{it->head + escapeImportField(text) + it->tail, personNo});
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 3 && !skipped) {
                if (text.size() + reader.text().size() > Platform::Xml::MaxXmlText)
                    throw XmlReadError(QStringLiteral("Текст элемента документа XML длиннее %1 символов")
                                           .arg(Platform::Xml::MaxXmlText)
                                       + readerPosition(reader) + u'.');
                text += reader.text();
            }
            break;
        default:
            break;
        }
    }
    if (!sawRoot)
        throw XmlReadError(QStringLiteral("Документ XML пуст."));
    if (!refusal.isEmpty())
        throw XmlReadError(QStringLiteral("Элемент %1 содержит вложенные элементы вместо значения").arg(refusal));
}

// The work-table lines written through one prepared statement that inserts a batch of them at a
// time, in their order; a last, shorter batch goes line by line. A batch takes its line numbers
// from the work table's generator at once, the numbers its trigger would have given one by one.
class LineWriter {
public:
    explicit LineWriter(Platform::Db::Transaction &transaction)
        : m_batch(transaction, batchSql(), Platform::Db::StatementKind::ReadQuery),
          m_single(transaction, QStringLiteral("insert into temp1 (text0, person_no) values (?, ?)"),
                   Platform::Db::StatementKind::ReadQuery) {
        m_pending.reserve(kBatch);
    }
    // False when a write failed (its error went through the error hook).
    bool add(ImportLine &&line) {
        m_pending.push_back(std::move(line));
        if (m_pending.size() < kBatch)
            return true;
        for (size_t i = 0; i < kBatch; ++i)
            bind(m_batch, int(2 * i), m_pending[i]);
        m_pending.clear();
        return m_batch.execute();
    }
    bool flush() {
        for (const ImportLine &line : m_pending) {
            bind(m_single, 0, line);
            if (!m_single.execute())
                return false;
        }
        m_pending.clear();
        return true;
    }

private:
    static constexpr size_t kBatch = 32;

    static QString batchSql() {
        QString params, body;
        for (size_t i = 0; i < kBatch; ++i) {
            params += QStringLiteral("%1t%2 type of column temp1.text0 = ?, p%2 type of column temp1.person_no = ?")
                          .arg(i ? QStringLiteral(", ") : QString())
                          .arg(i);
            body += QStringLiteral("  insert into temp1 (text0, person_no, line_no) values (:t%1, :p%1, :n + %1);\n").arg(i);
        }
        return QStringLiteral("execute block (") + params +
               QStringLiteral(") as\ndeclare variable n bigint;\nbegin\n  n = gen_id(gen_temp1_line_no, %1) - %2;\n")
                   .arg(kBatch)
                   .arg(kBatch - 1) +
               body + QStringLiteral("end");
    }
    // The person number tells the procedure where each person's lines begin; the header line
    // belongs to no person.
    static void bind(Platform::Db::Statement &st, int at, const ImportLine &line) {
        st.setParamAt(at, line.text);
        st.setParamAt(at + 1, line.person > 0 ? QVariant(line.person) : QVariant());
    }

    Platform::Db::Statement m_batch;
    Platform::Db::Statement m_single;
    std::vector<ImportLine> m_pending;
};

// Raised inside the reading when a line could not be written.
struct LineNotWritten {};

} // namespace

std::vector<ImportLine> importRowsFromXml(const QByteArray &bytes) {
    std::vector<ImportLine> lines;
    readImportLines(bytes, [&lines](ImportLine &&line) { lines.push_back(std::move(line)); });
    return lines;
}

ImportOutcome importPersonsFromXml(Platform::Db::Transaction &transaction, const QByteArray &bytes) {
    ImportOutcome outcome;
    const auto unreadable = [&outcome](const Platform::Xml::XmlReadError &e) {
        outcome.messages.push_back({QStringLiteral("Ошибка :") + e.message() + QStringLiteral("\r\n")
                                        + QStringLiteral("Отмена загрузки  файла импорта."),
                                    QStringLiteral(" Внимание")});
    };
    // The lines go into the work table while the file is read. A broken or hostile file changes
    // nothing, not even the work table: the savepoint takes back what was written.
    try {
        Platform::Db::SavepointScope savepoint(transaction, QStringLiteral("IMPORT_EMPL_XML"));
        if (!savepoint.isActive()) {
            outcome.messages.push_back({QStringLiteral("Ошибка при загрузке данных!"), kCaption});
            return outcome;
        }
        try {
            Platform::Db::Statement clear(transaction, QStringLiteral("delete from temp1"),
                                          Platform::Db::StatementKind::ReadQuery);
            if (!clear.execute()) {
                outcome.messages.push_back({QStringLiteral("Ошибка при удалении временной таблицы!"), kCaption});
                return outcome;
            }
        } catch (const Platform::Db::Error &) {
            outcome.messages.push_back({QStringLiteral("Ошибка при удалении временной таблицы!"), kCaption});
            return outcome;
        }
        // A line that cannot be written ends the import: the procedure never runs on part of a
        // file.
        try {
            LineWriter writer(transaction);
            readImportLines(bytes, [&writer](ImportLine &&line) {
                if (!writer.add(std::move(line)))
                    throw LineNotWritten();
            });
            if (!writer.flush())
                throw LineNotWritten();
        } catch (const Platform::Xml::XmlReadError &e) {
            unreadable(e);
            return outcome;
        } catch (const LineNotWritten &) {
            outcome.messages.push_back({QStringLiteral("Ошибка при записи в TEMP1!"), kCaption});
            return outcome;
        } catch (const Platform::Db::Error &) {
            outcome.messages.push_back({QStringLiteral("Ошибка при записи в TEMP1!"), kCaption});
            return outcome;
        }
        QString procedureMessage;
        try {
            Platform::Db::Statement run(transaction, QStringLiteral("select result, msg from PR_IMPORT_EMPL_FROM_TEMP1"),
                                        Platform::Db::StatementKind::ReadQuery);
            if (run.execute() && !run.eof()) {
                const QVariant result = run.value(0);
                if (!result.isNull()) {
                    outcome.result = result.toInt();
                    procedureMessage = run.value(1).toString();
                }
            }
        } catch (const Platform::Db::Error &e) {
            outcome.result = -1;
            outcome.messages.push_back({QStringLiteral("Ошибка :") + e.message() + QStringLiteral("\r\n")
                                            + QStringLiteral("Ошибка обработки данных [процедура PR_IMPORT_EMPL_FROM_TEMP1]!"),
                                        kCaption});
            outcome.messages.push_back({QStringLiteral("Ошибка при загрузке данных!"), kCaption});
            return outcome;
        }
        if (outcome.result == 0)
            outcome.messages.push_back({QStringLiteral("Ошибка импорта:") + procedureMessage, kCaption});
        if (outcome.result > 0)
            savepoint.release();
    } catch (const Platform::Db::Error &e) {
        if (outcome.result > 0)
            outcome.result = 0;
        outcome.messages.push_back({QStringLiteral("Ошибка :") + e.message(), kCaption});
    }
    return outcome;
}

} // namespace Refbooks::Insured

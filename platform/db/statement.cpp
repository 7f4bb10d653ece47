#include "statement.h"

#include "attachment.h"
#include "fb_api.h"
#include "numeric.h"
#include "sql_params.h"
#include "transaction.h"

#include <platform/text/codepage.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>
#include <QTime>


#include <algorithm>
#include <cstring>
#include <limits>

namespace Platform::Db {

using namespace Internal;

struct Statement::Slot {
    unsigned type = 0; // without the null flag
    int subType = 0;
    int scale = 0;     // engine's scale: 0 or negative
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned charset = 0;
};

namespace {

constexpr unsigned kMaxText = 32765;
constexpr unsigned kCharsetOctets = 1;

DbError conversionError(const QVariant &value) {
    return DbError(QStringLiteral("conversion error from string \"%1\"").arg(value.toString()), -413,
                   {isc_convert_error});
}

// The type of a parameter's value, read once for a run; 0 for a database null. A null QString or
// QByteArray is a database null, as it was for the callers' Qt 5 habits.
int valueType(const QVariant &v) {
    const QMetaType type = v.metaType();
    if (!type.isValid() || v.isNull())
        return 0;
    const int id = type.id();
    if (id == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull())
        return 0;
    if (id == QMetaType::QByteArray && static_cast<const QByteArray *>(v.constData())->isNull())
        return 0;
    return id;
}

int numericTypeId() {
    static const int id = QMetaType::fromType<Numeric>().id();
    return id;
}

// The UTF-16 text of a QString value, without a copy.
const QString &stringOf(const QVariant &v) { return *static_cast<const QString *>(v.constData()); }

// An integer value the engine takes without a scale: int and qlonglong, read in place.
bool plainInteger(int type, const QVariant &v, qint64 *out) {
    switch (type) {
    case QMetaType::Int:
        *out = *static_cast<const int *>(v.constData());
        return true;
    case QMetaType::LongLong:
        *out = *static_cast<const qlonglong *>(v.constData());
        return true;
    default:
        return false;
    }
}

bool toNumeric(const QVariant &v, int digits, Numeric *out) {
    Numeric n;
    if (v.typeId() == numericTypeId())
        return static_cast<const Numeric *>(v.constData())->rescaled(digits, out);
    if (v.metaType() == QMetaType::fromType<Platform::Text::Currency>() ||
        v.metaType() == QMetaType::fromType<Platform::Text::Decimal>()) {
        // Exact amounts keep their digits: through their plain text, rounded to the column.
        const Platform::Text::Decimal d =
            Platform::Text::VariantToDecimal(v).roundedHalfAwayFromZero(std::max(digits, 0));
        return Numeric::fromString(d.toString(), &n) && n.rescaled(digits, out);
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        n = {v.toBool() ? 1 : 0, 0};
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UShort:
    case QMetaType::UInt:
        n = {v.toLongLong(), 0};
        break;
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        n = {qint64(v.toULongLong()), 0};
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        return Numeric::fromDouble(v.toDouble(), digits, out);
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (!Numeric::fromString(v.toString(), &n))
            return false;
        break;
    default:
        return false;
    }
    return n.rescaled(digits, out);
}

bool toDouble(const QVariant &v, double *out) {
    if (v.metaType() == QMetaType::fromType<Numeric>() ||
        v.metaType() == QMetaType::fromType<Platform::Text::Currency>() ||
        v.metaType() == QMetaType::fromType<Platform::Text::Decimal>()) {
        *out = Platform::Text::VariantToDouble(v);
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        *out = s.toDouble(&ok);
        return ok;
    }
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok;
}

QDate parseDate(const QString &text) {
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime parseDateTime(const QString &text) {
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "yyyy-MM-dd hh:mm:ss",
                               "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QDate toDate(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString:
        return parseDate(v.toString());
    default:
        return {};
    }
}

QDateTime toDateTime(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString:
        return parseDateTime(v.toString());
    default:
        return {};
    }
}

QTime toTime(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    case QMetaType::QString:
        return QTime::fromString(v.toString().trimmed(), QStringLiteral("hh:mm:ss"));
    default:
        return {};
    }
}

// The engine counts dates in days from 17 November 1858 (the Modified Julian Day) and times in
// 1/10,000 s from midnight. Computed here rather than through IUtil, whose every call pays the
// engine's entry cost, so that a fetch of many rows stays close to the engine's own speed.
constexpr qint64 kMjdToJulianDay = 2400001;

ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kMjdToJulianDay); }

QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kMjdToJulianDay); }

QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// The text a value gives in a CHAR/VARCHAR parameter or a text BLOB.
QByteArray toText(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    default:
        if (v.metaType() == QMetaType::fromType<Numeric>() ||
            v.metaType() == QMetaType::fromType<Platform::Text::Currency>() ||
            v.metaType() == QMetaType::fromType<Platform::Text::Decimal>())
            return Platform::Text::VariantToText(v).toLatin1();
        return toConnectionText(v.toString());
    }
}

ColumnInfo::Type columnType(unsigned type, int subType, int scale) {
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? ColumnInfo::Type::Numeric : ColumnInfo::Type::Integer;
    case SQL_INT64:
        return scale < 0 ? ColumnInfo::Type::Numeric : ColumnInfo::Type::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnInfo::Type::Float;
    case SQL_TYPE_DATE:
        return ColumnInfo::Type::Date;
    case SQL_TYPE_TIME:
        return ColumnInfo::Type::Time;
    case SQL_TIMESTAMP:
        return ColumnInfo::Type::Timestamp;
    case SQL_TEXT:
    case SQL_VARYING:
        return ColumnInfo::Type::Text;
    case SQL_BLOB:
        return subType == 1 ? ColumnInfo::Type::TextBlob : ColumnInfo::Type::Blob;
    case SQL_BOOLEAN:
        return ColumnInfo::Type::Boolean;
    default:
        return ColumnInfo::Type::Other;
    }
}

} // namespace

Statement::Statement(Transaction &transaction, const QString &sql, StatementKind kind)
    : m_transaction(&transaction), m_kind(kind), m_callStatus(std::make_unique<Status>()) {
    m_transaction->registerStatement(this);
    setSql(sql);
}

Statement::~Statement() {
    unprepare();
    if (m_transaction)
        m_transaction->unregisterStatement(this);
}

void Statement::setTransaction(Transaction &transaction) {
    if (m_transaction == &transaction)
        return;
    releaseCursor();
    if (m_transaction)
        m_transaction->unregisterStatement(this);
    m_transaction = &transaction;
    m_transaction->registerStatement(this);
}

Transaction &Statement::checkedTransaction() const {
    if (!m_transaction)
        throw Error(QStringLiteral("Транзакция запроса удалена."));
    return *m_transaction;
}

void Statement::setSql(const QString &sql) {
    unprepare();
    m_sql = sql;
    ParsedSql parsed = parseNamedParams(sql);
    m_preparedSql = parsed.sql;
    m_paramNames = parsed.names;
    m_paramPositions.clear();
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (!m_paramNames[i].isEmpty())
            m_paramPositions[m_paramNames[i]].push_back(i);
    m_paramValues.assign(size_t(m_paramNames.size()), QVariant());
    collectNames();
}

void Statement::collectNames() {
    m_uniqueNames.clear();
    for (const QString &n : m_paramNames)
        if (!n.isEmpty() && !m_uniqueNames.contains(n))
            m_uniqueNames << n;
}

bool Statement::hasParam(const QString &name) const { return m_paramPositions.contains(name.toUpper()); }

void Statement::setParam(const QString &name, const QVariant &value) {
    // The positions are keyed by upper-case names: a name already written so needs no copy.
    auto it = m_paramPositions.constFind(name);
    if (it == m_paramPositions.constEnd())
        it = m_paramPositions.constFind(name.toUpper());
    if (it == m_paramPositions.constEnd())
        throw Error(QStringLiteral("Параметр %1 не найден.").arg(name));
    for (int pos : *it)
        m_paramValues[size_t(pos)] = value;
}

void Statement::setParamAt(int position, const QVariant &value) {
    if (position < 0 || position >= int(m_paramValues.size()))
        throw Error(QStringLiteral("Параметр %1 не найден.").arg(position));
    m_paramValues[size_t(position)] = value;
}

void Statement::setParamAt(int position, QVariant &&value) {
    if (position < 0 || position >= int(m_paramValues.size()))
        throw Error(QStringLiteral("Параметр %1 не найден.").arg(position));
    m_paramValues[size_t(position)] = std::move(value);
}

void Statement::clearParams() { std::fill(m_paramValues.begin(), m_paramValues.end(), QVariant()); }

bool Statement::fail(const DbError &error) {
    raiseThroughHook(error, m_kind);
    return false;
}

bool Statement::prepare() {
    if (m_statement)
        return true;
    Transaction &tr = checkedTransaction();
    Firebird::IAttachment *att = tr.attachment().handle();
    if (!att)
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    Firebird::ITransaction *trHandle = nullptr;
    try {
        trHandle = tr.activeHandle();
    } catch (const DbError &e) {
        return fail(e);
    }
    Status st;
    const QByteArray text = toConnectionText(m_preparedSql);
    Firebird::IStatement *stmt =
        att->prepare(&st, trHandle, 0, text.constData(), unsigned(tr.attachment().clientDialect()),
                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed())
        return fail(st.error());
    m_statement = stmt;
    m_statementType = int(stmt->getType(&st));
    m_hasCursor = (stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    Firebird::IMessageMetadata *in = stmt->getInputMetadata(&st);
    Firebird::IMessageMetadata *out = stmt->getOutputMetadata(&st);
    if (st.failed()) {
        const DbError e = st.error();
        if (in)
            in->release();
        if (out)
            out->release();
        unprepare();
        return fail(e);
    }
    if (int(in->getCount(&st)) != m_paramNames.size()) {
        // The engine counted the "?" differently, for instance in a PSQL body: go by its count.
        const int count = int(in->getCount(&st));
        while (m_paramNames.size() < count)
            m_paramNames << QString();
        while (m_paramNames.size() > count)
            m_paramNames.removeLast();
        m_paramValues.resize(size_t(count));
        collectNames();
    }
    m_inMeta = in;
    m_outMeta = out;

    // Output layout and column descriptions.
    const unsigned columns = out->getCount(&st);
    m_outSlots.assign(columns, Slot());
    m_columns.assign(columns, ColumnInfo());
    m_columnIndex.clear();
    for (unsigned i = 0; i < columns; ++i) {
        Slot &s = m_outSlots[i];
        s.type = out->getType(&st, i) & ~1u;
        s.subType = out->getSubType(&st, i);
        s.scale = out->getScale(&st, i);
        s.length = out->getLength(&st, i);
        s.offset = out->getOffset(&st, i);
        s.nullOffset = out->getNullOffset(&st, i);
        s.charset = out->getCharSet(&st, i);
        ColumnInfo &c = m_columns[i];
        c.name = QString::fromUtf8(out->getAlias(&st, i));
        c.field = QString::fromUtf8(out->getField(&st, i));
        c.relation = QString::fromUtf8(out->getRelation(&st, i));
        c.type = columnType(s.type, s.subType, s.scale);
        c.scale = -s.scale;
        c.length = int(s.length);
        c.nullable = out->isNullable(&st, i);
        // The first of equal names wins, as a lookup by name expects.
        const QString key = c.name.toUpper();
        if (!m_columnIndex.contains(key))
            m_columnIndex.insert(key, int(i));
    }
    m_outBuffer.assign(out->getMessageLength(&st), 0);
    m_row.assign(columns, QVariant());
    std::vector<unsigned> lengths;
    if (st.failed() || !buildInput(&lengths, true)) {
        const DbError e = st.failed() ? st.error() : DbError(QStringLiteral("prepare failed"), 0, {});
        unprepare();
        return fail(e);
    }
    return true;
}

bool Statement::buildInput(std::vector<unsigned> *textLengths, bool force) {
    Status st;
    const unsigned count = m_inMeta->getCount(&st);
    const bool first = m_inSlots.size() != count;
    if (first) {
        m_inSlots.assign(count, Slot());
        textLengths->assign(count, 0);
        for (unsigned i = 0; i < count; ++i)
            (*textLengths)[i] = m_inMeta->getLength(&st, i);
    } else if (!force) {
        bool grow = false;
        for (unsigned i = 0; i < count; ++i)
            grow = grow || (*textLengths)[i] > m_inSlots[i].length;
        if (!grow)
            return true;
    }
    // CHAR parameters travel as VARCHAR so that short texts are not padded here, and every
    // parameter is nullable. A text longer than the slot widens it, so that the engine itself
    // judges the length against its column and reports its own truncation error.
    Firebird::IMetadataBuilder *builder = m_inMeta->getBuilder(&st);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned type = m_inMeta->getType(&st, i) & ~1u;
        if (type == SQL_TEXT || type == SQL_VARYING) {
            const unsigned wanted = std::max((*textLengths)[i], m_inSlots[i].length);
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(&st, i, std::min(std::max(wanted, 1u), kMaxText));
        } else {
            builder->setType(&st, i, type | 1u);
        }
    }
    Firebird::IMessageMetadata *meta = builder->getMetadata(&st);
    builder->release();
    if (st.failed())
        return false;
    for (unsigned i = 0; i < count; ++i) {
        Slot &s = m_inSlots[i];
        s.type = meta->getType(&st, i) & ~1u;
        s.subType = meta->getSubType(&st, i);
        s.scale = meta->getScale(&st, i);
        s.length = meta->getLength(&st, i);
        s.offset = meta->getOffset(&st, i);
        s.nullOffset = meta->getNullOffset(&st, i);
        s.charset = meta->getCharSet(&st, i);
    }
    m_inBuffer.assign(meta->getMessageLength(&st), 0);
    m_inMeta->release();
    m_inMeta = meta;
    return !st.failed();
}

bool Statement::packInput() {
    const size_t count = m_inSlots.size();
    m_textCache.resize(count);
    m_directText.resize(count);
    m_valueTypes.resize(count);
    std::vector<unsigned> &lengths = m_textLengths;
    lengths.assign(count, 0);
    bool needsText = false;
    for (size_t i = 0; i < count; ++i) {
        const Slot &s = m_inSlots[i];
        const QVariant &v = m_paramValues[i];
        const int type = valueType(v);
        m_valueTypes[i] = type;
        m_directText[i] = false;
        if ((s.type == SQL_VARYING || s.type == SQL_BLOB) && type != 0) {
            // A text that fits its slot is encoded straight into the message below: a character
            // takes one byte at most, so its length in characters bounds its length in bytes.
            if (s.type == SQL_VARYING && type == QMetaType::QString &&
                stringOf(v).size() <= qsizetype(s.length)) {
                m_directText[i] = true;
                lengths[i] = unsigned(stringOf(v).size());
                continue;
            }
            m_textCache[i] = toText(v);
            if (s.type == SQL_VARYING) {
                lengths[i] = unsigned(m_textCache[i].size());
                needsText = needsText || lengths[i] > s.length;
            }
        }
    }
    if (needsText && !buildInput(&lengths, false))
        return false;

    Transaction &tr = checkedTransaction();
    unsigned char *buf = m_inBuffer.data();
    for (size_t i = 0; i < count; ++i) {
        const Slot &s = m_inSlots[i];
        const QVariant &v = m_paramValues[i];
        short *null = reinterpret_cast<short *>(buf + s.nullOffset);
        unsigned char *data = buf + s.offset;
        const int type = m_valueTypes[i];
        if (type == 0 || s.type == SQL_NULL) {
            *null = -1;
            continue;
        }
        *null = 0;
        switch (s.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            Numeric n;
            if (s.scale != 0 || !plainInteger(type, v, &n.value)) {
                if (!toNumeric(v, -s.scale, &n))
                    return fail(conversionError(v));
            }
            if (s.type == SQL_SHORT) {
                if (n.value < std::numeric_limits<short>::min() || n.value > std::numeric_limits<short>::max())
                    return fail(DbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation"),
                                        -802, {isc_arith_except}));
                *reinterpret_cast<short *>(data) = short(n.value);
            } else if (s.type == SQL_LONG) {
                if (n.value < std::numeric_limits<ISC_LONG>::min() || n.value > std::numeric_limits<ISC_LONG>::max())
                    return fail(DbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation"),
                                        -802, {isc_arith_except}));
                *reinterpret_cast<ISC_LONG *>(data) = ISC_LONG(n.value);
            } else {
                *reinterpret_cast<ISC_INT64 *>(data) = n.value;
            }
            break;
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double d = 0;
            if (type == QMetaType::Double)
                d = *static_cast<const double *>(v.constData());
            else if (!toDouble(v, &d))
                return fail(conversionError(v));
            if (s.type == SQL_FLOAT)
                *reinterpret_cast<float *>(data) = float(d);
            else
                *reinterpret_cast<double *>(data) = d;
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate d = type == QMetaType::QDate ? *static_cast<const QDate *>(v.constData()) : toDate(v);
            if (!d.isValid())
                return fail(conversionError(v));
            *reinterpret_cast<ISC_DATE *>(data) = encodeDate(d);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = toTime(v);
            if (!t.isValid())
                return fail(conversionError(v));
            *reinterpret_cast<ISC_TIME *>(data) = encodeTime(t);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = toDateTime(v);
            if (!dt.isValid())
                return fail(conversionError(v));
            auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(data);
            ts->timestamp_date = encodeDate(dt.date());
            ts->timestamp_time = encodeTime(dt.time());
            break;
        }
        case SQL_BOOLEAN: {
            bool b = false;
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed().toUpper();
                b = t == QLatin1String("TRUE") || t == QLatin1String("1");
            } else {
                b = v.toBool();
            }
            *reinterpret_cast<FB_BOOLEAN *>(data) = b ? FB_TRUE : FB_FALSE;
            break;
        }
        case SQL_VARYING: {
            if (m_directText[i]) {
                const qsizetype n = Platform::Text::encodeInto(stringOf(v), Platform::Text::CodePage::Windows1251,
                                                               reinterpret_cast<char *>(data + sizeof(unsigned short)));
                *reinterpret_cast<unsigned short *>(data) = static_cast<unsigned short>(n);
                break;
            }
            const QByteArray &t = m_textCache[i];
            const unsigned n = std::min(unsigned(t.size()), s.length);
            *reinterpret_cast<unsigned short *>(data) = static_cast<unsigned short>(n);
            std::memcpy(data + sizeof(unsigned short), t.constData(), n);
            break;
        }
        case SQL_BLOB: {
            const QByteArray &t = m_textCache[i];
            Status st;
            ISC_QUAD id{};
            Firebird::IBlob *blob =
                tr.attachment().handle()->createBlob(&st, tr.activeHandle(), &id, 0, nullptr);
            if (st.failed())
                return fail(st.error());
            for (qsizetype at = 0; at < t.size() && !st.failed(); at += 32768) {
                const qsizetype n = std::min<qsizetype>(32768, t.size() - at);
                blob->putSegment(&st, unsigned(n), t.constData() + at);
            }
            if (st.failed()) {
                const DbError e = st.error();
                Status c;
                blob->cancel(&c);
                return fail(e);
            }
            blob->close(&st);
            if (st.failed())
                return fail(st.error());
            *reinterpret_cast<ISC_QUAD *>(data) = id;
            break;
        }
        default:
            return fail(DbError(QStringLiteral("Data type unknown"), -804, {isc_dsql_datatype_err}));
        }
    }
    return true;
}

bool Statement::execute() {
    releaseCursor();
    m_eof = true;
    if (!prepare())
        return false;
    Firebird::ITransaction *tr = nullptr;
    try {
        tr = checkedTransaction().activeHandle();
    } catch (const DbError &e) {
        return fail(e);
    }
    if (!packInput())
        return false;
    Status &st = *m_callStatus;
    st.clear();
    if (m_hasCursor) {
        Firebird::IResultSet *rs =
            m_statement->openCursor(&st, tr, m_inMeta, m_inBuffer.data(), m_outMeta, 0);
        if (st.failed())
            return fail(st.error());
        m_cursor = rs;
        bool failed = false;
        fetch(&failed);
        return !failed;
    }
    const bool hasOutput = !m_outSlots.empty();
    m_statement->execute(&st, tr, m_inMeta, m_inBuffer.data(), hasOutput ? m_outMeta : nullptr,
                         hasOutput ? m_outBuffer.data() : nullptr);
    if (st.failed())
        return fail(st.error());
    if (hasOutput) {
        if (!decodeRow())
            return false;
        m_eof = false;
    }
    return true;
}

bool Statement::next() {
    bool failed = false;
    return fetch(&failed);
}

bool Statement::fetch(bool *failed) {
    if (!m_cursor) {
        // the one output row of an executable statement has been seen
        m_eof = true;
        return false;
    }
    Status &st = *m_callStatus;
    st.clear();
    const int rc = m_cursor->fetchNext(&st, m_outBuffer.data());
    if (rc == Firebird::IStatus::RESULT_OK) {
        m_eof = false;
        if (decodeRow())
            return true;
        *failed = true;
        m_eof = true;
        return false;
    }
    m_eof = true;
    if (st.failed()) {
        const DbError e = st.error();
        releaseCursor();
        *failed = true;
        fail(e);
    }
    return false;
}

bool Statement::decodeRow() {
    const unsigned char *buf = m_outBuffer.data();
    for (size_t i = 0; i < m_outSlots.size(); ++i) {
        const Slot &s = m_outSlots[i];
        QVariant &out = m_row[i];
        if (*reinterpret_cast<const short *>(buf + s.nullOffset)) {
            out = QVariant();
            continue;
        }
        const unsigned char *data = buf + s.offset;
        switch (s.type) {
        case SQL_SHORT:
            if (s.scale < 0)
                out = Platform::Text::ExactVariant(Numeric{*reinterpret_cast<const short *>(data), -s.scale});
            else
                out = int(*reinterpret_cast<const short *>(data));
            break;
        case SQL_LONG:
            if (s.scale < 0)
                out = Platform::Text::ExactVariant(Numeric{*reinterpret_cast<const ISC_LONG *>(data), -s.scale});
            else
                out = int(*reinterpret_cast<const ISC_LONG *>(data));
            break;
        case SQL_INT64:
            if (s.scale < 0)
                out = Platform::Text::ExactVariant(Numeric{*reinterpret_cast<const ISC_INT64 *>(data), -s.scale});
            else
                out = qlonglong(*reinterpret_cast<const ISC_INT64 *>(data));
            break;
        case SQL_FLOAT:
            out = double(*reinterpret_cast<const float *>(data));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            out = *reinterpret_cast<const double *>(data);
            break;
        case SQL_TYPE_DATE:
            out = decodeDate(*reinterpret_cast<const ISC_DATE *>(data));
            break;
        case SQL_TYPE_TIME:
            out = decodeTime(*reinterpret_cast<const ISC_TIME *>(data));
            break;
        case SQL_TIMESTAMP: {
            const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(data);
            out = QDateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time), Qt::UTC);
            break;
        }
        case SQL_BOOLEAN:
            out = *reinterpret_cast<const FB_BOOLEAN *>(data) != FB_FALSE;
            break;
        case SQL_TEXT:
            if (s.charset == kCharsetOctets)
                out = QByteArray(reinterpret_cast<const char *>(data), qsizetype(s.length));
            else
                out = fromConnectionText(reinterpret_cast<const char *>(data), s.length);
            break;
        case SQL_VARYING: {
            const unsigned n = *reinterpret_cast<const unsigned short *>(data);
            const char *text = reinterpret_cast<const char *>(data + sizeof(unsigned short));
            if (s.charset == kCharsetOctets)
                out = QByteArray(text, qsizetype(n));
            else
                out = fromConnectionText(text, n);
            break;
        }
        case SQL_BLOB: {
            Transaction &tr = checkedTransaction();
            Status st;
            ISC_QUAD id = *reinterpret_cast<const ISC_QUAD *>(data);
            Firebird::IBlob *blob = tr.attachment().handle()->openBlob(&st, tr.activeHandle(), &id, 0, nullptr);
            if (st.failed())
                return fail(st.error());
            QByteArray bytes;
            char chunk[32768];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st, sizeof(chunk), chunk, &got);
                if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT) {
                    bytes.append(chunk, qsizetype(got));
                    continue;
                }
                break;
            }
            if (st.failed()) {
                const DbError e = st.error();
                Status c;
                blob->close(&c);
                return fail(e);
            }
            blob->close(&st);
            if (s.subType == 1)
                out = fromConnectionText(bytes.constData(), unsigned(bytes.size()));
            else
                out = bytes;
            break;
        }
        default:
            out = QVariant();
            break;
        }
    }
    return true;
}

void Statement::close() { releaseCursor(); m_eof = true; }

int Statement::columnIndex(const QString &name) const { return m_columnIndex.value(name.toUpper(), -1); }

QVariant Statement::value(const QString &name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Поле %1 не найдено.").arg(name));
    return m_row[size_t(i)];
}

qint64 Statement::rowsAffected() const {
    if (!m_statement)
        return 0;
    Status st;
    const ISC_UINT64 n = m_statement->getAffectedRecords(&st);
    return st.failed() ? 0 : qint64(n);
}

void Statement::releaseCursor() {
    if (!m_cursor)
        return;
    Status st;
    m_cursor->close(&st);
    if (st.failed())
        m_cursor->release();
    m_cursor = nullptr;
}

void Statement::unprepare() {
    releaseCursor();
    if (m_inMeta)
        m_inMeta->release();
    if (m_outMeta)
        m_outMeta->release();
    m_inMeta = m_outMeta = nullptr;
    if (m_statement) {
        Status st;
        m_statement->free(&st);
        if (st.failed())
            m_statement->release();
        m_statement = nullptr;
    }
    m_inSlots.clear();
    m_outSlots.clear();
    m_eof = true;
}

void Statement::transactionEnded() {
    releaseCursor();
    m_eof = true;
}

void Statement::attachmentClosing() { unprepare(); }

void Statement::transactionDestroyed() {
    releaseCursor();
    m_transaction = nullptr;
}

} // namespace Platform::Db

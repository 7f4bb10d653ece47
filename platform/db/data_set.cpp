#include "data_set.h"

#include "identifier.h"
#include "numeric.h"
#include "transaction.h"

#include <platform/text/value_convert.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace Platform::Db {

AbortError::AbortError() : Error(QStringLiteral("Операция прервана")) {}

void Abort() { throw AbortError(); }

namespace {

bool isNullValue(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isNull();
}

bool sameValue(const QVariant &a, const QVariant &b) {
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn;
    if (a.metaType() == QMetaType::fromType<Numeric>() || b.metaType() == QMetaType::fromType<Numeric>()) {
        Numeric x, y;
        const auto asNumeric = [](const QVariant &v, Numeric *n) {
            if (v.metaType() == QMetaType::fromType<Numeric>()) {
                *n = v.value<Numeric>();
                return true;
            }
            return Numeric::fromString(v.toString(), n);
        };
        return asNumeric(a, &x) && asNumeric(b, &y) && x == y;
    }
    return a == b;
}

// Delphi's date format letters to Qt's: months are "mm" there, minutes "nn".
QString qtDateFormat(QString f) {
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1String("nn"), QLatin1String("mm"));
    return f;
}

QString identifier(const QString &name) {
    if (!isPlainIdentifier(name))
        throw Error(QStringLiteral("Недопустимое имя в запросе: ") + name);
    return name;
}

} // namespace

// The statements an operation made for itself are freed when the outermost operation ends.
struct StatementUse {
    explicit StatementUse(DataSet &ds) : m_ds(ds) { ++m_ds.m_statementUsers; }
    ~StatementUse() {
        if (--m_ds.m_statementUsers == 0)
            m_ds.m_transient.clear();
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    DataSet &m_ds;
};

// ---------------------------------------------------------------------------------------------
// Field

Field::Field(DataSet *owner, QString name, Kind kind, ColumnInfo::Type type, int size)
    : m_dataSet(owner), m_name(std::move(name)), m_kind(kind), m_type(type), m_size(size) {}

QVariant Field::value() const {
    const DataSet &ds = *m_dataSet;
    // A calculated or lookup value of a record whose calculation is held is calculated first.
    if (m_kind != Kind::Data && ds.m_calculationPending && !ds.m_inCalc)
        m_dataSet->calculateHeldRecord();
    if (ds.m_inCalc && ds.m_calcRow)
        return (*ds.m_calcRow)[size_t(m_index)];
    if (ds.isEditing())
        return ds.m_buffer[size_t(m_index)];
    if (ds.m_rows.empty())
        return {};
    return ds.m_rows[size_t(ds.m_current)][size_t(m_index)];
}

QVariant Field::oldValue() const {
    const DataSet &ds = *m_dataSet;
    if (ds.isEditing())
        return ds.m_oldValues[size_t(m_index)];
    if (ds.m_rows.empty())
        return {};
    return ds.m_rows[size_t(ds.m_current)][size_t(m_index)];
}

QVariant Field::valueAt(int row) const {
    const DataSet &ds = *m_dataSet;
    if (m_kind != Kind::Data && ds.m_calculationPending && !ds.m_inCalc && row == ds.m_current)
        m_dataSet->calculateHeldRecord();
    if (ds.isEditing() && row == ds.m_current)
        return ds.m_buffer[size_t(m_index)];
    if (row < 0 || row >= int(ds.m_rows.size()))
        return {};
    return ds.m_rows[size_t(row)][size_t(m_index)];
}

QString Field::asString() const { return isNull() ? QString() : format(value()); }

int Field::asInteger() const {
    const QVariant v = value();
    if (v.metaType() == QMetaType::fromType<Numeric>()) {
        Numeric n;
        return v.value<Numeric>().rescaled(0, &n) ? int(n.value) : 0;
    }
    return v.toInt();
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.metaType() == QMetaType::fromType<Numeric>())
        return v.value<Numeric>().toDouble();
    return v.toDouble();
}

void Field::setValue(const QVariant &value) {
    DataSet &ds = *m_dataSet;
    QVariant v = value;
    if (m_emptyAsNull && v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant();
    if (m_kind != Kind::Data) {
        if (!ds.m_inCalc || !ds.m_calcRow)
            throw Error(QStringLiteral("Поле '%1' вычисляется и не может быть изменено.").arg(m_name));
        (*ds.m_calcRow)[size_t(m_index)] = v;
        return;
    }
    if (m_readOnly)
        throw Error(QStringLiteral("Поле '%1' нельзя изменять.").arg(m_name));
    if (!ds.isEditing())
        throw Error(QStringLiteral("Набор данных %1 не в режиме редактирования.").arg(ds.m_name));
    ds.m_buffer[size_t(m_index)] = v;
    ds.fieldChanged(*this);
}

QString Field::format(const QVariant &v) const {
    if (isNullValue(v))
        return {};
    const int decimals = [&] {
        const qsizetype point = m_displayFormat.indexOf(QLatin1Char('.'));
        if (point < 0)
            return -1;
        int n = 0;
        for (qsizetype i = point + 1; i < m_displayFormat.size() &&
                                      (m_displayFormat[i] == QLatin1Char('0') || m_displayFormat[i] == QLatin1Char('#'));
             ++i)
            ++n;
        return n;
    }();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(m_displayFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : qtDateFormat(m_displayFormat));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(m_displayFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy hh:mm:ss")
                                                                 : qtDateFormat(m_displayFormat));
    case QMetaType::Double:
        return decimals >= 0 ? QString::number(v.toDouble(), 'f', decimals) : QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (v.metaType() == QMetaType::fromType<Numeric>()) {
            Numeric n = v.value<Numeric>();
            if (decimals >= 0)
                n.rescaled(decimals, &n);
            return n.toString();
        }
        // Currency and Decimal of calculated fields, and every other kind, through the one
        // conversion of values, which refuses a kind it does not know.
        if (decimals >= 0 && Platform::Text::ValueKindOf(v) == Platform::Text::ValueKind::Exact)
            return Platform::Text::VariantToFixed(v, decimals);
        return Platform::Text::VariantToText(v);
    }
}

QString Field::text() const {
    const int row = m_dataSet->m_rows.empty() ? -1 : m_dataSet->m_current;
    QString t = format(value());
    if (OnGetText)
        OnGetText(*this, row, t);
    return t;
}

QString Field::textAt(int row) const {
    QString t = format(valueAt(row));
    if (OnGetText)
        OnGetText(*this, row, t);
    return t;
}

void Field::setText(const QString &text) {
    if (OnSetText) {
        OnSetText(*this, text);
        return;
    }
    const QString t = text.trimmed();
    if (t.isEmpty() && m_type != ColumnInfo::Type::Text && m_type != ColumnInfo::Type::TextBlob) {
        setValue(QVariant());
        return;
    }
    const auto invalid = [&] {
        return Error(QStringLiteral("'%1' не является правильным значением поля '%2'.").arg(text, displayLabel()));
    };
    bool ok = true;
    switch (m_type) {
    case ColumnInfo::Type::Integer: {
        const int i = t.toInt(&ok);
        if (!ok)
            throw invalid();
        setValue(i);
        return;
    }
    case ColumnInfo::Type::BigInt: {
        const qlonglong i = t.toLongLong(&ok);
        if (!ok)
            throw invalid();
        setValue(i);
        return;
    }
    case ColumnInfo::Type::Numeric: {
        Numeric n;
        if (!Numeric::fromString(t, &n) || !n.rescaled(m_scale, &n))
            throw invalid();
        setValue(Platform::Text::ExactVariant(n));
        return;
    }
    case ColumnInfo::Type::Float: {
        QString s = t;
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double d = s.toDouble(&ok);
        if (!ok)
            throw invalid();
        setValue(d);
        return;
    }
    case ColumnInfo::Type::Date: {
        QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            throw invalid();
        setValue(d);
        return;
    }
    case ColumnInfo::Type::Timestamp: {
        QDateTime d = QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!d.isValid())
            d = QDateTime(QDate::fromString(t, QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
        if (!d.isValid())
            throw invalid();
        setValue(d);
        return;
    }
    default:
        setValue(text);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// DataSet

DataSet::DataSet(Transaction &transaction, QString name) : m_transaction(&transaction), m_name(std::move(name)) {}

DataSet::~DataSet() {
    if (m_master)
        m_master->removeDetail(this);
    // Observers are told and forgotten one by one, each taken off the list before it hears of the
    // end, so that one which leaves or destroys another observer meanwhile finds a list in order.
    while (!m_observers.empty()) {
        DataSetObserver *o = m_observers.back();
        m_observers.pop_back();
        auto &observed = o->m_observed;
        observed.erase(std::remove(observed.begin(), observed.end(), this), observed.end());
        o->dataSetDestroyed(*this);
    }
}

Field &DataSet::addDataField(const QString &name, ColumnInfo::Type type, int size) {
    if (isActive())
        throw Error(QStringLiteral("Поля набора %1 объявляются до открытия.").arg(m_name));
    m_persistentFields = true;
    auto f = std::unique_ptr<Field>(new Field(this, name, Field::Kind::Data, type, size));
    f->m_index = int(m_fields.size());
    m_fieldIndex.insert(name.toUpper(), f->m_index);
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

Field &DataSet::addCalculatedField(const QString &name, ColumnInfo::Type type, int size) {
    if (isActive())
        throw Error(QStringLiteral("Поля набора %1 объявляются до открытия.").arg(m_name));
    auto f = std::unique_ptr<Field>(new Field(this, name, Field::Kind::Calculated, type, size));
    f->m_index = int(m_fields.size());
    m_fieldIndex.insert(name.toUpper(), f->m_index);
    m_fields.push_back(std::move(f));
    return *m_fields.back();
}

Field &DataSet::addLookupField(const QString &name, const QString &keyField, DataSet &lookup,
                               const QString &lookupKey, const QString &resultField) {
    Field &f = addCalculatedField(name, ColumnInfo::Type::Other);
    f.m_kind = Field::Kind::Lookup;
    f.lookupKeyField = keyField;
    f.lookupDataSet = &lookup;
    f.lookupKeyFieldOfLookup = lookupKey;
    f.lookupResultField = resultField;
    return f;
}

Field *DataSet::findField(const QString &name) const {
    // The index holds upper-case names: a name already written so is found without a copy.
    auto it = m_fieldIndex.constFind(name);
    if (it == m_fieldIndex.constEnd())
        it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

Field &DataSet::FieldByName(const QString &name) const {
    Field *f = findField(name);
    if (!f)
        throw Error(QStringLiteral("%1: поле '%2' не найдено").arg(m_name, name));
    return *f;
}

void DataSet::setParam(const QString &name, const QVariant &value) { m_params.insert(name.toUpper(), value); }

void DataSet::setMasterSource(DataSource *master) {
    if (m_master)
        m_master->removeDetail(this);
    m_master = master;
    if (m_master)
        m_master->addDetail(this);
}

void DataSet::checkActive() const {
    if (!isActive())
        throw Error(QStringLiteral("Набор данных %1 закрыт.").arg(m_name));
}

void DataSet::checkBrowseMode() {
    checkActive();
    if (isEditing()) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

template <class F> void DataSet::notify(F f) {
    if (m_controlsDisabled > 0)
        return;
    // An observer may leave (or be destroyed) while another one is notified: only those still
    // registered hear it.
    const auto observers = m_observers;
    for (DataSetObserver *o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end())
            f(o);
}

void DataSet::addObserver(DataSetObserver *o) {
    m_observers.push_back(o);
    o->m_observed.push_back(this);
}

void DataSet::removeObserver(DataSetObserver *o) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
    auto &observed = o->m_observed;
    observed.erase(std::remove(observed.begin(), observed.end(), this), observed.end());
}

void DataSetObserver::stopObserving() {
    while (!m_observed.empty())
        m_observed.back()->removeObserver(this);
}

void DataSet::EnableControls() {
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0)
        notify([](DataSetObserver *o) { o->dataSetChanged(); });
}

void DataSet::bindFields(const Statement &select) {
    if (!m_persistentFields) {
        // Fields made from the columns come first, then the calculated and lookup ones.
        std::vector<std::unique_ptr<Field>> extra;
        for (auto &f : m_fields)
            if (f->m_kind != Field::Kind::Data)
                extra.push_back(std::move(f));
        m_fields.clear();
        m_fieldIndex.clear();
        for (int c = 0; c < select.columnCount(); ++c) {
            const ColumnInfo &col = select.column(c);
            if (m_fieldIndex.contains(col.name.toUpper()))
                continue; // a repeated name: the first column wins
            auto f = std::unique_ptr<Field>(new Field(this, col.name, Field::Kind::Data, col.type, col.length));
            f->m_index = int(m_fields.size());
            m_fieldIndex.insert(col.name.toUpper(), f->m_index);
            m_fields.push_back(std::move(f));
        }
        for (auto &f : extra) {
            f->m_index = int(m_fields.size());
            m_fieldIndex.insert(f->m_name.toUpper(), f->m_index);
            m_fields.push_back(std::move(f));
        }
    }
    for (auto &f : m_fields) {
        if (f->m_kind != Field::Kind::Data)
            continue;
        const int c = select.columnIndex(f->m_name);
        if (c < 0)
            throw Error(QStringLiteral("%1: поле '%2' не найдено").arg(m_name, f->m_name));
        const ColumnInfo &col = select.column(c);
        f->m_column = c;
        f->m_relation = col.relation;
        f->m_origin = col.field;
        f->m_scale = col.scale;
        if (f->m_type == ColumnInfo::Type::Other)
            f->m_type = col.type;
        if (f->m_size == 0)
            f->m_size = col.length;
    }
}

DataSet::Row DataSet::readRow(const Statement &select) const {
    Row row(m_fields.size());
    for (const auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data)
            row[size_t(f->m_index)] = select.value(f->m_column);
    return row;
}

void DataSet::calculate(Row &row) {
    bool any = false;
    for (auto &f : m_fields) {
        if (f->m_kind == Field::Kind::Calculated) {
            row[size_t(f->m_index)] = QVariant();
            any = true;
        } else if (f->m_kind == Field::Kind::Lookup) {
            QVariant v;
            if (f->lookupDataSet) {
                if (Field *key = findField(f->lookupKeyField))
                    v = f->lookupDataSet->Lookup(f->lookupKeyFieldOfLookup, row[size_t(key->m_index)],
                                                 f->lookupResultField);
            }
            row[size_t(f->m_index)] = v;
        }
    }
    if (!any || !OnCalcFields)
        return;
    Row *previousRow = m_calcRow;
    const bool previous = m_inCalc;
    m_calcRow = &row;
    m_inCalc = true;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_calcRow = previousRow;
        m_inCalc = previous;
        throw;
    }
    m_calcRow = previousRow;
    m_inCalc = previous;
}

void DataSet::openRows(bool firstRowPending) {
    if (!m_select)
        m_select = std::make_unique<Statement>(*m_transaction, SelectSQL, StatementKind::DataSet);
    else if (m_select->sql() != SelectSQL)
        m_select->setSql(SelectSQL);
    Statement &st = *m_select;
    if (!st.prepare())
        Abort();
    const Row *master = nullptr;
    DataSet *masterSet = m_master ? m_master->dataSet() : nullptr;
    if (masterSet && masterSet->isActive())
        master = masterSet->currentRowValues();
    for (const QString &p : st.paramNames()) {
        Field *mf = masterSet ? masterSet->findField(p) : nullptr;
        if (mf && (master || masterSet->isEditing()))
            st.setParam(p, mf->value());
        else
            st.setParam(p, m_params.value(p));
    }
    if (!st.execute())
        Abort();
    bindFields(st);
    std::vector<Row> rows;
    std::vector<Bookmark> marks;
    for (; !st.eof(); st.next()) {
        rows.push_back(readRow(st));
        marks.push_back(m_nextBookmark++);
    }
    st.close();
    m_calculationPending = m_rowCalculationPending = false;
    for (size_t i = firstRowPending && !rows.empty() ? 1 : 0; i < rows.size(); ++i)
        calculate(rows[i]);
    if (firstRowPending && !rows.empty())
        m_calculationPending = m_rowCalculationPending = true;
    m_rows = std::move(rows);
    m_bookmarks = std::move(marks);
}

const DataSet::Row *DataSet::currentRowValues() const {
    if (isEditing())
        return &m_buffer;
    if (m_rows.empty())
        return nullptr;
    return &m_rows[size_t(m_current)];
}

void DataSet::Open() {
    if (isActive())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    openRows(m_calculationHeld > 0);
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    setState(DataSetState::Browse);
    notify([](DataSetObserver *o) {
        o->stateChanged();
        o->dataSetChanged();
    });
    if (AfterOpen)
        AfterOpen(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Close() {
    if (!isActive())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    if (isEditing())
        Cancel();
    m_rows.clear();
    m_bookmarks.clear();
    m_calculationPending = m_rowCalculationPending = false;
    m_current = 0;
    m_bof = m_eof = true;
    setState(DataSetState::Inactive);
    notify([](DataSetObserver *o) {
        o->stateChanged();
        o->dataSetChanged();
    });
    if (AfterClose)
        AfterClose(*this);
}

void DataSet::ReopenLocate(const QVariant &key) {
    Close();
    Open();
    if (!KeyField.isEmpty() && !isNullValue(key))
        Locate(KeyField, key);
}

void DataSet::Refresh() {
    checkBrowseMode();
    const QVariant key = (!KeyField.isEmpty() && findField(KeyField) && !m_rows.empty())
                             ? FieldByName(KeyField).value()
                             : QVariant();
    const int oldIndex = m_current;
    openRows();
    m_current = 0;
    if (!m_rows.empty()) {
        m_current = std::min(oldIndex, int(m_rows.size()) - 1);
        if (key.isValid()) {
            const int k = FieldByName(KeyField).m_index;
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (sameValue(m_rows[i][size_t(k)], key)) {
                    m_current = int(i);
                    break;
                }
        }
    }
    m_bof = m_current == 0;
    m_eof = m_rows.empty();
    notify([](DataSetObserver *o) { o->dataSetChanged(); });
}

void DataSet::RefreshRecord() {
    const StatementUse use(*this);
    checkBrowseMode();
    if (m_rows.empty())
        return;
    refreshRow(m_rows[size_t(m_current)]);
    calculate(m_rows[size_t(m_current)]);
    m_calculationPending = m_rowCalculationPending = false;
    notify([this](DataSetObserver *o) { o->rowChanged(m_current); });
}

void DataSet::setCurrent(int row, bool scrollEvents) {
    if (scrollEvents && BeforeScroll)
        BeforeScroll(*this);
    calculatePendingRow();
    m_current = row;
    if (!m_rows.empty())
        calculate(m_rows[size_t(m_current)]);
    notify([](DataSetObserver *o) { o->currentChanged(); });
    if (scrollEvents && AfterScroll)
        AfterScroll(*this);
}

void DataSet::First() {
    checkBrowseMode();
    m_bof = true;
    m_eof = m_rows.empty();
    setCurrent(0, true);
}

void DataSet::Last() {
    checkBrowseMode();
    m_eof = true;
    m_bof = m_rows.empty();
    setCurrent(m_rows.empty() ? 0 : int(m_rows.size()) - 1, true);
}

void DataSet::Next() { MoveBy(1); }

void DataSet::Prior() { MoveBy(-1); }

void DataSet::MoveBy(int distance) {
    checkBrowseMode();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    const int target = std::clamp(m_current + distance, 0, int(m_rows.size()) - 1);
    m_bof = distance < 0 && m_current + distance < 0;
    m_eof = distance > 0 && m_current + distance >= int(m_rows.size());
    if (target == m_current)
        return;
    setCurrent(target, true);
}

void DataSet::setRecNo(int recNo) {
    checkBrowseMode();
    if (recNo < 1 || recNo > int(m_rows.size()) || recNo - 1 == m_current)
        return;
    m_bof = m_eof = false;
    setCurrent(recNo - 1, true);
}

DataSet::Bookmark DataSet::bookmark() const { return m_rows.empty() ? 0 : m_bookmarks[size_t(m_current)]; }

bool DataSet::gotoBookmark(Bookmark bookmark) {
    checkBrowseMode();
    const auto it = std::find(m_bookmarks.begin(), m_bookmarks.end(), bookmark);
    if (it == m_bookmarks.end())
        return false;
    m_bof = m_eof = false;
    setCurrent(int(it - m_bookmarks.begin()), true);
    return true;
}

bool DataSet::Locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive,
                     bool partialKey) {
    checkBrowseMode();
    std::vector<int> idx;
    for (const QString &n : fieldNames)
        idx.push_back(FieldByName(n).m_index);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool all = true;
        for (size_t i = 0; i < idx.size() && all; ++i) {
            const QVariant &have = m_rows[r][size_t(idx[i])];
            const QVariant want = i < size_t(values.size()) ? values[qsizetype(i)] : QVariant();
            if (have.typeId() == QMetaType::QString && want.typeId() == QMetaType::QString) {
                const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = partialKey ? have.toString().startsWith(want.toString(), cs)
                                 : have.toString().compare(want.toString(), cs) == 0;
            } else {
                all = sameValue(have, want) ||
                      (!isNullValue(have) && !isNullValue(want) && have.toString() == want.toString());
            }
        }
        if (all) {
            m_bof = m_eof = false;
            if (int(r) != m_current)
                setCurrent(int(r), true);
            return true;
        }
    }
    return false;
}

QVariant DataSet::Lookup(const QString &keyField, const QVariant &key, const QString &resultField) const {
    const Field *k = findField(keyField);
    const Field *res = findField(resultField);
    if (!k || !res || isNullValue(key))
        return {};
    for (const Row &r : m_rows)
        if (sameValue(r[size_t(k->m_index)], key) ||
            (!isNullValue(r[size_t(k->m_index)]) && r[size_t(k->m_index)].toString() == key.toString()))
            return r[size_t(res->m_index)];
    return {};
}

void DataSet::setState(DataSetState s) {
    static quint64 serials = 0;
    m_state = s;
    m_stateSerial = ++serials;
}

void DataSet::changeState(DataSetState s) {
    setState(s);
    notify([](DataSetObserver *o) { o->stateChanged(); });
}

void DataSet::startInsert(bool append) {
    const StatementUse use(*this);
    checkBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    calculatePendingRow();
    const int at = (append || m_rows.empty()) ? int(m_rows.size()) : m_current;
    m_buffer.assign(m_fields.size(), QVariant());
    m_oldValues.assign(m_fields.size(), QVariant());
    m_rows.insert(m_rows.begin() + at, m_buffer);
    m_bookmarks.insert(m_bookmarks.begin() + at, m_nextBookmark++);
    m_insertRow = at;
    m_current = at;
    setState(DataSetState::Insert);
    m_bof = m_eof = false;
    notify([at](DataSetObserver *o) {
        o->rowInserted(at);
        o->stateChanged();
        o->currentChanged();
    });
    try {
        if (keyGeneration == KeyGeneration::OnNewRecord)
            takeGeneratedKey(m_buffer);
        calculate(m_buffer);
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        Cancel();
        throw;
    }
    // Values set by OnNewRecord are defaults, not the user's changes.
    m_modified = false;
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
    if (m_controlsDisabled == 0 && m_pendingReopenOfDetails)
        m_pendingReopenOfDetails = false;
}

void DataSet::Insert() { startInsert(false); }

void DataSet::Append() { startInsert(true); }

void DataSet::Edit() {
    checkActive();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    m_buffer = m_rows[size_t(m_current)];
    m_oldValues = m_buffer;
    m_modified = false;
    changeState(DataSetState::Edit);
    if (AfterEdit)
        AfterEdit(*this);
}

template <class F> void DataSet::inOperation(F f) {
    ++m_operationDepth;
    try {
        f();
    } catch (...) {
        if (--m_operationDepth == 0)
            m_refreshPending = false;
        throw;
    }
    if (--m_operationDepth == 0 && m_refreshPending) {
        m_refreshPending = false;
        if (isActive())
            Refresh();
    }
}

void DataSet::RefreshDeferred() {
    if (m_operationDepth > 0) {
        m_refreshPending = true;
        return;
    }
    Refresh();
}

void DataSet::fieldChanged(Field &f) { inOperation([&] { notifyFieldChange(f); }); }

void DataSet::notifyFieldChange(Field &f) {
    m_modified = false;
    for (const auto &field : m_fields)
        if (field->m_kind == Field::Kind::Data &&
            !sameValue(m_buffer[size_t(field->m_index)], m_oldValues[size_t(field->m_index)])) {
            m_modified = true;
            break;
        }
    if (f.OnChange)
        f.OnChange(f);
    if (m_calculationHeld > 0)
        m_calculationPending = true;
    else
        calculate(m_buffer);
    m_changedField = &f;
    notify([this](DataSetObserver *o) { o->rowChanged(m_current); });
    m_changedField = nullptr;
}

QVariant &DataSet::bufferValue(int fieldIndex) { return m_buffer[size_t(fieldIndex)]; }

void DataSet::calculateHeldRecord() {
    if (!m_calculationPending)
        return;
    m_calculationPending = false;
    if (isEditing())
        calculate(m_buffer);
    else
        calculatePendingRow();
}

void DataSet::calculatePendingRow() {
    if (!m_rowCalculationPending)
        return;
    m_rowCalculationPending = false;
    if (!isEditing())
        m_calculationPending = false;
    if (!m_rows.empty())
        calculate(m_rows[size_t(m_current)]);
}

void DataSet::releaseCalculation() {
    if (m_calculationHeld == 0 || --m_calculationHeld > 0 || !m_calculationPending)
        return;
    calculateHeldRecord();
    if (isEditing() || !m_rows.empty())
        notify([this](DataSetObserver *o) { o->rowChanged(m_current); });
}

void DataSet::releaseStatements() {
    if (m_statementsKept > 0 && --m_statementsKept == 0)
        m_statements.clear();
}

Statement &DataSet::statementFor(Transaction &transaction, const QString &sql, StatementKind kind) {
    if (m_statementsKept == 0) {
        m_transient.push_back(std::make_unique<Statement>(transaction, sql, kind));
        if (m_statementUsers == 0) {
            // Not inside an operation: the statement lives until the next one ends.
            std::unique_ptr<Statement> last = std::move(m_transient.back());
            m_transient.clear();
            m_transient.push_back(std::move(last));
        }
        return *m_transient.back();
    }
    for (const auto &st : m_statements) {
        // Most texts are the data set's own, shared with the statement made of them: the same
        // characters are not compared again.
        const QString &text = st->sql();
        if (st->transaction() == &transaction && st->kind() == kind && text.size() == sql.size() &&
            (text.constData() == sql.constData() || text == sql)) {
            st->close();
            st->clearParams();
            return *st;
        }
    }
    // Statements whose transaction is gone are dropped, and the oldest beyond a few (an update of
    // the changed fields only has a text of its own for each set of them).
    constexpr size_t kKept = 8;
    std::erase_if(m_statements, [](const auto &st) { return st->transaction() == nullptr; });
    if (m_statements.size() >= kKept)
        m_statements.erase(m_statements.begin());
    m_statements.push_back(std::make_unique<Statement>(transaction, sql, kind));
    return *m_statements.back();
}

void DataSet::takeGeneratedKey(Row &row) {
    if (GeneratorName.isEmpty() || KeyField.isEmpty())
        return;
    Field *key = findField(KeyField);
    if (!key || !isNullValue(row[size_t(key->m_index)]))
        return;
    Transaction &tr = m_updateTransaction ? *m_updateTransaction : *m_transaction;
    Statement &st = statementFor(tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(identifier(GeneratorName)),
                                 StatementKind::DataSet);
    if (!st.execute())
        Abort();
    row[size_t(key->m_index)] = st.value(0);
    st.close();
}

QString DataSet::insertSql() const {
    if (!InsertSQL.isEmpty())
        return InsertSQL;
    if (TableName.isEmpty())
        throw Error(QStringLiteral("Набор данных %1 не может добавлять записи.").arg(m_name));
    QStringList columns, values;
    for (const auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data && !f->m_readOnly &&
            f->m_relation.compare(TableName, Qt::CaseInsensitive) == 0) {
            columns << identifier(f->m_origin);
            values << QLatin1Char(':') + identifier(f->m_name);
        }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(identifier(TableName), columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

QString DataSet::updateSql() const {
    if (!UpdateSQL.isEmpty() && !updateChangedFieldsOnly)
        return UpdateSQL;
    if (TableName.isEmpty() || KeyField.isEmpty())
        throw Error(QStringLiteral("Набор данных %1 не может изменять записи.").arg(m_name));
    QStringList sets;
    for (const auto &f : m_fields) {
        if (f->m_kind != Field::Kind::Data || f->m_readOnly ||
            f->m_relation.compare(TableName, Qt::CaseInsensitive) != 0)
            continue;
        if (updateChangedFieldsOnly &&
            sameValue(m_buffer[size_t(f->m_index)], m_oldValues[size_t(f->m_index)]))
            continue;
        sets << identifier(f->m_origin) + QStringLiteral(" = :") + identifier(f->m_name);
    }
    if (sets.isEmpty())
        return {};
    const Field &key = FieldByName(KeyField);
    return QStringLiteral("update %1 set %2 where %3 = :OLD_%4")
        .arg(identifier(TableName), sets.join(QLatin1String(", ")), identifier(key.m_origin.isEmpty() ? key.m_name : key.m_origin),
             identifier(key.m_name));
}

void DataSet::bindRow(Statement &st, const Row &row, const Row *old) const {
    for (const QString &p : st.paramNames()) {
        if (p.startsWith(QLatin1String("OLD_"))) {
            if (const Field *f = findField(p.mid(4)); f && old) {
                st.setParam(p, (*old)[size_t(f->m_index)]);
                continue;
            }
        }
        if (const Field *f = findField(p))
            st.setParam(p, row[size_t(f->m_index)]);
        else
            st.setParam(p, m_params.value(p));
    }
}

void DataSet::refreshRow(Row &row) {
    QString sql = RefreshSQL;
    if (sql.isEmpty() && !TableName.isEmpty() && !KeyField.isEmpty()) {
        QStringList columns;
        for (const auto &f : m_fields)
            if (f->m_kind == Field::Kind::Data && f->m_relation.compare(TableName, Qt::CaseInsensitive) == 0)
                columns << identifier(f->m_origin) + QLatin1Char(' ') + identifier(f->m_name);
        const Field &key = FieldByName(KeyField);
        sql = QStringLiteral("select %1 from %2 where %3 = :OLD_%4")
                  .arg(columns.join(QLatin1String(", ")), identifier(TableName),
                       identifier(key.m_origin.isEmpty() ? key.m_name : key.m_origin), identifier(key.m_name));
    }
    if (sql.isEmpty())
        return;
    Transaction &tr = m_updateTransaction ? *m_updateTransaction : *m_transaction;
    Statement &st = statementFor(tr, sql, StatementKind::DataSet);
    bindRow(st, row, &row);
    if (!st.execute())
        Abort();
    if (!st.eof()) {
        for (int c = 0; c < st.columnCount(); ++c)
            if (Field *f = findField(st.column(c).name); f && f->m_kind == Field::Kind::Data)
                row[size_t(f->m_index)] = st.value(c);
    }
    st.close();
}

void DataSet::UpdateRecord() {
    if (!isEditing())
        return;
    const auto observers = m_observers;
    for (DataSetObserver *o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end())
            o->updateRecord();
}

void DataSet::Post() {
    const StatementUse use(*this);
    inOperation([this] { postRecord(); });
}

void DataSet::postRecord() {
    checkActive();
    if (!isEditing())
        return;
    UpdateRecord();
    if (!isEditing())
        return;
    calculateHeldRecord();
    if (BeforePost)
        BeforePost(*this);
    for (const auto &f : m_fields)
        if (f->m_kind == Field::Kind::Data && f->m_required && isNullValue(m_buffer[size_t(f->m_index)]))
            throw Error(QStringLiteral("Поле '%1' должно иметь значение").arg(f->displayLabel()));
    const bool inserting = m_state == DataSetState::Insert;
    Transaction &tr = m_updateTransaction ? *m_updateTransaction : *m_transaction;
    Row row = m_buffer;
    try {
        if (inserting && keyGeneration == KeyGeneration::BeforePost)
            takeGeneratedKey(row);
        const QString sql = inserting ? insertSql() : updateSql();
        if (!sql.isEmpty()) {
            // The data set's insert, update and delete run as plain queries, so that the error
            // translation's rules for written rows (unique keys, references, required values)
            // apply to a post as to any other write.
            Statement &st = statementFor(tr, sql, StatementKind::Query);
            bindRow(st, row, &m_oldValues);
            // A swallowed error fails the post silently: the record stays in edit.
            if (!st.execute())
                Abort();
        }
        if (refreshAfterPost && (!RefreshSQL.isEmpty() || (!TableName.isEmpty() && !KeyField.isEmpty())))
            refreshRow(row);
        if (commitRetainingAfterPost)
            tr.commitRetaining();
    } catch (const AbortError &) {
        throw;
    } catch (const Error &e) {
        if (OnPostError && OnPostError(*this, e) == PostErrorAction::Abort)
            Abort();
        throw;
    }
    calculate(row);
    m_rows[size_t(m_current)] = std::move(row);
    m_rowCalculationPending = false;
    m_buffer.clear();
    m_oldValues.clear();
    m_insertRow = -1;
    m_modified = false;
    changeState(DataSetState::Browse);
    notify([this](DataSetObserver *o) {
        o->rowChanged(m_current);
        o->currentChanged();
    });
    if (AfterPost)
        AfterPost(*this);
}

void DataSet::Cancel() {
    if (!isEditing())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const bool inserting = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_oldValues.clear();
    m_modified = false;
    m_calculationPending = false;
    setState(DataSetState::Browse);
    // The row as Open read it is calculated now, or when a held calculation runs.
    if (m_rowCalculationPending) {
        if (m_calculationHeld > 0)
            m_calculationPending = true;
        else
            calculatePendingRow();
    }
    if (inserting && m_insertRow >= 0) {
        const int at = m_insertRow;
        m_rows.erase(m_rows.begin() + at);
        m_bookmarks.erase(m_bookmarks.begin() + at);
        m_insertRow = -1;
        m_current = m_rows.empty() ? 0 : std::min(at, int(m_rows.size()) - 1);
        m_eof = m_rows.empty();
        notify([at](DataSetObserver *o) { o->rowRemoved(at); });
    }
    notify([this](DataSetObserver *o) {
        o->stateChanged();
        o->rowChanged(m_current);
        o->currentChanged();
    });
    if (AfterCancel)
        AfterCancel(*this);
}

void DataSet::Delete() {
    const StatementUse use(*this);
    checkActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        Cancel();
    if (m_rows.empty())
        throw Error(QStringLiteral("Набор данных %1 пуст.").arg(m_name));
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    QString sql = DeleteSQL;
    if (sql.isEmpty()) {
        if (TableName.isEmpty() || KeyField.isEmpty())
            throw Error(QStringLiteral("Набор данных %1 не может удалять записи.").arg(m_name));
        const Field &key = FieldByName(KeyField);
        sql = QStringLiteral("delete from %1 where %2 = :OLD_%3")
                  .arg(identifier(TableName), identifier(key.m_origin.isEmpty() ? key.m_name : key.m_origin),
                       identifier(key.m_name));
    }
    Transaction &tr = m_updateTransaction ? *m_updateTransaction : *m_transaction;
    {
        Statement &st = statementFor(tr, sql, StatementKind::Query); // a write, as the post's statements
        const Row &row = m_rows[size_t(m_current)];
        bindRow(st, row, &row);
        if (!st.execute())
            Abort();
    }
    if (commitRetainingAfterPost)
        tr.commitRetaining();
    const int at = m_current;
    m_calculationPending = m_rowCalculationPending = false;
    m_rows.erase(m_rows.begin() + at);
    m_bookmarks.erase(m_bookmarks.begin() + at);
    m_current = m_rows.empty() ? 0 : std::min(at, int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    notify([at](DataSetObserver *o) {
        o->rowRemoved(at);
        o->currentChanged();
    });
    if (!m_rows.empty())
        calculate(m_rows[size_t(m_current)]);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---------------------------------------------------------------------------------------------
// DataSource

DataSource::DataSource(DataSet *dataSet) { setDataSet(dataSet); }

DataSource::~DataSource() {
    setDataSet(nullptr);
    for (DataSet *d : m_details)
        d->m_master = nullptr;
}

void DataSource::setDataSet(DataSet *dataSet) {
    if (m_dataSet)
        m_dataSet->removeObserver(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addObserver(this);
}

void DataSource::addDetail(DataSet *d) { m_details.push_back(d); }

void DataSource::removeDetail(DataSet *d) { m_details.erase(std::remove(m_details.begin(), m_details.end(), d), m_details.end()); }

void DataSource::reopenDetails() {
    for (DataSet *d : m_details) {
        if (!m_dataSet || !m_dataSet->isActive()) {
            d->Close();
            continue;
        }
        if (d->isEditing())
            d->Cancel();
        d->Close();
        d->Open();
    }
}

void DataSource::dataSetDestroyed(DataSet &) {
    m_dataSet = nullptr;
}

void DataSource::dataSetChanged() {
    reopenDetails();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

void DataSource::stateChanged() {
    if (OnStateChange)
        OnStateChange(*this);
}

void DataSource::rowChanged(int) {
    if (OnDataChange)
        OnDataChange(*this, m_dataSet ? m_dataSet->m_changedField : nullptr);
}

void DataSource::currentChanged() {
    reopenDetails();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

} // namespace Platform::Db

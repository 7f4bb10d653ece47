#include "data_set_model.h"

#include "query_services.h"

namespace Platform::Ui {

LookupList::LookupList(Db::DataSet &list, QString keyField, QString listField, std::function<void()> changed)
    : m_list(&list), m_keyField(std::move(keyField)), m_listField(std::move(listField)), m_changed(std::move(changed)) {
    m_list->addObserver(this);
}

LookupList::~LookupList() { stopObserving(); }

int LookupList::rowOf(const QVariant &key) const {
    if (!m_list || !m_list->isActive() || !key.isValid() || key.isNull())
        return -1;
    if (!m_indexed) {
        m_rowOfKey.clear();
        if (const Db::Field *k = m_list->findField(m_keyField))
            for (int r = m_list->RecordCount() - 1; r >= 0; --r) // the first row of a key wins
                if (const QVariant v = k->valueAt(r); v.isValid() && !v.isNull())
                    m_rowOfKey.insert(v.toString(), r);
        m_indexed = true;
    }
    return m_rowOfKey.value(key.toString(), -1);
}

QString LookupList::textOf(const QVariant &key) const {
    const int row = rowOf(key);
    const Db::Field *text = row >= 0 ? m_list->findField(m_listField) : nullptr;
    return text ? text->textAt(row) : QString();
}

void LookupList::listChanged() {
    m_indexed = false;
    m_rowOfKey.clear();
    if (m_changed)
        m_changed();
}

void LookupList::dataSetDestroyed(Db::DataSet &) {
    m_list = nullptr;
    listChanged();
}

DataSetModel::DataSetModel(Db::DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet) {
    m_dataSet->addObserver(this);
    m_columns = visibleColumns();
    m_captions = columnCaptions();
    m_rows = dataSetRows();
}

DataSetModel::~DataSetModel() { stopObserving(); }

std::vector<int> DataSetModel::visibleColumns() const {
    std::vector<int> columns;
    for (int i = 0; i < m_dataSet->fieldCount(); ++i)
        if (m_dataSet->field(i).isVisible())
            columns.push_back(i);
    return columns;
}

QStringList DataSetModel::columnCaptions() const {
    QStringList captions;
    for (int i : m_columns)
        captions << m_dataSet->field(i).displayLabel();
    return captions;
}

int DataSetModel::dataSetRows() const { return m_dataSet->isActive() ? m_dataSet->RecordCount() : 0; }

Db::Field *DataSetModel::fieldOfColumn(int column) const {
    if (column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return &m_dataSet->field(m_columns[size_t(column)]);
}

int DataSetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

void DataSetModel::setCheckFields(const QStringList &names) {
    m_checkFields.clear();
    for (const QString &n : names)
        m_checkFields << n.toUpper();
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetModel::setLookup(const QString &field, Db::DataSet &list, const QString &keyField,
                             const QString &listField) {
    const QString name = field.toUpper();
    std::erase_if(m_lookups, [&](const auto &l) { return l.first == name; });
    m_lookups.emplace_back(name, std::make_unique<LookupList>(list, keyField, listField,
                                                              [this, name] { lookupChanged(name); }));
    lookupChanged(name);
}

const LookupList *DataSetModel::lookupOf(const Db::Field &field) const {
    if (&field.dataSet() != m_dataSet)
        return nullptr;
    const QString name = field.name().toUpper();
    for (const auto &[n, lookup] : m_lookups)
        if (n == name)
            return lookup.get();
    return nullptr;
}

QString DataSetModel::shownText(const Db::Field &field, int row) const {
    if (const LookupList *lookup = lookupOf(field))
        return lookup->textOf(field.valueAt(row));
    return field.textAt(row);
}

QVariant DataSetModel::orderValue(const Db::Field &field, int row) const {
    if (const LookupList *lookup = lookupOf(field)) {
        const int place = lookup->rowOf(field.valueAt(row));
        return place < 0 ? QVariant() : QVariant(place);
    }
    return field.valueAt(row);
}

// A list that changed changes every shown text of its column.
void DataSetModel::lookupChanged(const QString &field) {
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_dataSet->field(m_columns[size_t(c)]).name().toUpper() == field) {
            if (m_rows > 0)
                Q_EMIT dataChanged(index(0, c), index(m_rows - 1, c));
            return;
        }
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const Db::Field *f = fieldOfColumn(index.column());
    if (!f)
        return {};
    if (role == ValueRole)
        return f->valueAt(index.row());
    if (m_checkFields.contains(f->name().toUpper())) {
        if (role == Qt::CheckStateRole) {
            const QVariant v = f->valueAt(index.row());
            const bool on = v.isValid() && !v.isNull() && v.toString().trimmed() != QLatin1String("0") &&
                            !v.toString().trimmed().isEmpty();
            return on ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::DisplayRole)
            return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return QVariant(shownText(*f, index.row()));
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || m_readOnly)
        return false;
    Db::Field *f = fieldOfColumn(index.column());
    if (!f)
        return false;
    // A check box writes 1 when ticked and 0 when cleared.
    if (role == Qt::CheckStateRole && m_checkFields.contains(f->name().toUpper()))
        return RunShowingErrors([&] {
            if (m_dataSet->currentRow() != index.row())
                m_dataSet->setRecNo(index.row() + 1);
            m_dataSet->Edit();
            f->setValue(value.toInt() == Qt::Checked ? 1 : 0);
        });
    if (role == ValueRole)
        return RunShowingErrors([&] {
            if (m_dataSet->currentRow() != index.row())
                m_dataSet->setRecNo(index.row() + 1);
            m_dataSet->Edit();
            f->setValue(value);
        });
    if (role != Qt::EditRole)
        return false;
    return RunShowingErrors([&] {
        if (m_dataSet->currentRow() != index.row())
            m_dataSet->setRecNo(index.row() + 1);
        m_dataSet->Edit();
        f->setText(value.toString());
    });
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const Db::Field *f = fieldOfColumn(index.column());
    const bool editable = f && !m_readOnly && !f->isReadOnly() && f->kind() == Db::Field::Kind::Data;
    // A flag shown as a check box is ticked or cleared with the mouse, never typed as text.
    if (f && m_checkFields.contains(f->name().toUpper()))
        return editable ? fl | Qt::ItemIsUserCheckable : fl;
    if (editable)
        fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        const Db::Field *f = fieldOfColumn(section);
        if (!f)
            return {};
        if (const auto own = m_headerTexts.constFind(f->name()); own != m_headerTexts.cend())
            return *own;
        const QString label = f->displayLabel();
        // A label given after the data set told its rows (in its AfterOpen) reaches the views once
        // this call has returned.
        if (section < m_captions.size() && m_captions[section] != label && !m_captionsQueued) {
            m_captionsQueued = true;
            auto *self = const_cast<DataSetModel *>(this);
            QMetaObject::invokeMethod(self, [self] {
                self->m_captionsQueued = false;
                self->followCaptions();
            }, Qt::QueuedConnection);
        }
        return label;
    }
    return section + 1;
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    const Db::Field *f = fieldOfColumn(section);
    if (!f)
        return false;
    m_headerTexts.insert(f->name(), value.toString());
    Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void DataSetModel::dataSetChanged() {
    std::vector<int> columns = visibleColumns();
    if (columns != m_columns || m_columns.empty()) {
        beginResetModel();
        m_columns = std::move(columns);
        m_captions = columnCaptions();
        m_rows = dataSetRows();
        endResetModel();
    } else {
        followCaptions();
        if (m_rows > 0) {
            beginRemoveRows({}, 0, m_rows - 1);
            m_rows = 0;
            endRemoveRows();
        }
        if (const int rows = dataSetRows(); rows > 0) {
            beginInsertRows({}, 0, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
    }
    Q_EMIT currentRecordChanged(m_dataSet->currentRow());
}

void DataSetModel::stateChanged() {
    followCaptions();
    Q_EMIT currentRecordChanged(m_dataSet->currentRow());
}

// The headers are read again whenever a caption differs from what the views last read.
void DataSetModel::followCaptions() {
    if (QStringList captions = columnCaptions(); captions != m_captions) {
        m_captions = std::move(captions);
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    }
}

void DataSetModel::rowChanged(int row) {
    if (row >= 0 && row < rowCount() && !m_columns.empty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

// The data set has already changed its rows when it reports them: a reset keeps every view
// consistent without asking for rows that are gone.
void DataSetModel::rowInserted(int) { dataSetChanged(); }

void DataSetModel::rowRemoved(int) { dataSetChanged(); }

void DataSetModel::currentChanged() {
    followCaptions();
    Q_EMIT currentRecordChanged(m_dataSet->currentRow());
}

} // namespace Platform::Ui

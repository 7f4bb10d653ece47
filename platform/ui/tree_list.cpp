#include "tree_list.h"

namespace Platform::Ui {

DbTreeList::DbTreeList(Db::DataSet &dataSet, QString keyField, QString parentField, QStringList shownFields,
                       QWidget *parent)
    : QTreeWidget(parent), m_dataSet(&dataSet), m_keyField(std::move(keyField)), m_parentField(std::move(parentField)),
      m_shownFields(std::move(shownFields)) {
    setColumnCount(int(m_shownFields.size()));
    m_dataSet->addObserver(this);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        if (m_syncing || !item || !m_dataSet->isActive())
            return;
        m_syncing = true;
        try {
            m_dataSet->Locate(m_keyField, item->data(0, Qt::UserRole));
        } catch (const Db::Error &) {
            // a pending edit that cannot be posted keeps the record; the focus goes back below
        }
        m_syncing = false;
        currentChanged();
    });
    rebuild();
}

DbTreeList::~DbTreeList() { stopObserving(); }

QTreeWidgetItem *DbTreeList::itemOfKey(const QVariant &key) const { return m_items.value(key.toString()); }

void DbTreeList::rebuild() {
    m_syncing = true;
    clear();
    m_items.clear();
    if (m_dataSet->isActive() && m_dataSet->RecordCount() > 0) {
        QStringList headers;
        for (const QString &f : m_shownFields)
            headers << m_dataSet->FieldByName(f).displayLabel();
        setHeaderLabels(headers);
        const Db::Field &key = m_dataSet->FieldByName(m_keyField);
        const Db::Field &parentKey = m_dataSet->FieldByName(m_parentField);
        std::vector<QTreeWidgetItem *> rows;
        for (int r = 0; r < m_dataSet->RecordCount(); ++r) {
            QStringList texts;
            for (const QString &f : m_shownFields)
                texts << m_dataSet->FieldByName(f).textAt(r);
            auto *item = new QTreeWidgetItem(texts);
            item->setData(0, Qt::UserRole, key.valueAt(r));
            m_items.insert(key.valueAt(r).toString(), item);
            rows.push_back(item);
        }
        QHash<QString, QString> parentOf;
        for (int r = 0; r < m_dataSet->RecordCount(); ++r)
            if (parentKey.valueAt(r).isValid())
                parentOf.insert(key.valueAt(r).toString(), parentKey.valueAt(r).toString());
        // Whether following the parents from this row comes back to it (bad data: a loop).
        const auto inLoop = [&](const QString &k) {
            QString at = k;
            for (qsizetype steps = 0; steps <= parentOf.size(); ++steps) {
                const auto it = parentOf.constFind(at);
                if (it == parentOf.constEnd())
                    return false;
                at = *it;
                if (at == k)
                    return true;
            }
            return true;
        };
        for (int r = 0; r < m_dataSet->RecordCount(); ++r) {
            const QVariant p = parentKey.valueAt(r);
            QTreeWidgetItem *parentItem = p.isValid() ? m_items.value(p.toString()) : nullptr;
            // A row whose parent is missing, or that lies on a loop of parents, is a root.
            if (parentItem && !inLoop(key.valueAt(r).toString()))
                parentItem->addChild(rows[size_t(r)]);
            else
                addTopLevelItem(rows[size_t(r)]);
        }
    }
    m_syncing = false;
    currentChanged();
}

void DbTreeList::currentChanged() {
    if (m_syncing)
        return;
    m_syncing = true;
    QTreeWidgetItem *item = nullptr;
    if (m_dataSet->isActive() && m_dataSet->RecordCount() > 0)
        item = itemOfKey(m_dataSet->FieldByName(m_keyField).value());
    setCurrentItem(item);
    m_syncing = false;
}

} // namespace Platform::Ui

#pragma once

#include <platform/db/data_set.h>

#include <QTreeWidget>

namespace Platform::Ui {

// A tree over one data set's rows: each row hangs under the row whose key equals its parent key
// (a row whose parent is missing or null is a root). Columns show the given fields' texts. The
// current item follows the data set's current record and moves it when the user picks an item.
class DbTreeList : public QTreeWidget, public Db::DataSetObserver {
    Q_OBJECT
public:
    DbTreeList(Db::DataSet &dataSet, QString keyField, QString parentField, QStringList shownFields,
               QWidget *parent = nullptr);
    ~DbTreeList() override;

    // The item of a key, null when absent.
    QTreeWidgetItem *itemOfKey(const QVariant &key) const;

    void dataSetChanged() override { rebuild(); }
    void stateChanged() override {}
    void rowChanged(int) override { rebuild(); }
    void rowInserted(int) override { rebuild(); }
    void rowRemoved(int) override { rebuild(); }
    void currentChanged() override;

private:
    void rebuild();
    Db::DataSet *m_dataSet; // not owned
    QString m_keyField, m_parentField;
    QStringList m_shownFields;
    QHash<QString, QTreeWidgetItem *> m_items; // by key text
    bool m_syncing = false;
};

} // namespace Platform::Ui

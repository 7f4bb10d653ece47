#pragma once

#include <platform/db/data_set.h>

#include <QTreeWidget>

namespace Platform::Ui {

// The edit panel of a record: named rows, each a caption and the text of one field of the
// current record, grouped under categories that expand and collapse. Editing a row's value
// writes the field's text through the data set (a browsing data set goes into edit).
class DbVerticalGrid : public QTreeWidget, public Db::DataSetObserver {
    Q_OBJECT
public:
    explicit DbVerticalGrid(Db::DataSet &dataSet, QWidget *parent = nullptr);
    ~DbVerticalGrid() override;

    // A category row; its name finds it again.
    QTreeWidgetItem *addCategory(const QString &name, const QString &caption);
    // A row of one field under a category (or at the top with an empty category name).
    QTreeWidgetItem *addRow(const QString &name, const QString &fieldName, const QString &caption,
                            const QString &category = {});
    QTreeWidgetItem *row(const QString &name) const;
    QString fieldOfRow(const QString &name) const;
    // The shown value of a row.
    QString rowText(const QString &name) const;
    // Sets a row's value as a user would type it; false (after the message) when refused.
    bool setRowText(const QString &name, const QString &text);

    void dataSetChanged() override { reload(); }
    void stateChanged() override {}
    void rowChanged(int row) override;
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override { reload(); }

private:
    void reload();
    Db::DataSet *m_dataSet; // not owned
    bool m_loading = false;
};

} // namespace Platform::Ui

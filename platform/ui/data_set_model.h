#pragma once

#include <platform/db/data_set.h>

#include <QAbstractTableModel>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace Platform::Ui {

// The rows of another data set through which a column shows its values: a value is shown as the
// list field's text of the list's row whose key field holds it. It follows the list: whenever the
// list opens, closes, changes a row or is destroyed, it runs `changed`. A destroyed list is
// forgotten and finds nothing from then on.
class LookupList final : public Db::DataSetObserver {
public:
    LookupList(Db::DataSet &list, QString keyField, QString listField, std::function<void()> changed);
    ~LookupList() override;

    // Null once the list is destroyed.
    Db::DataSet *dataSet() const { return m_list; }
    const QString &keyField() const { return m_keyField; }
    const QString &listField() const { return m_listField; }
    // The list's row whose key is `key` (compared as text); -1 for a null key, a key of no row, or
    // a list that is closed or gone.
    int rowOf(const QVariant &key) const;
    // The list field's text of that row; empty when there is none.
    QString textOf(const QVariant &key) const;

    void dataSetChanged() override { listChanged(); }
    void stateChanged() override {}
    void rowChanged(int) override { listChanged(); }
    void rowInserted(int) override { listChanged(); }
    void rowRemoved(int) override { listChanged(); }
    void currentChanged() override {}
    void dataSetDestroyed(Db::DataSet &) override;

private:
    void listChanged();

    Db::DataSet *m_list; // not owned
    QString m_keyField, m_listField;
    std::function<void()> m_changed;
    mutable QHash<QString, int> m_rowOfKey; // the key's text to its row, made when first asked
    mutable bool m_indexed = false;
};

// An item model over one data set: a row per buffered record, a column per visible field in the
// fields' order. Display and edit roles give the field's text (OnGetText applies); setData puts the
// data set on that record, into edit, and sets the field's text through the data set's own rules
// (OnSetText, conversion, OnChange). Errors of an edit are shown with ShowMessageBox and refuse the
// edit; a silent abort refuses it without a message. While the columns stay the same, a re-read
// replaces the rows only, so that the views keep their columns' order and widths.
class DataSetModel : public QAbstractTableModel, public Db::DataSetObserver {
    Q_OBJECT
public:
    explicit DataSetModel(Db::DataSet *dataSet, QObject *parent = nullptr);
    ~DataSetModel() override;

    Db::DataSet *dataSet() const { return m_dataSet; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    Db::Field *fieldOfColumn(int column) const;
    // A field shown through a list data set (a lookup column): display and edit roles give the
    // list field's text for the stored key, empty when the list has no row of that key (or is
    // closed or gone). ValueRole reads and writes the key itself, which is how its editor stores
    // a pick. The column follows the list's changes. Name in any case.
    void setLookup(const QString &field, Db::DataSet &list, const QString &keyField, const QString &listField);
    // The field's lookup; null when it has none.
    const LookupList *lookupOf(const Db::Field &field) const;
    // What a cell of the field shows in a row: the lookup's text, else the field's text.
    QString shownText(const Db::Field &field, int row) const;
    // What a row is sorted and grouped by in the field's column: the place of the key in the list
    // for a lookup column (null for a key of no row), so that the rows follow the list's order;
    // else the field's value.
    QVariant orderValue(const Db::Field &field, int row) const;
    // The field's own value in the row (the key of a lookup column), for editors that store a
    // value rather than a text.
    static constexpr int ValueRole = Qt::UserRole + 16;

    // Fields shown as check boxes (ticked for a value other than 0, empty for 0 and null) in
    // place of their text, ticked and cleared with the mouse where the field may be edited (1 and
    // 0 written); names in any case.
    void setCheckFields(const QStringList &names);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A window's own header text for a column, in place of its field's display label.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    void dataSetChanged() override;
    void stateChanged() override;
    void rowChanged(int row) override;
    void rowInserted(int row) override;
    void rowRemoved(int row) override;
    void currentChanged() override;

Q_SIGNALS:
    // The data set's current record moved (or its state changed): views follow it.
    void currentRecordChanged(int row);

private:
    std::vector<int> visibleColumns() const;
    int dataSetRows() const;
    QStringList columnCaptions() const; // of the columns in m_columns
    void lookupChanged(const QString &field);
    void followCaptions();

    Db::DataSet *m_dataSet; // not owned
    std::vector<int> m_columns; // field index per column
    QStringList m_captions;     // the columns' captions as the views last read them
    QHash<QString, QString> m_headerTexts; // the window's own header texts, by field name
    QStringList m_checkFields;             // upper case
    std::vector<std::pair<QString, std::unique_ptr<LookupList>>> m_lookups; // by field name in upper case
    mutable bool m_captionsQueued = false;
    int m_rows = 0;             // rows as the views know them
    bool m_readOnly = false;
};

} // namespace Platform::Ui

#pragma once

#include <platform/db/data_set.h>

#include <QAbstractTableModel>
#include <QHash>

#include <vector>

namespace Platform::Ui {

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
    void followCaptions();

    Db::DataSet *m_dataSet; // not owned
    std::vector<int> m_columns; // field index per column
    QStringList m_captions;     // the columns' captions as the views last read them
    QHash<QString, QString> m_headerTexts; // the window's own header texts, by field name
    QStringList m_checkFields;             // upper case
    mutable bool m_captionsQueued = false;
    int m_rows = 0;             // rows as the views know them
    bool m_readOnly = false;
};

} // namespace Platform::Ui

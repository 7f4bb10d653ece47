#pragma once

#include "error.h"
#include "statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace Platform::Db {

class DataSet;
class DataSource;
class Transaction;

// Thrown by an event handler to stop the operation silently (Delphi's Abort): the data set stays as
// it was before the call, and the windows' command dispatch shows nothing for it.
class AbortError : public Error {
public:
    AbortError();
};
[[noreturn]] void Abort();

enum class DataSetState { Inactive, Browse, Edit, Insert };

// One column of a data set: a database column, a calculated field (OnCalcFields) or a lookup
// field (a value of another data set's row found by key).
class Field {
public:
    enum class Kind { Data, Calculated, Lookup };

    const QString &name() const { return m_name; }
    Kind kind() const { return m_kind; }
    ColumnInfo::Type type() const { return m_type; }
    // Characters of a text column; bytes of the storage of a number (a NUMERIC's 2, 4 or 8).
    int size() const { return m_size; }
    // Digits after the point of a NUMERIC column.
    int scale() const { return m_scale; }
    int index() const { return m_index; }
    DataSet &dataSet() const { return *m_dataSet; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Delphi-style format: "0.00", "#,##0.00" for numbers (digits after the point count),
    // "dd.mm.yyyy" for dates.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Setting an empty text or string stores null.
    bool emptyAsNull() const { return m_emptyAsNull; }
    void setEmptyAsNull(bool on) { m_emptyAsNull = on; }
    // The edit mask its editors type through, in Delphi's form ("!99/99/9999;1;_"); empty for none.
    const QString &editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }

    // The value of the current record (the edit buffer while editing); null is an invalid QVariant.
    QVariant value() const;
    // The value as the database has it: before the pending edit; null in a new record.
    QVariant oldValue() const;
    // The value in a given buffered row (0-based), as the grid shows it.
    QVariant valueAt(int row) const;
    bool isNull() const { return !value().isValid(); }
    QString asString() const;
    int asInteger() const;
    double asFloat() const;

    // Sets the value in the edit buffer; the data set must be in edit or insert (the data-aware
    // editors put it there first); calculated fields only inside OnCalcFields. Runs OnChange.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

    // The text shown for the current record or a row: OnGetText when set, else the formatted value.
    QString text() const;
    QString textAt(int row) const;
    // Sets the value from a typed text: OnSetText when set, else converted to the field's type.
    void setText(const QString &text);

    std::function<void(Field &)> OnChange;
    std::function<void(const Field &, int row, QString &text)> OnGetText;
    std::function<void(Field &, const QString &text)> OnSetText;

    // Lookup fields: this data set's key field, the other data set, its key and its result field.
    QString lookupKeyField;
    DataSet *lookupDataSet = nullptr; // not owned
    QString lookupKeyFieldOfLookup;
    QString lookupResultField;

private:
    friend class DataSet;
    Field(DataSet *owner, QString name, Kind kind, ColumnInfo::Type type, int size);
    QString format(const QVariant &v) const;

    DataSet *m_dataSet; // not owned
    QString m_name;
    Kind m_kind;
    ColumnInfo::Type m_type;
    int m_size;
    int m_index = -1;
    int m_column = -1; // position in the select's row, data fields only
    QString m_relation; // the table and column a data field comes from
    QString m_origin;
    int m_scale = 0;
    QString m_displayLabel;
    QString m_displayFormat;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_emptyAsNull = false;
    QString m_editMask;
};

// Receives a data set's changes: the data sources and the item models. Either side may go first:
// a data set that is destroyed tells its observers (dataSetDestroyed) and forgets them, and an
// observer that is destroyed leaves every data set it still observes, so no window has to destroy
// its data sets after the views over them.
class DataSetObserver {
public:
    DataSetObserver() = default;
    DataSetObserver(const DataSetObserver &) = delete;
    DataSetObserver &operator=(const DataSetObserver &) = delete;
    virtual ~DataSetObserver() { stopObserving(); }
    virtual void dataSetChanged() = 0;   // opened, closed, refreshed, or controls enabled again
    virtual void stateChanged() = 0;
    virtual void rowChanged(int row) = 0; // values of one row (or the edit buffer) changed
    virtual void rowInserted(int row) = 0;
    virtual void rowRemoved(int row) = 0;
    virtual void currentChanged() = 0;    // the current record moved
    // An editor that holds typed text it has not written yet writes it now (before a post).
    virtual void updateRecord() {}
    // The data set is being destroyed: the observer drops its pointer to it and must not use it
    // again. No other notification follows from that data set.
    virtual void dataSetDestroyed(DataSet &) {}

protected:
    // Leaves every data set still observed; a derived destructor calls it first, so that no
    // notification reaches a half-destroyed observer.
    void stopObserving();

private:
    friend class DataSet;
    std::vector<DataSet *> m_observed; // the data sets this observer is registered with, not owned
};

// A data set over one select, buffering every row it reads so that a hard commit of its
// transaction never invalidates what a window shows. Insert, update, delete and refresh statements
// use named parameters: a field's name binds its new value, "OLD_" + name its old value; the
// select's parameters are set with setParam() or bound from the master's fields of the same name.
// Where only a table and key field are given, the four statements are generated from them.
//
// Events fire in the order of the Delphi component set the program was written for:
//   Open: BeforeOpen, AfterOpen, AfterScroll.
//   Insert/Append: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll.
//   Edit: BeforeEdit, AfterEdit (Edit of an empty set inserts instead).
//   Post: UpdateRecord, BeforePost, required-field check, the statement, refresh, commit retaining, AfterPost;
//         a failing statement calls OnPostError and leaves the record in its state, values kept.
//   Cancel: BeforeCancel, AfterCancel. Delete: BeforeDelete, BeforeScroll, AfterDelete, AfterScroll.
//   Moving: a pending edit is posted first, then BeforeScroll, AfterScroll.
// Handlers may call Abort() to stop an operation silently. Main thread only. A data set may be
// destroyed before the data sources, models and editors that observe it (they are told).
class DataSet {
public:
    enum class KeyGeneration { None, OnNewRecord, BeforePost };
    enum class PostErrorAction { Fail, Abort };
    using Event = std::function<void(DataSet &)>;

    DataSet(Transaction &transaction, QString name = {});
    ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    const QString &name() const { return m_name; }
    Transaction &transaction() const { return *m_transaction; }
    // The transaction of the insert, update, delete and refresh statements (the read one by default).
    void setUpdateTransaction(Transaction *transaction) { m_updateTransaction = transaction; }

    QString SelectSQL, InsertSQL, UpdateSQL, DeleteSQL, RefreshSQL;
    // Table and key field from which missing insert, update, delete and refresh statements are
    // made; both must be plain identifiers of the program's own code.
    QString TableName;
    QString KeyField;
    QString GeneratorName;
    KeyGeneration keyGeneration = KeyGeneration::None;
    bool commitRetainingAfterPost = false; // also after a delete
    bool updateChangedFieldsOnly = false;
    bool refreshAfterPost = true; // when a refresh statement exists or is generated

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, OnNewRecord, BeforeInsert, AfterInsert,
        BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
        AfterDelete, BeforeScroll, AfterScroll, OnCalcFields;
    std::function<PostErrorAction(DataSet &, const Error &)> OnPostError;

    // Fields declared before Open keep their order ("persistent" fields): only the columns named
    // by data fields are used. Without declared data fields every column becomes a field.
    Field &addDataField(const QString &name, ColumnInfo::Type type = ColumnInfo::Type::Other, int size = 0);
    Field &addCalculatedField(const QString &name, ColumnInfo::Type type, int size = 0);
    Field &addLookupField(const QString &name, const QString &keyField, DataSet &lookup,
                          const QString &lookupKey, const QString &resultField);
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const { return *m_fields[size_t(index)]; }
    // Found without regard to case; FieldByName throws Error for an unknown name.
    Field *findField(const QString &name) const;
    Field &FieldByName(const QString &name) const;

    // Parameters of the select (any case).
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return m_params.value(name.toUpper()); }

    // The master whose current record binds this data set's select parameters; the data set is
    // reopened whenever the master moves, is refreshed or posts.
    void setMasterSource(DataSource *master);
    DataSource *masterSource() const { return m_master; }

    void Open();
    void Close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    // A number that changes with every change of the state (an edit or an insert begun, a post, a
    // cancel, an open, a close) and is never the same for two data sets: read while editing, it
    // names that one edit.
    quint64 stateSerial() const { return m_stateSerial; }
    // Closes, re-reads and moves back to the record of that key (KeyField), or the first.
    void ReopenLocate(const QVariant &key);
    // Re-reads every row, staying on the current record's key when it is still there.
    void Refresh();
    // Re-reads the current record through the refresh statement.
    void RefreshRecord();
    // Refresh once the operation under way on this data set has finished: a field change (its
    // OnChange, the calculation and the observers) or a post; at once when none is. A field's
    // OnChange that refreshed at once would post the record and replace the edit buffer the change
    // goes on using. Asked for twice, it runs once; asked for during an operation that fails, it
    // is dropped.
    void RefreshDeferred();
    void FetchAll() {} // every row is read at Open

    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_rows.empty() && m_state != DataSetState::Insert; }
    int RecordCount() const { return int(m_rows.size()); }
    // 1-based number of the current record; 0 when there is none.
    int RecNo() const { return m_rows.empty() ? 0 : m_current + 1; }
    void setRecNo(int recNo);
    // The current row (0-based, the new row while inserting), -1 when none.
    int currentRow() const { return m_rows.empty() ? -1 : m_current; }

    using Bookmark = qint64;
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);
    // Moves to the first row whose fields equal the values (texts compared as the options say).
    bool Locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    bool Locate(const QString &fieldName, const QVariant &value) { return Locate(QStringList{fieldName}, {value}); }
    // The result field of the first row whose key field equals key, without moving.
    QVariant Lookup(const QString &keyField, const QVariant &key, const QString &resultField) const;

    void Insert();
    void Append();
    void Edit();
    void Post();
    // Asks the editors to write what they hold but have not written yet; Post does this first.
    void UpdateRecord();
    void Cancel();
    void Delete();
    // Whether a field of the pending edit differs from its old value.
    bool isModified() const { return m_modified; }

    // While held, a field change of the pending edit does not calculate the record (OnCalcFields
    // and the lookup fields) at once: the calculation runs once, when the last hold is released,
    // or earlier when the record is posted or one of its calculated or lookup fields is read. For
    // loads that set many fields of one record. Open leaves the calculation of its first row
    // pending the same way (an edit of it then calculates only its own buffer); the row is
    // calculated before the data set moves to another row, and when an edit of it is cancelled.
    void holdCalculation() { ++m_calculationHeld; }
    void releaseCalculation();

    // While kept, the insert, update, delete, refresh and key statements of posts and deletes stay
    // prepared from one to the next (for loads of many rows); released, they are freed. Otherwise
    // each operation prepares its statements and frees them when it ends, so that it sees the
    // schema as it is then.
    void keepStatements() { ++m_statementsKept; }
    void releaseStatements();

    // Notifications to observers pause until the matching EnableControls, which sends one
    // dataSetChanged; master–detail reopening pauses with them.
    void DisableControls() { ++m_controlsDisabled; }
    void EnableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }
    void addObserver(DataSetObserver *o);
    void removeObserver(DataSetObserver *o);

private:
    friend class Field;
    friend class DataSource;
    using Row = std::vector<QVariant>;

    void checkActive() const;
    void checkBrowseMode();
    void bindFields(const Statement &select);
    Row readRow(const Statement &select) const;
    void calculate(Row &row);
    void calculateHeldRecord();
    // The data set's prepared statement of this text in this transaction, with its parameters
    // cleared: while statements are kept, made on first use and kept for the next operation;
    // otherwise made for the operation under way and freed when it ends.
    Statement &statementFor(Transaction &transaction, const QString &sql, StatementKind kind);
    void setCurrent(int row, bool scrollEvents);
    void startInsert(bool append);
    void ensureStatements();
    QString insertSql() const;
    QString updateSql() const;
    void bindRow(Statement &st, const Row &row, const Row *old) const;
    void refreshRow(Row &row);
    void takeGeneratedKey(Row &row);
    QVariant &bufferValue(int fieldIndex);
    const Row *currentRowValues() const;
    void changeState(DataSetState s);
    void fieldChanged(Field &f);
    void notifyFieldChange(Field &f);
    void postRecord();
    template <class F> void inOperation(F f);
    void openRows(bool firstRowPending = false);
    void calculatePendingRow();
    void masterChanged();
    template <class F> void notify(F f);

    Transaction *m_transaction;                 // not owned
    Transaction *m_updateTransaction = nullptr; // not owned
    QString m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex;
    bool m_persistentFields = false;
    QHash<QString, QVariant> m_params;
    DataSource *m_master = nullptr; // not owned

    std::vector<Row> m_rows;
    std::vector<Bookmark> m_bookmarks;
    Bookmark m_nextBookmark = 1;
    int m_current = 0;
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    quint64 m_stateSerial = 0;
    void setState(DataSetState s);
    Row m_buffer;    // the edit buffer
    Row m_oldValues; // values before the edit
    int m_insertRow = -1;
    bool m_modified = false;
    bool m_inCalc = false;
    int m_controlsDisabled = 0;
    bool m_pendingReopenOfDetails = false;
    Row *m_calcRow = nullptr;       // the row OnCalcFields works on
    Field *m_changedField = nullptr; // the field whose change is being notified
    int m_operationDepth = 0;        // field changes and posts under way
    bool m_refreshPending = false;   // RefreshDeferred asked for during one of them
    std::unique_ptr<Statement> m_select;
    std::vector<std::unique_ptr<Statement>> m_statements; // kept: insert, update, delete, refresh, key
    std::vector<std::unique_ptr<Statement>> m_transient;  // those of the operation under way
    int m_statementsKept = 0;
    int m_statementUsers = 0; // operations under way that may use m_transient
    friend struct StatementUse;
    int m_calculationHeld = 0;
    bool m_calculationPending = false; // a held field change has not been calculated
    bool m_rowCalculationPending = false; // the current row, as read by Open, has not been calculated
    std::vector<DataSetObserver *> m_observers; // not owned
};

// Links a data set to its controls and to detail data sets, as Delphi's TDataSource does.
class DataSource : public DataSetObserver {
public:
    explicit DataSource(DataSet *dataSet = nullptr);
    ~DataSource() override;
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

    std::function<void(DataSource &)> OnStateChange;
    // field is null when the record as a whole changed (scroll, open, refresh).
    std::function<void(DataSource &, Field *field)> OnDataChange;

    void dataSetChanged() override;
    void stateChanged() override;
    void rowChanged(int row) override;
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override;
    void dataSetDestroyed(DataSet &) override;

private:
    friend class DataSet;
    void addDetail(DataSet *d);
    void removeDetail(DataSet *d);
    void reopenDetails();

    DataSet *m_dataSet = nullptr;  // not owned
    std::vector<DataSet *> m_details; // not owned
    Field *m_changedField = nullptr;
};

} // namespace Platform::Db

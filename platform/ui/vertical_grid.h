#pragma once

#include <platform/db/data_set.h>

#include <QColor>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <vector>

namespace Platform::Ui {

class DbVerticalGrid;

// The colours of a row, applied to its caption and its value together; an invalid colour leaves
// the default.
struct RowStyle {
    QColor text;
    QColor background;
    bool bold = false; // the caption and the value in bold type
    bool operator==(const RowStyle &) const = default;
};

// How a row's value is edited.
enum class RowEditorKind {
    Text,   // a line of text, written through the field's text conversion
    Number, // digits with "," or "." as the decimal point
    Date,   // "dd.mm.yyyy" through the date mask; an empty mask clears the date
    Check,  // a check box storing 1 or 0
    Lookup, // a key picked by the list field of another data set's rows
    ButtonEdit, // the field's text with the row's buttons ("…" when none are set); typed unless read only
    Radio,      // one of the row's items, each storing its value
    CheckList,  // the row's items ticked, stored as a whole number: bit i (from 0) for item i
    Memo,       // several lines of text, written when the editor is left
    List,       // one of the row's items picked from a drop-down list, storing its value
};

// One choice of a Radio or CheckList row: the caption shown and, for a radio, the value stored.
struct RowItem {
    QString caption;
    QVariant value;
    bool operator==(const RowItem &) const = default;
};

// The value of a check list with these items ticked: bit i for item i (at most 31 items count).
int checkListValue(const std::vector<bool> &ticked);
// The items of a check list of itemCount items that a value ticks.
std::vector<bool> checkListTicked(const QVariant &value, int itemCount);

// The list of a Lookup row: the rows of another data set, shown by one field, stored by another.
struct RowLookup {
    Db::DataSet *dataSet = nullptr; // not owned
    QString keyField;
    QString listField;
};

// Makes the editor widget of each kind. A grid asks its factory when a row is edited; a window
// may replace a kind's maker. The editor reads and writes its value through the grid
// (rowValue, setRowValue), so every kind takes the same path to the data set.
class RowEditorFactory {
public:
    using Maker = std::function<QWidget *(QWidget *parent, DbVerticalGrid &grid, const QString &row)>;
    RowEditorFactory();
    void setMaker(RowEditorKind kind, Maker maker) { m_makers[kind] = std::move(maker); }
    QWidget *create(RowEditorKind kind, QWidget *parent, DbVerticalGrid &grid, const QString &row) const;
    // The factory every grid starts with.
    static const RowEditorFactory &standard();

private:
    std::map<RowEditorKind, Maker> m_makers;
};

// The edit panel of a record: named rows, each a caption and the value of one field of the
// current record, grouped under categories that expand and collapse. Editing a row's value
// writes the field through the data set (a browsing data set goes into edit) and then reports
// editValueChanged. A row may carry a hint, a style, buttons beside its value, an editor kind,
// and may be hidden or closed to the focus. A row without a field is unbound: it shows nothing
// and is still a row (it can carry hints and marks).
//
// The rows live in the grid's own list, apart from the tree: their tree items are made when the
// grid is first shown or when an item is asked for (row, addRow, addCategory). Until then every
// query and setting by name (text, value, caption, hint, style, visibility, editor) works on the
// list, and what was set shows once the items are made; a window of many grids pays for the
// items of the grids it shows.
class DbVerticalGrid : public QTreeWidget, public Db::DataSetObserver {
    Q_OBJECT
public:
    explicit DbVerticalGrid(Db::DataSet &dataSet, QWidget *parent = nullptr);
    ~DbVerticalGrid() override;

    Db::DataSet &dataSet() const { return *m_dataSet; }

    // A category row; its name finds it again. A category under a category nests.
    void appendCategory(const QString &name, const QString &caption, const QString &parentCategory = {});
    // A row of one field under a category (or at the top with an empty category name).
    void appendRow(const QString &name, const QString &fieldName, const QString &caption, const QString &category = {});
    // As appendCategory and appendRow, giving the tree item (the grid's items are made now).
    QTreeWidgetItem *addCategory(const QString &name, const QString &caption, const QString &parentCategory = {});
    QTreeWidgetItem *addRow(const QString &name, const QString &fieldName, const QString &caption,
                            const QString &category = {});
    // The tree item of a row or category; the grid's items are made first when they are not yet.
    QTreeWidgetItem *row(const QString &name) const;
    // Whether the tree items are made.
    bool itemsMade() const { return m_built; }
    // Found without regard to case; empty when the grid has no such row.
    QString rowNamed(const QString &name) const;
    bool isCategory(const QString &name) const;
    // The field rows (no categories), in the order they were added.
    QStringList rowNames() const;
    QString fieldOfRow(const QString &name) const;
    // The shown value of a row.
    QString rowText(const QString &name) const;
    // Sets a row's value as a user would type it; false (after the message) when refused.
    bool setRowText(const QString &name, const QString &text);
    // The field's value; invalid for an unbound row or a closed data set.
    QVariant rowValue(const QString &name) const;
    // Writes a value as an editor does, then reports editValueChanged; false (after the message)
    // when the field refused it.
    bool setRowValue(const QString &name, const QVariant &value);

    QString rowCaption(const QString &name) const;
    void setRowCaption(const QString &name, const QString &caption);
    QString rowHint(const QString &name) const;
    void setRowHint(const QString &name, const QString &hint);
    RowStyle rowStyle(const QString &name) const;
    void setRowStyle(const QString &name, const RowStyle &style);
    // A row closed to the focus can be neither selected nor edited.
    bool isRowFocusable(const QString &name) const;
    void setRowFocusable(const QString &name, bool focusable);
    // A read-only row can be focused and its buttons used, but its value is not typed.
    bool isRowReadOnly(const QString &name) const;
    void setRowReadOnly(const QString &name, bool readOnly);
    bool isRowVisible(const QString &name) const;
    void setRowVisible(const QString &name, bool visible);
    RowEditorKind rowEditor(const QString &name) const;
    void setRowEditor(const QString &name, RowEditorKind kind, const RowLookup &lookup = {});
    RowLookup rowLookup(const QString &name) const;
    // The choices of a Radio or CheckList row, in their order.
    QList<RowItem> rowItems(const QString &name) const;
    void setRowItems(const QString &name, const QList<RowItem> &items);
    // Buttons beside the row's value (captions such as "…" or "×"); a click reports buttonClicked
    // and runs the row's button handler. A ButtonEdit row without captions has the one button "…".
    QStringList rowButtons(const QString &name) const;
    void setRowButtons(const QString &name, const QStringList &captions);
    // The hints of the row's buttons, in the buttons' order, shown when the pointer rests on one.
    QStringList rowButtonHints(const QString &name) const;
    void setRowButtonHints(const QString &name, const QStringList &hints);
    // Runs when a button of the row is clicked, with the button's index (0 the first); an empty
    // handler detaches it.
    void setRowButtonHandler(const QString &name, std::function<void(int index)> handler);
    bool hasRowButtonHandler(const QString &name) const;
    // What a click on button `index` of the row does.
    void clickRowButton(const QString &name, int index);
    // The shown text of a row made from its field's text (the display-text event).
    void setRowDisplayText(const QString &name, std::function<QString(const QString &)> display);

    // Checks a typed text before it is written; it may change the text. False refuses it (the
    // validator shows its own message).
    void setRowValidator(const QString &name, std::function<bool(QString &text)> validate);
    // A whole-number row between minimum and maximum, at most maxLength characters (0: any): its
    // editor takes nothing else, and a text outside is refused.
    void setRowNumberRange(const QString &name, int minimum, int maximum, int maxLength = 0);
    // The limits of a row set by setRowNumberRange; false when it has none.
    bool rowNumberRange(const QString &name, int &minimum, int &maximum, int &maxLength) const;

    RowEditorFactory &editorFactory() { return m_factory; }

    // Every category expanded (collapsed); a grid whose items are not made yet makes them so
    // when it makes them.
    Q_INVOKABLE void FullExpand();
    Q_INVOKABLE void FullCollapse();

    // Shows the values again (after a display function's data changed).
    void reload();
    // Ends the value editor open on the row, if any, so that the row shows its value afresh
    // (after a button stored a value the editor did not type).
    void closeRowEditor(const QString &name);

    void dataSetChanged() override { reload(); }
    void stateChanged() override {}
    void rowChanged(int row) override;
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override { reload(); }

    // The width the caption column needs to show every shown caption uncut, indentation included.
    int captionWidthHint() const;

Q_SIGNALS:
    // A user's edit of the row was written into the field.
    void editValueChanged(const QString &rowName);
    void buttonClicked(const QString &rowName, int index);
    // The focused row moved: the row now focused and the one that lost the focus (empty for none).
    void focusedRowChanged(const QString &current, const QString &previous);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Entry;
    int entryIndex(const QString &name) const;
    const Entry *entry(const QString &name) const;
    Entry *entry(const QString &name);
    int append(Entry e);
    // Makes the tree items of every row and category not made yet.
    void makeItems();
    QTreeWidgetItem *makeItem(Entry &e);
    void setItemText(QTreeWidgetItem *item);
    QString shownText(const QString &name, const QString &field, bool category) const;
    // The caption column as wide as its captions need, but never more than half the grid, so the
    // values keep room; a caption longer than that wraps onto a second line.
    void fitCaptionColumn();
    void spanCategories();
    QString nameOf(const QTreeWidgetItem *item) const;
    bool writeRow(const QString &name, const std::function<void(Db::Field &)> &write);
    void applyStyle(QTreeWidgetItem *item);
    void applyFlags(QTreeWidgetItem *item);
    QString shownText(const QTreeWidgetItem *item) const;
    QString shownText(const Entry &e) const { return shownText(e.name, e.field, e.category); }

    struct RowOptions {
        RowEditorKind editor = RowEditorKind::Text;
        RowLookup lookup;
        RowStyle style;
        QList<RowItem> items;
        QStringList buttons;
        QStringList buttonHints;
        std::function<void(int)> buttonHandler;
        bool focusable = true;
        bool readOnly = false;
        std::function<QString(const QString &)> display;
        std::function<bool(QString &)> validate;
        bool ranged = false;
        int minimum = 0, maximum = 0, maxLength = 0;
    };
    // One row or category as added, with what the tree item shows once it is made.
    struct Entry {
        QString name;
        QString field;
        QString caption;
        QString hint;
        int parent = -1; // the index of its category; -1 at the top
        bool category = false;
        bool hidden = false;
        bool expanded = true;
        QTreeWidgetItem *item = nullptr; // owned by the tree; null until made
        RowOptions options;
    };
    RowOptions &options(const QString &name);
    const RowOptions *findOptions(const QString &name) const;

    Db::DataSet *m_dataSet; // not owned
    bool m_loading = false;
    QStringList m_rowNames;
    std::vector<Entry> m_entries; // in the order added
    QHash<QString, int> m_index;      // by name in upper case
    QHash<QString, int> m_exactIndex; // the same, by name as added
    bool m_built = false;
    std::vector<QTreeWidgetItem *> m_unspanned; // categories added while hidden, spanned on show
    RowEditorFactory m_factory;
};

} // namespace Platform::Ui

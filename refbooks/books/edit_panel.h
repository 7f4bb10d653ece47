#pragma once

#include <platform/db/data_set.h>
#include <platform/ui/edit_mask.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QCheckBox;

namespace Refbooks::Books {

// The edit panel of a book: one row per field of the current record, caption on the left and an
// editor on the right, shown while the record is edited. Text goes into the field as it is typed;
// dates (typed through the mask "__.__.____" or picked from the calendar) and numbers ("," or "."
// as the decimal point) go in when the editor is left or the record is posted, so a half-typed
// value is never judged. A value the field refuses is reported and stays in the editor to be
// mended; a post is refused while it stays. A lookup row follows its list data set: it is filled
// whenever that data set opens or changes. Esc cancels the edit (asking first when something was
// changed).
class EditPanel : public QWidget, public Platform::Db::DataSetObserver {
    Q_OBJECT
public:
    enum class Kind {
        Text,    // free text up to the field's size
        Digits,  // digits only, at most `length` of them
        Integer, // a whole number from minimum to maximum
        Float,   // a number, "," or "." as the decimal point
        Check,   // 1 checked, 0 unchecked
        Lookup,  // one of the rows of a lookup data set (id, name)
        Date,    // a date typed through a mask or picked from a calendar
    };
    struct Row {
        QString fieldName;
        QLabel *label = nullptr;
        QLineEdit *edit = nullptr;     // Text, Digits, Integer, Float
        QCheckBox *check = nullptr;    // Check
        QComboBox *combo = nullptr;    // Lookup
        QHBoxLayout *buttons = nullptr; // where a book adds the row's buttons
        // The text a read-only row shows in place of the field's text.
        std::function<QString()> displayText;
        bool visible = true;
        // How the editor works out once the field is known (Text rows of date and number fields
        // become Date and Float rows).
        Kind kind = Kind::Text;
        bool configured = false;
        QString shown; // the editor's text as last shown: anything else was typed and not yet written
        std::shared_ptr<Platform::Ui::EditMask> mask;
        Platform::Db::DataSet *lookup = nullptr; // Lookup rows, not owned
    };

    explicit EditPanel(Platform::Db::DataSet *dataSet, QWidget *parent = nullptr);
    ~EditPanel() override;

    Row &addRow(const QString &fieldName, const QString &caption, bool bold, Kind kind = Kind::Text,
                int length = 0, int minimum = 0, int maximum = 0);
    // A lookup row over data set lookup (its fields "ID" and "NAME").
    Row &addLookupRow(const QString &fieldName, const QString &caption, bool bold,
                      Platform::Db::DataSet *lookup);
    Row *row(const QString &fieldName);
    // The rows in their order.
    std::vector<Row *> rows() const;
    void setRowReadOnly(const QString &fieldName, bool readOnly);
    void setRowVisible(const QString &fieldName, bool visible);
    // Types the row's text through a Delphi edit mask ("000\-000\-000\ 00;1;_"); the field gets
    // the text with or without the literals as the mask says.
    void setRowMask(const QString &fieldName, const QString &delphiMask);
    // Shows the fields' values again.
    void refresh();

    void dataSetChanged() override { refresh(); }
    void stateChanged() override {
        m_typed = false;
        refresh();
    }
    // Another field's change leaves a date or number being typed as it is.
    void rowChanged(int) override { show(true); }
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override { refresh(); }
    void updateRecord() override;

Q_SIGNALS:
    // The keyboard focus went from one of the panel's editors to a widget outside the panel in the
    // same window.
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class ListFollower;
    // Writes the value; false (after the message unless quiet) when the field refused it.
    bool store(Row &r, const QVariant &value, bool asText, bool quiet = false);
    // Writes a Date, Float or Integer row's typed text, if any.
    bool commit(Row &r, bool quiet);
    void configure(Row &r);
    static bool typedLater(const Row &r) { return r.kind == Kind::Date || r.kind == Kind::Float || r.kind == Kind::Integer; }
    static bool pending(const Row &r);
    void fillList(Row &r);
    void showRow(Row &r);
    void show(bool keepTyped);
    void focusChanged(QWidget *old, QWidget *now);

    Platform::Db::DataSet *m_dataSet; // not owned
    QFormLayout *m_form;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<std::unique_ptr<ListFollower>> m_followers;
    bool m_updating = false;
    bool m_typed = false; // something was typed or picked in the panel since the edit began
};

} // namespace Refbooks::Books

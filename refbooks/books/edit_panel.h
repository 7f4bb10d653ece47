#pragma once

#include <platform/db/data_set.h>

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QCheckBox;

namespace Refbooks::Books {

// The edit panel of a book: one row per field of the current record, caption on the left and an
// editor on the right, shown while the record is edited. What is typed goes into the field at
// once (through the field's own text conversion), so the data set's post sees it; a value the
// field refuses is reported and the editor shows the field's value again.
class EditPanel : public QWidget, public Platform::Db::DataSetObserver {
    Q_OBJECT
public:
    enum class Kind {
        Text,    // free text up to the field's size
        Digits,  // digits only, at most `length` of them
        Integer, // a whole number from minimum to maximum
        Float,
        Check,   // 1 checked, 0 unchecked
        Lookup,  // one of the rows of a lookup data set (id, name)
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
    };

    explicit EditPanel(Platform::Db::DataSet *dataSet, QWidget *parent = nullptr);
    ~EditPanel() override;

    Row &addRow(const QString &fieldName, const QString &caption, bool bold, Kind kind = Kind::Text,
                int length = 0, int minimum = 0, int maximum = 0);
    // A lookup row over data set lookup (its fields "ID" and "NAME").
    Row &addLookupRow(const QString &fieldName, const QString &caption, bool bold,
                      Platform::Db::DataSet *lookup);
    Row *row(const QString &fieldName);
    void setRowReadOnly(const QString &fieldName, bool readOnly);
    void setRowVisible(const QString &fieldName, bool visible);
    // Shows the fields' values again.
    void refresh();

    void dataSetChanged() override { refresh(); }
    void stateChanged() override { refresh(); }
    void rowChanged(int) override { refresh(); }
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override { refresh(); }

Q_SIGNALS:
    // The keyboard focus went from one of the panel's editors to a widget outside the panel.
    void focusLeft();

private:
    void store(Row &r, const QVariant &value, bool asText);
    void focusChanged(QWidget *old, QWidget *now);

    Platform::Db::DataSet *m_dataSet; // not owned
    QFormLayout *m_form;
    std::vector<std::unique_ptr<Row>> m_rows;
    bool m_updating = false;
};

} // namespace Refbooks::Books

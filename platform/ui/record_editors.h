#pragma once

#include "edit_mask.h"

#include <platform/db/data_set.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace Platform::Ui {

// A grid cell's editor with buttons after it, in one box that takes the editor's place: the box
// passes its focus to the editor, and each button's click calls onClick with the box and the
// button's index. Buttons that take no focus leave the editor focused when clicked.
QWidget *EditorWithButtons(QWidget *editor, QWidget *parent, const QStringList &captions,
                           const std::function<void(QWidget *box, int index)> &onClick, bool buttonsTakeFocus);

// The input mask of the date editors ("__.__.____" while empty).
QString dateInputMask();
// Whether a date editor's text holds no digit at all (a cleared date).
bool isBlankDate(const QString &text);
// Puts a calendar button at the right end of a date editor: a date picked there replaces the
// editor's text, then picked runs.
void addCalendarButton(QLineEdit *edit, std::function<void()> picked);
// A field's text as a number editor shows it: an amount with the decimal separator of the program
// (","), as it is typed; other fields their plain text.
QString editorText(const Db::Field &field);
// A click right of a masked editor's value puts the cursor at the mask's first free place, so that
// the digits typed next are not lost past the end. Safe to call more than once on an editor.
void keepMaskedClicksAtFirstBlank(QLineEdit *edit);

// Ties one editor to a field of a data set: the editor shows the current record's value whenever
// the record moves or changes, and a user's edit is written through the field (OnSetText,
// conversion, OnChange; a browsing data set goes into edit). An edit the field refuses is shown
// with ShowMessageBox and the editor shows the field's value again.
class FieldLink : public Db::DataSetObserver {
public:
    FieldLink(Db::DataSet &dataSet, QString fieldName, std::function<void()> load);
    ~FieldLink() override;
    FieldLink(const FieldLink &) = delete;
    FieldLink &operator=(const FieldLink &) = delete;

    Db::DataSet &dataSet() const { return *m_dataSet; }
    // Null while the data set has no such field (closed, or not opened yet).
    Db::Field *field() const { return m_dataSet->findField(m_fieldName); }
    // Runs the write; returns false (after the message) when the field refused it. The editor then
    // shows the field's value again, or keeps what was typed when keepTyped.
    bool write(const std::function<void(Db::Field &)> &set, bool keepTyped = false);

    void dataSetChanged() override { reload(); }
    void stateChanged() override {}
    void rowChanged(int) override;
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override { reload(); }
    void updateRecord() override {
        if (OnUpdateRecord)
            OnUpdateRecord();
    }

    // Writes what the editor holds but has not written yet (a date or number being typed); throws
    // the field's error when the text cannot be taken, so that a post stops.
    std::function<void()> OnUpdateRecord;
    // Whether the editor holds typed text not yet written: another field's change then leaves it.
    std::function<bool()> HoldsTyped;

private:
    void reload();

    Db::DataSet *m_dataSet; // not owned
    QString m_fieldName;
    std::function<void()> m_load;
    bool m_writing = false;
};

// A text editor with a Delphi edit mask ("!99/99/9999;1;_"); the field receives the value with or
// without the mask's literals as the mask says. Without a mask, a plain text editor.
class DbMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    DbMaskEdit(Db::DataSet &dataSet, const QString &fieldName, const QString &delphiMask = {}, QWidget *parent = nullptr);
    const EditMask &mask() const { return m_mask; }

private:
    EditMask m_mask;
    FieldLink m_link;
};

// A date editor: the date is typed whole through the mask "__.__.____" or picked from the
// calendar button, and written when the editor is left or the record posted; a null date shows as
// an empty mask, and clearing the text stores null.
class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    DbDateEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent = nullptr);

private:
    // False (after the message unless quiet) when the field refused the text; the text stays.
    bool commit(bool quiet);
    FieldLink m_link;
    QString m_shown; // the field's text as last shown: anything else was typed
};

// A number editor: digits with "," or "." as the decimal point, written when the editor is left or
// the record posted. Any other text is refused with the field's message and stays to be mended.
class DbNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    DbNumberEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent = nullptr);

private:
    bool commit(bool quiet);
    FieldLink m_link;
    QString m_shown;
};

// The rows of a list data set as a combo's items, in the list's order: the list field's text
// shown, the key field's value as the item's data. A closed list or a missing field gives none.
void fillLookupItems(QComboBox &combo, const Db::DataSet &list, const QString &keyField, const QString &listField);
// The item whose data is the key (compared as text); -1 for a null key or a key of no item.
int lookupItemOf(const QComboBox &combo, const QVariant &key);

// Picks a key from another data set's rows by their list field; stores the key in the field. The
// list follows the other data set: it is read again whenever that data set opens or changes. A
// null key shows blank.
class DbLookupCombo : public QComboBox, private Db::DataSetObserver {
    Q_OBJECT
public:
    DbLookupCombo(Db::DataSet &dataSet, const QString &fieldName, Db::DataSet &list, const QString &keyField,
                  const QString &listField, QWidget *parent = nullptr);
    // Reads the list data set's rows again.
    void reloadList();

    ~DbLookupCombo() override;

private:
    void dataSetChanged() override { reloadList(); }
    void stateChanged() override {}
    void rowChanged(int) override {
        if (!m_list->isEditing())
            reloadList();
    }
    void rowInserted(int) override { reloadList(); }
    void rowRemoved(int) override { reloadList(); }
    void currentChanged() override {}

    void showValue();
    Db::DataSet *m_list; // not owned
    QString m_keyField, m_listField;
    FieldLink m_link;
};

// Several lines of text in one field, written as they are typed (a note or a comment).
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent = nullptr);

private:
    FieldLink m_link;
};

// A check box storing checkedValue or uncheckedValue (1 and 0 by default).
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(Db::DataSet &dataSet, const QString &fieldName, const QString &caption, QWidget *parent = nullptr);
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;

private:
    FieldLink m_link;
};

// Moves a scrolling page by Step pixels, up for a positive step, as the wheel does on the paper
// forms; nothing at the end it moves towards.
void scrollPageBy(QAbstractScrollArea &page, int step);

} // namespace Platform::Ui

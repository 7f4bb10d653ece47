#pragma once

#include "edit_mask.h"

#include <platform/db/data_set.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <functional>

namespace Platform::Ui {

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
    // Runs the write; returns false (after the message) when the field refused it.
    bool write(const std::function<void(Db::Field &)> &set);

    void dataSetChanged() override { reload(); }
    void stateChanged() override {}
    void rowChanged(int) override;
    void rowInserted(int) override {}
    void rowRemoved(int) override {}
    void currentChanged() override { reload(); }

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

// A date editor; a null date shows as an empty box, and clearing the text stores null.
class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    DbDateEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent = nullptr);

private:
    FieldLink m_link;
};

// A number editor: digits with "," or "." as the decimal point.
class DbNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    DbNumberEdit(Db::DataSet &dataSet, const QString &fieldName, QWidget *parent = nullptr);

private:
    FieldLink m_link;
};

// Picks a key from another data set's rows by their list field; stores the key in the field.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    DbLookupCombo(Db::DataSet &dataSet, const QString &fieldName, Db::DataSet &list, const QString &keyField,
                  const QString &listField, QWidget *parent = nullptr);
    // Reads the list data set's rows again.
    void reloadList();

private:
    void showValue();
    Db::DataSet *m_list; // not owned
    QString m_keyField, m_listField;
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

} // namespace Platform::Ui

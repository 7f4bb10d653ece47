#pragma once

#include "person_book.h"

#include <refbooks/books/reference_window.h>

#include <QStyledItemDelegate>
#include <QWidget>

#include <initializer_list>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace Refbooks::Persons {

// The page with two lists: the organisations (or insured persons) on the left, the person's
// links on the right, and the buttons "<" (link the focused left row) and ">" (remove the
// focused link) between them.
class LinkPage : public QWidget {
    Q_OBJECT
public:
    LinkPage(Platform::Db::DataSet &left, const QString &leftCaption, Platform::Db::DataSet &right,
             const QString &rightCaption, QWidget *parent = nullptr);

    Platform::Ui::DbGrid *leftGrid;
    Platform::Ui::DbGrid *rightGrid;
    QToolBar *buttons;
    QAction *btInsert; // "<"
    QAction *btDel;    // ">"
};

// The person-type check list of the edit panel: a button always shown whose menu ticks the
// book's types; the field holds the ticked items as bits (item n: bit n).
class TypeCheckList : public QObject {
    Q_OBJECT
public:
    TypeCheckList(Platform::Db::DataSet &dataSet, const QString &fieldName, QToolButton *button);
    // Rebuilds the items from the book's type names.
    void setItems(const QStringList &names);
    // Ticks the items as the current record's field says.
    void refresh();
    QMenu *menu() const { return m_menu; }

private:
    void itemToggled();

    Platform::Db::DataSet *m_dataSet; // not owned
    QString m_fieldName;
    QToolButton *m_button; // not owned
    QMenu *m_menu;
    bool m_updating = false;
};

// A column of a detail list edited through a drop-down list: the chosen item's value goes into
// valueField on the row of the cell, and its text into textField when one is named.
class ListDelegate : public QStyledItemDelegate {
public:
    using Items = std::function<QList<QPair<QString, QVariant>>()>;
    ListDelegate(Platform::Db::DataSet &dataSet, QString valueField, QString textField, Items items, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override;

private:
    Platform::Db::DataSet *m_dataSet; // not owned
    QString m_valueField;
    QString m_textField;
    Items m_items;
};

// The grid's column that shows the field of that name, -1 when none does.
int gridColumnOf(Platform::Ui::DbGrid *grid, const QString &fieldName);

// A field of a book's data set as the window declares it: shown in the grid or hidden there.
struct FieldDecl {
    const char *name;
    bool visible;
    const char *label = nullptr; // the column's caption; none leaves the field's own
};
void declareFields(Platform::Db::DataSet &dataSet, std::initializer_list<FieldDecl> fields);

// The window shared by the three person books: the list with the edit panel at the top, the
// detail pages (pcAddProp) under it and the bar "ChildDS" with a navigator over the detail of
// the active page at the left. The data of the book is `data`; the derived windows declare
// their fields, rows and pages and then call createBook().
class TPersonBook : public Books::T_Reference {
    Q_OBJECT
public:
    TPersonBook(QWidget *owner, bool selectMode, BookKind kind);
    ~TPersonBook() override;

    bool HasCurrentRecord() const override;
    void UpdateDetailPanel() override;
    void FormActivate() override;

    PersonBook data;
    bool FCreating = true;
    bool FClosed = false;

    QTabWidget *pcAddProp;
    QToolBar *ChildDS;
    QAction *navInsert, *navDelete, *navEdit, *navPost, *navCancel;
    LinkPage *linkPage = nullptr;
    TypeCheckList *typeList = nullptr;

    // "<" and ">" of the link page.
    void btInsertClick();
    void btDelClick();

protected:
    // The create step: opens the data, fills the type list and shows the first page.
    void createBook();
    // Adds the link page as the first page of pcAddProp.
    void addLinkPage(const QString &title, const QString &leftCaption, const QString &rightCaption);
    // Adds the person-type row of the edit panel.
    void addTypeRow(const QString &caption, bool bold);
    // The detail data set the navigator of "ChildDS" works on for the active page.
    virtual Platform::Db::DataSet *navigatorDataSet();
    // The pick's second text: the doctors give the chosen place of work, the others the NAME.
    virtual QString pickedText2();
    virtual void reloadDetailsShown();
    // Runs a step whose database errors reach the user as messages.
    void guarded(const std::function<void()> &step);

    void accept() override;
    void gridDoubleClicked() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void FormShow() override;

    QWidget *m_splitterBottom = nullptr;
};

} // namespace Refbooks::Persons

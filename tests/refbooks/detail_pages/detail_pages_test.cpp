// Every detail page of every book adds, edits and deletes its records through the page's own
// navigator, with the window active and the keyboard focus moving as the mouse moves it.
#include <refbooks/books/address_page.h>
#include <refbooks/books/edit_panel.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/med_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <refbooks/persons/others_book.h>
#include <tests/refbooks/books/support/book_fixture.h>
#include <tests/support/typing.h>

#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

using namespace Refbooks::Books;
using Platform::Db::DataSet;
using Platform::Db::DataSetState;

namespace {

// The focus put on w as a mouse click puts it, in its active window.
void clickInto(QWidget *w) {
    QWidget *window = w->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    w->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

void typeInto(QLineEdit *edit, const QString &text) {
    clickInto(edit);
    edit->selectAll();
    Testing::sendKey(edit, Qt::Key_Delete);
    Testing::typeKeys(edit, text);
}

// The navigator's commands of one page: new, save, edit, delete.
struct Navigator {
    std::function<void()> insert, post, edit, remove;
};

QAction *actionOf(QToolBar *bar, const char *text) {
    for (QAction *a : bar->actions())
        if (a->text() == QString::fromUtf8(text))
            return a;
    return nullptr;
}

Navigator navigatorOf(QToolBar *bar, const char *insert, const char *remove) {
    QAction *i = actionOf(bar, insert), *p = actionOf(bar, "Сохранить"), *e = actionOf(bar, "Редактировать"),
            *d = actionOf(bar, remove);
    EXPECT_TRUE(i && p && e && d);
    const auto trigger = [](QAction *a) { return [a] { if (a) a->trigger(); QApplication::processEvents(); }; };
    return {trigger(i), trigger(p), trigger(e), trigger(d)};
}

QToolBar *childDS(QWidget *book) {
    for (QToolBar *bar : book->findChildren<QToolBar *>())
        if (bar->windowTitle() == QLatin1String("ChildDS"))
            return bar;
    return nullptr;
}

// Values typed into the rows named; the other bold rows get a value of their kind.
using Values = QMap<QString, QString>;

void fill(EditPanel &panel, const Values &values) {
    for (EditPanel::Row *r : panel.rows()) {
        if (!r->visible || (r->edit && r->edit->isReadOnly()))
            continue;
        const bool required = r->label && r->label->font().bold();
        const bool given = values.contains(r->fieldName);
        if (!given && !required)
            continue;
        if (r->combo) {
            const int index = given ? r->combo->findText(values[r->fieldName], Qt::MatchContains) : 0;
            ASSERT_GE(index, 0) << r->fieldName.toStdString();
            clickInto(r->combo);
            r->combo->setCurrentIndex(index);
            Q_EMIT r->combo->activated(index);
        } else if (r->check) {
            if (given && r->check->isChecked() != (values[r->fieldName] == QLatin1String("1")))
                r->check->click();
        } else if (r->edit) {
            QString text = values.value(r->fieldName);
            if (!given)
                text = r->kind == EditPanel::Kind::Date ? QStringLiteral("01022020")
                       : r->kind == EditPanel::Kind::Digits || r->kind == EditPanel::Kind::Integer ||
                               r->kind == EditPanel::Kind::Float
                           ? QStringLiteral("1")
                           : QStringLiteral("Тест");
            typeInto(r->edit, text);
        }
    }
}

struct PageCase {
    const char *name;
    QWidget *tab;          // the page in its tab widget
    DataSet *data;
    EditPanel *panel;
    QWidget *grid;
    Navigator nav;
    Values added;          // typed into a new record
    QString changedField;  // typed anew in the edit
    QString changedValue;
};

class DetailPages : public Testing::BookTest {
protected:
    // The messages shown since the first count, joined by "|".
    std::string since(size_t count) { return messages.texts().mid(int(count)).join(u'|').toStdString(); }

    // Adds a record, edits it and deletes it through the page's navigator; no message but the
    // delete question is shown.
    void run(const PageCase &c) {
        SCOPED_TRACE(c.name);
        QWidget *page = c.tab;
        QTabWidget *tabs = nullptr;
        while (page && page->parentWidget() && !(tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget())))
            page = page->parentWidget();
        ASSERT_TRUE(tabs);
        tabs->setCurrentWidget(page);
        QApplication::processEvents();
        clickInto(c.grid);
        const int before = c.data->RecordCount();
        const size_t shown = messages.shown().size();

        c.nav.insert();
        EXPECT_EQ(c.data->state(), DataSetState::Insert) << since(shown);
        EXPECT_TRUE(c.panel->isVisibleTo(c.tab));
        fill(*c.panel, c.added);
        if (::testing::Test::HasFatalFailure())
            return;
        c.nav.post();
        EXPECT_EQ(since(shown), "");
        EXPECT_EQ(c.data->state(), DataSetState::Browse);
        EXPECT_EQ(c.data->RecordCount(), before + 1);
        EXPECT_FALSE(c.panel->isVisibleTo(c.tab));

        clickInto(c.grid);
        c.nav.edit();
        EXPECT_EQ(c.data->state(), DataSetState::Edit);
        fill(*c.panel, {{c.changedField, c.changedValue}});
        c.nav.post();
        EXPECT_EQ(since(shown), "");
        EXPECT_EQ(c.data->state(), DataSetState::Browse);
        EXPECT_EQ(c.data->FieldByName(c.changedField).asString(), c.changedValue);

        messages.answer(Platform::Ui::Id::Yes);
        clickInto(c.grid);
        c.nav.remove();
        EXPECT_EQ(c.data->RecordCount(), before);
        EXPECT_EQ(since(shown), "Удалить запись?");
    }
};

TEST_F(DetailPages, InsuredOrganisation) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (7, 'ООО Ромашка', '7701234567')")});
    TfrRefInsuredOrg book(nullptr, false);
    book.show();
    AddressPage &address = *book.tsAddress;
    run({"address", &address, &address.dsAddrIns, address.panel, address.grid,
         navigatorOf(address.findChild<QToolBar *>(), "Новый", "Удаление"),
         {{"A_INDEX", "101000"}, {"ADDRESS", "г. Москва, ул. Тверская, д. 1"}, {"A_STREET", "Тверская"},
          {"A_HOME", "1"}, {"A_FLAT", "5"}},
         QStringLiteral("A_FLAT"), QStringLiteral("6")});
    run({"fund office", book.tsKRVDEPT, &book.dsKRVDEPT, book.panelKRVDEPT, book.gridKRVDEPT,
         navigatorOf(childDS(&book), "Новое значение", "Удалить"), {{"CODE", "77001"}},
         QStringLiteral("NOTE"), QStringLiteral("Филиал 1")});
}

TEST_F(DetailPages, MedicalOrganisation) {
    db.run({QStringLiteral("insert into BD_MED_ORG (ID, OGRN, NAME) values (1, '1027700000001', 'Поликлиника 1')")});
    TfrRefMedOrg book(nullptr, false);
    book.show();
    AddressPage &address = *book.tsAddress;
    run({"address", &address, &address.dsAddrIns, address.panel, address.grid,
         navigatorOf(address.findChild<QToolBar *>(), "Новый", "Удаление"),
         {{"A_INDEX", "101000"}, {"ADDRESS", "г. Москва, ул. Тверская, д. 2"}}, QStringLiteral("ADDRESS"),
         QStringLiteral("г. Москва, ул. Тверская, д. 3")});
}

} // namespace

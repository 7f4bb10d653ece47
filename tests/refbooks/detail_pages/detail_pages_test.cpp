// Every detail page of every book adds, edits and deletes its records through the page's own
// navigator, with the window active and the keyboard focus moving as the mouse moves it.
#include <refbooks/books/address_page.h>
#include <refbooks/books/edit_panel.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/med_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <refbooks/persons/doctors_book.h>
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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWindow>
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
    // Pressed with the mouse, as the user presses it.
    const auto trigger = [bar](QAction *a) {
        return [bar, a] {
            QWidget *button = a ? bar->widgetForAction(a) : nullptr;
            ASSERT_TRUE(button);
            // Sent to the window, which gives the focus as a click gives it before the button
            // gets the press.
            QWindow *window = button->window()->windowHandle();
            ASSERT_TRUE(window);
            const QPointF at = button->mapTo(button->window(), QRectF(button->rect()).center());
            QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(window, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window, &release);
            QApplication::processEvents();
        };
    };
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
    for (auto it = values.begin(); it != values.end(); ++it)
        ASSERT_TRUE(panel.row(it.key()) && panel.row(it.key())->visible) << it.key().toStdString() << " has no row";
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
            if (!given && !r->edit->text().remove(u'_').remove(u'.').trimmed().isEmpty())
                continue; // a required row that holds a value already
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
    // The book as the program shows it: an MDI child of the main window's area, whose frame takes
    // the focus when a button of the book's bars is clicked.
    void inArea(QWidget &book) {
        area.resize(1200, 700);
        area.show();
        area.addSubWindow(&book)->resize(900, 620);
        book.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        QApplication::processEvents();
    }
    QMdiArea area;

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
        // The flags of the list are check boxes, never 0 and 1.
        if (auto *grid = qobject_cast<Platform::Ui::DbGrid *>(c.grid)) {
            QAbstractItemModel *model = grid->model();
            for (int col = 0; col < model->columnCount(); ++col) {
                const Platform::Db::Field *f = grid->dataSetModel()->fieldOfColumn(col);
                if (!f || (f->name() != QLatin1String("IS_ACTUAL") && f->name() != QLatin1String("ISACTUAL")))
                    continue;
                for (int row = 0; row < model->rowCount(); ++row) {
                    EXPECT_TRUE(model->index(row, col).data(Qt::CheckStateRole).isValid());
                    EXPECT_EQ(model->index(row, col).data(Qt::DisplayRole).toString(), QString());
                }
            }
        }

        clickInto(c.grid);
        c.nav.edit();
        EXPECT_EQ(c.data->state(), DataSetState::Edit);
        fill(*c.panel, {{c.changedField, c.changedValue}});
        c.nav.post();
        EXPECT_EQ(since(shown), "");
        EXPECT_EQ(c.data->state(), DataSetState::Browse);
        EXPECT_EQ(c.data->FieldByName(c.changedField).asString(), c.changedValue);
        for (auto it = c.added.begin(); it != c.added.end(); ++it)
            if (it.key() != c.changedField && !c.panel->row(it.key())->combo && !c.panel->row(it.key())->check)
                EXPECT_EQ(c.data->FieldByName(it.key()).asString().remove(u' ').remove(u'.'), QString(it.value()).remove(u' ').remove(u'.'))
                    << it.key().toStdString();

        messages.answer(Platform::Ui::Id::Yes);
        clickInto(c.grid);
        const QVariant removed = c.data->FieldByName(QStringLiteral("ID")).value();
        c.nav.remove();
        EXPECT_EQ(c.data->RecordCount(), before);
        EXPECT_EQ(since(shown), "Удалить запись?");
        // The delete is committed at once: another transaction no longer sees the row.
        // The table is the one the data set's delete statement names, or the one it writes.
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("delete\\s+from\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption)
                .match(c.data->DeleteSQL);
        const QString table = named.hasMatch() ? named.captured(1) : c.data->TableName;
        ASSERT_FALSE(table.isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where ID = %2").arg(table, removed.toString())).toInt(),
                  0);
    }
};

TEST_F(DetailPages, InsuredOrganisation) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (7, 'ООО Ромашка', '7701234567')")});
    TfrRefInsuredOrg &book = *new TfrRefInsuredOrg(nullptr, false);
    inArea(book);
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

// A required field left empty refuses the save with a word,
// never in silence; the record stays in the panel.
TEST_F(DetailPages, AnEmptyRequiredFieldIsNamed) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (7, 'ООО Ромашка', '7701234567')"),
            QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (7, 'Доверенный', 'Денис')")});
    const auto refuse = [&](const char *name, QWidget *tab, DataSet &data, QWidget *grid, const Navigator &nav) {
        SCOPED_TRACE(name);
        QWidget *page = tab;
        while (page->parentWidget() && !qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget()))
            page = page->parentWidget();
        qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget())->setCurrentWidget(page);
        QApplication::processEvents();
        clickInto(grid);
        const size_t shown = messages.shown().size();
        nav.insert();
        ASSERT_EQ(data.state(), DataSetState::Insert);
        nav.post();
        EXPECT_NE(since(shown), "");
        EXPECT_EQ(data.state(), DataSetState::Insert) << since(shown);
        data.Cancel();
    };
    TfrRefInsuredOrg &org = *new TfrRefInsuredOrg(nullptr, false);
    inArea(org);
    refuse("fund office", org.tsKRVDEPT, org.dsKRVDEPT, org.gridKRVDEPT,
           navigatorOf(childDS(&org), "Новое значение", "Удалить"));
    refuse("insurer's address", org.tsAddress, org.tsAddress->dsAddrIns, org.tsAddress->grid,
           navigatorOf(org.tsAddress->findChild<QToolBar *>(), "Новый", "Удаление"));
    org.close();
    using Refbooks::Persons::TfrRefEmplOther;
    TfrRefEmplOther &other = *new TfrRefEmplOther(nullptr, false);
    inArea(other);
    const Navigator nav = navigatorOf(other.ChildDS, "Новое значение", "Удалить");
    refuse("identity document", other.tsDocEmpl, other.data.dsDocEmpl, other.tsDocEmpl->grid, nav);
}

TEST_F(DetailPages, MedicalOrganisation) {
    db.run({QStringLiteral("insert into BD_MED_ORG (ID, OGRN, NAME) values (1, '1027700000001', 'Поликлиника 1')")});
    TfrRefMedOrg &book = *new TfrRefMedOrg(nullptr, false);
    inArea(book);
    AddressPage &address = *book.tsAddress;
    run({"address", &address, &address.dsAddrIns, address.panel, address.grid,
         navigatorOf(address.findChild<QToolBar *>(), "Новый", "Удаление"),
         {{"A_INDEX", "101000"}, {"ADDRESS", "г. Москва, ул. Тверская, д. 2"}}, QStringLiteral("ADDRESS"),
         QStringLiteral("г. Москва, ул. Тверская, д. 3")});
}

TEST_F(DetailPages, InsuredPerson) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (7, 'ООО Ромашка', '7701234567')"),
            QStringLiteral("insert into BD_EMPLOYES_INSUR (ID, SURNAME, FSTNAME) values (1, 'Андреева', 'Анна')")});
    using Refbooks::Insured::TfrRefEmplIns;
    TfrRefEmplIns &book = *new TfrRefEmplIns(nullptr, false);
    inArea(book);
    const Navigator nav = navigatorOf(book.ChildDS, "Новое значение", "Удалить");
    const auto page = [&](TfrRefEmplIns::Page p) { return book.page(p); };
    struct Entry {
        const char *name;
        TfrRefEmplIns::Page page;
        Values added;
        const char *field, *value;
    };
    const Entry entries[] = {
        {"identity document", TfrRefEmplIns::DocEmpl,
         {{"IS_ACTUAL", "1"}, {"SER_DOC", "4510"}, {"NUM_DOC", "123456"}, {"DATEDOC", "01022015"},
          {"DEPT", "ОВД Тверской"}},
         "DEPT", "ОВД Арбат"},
        {"address", TfrRefEmplIns::Address, {{"A_INDEX", "101000"}, {"ADDRESS", "г. Москва, ул. Тверская, д. 1"}},
         "ADDRESS", "г. Москва, ул. Тверская, д. 2"},
        {"certificate", TfrRefEmplIns::Ref, {{"SERIES", "АБ"}, {"NUMBER", "123"}, {"DATE_ISSUE", "01022015"}},
         "NUMBER", "124"},
        {"order", TfrRefEmplIns::Order, {{"NUMBER", "15-к"}, {"DATE_ORDER", "01022015"}}, "NUMBER", "16-к"},
        {"bank account", TfrRefEmplIns::AccEmpl,
         {{"BANK_NAME", "ПАО Сбербанк"}, {"ACCOUNT", "40817810338160925980"}, {"ACCOUNT_BIK", "044525225"},
          {"IS_ACTUAL", "1"}},
         "NOTE", "зарплатный"},
        {"Mir card", TfrRefEmplIns::AccEmplCard, {{"PAYCARD_NUM", "2200700000000009"}, {"IS_ACTUAL", "1"}}, "NOTE",
         "основная"},
        {"residence document", TfrRefEmplIns::DocEmplRF,
         {{"IS_ACTUAL", "1"}, {"SER_DOC", "77"}, {"NUM_DOC", "1234567"}, {"DATEDOC", "01022015"}}, "NUM_DOC",
         "1234568"},
        {"other organisation", TfrRefEmplIns::OtherOrg,
         {{"NAME", "ООО Лютик"}, {"BIC", "044525225"}, {"INN", "7707083893"}, {"IS_ACTUAL", "1"}}, "NAME",
         "ООО Лютик 2"},
    };
    for (const Entry &e : entries) {
        auto *p = page(e.page);
        ASSERT_TRUE(p) << e.name;
        run({e.name, p, &p->data, p->panel, p->grid, nav, e.added, QString::fromLatin1(e.field),
             QString::fromUtf8(e.value)});
    }
}

TEST_F(DetailPages, OtherPerson) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (7, 'Доверенный', 'Денис')")});
    using Refbooks::Persons::TfrRefEmplOther;
    TfrRefEmplOther &book = *new TfrRefEmplOther(nullptr, false);
    inArea(book);
    const Navigator nav = navigatorOf(book.ChildDS, "Новое значение", "Удалить");
    run({"identity document", book.tsDocEmpl, &book.data.dsDocEmpl, book.tsDocEmpl->panel, book.tsDocEmpl->grid, nav,
         {{"SER_DOC", "4510"}, {"NUM_DOC", "123456"}, {"DATEDOC", "01022015"}, {"DEPT", "ОВД Тверской"}},
         QStringLiteral("DEPT"), QStringLiteral("ОВД Арбат")});
    // Typed by hand: index, street, house and flat are stored as typed.
    run({"address", book.tsAddress, &book.data.dsAddrEmpl, book.tsAddress->panel, book.tsAddress->grid, nav,
         {{"A_INDEX", "101000"}, {"A_CITY", "Москва"}, {"A_STREET", "Тверская"}, {"A_HOME", "1"}, {"A_FLAT", "5"}},
         QStringLiteral("A_FLAT"), QStringLiteral("6")});
}

// The detail pages hide while a new record is typed and come back for the current record when it
// is cancelled, in every book.
TEST_F(DetailPages, DetailsComeBackAfterACancelledNewRecord) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (7, 'ООО Ромашка', '7701234567')"),
            QStringLiteral("insert into BD_MED_ORG (ID, OGRN, NAME) values (1, '1027700000001', 'Поликлиника 1')"),
            QStringLiteral("insert into BD_EMPLOYES_INSUR (ID, SURNAME, FSTNAME) values (1, 'Андреева', 'Анна')"),
            QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (7, 'Доверенный', 'Денис')"),
            QStringLiteral("insert into BD_EMPLOYES_DOC (ID, SURNAME, FSTNAME) values (1, 'Антонов', 'Антон')")});
    struct Case {
        const char *name;
        std::function<T_Reference *()> open;
        std::function<QWidget *(T_Reference *)> details;
    };
    using Refbooks::Insured::TfrRefEmplIns;
    using Refbooks::Persons::TPersonBook;
    const auto personPages = [](T_Reference *b) -> QWidget * { return static_cast<TPersonBook *>(b)->pcAddProp; };
    const Case cases[] = {
        {"insured organisation", [] { return new TfrRefInsuredOrg(nullptr, false); },
         [](T_Reference *b) -> QWidget * { return static_cast<TfrRefInsuredOrg *>(b)->tsAddress; }},
        {"medical organisation", [] { return new TfrRefMedOrg(nullptr, false); },
         [](T_Reference *b) -> QWidget * { return static_cast<TfrRefMedOrg *>(b)->tsAddress; }},
        {"insured person", [] { return new TfrRefEmplIns(nullptr, false); },
         [](T_Reference *b) -> QWidget * { return static_cast<TfrRefEmplIns *>(b)->pcAddProp; }},
        {"other person", [] { return new Refbooks::Persons::TfrRefEmplOther(nullptr, false); }, personPages},
        {"doctor", [] { return new Refbooks::Persons::TfrRefEmplDoc(nullptr, false); }, personPages},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        T_Reference &book = *c.open();
        inArea(book);
        QWidget *details = c.details(&book);
        ASSERT_TRUE(details);
        EXPECT_TRUE(details->isVisibleTo(&book));
        book.dsRefer.Insert();
        QApplication::processEvents();
        EXPECT_FALSE(details->isVisibleTo(&book));
        book.dsRefer.Cancel();
        QApplication::processEvents();
        EXPECT_TRUE(details->isVisibleTo(&book));
        book.close();
        QApplication::processEvents();
    }
}

} // namespace

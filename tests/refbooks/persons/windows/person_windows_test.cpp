// The person books' windows: the pick results of the doctors' book, the person-type check list,
// the other persons' account mode and pages, the relatives' year list.
#include <refbooks/persons/doctors_book.h>
#include <refbooks/persons/others_book.h>
#include <refbooks/persons/relatives_book.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <core/util/constants.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

using namespace Refbooks::Persons;
using namespace Platform::Db;

namespace {

class PersonWindows : public Testing::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        db.run({QStringLiteral("insert into BD_MED_ORG (ID, OGRN, NAME) values (1, '1027700000001', 'Поликлиника 1')"),
                QStringLiteral("insert into BD_EMPLOYES_DOC (ID, SURNAME, FSTNAME) values (1, 'Антонов', 'Антон')"),
                QStringLiteral("insert into BD_EMPLOYES_DOC (ID, SURNAME, FSTNAME) values (2, 'Борисов', 'Борис')"),
                // No name parts at all: NAME stays null.
                QStringLiteral("insert into BD_EMPLOYES_DOC (ID, PHONE) values (3, '555')"),
                QStringLiteral("insert into BD_EMPLOYES_DOC (ID, SURNAME, FSTNAME, DATE_EXPIRY) values "
                               "(4, 'Прежний', 'Пётр', current_date)"),
                QStringLiteral("insert into BD_EMPLOYE_IN_INSURED (ID, ID_EMPLOYE_NEW, ID_INSUREDS_NEW, TYPE_OBJECT, "
                               "TYPE_OBJECT_INS) values (10, 2, 1, 2, 7)")});
        Core::PickedId = -1;
        Core::PickedText = QStringLiteral("old");
        Core::PickedText2 = QStringLiteral("old");
    }
};

TEST_F(PersonWindows, DoctorsPick) {
    struct Case {
        const char *name;
        std::function<void(TfrRefEmplDoc &)> act;
        int id;
        QString text, text2;
    };
    const Case cases[] = {
        {"a doctor without places of work",
         [](TfrRefEmplDoc &b) {
             b.dsRefer.Locate(QStringLiteral("ID"), 1);
             b.btAccept->trigger();
         },
         1, QStringLiteral("Антонов А."), QString()},
        {"a doctor with his chosen place of work",
         [](TfrRefEmplDoc &b) {
             b.dsRefer.Locate(QStringLiteral("ID"), 2);
             b.FormActivate();
             b.linkPage->rightGrid->selectRow(0);
             b.btAccept->trigger();
         },
         2, QStringLiteral("Борисов Б."), QStringLiteral("10")},
        {"a record without a name",
         [](TfrRefEmplDoc &b) {
             b.dsRefer.Locate(QStringLiteral("ID"), 3);
             b.btAccept->trigger();
         },
         0, QString(), QString()},
        {"accept while a doctor is edited",
         [](TfrRefEmplDoc &b) {
             b.dsRefer.Locate(QStringLiteral("ID"), 1);
             b.dsRefer.Edit();
             b.dsRefer.FieldByName(QStringLiteral("PHONE")).setValue(QStringLiteral("1"));
             b.btAccept->trigger();
         },
         0, QString(), QString()},
        {"closed with Выход", [](TfrRefEmplDoc &b) { b.actClose->trigger(); }, 0, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Core::PickedId = -1;
        Core::PickedText.clear();
        Core::PickedText2.clear();
        auto *book = new TfrRefEmplDoc(nullptr, true);
        book->showAccept();
        // The expired doctor is not listed.
        EXPECT_EQ(book->dsRefer.RecordCount(), 3);
        whenShown([book, &c] { c.act(*book); });
        book->ShowModal();
        delete book;
        EXPECT_EQ(Core::PickedId, c.id);
        EXPECT_EQ(Core::PickedText, c.text);
        EXPECT_EQ(Core::PickedText2, c.text2);
    }
    EXPECT_EQ(scalar(QStringLiteral("select phone from bd_employes_doc where id = 1")), QVariant());
}

TEST_F(PersonWindows, DoctorsAndOtherPersonsOpenTheModuleListsRelativesDoNot) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, REG_NUM) values (1, 'Альфа', '0101')")});
    const struct {
        const char *book;
        std::function<QWidget *()> create;
        bool opens;
    } cases[] = {
        {"doctors", [] { return new TfrRefEmplDoc(nullptr, false); }, true},
        {"other persons", [] { return new TfrRefEmplOther(nullptr, false); }, true},
        {"relatives", [] { return new TfrRefEmplRel(nullptr, false); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.book);
        dm.dsTypeEmpl.Close();
        dm.dsInsuredSearch.Close();
        std::unique_ptr<QWidget> book(c.create());
        EXPECT_EQ(dm.dsTypeEmpl.isActive(), c.opens);
        EXPECT_EQ(dm.dsInsuredSearch.isActive(), c.opens);
        if (c.opens)
            EXPECT_EQ(dm.dsInsuredSearch.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Альфа[0101]"));
    }
}

TEST_F(PersonWindows, DeleteAsksAndIsCommitted) {
    for (int answer : {Platform::Ui::Id::No, Platform::Ui::Id::Yes}) {
        TfrRefEmplDoc book(nullptr, false);
        ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 1));
        messages.answer(answer);
        book.ExecuteAction(Platform::Ui::DataSetCommand::Delete);
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Удалить запись?"));
        // Read on another transaction: only what was committed.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_doc where id = 1")).toInt(),
                  answer == Platform::Ui::Id::Yes ? 0 : 1);
    }
}

// The button captioned "<" links the organisation focused in the left list, the first one as the
// doctor's main job; the one captioned ">" removes the focused link.
TEST_F(PersonWindows, TheLinkButtonsAddAndRemoveAPlaceOfWork) {
    TfrRefEmplDoc book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(book.data.dsFreeInsr.Locate(QStringLiteral("ID"), 1));
    QAction *add = nullptr, *remove = nullptr;
    for (QAction *a : book.linkPage->buttons->actions())
        if (a->text() == QLatin1String("<"))
            add = a;
        else if (a->text() == QLatin1String(">"))
            remove = a;
    ASSERT_TRUE(add && remove);
    const auto links = [&] {
        return scalar(QStringLiteral("select count(*) || '/' || coalesce(sum(ismain), 0) from bd_employe_in_insured "
                                     "where id_employe_new = 1 and type_object = 2 and type_object_ins = 7"))
            .toString();
    };
    add->trigger();
    EXPECT_EQ(links(), QStringLiteral("1/1"));
    ASSERT_EQ(book.data.dsInsEmp.RecordCount(), 1);
    remove->trigger();
    EXPECT_EQ(links(), QStringLiteral("0/0"));
    EXPECT_EQ(book.data.dsInsEmp.RecordCount(), 0);
}

TEST_F(PersonWindows, TypeCheckListWritesTheTickedItemsAsBits) {
    TfrRefEmplDoc book(nullptr, false);
    ASSERT_NE(book.typeList, nullptr);
    const QList<QAction *> items = book.typeList->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 1));
    book.dsRefer.Edit();
    items[0]->setChecked(true);
    items[2]->setChecked(true);
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL_INTRF")).asInteger(), 5);
    book.dsRefer.Post();
    EXPECT_EQ(scalar(QStringLiteral("select type_empl_intrf from bd_employes_doc where id = 1")).toInt(), 5);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(book.typeList->menu()->actions()[2]->isChecked());
    EXPECT_FALSE(book.typeList->menu()->actions()[1]->isChecked());
}

TEST_F(PersonWindows, AccountModeShowsTheAccountsToAnAdministratorOnly) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME, TYPE_EMPL, ACCESS_NAME, ACCESS_PASS, "
                           "ACCESS_ROLE) values (1, 'Кассирова', 'Ольга', 2, 'olga', 'pbkdf2-sha256$1$AA==$AA==', 0)"),
            QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (2, 'Посторонний', 'Пётр')")});
    for (int role : {-1, 0}) {
        SCOPED_TRACE(role);
        TfrRefEmplOther book(nullptr, true);
        book.setAccountMode(Core::SqlProgramUserList, role);
        // Only the program's users are listed.
        ASSERT_EQ(book.dsRefer.RecordCount(), 1);
        for (const char *name : {"ACCESS_NAME", "ACCESS_PASS", "ACCESS_ROLE"})
            EXPECT_EQ(book.dsRefer.FieldByName(QString::fromLatin1(name)).isVisible(), role < 0) << name;
        EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("ACCESS_PASS")).text(), QStringLiteral("**********"));
        EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("ACCESS_ROLE")).text(), QStringLiteral("Пользователь"));
        // While the account is edited the password row starts empty.
        book.dsRefer.Edit();
        EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("ACCESS_PASS")).text(), QString());
        book.dsRefer.Cancel();
    }
}

TEST_F(PersonWindows, NewPersonKeepsThePlacesOfWorkPage) {
    TfrRefEmplOther book(nullptr, false);
    book.dsRefer.Insert();
    book.pcAddProp->setCurrentIndex(1);
    EXPECT_EQ(book.pcAddProp->currentIndex(), 0);
    book.dsRefer.Cancel();
}

TEST_F(PersonWindows, NewDocumentIsAPassportWithItsMasks) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (7, 'Доверенный', 'Денис')")});
    TfrRefEmplOther book(nullptr, false);
    book.FormActivate();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 7));
    auto *series = book.tsDocEmpl->panel->row(QStringLiteral("SER_DOC"));
    ASSERT_TRUE(series && series->edit);
    book.data.dsDocEmpl.Insert();
    EXPECT_EQ(series->edit->inputMask(), QStringLiteral("99 99;_"));
    // Another type drops the masks.
    book.data.dsDocEmpl.FieldByName(QStringLiteral("ID_VIEW_DOC_EMPLOYE"))
        .setValue(scalar(QStringLiteral("select id from kl_view_doc_employe where code = '91'")));
    EXPECT_EQ(series->edit->inputMask(), QString());
    book.data.dsDocEmpl.Cancel();
}

TEST_F(PersonWindows, RelativesYearListEndsSixYearsAhead) {
    TfrRefEmplRel book(nullptr, false);
    ASSERT_FALSE(book.yearItems.isEmpty());
    EXPECT_EQ(book.yearItems.first(), QString());
    EXPECT_EQ(book.yearItems.last(), QString::number(QDate::currentDate().year() + 6));
    EXPECT_EQ(book.data.RelParentId, 0);
}

TEST_F(PersonWindows, CareRelationshipAndYearAreChosenInTheList) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_INSUR (ID, SURNAME, FSTNAME) values (1, 'Андреева', 'Анна')"),
            QStringLiteral("insert into BD_EMPLOYES_REL (ID, SURNAME, FSTNAME) values (1, 'Андреев', 'Кирилл')"),
            QStringLiteral("insert into BD_LINK_PARENT_RELAT (ID, ID_EMPLOYE_PAR, ID_EMPLOYE_REL) values (1, 1, 1)")});
    TfrRefEmplRel book(nullptr, false);
    book.FormActivate();
    auto *grid = book.linkPage->rightGrid;
    ASSERT_EQ(book.data.dsRelatTrue().RecordCount(), 1);
    const auto choose = [grid](const char *column, const QString &item) {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->dataSetModel()->fieldOfColumn(c)->name() != QLatin1String(column))
                continue;
            const QModelIndex index = grid->model()->index(0, c);
            QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(c);
            ASSERT_NE(delegate, nullptr);
            QWidget *editor = delegate->createEditor(grid->viewport(), {}, index);
            auto *combo = qobject_cast<QComboBox *>(editor);
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(combo->findText(item));
            ASSERT_GE(combo->currentIndex(), 0) << item.toStdString();
            delegate->setModelData(editor, grid->model(), index);
            delete editor;
            return;
        }
        FAIL() << column;
    };
    choose("RELATIVNAME", QStringLiteral("Мать"));
    choose("YEAR_SERV_DAYS", QStringLiteral("2010"));
    book.navPost->trigger();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select k.name || '/' || l.year_serv_days from bd_link_parent_relat l "
                                    "join kl_relative_link k on k.id = l.id_relative_link")),
              QVariant(QStringLiteral("Мать/2010")));
}

} // namespace

namespace {

TEST_F(PersonWindows, OtherPersonsDetailListsShowTheirOwnColumns) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_OTHER (ID, SURNAME, FSTNAME) values (7, 'Доверенный', 'Денис')"),
            QStringLiteral("insert into BD_ADDRESS (ID, ID_TYPE_ADDRESS, ADDRESS, A_INDEX, ISACTUAL, ISKLADR, "
                           "TYPE_OBJECT, ID_EMPLOYE_NEW) values (31, 3, 'г. Тверь', '170000', 1, 1, 4, 7)"),
            QStringLiteral("insert into BD_ADDRESS (ID, ID_TYPE_ADDRESS, ADDRESS, A_INDEX, ISACTUAL, ISKLADR, "
                           "TYPE_OBJECT, ID_EMPLOYE_NEW) values (32, 4, 'г. Клин', '141600', 1, 0, 4, 7)")});
    TfrRefEmplOther book(nullptr, false);
    book.FormActivate();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 7));
    const auto headers = [](Platform::Ui::DbGrid *grid) {
        QStringList h;
        for (int c = 0; c < grid->dataSetModel()->columnCount(); ++c)
            h << grid->dataSetModel()->fieldOfColumn(c)->name().toUpper();
        return h;
    };
    EXPECT_EQ(headers(book.tsDocEmpl->grid),
              (QStringList{"DOCTYPE", "IS_ACTUAL", "SER_DOC", "NUM_DOC", "NUM", "DATEDOC", "DEPT", "DATECONTINUE"}));
    EXPECT_EQ(headers(book.tsAddress->grid),
              (QStringList{"TYPEADDR", "ISACTUAL", "A_INDEX", "ADDRES_GUID_FIAS", "ADDRES_CODE_KLADR", "ADDRESS"}));

    // The KLADR box shows the current address's flag.
    DataSet &addr = book.data.dsAddrEmpl;
    ASSERT_EQ(addr.RecordCount(), 2);
    for (int recNo : {1, 2}) {
        addr.setRecNo(recNo);
        EXPECT_EQ(book.cxIsKLADR->isChecked(), addr.FieldByName(QStringLiteral("ISKLADR")).asInteger() == 1) << recNo;
    }
}

TEST_F(PersonWindows, CancellingARelativeAsksNothingAboutItsCareLinks) {
    db.run({QStringLiteral("insert into BD_EMPLOYES_INSUR (ID, SURNAME, FSTNAME) values (1, 'Андреева', 'Анна')"),
            QStringLiteral("insert into BD_EMPLOYES_REL (ID, SURNAME, FSTNAME) values (1, 'Андреев', 'Кирилл')"),
            QStringLiteral("insert into BD_LINK_PARENT_RELAT (ID, ID_EMPLOYE_PAR, ID_EMPLOYE_REL) values (1, 1, 1)")});
    TfrRefEmplRel book(nullptr, false);
    book.FormActivate();
    book.dsRefer.Edit();
    EXPECT_TRUE(book.data.FMasterEditing);
    book.data.dsInsEmp.Edit();
    book.data.dsInsEmp.FieldByName(QStringLiteral("SERV_DAYS")).setValue(5);
    book.dsRefer.Cancel();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(book.data.FMasterEditing);
    EXPECT_FALSE(book.data.FNewRecord);
    book.data.dsInsEmp.Cancel();
}

} // namespace

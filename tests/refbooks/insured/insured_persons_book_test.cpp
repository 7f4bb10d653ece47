#include <refbooks/insured/insured_persons_book.h>

#include <core/data/error_translation.h>
#include <core/data/open_windows.h>

#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <refbooks/books/edit_panel.h>
#include <refbooks/persons/person_window.h>
#include <refbooks/pick_list/list_find.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSplitter>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace Refbooks::Insured;
using Platform::Db::DataSetState;

namespace {

class InsuredBook : public Testing::BookTest {
protected:
    void SetUp() override {
        Testing::BookTest::SetUp();
        db.run({QStringLiteral("insert into bd_insureds_org (name) values ('ООО Ромашка')"),
                QStringLiteral("insert into bd_employes_insur (id, surname, fstname, birthday, sex, is_resident, snils, "
                               "insur_yy, insur_mm, insur_date_record) values (5, 'Иванова', 'Мария', '1985-03-14', 1, "
                               "1, '112-233-445 95', 1, 2, '2020-01-01')"),
                QStringLiteral("insert into bd_account (id, bank_name, account, account_bik, is_actual, type_object, "
                               "id_employes_new) values (3, 'Старый банк', '40817810938160925982', '044525225', 1, 1, 5)"),
                QStringLiteral("insert into bd_hl (id, id_employe_in_insured, id_view_aid, id_employes_new, id_emp_account, "
                               "account_bic, account_name, account) values (1, 1, 2, 5, 3, '044525225', 'Старый банк', "
                               "'40817810938160925982')")});
    }
    void setField(Platform::Db::DataSet &ds, const char *name, const QVariant &v) {
        ds.FieldByName(QString::fromLatin1(name)).setValue(v);
    }
};

TEST_F(InsuredBook, NewPersonIsCheckedAndGetsItsResidencyLine) {
    TfrRefEmplIns book(nullptr, false);
    // The book opens the main data module's person types and insurers when it is created.
    EXPECT_TRUE(dm.dsTypeEmpl.isActive());
    ASSERT_TRUE(dm.dsInsuredSearch.isActive());
    EXPECT_EQ(dm.dsInsuredSearch.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("ООО Ромашка[]"));
    ASSERT_EQ(book.dsRefer.RecordCount(), 1);
    EXPECT_TRUE(book.pcAddProp->isVisibleTo(&book));
    book.dsRefer.Insert();
    EXPECT_FALSE(book.pcAddProp->isVisibleTo(&book));
    EXPECT_THROW(book.dsRefer.Post(), Platform::Db::AbortError);
    EXPECT_TRUE(book.FPostRejected);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Необходимо ввести обязательные поля. \n\r[Фамилия]\n\r[Имя]\n\r"
                                                      "[День рождения]\n\r[Пол]\n\r[Резидент]\n\r[СНИЛС]\n\r"));
    EXPECT_EQ(book.dsRefer.state(), DataSetState::Insert);
    setField(book.dsRefer, "SURNAME", QStringLiteral("Петров"));
    setField(book.dsRefer, "FSTNAME", QStringLiteral("Пётр"));
    setField(book.dsRefer, "BIRTHDAY", QDate(1990, 1, 2));
    setField(book.dsRefer, "SEX", 0);
    setField(book.dsRefer, "IS_RESIDENT", 1);
    setField(book.dsRefer, "SNILS", QStringLiteral("123-456-789 64"));
    setField(book.dsRefer, "INSUR_YY", 3);
    setField(book.dsRefer, "INSUR_MM", 0);
    setField(book.dsRefer, "INSUR_DATE_RECORD", QDate(2024, 1, 1));
    book.dsRefer.Post();
    EXPECT_EQ(book.dsRefer.RecordCount(), 2);
    const QString history = scalar(QStringLiteral("select resident_history from bd_employes_insur where snils = '123-456-789 64'")).toString();
    EXPECT_TRUE(history.startsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(history.endsWith(QStringLiteral(" [Резидент]"))) << history.toStdString();
    EXPECT_TRUE(book.pcAddProp->isVisibleTo(&book));
}

// While a new person is typed the detail pages are hidden and the edit panel takes the whole
// height of the book; a cancel gives the details back at the height they had.
TEST_F(InsuredBook, ANewPersonIsTypedInTheWholeHeight) {
    TfrRefEmplIns book(nullptr, false);
    book.resize(900, 700);
    book.show();
    QApplication::processEvents();
    auto *splitter = book.findChild<QSplitter *>(QStringLiteral("cxSplitter1"));
    ASSERT_TRUE(splitter);
    QWidget *persons = splitter->widget(0), *details = splitter->widget(1);
    ASSERT_TRUE(details->isVisible());
    const int personsHeight = persons->height();
    ASSERT_LT(personsHeight, splitter->height() - 100);

    book.dsRefer.Insert();
    QApplication::processEvents();
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(persons->height(), splitter->height());

    book.dsRefer.Cancel();
    QApplication::processEvents();
    EXPECT_TRUE(details->isVisible());
    EXPECT_TRUE(book.pcAddProp->isVisible());
    EXPECT_EQ(persons->height(), personsHeight);
}

// A person that a benefit case names is not deleted, and the book says why; without the case the
// person goes with the rows of the book's pages.
TEST_F(InsuredBook, APersonACaseNamesStaysAndAPersonWithoutGoesWithTheRowsOfThePages) {
    db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname, snils) values (7, 'Орлов', 'Олег', "
                           "'087-654-303 00')"),
            QStringLiteral("insert into bd_address (id, id_type_address, type_object, id_employe_new) values (70, 1, 1, 7)"),
            QStringLiteral("insert into bd_hl (id, id_employes_new, id_view_aid) values (71, 7, (select min(id) from "
                           "kl_view_aid))")});
    const auto previous = Platform::Db::setErrorHook(&Core::translateDatabaseError);
    {
        TfrRefEmplIns book(nullptr, false);
        Core::OpenWindows::add(Core::OpenWindowKind::InsuredPersons, &book);
        book.show();
        ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 7));
        messages.answer(Platform::Ui::Id::Yes); // "Удалить запись?"
        book.aDel->trigger();
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("Отмена Удаления. В базе имеются ссылки на данное физлицо.")))
            << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_insur where id = 7")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_address where id = 70")).toInt(), 1);

        db.run({QStringLiteral("delete from bd_hl")});
        book.dsRefer.Close();
        book.dsRefer.Open();
        ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 7));
        messages.answer(Platform::Ui::Id::Yes);
        book.aDel->trigger();
        EXPECT_FALSE(book.dsRefer.Locate(QStringLiteral("ID"), 7)) << messages.texts().join(u'|').toStdString();
        // Committed at once, before the book closes.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_insur where id = 7")).toInt(), 0);
        Core::OpenWindows::remove(Core::OpenWindowKind::InsuredPersons, &book);
        book.close();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_employes_insur where id = 7")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_address")).toInt(), 0);
    Platform::Db::setErrorHook(previous);
}

// "<" makes the person's first current place of work the main job and a further one a job besides
// it; a third link to the same organisation is refused with the database's message. The mark is a
// check box of the list.
TEST_F(InsuredBook, TheFirstPlaceOfWorkIsTheMainJob) {
    db.run({QStringLiteral("insert into bd_insureds_org (name) values ('ООО Василёк')")});
    const auto previous = Platform::Db::setErrorHook(&Core::translateDatabaseError);
    TfrRefEmplIns book(nullptr, false);
    book.show();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    book.pcAddProp->setCurrentIndex(TfrRefEmplIns::PlaceWork);
    const auto add = [&](const char *name) {
        ASSERT_TRUE(book.dsFreeInsr.Locate(QStringLiteral("NAME"), QString::fromUtf8(name))) << name;
        book.btInsertClick();
    };
    const auto marks = [&] {
        return Testing::firstColumn(db.params(), QStringLiteral("select i.name || ':' || e.ismain from bd_employe_in_insured e "
                                                                "join bd_insureds_org i on i.id = e.id_insureds_new "
                                                                "where e.id_employe_new = 5 order by e.id"));
    };
    add("ООО Ромашка");
    EXPECT_EQ(marks(), QStringList{QStringLiteral("ООО Ромашка:1")});
    add("ООО Василёк");
    add("ООО Ромашка");
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("ООО Ромашка:1"), QStringLiteral("ООО Василёк:0"),
                                    QStringLiteral("ООО Ромашка:0")}));
    add("ООО Ромашка");
    EXPECT_EQ(marks().size(), 3);
    EXPECT_TRUE(messages.texts().contains(
        QStringLiteral("Сотрудник уже числится в данной организации на основной работе и по совместительству.")))
        << messages.texts().join(u'|').toStdString();

    // The list shows the mark as a check box, ticked and cleared in place.
    Platform::Ui::DbGrid *places = nullptr;
    for (auto *g : book.findChildren<Platform::Ui::DbGrid *>())
        if (g->dataSet() == &book.dsInsEmp)
            places = g;
    ASSERT_NE(places, nullptr);
    QAbstractItemModel *model = places->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (const auto *f = places->dataSetModel()->fieldOfColumn(c); f && f->name() == QLatin1String("ISMAIN"))
            column = c;
    ASSERT_GE(column, 0);
    const auto row = [&](int id) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (book.dsInsEmp.FieldByName(QStringLiteral("ID")).valueAt(r).toInt() == id)
                return r;
        return -1;
    };
    const int second = Testing::firstColumn(db.params(), QStringLiteral("select e.id from bd_employe_in_insured e join "
                                                                        "bd_insureds_org i on i.id = e.id_insureds_new "
                                                                        "where i.name = 'ООО Василёк'"))
                           .value(0)
                           .toInt();
    const QModelIndex cell = model->index(row(second), column);
    EXPECT_EQ(model->data(cell, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_EQ(model->data(cell, Qt::DisplayRole), QVariant());
    ASSERT_TRUE(model->setData(cell, Qt::Checked, Qt::CheckStateRole));
    book.dsInsEmp.Post();
    EXPECT_EQ(scalar(QStringLiteral("select ismain from bd_employe_in_insured where id = %1").arg(second)).toInt(), 1);
    Platform::Db::setErrorHook(previous);
}

TEST_F(InsuredBook, PassportRulesOfTheDocumentsPage) {
    TfrRefEmplIns book(nullptr, false);
    auto &docs = book.page(TfrRefEmplIns::DocEmpl)->data;
    docs.Insert();
    EXPECT_EQ(docs.FieldByName(QStringLiteral("ID_VIEW_DOC_EMPLOYE")).asInteger(), 9); // the passport, code 21
    setField(docs, "SER_DOC", QStringLiteral("4510"));
    setField(docs, "NUM_DOC", QStringLiteral("123456"));
    setField(docs, "DATEDOC", QDate(2010, 5, 20));
    setField(docs, "DEPT", QStringLiteral("ОВД"));
    setField(docs, "IS_ACTUAL", 1);
    EXPECT_THROW(docs.Post(), Platform::Db::AbortError);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Неправильный номер серии паспорта гражданина РФ."));
    setField(docs, "SER_DOC", QStringLiteral("45 10"));
    docs.Post();
    EXPECT_EQ(scalar(QStringLiteral("select num from bd_doc_employes where id_employes_new = 5")).toString(),
              QStringLiteral("45 10 123456"));
}

TEST_F(InsuredBook, ChangedAccountReachesItsCasesOnceWritten) {
    TfrRefEmplIns book(nullptr, false);
    auto &accounts = book.page(TfrRefEmplIns::AccEmpl)->data;
    ASSERT_EQ(accounts.RecordCount(), 1);
    accounts.Edit();
    setField(accounts, "BANK_NAME", QStringLiteral("Новый банк"));
    accounts.Post();
    EXPECT_EQ(scalar(QStringLiteral("select account_name from bd_hl where id = 1")).toString(), QStringLiteral("Новый банк"));
}

TEST_F(InsuredBook, ImportListsThePersonsOfTheFile) {
    TfrRefEmplIns book(nullptr, false);
    book.importFile(QStringLiteral(VELGOR_FIXTURES_DIR "/insured_import/two_persons.xml"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Загрузка успешно завершена!")) << messages.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(book.dsRefer.RecordCount(), 2); // Иванова is updated, О'Коннор~Смит is new
    book.importFile(QStringLiteral(VELGOR_FIXTURES_DIR "/insured_import/entity_expansion.xml"));
    EXPECT_TRUE(messages.texts().last().endsWith(QStringLiteral("Отмена загрузки  файла импорта.")));
    EXPECT_EQ(book.dsRefer.RecordCount(), 2);
}

TEST_F(InsuredBook, AcceptOnAnEmptyListPicksNothing) {
    db.run({QStringLiteral("delete from bd_hl"), QStringLiteral("delete from bd_account"),
            QStringLiteral("delete from bd_employes_insur")});
    TfrRefEmplIns book(nullptr, true);
    book.showAccept();
    book.actAccpt->trigger();
    EXPECT_EQ(Core::PickedId, 0);
    EXPECT_FALSE(Core::PickAccepted);
}

} // namespace

namespace {

TEST_F(InsuredBook, CountryComesFromThePickList) {
    TfrRefEmplIns book(nullptr, false);
    whenShown([] {
        ASSERT_NE(Refbooks::PickList::frListFind, nullptr);
        auto &ds = Refbooks::PickList::frListFind->dsFind;
        ASSERT_TRUE(ds.Locate(QStringLiteral("name"), QStringLiteral("112")));
        Refbooks::PickList::frListFind->btAcptClick();
    });
    book.pickCountry();
    EXPECT_EQ(book.dsRefer.state(), DataSetState::Edit);
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("ID_COUNTRY")).asInteger(), 2);
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("COUNTRYNAME_EI")).asString(), QStringLiteral("112 [БЕЛАРУСЬ]"));
    book.clearCountry();
    EXPECT_TRUE(book.dsRefer.FieldByName(QStringLiteral("ID_COUNTRY")).isNull());
    book.dsRefer.Cancel();
}

TEST_F(InsuredBook, NewRecordOfThePickListOpensTheBookOnThePersonsCertificates) {
    db.run({QStringLiteral("insert into bd_reference (id_reference_view, id_object_new, type_object, number, date_issue) "
                           "values (1, 5, 1, 'I-МЮ 1', '2020-01-01')"),
            QStringLiteral("insert into bd_reference (id_reference_view, id_object_new, type_object, number, date_issue) "
                           "values (2, 5, 1, 'II-МЮ 2', '2020-01-01')")});
    bool shown = false;
    whenShown([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *book = qobject_cast<TfrRefEmplIns *>(w); book && book->isVisible()) {
                shown = true;
                EXPECT_EQ(book->dsRefer.RecordCount(), 1);
                EXPECT_EQ(book->pcAddProp->currentIndex(), int(TfrRefEmplIns::Ref));
                EXPECT_EQ(book->dsViewRef.RecordCount(), 1); // only the birth certificate kind
                EXPECT_EQ(book->page(TfrRefEmplIns::Ref)->data.RecordCount(), 1);
                book->close();
            }
    });
    openBookForListFind(nullptr, TfrRefEmplIns::Ref, QStringLiteral("'BIR'"), 5);
    EXPECT_TRUE(shown);
    EXPECT_EQ(EditedPersonId, -1);
}

} // namespace

namespace {

TEST_F(InsuredBook, PagesByIndexAndTheNavigatorOfTheActivePage) {
    TfrRefEmplIns book(nullptr, false);
    const char *captions[] = {"Места работы", "Документы удостоверяющие личность", "Адрес", "Кто может осуществлять уход",
                              "Справки, договора, свидетельства", "Приказы", "Банковские реквизиты", "Карта МИР",
                              "Документы, подтверждающие проживание (пребывание) на территории РФ",
                              "Реквизиты иной организации"};
    ASSERT_EQ(book.pcAddProp->count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(book.pcAddProp->tabText(i), QString::fromUtf8(captions[i])) << i;
    EXPECT_FALSE(book.pcAddProp->isTabVisible(TfrRefEmplIns::Care));
    EXPECT_FALSE(book.navInsert->isVisible());

    book.pcAddProp->setCurrentIndex(TfrRefEmplIns::Ref);
    EXPECT_TRUE(book.navInsert->isVisible());
    book.navInsert->trigger();
    auto &refs = book.page(TfrRefEmplIns::Ref)->data;
    ASSERT_EQ(refs.state(), DataSetState::Insert);
    setField(refs, "ID_REFERENCE_VIEW", 1); // birth certificate
    setField(refs, "NUMBER", QStringLiteral("I-МЮ 1"));
    setField(refs, "DATE_ISSUE", QDate(2020, 1, 1));
    setField(refs, "NAME1", QStringLiteral("Иванов"));
    setField(refs, "NAME2", QStringLiteral("Пётр"));
    book.navPost->trigger();
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Для Свидетельства о рождении небходимо заполнить поле Действие С (Дата рождения)"));
    EXPECT_EQ(refs.state(), DataSetState::Insert);
    setField(refs, "BDATE", QDate(2019, 12, 1));
    book.navPost->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_reference where id_object_new = 5 and type_object = 1")).toInt(), 1);

    // While a new person is typed only the first page can be chosen.
    book.dsRefer.Insert();
    book.pcAddProp->setCurrentIndex(TfrRefEmplIns::Order);
    EXPECT_EQ(book.pcAddProp->currentIndex(), int(TfrRefEmplIns::PlaceWork));
    book.dsRefer.Cancel();
}

TEST_F(InsuredBook, AddressWithoutIndexIsStoredAsNoIndex) {
    struct Case {
        const char *index, *address, *storedIndex, *storedAddress;
    };
    const Case cases[] = {
        {"", "г. Москва, ул. Ленина", "000000", "000000"},
        {"000000", "г. Москва, ул. Ленина", "000000", "000000"},
        {"123456", "г. Москва, ул. Ленина", "123456", "г. Москва, ул. Ленина"},
    };
    TfrRefEmplIns book(nullptr, false);
    auto &addr = book.page(TfrRefEmplIns::Address)->data;
    for (const Case &c : cases) {
        db.run({QStringLiteral("delete from bd_address")});
        addr.Insert();
        EXPECT_EQ(addr.FieldByName(QStringLiteral("ISKLADR")).asInteger(), 0); // no address component here
        EXPECT_EQ(addr.FieldByName(QStringLiteral("KODULI")).asString(), QStringLiteral("0000"));
        setField(addr, "ID_TYPE_ADDRESS", 5);
        setField(addr, "A_HOME", QStringLiteral("1"));
        setField(addr, "A_INDEX", QString::fromUtf8(c.index));
        setField(addr, "ADDRESS", QString::fromUtf8(c.address));
        addr.Post();
        EXPECT_EQ(addr.FieldByName(QStringLiteral("TYPEADDR")).asString(), QStringLiteral("Почтовый"));
        EXPECT_EQ(scalar(QStringLiteral("select a_index || '|' || address from bd_address where id_employe_new = 5 "
                                        "and type_object = 1")).toString(),
                  QString::fromUtf8(c.storedIndex) + QLatin1Char('|') + QString::fromUtf8(c.storedAddress))
            << c.index;
    }
}

TEST_F(InsuredBook, AddressClearButtonEmptiesTheKladrAddress) {
    Refbooks::Books::bookHooks().editAddress = [](Platform::Db::DataSet &, const QString &, int) {};
    TfrRefEmplIns book(nullptr, false);
    auto &addr = book.page(TfrRefEmplIns::Address)->data;
    addr.Insert();
    setField(addr, "ID_TYPE_ADDRESS", 5);
    for (const char *name : {"A_REGION", "A_CITY", "A_STREET", "A_HOME", "A_FLAT", "ADDRES_CODE_KLADR"})
        setField(addr, name, QStringLiteral("x"));
    setField(addr, "A_INDEX", QStringLiteral("123456"));
    setField(addr, "KODREG", QStringLiteral("77"));
    book.kladrClear->click();
    addr.Post();
    EXPECT_EQ(scalar(QStringLiteral("select a_index || ' ' || address || ' ' || kodreg || ' ' || kodrai || ' ' || "
                                    "kodtow || ' ' || kodnas || ' ' || koduli || ' ' || coalesce(a_region, a_city, "
                                    "a_street, a_home, a_flat, addres_code_kladr, '-') from bd_address "
                                    "where id_employe_new = 5")).toString(),
              QStringLiteral("000000 000000 00 000 000 000 0000 -"));
}

TEST_F(InsuredBook, AddressKladrModeGoesThroughTheAddressComponent) {
    {
        TfrRefEmplIns book(nullptr, false);
        EXPECT_FALSE(book.cxIsKLADR->isEnabled());
        EXPECT_FALSE(book.kladrButton->isEnabled());
        EXPECT_FALSE(book.kladrClear->isEnabled());
    }
    bool empty = true;
    QList<bool> checks;
    int edits = 0;
    auto &hooks = Refbooks::Books::bookHooks();
    hooks.isAddressBaseEmpty = [&] { return empty; };
    hooks.checkKladr = [&](bool e) { checks << e; };
    hooks.editAddress = [&](Platform::Db::DataSet &ds, const QString &text, int) {
        ++edits;
        EXPECT_TRUE(text.isEmpty());
        ds.FieldByName(QStringLiteral("A_HOME")).setValue(QStringLiteral("7"));
    };
    TfrRefEmplIns book(nullptr, false);
    auto *page = book.page(TfrRefEmplIns::Address);
    auto &addr = page->data;
    addr.Insert();
    ASSERT_TRUE(book.cxIsKLADR->isEnabled());
    EXPECT_TRUE(book.cxIsKLADR->isChecked());
    auto *home = page->panel->row(QStringLiteral("A_HOME"));
    EXPECT_TRUE(home->edit->isReadOnly());
    EXPECT_TRUE(home->edit->styleSheet().contains(QStringLiteral("gray")));

    book.kladrButton->click(); // an empty address base only runs the check
    empty = false;
    book.kladrButton->click();
    EXPECT_EQ(checks, (QList<bool>{true, false}));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(addr.FieldByName(QStringLiteral("A_HOME")).asString(), QStringLiteral("7"));

    book.cxIsKLADR->click(); // typed by hand: house and index editable and bold
    EXPECT_EQ(addr.FieldByName(QStringLiteral("ISKLADR")).asInteger(), 0);
    for (const char *name : {"A_HOME", "A_INDEX"}) {
        auto *r = page->panel->row(QString::fromLatin1(name));
        EXPECT_FALSE(r->edit->isReadOnly()) << name;
        EXPECT_EQ(r->edit->styleSheet(), QStringLiteral("font-weight: bold;")) << name;
    }
    EXPECT_FALSE(page->panel->row(QStringLiteral("A_CITY"))->edit->isReadOnly());
    book.cxIsKLADR->click();
    EXPECT_EQ(addr.FieldByName(QStringLiteral("ISKLADR")).asInteger(), 1);
    EXPECT_TRUE(home->edit->isReadOnly());
    EXPECT_TRUE(page->panel->row(QStringLiteral("ADDRESS"))->edit->isReadOnly());
    addr.Cancel();
}

TEST_F(InsuredBook, SharedButtonsFindTheBookCommandsByName) {
    TfrRefEmplIns book(nullptr, false);
    for (const char *name : {"actImport", "actPrintEmplIns", "ActResident"})
        EXPECT_NE(book.findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(book.findChild<QAction *>(QStringLiteral("actImport"))->text(), QStringLiteral("Импорт данных"));
}

TEST_F(InsuredBook, PersonTypesPaymentAndLivingConditionsReachTheRecord) {
    // Besides the two types of a new database ("Добровольно застрахованное лицо", "Работник").
    db.run({QStringLiteral("insert into kl_type_employe (id, code, name, code_type_object) values "
                           "(21, 'IS2', 'Совместитель', 'ISR')")});
    TfrRefEmplIns book(nullptr, false);
    struct Lookup {
        const char *field;
        int items;
        const char *first, *last;
    };
    const Lookup lookups[] = {
        {"PAYMENT_TYPE", 4, "Почтовый перевод", "Через иную организацию"},
        {"LIVE_COND_FLAG", 3, "НЕ ВЫБРАНО", "Работает"},
        {"ID_LIVE_CONDITION", 4, "НЕ ВЫБРАНО", "Зона проживания с правом на отселение"}, // code "4" left out
        {"CODE_NUCLEAR", 5, "НЕ ВЫБРАНО", "Граждане из подразделений особого риска"},
    };
    for (const Lookup &l : lookups) {
        auto *row = book.cxDBVG->row(QString::fromLatin1(l.field));
        ASSERT_NE(row, nullptr) << l.field;
        ASSERT_EQ(row->combo->count(), l.items) << l.field;
        EXPECT_EQ(row->combo->itemText(0), QString::fromUtf8(l.first)) << l.field;
        EXPECT_EQ(row->combo->itemText(l.items - 1), QString::fromUtf8(l.last)) << l.field;
    }
    const QList<QAction *> types = book.typeList->menu()->actions();
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[2]->text(), QStringLiteral("Совместитель"));
    types[2]->trigger(); // puts the person into edit
    ASSERT_EQ(book.dsRefer.state(), DataSetState::Edit);
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("TYPE_EMPL_INTRF")).asInteger(), 4);
    for (auto [field, index] : {std::pair{"PAYMENT_TYPE", 2}, std::pair{"LIVE_COND_FLAG", 1},
                                std::pair{"ID_LIVE_CONDITION", 2}, std::pair{"CODE_NUCLEAR", 3}})
        Q_EMIT book.cxDBVG->row(QString::fromLatin1(field))->combo->activated(index);
    book.dsRefer.Post();
    EXPECT_EQ(scalar(QStringLiteral("select type_empl_intrf || ' ' || payment_type || ' ' || live_cond_flag || ' ' || "
                                    "id_live_condition || ' ' || code_nuclear from bd_employes_insur where id = 5"))
                  .toString(),
              QStringLiteral("4 2 1 2 3"));
}

} // namespace

namespace {

// Faults an accountant met in the book: what is typed is kept or saved as the user answered.
class InsuredBookEdits : public InsuredBook {
protected:
    void SetUp() override {
        InsuredBook::SetUp();
        db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname, birthday, sex, is_resident, snils, "
                               "insur_yy, insur_mm, insur_date_record) values (6, 'Яковлев', 'Олег', '1980-01-01', 0, "
                               "1, '123-456-789 64', 1, 2, '2020-01-01')"),
                QStringLiteral("insert into bd_doc_employes (id, id_employes_new, id_view_doc_employe, ser_doc, num_doc, "
                               "num, datedoc, dept, is_actual, type_object) values (40, 5, 9, '45 10', '123456', "
                               "'45 10 123456', '2010-05-20', 'ОВД', 1, 1)")});
    }
    QString deptOfDocument() { return scalar(QStringLiteral("select dept from bd_doc_employes where id = 40")).toString(); }
};

TEST_F(InsuredBookEdits, SnilsTypedAsElevenDigitsIsSaved) {
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 6));
    book.dsRefer.Edit();
    auto *snils = book.cxDBVG->row(QStringLiteral("SNILS"))->edit;
    snils->clear();
    snils->home(false);
    // Eleven digits as the user types them: the mask puts in the dashes and the blank.
    for (QChar ch : QStringLiteral("08765430300")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + ch.digitValue(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(snils, &press);
    }
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("SNILS")).asString(), QStringLiteral("087-654-303 00"));
    book.dsRefer.Post();
    EXPECT_EQ(scalar(QStringLiteral("select snils from bd_employes_insur where id = 6")).toString(),
              QStringLiteral("087-654-303 00"))
        << messages.texts().join(QStringLiteral(" / ")).toStdString();
}

TEST_F(InsuredBookEdits, MovingToAnotherPersonAsksAboutAnEditedDocument) {
    struct Case {
        int answer;
        const char *stored;
    };
    const Case cases[] = {{Platform::Ui::Id::Yes, "РОВД"}, {Platform::Ui::Id::No, "ОВД"}};
    for (const Case &c : cases) {
        TfrRefEmplIns book(nullptr, false);
        ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
        auto &docs = book.page(TfrRefEmplIns::DocEmpl)->data;
        ASSERT_EQ(docs.RecordCount(), 1);
        docs.Edit();
        setField(docs, "DEPT", QStringLiteral("РОВД"));
        messages.answer(c.answer);
        ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 6));
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Данные были изменены . Сохранить данные?"));
        EXPECT_EQ(deptOfDocument(), QString::fromUtf8(c.stored)) << c.answer;
        EXPECT_FALSE(docs.isEditing());
        db.run({QStringLiteral("update bd_doc_employes set dept = 'ОВД' where id = 40")});
    }
}

TEST_F(InsuredBookEdits, ChangingThePageAsksAboutAnEditedDocument) {
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    book.pcAddProp->setCurrentIndex(TfrRefEmplIns::DocEmpl);
    auto &docs = book.page(TfrRefEmplIns::DocEmpl)->data;
    docs.Edit();
    setField(docs, "DEPT", QStringLiteral("РОВД"));
    messages.answer(Platform::Ui::Id::Yes);
    book.pcAddProp->setCurrentIndex(TfrRefEmplIns::Address);
    EXPECT_EQ(deptOfDocument(), QStringLiteral("РОВД"));
}

TEST_F(InsuredBookEdits, APickAfterAnEditHandsBackTheNewName) {
    TfrRefEmplIns book(nullptr, true);
    book.showAccept();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 6));
    book.dsRefer.Edit();
    setField(book.dsRefer, "SURNAME", QStringLiteral("Яковлева"));
    setField(book.dsRefer, "FSTNAME", QStringLiteral("Ольга"));
    setField(book.dsRefer, "SEX", 1);
    book.dsRefer.Post();
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("SEXNAME")).asString(), QStringLiteral("Женский"));
    book.actAccpt->trigger();
    EXPECT_EQ(Core::PickedId, 6);
    EXPECT_EQ(Core::PickedText, QStringLiteral("Яковлева О."));
    EXPECT_EQ(Core::PickedText2, QStringLiteral("Яковлева Ольга"));
}

TEST_F(InsuredBookEdits, DocumentsShowTheirTypeAndNeedTheirRequiredFields) {
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    auto *page = book.page(TfrRefEmplIns::DocEmpl);
    auto *model = page->grid->dataSetModel();
    ASSERT_GT(model->columnCount(), 0);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Тип документа*"));
    EXPECT_TRUE(model->data(model->index(0, 0)).toString().startsWith(QStringLiteral("[21]")));

    auto &docs = page->data;
    docs.Insert();
    setField(docs, "SER_DOC", QStringLiteral("45 11"));
    setField(docs, "NUM_DOC", QStringLiteral("654321"));
    setField(docs, "DATEDOC", QDate(2011, 1, 1));
    setField(docs, "DEPT", QStringLiteral("ОВД"));
    // Actuality is the user's choice: nothing fills it in behind his back.
    try {
        docs.Post();
        ADD_FAILURE() << "posted without actuality";
    } catch (const Platform::Db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Поле 'Актуальность*' должно иметь значение"));
    }
    setField(docs, "IS_ACTUAL", 0);
    docs.Post();
    EXPECT_EQ(scalar(QStringLiteral("select is_actual from bd_doc_employes where num_doc = '654321'")).toInt(), 0);
}

TEST_F(InsuredBookEdits, CertificatesAndOrdersAreCheckedInRussian) {
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    struct Case {
        TfrRefEmplIns::Page page;
        const char *message;
    };
    const Case cases[] = {{TfrRefEmplIns::Ref, "Поле 'Вид справки*' должно иметь значение"},
                          {TfrRefEmplIns::Order, "Поле 'Тип приказа*' должно иметь значение"}};
    for (const Case &c : cases) {
        auto &ds = book.page(c.page)->data;
        ds.Insert();
        try {
            ds.Post();
            ADD_FAILURE() << "posted an empty record";
        } catch (const Platform::Db::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        ds.Cancel();
    }
    auto &orders = book.page(TfrRefEmplIns::Order)->data;
    orders.Insert();
    setField(orders, "ID_TYPE_ORDER", book.dsTypeOrder.FieldByName(QStringLiteral("ID")).value());
    setField(orders, "NUMBER", QStringLiteral("12-к"));
    EXPECT_THROW(orders.Post(), Platform::Db::Error); // no date of the order
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_order")).toInt(), 0);
    orders.Cancel();
}

TEST_F(InsuredBookEdits, AFailingCaseUpdateWritesNoAccountChange) {
    db.run({QStringLiteral("create exception E_CASES_LOCKED 'cases locked'"),
            QStringLiteral("create trigger BD_HL_LOCKED for BD_HL before update as begin exception E_CASES_LOCKED; end")});
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    auto &accounts = book.page(TfrRefEmplIns::AccEmpl)->data;
    accounts.Edit();
    setField(accounts, "BANK_NAME", QStringLiteral("Новый банк"));
    EXPECT_THROW(accounts.Post(), Platform::Db::Error);
    EXPECT_EQ(accounts.state(), DataSetState::Edit); // the user's input is kept
    accounts.Cancel();
    Core::DM->Transact.commit();
    EXPECT_EQ(scalar(QStringLiteral("select bank_name from bd_account where id = 3")).toString(), QStringLiteral("Старый банк"));
    EXPECT_EQ(scalar(QStringLiteral("select account_name from bd_hl where id = 1")).toString(), QStringLiteral("Старый банк"));
}

TEST_F(InsuredBookEdits, AnAccountRowThatFailsUndoesItsCaseUpdate) {
    // The account's own statement fails after the cases were updated: neither stays.
    db.run({QStringLiteral("create exception E_ACCOUNT_LOCKED 'account locked'"),
            QStringLiteral("create trigger BD_ACCOUNT_LOCKED for BD_ACCOUNT before update as begin "
                           "exception E_ACCOUNT_LOCKED; end")});
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    auto &accounts = book.page(TfrRefEmplIns::AccEmpl)->data;
    accounts.Edit();
    setField(accounts, "BANK_NAME", QStringLiteral("Новый банк"));
    EXPECT_THROW(accounts.Post(), Platform::Db::Error);
    accounts.Cancel();
    Core::DM->Transact.commit();
    EXPECT_EQ(scalar(QStringLiteral("select account_name from bd_hl where id = 1")).toString(), QStringLiteral("Старый банк"));
}

TEST_F(InsuredBookEdits, APayeeOrganisationIsDeletedOnlyAfterTheConfirmation) {
    db.run({QStringLiteral("insert into bd_other_org (id, name, bic, inn, is_actual, id_employes_new, type_object) "
                           "values (70, 'Почта', '044525225', '7707083893', 1, 5, 1)")});
    TfrRefEmplIns book(nullptr, false);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 5));
    book.pcAddProp->setCurrentIndex(TfrRefEmplIns::OtherOrg);
    messages.answer(Platform::Ui::Id::No);
    book.navDelete->trigger();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Удалить запись?"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_other_org")).toInt(), 1);
    const auto asked = messages.texts().size();
    book.navDelete->trigger();
    EXPECT_EQ(messages.texts().size(), asked + 1); // one question, not two
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_other_org")).toInt(), 0);
}

TEST_F(InsuredBookEdits, ResidencyStandsBetweenSexAndBirthday) {
    TfrRefEmplIns book(nullptr, false);
    auto *model = book.gdFrm4->dataSetModel();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    const auto sex = headers.indexOf(QStringLiteral("Пол*"));
    ASSERT_GE(sex, 0);
    EXPECT_EQ(headers.value(sex + 1), QStringLiteral("Резидент*"));
    EXPECT_EQ(headers.value(sex + 2), QStringLiteral("День рождения*"));
    EXPECT_EQ(book.cxDBVG->row(QStringLiteral("COUNTRYNAME_EI"))->label->text(), QStringLiteral("Цифровой код страны"));
}

} // namespace

#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/okved_tree.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <platform/ui/message_box.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>

using namespace Refbooks::Books;
using namespace Platform::Db;

namespace {

const QString kRequired = QStringLiteral("Необходимо ввести обязательные поля (выделены жирным шрифтом)");
const QString kBreak = QStringLiteral("\n\r\n\r");

class InsuredOrg : public Testing::BookTest {
protected:
    int organisations() { return scalar(QStringLiteral("select count(*) from BD_INSUREDS_ORG")).toInt(); }
};

struct OrgCase {
    const char *name;
    QMap<QString, QString> fields; // over a valid record
    bool saved;
    QString message;               // the whole text shown, empty for none
    QMap<QString, QString> after;  // field values after the post (null written as "")
};

TEST_F(InsuredOrg, RegistrationDataAreCheckedBeforeSaving) {
    const QMap<QString, QString> valid{{"NAME", "ООО Ромашка"}, {"REG_NUM", "7701234567"}, {"KPS_NUM", "12341"},
                                       {"INN", "7701234567"},   {"CEO", "Иванов И.И."}};
    const auto lengthMessage = [](const char *label, const char *tail) -> QString {
        return QStringLiteral("Количество знаков  в поле \"%1\" %2").arg(QString::fromUtf8(label), QString::fromUtf8(tail)) + kBreak;
    };
    const OrgCase cases[] = {
        {"valid record", {}, true, {}, {{"KPS_NUM", "12341"}}},
        {"OGRN of 13 digits gets two zeros in front", {{"OGRN", "1027700132195"}}, true, {},
         {{"OGRN", "001027700132195"}}},
        {"OGRN of 15 digits stays", {{"OGRN", "310774600012345"}}, true, {}, {{"OGRN", "310774600012345"}}},
        {"KPP is padded to nine", {{"KPP", "12345"}}, true, {}, {{"KPP", "000012345"}}},
        {"KPP of one digit stays", {{"KPP", "7"}}, true, {}, {{"KPP", "7"}}},
        {"branch with its head's number", {{"KPS_NUM", "12342"}, {"PARENT_NUM", "7700000001"}}, true, {},
         {{"PARENT_NUM", "7700000001"}}},
        {"head's number dropped for a head organisation", {{"PARENT_NUM", "7700000001"}}, true, {}, {{"PARENT_NUM", ""}}},
        {"missing CEO", {{"CEO", ""}}, false, kRequired, {}},
        {"missing INN", {{"INN", ""}}, false, kRequired, {}},
        {"branch without its head's number", {{"KPS_NUM", "12342"}}, false,
         QStringLiteral("Рег.номер головной орг. в поле \"PARENT_NUM\" должно быть заполненно!") + kBreak, {}},
        {"last digit of the subordination code", {{"KPS_NUM", "12344"}, {"PARENT_NUM", "7700000001"}}, false,
         QStringLiteral("Последняя цифра в поле \"Код подчиненности*\" должна быть 1, или 2, или 3.") + kBreak,
         {{"PARENT_NUM", ""}, {"KPS_NUM", "12344"}}},
        // Values that break a rule are kept as typed and the post is refused.
        {"short subordination code", {{"KPS_NUM", "1234"}}, false,
         lengthMessage("Код подчиненности*", "должно быть не менее 5."), {{"KPS_NUM", "1234"}}},
        {"registration number of 9 digits", {{"REG_NUM", "770123456"}}, false,
         lengthMessage("Регистрационный номер*", "должно быть не менее 10."), {{"REG_NUM", "770123456"}}},
        {"INN of 9 digits", {{"INN", "770123456"}}, false, lengthMessage("ИНН*", "должно быть не менее 10."),
         {{"INN", "770123456"}}},
        {"INN of 11 digits", {{"INN", "77012345678"}}, false, lengthMessage("ИНН*", "не может равняться 11."),
         {{"INN", "77012345678"}}},
        {"OGRN of 14 digits", {{"OGRN", "10277001321951"}}, false,
         lengthMessage("ОГРН", "должно быть 13 или 15 знаков."), {{"OGRN", "10277001321951"}}},
        {"two rules at once", {{"REG_NUM", "1"}, {"INN", "2"}}, false,
         lengthMessage("Регистрационный номер*", "должно быть не менее 10.") +
             lengthMessage("ИНН*", "должно быть не менее 10."),
         {}},
    };
    TfrRefInsuredOrg book(nullptr, false);
    int expected = 0;
    for (const OrgCase &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::MessageRecorder recorder;
        book.dsRefer.Append();
        QMap<QString, QString> values = valid;
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it)
            values[it.key()] = it.value();
        for (auto it = values.begin(); it != values.end(); ++it)
            book.dsRefer.FieldByName(it.key()).setValue(it.value());
        bool saved = true;
        try {
            book.dsRefer.Post();
        } catch (const AbortError &) {
            saved = false;
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(recorder.texts().join(QLatin1Char('|')), c.message);
        EXPECT_EQ(book.FPostRejected, !c.saved);
        if (saved) {
            ++expected;
            // the list is read again after a post; find the record by its name and INN
            ASSERT_TRUE(book.dsRefer.Locate(QStringList{QStringLiteral("NAME")}, {values["NAME"]}));
        }
        for (auto it = c.after.begin(); it != c.after.end(); ++it)
            EXPECT_EQ(book.dsRefer.FieldByName(it.key()).asString(), it.value()) << it.key().toStdString();
        if (!saved)
            book.dsRefer.Cancel();
        else
            db.run({QStringLiteral("delete from BD_INSUREDS_ORG")});
        book.dsRefer.Close();
        book.dsRefer.Open();
        book.FPostRejected = false;
    }
    EXPECT_GT(expected, 0);
    EXPECT_EQ(organisations(), 0);
}

TEST_F(InsuredOrg, ControlDigitMessageIsShownAndTheRecordSaved) {
    QStringList asked;
    bookHooks().checkControlDigits = [&](const QString &value, const QString &extra, const QString &code, int kind) {
        asked << value << extra << code << QString::number(kind);
        return QStringLiteral("Неверное контрольное число ИНН");
    };
    TfrRefInsuredOrg book(nullptr, false);
    book.dsRefer.Append();
    for (auto [f, v] : {std::pair{"NAME", "А"}, std::pair{"REG_NUM", "7701234567"}, std::pair{"KPS_NUM", "12341"},
                        std::pair{"INN", "7701234560"}, std::pair{"CEO", "Б"}})
        book.dsRefer.FieldByName(QString::fromLatin1(f)).setValue(QString::fromUtf8(v));
    book.dsRefer.Post();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("7701234560"), QString(), QStringLiteral("INN"), QStringLiteral("0")}));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Неверное контрольное число ИНН") + kBreak});
    EXPECT_EQ(organisations(), 1);
}

TEST_F(InsuredOrg, ClosingWithARefusedRecordKeepsTheWindowAndTheValues) {
    QPointer<TfrRefInsuredOrg> book = new TfrRefInsuredOrg(nullptr, false);
    book->show();
    book->dsRefer.Append();
    book->dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Без ИНН"));
    EXPECT_FALSE(book->close());
    EXPECT_EQ(messages.texts(), QStringList{kRequired});
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->dsRefer.isEditing());
    EXPECT_EQ(book->dsRefer.FieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Без ИНН"));
    book->dsRefer.Cancel();
    EXPECT_TRUE(book->close());
}

TEST_F(InsuredOrg, OkvedRowsShowCodeAndName) {
    struct Case {
        QString code, name, shown;
    };
    const Case cases[] = {
        {QStringLiteral("01.11"), QStringLiteral("Выращивание зерновых"), QStringLiteral("01.11  Выращивание зерновых")},
        {QStringLiteral("99.99"), QString(), QStringLiteral("99.99")}, // found in neither edition
        {QString(), QStringLiteral(" Не указан "), QStringLiteral("Не указан")},
        {QStringLiteral("01.11"), QStringLiteral("Коды ОКВЭД"), QStringLiteral("Не указан")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrRefInsuredOrg::okvedDisplayText(c.code, c.name), c.shown) << c.code.toStdString();

    db.run({QStringLiteral("delete from KL_OKVED"),
            QStringLiteral("insert into KL_OKVED (ID, CODE, NAME) values (1, '74.84', 'Торговля автомобилями')"),
            QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME, OKVED, OKVED1) values (1, 'А', '74.84 ', '01.11.1')")});
    TfrRefInsuredOrg book(nullptr, false);
    book.dsRefer.Edit(); // names are looked up in both editions, the second first
    EXPECT_EQ(book.okvedName(QStringLiteral("OKVED")), QStringLiteral("Торговля автомобилями"));
    EXPECT_EQ(book.okvedName(QStringLiteral("OKVED1")), QStringLiteral("Выращивание зерновых культур"));
    EXPECT_EQ(book.cxDBVG->row(QStringLiteral("OKVED1"))->edit->text(),
              QStringLiteral("01.11.1  Выращивание зерновых культур"));
    book.clearOkved(QStringLiteral("OKVED1"));
    EXPECT_TRUE(book.dsRefer.FieldByName(QStringLiteral("OKVED1")).isNull());
    EXPECT_EQ(book.cxDBVG->row(QStringLiteral("OKVED1"))->edit->text(), QStringLiteral("Не указан"));
    book.dsRefer.Cancel();
}

TEST_F(InsuredOrg, OkvedIsPickedFromTheSecondEditionTree) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (1, 'А')")});
    TfrRefInsuredOrg book(nullptr, false);
    const int id = scalar(QStringLiteral("select ID from KL_OKVED22 where CODE = '01.13'")).toInt();
    whenShown([id] {
        ASSERT_NE(frmRefOKVED22, nullptr);
        ASSERT_TRUE(frmRefOKVED22->focusNode(id));
        frmRefOKVED22->actAcpt->trigger();
    });
    book.pickOkved(QStringLiteral("OKVED"), true);
    EXPECT_EQ(frmRefOKVED22, nullptr);
    EXPECT_EQ(book.dsRefer.state(), DataSetState::Edit);
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("OKVED")).asString(), QStringLiteral("01.13"));
    EXPECT_EQ(book.cxDBVG->row(QStringLiteral("OKVED"))->edit->text(),
              QStringLiteral("01.13  Выращивание овощей, бахчевых, корнеплодных и клубнеплодных культур, грибов и трюфелей"));

    whenShown([] { frmRefOKVED22->actClose->trigger(); }); // closed without a choice
    book.pickOkved(QStringLiteral("OKVED"), true);
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("OKVED")).asString(), QStringLiteral("01.13"));
    book.dsRefer.Cancel();
}

class OrgAddress : public Testing::BookTest {};

TEST_F(OrgAddress, SavedWithoutIndexGetsZerosAndBelongsToTheOrganisation) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (7, 'А')")});
    TfrRefInsuredOrg book(nullptr, false);
    book.show();
    AddressPage &page = *book.tsAddress;
    ASSERT_TRUE(page.dsAddrIns.isActive());
    // At the window's normal size the address grid keeps a usable share; the edit panel above
    // scrolls instead of squashing it.
    EXPECT_EQ(book.size(), QSize(750, 530));
    EXPECT_GE(page.height(), 200);
    book.dsRefer.Edit();
    QCoreApplication::processEvents(); // the layout follows the page change by a posted request
    EXPECT_GE(book.cxDBVG->height(), book.cxDBVG->minimumSizeHint().height());
    EXPECT_GE(page.height(), 200);
    book.dsRefer.Cancel();
    page.dsAddrIns.Append();
    page.dsAddrIns.FieldByName(QStringLiteral("ID_TYPE_ADDRESS")).setValue(1);
    page.dsAddrIns.FieldByName(QStringLiteral("ADDRESS")).setValue(QStringLiteral("г. Москва, ул. Тверская, 1"));
    page.dsAddrIns.Post();
    EXPECT_EQ(page.dsAddrIns.RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select A_INDEX || '/' || ADDRESS || '/' || TYPE_OBJECT || '/' || ID_INSURED_NEW "
                                    "from BD_ADDRESS")).toString(),
              QStringLiteral("000000/000000/5/7"));

    // a second actual address of the same type breaks the unique index
    page.dsAddrIns.Append();
    page.dsAddrIns.FieldByName(QStringLiteral("ID_TYPE_ADDRESS")).setValue(1);
    try {
        page.dsAddrIns.Post();
        ADD_FAILURE() << "a second address of the type was saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("BD_ADDRESS_IDX1"))) << e.message().toStdString();
    }
    EXPECT_TRUE(page.dsAddrIns.isEditing());
    page.dsAddrIns.Cancel();
}

TEST_F(OrgAddress, KladrButtonsWaitForTheAddressComponent) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (7, 'А')")});
    {
        TfrRefInsuredOrg book(nullptr, false);
        EXPECT_FALSE(book.tsAddress->kladrButton->isEnabled());
        EXPECT_FALSE(book.tsAddress->kladrClear->isEnabled());
    }
    QStringList calls;
    bookHooks().isAddressBaseEmpty = [&] { return calls.size() < 1; };
    bookHooks().checkKladr = [&](bool empty) { calls << QStringLiteral("check %1").arg(empty); };
    bookHooks().editAddress = [&](DataSet &ds, const QString &, int) { calls << ds.name(); };
    TfrRefInsuredOrg book(nullptr, false);
    book.show();
    EXPECT_TRUE(book.tsAddress->kladrButton->isEnabled());
    book.tsAddress->kladrButtonClick(); // empty address database: the check only
    book.tsAddress->kladrButtonClick();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("check 1"), QStringLiteral("check 0"), QStringLiteral("dsAddrIns")}));

    DataSet &a = book.tsAddress->dsAddrIns;
    a.Append();
    a.FieldByName(QStringLiteral("A_CITY")).setValue(QStringLiteral("Москва"));
    book.tsAddress->kladrClearClick();
    EXPECT_EQ(a.FieldByName(QStringLiteral("KODULI")).asString(), QStringLiteral("0000"));
    EXPECT_EQ(a.FieldByName(QStringLiteral("A_INDEX")).asString(), QStringLiteral("000000"));
    EXPECT_EQ(a.FieldByName(QStringLiteral("ADDRESS")).asString(), QStringLiteral("000000"));
    EXPECT_TRUE(a.FieldByName(QStringLiteral("A_CITY")).isNull());
    a.Cancel();
}

TEST_F(OrgAddress, AddressFromKladrCannotBeTyped) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (7, 'А')")});
    bookHooks().editAddress = [](DataSet &, const QString &, int) {};
    TfrRefInsuredOrg book(nullptr, false);
    book.show();
    AddressPage &page = *book.tsAddress;
    const auto readOnly = [&](const char *row) { return page.panel->row(QString::fromLatin1(row))->edit->isReadOnly(); };
    page.dsAddrIns.Append();
    page.dsAddrIns.FieldByName(QStringLiteral("ADDRES_CODE_KLADR")).setValue(QStringLiteral("7700000000000"));
    page.cxIsKLADR->click();
    EXPECT_EQ(page.dsAddrIns.FieldByName(QStringLiteral("ISKLADR")).asInteger(), 1);
    for (const char *row : {"ADDRESS", "A_CITY", "A_STREET", "A_HOME", "A_INDEX"})
        EXPECT_TRUE(readOnly(row)) << row;
    EXPECT_FALSE(readOnly("NOTE"));
    page.cxIsKLADR->click();
    EXPECT_EQ(page.dsAddrIns.FieldByName(QStringLiteral("ISKLADR")).asInteger(), 0);
    EXPECT_TRUE(page.dsAddrIns.FieldByName(QStringLiteral("ADDRES_CODE_KLADR")).isNull());
    EXPECT_FALSE(readOnly("A_CITY"));
    page.dsAddrIns.Cancel();
}

TEST_F(OrgAddress, OfficeCodeIsUniqueForAnOrganisation) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (7, 'А')")});
    TfrRefInsuredOrg book(nullptr, false);
    book.show();
    DataSet &offices = book.dsKRVDEPT;
    ASSERT_TRUE(offices.isActive());
    for (int i = 0; i < 2; ++i) {
        offices.Append();
        offices.FieldByName(QStringLiteral("CODE")).setValue(QStringLiteral("77001"));
        if (i == 0) {
            offices.Post();
            continue;
        }
        try {
            offices.Post();
            ADD_FAILURE() << "a second office of the code was saved";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("BD_KRV_DEPT_IDX1"))) << e.message().toStdString();
        }
        offices.Cancel();
    }
    EXPECT_EQ(offices.RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select ID_INSUREDS_NEW from BD_KRV_DEPT")).toInt(), 7);
}

} // namespace

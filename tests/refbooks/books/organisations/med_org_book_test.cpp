#include <refbooks/books/insured_org_book.h>
#include <refbooks/books/med_org_book.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <platform/ui/data_set_action_target.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace Refbooks::Books;
using namespace Platform::Db;

namespace {

const QString kRequired = QStringLiteral("Необходимо ввести обязательные поля (выделены жирным шрифтом)");

class MedOrg : public Testing::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        db.run({QStringLiteral("insert into BD_MED_ORG (ID, NAME, OGRN) values (3, 'Больница', '1027700000001')")});
    }
};

TEST_F(MedOrg, NameAndOgrnAreRequired) {
    struct Case {
        const char *name;
        QString orgName, ogrn;
        bool saved;
    };
    const Case cases[] = {
        {"both given", QStringLiteral("Поликлиника"), QStringLiteral("1027700000002"), true},
        {"no OGRN", QStringLiteral("Поликлиника"), QString(), false},
        {"no name", QString(), QStringLiteral("1027700000002"), false},
    };
    TfrRefMedOrg book(nullptr, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::MessageRecorder recorder;
        book.dsRefer.Append();
        book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(c.orgName);
        book.dsRefer.FieldByName(QStringLiteral("OGRN")).setValue(c.ogrn);
        EXPECT_EQ(book.IsActionEnabled(Platform::Ui::DataSetCommand::Post), true);
        book.ExecuteAction(Platform::Ui::DataSetCommand::Post);
        EXPECT_EQ(book.dsRefer.isEditing(), !c.saved);
        EXPECT_EQ(recorder.texts(), c.saved ? QStringList{} : QStringList{kRequired});
        if (!c.saved) {
            EXPECT_EQ(recorder.shown().front().flags & 0xF0, Platform::Ui::Mb::IconWarning);
            EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("NAME")).asString(), c.orgName);
            book.dsRefer.Cancel();
        }
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_MED_ORG")).toInt(), 2);
}

TEST_F(MedOrg, AnOgrnNeedsThirteenDigits) {
    TfrRefMedOrg book(nullptr, false);
    book.dsRefer.Append();
    book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Поликлиника"));
    book.dsRefer.FieldByName(QStringLiteral("OGRN")).setValue(QStringLiteral("102770000000"));
    book.ExecuteAction(Platform::Ui::DataSetCommand::Post);
    EXPECT_TRUE(book.dsRefer.isEditing());
    EXPECT_TRUE(book.FPostRejected);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Количество знаков  в поле ОГРН* должно быть не менее 13.")});
    book.dsRefer.FieldByName(QStringLiteral("OGRN")).setValue(QStringLiteral("1027700000002"));
    book.ExecuteAction(Platform::Ui::DataSetCommand::Post);
    EXPECT_FALSE(book.dsRefer.isEditing());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_MED_ORG")).toInt(), 2);
}

TEST_F(MedOrg, TheAddressNavigatorShowsWithTheAddresses) {
    TfrRefMedOrg book(nullptr, false);
    book.FormActivate();
    ASSERT_NE(book.ChildDS, nullptr);
    EXPECT_TRUE(book.ChildDS->isVisibleTo(&book));
    QStringList captions;
    for (QAction *a : book.ChildDS->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Новое значение"), QStringLiteral("Удалить"),
                                     QStringLiteral("Редактировать"), QStringLiteral("Сохранить"),
                                     QStringLiteral("Отменить")}));
    captions.clear();
    book.ChildDS->actions().first()->trigger(); // a new address
    EXPECT_EQ(book.tsAddress->dsAddrIns.state(), DataSetState::Insert);
    book.ChildDS->actions().last()->trigger();
    EXPECT_FALSE(book.tsAddress->dsAddrIns.isEditing());
    book.dsRefer.Insert();
    EXPECT_FALSE(book.ChildDS->isVisibleTo(&book));
    book.dsRefer.Cancel();
    // The details come back after a cancel, and show for a new organisation once it is saved.
    EXPECT_TRUE(book.ChildDS->isVisibleTo(&book));
    book.dsRefer.Insert();
    book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Поликлиника 2"));
    book.dsRefer.FieldByName(QStringLiteral("OGRN")).setValue(QStringLiteral("1027700000002"));
    book.dsRefer.Post();
    EXPECT_TRUE(book.ChildDS->isVisibleTo(&book));
    EXPECT_EQ(book.tsAddress->dsAddrIns.RecordCount(), 0);
}

TEST_F(MedOrg, AddressToolbarHintsAndPanelOrder) {
    TfrRefMedOrg book(nullptr, false);
    QStringList hints;
    for (QAction *a : book.tsAddress->findChildren<QToolBar *>().value(0)->actions())
        if (!a->text().isEmpty())
            hints << a->text() + QLatin1Char('/') + a->toolTip();
    EXPECT_TRUE(hints.contains(QStringLiteral("Отмена/Отменить"))) << hints.join(u' ').toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("Удаление/Удалить"))) << hints.join(u' ').toStdString();
    // House, flat, building in this order on the address panel.
    const auto rowOf = [&](const char *field) {
        QWidget *edit = book.tsAddress->panel->row(QString::fromLatin1(field))->edit;
        return edit->mapTo(book.tsAddress->panel, QPoint(0, 0)).y();
    };
    book.tsAddress->panel->adjustSize();
    EXPECT_LT(rowOf("A_HOME"), rowOf("A_FLAT"));
    EXPECT_LT(rowOf("A_FLAT"), rowOf("A_KORP"));
}

TEST_F(MedOrg, LeavingTheEditPanelAsksToSave) {
    struct Case {
        const char *name;
        int answer;
        QString stored;
    };
    const Case cases[] = {
        {"No discards", Platform::Ui::Id::No, QStringLiteral("Больница")},
        {"Yes saves", Platform::Ui::Id::Yes, QStringLiteral("Больница № 2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrRefMedOrg book(nullptr, false);
        Testing::MessageRecorder recorder;
        recorder.answer(c.answer);
        book.dsRefer.Edit();
        book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Больница № 2"));
        book.editPanelLeft();
        EXPECT_FALSE(book.dsRefer.isEditing());
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("Данные были изменены. Сохранить данные?")});
        EXPECT_EQ(scalar(QStringLiteral("select NAME from BD_MED_ORG where ID = 3")).toString(), c.stored);
    }
}

TEST_F(MedOrg, AddressWithoutIndexKeepsItsText) {
    TfrRefMedOrg book(nullptr, false);
    book.FormActivate();
    DataSet &a = book.tsAddress->dsAddrIns;
    ASSERT_TRUE(a.isActive());
    a.Append();
    a.FieldByName(QStringLiteral("ID_TYPE_ADDRESS")).setValue(2);
    a.FieldByName(QStringLiteral("ADDRESS")).setValue(QStringLiteral("г. Тула"));
    a.FieldByName(QStringLiteral("ADDRES_GUID_FIAS")).setValue(QStringLiteral("b2a3c0d1-0000-0000-0000-000000000000"));
    a.Post();
    EXPECT_EQ(scalar(QStringLiteral("select A_INDEX || '/' || ADDRESS || '/' || TYPE_OBJECT || '/' || ID_INSURED_NEW "
                                    "|| '/' || ADDRES_GUID_FIAS from BD_ADDRESS")).toString(),
              QStringLiteral("000000/г. Тула/7/3/b2a3c0d1-0000-0000-0000-000000000000"));
    EXPECT_EQ(a.RecordCount(), 1);
}

// An organisation deleted from the shared toolbar is gone for every other reader at once, not
// only when the book closes; a No to the question keeps it.
TEST_F(MedOrg, ADeletedOrganisationIsCommittedAtOnce) {
    db.run({QStringLiteral("insert into BD_INSUREDS_ORG (ID, NAME) values (4, 'ООО Ромашка')")});
    struct Case {
        const char *name;
        std::function<T_Reference *()> open;
        int id;
        const char *table;
    };
    const Case cases[] = {
        {"medical organisation", [] { return new TfrRefMedOrg(nullptr, false); }, 3, "BD_MED_ORG"},
        {"insured organisation", [] { return new TfrRefInsuredOrg(nullptr, false); }, 4, "BD_INSUREDS_ORG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<T_Reference> book(c.open());
        const auto stored = [&] {
            return scalar(QStringLiteral("select count(*) from %1 where ID = %2").arg(QLatin1String(c.table)).arg(c.id))
                .toInt();
        };
        for (int answer : {Platform::Ui::Id::No, Platform::Ui::Id::Yes}) {
            ASSERT_TRUE(book->dsRefer.Locate(QStringLiteral("ID"), c.id));
            messages.answer(answer);
            book->ExecuteAction(Platform::Ui::DataSetCommand::Delete);
            EXPECT_EQ(messages.texts().last(), QStringLiteral("Удалить запись?"));
            EXPECT_EQ(stored(), answer == Platform::Ui::Id::Yes ? 0 : 1);
        }
    }
}

} // namespace

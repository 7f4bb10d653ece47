// The edit panel as an accountant uses it: values typed key by key into its rows reach the stored
// row; lists follow their data sets; Esc leaves a new record.
#include <tests/support/typing.h>
#include <refbooks/books/edit_panel.h>
#include <refbooks/books/med_org_book.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <platform/db/numeric.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Refbooks::Books;
using namespace Platform::Db;

using Testing::sendKey;
using Testing::typeKeys;

namespace {

class PanelTyping : public Testing::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        db.run({QStringLiteral("create table T_PANEL (ID integer not null primary key, BIRTHDAY date, "
                               "RATE numeric(10,2), SNILS varchar(14), SEX smallint, NOTE varchar(20))")});
        ds.SelectSQL = QStringLiteral("select ID, BIRTHDAY, RATE, SNILS, SEX, NOTE from T_PANEL order by ID");
        ds.TableName = QStringLiteral("T_PANEL");
        ds.KeyField = QStringLiteral("ID");
        ds.OnNewRecord = [](DataSet &d) { d.FieldByName(QStringLiteral("ID")).setValue(1); };
        sexes.SelectSQL = QStringLiteral("select 0 id, 'Мужской' name from rdb$database union all "
                                         "select 1 id, 'Женский' name from rdb$database order by 1");
    }
    // The panel's rows as the books declare them: dates and numbers as plain rows of their fields.
    void build(EditPanel &panel) {
        using K = EditPanel::Kind;
        panel.addRow(QStringLiteral("BIRTHDAY"), QStringLiteral("День рождения*"), true, K::Text, 10);
        panel.addRow(QStringLiteral("RATE"), QStringLiteral("Ставка"), false, K::Float);
        panel.addRow(QStringLiteral("SNILS"), QStringLiteral("СНИЛС*"), true, K::Text, 14);
        panel.setRowMask(QStringLiteral("SNILS"), QStringLiteral("000\\-000\\-000\\ 00;1;_"));
        panel.addLookupRow(QStringLiteral("SEX"), QStringLiteral("Пол*"), true, &sexes);
        panel.addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 20);
    }
    QLineEdit *edit(EditPanel &panel, const char *name) { return panel.row(QString::fromLatin1(name))->edit; }
    int rows() { return scalar(QStringLiteral("select count(*) from T_PANEL")).toInt(); }

    DataSet ds{dm.Transact, QStringLiteral("dsRefer")};
    DataSet sexes{dm.Transact, QStringLiteral("dsSex")};
};

TEST_F(PanelTyping, TypedValuesReachTheStoredRow) {
    struct Case {
        const char *rate;
        const char *stored; // null: refused
    };
    const Case cases[] = {{"3.75", "3.75"}, {"3,75", "3.75"}, {"12", "12.00"}, {"3.7.5", nullptr}, {"много", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        db.run({QStringLiteral("delete from T_PANEL")});
        Testing::MessageRecorder recorder;
        EditPanel panel(&ds);
        build(panel);
        ds.Open();
        sexes.Open(); // the list opens after its row was built
        ASSERT_EQ(panel.row(QStringLiteral("SEX"))->combo->count(), 2);
        ds.Insert();
        EXPECT_EQ(panel.row(QStringLiteral("SEX"))->combo->currentIndex(), -1); // nothing chosen: blank
        typeKeys(edit(panel, "BIRTHDAY"), QStringLiteral("14031985"));
        EXPECT_EQ(edit(panel, "BIRTHDAY")->text(), QStringLiteral("14.03.1985"));
        EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join(u'|').toStdString(); // no digit judged alone
        typeKeys(edit(panel, "SNILS"), QStringLiteral("11223344595"));
        typeKeys(edit(panel, "RATE"), QString::fromUtf8(c.rate));
        sendKey(panel.row(QStringLiteral("SEX"))->combo, Qt::Key_Down); // the first of the list
        sendKey(panel.row(QStringLiteral("SEX"))->combo, Qt::Key_Down);
        if (!c.stored) {
            EXPECT_THROW(ds.Post(), Error);
            EXPECT_EQ(ds.state(), DataSetState::Insert);
            EXPECT_EQ(edit(panel, "RATE")->text(), QString::fromUtf8(c.rate)); // kept to be mended
            ds.Cancel();
            sexes.Close();
            ds.Close();
            continue;
        }
        ds.Post(); // what the command "Сохранить" runs; the focus never left the editors
        Platform::Ui::TryCommit(dm.Transact, false);
        EXPECT_EQ(scalar(QStringLiteral("select BIRTHDAY from T_PANEL")).toDate(), QDate(1985, 3, 14));
        EXPECT_EQ(scalar(QStringLiteral("select RATE from T_PANEL")).value<Numeric>().toString(),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(scalar(QStringLiteral("select SNILS from T_PANEL")).toString(), QStringLiteral("112-233-445 95"));
        EXPECT_EQ(scalar(QStringLiteral("select SEX from T_PANEL")).toInt(), 1);
        sexes.Close();
        ds.Close();
    }
}

TEST_F(PanelTyping, HalfTypedDateIsRefusedAndKept) {
    Testing::MessageRecorder recorder;
    EditPanel panel(&ds);
    build(panel);
    ds.Open();
    ds.Insert();
    typeKeys(edit(panel, "BIRTHDAY"), QStringLiteral("1403"));
    EXPECT_THROW(ds.Post(), Error);
    EXPECT_EQ(edit(panel, "BIRTHDAY")->text(), QStringLiteral("14.03."));
    typeKeys(edit(panel, "BIRTHDAY"), QStringLiteral("1985"));
    ds.Post();
    Platform::Ui::TryCommit(dm.Transact, false);
    EXPECT_EQ(rows(), 1);
}

TEST_F(PanelTyping, EscLeavesANewRecord) {
    EditPanel panel(&ds);
    build(panel);
    ds.Open();
    {
        Testing::MessageRecorder recorder;
        ds.Insert(); // nothing typed: Esc leaves at once
        sendKey(edit(panel, "NOTE"), Qt::Key_Escape);
        EXPECT_EQ(ds.state(), DataSetState::Browse);
        EXPECT_TRUE(recorder.texts().isEmpty());
    }
    {
        Testing::MessageRecorder recorder;
        recorder.answer(Platform::Ui::Id::No);
        ds.Insert();
        typeKeys(edit(panel, "BIRTHDAY"), QStringLiteral("01"));
        sendKey(edit(panel, "BIRTHDAY"), Qt::Key_Escape);
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("Данные были изменены . Сохранить данные?")});
        EXPECT_EQ(ds.state(), DataSetState::Browse);
    }
    EXPECT_EQ(rows(), 0);
}

// The medical organisations book: the OGRN is typed through its mask of 13 to 15 digits; a shorter
// one and a missing one are each refused with one message.
TEST_F(PanelTyping, MedicalOrganisationOgrn) {
    struct Case {
        const char *ogrn;
        int messages;
        bool saved;
    };
    const Case cases[] = {{"", 1, false}, {"123456789012", 1, false}, {"1234567890123", 0, true}, {"123456789012345", 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ogrn);
        db.run({QStringLiteral("delete from BD_MED_ORG")});
        Testing::MessageRecorder recorder;
        TfrRefMedOrg book(nullptr, false);
        book.show();
        book.dsRefer.Insert();
        ASSERT_TRUE(book.aPost->isEnabled()); // a new record can be saved (or refused) as it is
        typeKeys(book.cxDBVG->row(QStringLiteral("NAME"))->edit, QStringLiteral("Поликлиника"));
        typeKeys(book.cxDBVG->row(QStringLiteral("OGRN"))->edit, QString::fromLatin1(c.ogrn));
        book.aPost->trigger();
        EXPECT_EQ(int(recorder.texts().size()), c.messages) << recorder.texts().join(u'|').toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from BD_MED_ORG")).toInt(), c.saved ? 1 : 0);
        if (c.saved)
            EXPECT_EQ(scalar(QStringLiteral("select OGRN from BD_MED_ORG")).toString(), QString::fromLatin1(c.ogrn));
        if (book.dsRefer.isEditing())
            book.dsRefer.Cancel();
    }
}

} // namespace

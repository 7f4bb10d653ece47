#include <refbooks/pick_list/list_find.h>

#include <core/data/run_state.h>
#include <platform/db/attachment.h>
#include <platform/db/transaction.h>
#include <platform/ui/db_grid.h>
#include <tests/support_db/db_fixture.h>

#include <QHeaderView>

#include <gtest/gtest.h>

namespace {

using namespace Refbooks::PickList;

// Rows of a list as every caller's query gives them, from a scratch table of the test.
class ListFind : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table PICK_ROWS (ID integer, T varchar(255), N varchar(255), NUM varchar(50), "
                               "N1 varchar(255), N2 varchar(255), N3 varchar(255), NOTE varchar(255))"),
                QStringLiteral("insert into PICK_ROWS values (11, 'Сбер', 'ПАО Банк', '1', '40817810938160925982', "
                               "'044525225', 'третье', 'примечание')"),
                QStringLiteral("insert into PICK_ROWS values (12, 'Другой', 'Банк 2', '2', 'a', 'b', 'c', null)")});
        att.connect(db.params());
        Core::resetRunState();
        ListFindKind = 0;
        Core::PickedId = 0;
    }
    QString select(const char *where = "") const {
        return QStringLiteral("select T as \"type\", N as \"name\", ID, NUM as NUMBER, "
                              "cast('2024-01-15' as timestamp) as DATE_ISSUE, cast(null as timestamp) as BDATE, "
                              "cast(null as timestamp) as EDATE, N1 as \"name1\", N2 as \"name2\", N3 as \"name3\", NOTE "
                              "from PICK_ROWS ") + QString::fromLatin1(where) + QStringLiteral(" order by ID");
    }
    std::unique_ptr<TfrListFind> dialog(const char *where = "") {
        auto d = std::make_unique<TfrListFind>(tr, nullptr);
        d->dsFind.Close();
        d->dsFind.SelectSQL = select(where);
        d->dsFind.Open();
        return d;
    }

    Testing::TestDatabase db;
    Platform::Db::Attachment att;
    Platform::Db::Transaction tr{att, Platform::Db::TransactionParams::writeNowaitReadCommitted()};
};

TEST_F(ListFind, AcceptComposesTheResultByListKind) {
    const struct {
        const char *what;
        int kind;
        const char *nameCaption;
        const char *typeCaption;
        bool empty;
        int id, id2;
        const char *text, *text2;
    } cases[] = {
        {"country", 0, "Код страны", nullptr, false, 11, 0, "ПАО Банк", "1"},
        {"document", 4, nullptr, nullptr, false, 11, 0, "ПАО Банк", "1"},
        {"bank account", 6, "Наименование банка", nullptr, false, -1, 11, "ПАО Банк~40817810938160925982~044525225~", ""},
        {"Mir card", 7, nullptr, "Номер карты МИР", false, -1, 11, "Сбер~ПАО Банк~40817810938160925982~044525225~третье", ""},
        {"other organisation", 9, nullptr, nullptr, false, 11, 0, "Сбер~1~ПАО Банк~40817810938160925982", ""},
        {"empty bank list", 6, "Наименование банка", nullptr, true, -1, 0, "~~~", ""},
        {"empty card list", 7, nullptr, "Номер карты МИР", true, -1, 0, "~~~~", ""},
        {"empty plain list", 0, nullptr, nullptr, true, 0, 0, "", ""},
    };
    for (const auto &c : cases) {
        ListFindKind = c.kind;
        Core::PickedId2 = 0;
        auto d = dialog(c.empty ? "where ID < 0" : "");
        if (c.nameCaption)
            d->column(QStringLiteral("name")).setDisplayLabel(QString::fromUtf8(c.nameCaption));
        if (c.typeCaption)
            d->column(QStringLiteral("type")).setDisplayLabel(QString::fromUtf8(c.typeCaption));
        d->btAcptClick();
        EXPECT_TRUE(ListFindAccepted) << c.what;
        EXPECT_EQ(Core::PickedId, c.id) << c.what;
        EXPECT_EQ(Core::PickedId2, c.id2) << c.what;
        EXPECT_EQ(Core::PickedText, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(Core::PickedText2, QString::fromUtf8(c.text2)) << c.what;
    }
}

TEST_F(ListFind, AcceptanceIsPerShowing) {
    auto first = dialog();
    first->btAcptClick();
    ASSERT_EQ(Core::PickedId, 11);
    auto second = dialog();
    EXPECT_FALSE(ListFindAccepted);
    second->btExitClick();
    EXPECT_EQ(Core::PickedId, 0);
    EXPECT_TRUE(Core::PickedText.isEmpty());
}

TEST_F(ListFind, DoubleClickAccepts) {
    auto d = dialog();
    d->dsFind.Next();
    const QModelIndex index = d->cxFind->model()->index(1, 0);
    Q_EMIT d->cxFind->doubleClicked(index);
    EXPECT_EQ(Core::PickedId, 12);
}

TEST_F(ListFind, NewRecordOpensTheBookAndReadsTheListAgain) {
    ListFindKind = 4;
    ListFindCodes = QStringLiteral("'16', '22'");
    ListFindPersonId = 5;
    int calls = 0;
    setNewRecordOpener([&](QWidget *, int kind, const QString &codes, int person) {
        ++calls;
        EXPECT_EQ(kind, 4);
        EXPECT_EQ(codes, QStringLiteral("'16', '22'"));
        EXPECT_EQ(person, 5);
        db.run({QStringLiteral("insert into PICK_ROWS (ID, T, N) values (13, 'Новая', 'Справка')")});
    });
    auto d = dialog();
    ASSERT_EQ(d->dsFind.RecordCount(), 2);
    d->btNewClick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d->dsFind.RecordCount(), 3);
    setNewRecordOpener({});
}

TEST_F(ListFind, ReopensWithItsLastSizeAndColumnWidths) {
    {
        auto d = dialog();
        d->show();
        d->resize(640, 333);
        d->cxFind->horizontalHeader()->resizeSection(1, 77);
        d->btExitClick();
    }
    auto d = dialog();
    d->show();
    EXPECT_EQ(d->size(), QSize(640, 333));
    EXPECT_EQ(d->cxFind->horizontalHeader()->sectionSize(1), 77);
    d->btExitClick();
}

} // namespace

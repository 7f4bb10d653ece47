#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/db_grid.h>
#include <tests/support/test_support.h>
#include <tests/support/typing.h>
#include <tests/support_db/db_fixture.h>

#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {

// Patents whose kind is a key of a list of kinds: 11 and 2 are in the list, 45 is not, and one
// patent has no kind. The names start with their numbers, as the patent kinds do, so that their
// text order (1, 10, 11, 2) is not the list's.
class LookupGrid : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        db.run({QStringLiteral("create table GRID_KINDS (ID integer not null primary key, NAME varchar(40))"),
                QStringLiteral("insert into GRID_KINDS values (1, '1. Ремонт обуви')"),
                QStringLiteral("insert into GRID_KINDS values (2, '2. Парикмахерские услуги')"),
                QStringLiteral("insert into GRID_KINDS values (10, '10. Перевозка грузов')"),
                QStringLiteral("insert into GRID_KINDS values (11, '11. Перевозка пассажиров')"),
                QStringLiteral("create table GRID_PATENTS (ID integer not null primary key, KIND integer)"),
                QStringLiteral("insert into GRID_PATENTS values (1, 11)"),
                QStringLiteral("insert into GRID_PATENTS values (2, 2)"),
                QStringLiteral("insert into GRID_PATENTS values (3, 45)"),
                QStringLiteral("insert into GRID_PATENTS values (4, null)")});
        att.connect(db.params());
        kinds->SelectSQL = QStringLiteral("select ID, NAME from GRID_KINDS order by ID");
        patents.SelectSQL = QStringLiteral("select ID, KIND from GRID_PATENTS order by ID");
        patents.TableName = QStringLiteral("GRID_PATENTS");
        patents.KeyField = QStringLiteral("ID");
        patents.Open();
    }
    // The KIND column's texts, as shown from the top.
    static QStringList shownKinds(DbGrid &grid) {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, kKind).data().toString();
        return out;
    }
    static QStringList shownIds(DbGrid &grid) {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, 0).data().toString();
        return out;
    }
    QVariant kind() const { return patents.FieldByName(QStringLiteral("KIND")).value(); }

    static constexpr int kKind = 1; // the column of KIND
    Testing::TestDatabase db;
    Attachment att;
    Transaction tr{att, TransactionParams::writeNowaitReadCommitted()};
    std::unique_ptr<DataSet> kinds = std::make_unique<DataSet>(tr, QStringLiteral("dsKinds"));
    DataSet patents{tr, QStringLiteral("dsPatents")};
};

// The cell shows the name of its kind once the list is open, and nothing for a kind the list
// lacks; the rows are sorted in the list's order and filtered, searched and offered by the names;
// the column follows the list's changes and stays whole when the list is destroyed first.
TEST_F(LookupGrid, TheColumnShowsTheListsNameForTheStoredKey) {
    DbGrid grid(&patents);
    grid.setColumnLookup(QStringLiteral("kind"), *kinds, QStringLiteral("ID"), QStringLiteral("NAME"));
    EXPECT_EQ(shownKinds(grid), (QStringList{{}, {}, {}, {}})); // the list is not open yet
    kinds->Open();
    EXPECT_EQ(shownKinds(grid), (QStringList{u"11. Перевозка пассажиров"_qs, u"2. Парикмахерские услуги"_qs, {}, {}}));
    EXPECT_EQ(grid.model()->index(0, kKind).data(DataSetModel::ValueRole).toInt(), 11);

    // Ascending: the kinds of no row first, then in the list's order (2 before 11).
    grid.setSortOrder(QStringLiteral("KIND"), 1);
    EXPECT_EQ(shownIds(grid), (QStringList{u"3"_qs, u"4"_qs, u"2"_qs, u"1"_qs}));
    grid.setSortOrder(QStringLiteral("KIND"), 0);
    EXPECT_EQ(grid.rows()->distinctTexts(QStringLiteral("KIND")),
              (QStringList{u"2. Парикмахерские услуги"_qs, u"11. Перевозка пассажиров"_qs}));
    grid.setColumnFilter(QStringLiteral("KIND"), {ColumnFilter::Kind::Value, u"11. Перевозка пассажиров"_qs});
    EXPECT_EQ(shownIds(grid), QStringList{u"1"_qs});
    grid.setColumnFilter(QStringLiteral("KIND"), {ColumnFilter::Kind::Blanks, {}});
    EXPECT_EQ(shownIds(grid), (QStringList{u"3"_qs, u"4"_qs}));
    grid.clearColumnFilter(QStringLiteral("KIND"));
    grid.setAllowEditing(false);
    grid.setIncrementalSearch(true, QStringLiteral("KIND"));
    Testing::typeKeys(&grid, QStringLiteral("2"));
    EXPECT_EQ(patents.FieldByName(QStringLiteral("ID")).asInteger(), 2);

    db.run({QStringLiteral("update GRID_KINDS set NAME = '2. Услуги парикмахерских' where ID = 2")});
    kinds->Refresh();
    EXPECT_EQ(grid.model()->index(1, kKind).data().toString(), QStringLiteral("2. Услуги парикмахерских"));
    kinds.reset();
    EXPECT_EQ(shownKinds(grid), (QStringList{{}, {}, {}, {}}));
    grid.setSortOrder(QStringLiteral("KIND"), 1);
    EXPECT_EQ(shownIds(grid).size(), 4);
}

// The cell editor lists the kinds in the list's order; typing the start of a name picks it and
// stores its key, as the arrows do; a kind of no row stays as it is unless one is picked.
TEST_F(LookupGrid, TheCellEditorStoresTheKeyOfThePickedName) {
    kinds->Open();
    DbGrid grid(&patents);
    grid.setColumnLookup(QStringLiteral("KIND"), *kinds, QStringLiteral("ID"), QStringLiteral("NAME"));
    grid.show();
    const auto openEditor = [&](int row, const QString &firstKey) -> QComboBox * {
        grid.setCurrentIndex(grid.model()->index(row, kKind));
        Testing::typeKeys(&grid, firstKey); // the first key opens the editor and is its first letter
        return qobject_cast<QComboBox *>(grid.indexWidget(grid.model()->index(row, kKind)));
    };

    QComboBox *combo = openEditor(3, QStringLiteral("1"));
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{u"1. Ремонт обуви"_qs, u"2. Парикмахерские услуги"_qs, u"10. Перевозка грузов"_qs,
                                  u"11. Перевозка пассажиров"_qs}));
    EXPECT_EQ(patents.state(), DataSetState::Edit);
    EXPECT_EQ(kind().toInt(), 1);
    // "11" picks 11 (not the next name starting with "1"); "110" finds nothing and is not taken;
    // Backspace goes back to "1".
    const struct {
        int key;
        const char *text;
        int stored;
    } typing[] = {{Qt::Key_1, "1", 11}, {Qt::Key_0, "0", 11}, {Qt::Key_Backspace, "", 1}, {Qt::Key_0, "0", 10}};
    for (const auto &t : typing) {
        Testing::sendKey(combo, t.key, QLatin1String(t.text));
        EXPECT_EQ(kind().toInt(), t.stored) << t.key;
    }
    Testing::sendKey(combo, Qt::Key_Down);
    EXPECT_EQ(kind().toInt(), 11);
    EXPECT_EQ(grid.model()->index(3, kKind).data().toString(), QStringLiteral("11. Перевозка пассажиров"));
    Testing::sendKey(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.indexWidget(grid.model()->index(3, kKind)), nullptr);
    patents.Post();
    EXPECT_EQ(kind().toInt(), 11);

    // Kind 45 of no row: the editor shows no pick, and leaving it keeps 45.
    combo = openEditor(2, QStringLiteral("я")); // a letter that finds nothing
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), -1);
    Testing::sendKey(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(kind().toInt(), 45);
    EXPECT_FALSE(patents.isModified());
}

} // namespace

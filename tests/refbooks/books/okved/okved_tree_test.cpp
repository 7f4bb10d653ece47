#include <refbooks/books/okved_tree.h>
#include <refbooks/books/refbook_windows.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <QAction>
#include <QIcon>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>

using namespace Refbooks::Books;
using E = TfrmRefOKVED::Edition;

namespace {

class OkvedTree : public Testing::BookTest {
protected:
    int idOf(const char *code) {
        return scalar(QStringLiteral("select ID from KL_OKVED2 where CODE = '%1'").arg(QLatin1String(code))).toInt();
    }
};

TEST_F(OkvedTree, ColumnsHaveTheirWidthsAndNodesTheImageOfTheirLevel) {
    struct Case {
        E edition;
        std::vector<int> widths;
    };
    const Case cases[] = {{E::Second, {215, 766, 160}}, {E::SecondWithRates, {215, 766, 215, 215}}};
    for (const Case &c : cases) {
        TfrmRefOKVED tree(nullptr, false, c.edition);
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(tree.cxDBTreeList1->columnWidth(int(i)), c.widths[i]) << i;
        ASSERT_TRUE(tree.focusNode(idOf("01.11.11")));
        const QModelIndex leaf = tree.cxDBTreeList1->currentIndex();
        const QModelIndex section = tree.cxDBTreeList1->model()->index(0, 0);
        const auto image = [](const QModelIndex &i) { return i.data(Qt::DecorationRole).value<QIcon>(); };
        EXPECT_FALSE(image(section).isNull());
        EXPECT_FALSE(image(leaf).isNull());
        EXPECT_NE(image(section).cacheKey(), image(leaf).cacheKey()); // a section and a code of the sixth level
    }
}

TEST_F(OkvedTree, EveryRowOfTheEditionHangsUnderItsParent) {
    TfrmRefOKVED tree(nullptr, false, E::Second);
    const QAbstractItemModel &m = *tree.cxDBTreeList1->model();
    EXPECT_EQ(m.rowCount(), 21); // the sections
    EXPECT_EQ(m.index(0, 0).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Код ОКВЭД"));

    ASSERT_TRUE(tree.focusNode(idOf("01.11.11")));
    QModelIndex node = tree.cxDBTreeList1->currentIndex();
    QStringList path;
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        path.prepend(i.data().toString());
    EXPECT_EQ(path, (QStringList{"A", "01", "01.1", "01.11", "01.11.1", "01.11.11"}));
    EXPECT_EQ(node.siblingAtColumn(1).data().toString(), QStringLiteral("Выращивание пшеницы"));

    int total = 0;
    std::function<void(const QModelIndex &)> count = [&](const QModelIndex &parent) {
        for (int r = 0; r < m.rowCount(parent); ++r) {
            ++total;
            count(m.index(r, 0, parent));
        }
    };
    count({});
    EXPECT_EQ(total, 2950);

    tree.actExpand->trigger();
    EXPECT_TRUE(tree.cxDBTreeList1->isExpanded(node.parent()));
    tree.actCollapse->trigger();
    EXPECT_FALSE(tree.cxDBTreeList1->isExpanded(m.index(0, 0)));
}

TEST_F(OkvedTree, ExpiredRowsAndOrphansAreShownToo) {
    db.run({QStringLiteral("delete from KL_OKVED"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME, DATE_EXPIRY, FLAG) "
                           "values (1, 0, '01', 'Сельское хозяйство', '2016-12-31', 1)"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME) values (2, 1, '01.1', 'Растениеводство')"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME) values (3, 99, '02', 'Без родителя')")});
    TfrmRefOKVED tree(nullptr, false, E::First);
    const QAbstractItemModel &m = *tree.cxDBTreeList1->model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 1);
    EXPECT_EQ(m.index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Использовать для сравнения"));

    TfrmRefOKVED rates(nullptr, false, E::SecondWithRates);
    EXPECT_EQ(rates.cxDBTreeList1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Класс проф-риска"));
    EXPECT_EQ(rates.cxDBTreeList1->model()->rowCount(), 21);
}

TEST_F(OkvedTree, PickHandsBackIdCodeAndName) {
    const int id = idOf("01.13");
    struct Case {
        const char *name;
        std::function<void(TfrmRefOKVED &)> act;
        int id;
        QString code;
    };
    const Case cases[] = {
        {"accept", [id](TfrmRefOKVED &t) { t.focusNode(id); t.actAcpt->trigger(); }, id, QStringLiteral("01.13")},
        {"double click",
         [id](TfrmRefOKVED &t) {
             t.focusNode(id);
             Q_EMIT t.cxDBTreeList1->doubleClicked(t.cxDBTreeList1->currentIndex());
         },
         id, QStringLiteral("01.13")},
        {"Выход", [](TfrmRefOKVED &t) { t.actClose->trigger(); }, 0, {}},
        {"close box", [](TfrmRefOKVED &t) { t.close(); }, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Core::PickedId = 0;
        Core::PickedText.clear();
        frmRefOKVED2 = new TfrmRefOKVED(nullptr, true, E::Second);
        TfrmRefOKVED *tree = frmRefOKVED2;
        EXPECT_FALSE(tree->isVisible());
        whenShown([tree, &c] { c.act(*tree); });
        tree->ShowModal();
        EXPECT_EQ(frmRefOKVED2, nullptr);
        delete tree;
        EXPECT_EQ(Core::PickedId, c.id);
        EXPECT_EQ(Core::PickedText, c.code);
        if (c.id)
            EXPECT_TRUE(Core::PickedText2.startsWith(QStringLiteral("Выращивание овощей")));
    }
}

TEST_F(OkvedTree, BrowseWindowNeitherPicksNorKeepsTheTreeButtons) {
    std::vector<std::pair<QAction *, QAction *>> bound;
    bookHooks().setTreeActions = [&](QAction *e, QAction *c) { bound.emplace_back(e, c); };
    QPointer<TfrmRefOKVED> tree = new TfrmRefOKVED(nullptr, false, E::Second);
    frmRefOKVED2 = tree;
    EXPECT_TRUE(tree->tools->isHidden());
    tree->show();
    EXPECT_EQ(tree->size(), QSize(750, 530));
    tree->FormActivate();
    ASSERT_TRUE(tree->focusNode(idOf("01.13")));
    Q_EMIT tree->cxDBTreeList1->doubleClicked(tree->cxDBTreeList1->currentIndex());
    EXPECT_EQ(Core::PickedId, 0);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(tree->close());
    EXPECT_EQ(frmRefOKVED2, nullptr);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0].first, tree->actExpand);
    EXPECT_EQ(bound[1], (std::pair<QAction *, QAction *>{nullptr, nullptr}));
}

TEST(RefbookWindows, EveryBookIsRegisteredOnce) {
    QStringList names;
    registerRefbookWindows([&](const RefbookWindowEntry &e) {
        EXPECT_FALSE(e.caption.isEmpty());
        EXPECT_TRUE(bool(e.create));
        names << e.formName;
    });
    EXPECT_EQ(names, (QStringList{"frRefPeriod", "frNormativ", "frRefInsuredOrg", "frRefMedOrg", "frmRefOKVED",
                                  "frmRefOKVED2", "frmRefOKVED22"}));
}

} // namespace

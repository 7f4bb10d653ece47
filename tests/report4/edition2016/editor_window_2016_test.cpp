#include <tests/report4/edition2016/editor_2016_fixture.h>

#include <platform/db/data_set.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <report4/edition2016/tables_2016.h>
#include <tests/report4/editor/template_captions.h>
#include <tests/support/typing.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

using Testing::Editor2016;
using Testing::TfrEditF4_2016;
using namespace Report4::Edition2016;

TEST_F(Editor2016, TheThirdQuarterBringsTableSixOneAndTheSecondOkvedButton) {
    const struct {
        int id, quarter;
        bool from3;
    } cases[] = {{13, 2, false}, {14, 3, true}};
    for (const auto &c : cases) {
        TfrEditF4_2016 &w = open(c.id, c.quarter);
        EXPECT_EQ(w.pgSection2->isTabVisible(1), c.from3) << c.quarter;
        EXPECT_EQ(w.pgSection2->tabText(1), QStringLiteral("Таблица 6.1"));
        const QStringList buttons = grid(kTable1Grid).rowButtons(QStringLiteral("vgrVOKVED1"));
        EXPECT_EQ(buttons.contains(QStringLiteral("ОКВЭД2")), c.from3) << buttons.join(u' ').toStdString();
        EXPECT_EQ(buttons.value(0), QStringLiteral("ОКВЭД"));
        if (c.from3) {
            // The second edition's button says which insurers it is for.
            Platform::Ui::DbVerticalGrid &t1 = grid(kTable1Grid);
            QTreeWidgetItem *item = t1.row(QStringLiteral("vgrVOKVED1"));
            ASSERT_NE(item, nullptr);
            t1.editItem(item, 1);
            QToolButton *second = nullptr;
            for (QToolButton *b : t1.findChildren<QToolButton *>())
                if (b->text() == QStringLiteral("ОКВЭД2"))
                    second = b;
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->toolTip(), QStringLiteral("Страхователи, зарегистрированные по ОКВЭД редакции 2"));
            EXPECT_TRUE(t1.rowButtonHints(QStringLiteral("vgrVOKVED1")).value(0).isEmpty());
        }
        EXPECT_EQ(w.windowTitle(), QStringLiteral("2016 г., %1рег. н. 1234567890, Ромашка")
                                       .arg(c.quarter == 2 ? QStringLiteral("полугодие, ") : QStringLiteral("3-й квартал, ")));
        editor->close();
        editor.reset();
    }
}

TEST_F(Editor2016, ThePagesHoldTheGridsOfTheForm) {
    registerEditor2016Window(windows);
    TfrEditF4_2016 &w = open(14, 3);
    ASSERT_EQ(w.pg4KRV->count(), 5);
    EXPECT_EQ(w.pg4KRV->tabText(1), QStringLiteral("Раздел I"));
    EXPECT_EQ(w.pgSection1->count(), 9);
    EXPECT_EQ(w.pgSection1->tabText(3), QStringLiteral("Таблица 3.1 (Сведения об иностранцах)"));
    EXPECT_EQ(w.pgSection2->count(), 6);
    // The rows the form and the checks name.
    for (const auto &[g, row] : {std::pair{kTitleGrid, u"vgrREG_NUM"}, {kTitleGrid, u"vgrCEO"}, {kTitleGrid, u"vgrTAXTYPE"},
                                 {kTable1Grid, u"vgrINSDEBT"}, {kTable4Grid, u"vgrnIT_WRK_CNT"}, {kTable42Grid, u"vgrnT44P5C4"},
                                 {kInOstDataGrid, u"vgrT31"}, {kPatentDataGrid, u"vgrT43"}, {kDogovDataGrid, u"vgrT61"},
                                 {u"vgrT6", u"vgrIS_INV"}, {u"vgrT10", u"vgrMED_C2"}})
        EXPECT_NE(grid(g).row(QString::fromUtf16(row)), nullptr) << QString::fromUtf16(row).toStdString();
    // Every detail grid takes new records through its new-item row.
    for (Platform::Ui::DbGrid *g : {w.cxInOst, w.cxPatent, w.cxF4Dogov, w.cxPayment11, w.cxPayment72, w.cxDecode})
        EXPECT_TRUE(g->newItemRow()) << g->objectName().toStdString();
    EXPECT_EQ(grid(kTitleGrid).rowItems(QStringLiteral("vgrTAXTYPE")).size(), 14);
    EXPECT_FALSE(grid(kTitleGrid).isRowVisible(QStringLiteral("vgrOKVED")));
    EXPECT_FALSE(grid(kTable1Grid).isRowFocusable(QStringLiteral("vgrT1P2")));
    EXPECT_EQ(grid(kTable1Grid).rowStyle(QStringLiteral("vgrT1P2")), TfrEditF4_2016::blueTextStyle());
    EXPECT_EQ(grid(u"vgrT10").rowCaption(QStringLiteral("vgrATT_C1")), QStringLiteral("Общее количество рабочих мест страхователя"));
    // The main window's expand and collapse reach every report grid but the title.
    const QStringList expanded = windows.editorGrids(Core::WindowKind::frEditF4_2016);
    EXPECT_FALSE(expanded.contains(QString::fromUtf16(kTitleGrid)));
    EXPECT_TRUE(expanded.contains(QStringLiteral("vgrT10")));
    EXPECT_TRUE(expanded.contains(QString::fromUtf16(kTable5Grid)));
}

TEST_F(Editor2016, ThePrintAndTheSpreadsheetCaptionTheirRowsAsTheEditorDoes) {
    open(13, 2);
    const Testing::TemplateCaptions cases[] = {
        {"4krv_2016.vpt", "4KRV_2016.fods", 2016, 2, 35},
        {"4krv_2016_3.vpt", "4KRV_2016.fods", 2016, 2, 30},
        {"4krv_2016_3kv.vpt", "4KRV_2016_3kv.fods", 2016, 3, 35},
        {"4krv_2016_3_3kv.vpt", "4KRV_2016_3kv.fods", 2016, 3, 30},
    };
    for (const auto &c : cases)
        Testing::expectTemplateCaptions(editorRows2016(), dm.dsF4Edit, c);
}

// The opening check marks the rows of pages not shown yet, whose grids have no tree items then;
// the marks and hints are there when the page is first shown.
TEST_F(Editor2016, TheOpeningCheckMarksRowsOfPagesShownLater) {
    db.run({QStringLiteral("update bd_f4 set t1r3c2 = 1000, c1 = 300 where id = 14")});
    TfrEditF4_2016 &w = open(14, 3);
    Platform::Ui::DbVerticalGrid &t6 = grid(u"vgrT6");
    const QString row = QStringLiteral("vgrT1R3C2");
    ASSERT_FALSE(t6.itemsMade());
    EXPECT_EQ(t6.rowStyle(row), TfrEditF4_2016::redStyle());
    const QString hint = t6.rowHint(row);
    EXPECT_TRUE(hint.startsWith(u'[')) << hint.toStdString();

    w.pg4KRV->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_TRUE(t6.itemsMade());
    const QTreeWidgetItem *item = t6.row(row);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->background(1).color(), TfrEditF4_2016::redStyle().background);
    EXPECT_EQ(item->toolTip(1), hint);
    EXPECT_EQ(item->text(1), QStringLiteral("1000.00"));
}

TEST_F(Editor2016, MoreWomenThanWorkersMarksBothRowsOnce) {
    TfrEditF4_2016 &w = open(14, 3);
    Platform::Ui::DbVerticalGrid &t = grid(kTitleGrid);
    ASSERT_TRUE(t.setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("10")));
    ASSERT_TRUE(t.setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("12")));
    for (const char *row : {"vgrT1R1C2", "vgrT1R2C2"}) {
        const QString hint = t.rowHint(QString::fromLatin1(row));
        // The checker's own line of 150001 is there first, so the formula adds none of its own.
        EXPECT_EQ(hint, QStringLiteral("[150001]  _Титул. Численность женщин больше \"среднесписочная численность работников\""))
            << row;
        EXPECT_EQ(t.rowStyle(QString::fromLatin1(row)), TfrEditF4_2016::redStyle()) << row;
    }
    // An empty headcount counts 0, so the women still outnumber it; nothing raises.
    ASSERT_TRUE(t.setRowValue(QStringLiteral("vgrT1R1C2"), QVariant()));
    EXPECT_TRUE(t.rowHint(QStringLiteral("vgrT1R2C2")).startsWith(QStringLiteral("[150001]")));
    ASSERT_TRUE(t.setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("12")));
    EXPECT_TRUE(t.rowHint(QStringLiteral("vgrT1R1C2")).isEmpty());
    EXPECT_TRUE(t.rowHint(QStringLiteral("vgrT1R2C2")).isEmpty());
    EXPECT_EQ(t.rowStyle(QStringLiteral("vgrT1R2C2")), Platform::Ui::RowStyle{});
    EXPECT_FALSE(w.log()->toPlainText().contains(QStringLiteral("[150001]")));
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();
}

TEST_F(Editor2016, TheTableOneOkvedShowsNotGivenAndItsRatiosRunWhateverTheButton) {
    TfrEditF4_2016 &w = open(14, 3);
    Platform::Ui::DbVerticalGrid &t1 = grid(kTable1Grid);
    const QString row = QStringLiteral("vgrVOKVED1");
    w.pickOkved = [](QString &code, QString &name) {
        code = QStringLiteral("00");
        name = QStringLiteral("Коды ОКВЭД");
        return true;
    };
    t1.clickRowButton(row, 0);
    EXPECT_EQ(t1.rowText(row), QStringLiteral("00 Не указан "));
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VOKVED1")).asString(), QStringLiteral("00"));
    // The ratios of the code run after a clear and after a picker closed without a choice: a stale
    // line of each is taken away, since they hold.
    w.pickOkved = [](QString &, QString &) { return false; };
    for (int button : {1, 0}) {
        t1.setRowHint(row, QStringLiteral("[120011]  старое\r\n[120012]  старое"));
        t1.clickRowButton(row, button);
        EXPECT_TRUE(t1.rowHint(row).isEmpty()) << button << t1.rowHint(row).toStdString();
    }
    EXPECT_EQ(t1.rowText(row), QStringLiteral("   Не указан "));
    EXPECT_TRUE(dm.dsF4Edit.FieldByName(QStringLiteral("VOKVED1")).isNull());
}

// Table 4.3's totals are read from the patents grid's footer: equal to table 3 row 7 they hold,
// apart they mark the row.
TEST_F(Editor2016, ThePatentTotalsAreTheFootersOfTheirGrid) {
    db.run({QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, patdate, patdatef, s, s1) values "
                           "(1, 14, '1', 3, '2016-07-01', '2016-09-30', 10, 10)")});
    TfrEditF4_2016 &w = open(14, 3);
    ASSERT_EQ(w.cxPatent->footerSummaryCount(), 6);
    EXPECT_EQ(w.cxPatent->footerSummaryValue(0).toString(), QStringLiteral("10"));
    // The grid shows the form's numbered columns under their bands, not the data set's fields.
    QStringList shown;
    for (int c = 0; c < w.cxPatent->model()->columnCount(); ++c)
        if (!w.cxPatent->isColumnHidden(c))
            shown << w.cxPatent->model()->headerData(c, Qt::Horizontal).toString().left(2);
    EXPECT_EQ(shown, (QStringList{u"2."_qs, u"3."_qs, u"4."_qs, u"5."_qs, u"6."_qs, u"7."_qs, u"8."_qs, u"9."_qs}));
    EXPECT_EQ(w.cxPatent->bandLevels(), 2);
    Platform::Ui::DbVerticalGrid &t3 = grid(kTable3Grid);
    for (const auto &[amount, reported] : {std::pair{u"10", false}, {u"7", true}}) {
        ASSERT_TRUE(t3.setRowText(QStringLiteral("vgrS8"), QString::fromUtf16(amount)));
        EXPECT_EQ(t3.rowHint(QStringLiteral("vgrS8")).contains(QStringLiteral("[144502]")), reported)
            << t3.rowHint(QStringLiteral("vgrS8")).toStdString();
    }
}

// The 2016 patents name their kind from the catalogue of 2016, whose kind 48 is another.
TEST_F(Editor2016, ThePatentsNameTheirKindFromThe2016Catalogue) {
    db.run({QStringLiteral("insert into bd_patent (id, id_f4, num, id_wpat, patdate, patdatef) values "
                           "(1, 14, '1', 48, '2016-07-01', '2016-09-30')")});
    TfrEditF4_2016 &w = open(14, 3);
    const Platform::Db::Field *kind = dm.dsPatent.findField(QStringLiteral("ID_WPAT"));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(w.cxPatent->model()->index(0, kind->index()).data().toString(),
              QStringLiteral("48. Услуги общественного питания, оказываемые через объекты организации общественного "
                             "питания, не имеющие зала обслуживания посетителей"));
}

// For tariff code 121 the article 58 code is looked up in the OKVED classifier: a flagged code
// holds, an unflagged one marks the row.
TEST_F(Editor2016, TheArticle58CodeOfTariff121MustBeFlaggedInTheClassifier) {
    db.run({QStringLiteral("delete from KL_OKVED"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME, FLAG) values (1, 0, '85.11', 'Флаг', 1)"),
            QStringLiteral("insert into KL_OKVED (ID, ID_PARENT, CODE, NAME, FLAG) values (2, 0, '85.12', 'Без флага', 0)")});
    TfrEditF4_2016 &w = open(14, 3);
    ASSERT_TRUE(grid(kTitleGrid).setRowText(QStringLiteral("vgrTAXTYPE"), QStringLiteral("121")));
    Platform::Ui::DbVerticalGrid &t1 = grid(kTable1Grid);
    const QString row = QStringLiteral("vgrVOKVED1");
    for (const auto &[code, reported] : {std::pair{u"85.12", true}, {u"85.11", false}}) {
        w.pickOkved = [code](QString &picked, QString &name) {
            picked = QString::fromUtf16(code);
            name = QStringLiteral("Код");
            return true;
        };
        t1.clickRowButton(row, 0);
        EXPECT_EQ(t1.rowHint(row).contains(QStringLiteral("[120012]")), reported) << t1.rowHint(row).toStdString();
    }
}

TEST_F(Editor2016, AnEmptyAddressTakesTheInsurersCutTo128AndAGivenOneIsKept) {
    const QString longAddress = QString(200, u'А');
    db.run({QStringLiteral("insert into bd_address (id, id_type_address, address, isactual) values (77, 1, '%1', 1)")
                .arg(longAddress),
            QStringLiteral("update bd_insureds_org set id_address_juridic = 77 where id = 501"),
            QStringLiteral("update bd_f4 set vcaddr = null where id = 14")});
    open(14, 3);
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VCADDR")).asString(), longAddress.left(128));
    editor->close();
    editor.reset();
    // A report with an address keeps it, and the report row is not read again for it.
    int opened = 0;
    Platform::Db::DataSet::Event afterOpen = dm.dsF4Edit.AfterOpen;
    dm.dsF4Edit.AfterOpen = [&opened, afterOpen](Platform::Db::DataSet &ds) {
        ++opened;
        if (afterOpen)
            afterOpen(ds);
    };
    Report4::openReportDataSets(dm, 13, 2016, 2);
    const int openedBefore = opened;
    editor = std::make_unique<TfrEditF4_2016>(dm, &windows);
    editor->show();
    EXPECT_EQ(opened, openedBefore);
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VCADDR")).asString(), QStringLiteral("ул. Садовая"));
    dm.dsF4Edit.AfterOpen = afterOpen;
}

TEST_F(Editor2016, ClosingPostsAPendingEditUnlessTheDatabaseRefusesIt) {
    TfrEditF4_2016 &w = open(14, 3);
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("T7R5C1")).setText(QStringLiteral("100"));
    dm.dsF4Edit.BeforePost = [](Platform::Db::DataSet &) { throw Platform::Db::Error(QStringLiteral("Отказ")); };
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("Отказ")));
    dm.dsF4Edit.BeforePost = nullptr;
    const int asked = int(messages.texts().size());
    EXPECT_TRUE(w.close());
    EXPECT_EQ(int(messages.texts().size()), asked); // posted without a question
    EXPECT_FALSE(dm.dsF4Edit.isActive());
    EXPECT_EQ(scalar(QStringLiteral("select t7r5c1 from bd_f4 where id = 14")).toDouble(), 100.0);
}

// The citizenship of table 3.1 shows, for the code it stores, the country's short name in the
// database's classifier, and typing a country's name in its editor stores that country's code.
TEST_F(Editor2016, TheCitizenshipIsShownAndPickedByTheCountrysName) {
    db.run({QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, gr) values (1, 14, 'Алиев', 'Рустам', '643')")});
    const auto name = [this](const char *code) {
        return Testing::firstColumn(db.params(), QStringLiteral("select short_name from kl_countrys where iso_dig = '%1'")
                                                     .arg(QLatin1String(code)))
            .value(0);
    };
    const QString russia = name("643");
    const QString belarus = name("112");
    ASSERT_FALSE(russia.isEmpty());
    ASSERT_FALSE(belarus.isEmpty());
    TfrEditF4_2016 &w = open(14, 3);
    const Platform::Db::Field *gr = dm.dsInOst.findField(QStringLiteral("GR"));
    ASSERT_NE(gr, nullptr);
    const auto cell = [&] { return w.cxInOst->model()->index(0, gr->index()); };
    EXPECT_EQ(cell().data().toString(), russia);

    w.pg4KRV->setCurrentIndex(1);
    w.pgSection1->setCurrentIndex(3);
    w.cxInOst->setFocus();
    w.cxInOst->setCurrentIndex(cell());
    Testing::typeKeys(w.cxInOst, belarus.left(1)); // the first letter opens the editor
    auto *combo = qobject_cast<QComboBox *>(w.cxInOst->indexWidget(cell()));
    ASSERT_NE(combo, nullptr);
    Testing::typeKeys(combo, belarus.mid(1));
    EXPECT_EQ(gr->value(), QVariant(QStringLiteral("112")));
    Testing::sendKey(combo, Qt::Key_Return);
    dm.dsInOst.Post();
    dm.Transact.commitRetaining();
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select gr from bd_inost where id = 1")),
              QStringList{QStringLiteral("112")});
    EXPECT_EQ(cell().data().toString(), belarus);
}

TEST_F(Editor2016, TheSumsOfBothPaymentGridsTakeOnlyDigitsAndTheSeparator) {
    TfrEditF4_2016 &w = open(14, 3);
    for (auto [orders, g] : {std::pair{&dm.dsPayment11, w.cxPayment11}, std::pair{&dm.dsPayment72, w.cxPayment72}}) {
        ASSERT_TRUE(orders->isActive());
        orders->Append();
        const Platform::Db::Field *sum = orders->findField(QStringLiteral("SUM_"));
        ASSERT_NE(sum, nullptr);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, sum->index()));
        for (const char16_t *dropped : {u"a", u"-"}) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(dropped));
            QApplication::sendEvent(g, &key);
            EXPECT_EQ(g->findChild<QLineEdit *>(), nullptr) << g->objectName().toStdString();
        }
        QKeyEvent comma(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("б"));
        QApplication::sendEvent(g, &comma);
        auto *edit = g->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr) << g->objectName().toStdString();
        EXPECT_EQ(edit->text(), QStringLiteral(","));
        orders->Cancel();
    }
}

} // namespace

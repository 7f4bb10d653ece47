// The 2015 editor over the fixture's report of the fourth quarter of 2015 (id 12).
#include <report4/edition2015/editor_window_2015.h>

#include <report4/edition2015/tables_2015.h>
#include <tests/report4/data/report_fixture.h>
#include <tests/report4/editor/template_captions.h>
#include <tests/support/typing.h>

#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_navigator.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <memory>

namespace {

using Report4::Edition2015::TfrEditF4_2015;
using namespace Report4::Edition2015;

class Editor2015 : public Testing::ReportFixture {
protected:
    void TearDown() override {
        editor.reset();
        ReportFixture::TearDown();
    }
    TfrEditF4_2015 &open() {
        db.run({QStringLiteral("update bd_f4 set vcaddr = 'ул. Садовая' where id = 12")});
        Report4::openReportDataSets(dm, 12, 2015, 4);
        editor = std::make_unique<TfrEditF4_2015>(dm, &windows);
        editor->show();
        return *editor;
    }
    Platform::Ui::DbVerticalGrid &grid(const char16_t *name) const { return *editor->grid(QString::fromUtf16(name)); }
    QString columnCaption(Platform::Ui::DbGrid *g, const char *field) const {
        const Platform::Db::Field *f = g->dataSet()->findField(QLatin1String(field));
        return f ? g->model()->headerData(f->index(), Qt::Horizontal).toString() : QString();
    }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4_2015> editor;
};

TEST_F(Editor2015, TheReportOpensInThe2015Layout) {
    registerEditor2015Window(windows);
    TfrEditF4_2015 &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("2015 г., рег. н. 1234567890, Ромашка"));
    ASSERT_EQ(w.pg4KRV->count(), 5);
    EXPECT_EQ(w.pg4KRV->tabText(4), QStringLiteral("Лог проверки КС"));
    EXPECT_EQ(w.pg4KRV->widget(4)->objectName(), QStringLiteral("TabSheet1"));
    const QStringList section1{"Таблица 1 ", "Таблица 2 ", "Таблица 3", "Таблица 3.1 (Сведения об иностранцах)", "Таблица 4",
                               "Таблица 4.1", "Таблица 4.2", "Таблица 4.3", "Таблица 5 "};
    ASSERT_EQ(w.pgSection1->count(), section1.size());
    for (int i = 0; i < section1.size(); ++i)
        EXPECT_EQ(w.pgSection1->tabText(i), section1[i]);
    EXPECT_EQ(w.pgSection2->count(), 5);
    // The rows the form and the checks name.
    for (const auto &[g, row] : {std::pair{kTitleGrid, u"vgrTAXTYPE"}, {kTable1Grid, u"vgrKRVDEBTC"}, {kTable2Grid, u"vgrS3R12C3"},
                                 {kTable3Grid, u"vgrS9_3"}, {kInOstDataGrid, u"vgrT31"}, {kTable4Grid, u"vgrnIT_ACC_NM"},
                                 {kTable41Grid, u"vgrnt43p3c3"}, {kPatentDataGrid, u"vgrT43"}, {kTable5Grid, u"vgrT5R6C2"},
                                 {u"vgrT7", u"vgrT7R39C1"}, {u"vgrT8", u"vgrT6R11C2"}})
        EXPECT_NE(grid(g).row(QString::fromUtf16(row)), nullptr) << QString::fromUtf16(row).toStdString();
    EXPECT_EQ(grid(kTitleGrid).rowItems(QStringLiteral("vgrTAXTYPE")).size(), 13);
    for (const char *row : {"vgrOKATO", "vgrOKVED", "vgrDOP_NUM"})
        EXPECT_FALSE(grid(kTitleGrid).isRowVisible(QLatin1String(row))) << row;
    EXPECT_TRUE(grid(u"vgrT6").isRowVisible(QStringLiteral("vgrIS_INV")));
    EXPECT_TRUE(grid(u"vgrT6").isRowVisible(QStringLiteral("vgrVOKVED")));
    EXPECT_EQ(grid(u"vgrT7").rowStyle(QStringLiteral("vgrT7R18C1")), TfrEditF4_2015::blueTextStyle());
    EXPECT_EQ(grid(kInOstDataGrid).rowCaption(QStringLiteral("vgrT31")), QStringLiteral("Данные таблицы 3.1"));
    // The foreign workers in place of the persons with disabilities; the patents with their six
    // footers, the navigator and the new-item row; only the form's columns shown.
    EXPECT_EQ(w.cxGrid1->dataSet(), &dm.dsInOst);
    EXPECT_EQ(columnCaption(w.cxGrid1, "GR"), QStringLiteral("ГРАЖДАНСТВО"));
    EXPECT_EQ(columnCaption(w.cxPatent, "NUM"), QStringLiteral("2. № патента"));
    EXPECT_EQ(w.cxPatent->footerSummaryCount(), 6);
    EXPECT_TRUE(w.cxPatent->newItemRow());
    for (const char *helper : {"BSP", "SUMM1", "ID_F4"}) {
        const Platform::Db::Field *f = dm.dsPatent.findField(QLatin1String(helper));
        EXPECT_TRUE(!f || w.cxPatent->isColumnHidden(f->index())) << helper;
    }
    ASSERT_EQ(w.cxPatent->bands().size(), 3u);
    EXPECT_EQ(w.cxPatent->bands()[2].caption, QStringLiteral("В том числе"));
    EXPECT_EQ(w.cxPatent->bands()[2].parent, 1);
    EXPECT_TRUE(w.cxGrid1->newItemRow());
    EXPECT_TRUE(w.cxDecode->newItemRow());
    // The payment orders and the classification units carry the footers, columns and bands of
    // the editor of 2011-2014.
    EXPECT_EQ(w.cxPayment11->footerSummaryCount(), 1);
    EXPECT_EQ(w.cxDecode->footerSummaryCount(), 10);
    EXPECT_EQ(w.cxDecode->bands().size(), 5u);
    for (const auto &[g, helper] : {std::pair{w.cxPayment72, "ID_TABLE_PAY_ORDER"}, {w.cxDecode, "ID_F4"}}) {
        const Platform::Db::Field *f = g->dataSet()->findField(QLatin1String(helper));
        EXPECT_TRUE(!f || g->isColumnHidden(f->index())) << helper;
    }
    EXPECT_EQ(w.navPatent->infoText(), QStringLiteral("0 из 0"));
    const QStringList expanded = windows.editorGrids(Core::WindowKind::frEditF4_2015);
    EXPECT_FALSE(expanded.contains(QString::fromUtf16(kTitleGrid)));
    EXPECT_TRUE(expanded.contains(QString::fromUtf16(kPatentDataGrid)));
}

// Only a change of a value checks: leaving rows and switching sections leave the marks as they are.
TEST_F(Editor2015, ThePrintAndTheSpreadsheetCaptionTheirRowsAsTheEditorDoes) {
    open();
    const Testing::TemplateCaptions cases[] = {
        {"4krv_2015.vpt", "4KRV_2015.fods", 2015, 4, 25},
        {"4krv_2015_3.vpt", "4KRV_2015.fods", 2015, 4, 13},
    };
    for (const auto &c : cases)
        Testing::expectTemplateCaptions(editorRows2015(), dm.dsF4Edit, c);
}

TEST_F(Editor2015, OnlyAChangeChecks) {
    TfrEditF4_2015 &w = open();
    Platform::Ui::DbVerticalGrid &t1 = grid(kTable1Grid);
    const QString stale = QStringLiteral("[150101]  старое");
    t1.setRowHint(QStringLiteral("vgrS2R1"), stale);
    for (int page : {1, 2, 0, 1})
        w.pg4KRV->setCurrentIndex(page);
    w.pgSection1->setCurrentIndex(2);
    t1.setCurrentItem(t1.row(QStringLiteral("vgrS2R1")));
    t1.setCurrentItem(t1.row(QStringLiteral("vgrS2R3")));
    EXPECT_EQ(t1.rowHint(QStringLiteral("vgrS2R1")), stale);
    // A changed value runs its rules: this one holds, so its stale line goes.
    ASSERT_TRUE(t1.setRowText(QStringLiteral("vgrS2R1"), QStringLiteral("0")));
    EXPECT_TRUE(t1.rowHint(QStringLiteral("vgrS2R1")).isEmpty());
}

// The checker's line of 150001 comes first in the walk; the formula rule of the same id then adds
// nothing, and only the checker's line goes into the log.
TEST_F(Editor2015, MoreWomenThanWorkersMarksBothRowsWithTheCheckersLine) {
    TfrEditF4_2015 &w = open();
    Platform::Ui::DbVerticalGrid &t = grid(kTitleGrid);
    ASSERT_TRUE(t.setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("10")));
    ASSERT_TRUE(t.setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("12")));
    const QString line = QStringLiteral("[150001]  _Титул. Численность женщин больше \"численность работников\"");
    for (const char *row : {"vgrT1R1C2", "vgrT1R2C2"}) {
        EXPECT_EQ(t.rowHint(QLatin1String(row)), line) << row;
        EXPECT_EQ(t.rowStyle(QLatin1String(row)), TfrEditF4_2015::redStyle()) << row;
    }
    EXPECT_EQ(w.log()->toPlainText().count(QStringLiteral("[150001]")), 1);
    EXPECT_TRUE(w.log()->toPlainText().contains(line));
    ASSERT_TRUE(t.setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("10")));
    EXPECT_TRUE(t.rowHint(QStringLiteral("vgrT1R2C2")).isEmpty());
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();
}

TEST_F(Editor2015, ThePickerOfTable1ChecksItsRulesEvenWithoutAChoice) {
    TfrEditF4_2015 &w = open();
    Platform::Ui::DbVerticalGrid &t1 = grid(kTable1Grid);
    const QString row = QStringLiteral("vgrVOKVED1");
    w.pickOkved = [](QString &, QString &) { return false; };
    t1.setRowHint(row, QStringLiteral("[120011]  старое\r\n[120012]  старое"));
    t1.clickRowButton(row, 0);
    EXPECT_TRUE(t1.rowHint(row).isEmpty()) << t1.rowHint(row).toStdString();
}

// The citizenship of table 3.1 shows, for the code it stores, the country's short name in the
// database's classifier; its editor lists the classifier by name, and typing a country's name
// stores that country's code.
TEST_F(Editor2015, TheCitizenshipIsShownAndPickedByTheCountrysName) {
    db.run({QStringLiteral("insert into bd_inost (id, id_f4, lname, fname, gr) values (1, 12, 'Алиев', 'Рустам', '643')")});
    const auto names = [this](const char *where) {
        return Testing::firstColumn(db.params(), QStringLiteral("select short_name from kl_countrys %1 order by short_name")
                                                     .arg(QLatin1String(where)));
    };
    const QString russia = names("where iso_dig = '643'").value(0);
    const QString belarus = names("where iso_dig = '112'").value(0);
    ASSERT_FALSE(russia.isEmpty());
    ASSERT_FALSE(belarus.isEmpty());
    TfrEditF4_2015 &w = open();
    const Platform::Db::Field *gr = dm.dsInOst.findField(QStringLiteral("GR"));
    ASSERT_NE(gr, nullptr);
    const auto cell = [&] { return w.cxGrid1->model()->index(0, gr->index()); };
    EXPECT_EQ(cell().data().toString(), russia);

    w.pg4KRV->setCurrentIndex(1);
    w.pgSection1->setCurrentIndex(3);
    w.cxGrid1->setFocus();
    w.cxGrid1->setCurrentIndex(cell());
    Testing::typeKeys(w.cxGrid1, belarus.left(1)); // the first letter opens the editor
    auto *combo = qobject_cast<QComboBox *>(w.cxGrid1->indexWidget(cell()));
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, names(""));
    Testing::typeKeys(combo, belarus.mid(1));
    EXPECT_EQ(gr->value(), QVariant(QStringLiteral("112")));
    Testing::sendKey(combo, Qt::Key_Return);
    dm.dsInOst.Post();
    dm.Transact.commitRetaining();
    EXPECT_EQ(Testing::firstColumn(db.params(), QStringLiteral("select gr from bd_inost where id = 1")),
              QStringList{QStringLiteral("112")});
    EXPECT_EQ(cell().data().toString(), belarus);
}

// The refused post keeps the window and the edit; once the database takes it, the window closes.
TEST_F(Editor2015, ARefusedCloseKeepsTheWindowAndTheEdit) {
    TfrEditF4_2015 &w = open();
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("M1")).setText(QStringLiteral("3"));
    dm.dsF4Edit.BeforePost = [](Platform::Db::DataSet &) { throw Platform::Db::Error(QStringLiteral("Отказ")); };
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(dm.dsF4Edit.isEditing());
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("M1")).asString(), QStringLiteral("3"));
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("Отказ")));
    dm.dsF4Edit.BeforePost = nullptr;
    EXPECT_TRUE(w.close());
    EXPECT_EQ(scalar(QStringLiteral("select m1 from bd_f4 where id = 12")).toInt(), 3);
}

} // namespace

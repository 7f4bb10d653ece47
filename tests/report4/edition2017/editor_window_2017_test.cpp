#include <report4/edition2017/editor_window_2017.h>

#include <tests/report4/edition2017/editor_2017_fixture.h>

#include <platform/db/data_set.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <report4/edition2017/tables_2017.h>
#include <tests/report4/editor/template_captions.h>
#include <tests/support/typing.h>

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QHeaderView>
#include <QScrollBar>

#include <memory>
#include <tuple>

namespace {

using Testing::Editor2017;
using Testing::TfrEditF4_2017;

namespace Cmd = Platform::Ui::DataSetCommand;
using DbVerticalGridPtr = Platform::Ui::DbVerticalGrid *;

TEST_F(Editor2017, TheQuarterDecidesTheLinesOfTableTwoAndTheirTotals) {
    const struct {
        int id, year, quarter;
        bool shown;
        const char *total8, *total18;
    } cases[] = {
        {21, 2017, 2, false, "8. Всего (сумма строк 1+2+3+4+5+6+7)", "18. Всего (сумма строк 12+15+16+17)"},
        {22, 2017, 3, true, "8. Всего (сумма строк 1+1.1+2+3+4+5+6+7)", "18. Всего (сумма строк 12+14.1+15+16+17)"},
        {15, 2018, 1, true, "8. Всего (сумма строк 1+1.1+2+3+4+5+6+7)", "18. Всего (сумма строк 12+14.1+15+16+17)"},
    };
    for (const auto &c : cases) {
        TfrEditF4_2017 &w = open(c.id, c.year, c.quarter);
        EXPECT_EQ(w.vgrT7->isRowVisible(QStringLiteral("vgrT7R41C1")), c.shown) << c.id;
        EXPECT_EQ(w.vgrT7->isRowVisible(QStringLiteral("vgrT7R42C1")), c.shown) << c.id;
        EXPECT_EQ(w.vgr4KRVTitul->isRowVisible(QStringLiteral("vgrBO_IF")), c.shown) << c.id;
        EXPECT_EQ(w.vgrT7->rowCaption(QStringLiteral("vgrT7P8C3")), QString::fromUtf8(c.total8)) << c.id;
        EXPECT_EQ(w.vgrT7->rowCaption(QStringLiteral("vgrT7P14C3")), QString::fromUtf8(c.total18)) << c.id;
        EXPECT_FALSE(w.vgr4KRVTitul->isRowVisible(QStringLiteral("vgrKatCodes")));
        // Opening checks the whole report: every row the checker reads is there.
        for (const QString &text : messages.texts())
            EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();
        editor->close();
        editor.reset();
    }
}

TEST_F(Editor2017, TheCaptionNamesYearQuarterAndInsurer) {
    EXPECT_EQ(open(21, 2017, 2).windowTitle(), QStringLiteral("2017 г., полугодие, рег. н. 1234567890, Ромашка"));
    editor->close();
    EXPECT_EQ(open(23, 2017, 4).windowTitle(), QStringLiteral("2017 г., рег. н. 1234567890, Ромашка"));
}

TEST_F(Editor2017, ThePrintProposesTheReportFilesNameAsPdf) {
    EXPECT_EQ(open(21, 2017, 2).printFileName(), QStringLiteral("1234567890_2017_06.pdf"));
    editor->close();
    EXPECT_EQ(open(22, 2017, 3).printFileName(), QStringLiteral("1234567890_2017_09.pdf"));
}

TEST_F(Editor2017, TheCaptionFollowsTheNameAsItIsTyped) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Лютик"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("2017 г., 3-й квартал, рег. н. 1234567890, Лютик"));
}

TEST_F(Editor2017, TheRowsCaptionsComeFromTheOneTableThePrintReadsToo) {
    using Report4::Edition2017::rowCaption2017;
    TfrEditF4_2017 &w = open(21, 2017, 2);
    for (const char *field : {"ATT_C1", "ATT_C2", "ATT_CL3", "ATT_CL4", "T7P8C3", "IS_INV", "INC_DATE"}) {
        const QString name = QStringLiteral("vgr") + QLatin1String(field);
        DbVerticalGridPtr grid = w.gridOfRow(name);
        ASSERT_NE(grid, nullptr) << field;
        const Platform::Db::Field *f = dm.dsF4Edit.findField(QLatin1String(field));
        EXPECT_EQ(grid->rowCaption(name), rowCaption2017(QLatin1String(field), 2017, 2, f ? f->displayLabel() : QString()))
            << field;
    }
    EXPECT_EQ(rowCaption2017(QStringLiteral("ATT_C1"), 2018, 1), QStringLiteral("Общее количество рабочих мест страхователя"));
    EXPECT_EQ(rowCaption2017(QStringLiteral("T7P8C3"), 2018, 1), QStringLiteral("8. Всего (сумма строк 1+1.1+2+3+4+5+6+7)"));
    EXPECT_TRUE(rowCaption2017(QStringLiteral("NO_SUCH_FIELD"), 2018, 1).isEmpty());
}

TEST_F(Editor2017, ThePrintAndTheSpreadsheetCaptionTheirRowsAsTheEditorDoes) {
    open(21, 2017, 2);
    const Testing::TemplateCaptions cases[] = {
        {"4krv_2017.vpt", "4KRV_2017.fods", 2017, 2, 48},
        {"4krv_2017_3kv.vpt", "4KRV_2017_3kv.fods", 2017, 3, 49},
    };
    for (const auto &c : cases)
        Testing::expectTemplateCaptions(Report4::Edition2017::editorRows2017(), dm.dsF4Edit, c);
}

TEST_F(Editor2017, TheKeysOfTheDetailRowsAreHiddenAndTheFirstSizeFitsTheScreen) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    for (Platform::Ui::DbGrid *grid : {w.cxF4Dogov, w.cxPayment72, w.cxDecode}) {
        Platform::Ui::DataSetModel *model = grid->dataSetModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString name = model->fieldOfColumn(c)->name().toUpper();
            if (name == u"ID" || name == u"ID_F4" || name == u"ID_TABLE_PAY_ORDER")
                EXPECT_TRUE(grid->isColumnHidden(c)) << grid->objectName().toStdString() << name.toStdString();
        }
    }
    const QSize room = QApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(w.width(), room.width());
    EXPECT_LE(w.height(), room.height());
    EXPECT_GT(w.width(), 520) << "the captions and values side by side";
}

TEST_F(Editor2017, AnEmptyAddressTakesTheInsurersActualAddressCutTo128) {
    const QString longAddress = QString(200, u'А');
    db.run({QStringLiteral("insert into bd_address (id, id_type_address, address, isactual) values (77, 1, '%1', 1)")
                .arg(longAddress),
            QStringLiteral("update bd_insureds_org set id_address_juridic = 77 where id = 501"),
            QStringLiteral("update bd_f4 set vcaddr = null where id = 22")});
    open(22, 2017, 3);
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VCADDR")).asString(), longAddress.left(128));
    editor->close();
    editor.reset();
    // An address of exactly 128 characters is taken whole.
    const QString exact = QString(127, u'Б') + u'Я';
    db.run({QStringLiteral("update bd_address set address = '%1' where id = 77").arg(exact),
            QStringLiteral("update bd_f4 set vcaddr = null where id = 21")});
    open(21, 2017, 2);
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VCADDR")).asString(), exact);
}

TEST_F(Editor2017, ARefusedPostOnClosingKeepsTheWindowAndTheEdit) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    // A check posts what it reads; a value typed but not yet checked is still an edit.
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("T7R5C1")).setText(QStringLiteral("100"));
    EXPECT_TRUE(w.IsActionEnabled(Cmd::Post));
    dm.dsF4Edit.BeforePost = [](Platform::Db::DataSet &) { throw Platform::Db::Error(QStringLiteral("Отказ")); };
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(dm.dsF4Edit.isEditing());
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("T7R5C1")).asFloat(), 100.0);
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("Отказ")));
    dm.dsF4Edit.BeforePost = nullptr;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(dm.dsF4Edit.isActive());
}

// A commit the database refuses while the window closes: the window stays, and what was typed
// stays in the report row and in the transaction, so that mending the data and closing again
// stores all of it.
TEST_F(Editor2017, ARefusedCommitOnClosingKeepsTheWindowAndTheEdit) {
    db.run({QStringLiteral("create exception e_refused_commit 'Подтверждение отклонено'"),
            QStringLiteral("create trigger t_refuse_commit on transaction commit as begin "
                           "if (exists(select 1 from bd_f4 where vname = 'Отказ')) then exception e_refused_commit; end")});
    // The engine reads the database's triggers when it attaches.
    dm.BASE.disconnect();
    dm.BASE.connect(db.params());
    TfrEditF4_2017 &w = open(22, 2017, 3);
    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Отказ"));
    dm.dsF4Edit.FieldByName(QStringLiteral("T7R5C1")).setText(QStringLiteral("100"));
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("Подтверждение отклонено")));
    ASSERT_TRUE(dm.dsF4Edit.isActive());
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).asString(), QStringLiteral("Отказ"));
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("T7R5C1")).asFloat(), 100.0);
    EXPECT_EQ(scalar(QStringLiteral("select vname from bd_f4 where id = 22")).toString(), QStringLiteral("Ромашка"));

    dm.dsF4Edit.Edit();
    dm.dsF4Edit.FieldByName(QStringLiteral("VNAME")).setValue(QStringLiteral("Лютик"));
    EXPECT_TRUE(w.close());
    (void)editor.release(); // deleted on close
    EXPECT_EQ(scalar(QStringLiteral("select vname from bd_f4 where id = 22")).toString(), QStringLiteral("Лютик"));
    EXPECT_EQ(scalar(QStringLiteral("select t7r5c1 from bd_f4 where id = 22")).toDouble(), 100.0);
}

// Table 1.1 shows its header above the contracts and its totals below them, above the scroll
// bar; the totals' texts are what the edition's checker reads, each cut to its width.
TEST_F(Editor2017, TheContractsShowTheirHeaderAndTheirTotals) {
    db.run({QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, wrk_p, fot_p) values (1, 22, '9988776655', 3, 1500.5)"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, wrk_p, fot_p) values (2, 22, '9988776656', 4, 10)")});
    TfrEditF4_2017 &w = open(22, 2017, 3);
    w.resize(900, 600);
    w.pg4KRV->setCurrentIndex(1);
    w.pgSection2->setCurrentIndex(1);
    QApplication::processEvents();
    Platform::Ui::DbGrid *grid = w.cxF4Dogov;
    ASSERT_TRUE(grid->isVisible());
    ASSERT_NE(grid->footer(), nullptr);
    EXPECT_TRUE(grid->footer()->isVisible());
    EXPECT_GT(grid->horizontalHeader()->height(), 0);
    const QRect rows = grid->viewport()->geometry();
    EXPECT_GE(rows.top(), grid->horizontalHeader()->geometry().bottom());
    EXPECT_GT(rows.height(), 0);
    EXPECT_EQ(grid->footer()->geometry().top(), rows.bottom() + 1);
    EXPECT_LE(grid->footer()->geometry().bottom(), grid->contentsRect().bottom());
    if (grid->horizontalScrollBar()->isVisible())
        EXPECT_LE(grid->footer()->geometry().bottom(), grid->horizontalScrollBar()->mapTo(grid, QPoint(0, 0)).y());

    using Report4::Edition2017::DogovFooterTexts;
    EXPECT_EQ(DogovFooterTexts[0], grid->footerSummaryText(0));
    EXPECT_EQ(QString(DogovFooterTexts[0]).remove(u' '), QStringLiteral("7"));
    EXPECT_TRUE(DogovFooterTexts[1].startsWith(QStringLiteral("1"))) << DogovFooterTexts[1].toStdString();
    for (const QString &text : DogovFooterTexts)
        EXPECT_LE(text.size(), 18);
}

// The title's OKVED code is required once the insurer has classification units: clearing it
// breaks 170001 at once, a picker closed without a choice checks again, a pick mends it.
TEST_F(Editor2017, PickingOrClearingTheOkvedCodeChecksItsRatios) {
    db.run({QStringLiteral("update bd_f4 set vokved = '01.11' where id = 22"),
            QStringLiteral("insert into bd_f4decode (id, id_f4, okved) values (1, 22, '01.11')")});
    TfrEditF4_2017 &w = open(22, 2017, 3);
    const QString row = QStringLiteral("vgrVOKVED");
    EXPECT_FALSE(w.vgr4KRVTitul->rowHint(row).contains(QStringLiteral("[170001]")));
    EXPECT_EQ(w.vgr4KRVTitul->rowButtons(row), (QStringList{QStringLiteral("…"), QStringLiteral("×")}));
    w.vgr4KRVTitul->clickRowButton(row, 1);
    EXPECT_TRUE(w.vgr4KRVTitul->rowHint(row).startsWith(QStringLiteral("[170001]"))) << w.vgr4KRVTitul->rowHint(row).toStdString();
    EXPECT_EQ(w.vgr4KRVTitul->rowStyle(row), TfrEditF4_2017::redStyle());
    EXPECT_EQ(scalar(QStringLiteral("select vokved from bd_f4 where id = 22")), QVariant());

    int asked = 0;
    w.pickOkved = [&asked](QString &code, QString &name) {
        if (++asked == 1)
            return false;
        code = QStringLiteral("01.12");
        name = QStringLiteral("Выращивание риса");
        return true;
    };
    w.vgr4KRVTitul->setRowHint(row, QString());
    w.vgr4KRVTitul->clickRowButton(row, 0);
    EXPECT_TRUE(w.vgr4KRVTitul->rowHint(row).startsWith(QStringLiteral("[170001]")));
    // The pick ends the row's open editor, so that the row shows the code and its name at once.
    QTreeWidgetItem *item = w.vgr4KRVTitul->row(row);
    w.vgr4KRVTitul->setCurrentItem(item, 1);
    w.vgr4KRVTitul->editItem(item, 1);
    ASSERT_NE(w.vgr4KRVTitul->indexWidget(w.vgr4KRVTitul->currentIndex()), nullptr);
    w.vgr4KRVTitul->clickRowButton(row, 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(w.vgr4KRVTitul->indexWidget(w.vgr4KRVTitul->currentIndex()), nullptr);
    EXPECT_FALSE(w.vgr4KRVTitul->rowHint(row).contains(QStringLiteral("[170001]")));
    EXPECT_EQ(w.vgr4KRVTitul->rowText(row), QStringLiteral("01.12  Выращивание риса"));
}

TEST_F(Editor2017, AChangedValueIsCheckedAtOnce) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    // More workers examined (line 2 of table 4) than there are (line 1) breaks 170401.
    ASSERT_TRUE(w.vgrT9->setRowText(QStringLiteral("vgrM2"), QStringLiteral("5")));
    const QString hint = w.vgrT9->rowHint(QStringLiteral("vgrM2"));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("[170401]"))) << hint.toStdString();
    EXPECT_EQ(w.vgrT9->rowStyle(QStringLiteral("vgrM2")), TfrEditF4_2017::redStyle());
    EXPECT_TRUE(w.vgrT9->rowHint(QStringLiteral("vgrM1")).startsWith(QStringLiteral("[170401]")));
    EXPECT_EQ(w.log()->toPlainText().count(QStringLiteral("[170401]")), 1);
    ASSERT_TRUE(w.vgrT9->setRowText(QStringLiteral("vgrM1"), QStringLiteral("7")));
    EXPECT_TRUE(w.vgrT9->rowHint(QStringLiteral("vgrM2")).isEmpty());
    EXPECT_EQ(w.vgrT9->rowStyle(QStringLiteral("vgrM2")), Platform::Ui::RowStyle{});
    EXPECT_FALSE(w.log()->toPlainText().contains(QStringLiteral("[170401]")));
    // A calculated row keeps its read-only look.
    EXPECT_EQ(w.vgrT6->rowStyle(QStringLiteral("vgrT6P1C10")), TfrEditF4_2017::blueTextStyle());
    EXPECT_FALSE(w.vgrT6->isRowFocusable(QStringLiteral("vgrT6P1C10")));
}

TEST_F(Editor2017, TheOkvedRowShowsTheClassifierNameOrTwoBlanks) {
    db.run({QStringLiteral("update bd_f4 set vokved = '99.99' where id = 22")});
    TfrEditF4_2017 &w = open(22, 2017, 3);
    EXPECT_EQ(w.vgr4KRVTitul->rowText(QStringLiteral("vgrVOKVED")), QStringLiteral("99.99  "));
    w.vgr4KRVTitul->clickRowButton(QStringLiteral("vgrVOKVED"), 1);
    EXPECT_EQ(w.vgr4KRVTitul->rowText(QStringLiteral("vgrVOKVED")), QStringLiteral("   Не указан "));
    EXPECT_TRUE(dm.dsF4Edit.FieldByName(QStringLiteral("VOKVED")).isNull());
    w.pickOkved = [](QString &code, QString &name) {
        code = QStringLiteral("01.11");
        name = QStringLiteral("Выращивание зерновых");
        return true;
    };
    w.vgr4KRVTitul->clickRowButton(QStringLiteral("vgrVOKVED"), 0);
    EXPECT_EQ(w.vgr4KRVTitul->rowText(QStringLiteral("vgrVOKVED")), QStringLiteral("01.11  Выращивание зерновых"));
    EXPECT_FALSE(dm.dsF4Edit.isEditing());
}

// The cell buttons of the units' and the contracts' OKVED columns: the pick stores the code,
// the units' clear button empties it, a picker closed without a choice changes nothing.
TEST_F(Editor2017, TheOkvedCellButtonsPickAndClearTheDetailCode) {
    db.run({QStringLiteral("insert into bd_f4decode (id, id_f4, okved) values (1, 22, '99.99')"),
            QStringLiteral("insert into bd_f4dogov (id, id_f4, reg_num_p, okved_p) values (1, 22, '9988776655', '02.22')")});
    TfrEditF4_2017 &w = open(22, 2017, 3);
    EXPECT_EQ(w.cxDecode->columnButtons(QStringLiteral("OKVED")).size(), 2);
    EXPECT_EQ(w.cxF4Dogov->columnButtons(QStringLiteral("OKVED_P")).size(), 1);
    bool picked = false;
    w.pickOkved = [&](QString &code, QString &) {
        if (!picked)
            return false;
        code = QStringLiteral("01.11");
        return true;
    };
    for (auto [ds, grid, field] : {std::tuple{&dm.dsF4DECODE, w.cxDecode, "OKVED"}, std::tuple{&dm.dsF4Dogov, w.cxF4Dogov, "OKVED_P"}}) {
        const QString name = QString::fromLatin1(field);
        const QString before = ds->FieldByName(name).asString();
        picked = false;
        grid->clickColumnButton(name, 0);
        EXPECT_EQ(ds->FieldByName(name).asString(), before) << field;
        EXPECT_FALSE(ds->isEditing()) << field;
        picked = true;
        grid->clickColumnButton(name, 0);
        EXPECT_EQ(ds->FieldByName(name).asString(), QStringLiteral("01.11")) << field;
        EXPECT_TRUE(ds->isEditing()) << field;
        ds->Cancel();
    }
    w.cxDecode->clickColumnButton(QStringLiteral("OKVED"), 1);
    EXPECT_TRUE(dm.dsF4DECODE.FieldByName(QStringLiteral("OKVED")).isNull());
    // The contracts' column has no clear button.
    w.cxF4Dogov->clickColumnButton(QStringLiteral("OKVED_P"), 1);
    EXPECT_EQ(dm.dsF4Dogov.FieldByName(QStringLiteral("OKVED_P")).asString(), QStringLiteral("02.22"));
}

TEST_F(Editor2017, ClearingTheDateOfSettingStoresADash) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    ASSERT_TRUE(w.vgrT6->setRowText(QStringLiteral("vgrINC_DATE"), QStringLiteral("15.03.2017")));
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("INC_DATE_STR")).asString(), QStringLiteral("15.03.2017"));
    ASSERT_TRUE(w.vgrT6->setRowValue(QStringLiteral("vgrINC_DATE"), QVariant()));
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("INC_DATE_STR")).asString(), QStringLiteral("-"));
    EXPECT_FALSE(dm.dsF4Edit.isEditing());

    // A refused post shows why and keeps the typed date for the user to mend or cancel.
    dm.dsF4Edit.BeforePost = [](Platform::Db::DataSet &) { throw Platform::Db::Error(QStringLiteral("Отказ даты")); };
    w.vgrT6->setRowText(QStringLiteral("vgrINC_DATE"), QStringLiteral("01.04.2017"));
    EXPECT_TRUE(messages.texts().join(u'\n').contains(QStringLiteral("Отказ даты")));
    EXPECT_TRUE(dm.dsF4Edit.isEditing());
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("INC_DATE")).value().toDate(), QDate(2017, 4, 1));
    dm.dsF4Edit.BeforePost = nullptr;
    dm.dsF4Edit.Cancel();
}

TEST_F(Editor2017, TheSumOfAPaymentOrderTakesOnlyDigitsAndTheSeparator) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    w.pg4KRV->setCurrentIndex(1);
    w.pgSection2->setCurrentIndex(2);
    Platform::Db::DataSet &orders = dm.dsPayment72;
    ASSERT_TRUE(orders.isActive());
    orders.Append();
    const Platform::Db::Field *sum = orders.findField(QStringLiteral("SUM_"));
    ASSERT_NE(sum, nullptr);
    w.cxPayment72->setFocus();
    w.cxPayment72->setCurrentIndex(w.cxPayment72->model()->index(0, sum->index()));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(w.cxPayment72, &letter);
    EXPECT_EQ(w.cxPayment72->findChild<QLineEdit *>(), nullptr);
    QKeyEvent comma(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(w.cxPayment72, &comma);
    auto *edit = w.cxPayment72->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral(","));
    orders.Cancel();
}

// The detail grids end in a new-item row. A payment order is added by clicking it and typing:
// Down posts the order and begins the next one, which Escape drops. The contracts' columns carry
// the report's captions.
TEST_F(Editor2017, APaymentOrderIsTypedIntoTheNewItemRow) {
    TfrEditF4_2017 &w = open(22, 2017, 3);
    w.resize(900, 700);
    w.pg4KRV->setCurrentIndex(1);
    w.pgSection2->setCurrentIndex(2);
    QApplication::processEvents();
    for (Platform::Ui::DbGrid *grid : {w.cxF4Dogov, w.cxPayment72, w.cxDecode})
        EXPECT_TRUE(grid->newItemRow()) << grid->objectName().toStdString();
    Platform::Ui::DbGrid *grid = w.cxPayment72;
    Platform::Db::DataSet &orders = dm.dsPayment72;
    ASSERT_TRUE(orders.isActive());
    ASSERT_EQ(orders.RecordCount(), 0);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const auto columnOf = [](Platform::Ui::DbGrid *g, const char *field) {
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->dataSetModel()->fieldOfColumn(c)->name() == QLatin1String(field))
                return c;
        return -1;
    };
    const auto column = [&](const char *field) { return columnOf(grid, field); };
    const auto typeIntoCell = [&](int c, const QString &text) {
        grid->setCurrentIndex(grid->model()->index(0, c));
        Testing::typeKeys(grid, text.left(1));
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        Testing::typeKeys(editor, text.mid(1));
        Testing::sendKey(editor, Qt::Key_Return);
        QApplication::processEvents();
    };

    const QPoint at = grid->visualRect(grid->model()->index(0, column("NUM"))).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
    ASSERT_EQ(orders.state(), Platform::Db::DataSetState::Insert);
    typeIntoCell(column("NUM"), QStringLiteral("15"));
    typeIntoCell(column("SUM_"), QStringLiteral("1200"));
    Testing::sendKey(grid, Qt::Key_Down);
    EXPECT_EQ(orders.state(), Platform::Db::DataSetState::Insert);
    Testing::sendKey(grid, Qt::Key_Escape);
    EXPECT_EQ(orders.state(), Platform::Db::DataSetState::Browse);
    orders.Refresh();
    ASSERT_EQ(orders.RecordCount(), 1);
    EXPECT_EQ(orders.FieldByName(QStringLiteral("NUM")).asString(), QStringLiteral("15"));
    EXPECT_EQ(orders.FieldByName(QStringLiteral("SUM_")).asInteger(), 1200);
    EXPECT_EQ(orders.FieldByName(QStringLiteral("ID_TABLE_PAY_ORDER")).asInteger(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 2);

    const QAbstractItemModel *contracts = w.cxF4Dogov->model();
    EXPECT_EQ(contracts->headerData(columnOf(w.cxF4Dogov, "REG_NUM_P"), Qt::Horizontal).toString(),
              QStringLiteral("Регистрационный номер принимающей организации в КРВ РФ"));
    EXPECT_EQ(contracts->headerData(columnOf(w.cxF4Dogov, "I3"), Qt::Horizontal).toString(), QStringLiteral("в т.ч. инвалиды"));
}

} // namespace

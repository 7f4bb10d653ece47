// The 2016 editor in the program as main() puts it together: opened from the report list that the
// main menu opens, edited, checked and closed.
#include <app/subsystems.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <refbooks/books/book_hooks.h>
#include <report4/common/report_editor.h>
#include <report4/edition2016/editor_window_2016.h>
#include <report4/edition2016/tables_2016.h>
#include <report4/list/report_list_window.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2016::TfrEditF4_2016;

TEST(Editor2016Road, TheListOpensTheEditorOfA2016ReportAndItChecksWhatIsTyped) {
    Testing::TestDatabase db;
    ASSERT_TRUE(db.isValid());
    Testing::MessageRecorder messages;
    QTemporaryDir program;
    resetRunState();
    AppPath = Testing::makeTempDir(program);
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
            QStringLiteral("delete from bd_period"), QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2016, 3)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, vcaddr) values "
                           "(11, 901, 501, 'Ромашка', '1234567890', 'ул. Садовая')")});
    auto *dm = new TDM;
    dm->BASE.connect(db.params());
    App::connectStartupHooks();
    auto *dma = new TDMActions(dm);
    auto *dmm = new TDMm(*dma);
    App::registerSubsystems(*dma);
    QPointer<TfrmMainVelgor> window = new TfrmMainVelgor(*dmm, *dma);
    App::connectMainWindow(*window);
    window->resize(1000, 700);
    window->show();

    window->UpdateActions();
    dma->actF4->trigger();
    QApplication::processEvents();
    auto *list = qobject_cast<Report4::TfrmF4 *>(dma->Windows.instance(WindowKind::frmF4));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(DM->dsF4.Locate(QStringLiteral("ID"), 11));
    list->actEdit->trigger();
    QApplication::processEvents();

    auto *editor = qobject_cast<TfrEditF4_2016 *>(dma->Windows.instance(WindowKind::frEditF4_2016));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(window->ActiveChild(), editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2016 г., 3-й квартал, рег. н. 1234567890, Ромашка"));
    // The data handlers reach it through the registry.
    EXPECT_NE(dynamic_cast<Report4::IReportEditor *>(dma->Windows.instance(WindowKind::frEditF4_2016)), nullptr);
    EXPECT_TRUE(dmm->actExpandEditF4->isEnabled());
    // The main window's collapse and expand reach the grids the edition registered.
    QTreeWidgetItem *part = editor->grid(QStringLiteral("vgrT10"))->row(QStringLiteral("cxCategoryRow105"));
    ASSERT_NE(part, nullptr);
    dmm->actCollapseEditF4->trigger();
    EXPECT_FALSE(part->isExpanded());
    dmm->actExpandEditF4->trigger();
    EXPECT_TRUE(part->isExpanded());

    // More women than workers on the title breaks 150001 on both rows and in the log.
    Platform::Ui::DbVerticalGrid *title = editor->vgr4KRVTitul;
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R1C2"), QStringLiteral("3")));
    ASSERT_TRUE(title->setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("5")));
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R1C2")).startsWith(QStringLiteral("[150001]")));
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R2C2")).startsWith(QStringLiteral("[150001]")));
    editor->checkCommand()->trigger();
    EXPECT_TRUE(title->rowHint(QStringLiteral("vgrT1R2C2")).startsWith(QStringLiteral("[150001]")));
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();

    QPointer<QWidget> closing = editor;
    for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
        if (sub->widget() == editor)
            sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(dma->Windows.instance(WindowKind::frEditF4_2016), nullptr);
    EXPECT_EQ(DM->dsF4.FieldByName(QStringLiteral("ID")).asInteger(), 11);

    window->MdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Refbooks::Books::bookHooks() = {};
    startupHooks() = {};
    AppPath.clear();
}

} // namespace

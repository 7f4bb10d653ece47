// The table 3.1 commands of the editor of the editions up to 2014 on the main window's large
// buttons, in the program as main() puts it together: a 2013 report opened from the report list.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <platform/db/data_set.h>
#include <report4/edition2011/commands_2011.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/list/report_list_window.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2011::TfrEditF4;

class InvalidCommandsRoad2011 : public Testing::ProgramFixture {
protected:
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    QTemporaryDir program;
};

TEST_F(InvalidCommandsRoad2011, TheLargeButtonsRunTable31sCommandsOnlyOnThatTable) {
    ASSERT_TRUE(db.isValid());
    resetRunState();
    AppPath = Testing::makeTempDir(program);
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
            QStringLiteral("delete from bd_period"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2013, 3)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(11, 901, 501, 'Ромашка', '1234567890')")});
    startProgram(db.params());

    window->UpdateActions();
    dma->actF4->trigger();
    QApplication::processEvents();
    auto *list = qobject_cast<Report4::TfrmF4 *>(dma->Windows.instance(WindowKind::frmF4));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(DM->dsF4.Locate(QStringLiteral("ID"), 11));
    list->actEdit->trigger();
    QApplication::processEvents();
    QPointer<TfrEditF4> editor = qobject_cast<TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
    ASSERT_NE(editor.data(), nullptr);
    const Report4::Edition2011::TInvalidCsvCommands &c = *editor->invalidCommands;

    const std::pair<TBarButton *, QAction *> buttons[] = {{window->dxBarLargeButtonTo, c.actInvalidInCSV},
                                                          {window->dxBarLargeButtonFrom, c.actInvalidOutCSV},
                                                          {window->dxBarLargeButtonDelAll, c.actDeleteAllInv}};
    for (const auto &[button, action] : buttons) {
        EXPECT_EQ(button->boundAction(), action) << action->objectName().toStdString();
        EXPECT_TRUE(button->isShown());
        EXPECT_FALSE(button->isEnabled());
    }
    editor->pg4KRV->setCurrentIndex(1);
    editor->pgSection1->setCurrentIndex(3);
    for (const auto &[button, action] : buttons)
        EXPECT_TRUE(button->isEnabled()) << action->objectName().toStdString();
    editor->pgSection1->setCurrentIndex(2);
    for (const auto &[button, action] : buttons)
        EXPECT_FALSE(button->isEnabled()) << action->objectName().toStdString();

    // Closed, the editor takes its buttons away.
    editor->pgSection1->setCurrentIndex(3);
    ASSERT_TRUE(editor->close());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &[button, action] : buttons) {
        EXPECT_FALSE(button->isShown());
        EXPECT_EQ(button->boundAction(), nullptr);
    }
}

} // namespace

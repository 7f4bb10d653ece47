// The update window as a host sees it: hidden when made, the run's log and status on its finish
// page, the buttons of a hosted open, and no closing while the engine works.
#include <updater/ui/update_window.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Updater::TfrmUpdate;

// The window names the application while it is shown; closed or gone, the host's name is back.
TEST(UpdateWindow, TheHostsDisplayNameIsBackWhenTheWindowCloses) {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Программа хоста"));
    {
        Updater::TfrmUpdate window;
        window.show();
        EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Программа хоста"));
        window.close();
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Программа хоста"));
        window.show();
    }
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Программа хоста"));
}

TEST(UpdateWindow, ShowsTheRunsLogAndStatusOnItsFinishPage) {
    TfrmUpdate w;
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("КВОВЕЛЛ - Обновление"));
    EXPECT_EQ(w.currentPage(), TfrmUpdate::tshStart);
    w.ShowPage(Updater::WizardPage::Finish);
    EXPECT_EQ(w.currentPage(), TfrmUpdate::tshFinish);
    w.AddWindowLog(QStringLiteral("Обновление с версии 120 до 121"));
    w.AddWindowLog(QStringLiteral("Выполнение обновления..."));
    EXPECT_EQ(w.mmLog()->toPlainText(), QStringLiteral("Обновление с версии 120 до 121\nВыполнение обновления..."));
    EXPECT_TRUE(w.mmLog()->isReadOnly());
    w.ShowStatus(QStringLiteral(" ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\r ОБРАТИТЕСЬ ЗА ПОМОЩЬЮ К РАЗРАБОТЧИКАМ СИСТЕМЫ."),
                 Updater::StatusColour::Maroon);
    EXPECT_EQ(w.lbMessage()->text(),
              QStringLiteral(" ВНИМАНИЕ: В ПРОЦЕССЕ ОБНОВЛЕНИЯ ПРОИЗОШЛИ ОШИБКИ.\n ОБРАТИТЕСЬ ЗА ПОМОЩЬЮ К РАЗРАБОТЧИКАМ СИСТЕМЫ."));
    EXPECT_EQ(w.lbMessage()->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    w.ShowStatus(QStringLiteral(" ОБНОВЛЕНИЕ УСПЕШНО ЗАВЕРШЕНО."), Updater::StatusColour::Normal);
    EXPECT_NE(w.lbMessage()->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    w.ClearWindowLog();
    EXPECT_TRUE(w.mmLog()->toPlainText().isEmpty());
}

TEST(UpdateWindow, AHostedOpenHidesTheWizardButtonsAndABusyWindowStaysOpen) {
    TfrmUpdate w;
    w.show();
    EXPECT_FALSE(w.button(TfrmUpdate::btnHelp)->isVisible());
    w.SetOpenButtons(false);
    EXPECT_FALSE(w.button(TfrmUpdate::btnBack)->isVisible());
    EXPECT_FALSE(w.button(TfrmUpdate::btnNext)->isVisible());
    EXPECT_FALSE(w.button(TfrmUpdate::btnClose)->isEnabled());
    w.engine().LockButtons();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    w.engine().UnlockButtons();
    EXPECT_TRUE(w.button(TfrmUpdate::btnClose)->isEnabled());
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

} // namespace

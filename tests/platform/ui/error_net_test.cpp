#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/error_net.h>
#include <platform/ui/query_services.h>
#include <tests/support/test_support.h>

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Platform;

namespace {

struct NetCase {
    const char *name;
    std::function<void()> fail;
    const char *shown; // nullptr: nothing is shown
};

const NetCase kCases[] = {
    {"abort passes quietly", [] { throw Db::AbortError(); }, nullptr},
    {"an error already shown is not shown again", [] { throw Db::AlreadyShownError(QStringLiteral("x")); }, nullptr},
    {"the program's own error", [] { throw Db::Error(QStringLiteral("Необходимо ввести обязательные поля.")); },
     "Необходимо ввести обязательные поля."},
    {"a database error as translated", [] { throw Db::DbError(QStringLiteral("violation of FOREIGN KEY"), -530, {}); },
     "violation of FOREIGN KEY"},
    {"any other exception", [] { throw std::runtime_error("Неверный порт прокси-сервера"); },
     "Неверный порт прокси-сервера"},
    {"something that is no exception at all", [] { throw 42; }, "Непредвиденная ошибка при выполнении команды."},
};

// A window whose command fails the way the case says, and keeps what was typed into it.
class FailingWindow final : public QWidget, public Ui::IDataSetActionTarget {
public:
    bool IsActionEnabled(quint8) override { return true; }
    void ExecuteAction(quint8) override {
        ++runs;
        fail();
    }
    std::function<void()> fail;
    int runs = 0;
    QLineEdit typed{this};
};

TEST(ErrorNet, EveryCommandErrorIsShownOnceAndTheWorkGoesOn) {
    for (const NetCase &c : kCases) {
        SCOPED_TRACE(c.name);
        Testing::MessageRecorder messages;
        FailingWindow window;
        window.fail = c.fail;
        window.typed.setText(QStringLiteral("Иванов"));
        QAction toolbar;
        // The shared toolbar's dispatch and a menu action wired through the net.
        EXPECT_TRUE(Ui::dispatchExecuteAction(&window, &toolbar, Ui::DataSetCommand::Post));
        QAction menu;
        Ui::onTriggered(&menu, &window, [&window] { window.ExecuteAction(0); });
        menu.trigger();
        EXPECT_EQ(window.runs, 2);
        const QStringList texts = messages.texts();
        if (c.shown) {
            EXPECT_EQ(texts, QStringList(2, QString::fromUtf8(c.shown)));
            EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Внимание"));
        } else {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'|').toStdString();
        }
        EXPECT_EQ(window.typed.text(), QStringLiteral("Иванов"));
    }
}

TEST(ErrorNet, AFailingEnabledQuestionDisablesTheCommandWithoutAMessage) {
    struct Window final : QWidget, Ui::IDataSetActionTarget {
        bool IsActionEnabled(quint8) override { throw Db::Error(QStringLiteral("Нет соединения с базой данных.")); }
        void ExecuteAction(quint8) override {}
    } window;
    Testing::MessageRecorder messages;
    QAction action;
    action.setEnabled(true);
    EXPECT_TRUE(Ui::dispatchIsActionEnabled(&window, &action, Ui::DataSetCommand::Delete));
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(ErrorNet, RunShowingErrorsTellsWhetherTheStepRanToItsEnd) {
    Testing::MessageRecorder messages;
    EXPECT_TRUE(Ui::RunShowingErrors([] {}));
    EXPECT_FALSE(Ui::RunShowingErrors([] { throw std::logic_error("сбой"); }));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("сбой")});
}

} // namespace

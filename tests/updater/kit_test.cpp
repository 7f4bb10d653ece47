// The updater's control set and parameters dialog: OK waits for every required value, the
// grid's layout rules, the button panel's order and the numeric edit's input rules.
#include <updater/ui/qv_controls.h>
#include <updater/ui/qv_params.h>
#include <updater/util/qv_utils.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace Updater;

void typeText(QWidget *w, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

TEST(ParamsDialog, OkWaitsForEveryRequiredValueThatIsNotBlank) {
    struct Case {
        const char *typed;
        bool ok;
    } const cases[] = {{"", false}, {"   ", false}, {" x ", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TqvParamsDialog d;
        d.Params.Add(QStringLiteral("Имя пользователя:"))->SetRequired(true);
        d.Params.Add(QStringLiteral("Примечание:"));
        d.Params.Items(1)->SetValue(QStringLiteral("есть"));
        std::unique_ptr<TfrmParamList> w = d.CreateWindow();
        EXPECT_FALSE(w->aiOK()->isEnabled());
        typeText(w->vgParams()->Params().Items(0)->Editor(), QString::fromUtf8(c.typed));
        EXPECT_EQ(w->aiOK()->isEnabled(), c.ok);
        EXPECT_EQ(w->ButtonPanel()->GetButton(0)->Button()->isEnabled(), c.ok);
        // The required label is bold, the other not.
        auto *first = static_cast<TqvLabeledEditControl *>(w->vgParams()->Params().Items(0)->Editor());
        auto *second = static_cast<TqvLabeledEditControl *>(w->vgParams()->Params().Items(1)->Editor());
        EXPECT_TRUE(first->EditLabel()->font().bold());
        EXPECT_FALSE(second->EditLabel()->font().bold());
    }
}

TEST(ParamsDialog, OkCopiesTheEnteredValuesAndCancelKeepsTheOldOnes) {
    for (const bool accept : {true, false}) {
        TqvParamsDialog d;
        d.Params.Add(QStringLiteral("Пароль:"), ptString, QStringLiteral("старый"))->SetPasswordChar(QLatin1Char('*'));
        std::unique_ptr<TfrmParamList> w = d.CreateWindow();
        auto *edit = static_cast<QLineEdit *>(w->vgParams()->Params().Items(0)->Editor());
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->text(), QStringLiteral("старый"));
        typeText(edit, QStringLiteral("1"));
        if (accept)
            d.Params.Assign(w->vgParams()->Params());
        EXPECT_EQ(d.Params.Items(0)->AsString(), accept ? QStringLiteral("старый1") : QStringLiteral("старый"));
    }
}

TEST(VerticalGrid, LaysTheEditorsOutByItsMargins) {
    // Labels on the left: the editors start at the divider plus the border margin.
    {
        TqvParamsDialog d;
        d.DividerPos = 80;
        d.LabelPosition = llLeft;
        d.Params.Add(QStringLiteral("Первый"));
        d.Params.Add(QStringLiteral("Второй"));
        std::unique_ptr<TfrmParamList> w = d.CreateWindow();
        w->vgParams()->UpdateLayout();
        const int width = w->vgParams()->viewport()->width();
        for (int i = 0; i < 2; ++i) {
            QWidget *e = w->vgParams()->Params().Items(i)->Editor();
            EXPECT_EQ(e->x(), TDialogUtils::Scale(80) + 8);
            EXPECT_EQ(e->width(), width - TDialogUtils::Scale(80) - 16);
            auto *label = static_cast<TqvLabeledEditControl *>(e)->EditLabel();
            EXPECT_EQ(label->x() + label->width() + 2, e->x());
        }
        QWidget *first = w->vgParams()->Params().Items(0)->Editor();
        EXPECT_EQ(first->y(), 8);
        EXPECT_EQ(w->vgParams()->Params().Items(1)->Editor()->y(), 8 + first->height() + 3);
    }
    // Labels above: the first editor leaves room for its label; a hidden parameter takes no room.
    {
        TqvVerticalGrid grid;
        grid.resize(260, 216);
        grid.Params().Add(QStringLiteral("Первый"));
        grid.Params().Add(QStringLiteral("Скрытый"))->SetVisible(false);
        grid.Params().Add(QStringLiteral("Третий"));
        QWidget *first = grid.Params().Items(0)->Editor();
        QWidget *third = grid.Params().Items(2)->Editor();
        EXPECT_EQ(first->y(), 8 + 16);
        EXPECT_EQ(third->y(), first->y() + first->height() + 16);
        EXPECT_EQ(first->x(), 8);
        auto *label = static_cast<TqvLabeledEditControl *>(third)->EditLabel();
        EXPECT_EQ(label->y(), third->y() - label->height() - 2);
        grid.Params().Items(1)->SetVisible(true);
        EXPECT_EQ(third->y(), first->y() + 2 * (first->height() + 16));
    }
}

TEST(ButtonPanel, EndItemsFillTheRightEdgeInOrderAndAHiddenItemLeavesNoGap) {
    TqvButtonPanel panel;
    panel.resize(400, 38);
    for (int i = 0; i < 3; ++i)
        panel.Add()->SetCaption(QString::number(i));
    TqvButtonItem *begin = panel.Add();
    begin->SetAlignment(baBegin);
    panel.show();
    const int w = TDialogUtils::Scale(75);
    auto x = [&](int i) { return panel.GetButton(i)->Button()->x(); };
    EXPECT_EQ(x(2), 400 - 6 - w);
    EXPECT_EQ(x(1), x(2) - 6 - w);
    EXPECT_EQ(x(0), x(1) - 6 - w);
    EXPECT_EQ(x(3), 6);
    EXPECT_EQ(panel.GetButton(0)->Button()->y(), (38 - TDialogUtils::Scale(25) + 1) / 2);
    panel.GetButton(1)->SetVisible(false);
    EXPECT_FALSE(panel.GetButton(1)->Button()->isVisible());
    EXPECT_EQ(x(0), x(2) - 6 - w);

    // A click runs the item's action, then tells the panel with the item's index and tag.
    QAction action;
    int ran = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++ran; });
    panel.GetButton(2)->SetAction(&action);
    std::vector<std::pair<int, int>> clicks;
    panel.OnButtonClickEx = [&](TqvButtonPanel *, int index, int tag) { clicks.push_back({index, tag}); };
    panel.GetButton(2)->Button()->click();
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(2, 2));
    // A disabled action disables the button; a default item takes the default from the others.
    action.setEnabled(false);
    EXPECT_FALSE(panel.GetButton(2)->Button()->isEnabled());
    panel.GetButton(0)->SetDefault(true);
    panel.GetButton(2)->SetDefault(true);
    EXPECT_FALSE(panel.GetButton(0)->Default());
    EXPECT_TRUE(panel.GetButton(2)->Button()->isDefault());
}

class EditControl : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(EditControl, FloatModeTakesDigitsOneSeparatorAndTheSign) {
    TqvEditControl edit;
    edit.SetEditType(TqvEditControl::etFloat);
    typeText(&edit, QStringLiteral("1,2.x3"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.23"));
    edit.setCursorPosition(2);
    typeText(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-1.23"));
    typeText(&edit, QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-1.23"));
    edit.setCursorPosition(0);
    typeText(&edit, QStringLiteral("5"));
    EXPECT_EQ(edit.text(), QStringLiteral("-51.23"));

    TqvEditControl unsignedInt;
    unsignedInt.SetEditType(TqvEditControl::etUnsignedInteger);
    typeText(&unsignedInt, QStringLiteral("-1.5"));
    EXPECT_EQ(unsignedInt.text(), QStringLiteral("15"));
}

TEST_F(EditControl, LeavingAFloatEditTidiesTheNumber) {
    struct Case {
        const char *text;
        const char *left;
    } const cases[] = {{".5", "0.5"}, {"-.5", "-0.5"}, {"1.500", "1.5"}, {"2.", "2"},
                       {"1.0", "1"},  {"0012", "012"}, {"120", "120"},   {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TqvEditControl edit;
        edit.SetEditType(TqvEditControl::etFloat);
        edit.setText(QString::fromUtf8(c.text));
        edit.DoExit();
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.left));
    }
    EXPECT_EQ(TqvEditControl::TidyNumber(QStringLiteral("1,50"), TqvEditControl::etFloat, QLatin1Char(',')),
              QStringLiteral("1,5"));
    EXPECT_EQ(TqvEditControl::TidyNumber(QStringLiteral(".50"), TqvEditControl::etString, QLatin1Char('.')),
              QStringLiteral(".50"));
}

TEST(BevelPanel, TheLineFollowsTheCaption) {
    TqvBevelPanel panel;
    panel.resize(200, 18);
    panel.show();
    EXPECT_EQ(panel.Line()->geometry(), QRect(0, 8, 200, 2));
    panel.SetCaption(QStringLiteral("Раздел"));
    const int left = panel.fontMetrics().horizontalAdvance(QStringLiteral("Раздел")) + 4;
    EXPECT_EQ(panel.Line()->geometry(), QRect(left, 8, 200 - left, 2));
}

} // namespace

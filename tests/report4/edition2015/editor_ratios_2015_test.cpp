// The ratios of tables 2 to 4.2 as the 2015 editor asks them while the user types, over the
// fixture's report of the fourth quarter of 2015 (id 12).
#include <report4/edition2015/editor_window_2015.h>
#include <report4/edition2015/tables_2015.h>

#include <tests/report4/data/report_fixture.h>

#include <platform/ui/db_grid.h>

#include <memory>

namespace {

using Report4::Edition2015::TfrEditF4_2015;
using namespace Report4::Edition2015;

class EditorRatios2015 : public Testing::ReportFixture {
protected:
    void TearDown() override {
        editor.reset();
        ReportFixture::TearDown();
    }
    TfrEditF4_2015 &open() {
        Report4::openReportDataSets(dm, 12, 2015, 4);
        editor = std::make_unique<TfrEditF4_2015>(dm, &windows);
        editor->show();
        return *editor;
    }
    Platform::Ui::DbVerticalGrid &grid(const char16_t *name) const { return *editor->grid(QString::fromUtf16(name)); }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4_2015> editor;
};

TEST_F(EditorRatios2015, APregnancyCaseWithoutWomenMarksItsRow) {
    open();
    ASSERT_TRUE(grid(kTitleGrid).setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("0")));
    Platform::Ui::DbVerticalGrid &t2 = grid(kTable2Grid);
    ASSERT_TRUE(t2.setRowText(QStringLiteral("vgrS3QCASE4"), QStringLiteral("1")));
    EXPECT_TRUE(t2.rowHint(QStringLiteral("vgrS3QCASE4")).contains(
        QStringLiteral("[150212]  _Титул. Численность женщин равна 0. Т.2 стр.5 графа 1 > 0")))
        << t2.rowHint(QStringLiteral("vgrS3QCASE4")).toStdString();
    ASSERT_TRUE(grid(kTitleGrid).setRowText(QStringLiteral("vgrT1R2C2"), QStringLiteral("3")));
    ASSERT_TRUE(t2.setRowText(QStringLiteral("vgrS3QCASE4"), QStringLiteral("1")));
    EXPECT_FALSE(t2.rowHint(QStringLiteral("vgrS3QCASE4")).contains(QStringLiteral("[150212]")));
}

// Typing into the tables asks their ratios; every value they read is a row of this editor, so no
// error reaches the user.
TEST_F(EditorRatios2015, TheTablesRatiosReadOnlyRowsTheEditorHas) {
    open();
    const struct {
        const char16_t *grid;
        const char *row;
        const char *text;
    } edits[] = {
        {kTable2Grid, "vgrS3QCase5", "2"}, {kTable2Grid, "vgrS3R11C3", "5"}, {kTable2Grid, "vgrS3R8C3", "1"},
        {kTable3Grid, "vgrS1", "100"},      {kTable3Grid, "vgrS9", "10"},     {kTable3Grid, "vgrS8", "5"},
        {kTable4Grid, "vgrnIT_WRK_CNT", "1"}, {kTable41Grid, "vgrnOKV_S1", "1"}, {kTable42Grid, "vgrnCUL_SP1", "1"},
    };
    for (const auto &e : edits)
        ASSERT_TRUE(grid(e.grid).setRowText(QLatin1String(e.row), QLatin1String(e.text))) << e.row;
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Ошибка")) || text.contains(QStringLiteral("не найден"))) << text.toStdString();
}

} // namespace

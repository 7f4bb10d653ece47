// Table 4.2 of a 2014 report opened from the report list of the program as main() puts it
// together: a headcount under the minimum of an organisation entered early in the register of
// accredited IT organisations marks its row when the row is left.
#include <core/data/run_state.h>
#include <platform/ui/message_box.h>
#include <report4/edition2011/editor_window_2011.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2011::TfrEditF4;

class Table42Road : public Testing::ProgramFixture {
protected:
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    QTemporaryDir program;
};

TEST_F(Table42Road, FewEmployeesOfAnEarlyAccreditationAreMarkedWhenTheRowIsLeft) {
    ASSERT_TRUE(db.isValid());
    resetRunState();
    AppPath = Testing::makeTempDir(program);
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
            QStringLiteral("delete from bd_period"),
            QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, 2014, 2)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, taxtype, it_acc_dt, "
                           "it_acc_nm, it_wrk_cnt) values (11, 901, 501, 'Ромашка', '1234567890', '091', "
                           "'2013-09-30', '17', 12)")});
    startProgram(db.params());
    QPointer<TfrEditF4> editor = editReportFromList<TfrEditF4>(11, WindowKind::frEditF4);
    ASSERT_NE(editor.data(), nullptr);

    Platform::Ui::DbVerticalGrid &grid = *editor->vgrTable42_2012;
    const QString row = QStringLiteral("vgrnIT_WRK_CNT");
    const QString message = QStringLiteral("[124202]  Таблица 4.2 Стр.1 гр.3 - Значение должно быть больше или равно 7 для "
                                           "шифра 091 и если дата записи в реестре аккредитованных организаций раньше 01.10.2013");
    EXPECT_FALSE(grid.rowHint(row).contains(message)) << grid.rowHint(row).toStdString();
    // 5 typed into the row, which is then left for the next one.
    grid.setCurrentItem(grid.row(row));
    ASSERT_TRUE(grid.setRowValue(row, 5));
    grid.setCurrentItem(grid.row(QStringLiteral("vgrnIT2WRK_CNT")));
    QApplication::processEvents();
    EXPECT_TRUE(grid.rowHint(row).contains(message)) << grid.rowHint(row).toStdString();

    // The main window closes the editor, which is left without saving.
    messages.answer(Platform::Ui::Id::No);
}

} // namespace

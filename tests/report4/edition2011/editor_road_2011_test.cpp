// The editor of the editions up to 2014 in the program as main() puts it together: a 2013 report
// opened from the report list that the main menu opens, edited and closed with its edit saved.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <platform/db/data_set.h>
#include <platform/text/codepage.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <report4/common/report_before_post.h>
#include <report4/common/report_editor_lookup.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/list/report_list_window.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include "editor_road_2011.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2011::TfrEditF4;

TEST_F(Editor2011Road, TheListOpensA2013ReportInItsLayoutAndClosingSavesWhatWasTyped) {
    ASSERT_TRUE(db.isValid());
    Report4::TfrmF4 *list = startWithReport(2013, 3, QStringLiteral(", vcaddr"), QStringLiteral(", 'ул. Садовая'"));
    ASSERT_NE(list, nullptr);
    QPointer<TfrEditF4> editor = editReport(*list);
    ASSERT_NE(editor.data(), nullptr);
    EXPECT_EQ(window->ActiveChild(), editor.data());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("2013 г., 3-й квартал, рег. н. 1234567890, Ромашка"));
    // The report row's handlers reach it as the title editor.
    EXPECT_EQ(Report4::openReportTitleEditor(), static_cast<Report4::IReportTitleEditor *>(editor.data()));
    // The layout of the later 2013 quarters.
    EXPECT_TRUE(editor->vgrInsurePayments->isRowVisible(QStringLiteral("vgrVOKVED1")));
    EXPECT_FALSE(editor->vgr4KRVTitul->isRowVisible(QStringLiteral("vgrOKVED")));
    EXPECT_TRUE(editor->pgSection2->isTabVisible(4));
    EXPECT_TRUE(dmm->actExpandEditF4->isEnabled());
    EXPECT_TRUE(window->dxBarLargeButtonExpand->isEnabled());

    // Asked again, the list reopens the report: one editor of the kind, in front.
    list->actEdit->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = qobject_cast<TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
    ASSERT_NE(editor.data(), nullptr);
    EXPECT_EQ(window->ActiveChild(), editor.data());
    int editors = 0;
    for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
        editors += qobject_cast<TfrEditF4 *>(sub->widget()) ? 1 : 0;
    EXPECT_EQ(editors, 1);
    // Shown again while it is open, it comes to the front as it is.
    list->ShowEditor();
    EXPECT_EQ(dma->Windows.instance(WindowKind::frEditF4), editor.data());
    EXPECT_EQ(window->ActiveChild(), editor.data());

    ASSERT_TRUE(editor->vgrT9->setRowText(QStringLiteral("vgrM1"), QStringLiteral("7")));
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();

    messages.answer(Platform::Ui::Id::Yes);
    closeEditor(editor);
    EXPECT_EQ(dma->Windows.instance(WindowKind::frEditF4), nullptr);
    EXPECT_FALSE(window->dxBarLargeButtonExpand->isEnabled());
    EXPECT_EQ(Testing::committedScalar(DM->TransactionLup, QStringLiteral("select m1 from bd_f4 where id = 11")).toInt(), 7);
}

// A 2011 report with 5 women of 4 employees opened from the list: the editor checks its rows with
// the ratios of 2011 and marks the two rows of the broken one; the whole-window check writes it.
TEST_F(Editor2011Road, A2011ReportFromTheListShowsTheRatioItBreaks) {
    ASSERT_TRUE(db.isValid());
    Report4::TfrmF4 *list = startWithReport(2011, 2, QStringLiteral(", t1r1c2, t1r2c2"), QStringLiteral(", 4, 5"));
    ASSERT_NE(list, nullptr);
    QPointer<TfrEditF4> editor = editReport(*list);
    ASSERT_NE(editor.data(), nullptr);

    const QString message = QStringLiteral("[1]  _Титул. Численность женщин больше \"численность работников\"");
    for (const char *row : {"vgrT1R1C2", "vgrT1R2C2"}) {
        EXPECT_EQ(editor->vgr4KRVTitul->rowHint(QLatin1String(row)), message) << row;
        EXPECT_TRUE(editor->vgr4KRVTitul->row(QLatin1String(row))->font(1).bold()) << row;
    }
    EXPECT_EQ(editor->vgr4KRVTitul->rowHint(QStringLiteral("vgrT1R4C2")), QString());
    const QString old = QDir::currentPath();
    QDir::setCurrent(program.path());
    editor->actEqF4->trigger();
    QDir::setCurrent(old);
    QFile file(QDir(program.path()).filePath(QStringLiteral("eqf4.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Platform::Text::fromCp1251(file.readAll()), message + QStringLiteral("\r\n"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    closeEditor(editor);
}

} // namespace

namespace {

// A 2011 report with one disabled employee in table 3 opened from the list: a person stored in
// table 3.1 with a certificate issued after its end marks the list with the dates' ratio.
TEST_F(Editor2011Road, AStoredPersonDatedWronglyMarksTheList) {
    ASSERT_TRUE(db.isValid());
    Report4::TfrmF4 *list = startWithReport(2011, 2, QStringLiteral(", taxtype, t1r4c2"), QStringLiteral(", '071', 1"));
    ASSERT_NE(list, nullptr);
    QPointer<TfrEditF4> editor = editReport(*list);
    ASSERT_NE(editor.data(), nullptr);
    EXPECT_EQ(editor->cxInvalid->toolTip(), QString());

    Platform::Db::DataSet &persons = DM->dsInvalid;
    persons.Append();
    persons.FieldByName(QStringLiteral("LNAME")).setValue(QStringLiteral("Иванов"));
    persons.FieldByName(QStringLiteral("MSEDATE")).setValue(QDate(2011, 4, 2));
    persons.FieldByName(QStringLiteral("MSEDATEF")).setValue(QDate(2011, 4, 1));
    persons.Post();
    QApplication::processEvents();
    EXPECT_EQ(editor->cxInvalid->toolTip(),
              QStringLiteral("[123101]  Таблица 3.1 Дата \"Выдачи\" справки ВТЭК не может быть больше даты \"Окончания\""));
    EXPECT_EQ(persons.RecNo(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();

    messages.answer(Platform::Ui::Id::Yes);
    closeEditor(editor);
}

// Reports of 2012 and of the first quarter of 2013 are checked with the ratios of 2012 as the list
// opens them: 5 women of 4 employees mark the title rows and the whole-window check writes the
// broken ratio; so are the later reports, by the checkers of 2013 Q2 to Q4 and of 2014 on.
struct CheckedPeriod {
    int year, quarter;
    bool checked;
};
class Editor2012Road : public Editor2011Road, public ::testing::WithParamInterface<CheckedPeriod> {};

TEST_P(Editor2012Road, TheReportIsCheckedByItsPeriodsRatios) {
    ASSERT_TRUE(db.isValid());
    const CheckedPeriod c = GetParam();
    const QString message = QStringLiteral("[1]  _Титул. Численность женщин больше \"численность работников\"");
    Report4::TfrmF4 *list = startWithReport(c.year, c.quarter, QStringLiteral(", t1r1c2, t1r2c2"), QStringLiteral(", 4, 5"));
    ASSERT_NE(list, nullptr);
    QPointer<TfrEditF4> editor = editReport(*list);
    ASSERT_NE(editor.data(), nullptr);
    EXPECT_EQ(editor->vgr4KRVTitul->rowHint(QStringLiteral("vgrT1R2C2")), c.checked ? message : QString());
    if (c.checked) {
        const QString old = QDir::currentPath();
        QDir::setCurrent(program.path());
        editor->actEqF4->trigger();
        QDir::setCurrent(old);
        QFile file(QDir(program.path()).filePath(QStringLiteral("eqf4.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(Platform::Text::fromCp1251(file.readAll()).split(QStringLiteral("\r\n")).contains(message));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Periods, Editor2012Road,
                         ::testing::Values(CheckedPeriod{2013, 1, true}, CheckedPeriod{2012, 4, true}, CheckedPeriod{2013, 2, true},
                                           CheckedPeriod{2013, 4, true}, CheckedPeriod{2014, 1, true}),
                         [](const ::testing::TestParamInfo<CheckedPeriod> &info) {
                             return "Y" + std::to_string(info.param.year) + "Q" + std::to_string(info.param.quarter);
                         });

// A 2013 Q2 payroll total typed off the sum of its months marks its row with the ratio of the
// quarter's checker when the row is left.
TEST_F(Editor2011Road, APayrollTotalOffItsMonthsIsMarkedInThe2013Editor) {
    ASSERT_TRUE(db.isValid());
    Report4::TfrmF4 *list = startWithReport(2013, 2, QStringLiteral(", c1, c2, c3, t1r3c2, vkps_num"),
                                            QStringLiteral(", 100, 100, 100, 300, '12343'"));
    ASSERT_NE(list, nullptr);
    QPointer<TfrEditF4> editor = editReport(*list);
    ASSERT_NE(editor.data(), nullptr);
    const QString message = QStringLiteral("[120603]  Таблица 6. ФОТ не равен сумме за пр. квартал и текущий");
    EXPECT_FALSE(editor->vgrT6->rowHint(QStringLiteral("vgrT1R3C2")).contains(message));
    // Typed into the row, which is then left for the next one.
    editor->vgrT6->setCurrentItem(editor->vgrT6->row(QStringLiteral("vgrT1R3C2")));
    ASSERT_TRUE(editor->vgrT6->setRowValue(QStringLiteral("vgrT1R3C2"), 300.02));
    editor->vgrT6->setCurrentItem(editor->vgrT6->row(QStringLiteral("vgrT1R5C2")));
    QApplication::processEvents();
    EXPECT_TRUE(editor->vgrT6->rowHint(QStringLiteral("vgrT1R3C2")).contains(message))
        << editor->vgrT6->rowHint(QStringLiteral("vgrT1R3C2")).toStdString();
    messages.answer(Platform::Ui::Id::No);
    closeEditor(editor);
}

} // namespace

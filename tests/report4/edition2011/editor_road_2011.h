#pragma once
// The program as main() puts it together over one report of the editions up to 2014, opened
// from the report list that the main menu opens.
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <report4/edition2011/editor_window_2011.h>
#include <report4/list/report_list_window.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Core;
using Report4::Edition2011::TfrEditF4;

class Editor2011Road : public Testing::ProgramFixture {
protected:
    // The program started over report 11 of the insurer 501 in the quarter, its other columns
    // as given, with the report list open; null when the list did not open.
    Report4::TfrmF4 *startWithReport(int year, int quarter, const QString &columns, const QString &values) {
        resetRunState();
        AppPath = Testing::makeTempDir(program);
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '1234567890')"),
                QStringLiteral("delete from bd_period"),
                QStringLiteral("insert into bd_period (id, year_num, quart_num) values (901, %1, %2)").arg(year).arg(quarter),
                QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num%1) values "
                               "(11, 901, 501, 'Ромашка', '1234567890'%2)")
                    .arg(columns, values)});
        startProgram(db.params());
        window->UpdateActions();
        dma->actF4->trigger();
        QApplication::processEvents();
        return qobject_cast<Report4::TfrmF4 *>(dma->Windows.instance(WindowKind::frmF4));
    }
    // The list's "Редактировать" on report 11: the editor it opened, or null.
    QPointer<TfrEditF4> editReport(Report4::TfrmF4 &list) {
        EXPECT_TRUE(DM->dsF4.Locate(QStringLiteral("ID"), 11));
        list.actEdit->trigger();
        QApplication::processEvents();
        return qobject_cast<TfrEditF4 *>(dma->Windows.instance(WindowKind::frEditF4));
    }

    // Closes the editor's window as the user does; the editor is gone afterwards.
    void closeEditor(QPointer<TfrEditF4> &editor) {
        for (QMdiSubWindow *sub : window->MdiArea->subWindowList())
            if (sub->widget() == editor.data())
                sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(editor.isNull());
    }

    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
    QTemporaryDir program;
};

} // namespace

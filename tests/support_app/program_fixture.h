#pragma once

// The program as main() puts it together, for tests that drive a document's road from the main
// window: the main data module on the test's database, the action modules, every subsystem
// registered, the sick-leave web-service module, and the main window shown. Header-only: every test that uses it links velgor_app.

#include <app/subsystems.h>
#include <core/data/main_data_module.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/data/run_state.h>
#include <core/util/run_state.h>
#include <platform/db/attachment.h>
#include <refbooks/books/book_hooks.h>
#include <report4/list/report_list_window.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

namespace Testing {

class ProgramFixture : public ::testing::Test {
protected:
    // Connects a new main data module to params and opens the main window over it. The main
    // window owns the data module and the action modules from here on.
    void startProgram(const Platform::Db::ConnectParams &params) {
        auto *dm = new Core::TDM;
        dm->BASE.connect(params);
        App::connectStartupHooks();
        dma = new Core::TDMActions(dm);
        dmm = new Core::TDMm(*dma);
        App::registerSubsystems(*dma);
        App::createWebServiceModule(*dma);
        window = new Core::TfrmMainVelgor(*dmm, *dma);
        App::connectMainWindow(*window);
        window->resize(1000, 700);
        window->show();
    }
    // The report list opened from the main menu and its report `id` opened with "Редактировать":
    // the editor window it made, of the kind given; null when the list or the report is missing.
    template <class Editor>
    Editor *editReportFromList(int id, Core::WindowKind editorKind) {
        window->UpdateActions();
        dma->actF4->trigger();
        QApplication::processEvents();
        auto *list = qobject_cast<Report4::TfrmF4 *>(dma->Windows.instance(Core::WindowKind::frmF4));
        if (!list || !Core::DM->dsF4.Locate(QStringLiteral("ID"), id))
            return nullptr;
        list->actEdit->trigger();
        QApplication::processEvents();
        return qobject_cast<Editor *>(dma->Windows.instance(editorKind));
    }
    // Closes the children before the main window, which frees the modules; the hooks the program
    // installed go with it.
    void TearDown() override {
        if (window) {
            window->MdiArea->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Refbooks::Books::bookHooks() = {};
        Core::startupHooks() = {};
        Core::CloseLog();
        Core::AppPath.clear();
    }

    Core::TDMActions *dma = nullptr; // owned by the main window
    Core::TDMm *dmm = nullptr;       // owned by the main window
    QPointer<Core::TfrmMainVelgor> window;
};

} // namespace Testing

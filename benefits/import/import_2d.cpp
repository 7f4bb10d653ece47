#include "import_2d.h"

#include "code_2d.h"
#include "temp1_store.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/journal_commands.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/window_registry.h>
#include <platform/ui/message_box.h>

namespace Benefits::Import {

namespace {

namespace Mb = Platform::Ui::Mb;
using Core::WindowKind;

void show(const QString &text) {
    Platform::Ui::ShowMessageBox(text, QStringLiteral("Внимание"), Mb::IconInformation | Mb::Ok);
}

} // namespace

TImport2DCode::TImport2DCode(Core::TDM &dm, Core::WindowRegistry &windows) : m_dm(dm), m_windows(windows) {}

TImport2DCode::~TImport2DCode() = default;

void TImport2DCode::Import2DCode(const QString &text, int &newId) {
    QStringList lines;
    try {
        lines = code2DLines(text);
    } catch (const std::exception &e) {
        show(QStringLiteral("Ошибка :") + QString::fromUtf8(e.what()) + QStringLiteral("\r\n")
             + QStringLiteral("Ошибка общей загрузки!"));
        return;
    }
    if (!m_loader)
        m_loader = std::make_unique<Temp1Loader>(m_dm.Transact);
    const Temp1Outcome outcome = m_loader->run(lines);
    switch (outcome.step) {
    case Temp1Step::Done:
        if (!outcome.result.isNull())
            newId = outcome.result.toInt();
        return;
    case Temp1Step::ClearFailed: show(QStringLiteral("Ошибка при удалении временной таблицы!")); return;
    case Temp1Step::StoreFailed: show(QStringLiteral("Ошибка при записи в TEMP1!")); return;
    case Temp1Step::ProcedureFailed:
        show(QStringLiteral("Ошибка :") + outcome.error + QStringLiteral("\r\n")
             + QStringLiteral("Ошибка обработки данных [процедура PR_INSERT_TEMP1]!"));
        return;
    case Temp1Step::CommitFailed: show(outcome.error + QLatin1Char('"')); return;
    case Temp1Step::OtherFailed:
        show(QStringLiteral("Ошибка :") + outcome.error + QStringLiteral("\r\n") + QStringLiteral("Ошибка общей загрузки!"));
        return;
    }
}

bool TImport2DCode::isJournalOpen() const { return m_windows.instance(WindowKind::frmHL) != nullptr; }

void TImport2DCode::reopenJournal() {
    Platform::Db::DataSet &ds = m_dm.dsHL;
    ds.Close();
    ds.Open();
    bringJournalToFront();
}

void TImport2DCode::bringJournalToFront() {
    QWidget *journal = m_windows.instance(WindowKind::frmHL);
    if (journal && Core::frmMainVelgor)
        Core::frmMainVelgor->BringToFront(journal);
}

void TImport2DCode::createJournal() {
    if (Core::DMActions)
        Core::DMActions->OpenWindowOnce(WindowKind::frmHL);
    else
        Core::OpenEditorOnce(m_windows, WindowKind::frmHL);
}

void TImport2DCode::openCaseEditor(int newId) {
    Core::EditHLId = newId;
    Platform::Db::DataSet &edit = m_dm.dsEditHL;
    edit.Close();
    edit.setParam(QStringLiteral("id"), newId);
    edit.Open();
    Core::OpenEditorOnce(m_windows, WindowKind::frEditHL);
}

void registerScanCode2D(Core::TDM &dm, Core::WindowRegistry &windows) {
    windows.registerCommand(Core::ShellCommand::ScanCode2D, [&dm, &windows] {
        TImport2DCode target(dm, windows);
        Core::run2DCodeCommand(target);
    });
}

} // namespace Benefits::Import

#pragma once

#include <core/shell/scan_input_dialog.h>

#include <memory>

namespace Core {
class TDM;
class WindowRegistry;
} // namespace Core

namespace Benefits::Import {

class Temp1Loader;

// What the 2D-code command drives: each record becomes one benefit case through the transfer
// lines and PR_INSERT_TEMP1 on the main data module's Transact, all or nothing (a failed store or
// procedure rolls back the record's lines and every part of its case, and runs nothing on part of
// a record); success commits retaining. The journal and the case editor are found and made
// through the window registry. The records of one command share the prepared statements of
// the store. Main thread only.
class TImport2DCode final : public Core::I2DCodeTarget {
public:
    TImport2DCode(Core::TDM &dm, Core::WindowRegistry &windows);
    ~TImport2DCode() override;

    // newId receives the procedure's "result" when it is not null and keeps its value otherwise.
    // Failures are shown ("Ошибка при удалении временной таблицы!", "Ошибка при записи в TEMP1!",
    // the procedure's error, "Ошибка общей загрузки!"); nothing leaves the call.
    void Import2DCode(const QString &text, int &newId) override;
    bool isJournalOpen() const override;
    void reopenJournal() override;
    void bringJournalToFront() override;
    void createJournal() override;
    void openCaseEditor(int newId) override;

private:
    Core::TDM &m_dm;
    Core::WindowRegistry &m_windows; // not owned
    std::unique_ptr<Temp1Loader> m_loader; // made by the first record
};

// Registers ShellCommand::ScanCode2D: the input dialog, then the import of what was scanned.
void registerScanCode2D(Core::TDM &dm, Core::WindowRegistry &windows);

} // namespace Benefits::Import

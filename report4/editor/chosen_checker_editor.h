#pragma once

#include "checker_choice.h"
#include "edition_commands.h"
#include "edition_editor.h"

#include <memory>
#include <vector>

class QTabWidget;
class QToolBar;

namespace Report4::Editor {

// The steps the edition editors of 2016 on share around their own pages: the start of the
// creation (caption, report id, the lookup lists reopened), the first show (the citizenship list,
// the OKVED names, the full check, the insurer's address), the activation (title page in front,
// the report row read again for its payment-order figures, the title focused), the close (the
// main window's shared buttons released) and the checker of the report's period, chosen from the
// edition's entries and freed when a check ends.
class TChosenCheckerEditor : public TEditionEditor {
    Q_OBJECT
public:
    using TEditionEditor::TEditionEditor;
    ~TChosenCheckerEditor() override;

    void FormShow();
    void FormActivate() override;

protected:
    // The window's frame: the commands of the table (their report-file command the main window's)
    // with their tool bar above the main page control "pg4KRV", which takes the rest of the window.
    QTabWidget *makeFrame(const CommandTable &table, TEditionCommands *&commands, QToolBar *&tools);
    // The first creation steps, before the edition builds its grids.
    void startCreate();
    // The page control whose first page is the title and the title's grid.
    void setTitlePage(QTabWidget *pages, Platform::Ui::DbVerticalGrid *title);
    void setCheckers(std::vector<CheckerEntry> entries);

    void showEvent(QShowEvent *event) override;
    void FormClose() override;
    QString ruleMessage(int ruleId) override;
    void checkStarted() override;
    void checkEnded() override;

private:
    bool m_shown = false;
    QTabWidget *m_pages = nullptr;
    Platform::Ui::DbVerticalGrid *m_title = nullptr;
    std::unique_ptr<CheckerChoice> m_choice;
};

} // namespace Report4::Editor

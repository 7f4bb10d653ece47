#pragma once

#include "checker_choice.h"
#include "edition_commands.h"
#include "edition_editor.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class QTabWidget;
class QToolBar;

namespace Platform::Ui {
class DbCheckBox;
class DbGrid;
} // namespace Platform::Ui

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
    // The box of the partial financing from the budget clicked: the tariff's row and the rows of
    // the contributions it concerns are checked again.
    void cxDBIs_budgetClick();

protected:
    // The window's frame: the commands of the table (their report-file command the main window's)
    // with their tool bar above the main page control "pg4KRV", which takes the rest of the window.
    QTabWidget *makeFrame(const CommandTable &table, TEditionCommands *&commands, QToolBar *&tools);
    // The first creation steps, before the edition builds its grids.
    void startCreate();
    // The page control whose first page is the title and the title's grid.
    void setTitlePage(QTabWidget *pages, Platform::Ui::DbVerticalGrid *title);
    void setCheckers(std::vector<CheckerEntry> entries);
    // The box "Частичное финансирование из бюджета" over IS_BUDJET of the report row, named
    // cxDBIs_budget; its clicks run cxDBIs_budgetClick.
    Platform::Ui::DbCheckBox *makeBudgetBox();
    // The last creation steps: the keys of the detail grids' rows hidden, the first size, the
    // stored layout, the contracts' footer texts emptied.
    void finishCreate(std::initializer_list<Platform::Ui::DbGrid *> details, std::span<QString> footerTexts);

    void FormFirstShown() override { FormShow(); }
    void FormClose() override;
    QString ruleMessage(int ruleId) override;
    void checkStarted() override;
    void checkEnded() override;

private:
    QTabWidget *m_pages = nullptr;
    Platform::Ui::DbVerticalGrid *m_title = nullptr;
    std::unique_ptr<CheckerChoice> m_choice;
};

} // namespace Report4::Editor

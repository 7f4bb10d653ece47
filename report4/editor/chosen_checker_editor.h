#pragma once

#include "checker_choice.h"
#include "edition_commands.h"
#include "edition_editor.h"

#include <functional>
#include <QHash>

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
    // The title's editors: the lookups of LIKV and UPOLN, the first part of the tariff code from
    // the edition's codes, the second part from 00 to 03 and the third 00 or 01.
    void setTitleEditors(Platform::Ui::DbVerticalGrid *title, const QStringList &taxTypeCodes);
    // Table 6 of the later editions: its date of setting, and the benefit flag vgrIS_INV whose
    // change runs `benefitChanged` (errors shown).
    void setAccidentTableRows(Platform::Ui::DbVerticalGrid *table6, std::function<void()> benefitChanged);
    // A data set whose display the row checks switch off with the detail grids' (the payment
    // orders of table 7).
    void addQuietDataSet(Platform::Db::DataSet &ds) { m_quietSets.push_back(&ds); }
    // The patents of table 4.3 (2015 and 2016): the sums of the amounts and the counts of the
    // patents with an end and a start date as its footers, in the order the ratios read them; the
    // form's columns with their numbered captions under their bands, the kind of activity shown
    // and picked by its name in the edition's catalogue of kinds; added as a detail grid.
    void setPatentGrid(Platform::Ui::DbGrid *grid, Platform::Db::DataSet &kinds);
    // The citizenship column GR of the foreigners of table 3.1 (2015 and 2016): its cells show
    // the short name of the country whose numeric code they store, and the cell editor picks the
    // country from the window's classifier dsCountres, storing its code.
    void setCitizenshipColumn(Platform::Ui::DbGrid *grid);
    void setDetailControlsEnabled(bool enabled) override;
    // The main page control's page `index` in front: the title (0) with its grid expanded, or
    // section I (1) or II (2) with its first table in front and its grids (by name) expanded. No
    // check runs.
    void showSection(int index, QTabWidget *section1, QTabWidget *section2, const std::vector<const char16_t *> &grids1,
                     const std::vector<const char16_t *> &grids2,
                     const QHash<QString, Platform::Ui::DbVerticalGrid *> &grids);

    void FormFirstShown() override { FormShow(); }
    void FormClose() override;
    QString ruleMessage(int ruleId) override;
    void checkStarted() override;
    void checkEnded() override;

private:
    QTabWidget *m_pages = nullptr;
    Platform::Ui::DbVerticalGrid *m_title = nullptr;
    std::unique_ptr<CheckerChoice> m_choice;
    std::vector<Platform::Db::DataSet *> m_quietSets; // not owned
    bool m_countriesFresh = false; // dsCountres read by startCreate, no show since
};

// A page of the parts one above the other, the part at stretchIndex taking the free room.
QWidget *stackPage(std::initializer_list<QWidget *> parts, int stretchIndex = 0);
// A detail grid of a window over one of the main data module's data sets.
Platform::Ui::DbGrid *makeDetailGrid(Platform::Db::DataSet &ds, const char *name, QWidget *parent);

// Registers an edition editor with the report list: the window the kind makes, and the grids the
// main window's expand and collapse reach (every report-row grid but the title).
void registerEditionWindow(Core::WindowRegistry &registry, Core::WindowKind kind, QWidget *(*make)(Core::WindowRegistry &),
                           const std::vector<const char16_t *> &grids, const char16_t *titleGrid);

} // namespace Report4::Editor

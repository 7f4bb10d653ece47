#pragma once

#include "tables_2016.h"

#include <report4/editor/chosen_checker_editor.h>

#include <platform/db/data_set.h>

#include <QString>

#include <array>
#include <memory>

class QTabWidget;
class QToolBar;

namespace Platform::Ui {
class DbCheckBox;
class DbGrid;
} // namespace Platform::Ui

namespace Report4::Edition2016 {

// The nine footer sums of the contracts grid of table 6.1 as shown (WRK_P, FOT_P, FOTINV_P, C1,
// I1, C2, I2, C3, I3): item 0 holds at most 6 characters, the others 18.
extern std::array<QString, 9> DogovFooterTexts;

// The editor of a quarterly report of 2016: the title page, section I (tables 1 to 5 with the
// payment orders of table 1, the foreigners of table 3.1 and the patents of table 4.3), section II
// (tables 6 to 10 with the contracts of table 6.1 from the third quarter and the payment orders of
// table 7), the insurer's classification units and the check log. Every change of a value is
// checked at once against the edition's control ratios. The report list opens the report's data
// sets and then this window.
class TfrEditF4_2016 final : public Editor::TChosenCheckerEditor {
    Q_OBJECT
public:
    TfrEditF4_2016(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent = nullptr);
    ~TfrEditF4_2016() override;

    QTabWidget *pg4KRV;
    QTabWidget *pgSection1, *pgSection2;
    Platform::Ui::DbVerticalGrid *vgr4KRVTitul;
    Platform::Ui::DbGrid *cxInOst, *cxPatent, *cxF4Dogov, *cxPayment11, *cxPayment72, *cxDecode;
    Platform::Ui::DbCheckBox *cxDBIs_budget;
    QToolBar *barTools, *barPayment11, *barPayment72;
    // The window's commands (check, print, designer, report file and signing, payment orders).
    Editor::TEditionCommands *FCommands;

    // The report-row grid of that name (one of allGrids2016()); null when none.
    Platform::Ui::DbVerticalGrid *grid(const QString &name) const;

    void vgrIS_INVEditPropertiesChange();

protected:
    Common::OwnerEditor ownerEditor() const override { return Common::OwnerEditor::Editor2016; }

private:
    void FormCreate();
    void buildLayout();
    void sectionChanged(int index);
    QHash<QString, Platform::Ui::DbVerticalGrid *> m_grids;
};

// The 2016 editor as the report list opens it.
void registerEditor2016Window(Core::WindowRegistry &registry);

} // namespace Report4::Edition2016

#pragma once

#include "tables_2015.h"

#include <report4/editor/chosen_checker_editor.h>

#include <QHash>
#include <QString>

class QTabWidget;
class QToolBar;

namespace Platform::Ui {
class DbCheckBox;
class DbGrid;
class DbGridNavigator;
} // namespace Platform::Ui

namespace Report4::Edition2015 {

// The editor of a quarterly report of 2015: the title page, section I (tables 1 to 5 with the
// payment orders of table 1, the foreign workers of table 3.1 and the patents of table 4.3),
// section II (tables 6 to 10 with the payment orders of table 7), the insurer's classification
// units and the check log. Every change of a value is checked at once against the control ratios
// whose rows the change concerns. The report list opens the report's data sets and then this window.
class TfrEditF4_2015 final : public Editor::TChosenCheckerEditor {
    Q_OBJECT
public:
    TfrEditF4_2015(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent = nullptr);
    ~TfrEditF4_2015() override;

    QTabWidget *pg4KRV;
    QTabWidget *pgSection1, *pgSection2;
    Platform::Ui::DbVerticalGrid *vgr4KRVTitul;
    // cxGrid1: the foreign workers of table 3.1; cxPatent: the patents of table 4.3.
    Platform::Ui::DbGrid *cxGrid1, *cxPatent, *cxPayment11, *cxPayment72, *cxDecode;
    Platform::Ui::DbGridNavigator *navInOst, *navPatent, *navDecode;
    Platform::Ui::DbCheckBox *cxDBIs_budget;
    QToolBar *barTools, *barPayment11, *barPayment72;
    // The window's commands (check, print, designer, report file and signing, payment orders).
    Editor::TEditionCommands *FCommands;

    // The report-row grid of that name (one of allGrids2015()); null when none.
    Platform::Ui::DbVerticalGrid *grid(const QString &name) const;

    // The benefit flag of table 6 changed: ratios 1507041 and 1507042 on the month rows of table 7.
    void vgrIS_INVEditPropertiesChange();
    // The page control's page changed: the section's grids expanded, its first table in front.
    void pg4KRVChange();

protected:
    Common::OwnerEditor ownerEditor() const override { return Common::OwnerEditor::Editor2015; }

private:
    void FormCreate();
    void buildLayout();
    QHash<QString, Platform::Ui::DbVerticalGrid *> m_grids;
};

// The 2015 editor as the report list opens it.
void registerEditor2015Window(Core::WindowRegistry &registry);

} // namespace Report4::Edition2015

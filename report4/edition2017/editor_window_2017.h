#pragma once

#include "tables_2017.h"

#include <report4/ratios/ratios2017/equal_f4_2017.h>
#include <report4/editor/chosen_checker_editor.h>

#include <platform/db/data_set.h>

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QTabWidget;
class QToolBar;

namespace Platform::Ui {
class DbCheckBox;
class DbGrid;
} // namespace Platform::Ui

namespace Report4::Edition2017 {

// The nine footer sums of the contracts grid as shown (WRK_P, FOT_P, FOTINV_P, C1, I1, C2, I2,
// C3, I3): item 0 holds at most 6 characters, the others 18.
extern std::array<QString, 9> DogovFooterTexts;

// The editor of a quarterly report of 2017 and every later year: the title page, the tables of
// section I with the contracts of table 1.1 and the payment orders of table 2, the insurer's
// classification units and the check log. Every change of a value is checked at once against the
// edition's control ratios. The report list opens the report's data sets and then this window.
class TfrEditF4_2017 final : public Editor::TChosenCheckerEditor {
    Q_OBJECT
public:
    TfrEditF4_2017(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent = nullptr);
    ~TfrEditF4_2017() override;

    QTabWidget *pg4KRV;
    QTabWidget *pgSection2;
    Platform::Ui::DbVerticalGrid *vgr4KRVTitul, *vgrT6, *vgrT7, *vgrT8, *vgrT9, *vgrT10, *vgrDogovData, *vgrDecodeData;
    Platform::Ui::DbGrid *cxF4Dogov, *cxPayment72, *cxDecode;
    Platform::Ui::DbCheckBox *cxDBIs_budget;
    QToolBar *barTools, *barPayment72;
    // The window's commands (check, print, designer, report file and signing, payment orders).
    Editor::TEditionCommands *FCommands;

    void vgrIS_INVEditPropertiesChange();
    void pg4KRVChange();

protected:

    Common::OwnerEditor ownerEditor() const override { return Common::OwnerEditor::Editor2017; }

private:
    void FormCreate();
    void buildLayout();
};

// The 2017 editor as the report list opens it.
void registerEditor2017Window(Core::WindowRegistry &registry);

} // namespace Report4::Edition2017

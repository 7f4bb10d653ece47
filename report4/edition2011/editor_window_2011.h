#pragma once

#include "tables_2011.h"

#include <report4/common/report_before_post.h>
#include <report4/editor/checker_choice.h>
#include <report4/editor/edition_editor.h>

#include <platform/ui/db_grid.h>

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QTabWidget;
class QToolBar;

namespace Spreadsheet::Sheets {
class TSSBackEnds;
}
namespace Platform::Ui {
class DbCheckBox;
class DbGrid;
} // namespace Platform::Ui

namespace Report4::Editor {
class TEditionCommands;
}

namespace Report4::Edition2011 {

class TfrEditF4;
class TInvalidCsvCommands;
class TOfficeExportCommand;

// The edit-time control of the editor: the ratios that concern a row, run when the user leaves
// it, and single ratios shown on a row. It lists in `related` the report fields that took part in
// the ratios it ran. The editor's own control runs its row table (logic_2011.h) through the
// checker of the report's period; tests put another in its place.
class IEditControl2011 {
public:
    virtual ~IEditControl2011() = default;
    virtual void AllLogicRelat(TfrEditF4 &editor, const QString &row, QStringList &related) = 0;
    virtual void HintShow(TfrEditF4 &editor, const QString &row, int ruleId, bool keepHint) = 0;
};

// The editor of a quarterly report of 2014 or an earlier year: the title page, sections I and II
// in the layout of the reporting period (2011; 2012 and the first quarter of 2013; from the
// second quarter of 2013; 2014 adds its own rows), and the insurer's classification units. The
// rows a user leaves are re-checked with the rows their ratios read. The report list opens the
// report's data sets and then this window.
class TfrEditF4 final : public Editor::TEditionEditor, public IReportTitleEditor {
    Q_OBJECT
public:
    TfrEditF4(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent = nullptr,
              std::unique_ptr<IEditControl2011> control = {});
    ~TfrEditF4() override;

    QTabWidget *pg4KRV, *pgSection1, *pgSection2;
    Platform::Ui::DbVerticalGrid *vgr4KRVTitul, *vgrInsurePayments, *vgrBenefitPayments, *vgrCalculation, *vgrTable4,
        *vgrTable41, *vgrTable4_2012, *vgrTable41_2012, *vgrTable42_2012, *vgrTable43_2012, *vgrTable44_2012,
        *vgrTable5, *vgrT6, *vgrT7, *vgrT8, *vgrT9, *vgrT10;
    Platform::Ui::DbGrid *cxPayment11, *cxPayment72, *cxInvalid, *cxPatent, *cxDecode;
    Platform::Ui::DbCheckBox *cxDBIs_budget;
    QToolBar *barPayment11, *barPayment72;
    // Load, write and delete-all of table 3.1 on the main window's large buttons.
    TInvalidCsvCommands *invalidCommands = nullptr;
    // The report file with the hand-over to signing (the main window's "Выгрузить в XML Ф-4"),
    // the spreadsheet print (its print menu) and the transfers of the two payment tool bars.
    Editor::TEditionCommands *FCommands = nullptr;
    // "Печать в Open Office " of the print menu.
    TOfficeExportCommand *officeExport = nullptr;

    // The cell map of the report's edition, chosen by its period when the window is made: the
    // value links and the character cells of the office export. Empty before 2011.
    QStringList FLinkCells, FCharCells;
    void SetValueLinkCells();
    void SetValueLinkCells2012();
    void SetValueLinkCells2012kv3();
    void SetValueLinkCells2014();
    // The report as a filled-in form in the spreadsheet program (the office export).
    void ExportIntoOO(const Spreadsheet::Sheets::TSSBackEnds &backEnds);

    // The grid of a name among the window's vertical grids; null when none.
    Platform::Ui::DbVerticalGrid *grid(const QString &name) const;
    IEditControl2011 &control() { return *m_control; }
    void setControl(std::unique_ptr<IEditControl2011> control);
    const QStringList &related() const { return FRelatedRows; }

    // IReportTitleEditor
    bool isTitlePageShown() const override;
    void HintShow(const QString &rowName, int ruleId, bool keepHint) override;

    // The focused row of a vertical grid changed from `oldRow`: the old row is re-checked, then
    // each distinct report field its ratios read, through that field's row.
    void vgr4KRVTitulItemChanged(const QString &oldRow);
    // As above after posting a pending edit of the report row (table 7).
    void vgrT7ItemChanged(const QString &oldRow);
    // Enter released in a vertical grid whose focused row is `row`.
    void vgr4KRVTitulKeyUp(const QString &row);
    void pg4KRVChange();
    void RedAllComponent();
    void cxDBIs_budgetClick();
    void vgrIS_INVEditPropertiesChange();
    void FormShow();
    void FormActivate() override;

protected:
    void FormFirstShown() override { FormShow(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FormClose() override;
    // The checker of the report's period answers; one checker serves a whole check.
    QString ruleMessage(int ruleId) override;
    void checkStarted() override;
    void checkEnded() override;
    // A broken row is red and bold; a read-only row that passes is shown as read-only again.
    void setRowMark(const QString &row, Editor::RowMark mark) override;
    Common::OwnerEditor ownerEditor() const override { return Common::OwnerEditor::Editor2011; }
    QStringList *relatedRows() override { return &FRelatedRows; }

private:
    void buildLayout();
    // The large buttons "Загрузить", "Выгрузить" and "Удалить" of the main window run table 3.1's
    // commands while this editor is the active window.
    void bindInvalidButtons();
    void FormCreate();
    void applyLayout(int year, int quarter);
    std::unique_ptr<IEditControl2011> ownControl();
    std::unique_ptr<Editor::CheckerChoice> m_choice;
    std::unique_ptr<IEditControl2011> m_control;
    QStringList FRelatedRows;
    bool FShown = false;
};

// A detail grid as the form has it: the columns shown, the fields summed in its footer (in that
// order) and the bands over its columns.
struct DetailGridForm {
    QStringList columns;
    QStringList footerSums;
    std::vector<Platform::Ui::GridBand> bands;
};
// The classification-unit grid and a payment-order grid of the form; the 2015 editor's grids are
// the same.
const DetailGridForm &unitGridForm2011();
const DetailGridForm &paymentGridForm2011();

// The editor of the editions up to 2014 as the report list opens it.
void registerEditor2011Window(Core::WindowRegistry &registry);

} // namespace Report4::Edition2011

#pragma once

#include <report4/common/report_source_data_sets.h>
#include <report4/common/rule_table.h>
#include <spreadsheet/sheets/template_filler.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <memory>
#include <vector>

class QAction;
class QToolBar;
class QWidget;

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}
namespace Platform::Print {
class PreparedReport;
}
namespace Spreadsheet::Sheets {
class TDbSSDataSet;
class TSSBackEnds;
} // namespace Spreadsheet::Sheets
namespace Report4Xml::Dialog {
class TDMXML2KRV;
}

namespace Report4::Editor {

class TEditionEditor;

// A data set of the main data module, as the command tables name it.
using ModuleDataSet = Platform::Db::DataSet Core::TDM::*;

// What the print and designer commands use for one reporting period. Template names are files of
// the program's TEMPLATE folder.
struct PeriodCommands {
    QStringList printTemplates;  // the print's parts, each appended to the ones before
    QString designTemplate;      // the template the designer command opens
    QString spreadsheetTemplate; // the template of the spreadsheet print
    QString passwordSetting;     // the setting that holds the designer password (no built-in value)
};

// A data set the spreadsheet template is filled from: its alias in the template, the named range
// its rows go to (none: the sheet data), and the periods whose print takes it. A source is added
// the first time a print of such a period runs, and stays for the window's life.
struct SheetSource {
    QString alias;
    ModuleDataSet dataSet;
    QString range;
    Common::Period period = Common::Period::Always;
};

// The figures a payment transfer writes into the report row from the orders of the database.
using PaymentFigures = void (*)(Core::TDM &dm, int reportId, Platform::Db::DataSet &f4Edit);
// The two transfers of the form: table 1 line 16 (S2R29, S2R30, S2R26 and the totals) and table 7
// line 12 (T7R29C1, T7R30C1, T7R31C1 and the totals).
void transferTable1Line16(Core::TDM &dm, int reportId, Platform::Db::DataSet &f4Edit);
void transferTable7Line12(Core::TDM &dm, int reportId, Platform::Db::DataSet &f4Edit);

// One grid of payment orders with its tool bar: the orders, the text put before each date that
// lies outside the period, and the figures carried into the report. `name` ends the names of
// the bar and of its transfer command ("72": barPayment72, actTrans72).
struct PaymentTransfer {
    QString name;
    ModuleDataSet orders;
    QString linePrefix;
    PaymentFigures figures;
};

// An edition's command table. The rows by period are searched in order, the first that holds
// the report's period wins (the last row usually holds every period). The print reopens its data
// sets, their display off while the templates are prepared; the spreadsheet print posts the sets
// being edited, commits, and reopens its sets for the current report, their display off while the
// template is filled.
struct CommandTable {
    std::vector<std::pair<Common::Period, PeriodCommands>> periods;
    std::vector<ModuleDataSet> printReopened;
    std::vector<SheetSource> sheetSources;
    std::vector<ModuleDataSet> sheetPosted;
    std::vector<ModuleDataSet> sheetReopened;
    std::vector<PaymentTransfer> payments; // one tool bar each

    // The row of the period; an empty one when no row holds it.
    PeriodCommands commands(int year, int quarter) const;
};

// The editor's commands: the full check, the print of the period's templates into one preview,
// the spreadsheet print, the designer (the template opened in the desktop's editor after the
// password), the report file with the hand-over to signing, and the carry-over of each payment
// grid's orders into the report row. One object per editor window, owned by it; its actions are children of
// it, so that the main window finds them by name (actFRPrint, actFRDesign, actCreateXML ...).
class TEditionCommands : public QObject {
    Q_OBJECT
public:
    TEditionCommands(TEditionEditor &editor, const CommandTable &table);
    ~TEditionCommands() override;

    // The window's toolbar: "Проверить КС"; "Печать..." with its items; "Выгрузить в XML Ф-4".
    QToolBar *makeToolBar(QWidget *parent);
    // The tool bar of the table's payment grid `index`: delete, cancel, refresh, "Перенести данные
    // в отчет", post.
    QToolBar *makePaymentToolBar(QWidget *parent, int index = 0);

    PeriodCommands periodCommands() const;

    // The path of a template of the program's TEMPLATE folder.
    static QString templatePath(const QString &name);

    void actCreateXMLExecute();
    void actFRPrintExecute();
    void actFRDesignExecute();
    // The orders of the table's payment grid `index` into the report row, when every dated order
    // lies in the period.
    void transferPayments(int index);
    // The period's spreadsheet template filled from the report, its foreigners, patents and
    // contracts, and shown in the spreadsheet program unsaved.
    void actPrtExcelExecute();

    QAction *actFRPrint, *actPrtExcel, *actFRDesign, *actCreateXML;
    // The commands of one payment tool bar.
    struct PaymentCommands {
        QAction *transfer, *remove, *cancel, *refresh, *post;
    };
    std::vector<PaymentCommands> payments; // in the order of the table's grids
    // The transfers of tables 1 and 7 where the edition has them (actTrans11, actTrans72).
    QAction *actTrans11 = nullptr, *actTrans72 = nullptr;

    // Asks for the designer password; false when cancelled. Tests replace it.
    std::function<bool(QString &password)> askPassword;
    // Shows the prepared print; tests replace it (to save it as PDF).
    std::function<void(const Platform::Print::PreparedReport &)> showPrint;
    // The spreadsheet programs of the spreadsheet print; the program's own table when null.
    const Spreadsheet::Sheets::TSSBackEnds *spreadsheetBackEnds = nullptr;
    // The spreadsheet print's template report: the report row as the multi-sheet "dsF4Edit", the
    // table's sources added as their periods are printed.
    Spreadsheet::Sheets::TSSTemplateReport xlReport;

private:
    TEditionEditor &m_editor;
    const CommandTable &m_table;
    DataSetReportSource m_source;
    DataModuleSigningHandoff m_handoff;
    Report4Xml::Dialog::TDMXML2KRV *m_xml = nullptr; // owned by the editor window
    Spreadsheet::Sheets::TDbSSDataSet &sheetDataSet(Platform::Db::DataSet &dataSet);
    std::vector<std::unique_ptr<Spreadsheet::Sheets::TDbSSDataSet>> m_sheetDataSets;
};

} // namespace Report4::Editor

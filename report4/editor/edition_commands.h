#pragma once

#include <report4/common/report_source_data_sets.h>
#include <spreadsheet/sheets/template_filler.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QToolBar;
class QWidget;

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

// What the print and designer commands use for one reporting period. Template names are files of
// the program's TEMPLATE folder.
struct PeriodCommands {
    QStringList printTemplates;  // the print's parts, each appended to the ones before
    QString designTemplate;      // the template the designer command opens
    QString spreadsheetTemplate; // the template of the spreadsheet print
    QString passwordSetting;     // the setting that holds the designer password (no built-in value)
};

// An edition's commands by period.
using CommandTable = std::function<PeriodCommands(int year, int quarter)>;

// The editor's commands: the full check, the print of the period's two templates into one
// preview, the designer (the template opened in the desktop's editor after the password), the
// report file with the hand-over to signing, and the carry-over of the payment orders of table 2
// into the report row. One object per editor window, owned by it; its actions are children of
// it, so that the main window finds them by name (actFRPrint, actFRDesign, actCreateXML ...).
class TEditionCommands : public QObject {
    Q_OBJECT
public:
    TEditionCommands(TEditionEditor &editor, CommandTable table);
    ~TEditionCommands() override;

    // The window's toolbar: "Проверить КС"; "Печать..." with its items; "Выгрузить в XML Ф-4".
    QToolBar *makeToolBar(QWidget *parent);
    // The payment orders' toolbar: delete, cancel, refresh, "Перенести данные в отчет", post.
    QToolBar *makePaymentToolBar(QWidget *parent);

    PeriodCommands periodCommands() const;

    // The path of a template of the program's TEMPLATE folder.
    static QString templatePath(const QString &name);

    void actCreateXMLExecute();
    void actFRPrintExecute();
    void actFRDesignExecute();
    void actTrans72Execute();
    // The period's spreadsheet template filled from the report, its foreigners, patents and
    // contracts, and shown in the spreadsheet program unsaved.
    void actPrtExcelExecute();

    QAction *actFRPrint, *actPrtExcel, *actFRDesign, *actCreateXML, *actTrans72;
    QAction *actPayDelete, *actPayCancel, *actPayRefresh, *actPayPost;

    // Asks for the designer password; false when cancelled. Tests replace it.
    std::function<bool(QString &password)> askPassword;
    // Shows the prepared print; tests replace it (to save it as PDF).
    std::function<void(const Platform::Print::PreparedReport &)> showPrint;
    // The spreadsheet programs of the spreadsheet print; the program's own table when null.
    const Spreadsheet::Sheets::TSSBackEnds *spreadsheetBackEnds = nullptr;
    // The spreadsheet print's template report: the report row as the multi-sheet "dsF4Edit",
    // "dsInOst" into "RInv", "dsPatent" into "RPat", and "dsF4Dogov" into "RDOG" once printed.
    Spreadsheet::Sheets::TSSTemplateReport xlReport;

private:
    TEditionEditor &m_editor;
    CommandTable m_table;
    DataSetReportSource m_source;
    DataModuleSigningHandoff m_handoff;
    Report4Xml::Dialog::TDMXML2KRV *m_xml = nullptr; // owned by the editor window
    Spreadsheet::Sheets::TDbSSDataSet &sheetDataSet(Platform::Db::DataSet &dataSet);
    std::vector<std::unique_ptr<Spreadsheet::Sheets::TDbSSDataSet>> m_sheetDataSets;
};

} // namespace Report4::Editor

#pragma once

#include <report4/common/rule_table.h>

#include <QString>
#include <QStringList>

#include <vector>

// The spreadsheet forms of the editions up to 2014 and their cell maps: which template a period
// takes, how its sheets are laid out, and where each value of the report goes in it. GUI-free; the
// office export and the spreadsheet print read it, the template generator draws from it.
namespace Report4::Edition2011 {

// The four forms, one per edition of the printed form.
enum class OfficeEdition { Y2011, Y2012, Y2013Q2, Y2014 };

// A run of one-character boxes: the field whose trimmed text fills it and the number of boxes.
struct BoxRun {
    QString field;
    int boxes = 0;
    QString caption;
};

// A sheet of a form: its position, name and heading, the fields whose values it receives (in the
// order of their lines in the map) and a box run of its own below the page header (the OKVED codes
// of table 1 and of section II from the second quarter of 2013).
struct OfficePage {
    int sheet = 0;
    QString name;
    QString heading;
    QStringList links;
    BoxRun ownBoxes;
};

// Where the DATA sheet is had: added by the export at its position, or in the template, hidden.
struct OfficeForm {
    OfficeEdition edition;
    Common::Period period;
    QString templateName; // a file of the program's TEMPLATE folder
    int dataSheet;
    bool dataInTemplate;
    int invalidSheet = 4;
    int patentSheet = -1; // -1: the form has no table of patents
};

const std::vector<OfficeForm> &officeForms2011();
// The form of the period; null for a year before 2011, which has none.
const OfficeForm *officeForm2011(int year, int quarter);
const OfficeForm &officeForm2011(OfficeEdition edition);
// The template of the spreadsheet print of the period: a year before 2011 takes the 2011 form.
QString spreadsheetTemplate2011(int year, int quarter);
// The spreadsheet print's templates by period, in the order the command table searches them.
std::vector<std::pair<Common::Period, QString>> spreadsheetTemplates2011();

// The title page's box runs in the order of their lines, and its value links.
std::vector<BoxRun> titleBoxes2011(OfficeEdition edition);
// Every sheet of the form but DATA, the title page first; sheet 0 carries the title's value links.
std::vector<OfficePage> officePages2011(OfficeEdition edition);
// The three runs of the header of every sheet after the title page.
std::vector<BoxRun> pageHeaderBoxes2011();

// Cells of the forms (A1 names), by the layout rule the templates are drawn with.
namespace OfficeLayout {
inline constexpr int kColumns = 120;       // A to DP
inline constexpr int kTitleBoxRow = 4;     // the first box run of the title page
inline constexpr int kTitleCaptionCols = 30; // A to AD
inline constexpr int kTitleValueCol = 31;  // AF
inline constexpr int kHeaderRow = 2;       // the page header of the other sheets
inline constexpr int kHeadingRow = 4;
inline constexpr int kOwnBoxRow = 5;
inline constexpr int kColumnHeadRow = 6;
inline constexpr int kFirstLinkRow = 7;
inline constexpr int kPageValueCol = 78;   // CA
inline constexpr int kLastCol = 117;       // DN
inline constexpr int kBoxWidth = 3;        // columns of one box
// The first column of each header run: registration number, additional code, subordination code.
inline constexpr int kHeaderBoxCols[3] = {12, 53, 92};
inline constexpr int kHeaderCaptionCols[3] = {0, 43, 84};

// The receiving cell of the value link `index` of a sheet.
QString linkCell(int sheet, int index, int titleBoxRuns);
int linkRow(int sheet, int index, int titleBoxRuns);
// The box cells of a run starting at a column of a row.
QStringList boxCells(int row, int firstCol, int boxes);
} // namespace OfficeLayout

// The order in which the export writes the report row into the DATA sheet: the fields with fixed
// places there at their positions (ID at 1 … UPOLN at 449), the others in the data set's order in
// the free positions. A field the data set lacks keeps its place empty.
QStringList dataSheetOrder2011(const QStringList &reportFields);
// The DATA cell of a field: column p of row 2 for the position p up to 256, else column p − 256 of
// row 4; empty when the order does not hold it. Names are matched without regard to case.
QString dataCell2011(const QStringList &order, const QString &field);

// Appends the map of the edition: the value-link lines ("sheet#cell#DATA cell#FIELD#") and then the
// character-cell lines ("sheet#FIELD#box#…#").
void fillOfficeCells2011(OfficeEdition edition, const QStringList &order, QStringList &linkCells,
                         QStringList &charCells);

} // namespace Report4::Edition2011

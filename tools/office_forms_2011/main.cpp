// Writes the four flat ODF spreadsheet forms of the editions up to 2014 into a folder.
#include <core/data/main_data_module.h>
#include <report4/common/report_data_sets.h>
#include <report4/edition2011/office_cells_2011.h>
#include <report4/edition2011/tables_2011.h>
#include <spreadsheet/sheets/spreadsheet.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using namespace Report4::Edition2011;
using namespace Report4::Edition2011::OfficeLayout;
using Spreadsheet::Sheets::ColumnName;

QString esc(QString t) {
    return t.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;")).replace(u'"', QLatin1String("&quot;"));
}

struct Cell {
    int span = 1;
    QString style;
    QString text;
    QString formula;
};

// One sheet as rows of cells by column (1-based rows, 0-based columns).
class Sheet {
public:
    QString name;
    bool hidden = false;
    std::map<int, std::map<int, Cell>> rows;
    std::map<int, QString> rowStyles;

    void put(int row, int col, int span, const QString &style, const QString &text = {}, const QString &formula = {}) {
        rows[row][col] = {span, style, text, formula};
    }
    void boxes(int row, int firstCol, int count, const QString &field) {
        // A box is three cells ruled as one, not merged: a text longer than the first box runs on
        // over the empty boxes after it, where a merged box would cut it off.
        for (int i = 0; i < count; ++i) {
            const int col = firstCol + i * kBoxWidth;
            put(row, col, 1, i == 0 ? QStringLiteral("ceBoxFirst") : QStringLiteral("ceBox"),
                i == 0 ? QStringLiteral("[dsF4Edit.%1]").arg(field) : QString());
            put(row, col + 1, 1, QStringLiteral("ceBoxMid"));
            put(row, col + 2, 1, QStringLiteral("ceBoxEnd"));
        }
    }

    QString xml() const {
        QString s;
        QTextStream o(&s);
        o << "  <table:table table:name=\"" << esc(name) << "\" table:style-name=\"" << (hidden ? "taHidden" : "ta1") << "\">\n";
        o << "   <table:table-column table:style-name=\"co\" table:number-columns-repeated=\"" << kColumns << "\"/>\n";
        int last = rows.empty() ? 0 : rows.rbegin()->first;
        for (int r = 1; r <= last; ++r) {
            const auto st = rowStyles.find(r);
            o << "   <table:table-row table:style-name=\"" << (st == rowStyles.end() ? QStringLiteral("ro") : st->second) << "\">";
            const auto it = rows.find(r);
            int col = 0;
            if (it != rows.end())
                for (const auto &[c, cell] : it->second) {
                    if (c > col)
                        o << "<table:table-cell table:number-columns-repeated=\"" << (c - col) << "\"/>";
                    o << "<table:table-cell table:style-name=\"" << cell.style << "\"";
                    if (cell.span > 1)
                        o << " table:number-columns-spanned=\"" << cell.span << "\" table:number-rows-spanned=\"1\"";
                    if (!cell.formula.isEmpty())
                        o << " table:formula=\"" << esc(cell.formula) << "\" office:value-type=\"float\" office:value=\"0\"";
                    else if (!cell.text.isEmpty())
                        o << " office:value-type=\"string\"";
                    o << ">";
                    if (!cell.text.isEmpty())
                        o << "<text:p>" << esc(cell.text) << "</text:p>";
                    o << "</table:table-cell>";
                    if (cell.span == 2)
                        o << "<table:covered-table-cell/>";
                    else if (cell.span > 2)
                        o << "<table:covered-table-cell table:number-columns-repeated=\"" << (cell.span - 1) << "\"/>";
                    col = c + cell.span;
                }
            if (col < kColumns)
                o << "<table:table-cell table:number-columns-repeated=\"" << (kColumns - col) << "\"/>";
            o << "</table:table-row>\n";
        }
        o << "  </table:table>\n";
        return s;
    }
};

// A box shows its character a box's middle from the left: the first box of a run also takes the
// whole field in the spreadsheet print, as text (a year stays its digits, not a number too wide for
// the box) running on over the boxes after it. The date cells of the tables show day.month.year,
// their amounts two decimals.
const char *kStyles = R"(<office:automatic-styles>
  <number:date-style style:name="N1"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
  <number:number-style style:name="N2"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
  <number:text-style style:name="N9"><number:text-content/></number:text-style>
  <style:style style:name="co" style:family="table-column"><style:table-column-properties style:column-width="2.3mm"/></style:style>
  <style:style style:name="ro" style:family="table-row"><style:table-row-properties style:row-height="5.5mm" style:use-optimal-row-height="false"/></style:style>
  <style:style style:name="roT" style:family="table-row"><style:table-row-properties style:row-height="12mm" style:use-optimal-row-height="false"/></style:style>
  <style:style style:name="roL" style:family="table-row"><style:table-row-properties style:row-height="8mm" style:use-optimal-row-height="false"/></style:style>
  <style:style style:name="roH" style:family="table-row"><style:table-row-properties style:row-height="22mm" style:use-optimal-row-height="false"/></style:style>
  <style:style style:name="ta1" style:family="table" style:master-page-name="Default"><style:table-properties table:display="true"/></style:style>
  <style:style style:name="taHidden" style:family="table" style:master-page-name="Default"><style:table-properties table:display="false"/></style:style>
  <style:style style:name="ceTitle" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="middle"/><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="11pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="ceCap" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="middle" fo:border="0.06pt solid #000000"/><style:text-properties fo:font-size="8pt"/></style:style>
  <style:style style:name="ceLabel" style:family="table-cell"><style:table-cell-properties style:vertical-align="middle"/><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-size="8pt"/></style:style>
  <style:style style:name="ceHead" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="middle" fo:border="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="8pt" fo:font-weight="bold"/></style:style>
  <style:style style:name="ceNum" style:family="table-cell"><style:table-cell-properties fo:border="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="7pt"/></style:style>
  <style:style style:name="ceVal" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="middle" fo:border="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-size="9pt"/></style:style>
  <style:style style:name="ceAmount" style:family="table-cell" style:data-style-name="N2"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="middle" fo:border="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="end"/><style:text-properties fo:font-size="9pt"/></style:style>
  <style:style style:name="ceText" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="middle" fo:border="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="start"/><style:text-properties fo:font-size="9pt"/></style:style>
  <style:style style:name="ceDate" style:family="table-cell" style:data-style-name="N1"><style:table-cell-properties style:vertical-align="middle" fo:border="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="center"/><style:text-properties fo:font-size="9pt"/></style:style>
  <style:style style:name="ceBoxFirst" style:family="table-cell" style:data-style-name="N9"><style:table-cell-properties style:vertical-align="middle" fo:border-left="0.06pt solid #000000" fo:border-top="0.06pt solid #000000" fo:border-bottom="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="start" fo:margin-left="2.3mm"/><style:text-properties fo:font-size="10pt" style:font-name="Liberation Mono"/></style:style>
  <style:style style:name="ceBox" style:family="table-cell"><style:table-cell-properties style:vertical-align="middle" fo:border-left="0.06pt solid #000000" fo:border-top="0.06pt solid #000000" fo:border-bottom="0.06pt solid #000000"/><style:paragraph-properties fo:text-align="start" fo:margin-left="2.3mm"/><style:text-properties fo:font-size="10pt" style:font-name="Liberation Mono"/></style:style>
  <style:style style:name="ceBoxMid" style:family="table-cell"><style:table-cell-properties fo:border-top="0.06pt solid #000000" fo:border-bottom="0.06pt solid #000000"/></style:style>
  <style:style style:name="ceBoxEnd" style:family="table-cell"><style:table-cell-properties fo:border-right="0.06pt solid #000000" fo:border-top="0.06pt solid #000000" fo:border-bottom="0.06pt solid #000000"/></style:style>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="210mm" fo:page-height="297mm" style:print-orientation="portrait" fo:margin-top="10mm" fo:margin-bottom="10mm" fo:margin-left="10mm" fo:margin-right="10mm" style:scale-to-X="1" style:scale-to-Y="0"/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1"><style:header style:display="false"/><style:footer style:display="false"/></style:master-page></office:master-styles>
)";

void pageHeader(Sheet &s) {
    const std::vector<BoxRun> runs = pageHeaderBoxes2011();
    for (int k = 0; k < 3; ++k) {
        const int captionEnd = kHeaderBoxCols[k] - 1;
        s.put(kHeaderRow, kHeaderCaptionCols[k], captionEnd - kHeaderCaptionCols[k], QStringLiteral("ceLabel"), runs[size_t(k)].caption);
        s.boxes(kHeaderRow, kHeaderBoxCols[k], runs[size_t(k)].boxes, runs[size_t(k)].field);
    }
    s.rowStyles[kHeaderRow] = QStringLiteral("roL");
}

// A table filled row by row from a data set: headings, column numbers, the one data row (a named
// range the spreadsheet print repeats) and the totals row.
struct Column {
    int first, last;
    const char16_t *heading;
    const char *field;
    bool amount;
};

void rowTable(Sheet &s, int dataRow, const std::vector<Column> &cols, const char *alias) {
    s.rowStyles[dataRow - 2] = QStringLiteral("roH");
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column &c = cols[i];
        const int span = c.last - c.first + 1;
        s.put(dataRow - 2, c.first, span, QStringLiteral("ceHead"), QString::fromUtf16(c.heading));
        s.put(dataRow - 1, c.first, span, QStringLiteral("ceNum"), QString::number(i + 1));
        const bool date = c.field && QByteArray(c.field).contains("DATE");
        s.put(dataRow, c.first, span, c.amount ? QStringLiteral("ceAmount") : date ? QStringLiteral("ceDate") : QStringLiteral("ceText"),
              c.field ? QStringLiteral("[%1.%2]").arg(QLatin1String(alias), QLatin1String(c.field)) : QString());
    }
    // The totals: every amount column summed over the rows above, however many the print made.
    const int amountFrom = std::find_if(cols.begin(), cols.end(), [](const Column &c) { return c.amount; })->first;
    s.put(dataRow + 1, cols[0].first, amountFrom - cols[0].first, QStringLiteral("ceHead"), QStringLiteral("Итого"));
    for (const Column &c : cols)
        if (c.amount)
            s.put(dataRow + 1, c.first, c.last - c.first + 1, QStringLiteral("ceAmount"), {},
                  QStringLiteral("of:=SUM(OFFSET([.%1%2];0;0;ROW()-%2;1))").arg(ColumnName(c.first)).arg(dataRow));
}

// The caption of a field's line: the editor's row caption in the form's first quarter, else the
// field's display label, else its name.
QString captionOf(const QString &field, OfficeEdition edition, const QHash<QString, QString> &labels) {
    static const std::map<OfficeEdition, std::pair<int, int>> firstQuarter{
        {OfficeEdition::Y2011, {2011, 1}}, {OfficeEdition::Y2012, {2012, 1}},
        {OfficeEdition::Y2013Q2, {2013, 2}}, {OfficeEdition::Y2014, {2014, 1}}};
    const auto [year, quarter] = firstQuarter.at(edition);
    const QString label = labels.value(field.toUpper());
    QString caption = label;
    const Report4::Editor::EditionRow *row = Report4::Editor::rowOfField(editorRows2011(), field);
    // A row named after the field that shows another one (vgrKRVDEBT shows KRVDEBTC).
    for (const Report4::Editor::EditionRow &r : editorRows2011())
        if (!row && r.name.compare(QStringLiteral("vgr") + field, Qt::CaseInsensitive) == 0)
            row = &r;
    if (row)
        caption = Report4::Editor::rowCaption(*row, year, quarter, label);
    return caption.trimmed().isEmpty() ? field : caption.trimmed();
}

QString formXml(OfficeEdition edition, const QHash<QString, QString> &labels) {
    const OfficeForm &form = officeForm2011(edition);
    const std::vector<BoxRun> titleRuns = titleBoxes2011(edition);
    const int runs = int(titleRuns.size());
    QString body;
    for (const OfficePage &p : officePages2011(edition)) {
        Sheet s;
        s.name = p.name;
        if (p.sheet == 0) {
            s.put(1, 0, kLastCol + 1, QStringLiteral("ceTitle"), p.heading);
            s.rowStyles[1] = QStringLiteral("roT");
            for (int j = 0; j < runs; ++j) {
                const int row = kTitleBoxRow + j;
                s.put(row, 0, kTitleCaptionCols, QStringLiteral("ceCap"), titleRuns[size_t(j)].caption);
                s.boxes(row, kTitleValueCol, titleRuns[size_t(j)].boxes, titleRuns[size_t(j)].field);
                s.rowStyles[row] = QStringLiteral("roL");
            }
        } else {
            pageHeader(s);
            s.put(kHeadingRow, 0, kLastCol + 1, QStringLiteral("ceTitle"), p.heading);
            s.rowStyles[kHeadingRow] = QStringLiteral("roT");
            if (!p.ownBoxes.field.isEmpty()) {
                s.put(kOwnBoxRow, 0, kPageValueCol, QStringLiteral("ceCap"), p.ownBoxes.caption);
                s.boxes(kOwnBoxRow, kPageValueCol, p.ownBoxes.boxes, p.ownBoxes.field);
                s.rowStyles[kOwnBoxRow] = QStringLiteral("roL");
            }
            if (!p.links.isEmpty()) {
                s.put(kColumnHeadRow, 0, kPageValueCol, QStringLiteral("ceHead"), QStringLiteral("Наименование показателя"));
                s.put(kColumnHeadRow, kPageValueCol, kLastCol + 1 - kPageValueCol, QStringLiteral("ceHead"), QStringLiteral("Значение"));
            }
        }
        const int valueCol = p.sheet == 0 ? kTitleValueCol : kPageValueCol;
        const int captionCols = p.sheet == 0 ? kTitleCaptionCols : kPageValueCol;
        for (int i = 0; i < p.links.size(); ++i) {
            const int row = linkRow(p.sheet, i, runs);
            const QString &f = p.links[i];
            s.put(row, 0, captionCols, QStringLiteral("ceCap"), captionOf(f, edition, labels));
            s.put(row, valueCol, kLastCol + 1 - valueCol, p.sheet == 0 ? QStringLiteral("ceText") : QStringLiteral("ceVal"),
                  QStringLiteral("[dsF4Edit.%1]").arg(f));
            if (p.sheet == 0 && f == u"VNAME")
                s.rowStyles[row] = QStringLiteral("roL");
        }
        if (p.sheet == form.invalidSheet)
            rowTable(s, 14,
                     {{1, 5, u"№ п/п", nullptr, false},
                      {6, 47, u"Фамилия, имя, отчество работника-инвалида", "FIO", false},
                      {48, 58, u"Дата выдачи справки МСЭ", "MSEDATE", false},
                      {59, 69, u"Срок действия справки МСЭ", "MSEDATEF", false},
                      {70, 81, u"Сумма выплат с начала года", "S", true},
                      {82, 93, u"в том числе за первый месяц", "S1", true},
                      {94, 105, u"второй месяц", "S2", true},
                      {106, 117, u"третий месяц", "S3", true}},
                     "dsInvalid");
        if (p.sheet == form.patentSheet)
            rowTable(s, 17,
                     {{1, 4, u"№ п/п", nullptr, false},
                      {5, 15, u"Номер патента", "NUM", false},
                      {16, 40, u"Вид предпринимательской деятельности", "lPatName", false},
                      {41, 51, u"Дата начала действия патента", "PATDATE", false},
                      {52, 62, u"Дата окончания действия патента", "PATDATEF", false},
                      {63, 86, u"Сумма выплат с начала года", "S", true},
                      {87, 96, u"в том числе за первый месяц", "S1", true},
                      {97, 106, u"второй месяц", "S2", true},
                      {107, 114, u"третий месяц", "S3", true}},
                     "dsPatent");
        body += s.xml();
    }
    if (form.dataInTemplate) {
        Sheet data;
        data.name = QStringLiteral("DATA");
        data.hidden = true;
        body += data.xml();
    }
    QString ranges;
    const QString invSheet = officePages2011(edition)[size_t(form.invalidSheet)].name;
    ranges += QStringLiteral("   <table:named-range table:name=\"RInv\" table:base-cell-address=\"$'%1'.$B$14\" "
                             "table:cell-range-address=\"$'%1'.$B$14:.$DN$14\"/>\n").arg(invSheet);
    if (form.patentSheet >= 0) {
        const QString patSheet = officePages2011(edition)[size_t(form.patentSheet)].name;
        ranges += QStringLiteral("   <table:named-range table:name=\"RPat\" table:base-cell-address=\"$'%1'.$B$17\" "
                                 "table:cell-range-address=\"$'%1'.$B$17:.$DK$17\"/>\n").arg(patSheet);
    }
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- The spreadsheet form of the quarterly report, %1; drawn by tools/office_forms_2011 from the
     edition's cell map. The convention is in README.md. -->
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 %2 <office:body><office:spreadsheet>
%3  <table:named-expressions>
%4  </table:named-expressions>
 </office:spreadsheet></office:body></office:document>
)")
        .arg(form.templateName.chopped(4), QString::fromLatin1(kStyles), body, ranges);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velgor-office-forms-2011 <TEMPLATE folder>\n");
        return 2;
    }
    Core::TDM dm;
    Report4::setupReportDataSets(dm);
    QHash<QString, QString> labels;
    for (int i = 0; i < dm.dsF4Edit.fieldCount(); ++i) {
        const auto &f = dm.dsF4Edit.field(i);
        if (f.displayLabel() != f.name())
            labels.insert(f.name().toUpper(), f.displayLabel().trimmed());
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const OfficeForm &form : officeForms2011()) {
        QFile out(dir.filePath(form.templateName.chopped(4) + QStringLiteral(".fods")));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        out.write(formXml(form.edition, labels).toUtf8());
    }
    return 0;
}

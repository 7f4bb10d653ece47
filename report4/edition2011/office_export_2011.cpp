#include "office_export_2011.h"

#include "editor_window_2011.h"

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/ui/error_net.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>
#include <platform/text/decimal.h>
#include <platform/text/delphi_format.h>
#include <platform/text/value_convert.h>
#include <spreadsheet/sheets/data_set_source.h>
#include <spreadsheet/sheets/db_data_set.h>
#include <spreadsheet/sheets/writer.h>

#include <QAction>
#include <QDate>

#include <map>
#include <QDir>

namespace Report4::Edition2011 {

namespace {

using Platform::Db::DataSet;
using namespace Spreadsheet::Sheets;

// The fields of table 3.1 and of the patents, one per column from the table's first column; BSP
// (one blank) fills the columns of a merged block after its first.
const char *const kInvalidFields =
    "FIO, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, "
    "BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, MSEDATE, "
    "BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, MSEDATEF, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, "
    "S, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP,  BSP,S1, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, "
    "BSP,S2, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP,S3";
const char *const kPatentFields =
    "NUM, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP,lPatName, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, "
    "BSP,BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, PATDATE, BSP, BSP, BSP, BSP, BSP, "
    "BSP, BSP, BSP, BSP, BSP, PATDATEF, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, S, BSP, BSP, BSP, BSP, "
    "BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP, BSP,  S1, BSP, BSP, "
    "BSP, BSP, BSP, BSP, BSP, BSP, BSP, S2, BSP, BSP, BSP, BSP, BSP, BSP, BSP, S3, S3, S3, S3, S3";

// A table filled from its data set: the first data row, the columns of each merged block (the
// running number's first), the columns of the totals and the cell the export starts at.
struct RowTable {
    int firstRow; // 1-based
    std::vector<std::pair<int, int>> blocks;
    std::vector<int> totals;
    const char *fields;
};

const RowTable kInvalidTable{14,
                             {{1, 5}, {6, 47}, {48, 58}, {59, 69}, {70, 81}, {82, 93}, {94, 105}, {106, 117}},
                             {70, 82, 94, 106},
                             kInvalidFields};
const RowTable kPatentTable{17,
                            {{1, 4}, {5, 15}, {16, 40}, {41, 51}, {52, 62}, {63, 86}, {87, 96}, {97, 106}, {107, 114}},
                            {63, 87, 97, 107},
                            kPatentFields};

// The fields whose values print inside the words on the number of recipients.
bool isRecipientCount(const QString &field) {
    static const QStringList counts{QStringLiteral("S3QCASE"), QStringLiteral("S3QCASE2"), QStringLiteral("S3QCASE3"),
                                    QStringLiteral("S3QCASE4"), QStringLiteral("S3RCP7"),   QStringLiteral("S3RCP71"),
                                    QStringLiteral("S3RCP72")};
    return counts.contains(field);
}

class Export {
public:
    Export(TSpreadSheet &sheet, const OfficeExportInput &in, const OfficeForm &form)
        : m_sheet(sheet), m_in(in), m_form(form) {}

    void selectCell(int sheetIndex, const QString &cell) {
        m_sheet.SelectSheet(sheetIndex);
        m_sheet.SelectByName(cell);
    }
    void writeText(int sheetIndex, const QString &cell, const QString &text) {
        selectCell(sheetIndex, cell);
        const TSSRect r = m_sheet.GetSelectionRect();
        m_sheet.SetCellValue(r.Left, r.Top, text);
    }
    QString readText(int sheetIndex, const QString &cell) {
        selectCell(sheetIndex, cell);
        const TSSRect r = m_sheet.GetSelectionRect();
        return Platform::Text::VariantToText(m_sheet.GetCellValue(r.Left, r.Top), Platform::Text::DecimalSeparator());
    }

    // The value links and the character cells. The DATA sheet's four rows are read in one call and
    // the cells of each sheet written while it is the active one: the same cells get the same texts
    // as by a selection, a read and a write per line, with a fraction of the calls.
    void linksAndBoxes() {
        m_sheet.SelectSheet(m_form.dataSheet);
        const TSSVarArray data = m_sheet.GetRangeBlock(m_sheet.GetRangeByRect(SSRect(0, 0, 255, 3))).value<TSSVarArray>();
        auto dataText = [&](const QString &cell) {
            TSSRect r;
            if (ParseA1Reference(cell, &r) && r.Left < 256 && r.Top < 4 && data.dimensions() == 2)
                return Platform::Text::VariantToText(data.at(r.Left, r.Top), Platform::Text::DecimalSeparator());
            return readText(m_form.dataSheet, cell);
        };
        std::map<int, std::vector<std::pair<QString, QString>>> writes; // sheet → (cell, text) in line order
        for (const QString &line : m_in.linkCells) {
            const QStringList t = line.split(u'#');
            if (t.size() < 5)
                throw ESSError(QStringLiteral("Неверная строка карты ячеек: %1").arg(line));
            const QString &field = t[3];
            QString v = dataText(t[2]);
            if ((v.isEmpty() || v == u"0") && field != u"LIKV")
                v = QStringLiteral("-");
            if (isRecipientCount(field))
                v = QStringLiteral("(количество получателей (") + v + QStringLiteral("))");
            writes[t[0].toInt()].emplace_back(t[1], v);
        }
        for (const QString &line : m_in.charCells) {
            QStringList t = line.split(u'#');
            t.removeLast();
            if (t.size() < 3)
                throw ESSError(QStringLiteral("Неверная строка карты ячеек: %1").arg(line));
            auto &cells = writes[t[0].toInt()];
            const QString &field = t[1];
            const QString text = officeFieldText(m_in.report, field).trimmed();
            const bool skipDots = field == u"VOKVED" || field == u"OKVED1" || field == u"VOKVED1";
            qsizetype c = 0;
            for (qsizetype k = 2; k < t.size(); ++k) {
                if (text.isEmpty()) {
                    cells.emplace_back(t[k], QStringLiteral(" "));
                    continue;
                }
                if (skipDots && c < text.size() && text[c] == u'.')
                    ++c; // one dot skipped per box: the form prints the dots
                cells.emplace_back(t[k], c < text.size() ? QString(text[c]) : QStringLiteral(" "));
                ++c;
            }
        }
        // Each sheet's cells in one read and one write of the rectangle around them: the other cells of
        // the rectangle (captions and boxes of the form, no formulas) go back as they were.
        for (const auto &[sheetIndex, cells] : writes) {
            std::vector<std::tuple<int, int, QString>> at;
            TSSRect rect{};
            for (const auto &[cell, text] : cells) {
                TSSRect r;
                if (!ParseA1Reference(cell, &r))
                    throw ESSError(QStringLiteral("Неверная ссылка на ячейку: %1").arg(cell));
                rect = at.empty() ? SSRect(r.Left, r.Top, r.Left, r.Top) : UnionRect(rect, SSRect(r.Left, r.Top, r.Left, r.Top));
                at.emplace_back(r.Left, r.Top, text);
            }
            m_sheet.SelectSheet(sheetIndex);
            TSSVarArray block = m_sheet.GetRangeBlock(m_sheet.GetRangeByRect(rect)).value<TSSVarArray>();
            if (block.dimensions() != 2 || block.length(0) != rect.Right - rect.Left + 1 ||
                block.length(1) != rect.Bottom - rect.Top + 1)
                throw ESSError(QStringLiteral("Не прочитан лист %1 шаблона").arg(sheetIndex));
            for (const auto &[col, row, text] : at)
                block.at(block.low(0) + col - rect.Left, block.low(1) + row - rect.Top) = text;
            m_sheet.PutArray(rect.Left, rect.Top, block);
        }
    }

    void rowTable(TSSWriter &writer, DataSet &ds, int sheetIndex, const RowTable &table) {
        m_sheet.SelectSheet(sheetIndex);
        writer.WithHeader = false;
        writer.SetAutoWidth = false;
        writer.OnAfterData = nullptr;
        const int n = ds.isActive() ? ds.RecordCount() : 0;
        const int totalsRow = table.firstRow + std::max(n, 1);
        if (n == 0) {
            for (size_t b = 1; b < table.blocks.size(); ++b)
                writeText(sheetIndex, CellName(table.blocks[b].first, table.firstRow - 1), QString());
            for (int col : table.totals)
                writeText(sheetIndex, CellName(col, totalsRow - 1), QString());
            return;
        }
        InsertRowsAt(m_sheet, CellName(0, table.firstRow - 2), n - 1, true);
        // The new rows take the template row's look and its merged blocks by copies that double the
        // rows done each time, in place of merging each block of each row; then the rows' values go
        // in by one export and their numbers by one write.
        const int templateRow = table.firstRow - 1 + n - 1; // 0-based, the last of the n rows
        const int left = table.blocks.front().first, right = table.blocks.back().second;
        if (n > 1) {
            m_sheet.CopyRange(sheetIndex, SSRect(left, templateRow, right, templateRow), sheetIndex, left,
                              table.firstRow - 1);
            for (int done = 1; done < n - 1; done *= 2) {
                const int count = std::min(done, n - 1 - done);
                m_sheet.CopyRange(sheetIndex, SSRect(left, table.firstRow - 1, right, table.firstRow - 2 + count),
                                  sheetIndex, left, table.firstRow - 1 + done);
            }
        }
        TDbSSDataSet source(ds);
        ds.First();
        ISSWriterSourcePtr src;
        MakeDataSetSource(&source, QStringLiteral("frEditF4"), 0, n, QString::fromLatin1(table.fields), false, src);
        writer.Export(src, CellName(table.blocks[1].first, table.firstRow - 1), false);
        TSSVarArray numbers = TSSVarArray::make2(1, n);
        for (int i = 0; i < n; ++i)
            numbers.at(0, i) = double(i + 1);
        m_sheet.PutArray(table.blocks[0].first, table.firstRow - 1, numbers);
        const char *sums[] = {"SUMM1", "SUMM2", "SUMM3", "SUMM4"};
        for (size_t k = 0; k < table.totals.size(); ++k)
            writeText(sheetIndex, CellName(table.totals[k], totalsRow - 1), officeFieldText(ds, QLatin1String(sums[k])));
    }

private:
    TSpreadSheet &m_sheet;
    const OfficeExportInput &m_in;
    const OfficeForm &m_form;
};

// Writes a block of report fields into two rows of the DATA sheet: their names in the first, in one
// call, and the values below by one export. The sheet stays hidden, so the writer's header labels
// (overwritten by the names at once) and its column fitting are left out: they took most of the
// export's time.
void dataRows(TSSWriter &writer, TSpreadSheet &sheet, TDbSSDataSet &source, const QStringList &names, int headerRow) {
    TSSVarArray header = TSSVarArray::make2(int(names.size()), 1);
    for (int i = 0; i < names.size(); ++i)
        header.at(i, 0) = names[i];
    sheet.PutArray(0, headerRow - 1, header);
    ISSWriterSourcePtr src;
    MakeDataSetSource(&source, QStringLiteral("frEditF4"), 0, 1, names.join(QStringLiteral(", ")), false, src);
    writer.WithHeader = false;
    writer.SetAutoWidth = false;
    writer.Export(src, CellName(0, headerRow), false);
}

// The message of a failure: the spreadsheet layer's and the database's own texts, else what the
// exception says.
QString failureText(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ESSError &e) {
        return e.message();
    } catch (const Platform::Db::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("неизвестная ошибка");
    }
}

} // namespace

TOfficeExportCommand::TOfficeExportCommand(TfrEditF4 &editor) : QObject(&editor), m_editor(editor) {
    setObjectName(QStringLiteral("officeExport"));
    actPrtOO1 = new QAction(QStringLiteral("Печать в Open Office "), this);
    actPrtOO1->setObjectName(QStringLiteral("actPrtOO1"));
    Platform::Ui::onTriggered(actPrtOO1, this, [this] { actPrtOO1Execute(); });
}

void TOfficeExportCommand::actPrtOO1Execute() {
    Core::TDM &dm = m_editor.dm();
    // A value typed into the report and not posted yet would be lost when the export reopens the
    // report row: it is posted first, as the persons of table 3.1 are.
    if (dm.dsF4Edit.isEditing())
        dm.dsF4Edit.Post();
    if (dm.dsInvalid.isEditing())
        dm.dsInvalid.Post();
    Platform::Ui::TryCommit(dm.Transact, false);
    for (DataSet *ds : {&dm.dsInvalid, &dm.dsPatent}) {
        ds->Close();
        ds->setParam(QStringLiteral("ID_F4"), Core::CurrentReportId);
        ds->Open();
    }
    std::exception_ptr failure;
    {
        Platform::Ui::WaitCursor wait;
        try {
            m_editor.ExportIntoOO(spreadsheetBackEnds ? *spreadsheetBackEnds : defaultSpreadsheetBackEnds());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure)
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка при загрузке OpenOffice : ") + failureText(failure),
                                     QStringLiteral(" Внимание"), Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconInformation);
}

QString officeFieldText(DataSet &dataSet, const QString &field) {
    Platform::Db::Field &f = dataSet.FieldByName(field);
    const QVariant v = f.value();
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (Platform::Text::IsNumberKind(Platform::Text::ValueKindOf(v)))
        return Platform::Text::VariantToDecimal(v).toString(Platform::Text::DecimalSeparator());
    return f.asString();
}

void ExportReportIntoOffice(QObject *owner, const TSSBackEnds &backEnds, const QString &templateFolder,
                            const OfficeExportInput &in) {
    const OfficeForm *form = officeForm2011(in.year, in.quarter);
    if (!form)
        throw ESSError(QStringLiteral("печать в Open Office отчета ранее 2011 года не предусмотрена"));
    const QString path = QDir(templateFolder).filePath(form->templateName);
    TSSWriter writer(owner, backEnds);
    writer.OpenBook(path, true);
    bool controlsDisabled = false;
    try {
        TSpreadSheet &sheet = *writer.GetSpreadSheet();
        sheet.SetScreenUpdating(false);
        // The DATA sheet: the conditions are tried in this order and more than one may hold.
        if (in.year == 2011)
            AddSheet(sheet, QStringLiteral("DATA"), 10);
        if (in.year == 2012 || (in.year > 2012 && in.quarter == 1))
            AddSheet(sheet, QStringLiteral("DATA"), 13);
        if ((in.year == 2013 && in.quarter >= 2) || in.year > 2013)
            sheet.SetSheetVisible(QStringLiteral("DATA"), true);

        QStringList fields;
        for (int i = 0; i < in.report.fieldCount(); ++i)
            fields << in.report.field(i).name();
        const QStringList order = dataSheetOrder2011(fields);
        in.report.DisableControls();
        controlsDisabled = true;
        in.report.Close();
        in.report.Open();
        in.report.First();
        writer.OnAfterData = nullptr;

        TDbSSDataSet report(in.report);
        sheet.SelectSheet(form->dataSheet);
        dataRows(writer, sheet, report, order.mid(0, 256), 1);
        if (order.size() > 256)
            dataRows(writer, sheet, report, order.mid(256), 3);

        Export e(sheet, in, *form);
        e.linksAndBoxes();
        e.rowTable(writer, in.invalid, form->invalidSheet, kInvalidTable);
        if (in.year > 2013)
            e.rowTable(writer, in.patent, form->patentSheet, kPatentTable);

        sheet.SetSheetVisible(QStringLiteral("DATA"), false);
        sheet.SelectSheet(0);
        sheet.SetAppVisible(true);
    } catch (...) {
        if (controlsDisabled)
            in.report.EnableControls();
        try {
            writer.GetSpreadSheet()->CloseDocument();
        } catch (...) {
            // The first failure is the one the user reads.
        }
        writer.Abandon();
        throw;
    }
    in.report.EnableControls();
    writer.Disconnect();
}

} // namespace Report4::Edition2011

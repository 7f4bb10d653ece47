#include "grid_xlsx.h"

#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <spreadsheet/sheets/workbook.h>
#include <spreadsheet/sheets/xlsx_file.h>

#include <QHeaderView>

#include <algorithm>

namespace Spreadsheet::Grid {

void SaveGridXlsx(const Platform::Ui::DbGrid &grid, const Platform::Db::DataSet &ds, const QString &sheetName,
                  const QString &path) {
    namespace S = Spreadsheet::Sheets;
    S::SSWorkbook book;
    book.sheets.emplace_back();
    S::SSSheet &sheet = book.sheets.back();
    sheet.name = sheetName;
    const QHeaderView *header = grid.horizontalHeader();
    const QAbstractItemModel *model = grid.model();
    S::SSCellStyle bold;
    bold.fontStyle = S::SSBold;
    bold.wrap = true;
    const int headerStyle = book.internStyle(bold);
    S::SSCellStyle date;
    date.numberFormat = QStringLiteral("dd.mm.yyyy");
    const int dateStyle = book.internStyle(date);
    int col = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        S::SSCell &h = sheet.cellRef(col, 0);
        h.value = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole);
        h.style = headerStyle;
        const Platform::Db::Field &f = ds.field(logical);
        const std::vector<int> &records = grid.rows()->records();
        for (size_t line = 0; line < records.size(); ++line) {
            const int row = records[line];
            QVariant v = f.valueAt(row);
            if (!v.isValid() || v.isNull())
                continue;
            S::SSCell &c = sheet.cellRef(col, int(line) + 1);
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                c.value = v;
                c.style = dateStyle;
            } else if (f.type() == Platform::Db::ColumnInfo::Type::Text) {
                c.value = v.toString();
            } else {
                c.value = f.textAt(row);
            }
        }
        if (sheet.columnWidths.size() <= size_t(col))
            sheet.columnWidths.resize(size_t(col) + 1, -1);
        sheet.columnWidths[size_t(col)] = std::max(8.43, header->sectionSize(logical) / 7.0);
        ++col;
    }
    S::saveXlsx(book, path);
}

} // namespace Spreadsheet::Grid

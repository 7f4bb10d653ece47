#include "back_ends.h"

#include "xlsx_backend.h"

namespace Spreadsheet::Sheets {

std::unique_ptr<TSpreadSheet> TSSBackEnds::make(TSSBackEndKind kind) const
{
    const auto it = m_factories.find(kind);
    if (it == m_factories.end())
        throw ESSheet(kind == TSSBackEndKind::Excel ? QStringLiteral("TSSExcel: Excel не найден")
                                                    : QStringLiteral("TSSOCalc: OLE OpenCalc не найден"));
    return it->second();
}

void registerSpreadsheetBackEnds(TSSBackEnds &backEnds)
{
    backEnds.add(TSSBackEndKind::Excel, [] { return std::make_unique<TSSExcel>(); });
}

const TSSBackEnds &defaultSpreadsheetBackEnds()
{
    static const TSSBackEnds table = [] {
        TSSBackEnds t;
        registerSpreadsheetBackEnds(t);
        return t;
    }();
    return table;
}

} // namespace Spreadsheet::Sheets

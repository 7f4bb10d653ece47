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

namespace {

std::map<TSSBackEndKind, TSSBackEnds::Factory> &addedBackEnds()
{
    static std::map<TSSBackEndKind, TSSBackEnds::Factory> added;
    return added;
}

TSSBackEnds &defaultTable()
{
    static TSSBackEnds table = [] {
        TSSBackEnds t;
        registerSpreadsheetBackEnds(t);
        return t;
    }();
    return table;
}

} // namespace

void registerSpreadsheetBackEnds(TSSBackEnds &backEnds)
{
    backEnds.add(TSSBackEndKind::Excel, [] { return std::make_unique<TSSExcel>(); });
    for (const auto &[kind, factory] : addedBackEnds())
        backEnds.add(kind, factory);
}

void addSpreadsheetBackEnd(TSSBackEndKind kind, TSSBackEnds::Factory factory)
{
    addedBackEnds()[kind] = factory;
    defaultTable().add(kind, std::move(factory));
}

const TSSBackEnds &defaultSpreadsheetBackEnds()
{
    return defaultTable();
}

} // namespace Spreadsheet::Sheets

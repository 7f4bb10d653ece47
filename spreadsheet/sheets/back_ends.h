#pragma once

#include "spreadsheet.h"

#include <functional>
#include <map>
#include <memory>

namespace Spreadsheet::Sheets {

// The spreadsheet programs the writer can drive.
enum class TSSBackEndKind { Excel, Calc };

// The back ends by program: one factory per program, filled by registerSpreadsheetBackEnds.
// A program without a factory cannot be reached: making its back end raises ESSheet (-1) with
// that back end's message, as a program that is not installed would.
class TSSBackEnds {
public:
    using Factory = std::function<std::unique_ptr<TSpreadSheet>()>;
    void add(TSSBackEndKind kind, Factory factory) { m_factories[kind] = std::move(factory); }
    std::unique_ptr<TSpreadSheet> make(TSSBackEndKind kind) const;

private:
    std::map<TSSBackEndKind, Factory> m_factories;
};

// Fills the table: the .xlsx back end for Excel, and every back end added with
// addSpreadsheetBackEnd.
void registerSpreadsheetBackEnds(TSSBackEnds &backEnds);
// A back end of a library of its own joins here, at program start: it reaches the default table
// and every table filled after.
void addSpreadsheetBackEnd(TSSBackEndKind kind, TSSBackEnds::Factory factory);
// The table registerSpreadsheetBackEnds fills, made once.
const TSSBackEnds &defaultSpreadsheetBackEnds();

} // namespace Spreadsheet::Sheets

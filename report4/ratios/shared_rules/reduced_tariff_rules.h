#pragma once

// The tables with which a payer shows its right to a reduced tariff, as every edition from the
// second quarter of 2013 words them: the accredited IT organisation (tariff 091), the payer whose
// income is determined under article 346.15 (tariff 121) and the non-profit organisation (tariff
// 151). The editions number the tables and the rules apart and differ in a few bounds; the fields,
// places and texts are the same.
#include <report4/common/rule_table.h>

#include <platform/text/decimal.h>

#include <cstdint>
#include <vector>

namespace Report4::Common::SharedRules {

// A figure the rules require above 0: read against `bound` with `cmp`.
struct Positive {
    Cmp cmp = Cmp::Ge;
    Platform::Text::Decimal bound;
};

// The IT organisation's table: rows 1 to 3 in columns 3 and 4, the shares of row 4 and the
// register entry of row 5. `before` and `from` tell the register date against the cut-off
// (before it, an empty date included, or on or after it), `dated` and `undated` whether the date
// is filled; `yearBefore` is the year of the cut-off's text "01.10.<year>".
struct ItTable {
    const char16_t *table = u""; // "Таблица 4.2"
    int zeros[6] = {};           // rows 1 to 3, column 3 then column 4 of each
    int workersBefore = 0, workersFrom = 0;
    int minimumWorkers = 7;
    int headcount = 0;
    const char16_t *headcountText = u""; // the whole text, the cut-off's date added
    int incomeBefore[2] = {};            // rows 2 and 3 of column 3
    int incomeFrom[2] = {};              // rows 2 and 3 of column 4
    int shareBefore = 0, shareFrom = 0;
    int partOfWhole[2] = {}; // row 3 against row 2, columns 3 and 4
    // The register entry's ratios keep their ids in every edition.
    int dateNotExpected = 12421101, dateRequired = 12421102, numberRequired = 12421103, numberNotExpected = 12421104;
    Cond before, from, dated, undated;
    ValueFn yearBefore = nullptr;
};
std::vector<CompareRule> itTableRules(const ItTable &t);

// The table of tariff 121: rows 1 and 2 empty under another code, both positive and row 2 not
// above row 1 under it, and the share of row 3 at least 70.
struct IncomeTable {
    const char16_t *table = u""; // "Таблица 4.3"
    int zeros[2] = {};
    Compare zeroMode = Compare::Tolerant;
    int positive[2] = {};
    Positive positiveBound;
    int partOfWhole = 0;
    int share = 0;
    Compare shareMode = Compare::Exact;
};
std::vector<CompareRule> incomeTableRules(const IncomeTable &t);

// The table of tariff 151: rows 1 to 4 of columns 3 and 4 empty under another code (read as the
// cells of the edition's map or as the editor's values), rows 2 to 4 together not above row 1,
// column 4 empty outside the fourth quarter, row 1 column 3 positive and the share of row 5
// column 3 at least 70 under the code.
struct NonProfitTable {
    const char16_t *table = u""; // "Таблица 4.4"
    int zeros[8] = {};           // rows 1 to 4 of column 3, then of column 4
    bool zerosAsCells = false;
    int partsOfWhole[2] = {};    // columns 3 and 4
    int yearEnd[4] = {};         // rows 1 to 4 of column 4
    Cond notFourthQuarter;
    int positive = 0;
    bool positiveAsCell = false;
    Positive positiveBound;
    int share = 0;
    Compare shareMode = Compare::Exact;
};
std::vector<CompareRule> nonProfitTableRules(const NonProfitTable &t);

} // namespace Report4::Common::SharedRules

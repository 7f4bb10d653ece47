#pragma once

// The rows of the 2011 numbering as the checkers that share it hold them: a rule with the
// editions that hold it and the values edition A lists as read. The 2012 checker may take single
// rows of these tables.
#include "equal_f4_2011.h"

#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Report4::Common {

struct EditionRule {
    std::uint8_t editions = Editions2011::All;
    CompareRule rule;
    std::vector<const char16_t *> cells;
    // A field of the previous-period data set (ID_PREV_YEAR, ID_PREV_F4): in edition A, while it
    // reads below 1 the rule holds and lists nothing; its values are listed only past that test.
    const char16_t *pastTest = nullptr;
};

QStringList cellNames(const std::vector<const char16_t *> &cells);

// The rows of several tables, one table after the other.
std::vector<EditionRule> joinedRows(std::initializer_list<std::vector<EditionRule> (*)()> parts);

// The report has a report of the previous quarter (ID_PREV_F4 of the previous period, 1 or more).
Cond hasPrevQuarterReport();

// The rows of each part of the 2011 numbering, every edition's rows of an id in turn.
std::vector<EditionRule> titleAndTables12Rows2011();
std::vector<EditionRule> table3And5Rows2011();
std::vector<EditionRule> tables6To9Rows2011();

// Registers the rows that `edition` holds: edition A lists their cells, a row with a test on
// the previous period through that test.
void registerEditionRows2011(EditionRules &rules, std::uint8_t edition, std::vector<EditionRule> rows);

} // namespace Report4::Common

#pragma once

#include <QString>

#include <span>

namespace Benefits {

// One stored column of the benefit case table BD_HL.
struct CaseColumn {
    const char *name;
    bool writable; // written by the case record's update statement
};

// Every stored column of BD_HL, in the order of the table.
std::span<const CaseColumn> caseColumns();

} // namespace Benefits

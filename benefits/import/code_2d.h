#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <span>

namespace Benefits::Import {

// One position of a 2D-code layout: the element it carries and its declared width (not enforced).
struct Code2DPosition {
    QLatin1String name;
    int width;
};

// The layout of version "01" (58 positions) and of versions "04" and "05" (70 positions).
// Position p (from 1) is field p + 5 of the record; position 1 is the version itself.
std::span<const Code2DPosition> Code2DLayout01();
std::span<const Code2DPosition> Code2DLayout04();

// The layout a version names; empty for any other version.
std::span<const Code2DPosition> code2DLayout(const QString &version);

// The benefit type of a record as received: REASON1 "05" gives "2", "04" or "07" give "6", any
// other value, and a version without a layout, "1".
QString code2DBenefitType(const QString &record);

// The transfer lines of one record (fields separated by "!", without "~"): BATCH_NO "007",
// DOC_TYPE with the benefit type, then one case line for each position of the record's layout
// that has an entry in the line map, its value the field of the trimmed record (empty past its
// end), repaired by RepairUtf8Lines. A value of the wrong form (CheckTemp1Value; the certificate
// number is required) is refused with Platform::Text::OutsideTextError.
QStringList code2DLines(const QString &record);

} // namespace Benefits::Import

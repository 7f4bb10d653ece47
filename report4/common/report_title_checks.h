#pragma once

#include <QString>

#include <functional>

// The title-page checks of the quarterly report row made before each post in the editor of the
// editions up to 2014: the insurer's codes normalised, and warnings about missing or malformed
// values. The checks never refuse the post.
namespace Report4 {

// The title values as texts (a null column as an empty text).
struct ReportTitle {
    QString VNAME, WRO, VCEO, TAXTYPE, TAXTYPE2, TAXTYPE3, VKPS_NUM, VDOP_NUM, VREG_NUM, VINN, VKPP, VOGRN,
        VOKVED;
};

struct ReportTitleFindings {
    // Each finding's message followed by "\n\r" twice; empty when nothing was found.
    QString warning;
    // TAXTYPE set TAXTYPE2 in a period whose editor re-checks rule 120009 on its row.
    bool recheckTaxType2 = false;
};

// An OKVED code with full stops in its third and sixth places: 7 characters give "12.45.7", 5 or
// 6 give "12.45", 4 give "12.4"; other lengths, and codes whose first two characters are blank,
// stay as they are. tooShort is set (and the code returned empty) when the first two
// characters hold one non-blank character only.
QString normaliseOkved(const QString &code, bool *tooShort);

// Corrects title in place and collects the findings: the empty tariff parts TAXTYPE2 and TAXTYPE3
// become "00"; when quiet, that is all. label gives a field's display label by name.
ReportTitleFindings checkReportTitle(ReportTitle &title, int year, int quarter, bool quiet,
                                     const std::function<QString(const QString &field)> &label);

} // namespace Report4

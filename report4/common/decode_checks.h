#pragma once

#include <QString>
#include <QVariant>

// The checks of one classification unit of the quarterly report against the report's own
// injury-insurance figures, made before the unit row is posted. They only find; the caller shows
// the text and posts the row.
namespace Report4 {

// The unit's values (a null column as an invalid QVariant).
struct DecodeUnit {
    QVariant OKVED, RATE_MIS, RATE_DEC, RATE_INC;
};

// The report row's values.
struct DecodeReport {
    QVariant VOKVED, RATE_MIS, RATE_DEC, RATE_INC, IS_BUDJET;
};

struct DecodeFindings {
    QString text;  // empty when everything agrees
    QString okved; // the unit's code, normalised in the editions up to 2014
};

// Editions up to 2014: the unit's code normalised (okvedLabel names it in the finding), discounts
// and surcharges only on the main code, and with checkF4Decode the main unit's discount and
// surcharge equal to the report's.
DecodeFindings CheckDecodeRow(const DecodeUnit &unit, const DecodeReport &report, bool checkF4Decode,
                              const QString &okvedLabel);
// 2015 and 2016: the main unit's tariff, discount and surcharge equal to the report's (a budget
// insurer's tariff may also be 0.2), the other units without discount and surcharge. The
// report's value in a finding is written with the regional decimal separator.
DecodeFindings CheckDecodeRow2015(const DecodeUnit &unit, const DecodeReport &report);
DecodeFindings CheckDecodeRow2016(const DecodeUnit &unit, const DecodeReport &report);
// 2017 and later: nothing to find.
DecodeFindings CheckDecodeRow2017(const DecodeUnit &unit, const DecodeReport &report);

// The check of the report's edition by its YEAR_NUM.
DecodeFindings checkDecodeRowOfYear(int year, const DecodeUnit &unit, const DecodeReport &report,
                                    bool checkF4Decode, const QString &okvedLabel);

} // namespace Report4

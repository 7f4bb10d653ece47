#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}

// The calculated fields of the quarterly report row: line totals, percentages and the display
// strings of the printed form, computed from the stored columns whenever the row is calculated.
namespace Report4 {

// The row being calculated, by field name: stored columns and the calculated fields set earlier
// in the same run. A null value is an invalid QVariant.
class ReportCalcRow {
public:
    virtual ~ReportCalcRow() = default;
    virtual QVariant value(const QString &name) = 0;
    virtual void setValue(const QString &name, const QVariant &value) = 0;
};

// The two payment-order steps, which read the database: table 1 line 16 and table 7 line 12.
// Either may be empty (nothing is filled then).
struct ReportPaymentSteps {
    std::function<void()> t1p16;
    std::function<void()> t7p12;
};

// Computes every calculated field of the row in the order of the printed form, branching on the
// row's own YEAR_NUM and QUART_NUM. Money is added exactly in four decimals and written as
// Currency, counts as integers, a null input counts as 0; a percentage with a zero denominator
// and a field of an edition branch not taken are left alone (null). An error (a cell missing from
// a cell map, a database error of a payment step) stops the run: the later fields stay null.
void computeReportFields(ReportCalcRow &row, const ReportPaymentSteps &steps);

// The OnCalcFields handler of dsF4Edit: computeReportFields over the data set's row, the
// payment steps run against CurrentReportId in the module's Transact.
void dsF4EditCalcFields(Core::TDM &dm, Platform::Db::DataSet &dataSet);

} // namespace Report4

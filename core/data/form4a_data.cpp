/*
 * Fills the calculated fields of the F4a data set, commits after a deletion and names the data set
 * its report prints from.
 */
#include "main_data_module.h"

#include <platform/db/data_set.h>
#include <platform/ui/query_services.h>

namespace Core {

namespace {

// A missing or null field counts as zero, so an empty column does not spoil a sum.
double amount(const Platform::Db::DataSet &ds, const QString &name) {
    const Platform::Db::Field *f = ds.findField(name);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

} // namespace

void TDM::dsF4aAfterDelete(Platform::Db::DataSet &) { Platform::Ui::TryCommit(Transact, false); }

void TDM::dsF4aEditCalcFields(Platform::Db::DataSet &ds) {
    double payments = 0;
    for (int n = 1; n <= 12; ++n)
        payments += amount(ds, QStringLiteral("T1SD") + QString::number(n));
    // Summed once because the pair is both T2CALC3 and a part of T2CALC9: with T2SD1 = 10, T2SD4 =
    // 3, T2SD5 = 2 and the rest empty, they become 5 and 15.
    const double childcare = amount(ds, QStringLiteral("T2SD4")) + amount(ds, QStringLiteral("T2SD5"));
    const double total = amount(ds, QStringLiteral("T2SD1")) + amount(ds, QStringLiteral("T2SD2")) + childcare +
        amount(ds, QStringLiteral("T2SD6")) + amount(ds, QStringLiteral("T2SD7")) + amount(ds, QStringLiteral("T2SD8"));
    ds.FieldByName(QStringLiteral("T1CALC13")).setValue(payments);
    ds.FieldByName(QStringLiteral("T2CALC3")).setValue(childcare);
    ds.FieldByName(QStringLiteral("T2CALC9")).setValue(total);
}

ReportPrintSource TDM::F4aPrintSource() { return {QStringLiteral("frxDBRepF4a"), &dsRepF4a, true}; }

} // namespace Core

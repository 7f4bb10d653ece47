#pragma once

#include <platform/db/data_set.h>

namespace Core {
class TDM;
}

namespace Benefits {

// The excluded periods of a case (DB_PERIODS_EXCL, parameter id_hl, on the main transaction) and
// the list of their kinds (on the lookup transaction), which the period's VID_EXCL shows. A period
// is saved only while a case editor is open and only inside the release from work of the edited
// case (dsEditHL); each save is committed retaining.
struct ExcludedPeriodSets {
    explicit ExcludedPeriodSets(Core::TDM &dm);
    Platform::Db::DataSet dsVid_EXCL;
    Platform::Db::DataSet dsPERIODS_EXCL;
};

// The pair of the main data module, made on first use; it lives as long as the module.
ExcludedPeriodSets &excludedPeriods(Core::TDM &dm);

} // namespace Benefits

#pragma once

#include <QtPlugin>

#include <cstdint>

namespace Platform::Ui {

// The ten data-set commands of the shared toolbar. Next comes before Prior on purpose: the codes
// are the ones every window answers to.
enum class DataSetCommand : std::uint8_t {
    First = 0,
    Next = 1,
    Prior = 2,
    Last = 3,
    Insert = 4,
    Delete = 5,
    Edit = 6,
    Post = 7,
    Cancel = 8,
    Refresh = 9,
};

constexpr int kDataSetCommandCount = 10;

// Implemented by every list, journal, book and editor window: the main data module passes each
// toolbar command to the active MDI child through it. A window decides which commands it accepts
// now (IsActionEnabled) and performs them (ExecuteAction). Windows found through qobject_cast, so
// an implementing QWidget declares Q_INTERFACES(Platform::Ui::IDataSetActionTarget).
class IDataSetActionTarget {
public:
    virtual ~IDataSetActionTarget() = default;
    virtual bool IsActionEnabled(std::uint8_t code) = 0;
    virtual void ExecuteAction(std::uint8_t code) = 0;
};

} // namespace Platform::Ui

#define IDataSetActionTarget_iid "{B15BD23E-0AAB-4AF9-A4E2-D7DEF31543E6}"
Q_DECLARE_INTERFACE(Platform::Ui::IDataSetActionTarget, IDataSetActionTarget_iid)

#pragma once

#include <QString>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}

// What the report row's posting and the detail handlers need of the open editor of the editions up
// to 2014: whether its page control shows the title page, and the re-check of one rule on one of
// its rows. The editor window implements it; the handlers find it as the registry's frEditF4
// (openReportTitleEditor).
namespace Report4 {

class IReportTitleEditor {
public:
    virtual ~IReportTitleEditor() = default;
    virtual bool isTitlePageShown() const = 0;
    virtual void HintShow(const QString &rowName, int ruleId, bool keepHint) = 0;
};

// The BeforePost handler of dsF4Edit: the stored copies of the computed totals and debts, the
// 2011 executive-body code padded to four digits, and in the title page of the older editor the
// title corrections and one box of warnings (caption "Внимание"). Nothing here refuses the post.
void dsF4EditBeforePost(Platform::Db::DataSet &dataSet);

// The OnSetText handlers of NUMCORR and NUMDOT: the typed number padded with zeros to 3 (2)
// digits, or cut to them with a message; then the field's own conversion.
void dsF4EditNUMCORRSetText(Platform::Db::DataSet &dataSet, const QString &text);
void dsF4EditNUMDOTSetText(Platform::Db::DataSet &dataSet, const QString &text);

// The OnChange handlers of S2R27 and T7R27C1, the amounts beside the payment orders of table 1
// line 16 and table 7 line 12: the row's calculation that follows the change reads the orders'
// figures from the database again (an error there ends the change), and then the row is
// refreshed, which posts it with the new amount and reads it back. The refresh waits until the
// field change has finished, so that it never replaces the edit buffer the change still works on.
void dsF4EditS2R27Change(Platform::Db::DataSet &dataSet);
void dsF4EditT7R27C1Change(Platform::Db::DataSet &dataSet);

// Sets the handlers above on dsF4Edit.
void setupReportPosting(Core::TDM &dm);

} // namespace Report4

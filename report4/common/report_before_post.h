#pragma once

#include <QString>

#include <functional>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}

// What the report row's posting needs of the open editor of the editions up to 2014: whether its
// page control shows the title page, and the re-check of one rule on one of its rows.
namespace Report4 {

class IReportTitleEditor {
public:
    virtual ~IReportTitleEditor() = default;
    virtual bool isTitlePageShown() const = 0;
    virtual void HintShow(const QString &rowName, int ruleId, bool keepHint) = 0;
};

// How the posting finds that editor: null when it is not open. Unset, no editor is ever open.
void setReportTitleEditorLookup(std::function<IReportTitleEditor *()> lookup);

// The BeforePost handler of dsF4Edit: the stored copies of the computed totals and debts, the
// 2011 executive-body code padded to four digits, and in the title page of the older editor the
// title corrections and one box of warnings (caption "Внимание"). Nothing here refuses the post.
void dsF4EditBeforePost(Platform::Db::DataSet &dataSet);

// The OnSetText handlers of NUMCORR and NUMDOT: the typed number padded with zeros to 3 (2)
// digits, or cut to them with a message; then the field's own conversion.
void dsF4EditNUMCORRSetText(Platform::Db::DataSet &dataSet, const QString &text);
void dsF4EditNUMDOTSetText(Platform::Db::DataSet &dataSet, const QString &text);

// Sets the handlers above on dsF4Edit.
void setupReportPosting(Core::TDM &dm);

} // namespace Report4

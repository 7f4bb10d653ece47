#pragma once

#include <QList>
#include <QString>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
}

// The main data module's data sets of sick-leave certificates and their handlers.
namespace SickLeave {

// What the journal's deletion handlers reach of the open journal window: the ids of its selected
// rows in selection order, and its progress bar. The window registers itself while it lives.
class IElnJournalView {
public:
    virtual ~IElnJournalView() = default;
    virtual QList<int> SelectedIds() const = 0;
    // Progress 0 to 100 of a long command; -1 hides the bar.
    virtual void ShowProgress(int percent) = 0;
};
IElnJournalView *ElnJournalView();
void SetElnJournalView(IElnJournalView *view);

// Whether a certificate editor window exists (the after-post handler commits only then); the
// editor registers itself.
extern bool ElnEditorOpen;

// Gives dsELNJournal, dsELNEdit, dsELNTreats and dsSERV_DATA their statements, fields and
// handlers. Called once at start, before any of them is opened.
void setupElnDataSets(Core::TDM &dm);

// The journal's select. With the draft switch used (rebuilt), the author columns come from the
// certificate's author; drafts are listed only while shown, and "010" is red only while they are
// hidden.
QString ElnJournalSql(bool rebuilt, bool draftsShown);

// Handlers of the main data module's data sets. The journal's delete asks once and deletes
// exactly the selected certificates (the focused one when none is selected) with their
// treatment periods and care rows under a savepoint, all or none; it then commits retaining,
// re-reads the journal and ends the data set's own delete of the focused row (an abort), since
// that row may be one the user did not select.
void dsELNEditAfterPost(Core::TDM &dm, Platform::Db::DataSet &dataSet);
void dsELNJournalBeforeDelete(Core::TDM &dm, Platform::Db::DataSet &dataSet);
void dsELNJournalAfterDelete(Core::TDM &dm, Platform::Db::DataSet &dataSet);

} // namespace SickLeave

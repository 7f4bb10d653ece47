#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <span>

namespace Core {
class TDM;
}

namespace Benefits {

class TfrEditHL;

// The reference books and dialogs a pick opens.
enum class PickBook { None, MedOrg, Doctor, Chairman, Relative, Other, InsuredPerson, Insurer };
enum class PickVia { Book, List, EarlierCase, Documents };
// Where a written value comes from: the pick results, the medical organisation's address, or
// the n-th "~"-terminated field of PickedText.
enum class PickSource { Id, Id2, Text2, Text2AsId, MedOrgAddress, Part1, Part2, Part3 };
// How the record is finished after a pick or a clear: post and refresh the record, post and
// reopen the data set, or (the first relative) post, refresh, edit and post again.
enum class PickFinish { Reread, Reopen, PostTwice };
// The members whose course differs from their family's.
enum class PickOverride { None, ChildCareOrder, PaymentDetails, PreviousCertificate, Documents, ViewPerson, ViewInsurer };

struct PickWrite {
    const char *field = nullptr;
    PickSource source = PickSource::Id;
};

// One reference of a case that is chosen, not typed: its control (a row of vgrReglament or a
// control of page 0), what its first button opens, what it writes, how it finishes and what its
// second button clears.
struct CasePickMember {
    const char *control; // the row of vgrReglament or the control (object name) of page 0
    const char *shown;   // the field the control shows
    const char *handler;
    PickVia via;
    PickBook book;
    int kind;             // the list kind of the pick-from-list dialog
    const char *codes;    // its ListFindCodes
    const QString *list;  // the select text the list or book starts from (null: the book's own)
    const char *order;    // the order clause of a list
    std::array<PickWrite, 3> writes;
    PickFinish finish;
    const char *cleared;  // fields cleared by the second button, comma-separated (null: no button)
    PickOverride special;
};

std::span<const CasePickMember> casePickMembers();
// The member of a control or row (case-insensitive), or null.
const CasePickMember *casePickMember(const QString &control);

// A prepared showing of the pick-from-list dialog.
struct PickListRequest {
    int kind = 0;
    QString codes;
    int personId = 0;
    QString selectSql;
    QVariantMap params;
    QList<QPair<QString, QString>> captions; // field, caption
    QStringList hidden;
};

// What a pick shows. The editor's dialogs create the books and windows; a test answers in their
// place. Each call leaves the choice in the pick results of the run state (PickedId = 0: none).
class CasePickDialogs {
public:
    virtual ~CasePickDialogs() = default;
    // The list's query runs when the dialog opens: an error reaches the caller, no dialog shows.
    virtual void showList(const PickListRequest &request) = 0;
    // selectSql empty: the book's own list. relativeParent: the parent marker of the relatives book.
    virtual void showBook(PickBook book, const QString &selectSql, int relativeParent) = 0;
    virtual void showEarlierCases(const QString &selectSql, const QVariantMap &params) = 0;
    virtual void showDocuments(int personId, int caseId) = 0;
    // The child-care order's buttons change the limits of the base-days row.
    virtual void applyBaseDaysLimits() {}
};

// The list text of a member of the books or lists for the case now in dsEditHL.
QString casePickSelect(Core::TDM &dm, const CasePickMember &member, QVariantMap *params = nullptr);

// Runs button `button` (0 pick, 1 clear) of the member on the case record dsEditHL.
void RunCasePick(Core::TDM &dm, const CasePickMember &member, int button, CasePickDialogs &dialogs);

// Gives the editor's pick controls their buttons and binds them to their members; the row of
// the documents of a case shows their count.
void AttachCasePicks(TfrEditHL &editor, Core::TDM &dm);

} // namespace Benefits

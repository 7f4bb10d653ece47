#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Updater {

// One update found in the update folder: the header of a descriptor file (".upd").
struct TUpdateRecord {
    enum Kinds { Unknown = -1, Versioned = 0, Initial = 1, Final = 2 };

    QString FileName; // full path of the descriptor
    qint32 Task = -1;
    qint32 Kind = Unknown;
    qint32 BeginVersion = -1;
    qint32 EndVersion = -1;
    QString Caption; // upper-case

    bool isGlobal() const { return Kind == Initial || Kind == Final; }
};

using TUpdateList = std::vector<TUpdateRecord>;

// Reads the header sections ("[HEADER…") of a descriptor into a record whose fields start as
// given. Throws Platform::Db::Error for a file that cannot be read and for a TASK=, BEGINVERSION=
// or ENDVERSION= value that is not an integer.
void ReadUpdateHeader(const QString &fileName, TUpdateRecord &record);

// Run order: by BeginVersion (a stable selection sort), every initial update moved to the front
// (of several, the last one found comes first), every final update to the end in the order found.
void SortUpdates(TUpdateList &list);

// Sorts a list of more than one record, then: every two neighbours that are both versioned
// updates join (the later one begins where the earlier one ends). Fewer than two records join.
bool CheckVersionChain(TUpdateList &list);

// The name of an update in the lists: the kind's text, or "Обновление с версии B до E", with
// " (caption)" when the caption is not blank. The initial update is named by the caller's text
// (the pending names and the wizard's list name it differently).
QString UpdateDisplayName(const TUpdateRecord &record, const QString &initialText);

// Text of the integer a descriptor or operation key holds; throws Platform::Db::Error with the
// platform's conversion message when it is not one.
qint32 KeyInteger(const QString &text);

} // namespace Updater

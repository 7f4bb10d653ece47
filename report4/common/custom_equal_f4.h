#pragma once

#include "value_source.h"

#include <spreadsheet/result_list/data_list.h>

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <memory>

namespace Report4::Common {

// The common base of the control-ratio checkers of the 2015 and later editions. A checker is
// short-lived: made for one question (or one batch run) about the report on screen, asked, and
// freed. It reads the report at the moment of each question through its value source; the
// results of the rules it was asked are kept in one TDataList entry per rule id of the edition,
// in the order of the edition's rule table.
//
// Construction is two-step, as the virtual constructor of the original was: Create<T> builds the
// checker and then runs the edition's AttachRelatedList and FillRules, so a checker handed out
// already holds an empty message for each of its rule ids.
class TCustomEqualF4 {
public:
    virtual ~TCustomEqualF4() = default;
    TCustomEqualF4(const TCustomEqualF4 &) = delete;
    TCustomEqualF4 &operator=(const TCustomEqualF4 &) = delete;

    template <class Checker, class... Args>
    static std::unique_ptr<Checker> Create(IReportValueSource &source, int mode, Args &&...args) {
        std::unique_ptr<Checker> checker(new Checker(source, mode, std::forward<Args>(args)...));
        checker->AttachRelatedList();
        checker->FillRules(checker->FResults);
        return checker;
    }

    // Slot 0: a report value. Mode 1: the field of the data set as it is. Mode 2: the editor row
    // "vgr" + name ("vgrn" for the names of the old table 4 from the second quarter of 2013 on).
    virtual QVariant GetValue(ReportDataSet ds, QStringView fieldName);
    // Slot 1: a field of a data set; Null becomes 0.
    virtual QVariant GetFieldValue(ReportDataSet ds, QStringView fieldName);
    // Slot 2: the value of an editor row; a missing row throws "Компонент %s не найден".
    virtual QVariant GetRowValue(QStringView rowName);
    // Slot 3: mode 1 the field at position index - 5; mode 2 footer summary `index` of the grid.
    virtual QVariant GetSummaryValue(ReportDataSet ds, int index);
    // Slot 4: takes the owner editor's related-rows list when the owner is one the edition knows.
    virtual void AttachRelatedList() {}
    // Slot 5: one entry with an empty message per rule id.
    virtual void FillRules(Spreadsheet::ResultList::TDataList &list) {}
    // Slot 7: evaluates one rule and stores its message; the base answers empty.
    virtual void GetRuleMessage(int ruleId, QString &message) { message.clear(); }
    // Slot 8: with runAll every rule in table order first; then the stored messages that are not
    // empty, in table order.
    virtual void CollectMessages(QStringList &strings, bool runAll) {}

    int mode() const { return FMode; }
    bool hasPatents() const { return FHasPatents; }
    QStringList *relatedRows() const { return FRelatedRows; }
    IReportValueSource &source() const { return FSource; }

protected:
    TCustomEqualF4(IReportValueSource &source, int mode)
        : FSource(source), FMode(mode), FHasPatents(source.hasDataSet(ReportDataSet::Patent)) {}

    IReportValueSource &FSource; // not owned: the report's data sets, the editor, the database
    int FMode;
    bool FHasPatents;
    QStringList *FRelatedRows = nullptr; // not owned
    Spreadsheet::ResultList::TDataList FResults;
};

// The "vgr"/"vgrn" prefix of an editor row for a field, by the reporting period.
QString rowPrefixFor(QStringView fieldName, int reportYear, int reportQuarter);

} // namespace Report4::Common

#pragma once

#include <report4/common/map_f4.h>
#include <report4/common/rule_table.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace Report4::Editor {

// One row of a control ratio: a place on the printed form (table, row, column text) turned into
// an editor row name through the edition's cell map, or a row named directly.
struct RulePlace {
    int table = 0;
    int row = 0;
    const char16_t *column = u"";
    const char16_t *rowName = nullptr; // set: the row itself, the place is not looked up
};

class IRowMarks;

// How a row check treats a rule of the edition's table.
enum class RuleStep : std::uint8_t {
    Rule,         // a row of the rule (or a component of one) is checked and passes the answer on
    ReplacesHint, // as Rule, but a failing answer replaces the row's hint instead of adding a line
    Formula,      // the first place's row value `failsWhen` the second's, compared natively (an
                  // empty value counts 0); no checker is asked and the log is left alone
    Tariff,       // as Rule, with rows the provider gives when the check starts (none: not offered)
    Direct,       // the named row alone shows the rule, its earlier hint dropped (HintShow)
};

// A control ratio of an edition with the rows that take part in it, in the order in which the
// other rows are marked.
struct RuleRows {
    int ruleId = 0;
    std::vector<RulePlace> places;
    RuleStep step = RuleStep::Rule;
    Common::Cmp failsWhen = Common::Cmp::Lt;  // Formula
    const char16_t *message = u"";            // Formula: the text after the rule's marker
    QStringList (*rowsProvider)(const IRowMarks &marks) = nullptr; // Tariff: full row names
};

// A tariff step: the rows the provider gives when the check starts.
inline RuleRows tariffStep(int ruleId, QStringList (*provider)(const IRowMarks &marks)) {
    RuleRows r{ruleId, {}};
    r.step = RuleStep::Tariff;
    r.rowsProvider = provider;
    return r;
}
// A direct step: the rule shown on the named row alone.
inline RuleRows directStep(int ruleId, const char16_t *row) {
    RuleRows r{ruleId, {{0, 0, u"", row}}};
    r.step = RuleStep::Direct;
    return r;
}

// A rule with its places resolved to row names.
struct ResolvedRule {
    int ruleId = 0;
    QStringList rowNames;
    QStringList fields;        // each row name without its "vgr" prefix, when made by resolveRule(s)
    QSet<QString> upperNames;  // the row names in upper case, to find a row among them fast
    QStringList components;    // the cell map's components of the rows (GetRelatedFields), split
    QSet<QString> upperComponents;
    RuleStep step = RuleStep::Rule;
    Common::Cmp failsWhen = Common::Cmp::Lt;
    QString message;
    QStringList (*rowsProvider)(const IRowMarks &marks) = nullptr;
};

// A rule of those rows, with the cell map's components of each.
ResolvedRule resolveRule(int ruleId, const QStringList &rowNames, const Common::F4Map &map);
// Turns every place into its row name (GetCellRowName, current period). A place the map lacks
// throws the map's ReportError.
std::vector<ResolvedRule> resolveRules(const std::vector<RuleRows> &rules, const Common::F4Map &map);

// The lines of a hint or log text without those of one rule: the text is split at every carriage
// return, each piece trimmed (blanks and control characters), and the pieces whose text begins
// with the marker are dropped; the rest are joined by CR LF. Only the start of a line is the
// marker: a message may name another rule's id as an amount in brackets further on.
QString RemoveRuleLines(const QString &text, const QString &marker);
// Keeps the first occurrence of every name, in order.
void RemoveDuplicates(QStringList &list);
// The row name without its "vgrn" (or else "vgr") prefix, wherever it stands (found as written,
// removed in any case), compared without regard to case with each of the names; a name with
// neither prefix compares as the empty text.
bool RowNameInList(const QString &name, const QStringList &names);
// Blanks and control characters cut at both ends.
QString trimControls(const QString &text);

// The look of an editor row as the checks leave it.
enum class RowMark { Normal, ReadOnly, Broken };

// What the row checks need of the editor window: its data-bound editor rows, their hints and
// marks, the check log, the busy cursor and the command of the full check. Row names are the
// window's own (found without regard to case).
class IRowMarks {
public:
    virtual ~IRowMarks() = default;
    // The window's data-bound editor rows in component order.
    virtual QStringList editorRowNames() const = 0;
    // The name the window gives the row of that name (any case); empty when it has none.
    virtual QString findEditorRow(const QString &name) const = 0;
    virtual QString rowHint(const QString &row) const = 0;
    virtual void setRowHint(const QString &row, const QString &hint) = 0;
    virtual bool isReadOnlyRow(const QString &row) const = 0;
    virtual void setRowMark(const QString &row, RowMark mark) = 0;
    // The log as one text, lines separated by CR LF; setting it replaces every line.
    virtual QString logText() const = 0;
    virtual void setLogText(const QString &text) = 0;
    virtual void appendLogLine(const QString &line) = 0;
    virtual void clearLog() = 0;
    // Display updates of the detail grids (payment orders, contracts); calls nest.
    virtual void setDetailControlsEnabled(bool enabled) = 0;
    virtual void setCheckCommandEnabled(bool enabled) = 0;
    virtual void setBusy(bool busy) = 0;
    // Shown when the full check stops on an error.
    virtual void showCheckError(const QString &text) = 0;
    // The value a row shows (for the formula rules); invalid when the window has no such row.
    virtual QVariant rowValue(const QString &row) const { return {}; }
    // The hint of a detail grid and the mark of its footer (the rules shown against a grid).
    virtual QString detailHint(Common::ReportDataSet ds) const { return {}; }
    virtual void setDetailHint(Common::ReportDataSet ds, const QString &hint) {}
    virtual void setDetailFooterMark(Common::ReportDataSet ds, bool broken) {}
};

// Asks the edition's checker one rule. The message is empty when the ratio holds. Errors of the
// checker and the map are ReportError. A check tells when it starts and ends: nothing changes the
// report in between, so one checker may answer every question of the check and be freed at its end.
class IRuleEvaluator {
public:
    virtual ~IRuleEvaluator() = default;
    virtual QString ruleMessage(int ruleId) = 0;
    virtual void checkStarted() {}
    virtual void checkEnded() {}
};

// The row checks of an edition editor: which rules a row triggers, and the hints, marks and log
// they leave. Nothing is stored: the marks live in the window.
//
// A rule's message does not depend on the row that asks, and nothing changes the report while a
// check runs, so one check (of a row, of named rows, of the whole report) asks the checker each
// rule once and shows that answer on every row of the rule and in the log.
class TRowChecks {
public:
    TRowChecks(IRowMarks &marks, IRuleEvaluator &evaluator, const Common::F4Map &map,
               std::vector<ResolvedRule> rules);

    const std::vector<ResolvedRule> &rules() const { return m_rules; }
    const ResolvedRule *rule(int ruleId) const;

    // The field names of the other rows of the rule being shown; the checker is given it.
    QStringList &relatedRows() { return FRelatedRows; }
    bool checkingAll() const { return FCheckingAll; }

    void AllLogicRelat(const QString &row);
    void CheckRowRule(const QString &row, int ruleId, const QStringList &rowNames);
    QString HintShowRule(const QString &row, int ruleId, bool keepHint);
    // The simpler variant: a fresh hint of the rule alone, the rule's other rows marked too, the
    // log untouched.
    QString HintShow(const QString &row, int ruleId, bool keepHint);
    void SetRowCheckMark(const QString &row, int ruleId, const QString &text);
    void MarkRelatedRows(const QString &row, int ruleId);
    // Every row; an error stops it with its message, the command enabled again.
    void CheckAllRows();
    // The named rows; names that are no editor row are skipped; errors reach the caller.
    void CheckRows(const QStringList &rowNames);
    // The change of a row's value: a row whose change concerns the whole report (a tariff code)
    // runs the full check, any other row its own check.
    void RowChanged(const QString &row);
    void setCheckAllRows(const QStringList &rows);
    // Adds or removes the rule's line in the row's hint, as a formula rule marks its rows.
    void SetRowScriptMark(const QString &row, int ruleId, const QString &message);

private:
    struct Naming;
    struct RowInfo;
    QString message(int ruleId);
    // message() of a rule through its place among the rule ids the checks know.
    QString messageOf(int id, int ruleId);
    // "[" + ruleId + "]", which begins the rule's lines in hints and the log.
    const QString &marker(int ruleId);
    // The place of a rule id among those the checks know, made on first sight.
    int idOf(int ruleId);
    // The place of a row name in the per-row state of the full check, made on first sight.
    int slotOf(const QString &row);
    // SetRowCheckMark with the row's hint as it stands when known (hintNow), so that it is not
    // asked again.
    // Gives the row's hint as it is left (empty when cleared).
    QString setRowCheckMark(const QString &row, int ruleId, const QString &text, const QString *hintNow);
    // The window's row of "vgr" + field; asked once per field in a check.
    QString editorRow(const QString &field);
    // The same for a field of the rules' other rows, by its place in m_fields; the full check
    // asks once while the window lists the same rows.
    const QString &editorRowOf(int field, bool fullCheck);
    // HintShowRule with the row's slot (-1: found by name) and the rule id's place.
    QString hintShowRule(const QString &row, int slot, int id, int ruleId, bool keepHint);
    void allLogicRelat(const QString &row, const RowInfo *info);
    void checkRule(const QString &row, const QString &upperRow, const QString &upperBare, const ResolvedRule &rule);
    // checkRule in the full check of a row the rule names, its other rows listed beforehand.
    void checkNamedRule(const QString &row, int slot, const ResolvedRule &rule, const Naming &naming);
    void markRelatedRows(const QString &row, int ruleId, bool unique);
    void checkFormula(const QString &row, const ResolvedRule &rule);
    void checkStep(const QString &row, const QString &upperRow, const QString &upperBare, const ResolvedRule &rule);
    // The rules of the tariff steps with the rows their providers give, made once per check.
    const std::vector<ResolvedRule> &tariffRules();
    // The log of the running check, read once and written back when the check ends.
    void loadLog();
    void logAppend(const QString &line);
    // Removes the lines that begin with the rule's marker.
    void logRemove(int ruleId);
    void flushLog();
    // Forgets what every row's hint was left as.
    void forgetHints() { ++m_hintGen; }
    class Pass;

    IRowMarks &m_marks;
    IRuleEvaluator &m_evaluator;
    const Common::F4Map &m_map;
    std::vector<ResolvedRule> m_rules;
    // A rule naming a row, with the fields of the rule's other rows as the row's check lists them
    // (in order, and without repeats) when the row's name is plain ASCII.
    struct Naming {
        int rule = 0; // into m_rules
        int id = 0;   // the rule id's place
        bool known = false;
        QStringList related;
        QStringList unique;
        std::vector<int> uniqueFields; // each of unique by its place in m_fields
    };
    QHash<QString, std::vector<Naming>> m_rulesNaming; // upper-case row name: the rules naming it, in order
    // A row of the full check: the rules naming it, its name in upper case and its slot.
    struct RowInfo {
        const std::vector<Naming> *naming = nullptr;
        bool ascii = false;
        QString upper;
        int slot = 0;
    };
    QStringList m_infoRows; // the rows m_rowInfos describe, as the window last listed them
    std::vector<RowInfo> m_rowInfos;
    unsigned m_listing = 1; // counts the listings m_infoRows held (a field found outside holds none, 0)
    QStringList FRelatedRows;
    bool FCheckingAll = false;
    int m_passDepth = 0;
    // The checks count their passes; what a pass keeps holds the pass's number.
    unsigned m_passGen = 1;
    // The rule ids the checks know, each with its marker, whether a failing answer replaces the
    // hint, and its answer in the running check with the related names the checker added asking it.
    struct Answer {
        QString text;
        QStringList related;
        unsigned pass = 0;
        bool oneLine = false; // the text begins with the rule's marker and holds no CR
    };
    QHash<int, int> m_ids;
    std::vector<QString> m_markers;
    std::vector<char> m_replacesHint;
    std::vector<Answer> m_answers;
    QHash<QString, QString> m_editorRows; // field: row, of the running check, for fields not in m_fields
    // The fields of the rules' other rows, each with its window row and that row's slot, found in
    // a pass, or in a full check while the window lists the rows of m_listing.
    struct Field {
        QString name;
        QString row;
        int slot = -1;
        unsigned pass = 0;
        unsigned listing = 0;
    };
    QHash<QString, int> m_fieldIds;
    std::vector<Field> m_fields;
    std::vector<ResolvedRule> m_tariffRules;
    bool m_tariffRulesMade = false;
    bool m_hasTariffSteps = false;
    QSet<QString> m_checkAllRows; // upper case
    // The log's lines in order; a removed line stays in its place, no longer live, until the log
    // is written back. The lines that begin with a rule's marker, by rule.
    struct LogLine {
        QString text;
        bool live = true;
    };
    std::vector<LogLine> m_log;
    QHash<int, std::vector<size_t>> m_logByRule;
    // The full check asks most rows for a rule's hint several times (once for each row of the
    // rule), and every row for each holding rule that names it. What a row's hint was left as by
    // the last question tells which questions would leave it unchanged: those are not asked
    // again, and the others need not ask the window for the hint. Any other change of a hint
    // forgets them (a new m_hintGen).
    struct LastHint {
        enum class Form : std::uint8_t {
            Other,
            Empty,  // cleared, the row's mark set to its plain look
            InForm, // trimmed lines joined by CR LF, the row marked broken
        };
        unsigned gen = 0;   // the hint is known while it is m_hintGen
        int ruleId = 0;
        bool keep = false;
        bool again = false; // the same question leaves it as it is
        Form form = Form::Other;
        QString hint;       // as the window gives it back
        QString result;
    };
    // The text a question made of a row's hint with a rule's answer.
    struct Transition {
        int id = -1;
        bool keep = false;
        QString hint;
        QString text;
        QString result;
    };
    struct Transitions {
        Transition made[16];
        unsigned next = 0;
    };
    QHash<QString, int> m_slots;     // row name: its slot
    std::vector<LastHint> m_lastHint; // by slot
    std::vector<Transitions> m_transitions; // by slot
    unsigned m_hintGen = 1;
    int m_lastLogRule = 0;
    bool m_lastLogLive = false; // the log's last line is m_lastLogRule's, not removed
    bool m_logLoaded = false;
    bool m_logChanged = false;
};

} // namespace Report4::Editor

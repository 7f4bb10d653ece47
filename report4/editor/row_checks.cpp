#include "row_checks.h"

#include <report4/common/report_error.h>
#include <report4/common/rule_values.h>

namespace Report4::Editor {

namespace {

// The detail grids' display off while it lives (the calls nest).
struct DetailDisplayOff {
    explicit DetailDisplayOff(IRowMarks &m) : marks(m) { marks.setDetailControlsEnabled(false); }
    ~DetailDisplayOff() { marks.setDetailControlsEnabled(true); }
    DetailDisplayOff(const DetailDisplayOff &) = delete;
    DetailDisplayOff &operator=(const DetailDisplayOff &) = delete;
    IRowMarks &marks;
};

const QString kLfCr = QStringLiteral("\n\r");
const QString kCrLf = QStringLiteral("\r\n");

QString markerOf(int ruleId) { return u'[' + QString::number(ruleId) + u']'; }

// The row name without its "vgr" prefix, as the related-rows list holds it.
QString fieldOfRow(const QString &name) {
    return name.startsWith(QStringLiteral("vgr"), Qt::CaseInsensitive) ? name.mid(3) : name;
}

} // namespace

QString trimControls(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

ResolvedRule resolveRule(int ruleId, const QStringList &rowNames, const Common::F4Map &map) {
    ResolvedRule rule;
    rule.ruleId = ruleId;
    rule.rowNames = rowNames;
    QStringList related;
    for (const QString &name : rowNames) {
        rule.upperNames.insert(name.toUpper());
        const QString components = map.GetRelatedFields(name);
        if (!components.isEmpty())
            related << components;
    }
    rule.components = related.join(u',').split(u',');
    for (const QString &c : std::as_const(rule.components))
        rule.upperComponents.insert(c.toUpper());
    return rule;
}

std::vector<ResolvedRule> resolveRules(const std::vector<RuleRows> &rules, const Common::F4Map &map) {
    std::vector<ResolvedRule> resolved;
    resolved.reserve(rules.size());
    for (const RuleRows &r : rules) {
        QStringList names;
        for (const RulePlace &p : r.places)
            names << (p.rowName ? QString::fromUtf16(p.rowName)
                                : map.GetCellRowName(p.table, p.row, QStringView(p.column), false));
        // A formula compares the rows themselves: their components take no part.
        ResolvedRule rule;
        if (r.step == RuleStep::Formula || r.step == RuleStep::Direct) {
            rule.ruleId = r.ruleId;
            rule.rowNames = names;
        } else {
            rule = resolveRule(r.ruleId, names, map);
        }
        if (rule.upperNames.isEmpty())
            for (const QString &name : std::as_const(names))
                rule.upperNames.insert(name.toUpper());
        rule.step = r.step;
        rule.failsWhen = r.failsWhen;
        rule.message = QString::fromUtf16(r.message);
        rule.rowsProvider = r.rowsProvider;
        resolved.push_back(std::move(rule));
    }
    return resolved;
}

QString RemoveRuleLines(const QString &text, const QString &marker) {
    QString result;
    for (const QString &piece : text.split(u'\r')) {
        const QString line = trimControls(piece);
        if (line.startsWith(marker))
            continue;
        result += line + kCrLf;
    }
    result.chop(2);
    return result;
}

void RemoveDuplicates(QStringList &list) {
    QStringList kept;
    for (const QString &name : std::as_const(list))
        if (!kept.contains(name))
            kept << name;
    list = kept;
}

namespace {

// The row name as RowNameInList compares it, in upper case.
QString bareUpper(const QString &name) {
    if (name.contains(QStringLiteral("vgrn")))
        return QString(name).remove(QStringLiteral("vgrn"), Qt::CaseInsensitive).toUpper();
    if (name.contains(QStringLiteral("vgr")))
        return QString(name).remove(QStringLiteral("vgr"), Qt::CaseInsensitive).toUpper();
    return QString();
}

} // namespace

bool RowNameInList(const QString &name, const QStringList &names) {
    QString bare;
    // The prefix is found as written and removed in any case, as the cell map finds it.
    if (name.contains(QStringLiteral("vgrn")))
        bare = QString(name).remove(QStringLiteral("vgrn"), Qt::CaseInsensitive);
    else if (name.contains(QStringLiteral("vgr")))
        bare = QString(name).remove(QStringLiteral("vgr"), Qt::CaseInsensitive);
    for (const QString &n : names)
        if (bare.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// One check of a row, of named rows or of the report: the checker's answers are kept until the
// outermost check ends.
class TRowChecks::Pass {
public:
    explicit Pass(TRowChecks &checks) : m_checks(checks) {
        if (m_checks.m_passDepth++ == 0)
            m_checks.m_evaluator.checkStarted();
    }
    ~Pass() {
        if (--m_checks.m_passDepth == 0) {
            m_checks.m_messages.clear();
            m_checks.m_tariffRules.clear();
            m_checks.m_tariffRulesMade = false;
            m_checks.flushLog();
            m_checks.m_evaluator.checkEnded();
        }
    }
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;

private:
    TRowChecks &m_checks;
};

TRowChecks::TRowChecks(IRowMarks &marks, IRuleEvaluator &evaluator, const Common::F4Map &map,
                       std::vector<ResolvedRule> rules)
    : m_marks(marks), m_evaluator(evaluator), m_map(map), m_rules(std::move(rules)) {
    for (int i = 0; i < int(m_rules.size()); ++i) {
        const ResolvedRule &r = m_rules[size_t(i)];
        if (r.step == RuleStep::Tariff) {
            m_hasTariffSteps = true;
            continue;
        }
        if (r.step == RuleStep::ReplacesHint)
            m_replacesHint.insert(r.ruleId);
        for (const QString &name : std::as_const(r.upperNames))
            m_rulesNaming[name].push_back(i);
    }
}

const std::vector<ResolvedRule> &TRowChecks::tariffRules() {
    if (m_tariffRulesMade && m_passDepth > 0)
        return m_tariffRules;
    m_tariffRules.clear();
    for (const ResolvedRule &r : m_rules) {
        if (r.step != RuleStep::Tariff || !r.rowsProvider)
            continue;
        const QStringList rows = r.rowsProvider(m_marks);
        if (!rows.isEmpty())
            m_tariffRules.push_back(resolveRule(r.ruleId, rows, m_map));
    }
    m_tariffRulesMade = true;
    return m_tariffRules;
}

void TRowChecks::setCheckAllRows(const QStringList &rows) {
    m_checkAllRows.clear();
    for (const QString &r : rows)
        m_checkAllRows.insert(r.toUpper());
}

void TRowChecks::RowChanged(const QString &row) {
    if (m_checkAllRows.contains(row.toUpper()))
        CheckAllRows();
    else
        AllLogicRelat(row);
}

const ResolvedRule *TRowChecks::rule(int ruleId) const {
    for (const ResolvedRule &r : m_rules)
        if (r.ruleId == ruleId)
            return &r;
    return nullptr;
}

QString TRowChecks::message(int ruleId) {
    if (m_passDepth == 0)
        return m_evaluator.ruleMessage(ruleId);
    const auto known = m_messages.constFind(ruleId);
    if (known != m_messages.constEnd()) {
        // The names a checker adds while it reads are part of its answer.
        FRelatedRows << known->related;
        return known->text;
    }
    const qsizetype before = FRelatedRows.size();
    Answer answer{m_evaluator.ruleMessage(ruleId), {}};
    if (FRelatedRows.size() > before)
        answer.related = FRelatedRows.mid(before);
    m_messages.insert(ruleId, answer);
    return answer.text;
}

void TRowChecks::AllLogicRelat(const QString &row) {
    Pass pass(*this);
    DetailDisplayOff detailsOff{m_marks};
    FRelatedRows.clear();
    const QString upperRow = row.toUpper();
    if (FCheckingAll) {
        // In the full check only the rules that name the row show anything on it.
        for (int i : m_rulesNaming.value(upperRow))
            checkStep(row, upperRow, QString(), m_rules[size_t(i)]);
        if (m_hasTariffSteps)
            for (const ResolvedRule &r : tariffRules())
                checkRule(row, upperRow, QString(), r);
        return;
    }
    const QString bare = bareUpper(row);
    for (const ResolvedRule &r : m_rules) {
        if (r.step == RuleStep::Tariff) {
            // The tariff steps keep their place in the table.
            for (const ResolvedRule &t : tariffRules())
                if (t.ruleId == r.ruleId)
                    checkRule(row, upperRow, bare, t);
            continue;
        }
        checkStep(row, upperRow, bare, r);
    }
}

void TRowChecks::checkStep(const QString &row, const QString &upperRow, const QString &upperBare,
                           const ResolvedRule &rule) {
    switch (rule.step) {
    case RuleStep::Formula:
        checkFormula(row, rule);
        return;
    case RuleStep::Direct:
        if (!rule.rowNames.isEmpty() && rule.rowNames.first() == row)
            HintShow(row, rule.ruleId, false);
        return;
    case RuleStep::Rule:
    case RuleStep::ReplacesHint:
    case RuleStep::Tariff:
        checkRule(row, upperRow, upperBare, rule);
        return;
    }
}

void TRowChecks::checkFormula(const QString &row, const ResolvedRule &rule) {
    if (rule.rowNames.size() < 2 || !rule.upperNames.contains(row.toUpper()))
        return;
    // Both rows read as numbers, an empty or unreadable value as 0, whatever the decimal mark.
    const auto valueOf = [this](const QString &name) {
        const QString found = m_marks.findEditorRow(name);
        return Common::amountOf(found.isEmpty() ? QVariant() : m_marks.rowValue(found));
    };
    const bool fails = Common::compareValues(valueOf(rule.rowNames[0]), rule.failsWhen, valueOf(rule.rowNames[1]),
                                             Common::Compare::Exact);
    const QString text = fails ? markerOf(rule.ruleId) + QStringLiteral("  ") + rule.message : QString();
    for (const QString &name : rule.rowNames) {
        const QString found = m_marks.findEditorRow(name);
        if (!found.isEmpty())
            SetRowScriptMark(found, rule.ruleId, text);
    }
}

void TRowChecks::SetRowScriptMark(const QString &row, int ruleId, const QString &message) {
    const QString marker = markerOf(ruleId);
    const QString hint = m_marks.rowHint(row);
    if (!message.isEmpty()) {
        if (!hint.contains(marker))
            m_marks.setRowHint(row, hint.isEmpty() ? message : hint + kCrLf + message);
        m_marks.setRowMark(row, RowMark::Broken);
    } else if (hint.contains(marker)) {
        m_marks.setRowHint(row, RemoveRuleLines(hint, marker));
    }
    if (trimControls(m_marks.rowHint(row)).isEmpty()) {
        m_marks.setRowHint(row, QString());
        m_marks.setRowMark(row, m_marks.isReadOnlyRow(row) ? RowMark::ReadOnly : RowMark::Normal);
    }
}

void TRowChecks::checkRule(const QString &row, const QString &upperRow, const QString &upperBare,
                           const ResolvedRule &rule) {
    const bool named = rule.upperNames.contains(upperRow);
    if (!named && FCheckingAll)
        return;
    // A component (or a component's component) of a named total takes part too.
    const bool participates = !FCheckingAll && rule.upperComponents.contains(upperBare);
    if (!named && !participates)
        return;
    FRelatedRows.clear();
    for (const QString &name : rule.rowNames)
        if (name.compare(row, Qt::CaseInsensitive) != 0)
            FRelatedRows << fieldOfRow(name);
    if (!participates)
        HintShowRule(row, rule.ruleId, true);
    if (!FRelatedRows.isEmpty())
        MarkRelatedRows(row, rule.ruleId);
}

void TRowChecks::CheckRowRule(const QString &row, int ruleId, const QStringList &rowNames) {
    Pass pass(*this);
    checkRule(row, row.toUpper(), bareUpper(row), resolveRule(ruleId, rowNames, m_map));
}

QString TRowChecks::HintShowRule(const QString &row, int ruleId, bool keepHint) {
    Pass pass(*this);
    // The rules shown against a detail grid start from no earlier text: a failing one replaces
    // the row's hint.
    QString base = keepHint && !m_replacesHint.contains(ruleId) ? trimControls(m_marks.rowHint(row)) : QString();
    const QString text = message(ruleId);
    const QString marker = markerOf(ruleId);
    QString result;
    if (!text.isEmpty()) {
        if (!base.isEmpty())
            base = RemoveRuleLines(base, marker);
        result = trimControls(base + kLfCr + text);
        logRemove(marker);
        logLines() << text;
        m_logChanged = true;
    } else {
        result = base.isEmpty() ? QString() : RemoveRuleLines(base, marker);
        logRemove(marker);
    }
    SetRowCheckMark(row, ruleId, result);
    return result;
}

QString TRowChecks::HintShow(const QString &row, int ruleId, bool keepHint) {
    if (m_marks.findEditorRow(row).isEmpty())
        return {};
    Pass pass(*this);
    const QString base = keepHint ? trimControls(m_marks.rowHint(row)) : QString();
    const QString text = message(ruleId);
    QString result;
    if (!text.isEmpty())
        result = base.contains(text) ? trimControls(base) : trimControls(base + kLfCr + text);
    else if (!base.isEmpty())
        result = RemoveRuleLines(base, markerOf(ruleId));
    SetRowCheckMark(row, ruleId, result);
    // The rule's own other rows show the same answer.
    FRelatedRows.clear();
    if (const ResolvedRule *r = rule(ruleId))
        for (const QString &name : r->rowNames)
            if (name.compare(row, Qt::CaseInsensitive) != 0)
                FRelatedRows << fieldOfRow(name);
    if (!FRelatedRows.isEmpty())
        MarkRelatedRows(row, ruleId);
    return result;
}

QStringList &TRowChecks::logLines() {
    if (!m_logLoaded) {
        const QString text = m_marks.logText();
        m_log = text.isEmpty() ? QStringList() : RemoveRuleLines(text, QStringLiteral("\x01")).split(kCrLf);
        m_logLoaded = true;
    }
    return m_log;
}

// As RemoveRuleLines over the log's text: the other lines stay, trimmed.
void TRowChecks::logRemove(const QString &marker) {
    QStringList &lines = logLines();
    const qsizetype before = lines.size();
    lines.removeIf([&marker](const QString &line) { return line.startsWith(marker); });
    m_logChanged = m_logChanged || lines.size() != before;
}

void TRowChecks::flushLog() {
    if (m_logLoaded && m_logChanged)
        m_marks.setLogText(m_log.join(kCrLf));
    m_log.clear();
    m_logLoaded = false;
    m_logChanged = false;
}

void TRowChecks::SetRowCheckMark(const QString &row, int ruleId, const QString &text) {
    if (!text.isEmpty()) {
        m_marks.setRowHint(row, text);
        m_marks.setRowMark(row, RowMark::Broken);
    } else {
        const QString marker = markerOf(ruleId);
        const QString hint = m_marks.rowHint(row);
        if (hint.contains(marker))
            m_marks.setRowHint(row, RemoveRuleLines(hint, marker));
    }
    if (trimControls(m_marks.rowHint(row)).isEmpty()) {
        m_marks.setRowHint(row, QString());
        m_marks.setRowMark(row, m_marks.isReadOnlyRow(row) ? RowMark::ReadOnly : RowMark::Normal);
    }
}

void TRowChecks::MarkRelatedRows(const QString &row, int ruleId) {
    if (FRelatedRows.isEmpty())
        return;
    RemoveDuplicates(FRelatedRows);
    const qsizetype count = FRelatedRows.size();
    for (qsizetype i = 0; i < count && i < FRelatedRows.size(); ++i) {
        const QString name = QStringLiteral("vgr") + FRelatedRows[i];
        if (name == row)
            continue;
        const QString other = m_marks.findEditorRow(name);
        if (!other.isEmpty())
            HintShowRule(other, ruleId, true);
    }
}

void TRowChecks::CheckAllRows() {
    m_marks.clearLog();
    Pass pass(*this);
    FCheckingAll = true;
    m_marks.setCheckCommandEnabled(false);
    m_marks.setBusy(true);
    struct Restore {
        TRowChecks &checks;
        ~Restore() {
            checks.FCheckingAll = false;
            checks.m_marks.setCheckCommandEnabled(true);
            checks.m_marks.setBusy(false);
        }
    } restore{*this};
    // The detail grids' display stays off for the whole pass, not row by row: each time it came on
    // again every detail grid was redrawn and its footers summed afresh.
    DetailDisplayOff detailsOff{m_marks};
    const QStringList rows = m_marks.editorRowNames();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        try {
            AllLogicRelat(rows[i]);
        } catch (const Common::ReportError &e) {
            m_marks.showCheckError(QStringLiteral("Ошибка заключается в поле ") + rows[i] + QStringLiteral(" с номером ") +
                                   QString::number(i) + u'\n' + e.message());
            return;
        } catch (const std::exception &e) {
            m_marks.showCheckError(QStringLiteral("Ошибка заключается в поле ") + rows[i] + QStringLiteral(" с номером ") +
                                   QString::number(i) + u'\n' + QString::fromUtf8(e.what()));
            return;
        }
    }
}

void TRowChecks::CheckRows(const QStringList &rowNames) {
    m_marks.clearLog();
    Pass pass(*this);
    m_marks.setBusy(true);
    struct Restore {
        IRowMarks &marks;
        ~Restore() { marks.setBusy(false); }
    } restore{m_marks};
    DetailDisplayOff detailsOff{m_marks};
    for (const QString &name : rowNames) {
        const QString row = m_marks.findEditorRow(name);
        if (!row.isEmpty())
            AllLogicRelat(row);
    }
}

} // namespace Report4::Editor

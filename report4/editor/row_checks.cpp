#include "row_checks.h"

#include <report4/common/report_error.h>
#include <report4/common/rule_values.h>

#include <algorithm>
#include <limits>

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

// The rule whose marker a log line begins with: "[" + the rule id as QString::number writes it +
// "]" is the only marker of a rule that the line starts with. False for a line that begins with
// no such marker.
bool leadingRule(const QString &line, int *ruleId) {
    const qsizetype n = line.size();
    if (n < 3 || line[0] != u'[')
        return false;
    qsizetype i = 1;
    const bool negative = line[i] == u'-';
    if (negative)
        ++i;
    const qsizetype first = i;
    qint64 value = 0;
    while (i < n && line[i] >= u'0' && line[i] <= u'9' && i - first < 11) {
        value = value * 10 + (line[i].unicode() - u'0');
        ++i;
    }
    const qsizetype digits = i - first;
    if (digits == 0 || i >= n || line[i] != u']')
        return false;
    if ((digits > 1 && line[first] == u'0') || (negative && value == 0)) // not as a number is written
        return false;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *ruleId = int(value);
    return true;
}

// Whether two names are one but for case. Case folding keeps the length, so names of different
// lengths are told apart without folding.
bool sameIgnoringCase(const QString &a, const QString &b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The row name without its "vgr" prefix, as the related-rows list holds it.
QString fieldOfRow(const QString &name) {
    return name.startsWith(QStringLiteral("vgr"), Qt::CaseInsensitive) ? name.mid(3) : name;
}

} // namespace

namespace {

// Whether trimControls leaves nothing of text.
bool isBlankText(const QString &text) {
    for (const QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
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
    for (const QString &name : rowNames)
        rule.fields << fieldOfRow(name);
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
            for (const QString &name : std::as_const(names))
                rule.fields << fieldOfRow(name);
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
    // Lines are the pieces between CRs, each trimmed; the kept ones are joined by CR LF. As long
    // as the text is in that form and keeps every line, nothing is copied: a text that stays
    // whole comes back as it is, and at the first change the result starts with the part before.
    const QStringView all(text);
    const qsizetype n = all.size();
    QString result;
    bool copying = text.isNull(); // a null text gives an empty one
    qsizetype start = 0;
    for (;;) {
        qsizetype cr = all.indexOf(u'\r', start);
        if (cr < 0)
            cr = n;
        const QStringView piece = all.sliced(start, cr - start);
        qsizetype b = 0, e = piece.size();
        while (b < e && piece[b].unicode() <= u' ')
            ++b;
        while (e > b && piece[e - 1].unicode() <= u' ')
            --e;
        const QStringView line = piece.sliced(b, e - b);
        const bool kept = !line.startsWith(marker);
        if (!copying && (!kept || e != piece.size() || b != (start == 0 ? 0 : 1) || (start > 0 && piece[0] != u'\n'))) {
            copying = true;
            result.reserve(n + 2);
            if (start > 0) {
                result += all.first(start - 1); // the lines before, in form, without the last CR
                result += kCrLf;
            }
        }
        if (copying && kept) {
            result += line;
            result += kCrLf;
        }
        if (cr == n)
            break;
        start = cr + 1;
    }
    if (!copying)
        return text;
    result.chop(2);
    return result;
}

void RemoveDuplicates(QStringList &list) {
    bool twice = false;
    for (qsizetype i = 1; i < list.size() && !twice; ++i)
        for (qsizetype j = 0; j < i && !twice; ++j)
            twice = list[i] == list[j];
    if (!twice)
        return;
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
            ++m_checks.m_passGen; // forgets the answers and the fields' rows
            m_checks.m_tariffRules.clear();
            m_checks.m_tariffRulesMade = false;
            m_checks.m_editorRows.clear();
            m_checks.forgetHints();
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
            idOf(r.ruleId);
            continue;
        }
        const int id = idOf(r.ruleId);
        if (r.step == RuleStep::ReplacesHint)
            m_replacesHint[size_t(id)] = 1;
        for (const QString &name : std::as_const(r.upperNames)) {
            Naming naming{i, id, false, {}, {}, {}};
            // The rule's own spelling of the name; for ASCII names a name of the same upper case
            // is the same one ignoring case.
            const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (ascii && r.step != RuleStep::Formula && r.step != RuleStep::Direct)
                for (const QString &own : r.rowNames)
                    if (own.toUpper() == name) {
                        const bool hasFields = r.fields.size() == r.rowNames.size();
                        for (qsizetype k = 0; k < r.rowNames.size(); ++k)
                            if (!sameIgnoringCase(r.rowNames[k], own))
                                naming.related << (hasFields ? r.fields[k] : fieldOfRow(r.rowNames[k]));
                        naming.unique = naming.related;
                        RemoveDuplicates(naming.unique);
                        for (const QString &field : std::as_const(naming.unique)) {
                            auto known = m_fieldIds.constFind(field);
                            if (known == m_fieldIds.cend()) {
                                known = m_fieldIds.insert(field, int(m_fields.size()));
                                m_fields.push_back({field, {}, -1, 0, 0});
                            }
                            naming.uniqueFields.push_back(*known);
                        }
                        naming.known = true;
                        break;
                    }
            m_rulesNaming[name].push_back(std::move(naming));
        }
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

int TRowChecks::idOf(int ruleId) {
    const auto known = m_ids.constFind(ruleId);
    if (known != m_ids.cend())
        return *known;
    const int id = int(m_markers.size());
    m_ids.insert(ruleId, id);
    m_markers.push_back(markerOf(ruleId));
    m_replacesHint.push_back(0);
    m_answers.emplace_back();
    return id;
}

int TRowChecks::slotOf(const QString &row) {
    auto known = m_slots.constFind(row);
    if (known == m_slots.cend()) {
        known = m_slots.insert(row, int(m_lastHint.size()));
        m_lastHint.emplace_back();
        m_transitions.emplace_back();
    }
    return *known;
}

QString TRowChecks::message(int ruleId) {
    if (m_passDepth == 0)
        return m_evaluator.ruleMessage(ruleId);
    return messageOf(idOf(ruleId), ruleId);
}

QString TRowChecks::messageOf(int id, int ruleId) {
    if (m_passDepth == 0)
        return m_evaluator.ruleMessage(ruleId);
    {
        const Answer &known = m_answers[size_t(id)];
        if (known.pass == m_passGen) {
            // The names a checker adds while it reads are part of its answer.
            FRelatedRows << known.related;
            return known.text;
        }
    }
    const qsizetype before = FRelatedRows.size();
    Answer answer{m_evaluator.ruleMessage(ruleId), {}, m_passGen, false};
    if (FRelatedRows.size() > before)
        answer.related = FRelatedRows.mid(before);
    answer.oneLine = answer.text.startsWith(m_markers[size_t(id)]) && !answer.text.contains(u'\r');
    m_answers[size_t(id)] = answer;
    return answer.text;
}

const QString &TRowChecks::marker(int ruleId) { return m_markers[size_t(idOf(ruleId))]; }

QString TRowChecks::editorRow(const QString &field) {
    // The window's rows stay as they are while a check runs.
    if (m_passDepth == 0)
        return m_marks.findEditorRow(QStringLiteral("vgr") + field);
    if (const auto id = m_fieldIds.constFind(field); id != m_fieldIds.cend())
        return editorRowOf(*id, false);
    auto known = m_editorRows.constFind(field);
    if (known == m_editorRows.cend())
        known = m_editorRows.insert(field, m_marks.findEditorRow(QStringLiteral("vgr") + field));
    return *known;
}

const QString &TRowChecks::editorRowOf(int field, bool fullCheck) {
    Field &f = m_fields[size_t(field)];
    if (f.pass != m_passGen && !(fullCheck && f.listing == m_listing)) {
        f.row = m_marks.findEditorRow(QStringLiteral("vgr") + f.name);
        f.slot = -1;
        f.pass = m_passGen;
        f.listing = fullCheck ? m_listing : 0;
    }
    return f.row;
}

void TRowChecks::AllLogicRelat(const QString &row) { allLogicRelat(row, nullptr); }

void TRowChecks::allLogicRelat(const QString &row, const RowInfo *info) {
    Pass pass(*this);
    DetailDisplayOff detailsOff{m_marks};
    FRelatedRows.clear();
    if (FCheckingAll) {
        RowInfo own;
        if (!info) {
            own.upper = row.toUpper();
            const auto naming = m_rulesNaming.constFind(own.upper);
            own.naming = naming != m_rulesNaming.cend() ? &*naming : nullptr;
            own.ascii = std::all_of(row.cbegin(), row.cend(), [](QChar c) { return c.unicode() < 0x80; });
            own.slot = slotOf(row);
            info = &own;
        }
        // In the full check only the rules that name the row show anything on it.
        if (info->naming)
            for (const Naming &n : *info->naming) {
                const ResolvedRule &r = m_rules[size_t(n.rule)];
                if (n.known && info->ascii)
                    checkNamedRule(row, info->slot, r, n);
                else
                    checkStep(row, info->upper, QString(), r);
            }
        if (m_hasTariffSteps)
            for (const ResolvedRule &r : tariffRules())
                checkRule(row, info->upper, QString(), r);
        return;
    }
    const QString upperRow = row.toUpper();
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
    const QString text = fails ? marker(rule.ruleId) + QStringLiteral("  ") + rule.message : QString();
    for (const QString &name : rule.rowNames) {
        const QString found = m_marks.findEditorRow(name);
        if (!found.isEmpty())
            SetRowScriptMark(found, rule.ruleId, text);
    }
}

void TRowChecks::SetRowScriptMark(const QString &row, int ruleId, const QString &message) {
    forgetHints();
    const QString marker = this->marker(ruleId);
    const QString hint = m_marks.rowHint(row);
    if (!message.isEmpty()) {
        if (!hint.contains(marker))
            m_marks.setRowHint(row, hint.isEmpty() ? message : hint + kCrLf + message);
        m_marks.setRowMark(row, RowMark::Broken);
    } else if (hint.contains(marker)) {
        m_marks.setRowHint(row, RemoveRuleLines(hint, marker));
    }
    if (isBlankText(m_marks.rowHint(row))) {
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
    const bool hasFields = rule.fields.size() == rule.rowNames.size();
    for (qsizetype i = 0; i < rule.rowNames.size(); ++i)
        if (!sameIgnoringCase(rule.rowNames[i], row))
            FRelatedRows << (hasFields ? rule.fields[i] : fieldOfRow(rule.rowNames[i]));
    if (!participates)
        HintShowRule(row, rule.ruleId, true);
    if (!FRelatedRows.isEmpty())
        MarkRelatedRows(row, rule.ruleId);
}

void TRowChecks::checkNamedRule(const QString &row, int slot, const ResolvedRule &rule, const Naming &naming) {
    FRelatedRows = naming.related;
    hintShowRule(row, slot, naming.id, rule.ruleId, true);
    if (FRelatedRows.isEmpty())
        return;
    // Unless the checker added names while it was asked, the list is the one made beforehand.
    if (!FRelatedRows.isSharedWith(naming.related)) {
        markRelatedRows(row, rule.ruleId, false);
        return;
    }
    // As markRelatedRows over the list without repeats, each field's row found by its place.
    FRelatedRows = naming.unique;
    const qsizetype count = naming.unique.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString &field = naming.unique[i];
        if (row.size() == field.size() + 3 && row.startsWith(u"vgr") && QStringView(row).sliced(3) == field)
            continue; // the row itself
        const int f = naming.uniqueFields[size_t(i)];
        const QString &other = editorRowOf(f, true);
        if (other.isEmpty())
            continue;
        if (m_fields[size_t(f)].slot < 0)
            m_fields[size_t(f)].slot = slotOf(other);
        // The field's row stays as it is while the question runs.
        hintShowRule(other, m_fields[size_t(f)].slot, naming.id, rule.ruleId, true);
    }
}

void TRowChecks::CheckRowRule(const QString &row, int ruleId, const QStringList &rowNames) {
    Pass pass(*this);
    checkRule(row, row.toUpper(), bareUpper(row), resolveRule(ruleId, rowNames, m_map));
}

QString TRowChecks::HintShowRule(const QString &row, int ruleId, bool keepHint) {
    return hintShowRule(row, -1, idOf(ruleId), ruleId, keepHint);
}

QString TRowChecks::hintShowRule(const QString &row, int slot, int id, int ruleId, bool keepHint) {
    Pass pass(*this);
    // The rules shown against a detail grid start from no earlier text: a failing one replaces
    // the row's hint.
    const bool keep = keepHint && !m_replacesHint[size_t(id)];
    if (FCheckingAll) {
        if (slot < 0)
            slot = slotOf(row);
        const LastHint *last = &m_lastHint[size_t(slot)];
        // Only a rule already answered in this check: the first question keeps its place.
        const Answer *known = &m_answers[size_t(id)];
        if (last->gen == m_hintGen && last->again && known->pass == m_passGen) {
            const QString &text = known->text;
            const bool same = last->ruleId == ruleId && last->keep == keep && last->again;
            // A failing rule asked again leaves the row as it left it; a holding rule leaves an
            // empty hint, and one in form without its marker, as they are.
            const bool unchanged = text.isEmpty()
                ? same || last->form == LastHint::Form::Empty ||
                      (last->form == LastHint::Form::InForm && !last->hint.contains(m_markers[size_t(id)]))
                : same;
            if (unchanged) {
                // As message() answers a rule it knows.
                FRelatedRows << known->related;
                if (text.isEmpty()) {
                    logRemove(ruleId);
                    return keep ? last->hint : QString();
                }
                // The log line moves to the end.
                if (!(m_lastLogLive && m_lastLogRule == ruleId)) {
                    logRemove(ruleId);
                    logAppend(text);
                }
                m_logChanged = true;
                return last->result;
            }
        }
    }
    // In the full check the row's hint is known from the last question that left it, as long as
    // no other change of a hint came in between.
    QString hint;
    if (keep)
        hint = FCheckingAll && m_lastHint[size_t(slot)].gen == m_hintGen ? m_lastHint[size_t(slot)].hint
                                                                          : m_marks.rowHint(row);
    const QString text = messageOf(id, ruleId);
    const QString &marker = m_markers[size_t(id)]; // the rule ids stay as they are till the end
    // The text a question makes of the row's hint depends on the hint and the rule's answer
    // alone: the full check keeps the last few it made for each row.
    Transition *made = nullptr;
    if (FCheckingAll)
        for (Transition &t : m_transitions[size_t(slot)].made)
            if (t.id == id && t.keep == keep && t.hint == hint && t.text == text) {
                made = &t;
                break;
            }
    QString result;
    if (made) {
        result = made->result;
    } else {
        QString base = keep ? trimControls(hint) : QString();
        if (!text.isEmpty()) {
            if (!base.isEmpty())
                base = RemoveRuleLines(base, marker);
            result = trimControls(base + kLfCr + text);
        } else {
            result = base.isEmpty() ? QString() : RemoveRuleLines(base, marker);
        }
        if (FCheckingAll) {
            Transitions &kept = m_transitions[size_t(slot)];
            kept.made[kept.next] = {id, keep, hint, text, result};
            kept.next = (kept.next + 1) % std::size(kept.made);
        }
    }
    logRemove(ruleId);
    if (!text.isEmpty()) {
        logAppend(text);
        m_logChanged = true;
    }
    // Nothing between asking the hint and here changes it (the checker only reads the report).
    const QString left = setRowCheckMark(row, ruleId, result, keep ? &hint : nullptr);
    if (FCheckingAll) {
        // Whether the same question would leave the hint as it is now: a failing rule's line,
        // one line that begins with its marker, is taken out and put back at the end; a holding
        // rule leaves a trimmed hint without its lines as it is.
        LastHint &last = m_lastHint[size_t(slot)];
        last.gen = m_hintGen;
        last.ruleId = ruleId;
        last.keep = keep;
        last.again = false;
        last.form = LastHint::Form::Other;
        last.hint = left;
        last.result = result;
        if (left.isEmpty())
            last.form = LastHint::Form::Empty;
        if (!text.isEmpty()) {
            last.again = left == result && m_answers[size_t(id)].oneLine;
            if (last.again && !result.contains(u'\r'))
                last.form = LastHint::Form::InForm;
        } else if (left.isEmpty()) {
            last.again = true;
        } else if (keep) {
            last.again = left == result && left.front().unicode() > u' ' && left.back().unicode() > u' ';
            if (last.again)
                last.form = LastHint::Form::InForm;
        } else {
            last.again = !left.contains(marker);
        }
    }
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
        result = RemoveRuleLines(base, marker(ruleId));
    SetRowCheckMark(row, ruleId, result);
    // The rule's own other rows show the same answer.
    FRelatedRows.clear();
    if (const ResolvedRule *r = rule(ruleId))
        for (const QString &name : r->rowNames)
            if (!sameIgnoringCase(name, row))
                FRelatedRows << fieldOfRow(name);
    if (!FRelatedRows.isEmpty())
        MarkRelatedRows(row, ruleId);
    return result;
}

void TRowChecks::loadLog() {
    if (m_logLoaded)
        return;
    const QString text = m_marks.logText();
    m_log.clear();
    m_logByRule.clear();
    if (!text.isEmpty())
        for (const QString &line : RemoveRuleLines(text, QStringLiteral("\x01")).split(kCrLf))
            logAppend(line);
    m_logLoaded = true;
}

void TRowChecks::logAppend(const QString &line) {
    int ruleId;
    m_lastLogLive = leadingRule(line, &ruleId);
    if (m_lastLogLive) {
        m_logByRule[ruleId].push_back(m_log.size());
        m_lastLogRule = ruleId;
    }
    m_log.push_back({line, true});
}

// As RemoveRuleLines over the log's text: the other lines stay, trimmed. The lines that begin
// with the marker are found through their marker.
void TRowChecks::logRemove(int ruleId) {
    loadLog();
    const auto lines = m_logByRule.find(ruleId);
    if (lines == m_logByRule.end() || lines->empty())
        return;
    for (const size_t i : *lines)
        m_log[i].live = false;
    if (m_lastLogRule == ruleId)
        m_lastLogLive = false;
    m_logChanged = true;
    lines->clear(); // the rule's next line goes into the same list
}

void TRowChecks::flushLog() {
    if (m_logLoaded && m_logChanged) {
        QStringList lines;
        lines.reserve(qsizetype(m_log.size()));
        for (const LogLine &l : m_log)
            if (l.live)
                lines << l.text;
        m_marks.setLogText(lines.join(kCrLf));
    }
    m_log.clear();
    m_logByRule.clear();
    m_logLoaded = false;
    m_logChanged = false;
    m_lastLogLive = false;
}

void TRowChecks::SetRowCheckMark(const QString &row, int ruleId, const QString &text) {
    forgetHints();
    setRowCheckMark(row, ruleId, text, nullptr);
}

QString TRowChecks::setRowCheckMark(const QString &row, int ruleId, const QString &text, const QString *hintNow) {
    // The hint is asked again only after it was set: the window may keep it in its own form.
    QString hint;
    if (!text.isEmpty()) {
        m_marks.setRowHint(row, text);
        m_marks.setRowMark(row, RowMark::Broken);
        hint = m_marks.rowHint(row);
    } else {
        const QString marker = this->marker(ruleId);
        hint = hintNow ? *hintNow : m_marks.rowHint(row);
        if (hint.contains(marker)) {
            m_marks.setRowHint(row, RemoveRuleLines(hint, marker));
            hint = m_marks.rowHint(row);
        }
    }
    if (isBlankText(hint)) {
        m_marks.setRowHint(row, QString());
        m_marks.setRowMark(row, m_marks.isReadOnlyRow(row) ? RowMark::ReadOnly : RowMark::Normal);
        return QString();
    }
    return hint;
}

void TRowChecks::MarkRelatedRows(const QString &row, int ruleId) { markRelatedRows(row, ruleId, false); }

void TRowChecks::markRelatedRows(const QString &row, int ruleId, bool unique) {
    if (FRelatedRows.isEmpty())
        return;
    if (!unique)
        RemoveDuplicates(FRelatedRows);
    const qsizetype count = FRelatedRows.size();
    for (qsizetype i = 0; i < count && i < FRelatedRows.size(); ++i) {
        const QString &field = FRelatedRows[i];
        if (row.size() == field.size() + 3 && row.startsWith(u"vgr") && QStringView(row).sliced(3) == field)
            continue; // the row itself
        const QString other = editorRow(field);
        if (!other.isEmpty())
            HintShowRule(other, ruleId, true);
    }
}

void TRowChecks::CheckAllRows() {
    m_marks.clearLog();
    Pass pass(*this);
    FCheckingAll = true;
    forgetHints();
    m_marks.setCheckCommandEnabled(false);
    m_marks.setBusy(true);
    struct Restore {
        TRowChecks &checks;
        ~Restore() {
            checks.FCheckingAll = false;
            checks.forgetHints();
            checks.m_marks.setCheckCommandEnabled(true);
            checks.m_marks.setBusy(false);
        }
    } restore{*this};
    // The detail grids' display stays off for the whole pass, not row by row: each time it came on
    // again every detail grid was redrawn and its footers summed afresh.
    DetailDisplayOff detailsOff{m_marks};
    const QStringList rows = m_marks.editorRowNames();
    // What each row needs of the rules, made again when the window lists other rows.
    if (!(rows.isSharedWith(m_infoRows) || rows == m_infoRows) || m_rowInfos.size() != size_t(rows.size())) {
        m_rowInfos.clear();
        m_rowInfos.reserve(size_t(rows.size()));
        for (const QString &row : rows) {
            RowInfo info;
            info.upper = row.toUpper();
            const auto naming = m_rulesNaming.constFind(info.upper);
            info.naming = naming != m_rulesNaming.cend() ? &*naming : nullptr;
            info.ascii = std::all_of(row.cbegin(), row.cend(), [](QChar c) { return c.unicode() < 0x80; });
            info.slot = slotOf(row);
            m_rowInfos.push_back(std::move(info));
        }
        m_infoRows = rows;
        ++m_listing;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        try {
            allLogicRelat(rows[i], &m_rowInfos[size_t(i)]);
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

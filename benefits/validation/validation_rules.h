#pragma once

#include "case_snapshot.h"

#include <platform/text/name_text.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace Platform::Db {
class Transaction;
}

namespace Benefits {
class CheckStatements;
}

namespace Benefits::Internal {

// What a rule reads: the snapshot of the case, the benefit kind read once, the register version
// in force, whether a case editor is open, and the rule queries on the check's transaction.
class Check {
public:
    // The rule queries are prepared anew unless `statements` keeps them.
    Check(Platform::Db::Transaction &transaction, CaseSnapshot row, int exportVersion, bool editorOpen,
          CheckStatements *statements = nullptr);

    const CaseSnapshot &row() const { return m_row; }
    QString text(const char *name) const { return m_row.text(Platform::Text::NameText(name)); }
    QString textOr(const char *name, const char *emptyText) const {
        return m_row.textOr(Platform::Text::NameText(name), QLatin1String(emptyText));
    }
    bool filled(const char *name) const { return m_row.filled(Platform::Text::NameText(name)); }
    bool empty(const char *name) const { return m_row.empty(Platform::Text::NameText(name)); }
    std::optional<QDate> date(const char *name) const { return m_row.date(Platform::Text::NameText(name)); }
    int integer(const char *name, int notWhole) const { return m_row.integer(Platform::Text::NameText(name), notWhole); }
    // The column's text is one of the codes (exact texts).
    bool is(const char *name, std::initializer_list<const char *> codes) const;
    // The benefit kind (DOC_TYPE) is one of the codes.
    bool kind(std::initializer_list<const char *> codes) const;
    const QString &docType() const { return m_docType; }
    int exportVersion() const { return m_exportVersion; }
    bool editorOpen() const { return m_editorOpen; }
    // The column's value for a bound parameter: its value, or 0 when it is empty.
    QVariant idOrZero(const char *name) const;

    // The first row of a rule query with its parameters bound; an empty snapshot when it returns
    // none. A failing statement ends the check with the database's error.
    CaseSnapshot query(const QString &sql, const std::vector<std::pair<const char *, QVariant>> &params);
    // The named column's text of the first row; empty when there is no row.
    QString queryText(const QString &sql, const std::vector<std::pair<const char *, QVariant>> &params,
                      const char *column);
    Platform::Db::Transaction &transaction() { return m_transaction; }

    // Rule-query values shared by several rules.
    QDate contractStart, contractEnd;

private:
    Platform::Db::Transaction &m_transaction;
    CheckStatements *m_statements;
    CaseSnapshot m_row;
    QString m_docType;
    int m_exportVersion;
    bool m_editorOpen;
};

// One rule of a run: when `when` holds, `line` is added; a rule with several possible lines (or
// none fixed) gives them through `lines` instead.
struct Rule {
    const char *tag;
    bool (*when)(Check &);
    const char *line;
    void (*lines)(Check &, QStringList &) = nullptr;
};

const std::vector<Rule> &runA();
const std::vector<Rule> &runB();
const std::vector<Rule> &runC();
const std::vector<Rule> &runD();

// Applies a run's rules in order.
void applyRun(const std::vector<Rule> &run, Check &check, QStringList &errors);

// Day 0 of the date type (30.12.1899), which an absent date reads as.
inline QDate dayZero() { return QDate(1899, 12, 30); }

// Predicates on column texts shared by the runs.
// S and E filled and S later than E.
bool startAfterEnd(const Check &c, const char *start, const char *end);
// B1, E1, B2 filled and B2 not exactly one day after E1.
bool notAdjacent(const Check &c, const char *b1, const char *e1, const char *b2);
bool startedNotEnded(const Check &c, const char *start, const char *end);
// The last filled end of the release periods, 3 before 2 before 1.
std::optional<QDate> lastReleaseEnd(const Check &c);

} // namespace Benefits::Internal

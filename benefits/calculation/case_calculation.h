#pragma once

#include <platform/text/currency.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

namespace Core {
class TDM;
}
namespace Platform::Db {
class DataSet;
class Transaction;
} // namespace Platform::Db

namespace Benefits {

class ICaseEditor;

// The answer of the database procedure pr_calc_hl for one case. Amounts are exact to four
// decimals; an empty value reads 0.
struct CalcHLResult {
    int result = 0; // greater than 0 when the calculation succeeded
    QString msg;    // why it did not
    Platform::Text::Currency emplPayment, krvPayment, avgDay, baseAvgSal;
    int dayHl = 0;
    int countBaby = 0;
};

// Runs pr_calc_hl for the case as the one statement of the calculation, in the given
// transaction (the main data module's TransactQr, so that the procedure's work is committed on
// its own), and commits it hard, also when the statement fails. Database errors reach the caller.
CalcHLResult RunCalcHL(Platform::Db::Transaction &transaction, int id);

// The insurer's subordination code begins with "91" or "92".
bool IsKps91Or92(const QString &kpsNum);
// The kind of aid (ID_VIEW_AID) is one that those insurers have cut for periods before 2015.
bool IsKpsCutAid(const QVariant &idViewAid);
// The first day the fund pays for at those insurers.
QDate kpsFundStart();
// The fund's amount for the days from kpsFundStart() on: krv / (total + 1) × (part + 1), total
// and part the days from the start and from kpsFundStart() to the end of the paid period, rounded
// to four decimals, ties to even.
Platform::Text::Currency FundPartFrom2015(Platform::Text::Currency krv, QDate bPeriod, QDate ePeriod);

// The editor's calculate command on the main data module's dsEditHL: posts the case, checks its
// dates and rules and the editor's own conditions, runs the procedure, corrects the fund's part
// for the special insurers and stores the amounts. Every check that stops it shows its message;
// errors (a refused post, an implausible date, a database error) reach the caller's error net.
// The actions of the action module are locked meanwhile and unlocked on every way out.
struct EditorCalculation {
    ICaseEditor *editor = nullptr;             // the earnings-base check; not owned
    bool kps91Or92 = false;                    // the case's insurer is a special one
    std::function<void()> reopenAllowances;    // the editor's child-care payments
    std::function<void(const QString &)> setBaseHint; // the hint of the total earnings row
};
void CalcEditorCase(Core::TDM &dm, const EditorCalculation &editor);

// The journal's calculation of the case open in dsEditHL; description names the case in the
// messages. True when the case failed (its message, where it has one, has been shown); a case
// of a special insurer that ended before 2015 is left as it is and counts as done. Errors reach
// the caller, which counts them as a failure.
bool CalcOneCase(Core::TDM &dm, const QString &description);

// "###,###,##0.00" of an amount: groups of three digits, two decimals.
QString formatAmount(const Platform::Text::Decimal &value);

} // namespace Benefits

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace Benefits {

// What the case editor's rules read of a case: its field values (null or invalid for an empty
// field) and the identifiers of classifier codes. The rules read nothing else, so they run on a
// record alone.
struct CaseFacts {
    std::function<QVariant(const QString &field)> field;
    std::function<int(const QString &table, const QString &code)> idKl;

    bool isNull(const QString &name) const;
    // An empty field counts as 0.
    int integer(const QString &name) const;
    QString text(const QString &name) const;
    QDate date(const QString &name) const;
    int viewAidId(const char *code) const;
    // KPS_NUM begins with "91" or "92".
    bool kps91Or92() const;
};

// The rows the editor hides first, then the rows it shows, for one control row.
struct RowUpdate {
    QStringList hidden;
    QStringList shown;
    // Whether the base-days row may be edited; set only by the kind-of-aid rules.
    std::optional<bool> baseDaysEditable;
};

std::span<const char *const> RowsOfViewAid();
std::span<const char *const> RowsOfCause();
std::span<const char *const> RowsOfCondition();

// The rows of the control row (vgrID_VIEW_AID, vgrID_CAUSE_DISABILITY1, vgrID_CONDITION_CALCULUS1)
// for the case's current values; empty when the control row's value is empty.
RowUpdate UpdateRows(const QString &rowName, const CaseFacts &facts);

// The pages of the editor, by their index: which tabs are shown, and the page first active.
struct EditorPages {
    std::array<bool, 11> shown{};
    int active = 4;
};
EditorPages pagesOfCase(const QString &docType);

// A certificate format older than "2.0" (text comparison, empty is older).
bool isOldCertificateFormat(const QString &vers);
// The certificate controls of the picture page are open to edit.
bool certificateUnlocked(int isShortReestr, bool newElectronicCase);

// Rows whose focus follows the case: row name and whether it may take the focus.
using FocusRules = QList<std::pair<QString, bool>>;
// On showing: the fund-paid rows for kind "8", the actual-date row for kind "5".
FocusRules focusOnShow(const CaseFacts &facts);
// On activation: the average-daily-sum row for CALC_METHOD 0, the early-registration row when a
// cause is "05".
FocusRules focusOnActivate(const CaseFacts &facts);
// When the row `leftRow` of the calculation grid loses the focus.
FocusRules focusOnLeave(const QString &leftRow, const CaseFacts &facts);

// The fields a payment method clears, and the value each gets (null except PAYCARD_FLAG "0").
QList<std::pair<QString, QVariant>> paymentTypeClears(const QVariant &paymentType);
extern const QString kOtherOrganisationWarning;
// The representative's fields cleared when the applicant brought the documents (OWNER_FLAG not 0).
QStringList ownerFlagClears(const QVariant &ownerFlag);

// Base days of two years (365 or 366 each, at most 731); none unless both years are set.
std::optional<int> baseDaysOfYears(const QVariant &year1, const QVariant &year2);
// The base-days row's limits for special insurers; none for other cases or no matching rule.
struct BaseDaysLimits {
    int minimum = 0;
    int maximum = 732;
};
BaseDaysLimits baseDaysLimits(const CaseFacts &facts);
// What a typed base-days value becomes: for kinds 2 and 7 of special insurers with YEAR2 2014 or
// 2015 only 289, 654 and 730 stand, anything else is 730. False when the text is no whole number
// there.
bool validateBaseDays(const CaseFacts &facts, const QString &typed, QVariant &result);

// The earnings-base check over the norms of the two years (none for a year without a norm):
// mode 1 year 1, mode 2 year 2, mode 0 the summary. A norm that is no number throws
// Platform::Db::Error.
QString maxBaseMessage(int year1, int year2, const QVariant &sum1, const QVariant &sum2, int mode,
                       const std::optional<QString> &norm1, const std::optional<QString> &norm2);

// The check of an excluded period against the release periods of the case: empty when it fits.
QString excludedPeriodError(const CaseFacts &facts, const QDate &start, const QDate &end);

// The next control of the Enter chain of the certificate picture; empty for the end.
QString enterChainNext(const QString &control);

} // namespace Benefits

#pragma once

#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <span>

namespace Platform::Db {
class DataSet;
class Transaction;
} // namespace Platform::Db

namespace Core {

// Figures of the open quarterly report filled from the database procedures pr_calc_t1p16 and
// pr_calc_t7p12 (run in `transaction`, the main data module's Transact) for the report
// `reportId` (CurrentReportId of the report list). They write into `f4Edit` (dsF4Edit), which
// must be editing or inserting. Statement errors take the course the error hook gives them (a
// swallowed one leaves the fields as the routine's empty result leaves them); errors of the field
// assignments reach the caller.
// While `f4Edit` stays in one edit or insert, the procedures' statements stay prepared from one
// calculation to the next; a new edit, or a calculation outside one, prepares them again.
//
// GetFldT1P16: the payment details of table 1 line 16 where the procedure's sums are positive;
// the totals T1P16 and T1P161 always.
void GetFldT1P16(Platform::Db::Transaction &transaction, int reportId, Platform::Db::DataSet &f4Edit);
// GetFldT1P16_trans: carries the three sums into S2R29, S2R30, S2R26 (0 and empty details where
// a sum is not positive, all of them when the procedure finds nothing) and writes the totals.
// When the procedure finds nothing, `transactQr` (the main data module's TransactQr) is ended
// with a commit if it is active: other work writes through it.
void GetFldT1P16_trans(Platform::Db::Transaction &transaction, Platform::Db::Transaction &transactQr,
                       int reportId, Platform::Db::DataSet &f4Edit);
// GetFldT7P12: as GetFldT1P16 for table 7 line 12; when the procedure finds nothing, nothing
// changes at all.
void GetFldT7P12(Platform::Db::Transaction &transaction, int reportId, Platform::Db::DataSet &f4Edit);
// GetFldT7P12_trans: as GetFldT1P16_trans into T7R29C1, T7R30C1, T7R31C1; no transaction is ended.
void GetFldT7P12_trans(Platform::Db::Transaction &transaction, int reportId, Platform::Db::DataSet &f4Edit);

// While a PaymentFiguresHeld lives, each of the two procedures above runs once for a report and a
// kind of order, and the routines reuse its result: for a span in which neither the report's
// payment orders nor its period change, such as the post of the report row that ends a load (its
// checks read the calculated fields again after each figure they set). A failed statement is not
// kept. Holds nest; the outermost one ends the reuse.
class PaymentFiguresHeld {
public:
    PaymentFiguresHeld();
    ~PaymentFiguresHeld();
    PaymentFiguresHeld(const PaymentFiguresHeld &) = delete;
    PaymentFiguresHeld &operator=(const PaymentFiguresHeld &) = delete;

private:
    bool m_outermost;
};

// One figure of the insurer's classification data from get_info_from_ske(IdF4, Okved): kinds 1,
// 2, 13, 14 as int, kinds 3 to 12 as a Numeric of four decimals, any other kind the int 0; a
// null column counts as 0. Errors reach the caller.
QVariant GetSkeInfo(Platform::Db::Transaction &transaction, int idF4, const QString &okved, int kind);
// Every kind of GetSkeInfo at once from one read (index: the kind; 0 is the int 0).
std::array<QVariant, 15> GetSkeInfoKinds(Platform::Db::Transaction &transaction, int idF4, const QString &okved);

// Print boxes: each box "Memo" + n of a form holds one character. FillReportMemos makes one pass
// over the numbers: box i gets the upper-cased i-th character of text, or is emptied when the
// text is shorter. FillRequestMemos (the request and inventory forms) first empties every box of
// the list, then fills them from the text; a text longer than the list is cut. Names the form
// lacks are skipped. Report is any form with bool setObjectText(name, text).
template <class Report>
void FillReportMemos(Report &report, const QString &text, std::span<const int> memoNumbers) {
    for (size_t i = 0; i < memoNumbers.size(); ++i) {
        const QString box = QStringLiteral("Memo") + QString::number(memoNumbers[i]);
        report.setObjectText(box, qsizetype(i) < text.size() ? text.mid(qsizetype(i), 1).toUpper() : QString());
    }
}

template <class Report>
void FillRequestMemos(Report &report, const QString &text, std::span<const int> memoNumbers) {
    for (int n : memoNumbers)
        report.setObjectText(QStringLiteral("Memo") + QString::number(n), QString());
    const size_t count = std::min(size_t(text.size()), memoNumbers.size());
    for (size_t i = 0; i < count; ++i)
        report.setObjectText(QStringLiteral("Memo") + QString::number(memoNumbers[i]),
                             text.mid(qsizetype(i), 1).toUpper());
}

} // namespace Core

#pragma once

#include <platform/print/report.h>

#include <QString>

#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace Benefits {

// A run of the character boxes "Memo" + n of a form: count boxes numbered from first on.
struct BoxRun {
    int first;
    int count;
    std::vector<int> numbers() const;
};

// The boxes of the recalculation request (requestword.vpt).
namespace RequestBoxes {
inline constexpr BoxRun OrgKrvName{1, 135}, OtName1{136, 27}, OtName2{163, 27}, OtName3{190, 27},
    RecalcReason{217, 124}, ZName1{341, 36}, ZName2{377, 36}, ZName3{413, 36}, ZBirthday{449, 8},
    ZayavlDat{457, 6}, ZSnils{463, 11}, Signatory{474, 39}, InsPhone{513, 12}, InsEmail{525, 25};
}
// The boxes of the inventory of requests and documents (inventoryword.vpt).
namespace InventoryBoxes {
inline constexpr BoxRun OrgKrvName{1, 113}, FirstGroup{114, 10}, SecondGroup{124, 10}, Kps{134, 5}, Inn{139, 12},
    Kpp{151, 9}, NameInsur{160, 69}, Phone{229, 12}, Email{241, 25};
}

// The boxes of the request as the certificate journal fills it: every column of the form, in the
// order filled. HEAD_NAME is the head's surname and initials (HeadName); ZPHONE and INSPHONE are
// written from their last digit.
struct ColumnRun {
    const char *column;
    BoxRun run;
};
std::span<const ColumnRun> CertificateRequestRuns();
// The single boxes of the request's five marks.
namespace RequestMarks {
inline constexpr std::pair<const char *, int> Marks[] = {
    {"F24_FL", 3500}, {"F25_FL", 3437}, {"F26_FL", 3439}, {"ISDOCCHILD_FL", 2618}, {"DEATHCHILD_FL", 2633}};
}
// The number of a certificate a case without one carries: its boxes stay empty.
inline constexpr char NoCertificateNumber[] = "000000000000";

// The value from its last character to its first, a character outside the basic plane kept whole.
QString ReversedText(const QString &text);

// The request's signatory: the position, the surname and the initials ("Директор, Иванов И. П.");
// an empty name part leaves its letter out but keeps its point.
QString SignatoryLine(const QString &job, const QString &surname, const QString &name, const QString &patronymic);
// The surname and the initials alone ("Иванов И. П.").
QString HeadName(const QString &surname, const QString &name, const QString &patronymic);

// The inventory's two registration-number groups chosen by the subordination code KPS: a
// five-character code ending in "2" puts REGNUM first and PARENT_NUM second, another five-character
// code leaves the first group empty and puts REGNUM second, a code of another length puts
// PARENT_NUM first and REGNUM second.
struct NumberGroups {
    QString first, second;
};
NumberGroups InventoryNumberGroups(const QString &kps, const QString &regNum, const QString &parentNum);

// Reads a column of the current print row as text (empty for null or a missing column).
using RowText = std::function<QString(const char *column)>;

// Fills the boxes of one request or one inventory from its row; every box of the form's lists is
// emptied first and a value longer than its boxes is cut.
void FillRequestBoxes(Platform::Print::Report &report, const RowText &row);
void FillInventoryBoxes(Platform::Print::Report &report, const RowText &row);
// The same forms as the certificate journal fills them: the request's every column
// (CertificateRequestRuns) and its marks, the certificate number and its date only when the number
// is given and is not NoCertificateNumber; the inventory's REGNUM and DOPNUM in the two number
// groups, without its e-mail.
void FillCertificateRequestBoxes(Platform::Print::Report &report, const RowText &row);
void FillCertificateInventoryBoxes(Platform::Print::Report &report, const RowText &row);

// The certificate's cells "Memo1" to "Memo1726" move by the offset; with outParam 1 the cells
// 1345 to 1549 (the employer's section) are hidden, with 2 every other of those cells (the
// doctor's section). Objects of other names are left as they are.
void CertificateBeforePrint(Platform::Print::PrintedObject &object, Platform::Print::PrintOffset offset, int outParam);

// The offset dialog's conversions: whole millimetres typed (not a whole number: 0) into report
// units, and units back into whole millimetres, each rounded to the nearest.
int MillimetresToUnits(const QString &typed);
int UnitsToMillimetres(int units);

} // namespace Benefits

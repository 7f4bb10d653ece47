#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <span>
#include <vector>

namespace Platform::Db {
class Transaction;
}
namespace Platform::Print {
class PreparedReport;
class Report;
} // namespace Platform::Print

namespace Refbooks::Insured {

// One run of one-character boxes of the person's details form: the column of
// rep_info_EmplIns_word it shows ("REPRESENTATIVE" for the composed representative line) and its
// boxes "Memo" + n, numbered from firstMemo in print order. The template
// TEMPLATE/infoEIword.vpt has the same numbers.
struct PrintRun {
    const char *column;
    int firstMemo;
    int count;
};

// The runs in the order they are filled.
std::span<const PrintRun> personPrintRuns();
std::vector<int> memoNumbers(const PrintRun &run);

// JOB_PROXY ", " INAME1 " " initial of INAME2 ". " initial of INAME3 ".".
QString representativeLine(const QString &job, const QString &name1, const QString &name2, const QString &name3);

// The text of every run, in the order of personPrintRuns(), from one row of the procedure (values
// by column name); the phones last character first.
std::vector<QString> personPrintTexts(const std::function<QVariant(const QString &)> &value);

// Fills the loaded form: each run's text one upper-case character a box, boxes past the text
// emptied, a longer text cut.
void fillPersonPrint(Platform::Print::Report &report, const std::function<QVariant(const QString &)> &value);

// The form's file under the program folder.
QString personPrintTemplatePath();

// Prepares one copy of the form for every listed person that rep_info_EmplIns_word gives a row
// for, in the transaction given, into document. Raises PrintError for a missing or broken
// template and Platform::Db errors of the procedure; nothing is appended then for that row.
void preparePersonPrint(Platform::Db::Transaction &transaction, const QList<int> &personIds,
                        const QString &templatePath, Platform::Print::PreparedReport &document);

} // namespace Refbooks::Insured

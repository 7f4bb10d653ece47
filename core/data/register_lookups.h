#pragma once

#include <QDate>
#include <QString>

namespace Platform::Db {
class DataSet;
class Transaction;
} // namespace Platform::Db

// The main data module's small questions of the benefit-case register and the sick-leave
// certificates. Each runs its statement in the given transaction (the module's Transact unless
// said otherwise); texts are statement parameters. Database errors take the course the error
// hook gives them, and a routine whose statement failed returns its empty or default result.
namespace Core {

// 99 for the register versions that sort before "177" as texts ("17", "171" ... "176"),
// otherwise 9999.
int BatchNumberLimit(const QString &version);

// The batch number of a new register of the insurer (get_number_batch_no), empty when none.
QString GetNumberBatchNo(Platform::Db::Transaction &transaction, const QString &regNum,
                         const QString &exportVersion);
// Makes nomer + 1 the insurer's next register number of the day (get_number_batch_nomer) and
// returns the procedure's batch number, empty when none.
QString GetBatchNumberByNomer(Platform::Db::Transaction &transaction, const QString &nomer,
                              const QString &regNum, const QString &exportVersion);
// Marks the case with the register batch it was written into.
void SetBatchNoToHL(Platform::Db::Transaction &transaction, const QString &batchNo, int idHL);
// Whether GET_FLTR_STATUS_HL answers 1 for the case, status code and mode.
bool GetFltrStatusHL(Platform::Db::Transaction &transaction, int idHL, const QString &statusCode, int mode);
// The normalised number of a certificate (get_number_eln_nomer), empty when none.
QString GetElnNumber(Platform::Db::Transaction &transaction, const QString &number);
// The number of distinct insurers among the records whose ids are joined by separator
// (rep_inventory_word_all); 10 when the answer is null.
int CountInsuredsInList(Platform::Db::Transaction &transaction, const QString &ids, const QString &separator);
// pr_check_hl's result and message; 0 and empty when the result is null.
void CheckHL(Platform::Db::Transaction &transaction, int idHL, int &result, QString &message);

// pr_hl_to_ln for the certificate number: its result (0 when null) with its msg (empty when the
// result is null). Database errors reach the caller.
int CopyHLToLN(Platform::Db::Transaction &transaction, const QString &number, QString &msg);

// Whether the KPS_NUM of the case being edited (dsEditHL) begins with "91" or "92".
bool IsKps91Or92(const Platform::Db::DataSet &editHL);
// The start date of the first case of the chain the case belongs to, read in the transaction of
// dsEditHL (started here and committed at the end when it was not active, also after an error).
// A chain whose parents loop back ends at the last case not yet visited; a missing case gives
// a null date.
QDate GetFirstCaseStartDate(Platform::Db::Transaction &editHLTransaction, int caseId);

// The id of the row with that code in a classifier table (GET_idkl); 0 when none. An error is
// shown with its text (caption " Внимание") and gives 0.
int GetIdKl(Platform::Db::Transaction &transaction, const QString &tableName, const QString &code);
// GET_CXINDEXTYPE's id_type for the code; 0 when none.
int GetCxIndexType(Platform::Db::Transaction &transaction, const QString &code);

// The classifier lookups of the certificate import: the id (or code) as a text, or the text
// "null" when the code is empty, no row is found, the column is null or the statement fails
// (no message of their own).
QString GetIdTypeObject(Platform::Db::Transaction &transaction, const QString &code);
QString GetIdStatus(Platform::Db::Transaction &transaction, const QString &code);
QString GetCodeStatus(Platform::Db::Transaction &transaction, const QString &id);
QString GetIdConditionCalculus(Platform::Db::Transaction &transaction, const QString &code);
QString GetIdStatusDisability(Platform::Db::Transaction &transaction, const QString &code);
QString GetIdCauseDisability(Platform::Db::Transaction &transaction, const QString &code);
QString GetIdAddCauseDisability(Platform::Db::Transaction &transaction, const QString &code);
QString GetIdViolationTreatment(Platform::Db::Transaction &transaction, const QString &code);
// Also the row's NAME into name (empty when not found).
QString GetIdCodeTitleDoctor(Platform::Db::Transaction &transaction, const QString &code, QString &name);

} // namespace Core

/*
 * Answers small questions about the registers by running one-row selects in the transaction the
 * caller passes. Stored procedures are mostly read through readOne and the code tables through
 * lookupText, while the functions that need two columns or walk several rows run their own
 * statements. A missing answer has no single form: depending on the function it is an empty
 * string, 0, false, 10, a null date or the literal text "null". Error handling differs as well,
 * since lookupText and GetIdKl swallow exceptions and the others let them through.
 */
#include "register_lookups.h"

#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QSet>

namespace Core {

namespace {

using Platform::Db::Transaction;
using Platform::Ui::TReadQuery;

// A default-constructed variant, which readOne returns on failure, and an SQL null count alike as
// no value.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Runs a one-row select with named text parameters and returns the column, null when the
// statement was swallowed or gave no row.
QVariant readOne(Transaction &transaction, const QString &sql, const QString &column,
                 std::initializer_list<std::pair<const char *, QVariant>> params) {
    TReadQuery q(sql, transaction, false, false);
    for (const auto &[name, value] : params)
        q.query().setParam(QLatin1String(name), value);
    // A false result means that no exception reached this point, so callers see a null value here,
    // the same as for an empty column.
    if (!q.query().execute())
        return {};
    return q.FieldValue(column);
}

QString textOrEmpty(const QVariant &v) { return isNull(v) ? QString() : v.toString(); }

struct TextLookup {
    const char *table;
    const char *keyColumn;
    const char *resultColumn;
};

// Table and column names are the program's own; only the code is a parameter.
QString lookupText(Transaction &transaction, const TextLookup &l, const QVariant &key, QString *name = nullptr) {
    // The marker for "nothing found" is the word null as text, so testing the result with
    // isEmpty() does not detect it.
    const QString none = QStringLiteral("null");
    // Cleared before any return, so a name from an earlier lookup cannot survive a failed one.
    if (name)
        name->clear();
    // An invalid, null or empty key ends here without a query. A numeric 0 reads as "0" and is
    // looked up.
    if (key.toString().isEmpty())
        return none;
    try {
        // For {"KL_STATUS", "code", "ID"} without a name the text becomes "select first 1 ID from
        // KL_STATUS where code = :KEY"; with a name, ", NAME" follows ID. There is no order by, so
        // if a key occurs twice, which row answers is not defined.
        TReadQuery q(QStringLiteral("select first 1 ") + QLatin1String(l.resultColumn) +
                         (name ? QStringLiteral(", NAME") : QString()) + QStringLiteral(" from ") +
                         QLatin1String(l.table) + QStringLiteral(" where ") + QLatin1String(l.keyColumn) +
                         QStringLiteral(" = :KEY"),
                     transaction, false, false);
        q.query().setParam(QStringLiteral("KEY"), key);
        if (!q.query().execute() || q.query().eof())
            return none;
        const QVariant v = q.FieldValue(QLatin1String(l.resultColumn));
        if (name)
            *name = textOrEmpty(q.FieldValue(QStringLiteral("NAME")));
        // The name is filled before this test, so it can hold text even when the result is "null".
        return isNull(v) ? none : v.toString();
    } catch (const std::exception &) {
        // A database error gives the same answer as an unknown key; the caller cannot tell them
        // apart.
        return none;
    }
}

} // namespace

// The versions are compared as text, character by character, which matches numeric order while
// both have three digits: "176" gives 99, "177" and "180" give 9999. An empty version sorts first
// and gives 99.
int BatchNumberLimit(const QString &version) {
    return QString::compare(version, QStringLiteral("177")) < 0 ? 99 : 9999;
}

// The export version matters only through the limit handed to the procedure. A null or missing
// number comes back as an empty string.
QString GetNumberBatchNo(Transaction &transaction, const QString &regNum, const QString &exportVersion) {
    return textOrEmpty(readOne(transaction,
                               QStringLiteral("select date_number from get_number_batch_no(:REG_NUM, :LIMIT_NUM)"),
                               QStringLiteral("DATE_NUMBER"),
                               {{"REG_NUM", regNum}, {"LIMIT_NUM", BatchNumberLimit(exportVersion)}}));
}

QString GetBatchNumberByNomer(Transaction &transaction, const QString &nomer, const QString &regNum,
                              const QString &exportVersion) {
    return textOrEmpty(readOne(
        transaction, QStringLiteral("select date_number from get_number_batch_nomer(:NOMER, :REG_NUM, :LIMIT_NUM)"),
        QStringLiteral("DATE_NUMBER"),
        {{"NOMER", nomer}, {"REG_NUM", regNum}, {"LIMIT_NUM", BatchNumberLimit(exportVersion)}}));
}

// Selecting from the procedure is what runs it. Its RESULT is dropped, so a swallowed failure goes
// unnoticed by the caller.
void SetBatchNoToHL(Transaction &transaction, const QString &batchNo, int idHL) {
    readOne(transaction, QStringLiteral("select result from set_batchno_to_hl(:ID_HL, :BATCHNO)"),
            QStringLiteral("RESULT"), {{"ID_HL", idHL}, {"BATCHNO", batchNo}});
}

// Only a RESULT of exactly 1 is true; null, a swallowed failure and other numbers are false.
bool GetFltrStatusHL(Transaction &transaction, int idHL, const QString &statusCode, int mode) {
    const QVariant v = readOne(transaction,
                               QStringLiteral("select result from GET_FLTR_STATUS_HL(:ID_HL, :CODE, :MODE)"),
                               QStringLiteral("RESULT"), {{"ID_HL", idHL}, {"CODE", statusCode}, {"MODE", mode}});
    return !isNull(v) && v.toInt() == 1;
}

QString GetElnNumber(Transaction &transaction, const QString &number) {
    return textOrEmpty(readOne(transaction, QStringLiteral("select number_str from get_number_eln_nomer(:NUM)"),
                               QStringLiteral("NUMBER_STR"), {{"NUM", number}}));
}

int CountInsuredsInList(Transaction &transaction, const QString &ids, const QString &separator) {
    const QVariant v = readOne(transaction,
                               QStringLiteral(" select count(distinct pp.id_insured) result  from "
                                              "rep_inventory_word_all(:IDS, :SEP ,  null) pp"),
                               QStringLiteral("RESULT"), {{"IDS", ids}, {"SEP", separator}});
    // The count itself is 0 for a list without insurers, so null means that the select gave no
    // answer, and that is reported as 10. A caller cannot read 10 as an exact count.
    return isNull(v) ? 10 : v.toInt();
}

// Both outputs are reset first, so the early returns leave 0 and an empty message. A message that
// comes with a null RESULT is not passed on.
void CheckHL(Transaction &transaction, int idHL, int &result, QString &message) {
    result = 0;
    message.clear();
    TReadQuery q(QStringLiteral("select result, msg from pr_check_hl(") + QString::number(idHL) + QLatin1Char(')'),
                 transaction, false, false);
    if (!q.query().execute())
        return;
    const QVariant r = q.FieldValue(QStringLiteral("RESULT"));
    if (isNull(r))
        return;
    result = r.toInt();
    message = textOrEmpty(q.FieldValue(QStringLiteral("MSG")));
}

int CopyHLToLN(Transaction &transaction, const QString &number, QString &msg) {
    msg.clear();
    Platform::Db::Statement st(transaction, QStringLiteral("select result, msg from pr_hl_to_ln(:NUMBER_HL)"));
    st.setParam(QStringLiteral("NUMBER_HL"), number);
    // No row and a null RESULT both return 0 with an empty msg, the same number the procedure
    // itself may return, so msg is the only further hint.
    if (!st.execute() || st.eof())
        return 0;
    const QVariant r = st.value(QStringLiteral("RESULT"));
    if (isNull(r))
        return 0;
    msg = textOrEmpty(st.value(QStringLiteral("MSG")));
    return r.toInt();
}

bool IsKps91Or92(const Platform::Db::DataSet &editHL) {
    // Only the first two characters decide, so "9105" matches and a lone "9" does not.
    const QString prefix = editHL.FieldByName(QStringLiteral("KPS_NUM")).asString().left(2);
    return prefix == u"91" || prefix == u"92";
}

// Climbs from a case through ID_HL_PARENT to the first case of its chain and returns that row's
// BDATE_LIBERATION1. With case 30 under 20 under 10, and 10 marked ISFIRST = 1, the date of 10 is
// returned. An unknown caseId gives a null date.
QDate GetFirstCaseStartDate(Transaction &editHLTransaction, int caseId) {
    // Only a transaction started here is ended here; one that was already active stays open with
    // the caller's work in it.
    const bool started = !editHLTransaction.isActive();
    if (started)
        editHLTransaction.start();
    QDate result;
    try {
        Platform::Db::Statement st(editHLTransaction,
                                   QStringLiteral("select ISFIRST, ID_HL_PARENT, BDATE_LIBERATION1 from BD_HL "
                                                  "where ID = :ID"),
                                   Platform::Db::StatementKind::DataSet);
        QSet<int> visited;
        int id = caseId;
        // The visited set ends a circular chain: if 10 and 20 are each other's parent, a walk from
        // 10 reads both and stops with the date of 20.
        while (!visited.contains(id)) {
            visited.insert(id);
            st.setParam(QStringLiteral("ID"), id);
            // If a parent row is missing, the date of the last case that was read stands.
            if (!st.execute() || st.eof())
                break;
            const QVariant isFirst = st.value(QStringLiteral("ISFIRST"));
            const QVariant parent = st.value(QStringLiteral("ID_HL_PARENT"));
            result = st.value(QStringLiteral("BDATE_LIBERATION1")).toDate();
            // The values are already copied out, and the statement has to be closed before it runs
            // again with the next ID.
            st.close();
            // ISFIRST = 1 stops the climb even if a parent is set; a null ISFIRST counts as not
            // first.
            if ((!isNull(isFirst) && isFirst.toInt() == 1) || isNull(parent))
                break;
            id = parent.toInt();
        }
    } catch (...) {
        // The transaction opened here is ended on failure too, before the original exception goes
        // on to the caller.
        if (started)
            Platform::Ui::TryCommit(editHLTransaction, true);
        throw;
    }
    if (started)
        Platform::Ui::TryCommit(editHLTransaction, true);
    return result;
}

int GetIdKl(Transaction &transaction, const QString &tableName, const QString &code) {
    try {
        const QVariant v = readOne(transaction, QStringLiteral("select result from GET_idkl(:TABLE_NAME, :CODE)"),
                                   QStringLiteral("RESULT"), {{"TABLE_NAME", tableName}, {"CODE", code}});
        // 0 stands for an unknown code as well as for the failures handled below.
        return isNull(v) ? 0 : v.toInt();
    } catch (const Platform::Db::AlreadyShownError &) {
        // This error has already been put before the user, so it must be caught ahead of the
        // general handler, which would show a second message.
        return 0;
    } catch (const std::exception &e) {
        // A database error supplies its own message text; other exceptions have only what(), read
        // as UTF-8.
        const auto *dbError = dynamic_cast<const Platform::Db::Error *>(&e);
        Platform::Ui::ShowMessageBox(dbError ? dbError->message() : QString::fromUtf8(e.what()),
                                     QStringLiteral(" Внимание"), Platform::Ui::Mb::IconInformation);
        return 0;
    }
}

// Null becomes 0 as in GetIdKl, but exceptions are not caught here and reach the caller.
int GetCxIndexType(Transaction &transaction, const QString &code) {
    const QVariant v = readOne(transaction, QStringLiteral("select id_type from GET_CXINDEXTYPE(:CODE)"),
                               QStringLiteral("ID_TYPE"), {{"CODE", code}});
    return isNull(v) ? 0 : v.toInt();
}

// Unlike the ID lookups below, this one returns the column int_code.
QString GetIdTypeObject(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"KL_TYPE_OBJECT", "code", "int_code"}, code);
}

QString GetIdStatus(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"KL_STATUS", "code", "ID"}, code);
}

// The reverse of GetIdStatus. The text is converted so that ID is compared with a number: " 12 "
// looks up 12, while "" or "abc" returns "null" without a query.
QString GetCodeStatus(Transaction &transaction, const QString &id) {
    bool ok = false;
    const int number = id.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("null");
    return lookupText(transaction, {"KL_STATUS", "ID", "CODE"}, number);
}

QString GetIdConditionCalculus(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"kl_condition_calculus", "code", "ID"}, code);
}

QString GetIdStatusDisability(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"KL_STATUS_DISABILITY", "code", "ID"}, code);
}

QString GetIdCauseDisability(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"KL_CAUSE_DISABILITY", "CODE", "ID"}, code);
}

QString GetIdAddCauseDisability(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"KL_ADD_CAUSE_DISABILITY", "CODE", "ID"}, code);
}

QString GetIdViolationTreatment(Transaction &transaction, const QString &code) {
    return lookupText(transaction, {"KL_VIOLATION_TREATMENT", "code", "ID"}, code);
}

// Also fetches NAME from the same row; name ends up empty when the code is empty or unknown.
QString GetIdCodeTitleDoctor(Transaction &transaction, const QString &code, QString &name) {
    return lookupText(transaction, {"KL_CODETITLE_DOCTOR", "code", "ID"}, code, &name);
}

} // namespace Core

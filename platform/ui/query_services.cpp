#include "query_services.h"

#include "error_net.h"
#include "message_box.h"

#include <platform/db/identifier.h>
#include <platform/db/transaction.h>

namespace Platform::Ui {

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kAttentionBlank = QStringLiteral(" Внимание");

} // namespace

TReadQuery::TReadQuery(const QString &sql, Db::Transaction &transaction, bool commitOnFree, bool exec)
    : m_transaction(&transaction), m_query(transaction, sql, Db::StatementKind::ReadQuery),
      m_commitOnFree(commitOnFree) {
    if (exec)
        m_query.execute();
}

TReadQuery::~TReadQuery() {
    m_query.close();
    if (m_commitOnFree)
        TryCommit(*m_transaction, true);
}

QVariant TReadQuery::FieldValue(const QString &name) const {
    if (m_query.columnIndex(name) < 0)
        return m_query.value(name); // throws the field-not-found error
    return m_query.eof() ? QVariant() : m_query.value(name);
}

bool RunShowingErrors(const std::function<void()> &step) {
    try {
        step();
        return true;
    } catch (...) {
        ShowCommandError(std::current_exception());
    }
    return false;
}

bool TryCommit(Db::Transaction &transaction, bool hard, FailedCommit onFailure) {
    if (!transaction.isActive())
        return true;
    try {
        if (hard)
            transaction.commit();
        else
            transaction.commitRetaining();
        return true;
    } catch (const std::exception &e) {
        const QString text = dynamic_cast<const Db::Error *>(&e)
                                 ? static_cast<const Db::Error &>(e).message()
                                 : QString::fromUtf8(e.what());
        ShowMessageBox(text + QLatin1Char('"'), kAttentionBlank, Mb::IconInformation);
        if (onFailure == FailedCommit::Keep)
            return false;
        try {
            if (hard)
                transaction.rollback();
            else
                transaction.rollbackRetaining();
        } catch (const std::exception &) {
            // the rollback cannot do more than the failed commit already reported
        }
    }
    return false;
}

void ReopenById(Db::DataSet &dataSet, int id) {
    try {
        dataSet.Close();
        dataSet.setParam(QStringLiteral("id"), id);
        dataSet.Open();
    } catch (const Db::AlreadyShownError &) {
    } catch (const Db::Error &e) {
        ShowMessageBox(QStringLiteral("Ошибка:") + e.message(), QStringLiteral("Ошибка"), Mb::IconError);
    }
}

// The report's child tables the report loaders empty before loading a report's rows again.
static QString deleteDSTable(const QString &tableName) {
    return Db::allowedIdentifier(
        tableName, {u"BD_INVALID", u"BD_INOST", u"BD_PATENT", u"BD_PAYM_ORDER", u"BD_F4DECODE", u"BD_F4DOGOV"});
}

bool isDeleteDSTable(const QString &tableName) {
    try {
        deleteDSTable(tableName);
        return true;
    } catch (const Db::Error &) {
        return false;
    }
}

bool DeleteDS(Db::Transaction &transaction, int idF4, const QString &tableName) {
    try {
        const QString table = deleteDSTable(tableName);
        TReadQuery q(QStringLiteral("delete from ") + table + QStringLiteral(" where id_f4 = :ID_F4"), transaction,
                     false, false);
        q.query().setParam(QStringLiteral("ID_F4"), idF4);
        q.query().execute();
        return true;
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("Ошибка удаления DeleteDS"), kAttention, Mb::IconInformation);
        return false;
    }
}

TSQLRefer::TSQLRefer(const QString &typeCode, Db::Transaction &transaction, const PersonListSql &sql) {
    TReadQuery q(QStringLiteral("select first 1 ko.name from kl_type_object ko left join kl_type_employe ke "
                                "on ke.code_type_object = ko.code where ke.code = cast(:CODE as varchar(255))"),
                 transaction, false, false);
    q.query().setParam(QStringLiteral("CODE"), typeCode);
    q.query().execute();
    const QString table = q.FieldValue(QStringLiteral("NAME")).toString().trimmed();
    if (table.isEmpty() || !Db::isPlainIdentifier(table))
        return;
    QString quoted = typeCode;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    m_text = sql.head + table + sql.typeJoin + QLatin1Char('\'') + quoted + QLatin1Char('\'') + sql.tail;
}

} // namespace Platform::Ui

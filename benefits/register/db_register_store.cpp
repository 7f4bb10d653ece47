#include "db_register_store.h"

#include <benefits/validation/check_hl_record.h>
#include <core/data/register_lookups.h>
#include <platform/db/error.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <stdexcept>

namespace Benefits::Register {

namespace {
const QString kSavepoint = QStringLiteral("REGISTER_EXPORT");

// Exact numbers become doubles: the writer formats amounts as numbers.
QVariant plain(const Platform::Db::ColumnInfo &column, const QVariant &v) {
    if (column.type == Platform::Db::ColumnInfo::Type::Numeric && v.isValid() && !v.isNull()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(v.toString().toDouble());
    }
    return v;
}
} // namespace

// Every column reaches the writer under its name in capitals, whatever the statement spells.
QList<QVariantMap> DbRegisterStore::rows(const QString &sql, const QList<std::pair<QString, QVariant>> &params) {
    if (!m_tr.isActive())
        m_tr.start();
    Platform::Db::Statement st(m_tr, sql);
    for (const auto &[name, value] : params)
        st.setParam(name, value);
    if (!st.execute())
        throw std::runtime_error("statement failed");
    QList<QVariantMap> out;
    while (!st.eof()) {
        QVariantMap row;
        for (int i = 0; i < st.columnCount(); ++i)
            row.insert(st.column(i).name.toUpper(), plain(st.column(i), st.value(i)));
        out.append(row);
        st.next();
    }
    return out;
}

void DbRegisterStore::run(const QString &sql) {
    if (!m_tr.isActive())
        m_tr.start();
    Platform::Db::Statement st(m_tr, sql);
    st.execute();
}

QList<QVariantMap> DbRegisterStore::exportRows(const QString &ids, const QString &sep) {
    return rows(QStringLiteral("select pr.* from pr_export_multi_hl_to_xml(:str_id, :sep) pr"),
                {{QStringLiteral("str_id"), ids}, {QStringLiteral("sep"), sep}});
}

QList<QVariantMap> DbRegisterStore::excludedPeriods(int idHL) {
    return rows(QStringLiteral("select pe.id, pe.id_vid_excl, pe.bdate start_date, pe.edate end_date, "
                               "kl.num code_vid_excl from db_periods_excl pe "
                               "left join kl_vid_excl kl on kl.id = pe.id_vid_excl where pe.id_hl = :id_hl order by pe.id"),
                {{QStringLiteral("id_hl"), idHL}});
}

QList<QVariantMap> DbRegisterStore::downtimePeriods(int idHL) {
    return rows(QStringLiteral("select id, start_date, end_date, idle_average from bd_downtime where id_hl = :id_hl "
                               "order by id"),
                {{QStringLiteral("id_hl"), idHL}});
}

bool DbRegisterStore::fltrStatus(int idHL, const QString &status, int mode) {
    return Core::GetFltrStatusHL(m_tr, idHL, status, mode);
}

void DbRegisterStore::setBatchNo(const QString &batchNo, int idHL) { Core::SetBatchNoToHL(m_tr, batchNo, idHL); }

void DbRegisterStore::checkRecord(int idHL, int &res, QStringList &errors) {
    Benefits::CheckHLRecord(m_tr, idHL, res, errors);
}

bool DbRegisterStore::isCalculated(int idHL) {
    const auto r = rows(QStringLiteral("select iif(exists(select 1 from bd_calc_hl where id_hl = :id), 1, 0) as iscalc "
                                       "from rdb$database"),
                        {{QStringLiteral("id"), idHL}});
    return !r.isEmpty() && r.first().value(QStringLiteral("ISCALC")).toInt() >= 1;
}

void DbRegisterStore::deleteBatchRows(const QString &batchNumber) {
    if (!m_tr.isActive())
        m_tr.start();
    Platform::Db::Statement st(m_tr, QStringLiteral("delete from bd_batch_no_everyday where batchno = :b"));
    st.setParam(QStringLiteral("b"), batchNumber);
    st.execute();
}

QString DbRegisterStore::batchNumber(const QString &number, const QString &version) {
    return Core::GetNumberBatchNo(m_tr, number, version);
}

void DbRegisterStore::beginExport() {
    run(QStringLiteral("savepoint ") + kSavepoint);
    m_savepoint = true;
}

void DbRegisterStore::commitExport() {
    if (!m_savepoint)
        return;
    m_savepoint = false;
    run(QStringLiteral("release savepoint ") + kSavepoint + QStringLiteral(" only"));
    m_tr.commitRetaining();
}

void DbRegisterStore::rollbackExport() {
    if (!m_savepoint)
        return;
    m_savepoint = false;
    run(QStringLiteral("rollback to savepoint ") + kSavepoint);
    run(QStringLiteral("release savepoint ") + kSavepoint + QStringLiteral(" only"));
}

} // namespace Benefits::Register

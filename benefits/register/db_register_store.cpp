#include "db_register_store.h"

#include <benefits/validation/check_hl_record.h>
#include <core/data/register_lookups.h>
#include <platform/db/error.h>
#include <platform/db/numeric.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <algorithm>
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

// The statement's column names in capitals and its columns in the order of those names, so that a
// row's map is built by appending at its end.
struct RowShape {
    QStringList names;
    QList<int> order;
    // The columns whose values a row keeps, in the order of the names: of two columns of one name
    // the later one.
    QList<int> kept;
};

RowShape shapeOf(const Platform::Db::Statement &st) {
    RowShape shape;
    for (int i = 0; i < st.columnCount(); ++i) {
        shape.names << st.column(i).name.toUpper();
        shape.order << i;
    }
    // Stable: of two columns of one name the later one stands last and its value is kept.
    std::stable_sort(shape.order.begin(), shape.order.end(),
                     [&shape](int a, int b) { return shape.names.at(a) < shape.names.at(b); });
    for (qsizetype k = 0; k < shape.order.size(); ++k)
        if (k + 1 == shape.order.size() || shape.names.at(shape.order.at(k)) != shape.names.at(shape.order.at(k + 1)))
            shape.kept << shape.order.at(k);
    return shape;
}

void readRow(const Platform::Db::Statement &st, const RowShape &shape, QVariantMap &row) {
    row.clear();
    for (int i : shape.kept)
        row.insert(row.cend(), shape.names.at(i), plain(st.column(i), st.value(i)));
}

// The next row of the statement into a map that holds the previous one: the keys stay, the values
// are replaced in place.
void readNextRow(const Platform::Db::Statement &st, const RowShape &shape, QVariantMap &row) {
    if (row.size() != shape.kept.size()) {
        readRow(st, shape, row);
        return;
    }
    auto it = row.begin();
    for (int i : shape.kept) {
        it.value() = plain(st.column(i), st.value(i));
        ++it;
    }
}
} // namespace

DbRegisterStore::DbRegisterStore(Platform::Db::Transaction &transaction) : m_tr(transaction) {}

DbRegisterStore::~DbRegisterStore() = default;

Platform::Db::Statement &DbRegisterStore::statement(const QString &sql) {
    std::unique_ptr<Platform::Db::Statement> &st = m_statements[sql];
    if (!st)
        st = std::make_unique<Platform::Db::Statement>(m_tr, sql);
    return *st;
}

// Every column reaches the writer under its name in capitals, whatever the statement spells.
QList<QVariantMap> DbRegisterStore::rows(const QString &sql, const QList<std::pair<QString, QVariant>> &params) {
    if (!m_tr.isActive())
        m_tr.start();
    Platform::Db::Statement &st = statement(sql);
    for (const auto &[name, value] : params)
        st.setParam(name, value);
    if (!st.execute())
        throw std::runtime_error("statement failed");
    QList<QVariantMap> out;
    const RowShape shape = shapeOf(st);
    while (!st.eof()) {
        QVariantMap row;
        readRow(st, shape, row);
        out.append(row);
        st.next();
    }
    st.close();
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

void DbRegisterStore::eachExportRow(const QString &ids, const QString &sep,
                                    const std::function<void(const QVariantMap &)> &row) {
    if (!m_tr.isActive())
        m_tr.start();
    // The rows' periods are read together before the rows, each list once.
    readPeriods(ids, sep);
    Platform::Db::Statement &st = statement(QStringLiteral("select pr.* from pr_export_multi_hl_to_xml(:str_id, :sep) pr"));
    st.setParam(QStringLiteral("str_id"), ids);
    st.setParam(QStringLiteral("sep"), sep);
    if (!st.execute())
        throw std::runtime_error("statement failed");
    const RowShape shape = shapeOf(st);
    QVariantMap one;
    while (!st.eof()) {
        readNextRow(st, shape, one);
        row(one);
        st.next();
    }
    st.close();
}

// The export procedure's rows are the listed cases that exist, in the order of the list; their
// LN_CODE and SURNAME are the case's number and the person's surname as it cuts them.
QList<QVariantMap> DbRegisterStore::exportKeys(const QString &ids, const QString &sep) {
    return rows(QStringLiteral("select h.id, substring(h.number from 1 for 12) ln_code, "
                               "substring(e.surname from 1 for 64) surname from pr_split_ids(:str_id, :sep) l "
                               "join bd_hl h on h.id = l.id left join bd_employes_insur e on e.id = h.id_employes_new"),
                {{QStringLiteral("str_id"), ids}, {QStringLiteral("sep"), sep}});
}

namespace {
const char kExcludedColumns[] = "pe.id, pe.id_vid_excl, pe.bdate start_date, pe.edate end_date, kl.num code_vid_excl, "
                                "pe.id_hl";
const char kExcludedFrom[] = "db_periods_excl pe left join kl_vid_excl kl on kl.id = pe.id_vid_excl";
const char kDowntimeColumns[] = "pe.id, pe.start_date, pe.end_date, pe.idle_average, pe.id_hl";
const char kDowntimeFrom[] = "bd_downtime pe";

// The periods of one case, or (distinct: an id listed twice) of every case of a list, which then
// drives the join.
QString periodsOfCase(const char *columns, const char *from) {
    return QStringLiteral("select %1 from %2 where pe.id_hl = :id_hl order by pe.id")
        .arg(QLatin1String(columns), QLatin1String(from));
}
QString periodsOfList(const char *columns, const char *from) {
    return QStringLiteral("select distinct %1 from pr_split_ids(:str_id, :sep) l join %2 on pe.id_hl = l.id order by pe.id")
        .arg(QLatin1String(columns), QLatin1String(from));
}

// The rows without the case's id, which only sorts them to their case.
QList<QVariantMap> withoutCase(QList<QVariantMap> rows) {
    for (QVariantMap &r : rows)
        r.remove(QStringLiteral("ID_HL"));
    return rows;
}
} // namespace

void DbRegisterStore::readPeriods(const QString &ids, const QString &sep) {
    m_periodsRead = true;
    m_periodCases.clear();
    m_excluded.clear();
    m_downtime.clear();
    for (const QString &item : ids.split(sep, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (ok)
            m_periodCases.insert(id);
    }
    const QList<std::pair<QString, QVariant>> params{{QStringLiteral("str_id"), ids}, {QStringLiteral("sep"), sep}};
    for (QVariantMap r : rows(periodsOfList(kExcludedColumns, kExcludedFrom), params)) {
        const int id = r.take(QStringLiteral("ID_HL")).toInt();
        m_excluded[id].append(r);
    }
    for (QVariantMap r : rows(periodsOfList(kDowntimeColumns, kDowntimeFrom), params)) {
        const int id = r.take(QStringLiteral("ID_HL")).toInt();
        m_downtime[id].append(r);
    }
}

QList<QVariantMap> DbRegisterStore::excludedPeriods(int idHL) {
    if (m_periodsRead && m_periodCases.contains(idHL))
        return m_excluded.value(idHL);
    return withoutCase(rows(periodsOfCase(kExcludedColumns, kExcludedFrom), {{QStringLiteral("id_hl"), idHL}}));
}

QList<QVariantMap> DbRegisterStore::downtimePeriods(int idHL) {
    if (m_periodsRead && m_periodCases.contains(idHL))
        return m_downtime.value(idHL);
    return withoutCase(rows(periodsOfCase(kDowntimeColumns, kDowntimeFrom), {{QStringLiteral("id_hl"), idHL}}));
}

// A failing status or batch call counts as a status not held, as the main data module's routines
// answer it.
bool DbRegisterStore::fltrStatus(int idHL, const QString &status, int mode) {
    QList<QVariantMap> r;
    try {
        r = rows(QStringLiteral("select result from GET_FLTR_STATUS_HL(:ID_HL, :CODE, :MODE)"),
                 {{QStringLiteral("ID_HL"), idHL}, {QStringLiteral("CODE"), status}, {QStringLiteral("MODE"), mode}});
    } catch (const std::exception &) {
        return false;
    }
    return !r.isEmpty() && !r.first().value(QStringLiteral("RESULT")).isNull() &&
           r.first().value(QStringLiteral("RESULT")).toInt() == 1;
}

void DbRegisterStore::setBatchNo(const QString &batchNo, int idHL) {
    try {
        rows(QStringLiteral("select result from set_batchno_to_hl(:ID_HL, :BATCHNO)"),
             {{QStringLiteral("ID_HL"), idHL}, {QStringLiteral("BATCHNO"), batchNo}});
    } catch (const std::exception &) {
    }
}

namespace {
QString idList(const QList<int> &ids) {
    QString text;
    text.reserve(ids.size() * 8);
    for (int id : ids)
        text += QString::number(id) + u'~';
    return text;
}
} // namespace

// One statement for the whole list, each case asked through GET_FLTR_STATUS_HL as alone.
bool DbRegisterStore::allHoldStatus(const QList<int> &ids, const QString &status) {
    if (ids.isEmpty())
        return true;
    QList<QVariantMap> r;
    try {
        r = rows(QStringLiteral("select count(*) as missing from pr_split_ids(:ids, '~') l where coalesce((select "
                                "first 1 s.result from get_fltr_status_hl(l.id, :code, 5) s), 0) <> 1"),
                 {{QStringLiteral("ids"), idList(ids)}, {QStringLiteral("code"), status}});
    } catch (const std::exception &) {
        return false;
    }
    return !r.isEmpty() && r.first().value(QStringLiteral("MISSING")).toInt() == 0;
}

void DbRegisterStore::setStatus(const QList<int> &ids, const QString &status) {
    if (ids.isEmpty())
        return;
    try {
        rows(QStringLiteral("select result from pr_set_status_list(:ids, '~', :code)"),
             {{QStringLiteral("ids"), idList(ids)}, {QStringLiteral("code"), status}});
    } catch (const std::exception &) {
    }
}

void DbRegisterStore::setBatchNumbers(const QString &prefix, const QList<int> &ids) {
    if (ids.isEmpty())
        return;
    try {
        rows(QStringLiteral("select result from pr_set_batchno_list(:ids, '~', :prefix)"),
             {{QStringLiteral("ids"), idList(ids)}, {QStringLiteral("prefix"), prefix}});
    } catch (const std::exception &) {
    }
}

void DbRegisterStore::checkRecord(int idHL, int &res, QStringList &errors) {
    if (!m_check)
        m_check = std::make_unique<CheckStatements>(m_tr);
    Benefits::CheckHLRecord(*m_check, idHL, res, errors);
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

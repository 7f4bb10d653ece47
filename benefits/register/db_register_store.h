#pragma once

#include "register_writer.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>

namespace Platform::Db {
class Statement;
class Transaction;
}

namespace Benefits {
class CheckStatements;
}

namespace Benefits::Register {

// The register writer's database: the export procedure, the period lists read with statements of
// its own (so the data sets an open editor shows stay as they are), the status and batch routines
// of the main data module, all in one transaction. An export runs under a savepoint. Each
// statement is prepared once for the store's life and run again for every case.
class DbRegisterStore : public RegisterStore {
public:
    explicit DbRegisterStore(Platform::Db::Transaction &transaction);
    ~DbRegisterStore() override;

    QList<QVariantMap> exportRows(const QString &ids, const QString &sep) override;
    void eachExportRow(const QString &ids, const QString &sep,
                       const std::function<void(const QVariantMap &)> &row) override;
    QList<QVariantMap> exportKeys(const QString &ids, const QString &sep) override;
    QList<QVariantMap> excludedPeriods(int idHL) override;
    QList<QVariantMap> downtimePeriods(int idHL) override;
    bool fltrStatus(int idHL, const QString &status, int mode) override;
    void setBatchNo(const QString &batchNo, int idHL) override;
    bool allHoldStatus(const QList<int> &ids, const QString &status) override;
    void setStatus(const QList<int> &ids, const QString &status) override;
    void setBatchNumbers(const QString &prefix, const QList<int> &ids) override;
    void checkRecord(int idHL, int &res, QStringList &errors) override;
    bool isCalculated(int idHL) override;
    void deleteBatchRows(const QString &batchNumber) override;
    QString batchNumber(const QString &number, const QString &version) override;
    void beginExport() override;
    void commitExport() override;
    void rollbackExport() override;

private:
    QList<QVariantMap> rows(const QString &sql, const QList<std::pair<QString, QVariant>> &params);
    void run(const QString &sql);
    void readPeriods(const QString &ids, const QString &sep);
    Platform::Db::Statement &statement(const QString &sql);
    Platform::Db::Transaction &m_tr;
    bool m_savepoint = false;
    std::map<QString, std::unique_ptr<Platform::Db::Statement>> m_statements;
    std::unique_ptr<CheckStatements> m_check;
    // The excluded and downtime periods of the cases being written, read with their rows: by case
    // id, in the order of the periods' ids. Cases outside the list are read alone.
    bool m_periodsRead = false;
    QSet<int> m_periodCases;
    QHash<int, QList<QVariantMap>> m_excluded, m_downtime;
};

} // namespace Benefits::Register

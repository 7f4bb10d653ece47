#include "commands_2011.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/savepoint.h>
#include <platform/text/value_convert.h>
#include <platform/ui/query_services.h>
#include <report4/common/invalid_csv.h>

#include <QFile>
#include <QSaveFile>

#include <exception>

namespace Report4::Edition2011 {

namespace {

using Common::InvalidCsvPerson;
using Platform::Db::DataSet;
using Platform::Db::DataSetState;

QString cancelledLoad(const QString &error) {
    return QStringLiteral("Ошибка :") + error + QStringLiteral("\r\nОтмена загрузки CSV файла.");
}

void postPending(DataSet &ds) {
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)
        ds.Post();
}

void reopen(DataSet &ds, int reportId) {
    ds.Close();
    ds.setParam(QStringLiteral("ID_F4"), reportId);
    ds.Open();
}

// Keeps the display of a data set off for a scope.
class ControlsOff {
public:
    explicit ControlsOff(DataSet &ds) : m_ds(ds) { m_ds.DisableControls(); }
    ~ControlsOff() { m_ds.EnableControls(); }
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    DataSet &m_ds;
};

QVariant dateValue(const std::optional<QDate> &d) { return d ? QVariant(*d) : QVariant(); }
QVariant amountValue(const std::optional<Platform::Text::Decimal> &d) {
    return d ? Platform::Text::ExactVariant(*d) : QVariant();
}

std::optional<QDate> dateOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}
std::optional<Platform::Text::Decimal> amountOf(const QVariant &v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Platform::Text::VariantToDecimal(v);
}

} // namespace

CsvOutcome ImportFileCSV(Core::TDM &dm, const QString &fileName, int reportId) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {false, cancelledLoad(file.errorString())};
    const Common::InvalidCsvRead read = Common::readInvalidCsv(file.readAll());
    file.close();
    if (read.badLine)
        return {false, Common::invalidCsvBadLineMessage(read.badLine)};

    DataSet &ds = dm.dsInvalid;
    CsvOutcome outcome;
    {
        const ControlsOff off(ds);
        try {
            postPending(ds);
            Platform::Ui::TryCommit(dm.Transact, false);
            // The old persons and the new go together or not at all.
            Platform::Db::SavepointScope savepoint(dm.Transact, QStringLiteral("IMPORT_INVALID_CSV"));
            dm.DeleteDS(reportId, QStringLiteral("BD_INVALID"));
            if (Core::DeleteDSDone) {
                reopen(ds, reportId);
                for (const InvalidCsvPerson &p : read.persons) {
                    ds.Append();
                    ds.FieldByName(QStringLiteral("ID_F4")).setValue(reportId);
                    ds.FieldByName(QStringLiteral("LNAME")).setValue(p.LNAME);
                    ds.FieldByName(QStringLiteral("FNAME")).setValue(p.FNAME);
                    ds.FieldByName(QStringLiteral("MNAME")).setValue(p.MNAME);
                    ds.FieldByName(QStringLiteral("MSEDATE")).setValue(dateValue(p.MSEDATE));
                    ds.FieldByName(QStringLiteral("MSEDATEF")).setValue(dateValue(p.MSEDATEF));
                    ds.FieldByName(QStringLiteral("S")).setValue(amountValue(p.S));
                    ds.FieldByName(QStringLiteral("S1")).setValue(amountValue(p.S1));
                    ds.FieldByName(QStringLiteral("S2")).setValue(amountValue(p.S2));
                    ds.FieldByName(QStringLiteral("S3")).setValue(amountValue(p.S3));
                    ds.Post();
                }
                savepoint.release();
                outcome.done = Platform::Ui::TryCommit(dm.Transact, false);
            }
        } catch (const std::exception &e) {
            if (ds.state() == DataSetState::Insert)
                ds.Cancel();
            outcome.message = QString::fromUtf8(e.what());
        }
        try {
            reopen(ds, reportId);
        } catch (const std::exception &e) {
            if (outcome.message.isEmpty())
                outcome.message = QString::fromUtf8(e.what());
        }
    }
    return outcome;
}

CsvOutcome ExportFileCSV(Core::TDM &dm, const QString &fileName) {
    DataSet &ds = dm.dsInvalid;
    QList<InvalidCsvPerson> persons;
    {
        const ControlsOff off(ds);
        const int recNo = ds.RecNo();
        for (ds.First(); !ds.eof(); ds.Next()) {
            InvalidCsvPerson p;
            p.LNAME = ds.FieldByName(QStringLiteral("LNAME")).asString();
            p.FNAME = ds.FieldByName(QStringLiteral("FNAME")).asString();
            p.MNAME = ds.FieldByName(QStringLiteral("MNAME")).asString();
            p.MSEDATE = dateOf(ds.FieldByName(QStringLiteral("MSEDATE")).value());
            p.MSEDATEF = dateOf(ds.FieldByName(QStringLiteral("MSEDATEF")).value());
            p.S = amountOf(ds.FieldByName(QStringLiteral("S")).value());
            p.S1 = amountOf(ds.FieldByName(QStringLiteral("S1")).value());
            p.S2 = amountOf(ds.FieldByName(QStringLiteral("S2")).value());
            p.S3 = amountOf(ds.FieldByName(QStringLiteral("S3")).value());
            persons.append(std::move(p));
        }
        if (recNo > 0)
            ds.setRecNo(recNo);
    }
    const Common::InvalidCsvWrite written = Common::writeInvalidCsv(persons);
    if (!written.refusal.isEmpty())
        return {false, written.refusal};
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(written.bytes) != written.bytes.size() || !file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace Report4::Edition2011

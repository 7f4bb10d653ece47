#include "commands_2011.h"

#include "editor_window_2011.h"
#include "tables_2011.h"

#include <core/data/report_data.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <platform/db/statement.h>
#include <platform/ui/message_box.h>

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/savepoint.h>
#include <platform/text/value_convert.h>
#include <platform/ui/query_services.h>
#include <report4/common/invalid_csv.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabWidget>

#include <exception>
#include <utility>

namespace Report4::Edition2011 {

const Editor::CommandTable &commandTable2011() {
    using Core::TDM;
    static const Editor::CommandTable table{
        .periods = {{Common::Period::until(2011, 4), {{}, {}, QStringLiteral("4KRV_2011.xls"), {}}},
                    {Periods2011::Year2012ToQ1_2013, {{}, {}, QStringLiteral("4KRV_2012.xls"), {}}},
                    {Common::Period(2013, 2, 2013, 4), {{}, {}, QStringLiteral("4KRV_2012_3kv.xls"), {}}},
                    {Common::Period::Always, {{}, {}, QStringLiteral("4KRV_2014.xls"), {}}}},
        .printReopened = {},
        .sheetSources = {{QStringLiteral("dsF4Edit"), &TDM::dsF4Edit, {}},
                         {QStringLiteral("dsInvalid"), &TDM::dsInvalid, QStringLiteral("RInv")},
                         {QStringLiteral("dsPatent"), &TDM::dsPatent, QStringLiteral("RPat")}},
        .sheetPosted = {&TDM::dsInvalid},
        .sheetReopened = {&TDM::dsInvalid},
        .payments = {{QStringLiteral("11"), &TDM::dsPayment11, QStringLiteral("1."), Editor::transferTable1Line16},
                     {QStringLiteral("72"), &TDM::dsPayment72, QStringLiteral("7."), Editor::transferTable7Line12}},
    };
    return table;
}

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

// Keeps the display of a data set off until the returned guard goes.
[[nodiscard]] auto controlsOff(DataSet &ds) {
    ds.DisableControls();
    return qScopeGuard([&ds] { ds.EnableControls(); });
}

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
    // What follows a posted person (the editor's hint on the title) runs once, for the loaded
    // persons, instead of once per person.
    const DataSet::Event afterPost = std::exchange(ds.AfterPost, nullptr);
    {
        const auto putBack = qScopeGuard([&ds, &afterPost] { ds.AfterPost = afterPost; });
        const auto off = controlsOff(ds);
        try {
            postPending(ds);
            Platform::Ui::TryCommit(dm.Transact, false);
            // The old persons and the new go together or not at all.
            Platform::Db::SavepointScope savepoint(dm.Transact, QStringLiteral("IMPORT_INVALID_CSV"));
            dm.DeleteDS(reportId, QStringLiteral("BD_INVALID"));
            if (Core::DeleteDSDone) {
                reopen(ds, reportId);
                // Each person is read back only by the reopening at the end: the data set's own
                // re-read after a post sums every person of the report, once per person.
                const bool refresh = std::exchange(ds.refreshAfterPost, false);
                ds.keepStatements();
                const auto restore = qScopeGuard([&ds, refresh] {
                    ds.refreshAfterPost = refresh;
                    ds.releaseStatements();
                });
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
    if (outcome.done && afterPost && ds.isActive()) {
        try {
            afterPost(ds);
        } catch (const std::exception &e) {
            outcome.message = QString::fromUtf8(e.what());
        }
    }
    return outcome;
}

CsvOutcome ExportFileCSV(Core::TDM &dm, const QString &fileName) {
    DataSet &ds = dm.dsInvalid;
    QList<InvalidCsvPerson> persons;
    {
        const auto off = controlsOff(ds);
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

namespace {

namespace Mb = Platform::Ui::Mb;
const QString kCaption = QStringLiteral("Внимание");
const QString kSpaceCaption = QStringLiteral(" Внимание");
const QString kFilter = QStringLiteral("CSV документ (*.csv)");

bool confirmed(const QString &text) {
    return Platform::Ui::ShowMessageBox(text, kCaption, Mb::IconQuestion | Mb::YesNo) == Platform::Ui::Id::Yes;
}

} // namespace

TInvalidCsvCommands::TInvalidCsvCommands(TfrEditF4 &editor) : QObject(&editor), m_editor(editor) {
    actInvalidInCSV = new QAction(QStringLiteral("Загрузить"), this);
    actInvalidInCSV->setObjectName(QStringLiteral("actInvalidInCSV"));
    actInvalidOutCSV = new QAction(QStringLiteral("Выгрузить"), this);
    actInvalidOutCSV->setObjectName(QStringLiteral("actInvalidOutCSV"));
    actDeleteAllInv = new QAction(QStringLiteral("Удалить"), this);
    actDeleteAllInv->setObjectName(QStringLiteral("actDeleteAllInv"));
    connect(actInvalidInCSV, &QAction::triggered, this, [this] { actInvalidInCSVExecute(); });
    connect(actInvalidOutCSV, &QAction::triggered, this, [this] { actInvalidOutCSVExecute(); });
    connect(actDeleteAllInv, &QAction::triggered, this, [this] { actDeleteAllInvExecute(); });
    openFile = [](QWidget *parent, const QString &folder) {
        return QFileDialog::getOpenFileName(parent, QString(), folder, kFilter);
    };
    saveFile = [](QWidget *parent, const QString &proposed) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Местоположение файла CSV"), proposed, kFilter);
    };
    actInvalidOutCSVUpdate();
}

QString TInvalidCsvCommands::importFolder() { return QDir(Core::AppPath).filePath(QStringLiteral("IMPORT")); }

void TInvalidCsvCommands::actInvalidOutCSVUpdate() {
    bool active = m_editor.isVisible();
    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor)
        active = active && w->ActiveChild() == &m_editor;
    const bool on = active && m_editor.pg4KRV->currentIndex() == 1 && m_editor.pgSection1->currentIndex() == 3;
    for (QAction *a : {actInvalidInCSV, actInvalidOutCSV, actDeleteAllInv})
        a->setEnabled(on);
}

void TInvalidCsvCommands::actInvalidInCSVExecute() {
    Core::TDM &dm = m_editor.dm();
    if (!confirmed(QStringLiteral("Подтверждаете загрузку сведений об инвалидах в отчет? (Предыдущие данные будут удалены.)")))
        return;
    int reportId = 0;
    QString fileName;
    try {
        // A new installation has no such folder yet; the dialog starts in it all the same.
        QDir().mkpath(importFolder());
        fileName = openFile(&m_editor, importFolder());
        if (fileName.isEmpty())
            return;
        reportId = dm.dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger();
    } catch (const std::exception &e) {
        Platform::Ui::ShowMessageBox(cancelledLoad(QString::fromUtf8(e.what())), kSpaceCaption, Mb::IconInformation);
        return;
    }
    const CsvOutcome r = ImportFileCSV(dm, fileName, reportId);
    if (!r.message.isEmpty())
        Platform::Ui::ShowMessageBox(r.message, kSpaceCaption, Mb::IconInformation);
}

void TInvalidCsvCommands::actInvalidOutCSVExecute() {
    Core::TDM &dm = m_editor.dm();
    DataSet &ds = dm.dsInvalid;
    if (!ds.isActive() || ds.isEmpty() || ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)
        return;
    if (!confirmed(QStringLiteral("Подтверждаете выгрузку сведений об инвалидах в формате CSV? ")))
        return;
    const DataSet &f4 = dm.dsF4Edit;
    const QString proposed = QDir(importFolder()).filePath(
        Common::invalidCsvFileName(f4.FieldByName(QStringLiteral("REG_NUM")).asString(),
                                   f4.FieldByName(QStringLiteral("YEAR_NUM")).asInteger(),
                                   f4.FieldByName(QStringLiteral("QUART_NUM")).asInteger()));
    QDir().mkpath(importFolder());
    const QString fileName = saveFile(&m_editor, proposed);
    if (fileName.isEmpty())
        return;
    const CsvOutcome r = ExportFileCSV(dm, fileName);
    if (!r.message.isEmpty())
        Platform::Ui::ShowMessageBox(r.message, kSpaceCaption, Mb::IconInformation);
}

void TInvalidCsvCommands::actDeleteAllInvExecute() {
    Core::TDM &dm = m_editor.dm();
    Platform::Ui::TryCommit(dm.Transact, false);
    DataSet &ds = dm.dsInvalid;
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!confirmed(QStringLiteral("Подтверждаете удаление всех записей?")))
        return;
    // On the auxiliary transaction: the report's own transaction is neither committed nor rolled
    // back by a failure here.
    try {
        if (!dm.TransactQr.isActive())
            dm.TransactQr.start();
        Platform::Db::Statement q(dm.TransactQr, QStringLiteral("delete from BD_INVALID where ID_F4 = :ID"));
        q.setParam(QStringLiteral("ID"), dm.dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger());
        q.execute();
        dm.TransactQr.commit();
    } catch (const std::exception &) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка не прошло удаление всех инвалидов"), QString(), 0);
        try {
            if (dm.TransactQr.isActive())
                dm.TransactQr.rollback();
        } catch (const std::exception &) {
        }
        return;
    }
    // The report being edited, whatever row the report list has moved to since.
    try {
        reopen(ds, Core::CurrentReportId);
    } catch (const std::exception &e) {
        Platform::Ui::ShowMessageBox(QString::fromUtf8(e.what()), kSpaceCaption, Mb::IconInformation);
    }
    Platform::Ui::TryCommit(dm.Transact, false);
}

} // namespace Report4::Edition2011

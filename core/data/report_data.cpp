#include "report_data.h"

#include "main_data_module.h"
#include "run_state.h"

#include <platform/db/data_set.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

namespace Core {

int CurrentReportId = 0;
bool QuietReportPost = false;
bool ReportImportRejected = false;

QString dogovPrintSourceName() { return QStringLiteral("Dogov\r\n"); }

void resetReportState() {
    CurrentReportId = 0;
    QuietReportPost = false;
    ReportImportRejected = false;
}

void TDM::dsF4EditAfterOpen(Platform::Db::DataSet &dataSet) {
    ReportYear = dataSet.FieldByName(QStringLiteral("RYEAR")).asInteger();
    ReportQuarter = dataSet.FieldByName(QStringLiteral("RQUART")).asInteger();
}

void TDM::dsF4EditAfterPost(Platform::Db::DataSet &) { Platform::Ui::TryCommit(Transact, false); }

void TDM::dsF4BeforeDelete(Platform::Db::DataSet &dataSet) {
    using namespace Platform::Ui;
    if (dataSet.isEmpty())
        Platform::Db::Abort();
    const QString text =
        QStringLiteral("Внимание!\rУДАЛИТЬ отчет Форма-4КРВ\rстрахователя %1\rза %2 квартал %3 года?")
            .arg(dataSet.FieldByName(QStringLiteral("INSUREDS_NAME_REF")).asString(),
                 dataSet.FieldByName(QStringLiteral("QUART_NAME")).asString(),
                 dataSet.FieldByName(QStringLiteral("YEAR_NAME")).asString());
    if (ShowMessageBox(text, QStringLiteral("Внимание"), Mb::IconQuestion | Mb::YesNo) == Id::No)
        Platform::Db::Abort();
}

void TDM::dsF4AfterDelete(Platform::Db::DataSet &dataSet) {
    Platform::Ui::TryCommit(Transact, false);
    // Reopened in any case, so that the list shows the database's rows in their order.
    dataSet.Close();
    dataSet.Open();
}

QList<ReportPrintSource> TDM::ReportPrintSources() {
    return {{QStringLiteral("F4"), &dsF4Edit, true},
            {QStringLiteral("Inost"), &dsInOst, false},
            {QStringLiteral("Patent"), &dsPatent, false},
            {dogovPrintSourceName(), &dsF4Dogov, false}};
}

} // namespace Core

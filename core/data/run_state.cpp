#include "run_state.h"

#include <core/util/ini_values.h>

namespace Core {

std::unique_ptr<TIniValues> AppSettings;
QString UserName;
int UserId = 0;
int UserRole = 0;
qint64 CurrentConnection = 0;
int DBVersion = -1;
QString DBVersionText;
bool DBUpdateFailed = false;
QString NewVersionInfo;
QString LastDBError;
QString HLExportVersion = QStringLiteral("18");
QString ElnVersion = QStringLiteral("10");
bool HLExportShort = false;
bool HLExportAsRegister = true;
int ReportYear = 0;
int ReportQuarter = 0;
int PickedId = 0;
int PickedId2 = 0;
QString PickedText;
QString PickedText2;
bool PickAccepted = false;
int EditHLId = 0;
QString ImportRegNum;
int ImportQuarter = 0;
int ImportYear = 0;
bool CheckF4Decode = false;
QString ErrLoadFile;
bool DeleteDSDone = true;
bool LogEnabled = false;
QString LogFileName;

void resetRunState() {
    AppSettings.reset();
    UserName.clear();
    UserId = 0;
    UserRole = 0;
    CurrentConnection = 0;
    DBVersion = -1;
    DBVersionText.clear();
    DBUpdateFailed = false;
    NewVersionInfo.clear();
    LastDBError.clear();
    HLExportVersion = QStringLiteral("18");
    ElnVersion = QStringLiteral("10");
    HLExportShort = false;
    HLExportAsRegister = true;
    ReportYear = ReportQuarter = 0;
    PickedId = PickedId2 = 0;
    PickedText.clear();
    PickedText2.clear();
    PickAccepted = false;
    EditHLId = 0;
    ImportRegNum.clear();
    ImportQuarter = ImportYear = 0;
    CheckF4Decode = false;
    ErrLoadFile.clear();
    DeleteDSDone = true;
    LogEnabled = false;
    LogFileName.clear();
}

} // namespace Core

#include "run_state.h"

#include <core/util/ini_values.h>
#include <platform/text/codepage.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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
bool HLExportGivenNumber = false;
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
std::unique_ptr<QFile> LogStream;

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
    HLExportGivenNumber = false;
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
    CloseLog();
    LogEnabled = false;
    LogFileName.clear();
}

namespace {

bool isLogSwitch(const QString &argument) {
    return argument.size() > 1 && (argument[0] == u'-' || argument[0] == u'/')
        && argument.mid(1).compare(QStringLiteral("log"), Qt::CaseInsensitive) == 0;
}

} // namespace

void OpenLog(const QStringList &arguments, const QString &programFile) {
    const QFileInfo program(programFile);
    LogFileName = program.dir().filePath(program.completeBaseName() + QStringLiteral(".log"));
    LogStream.reset();
    LogEnabled = false;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        LogEnabled = LogEnabled || isLogSwitch(arguments[i]);
    if (!LogEnabled) {
        QFile::remove(LogFileName);
        return;
    }
    auto file = std::make_unique<QFile>(LogFileName);
    // Written over from the start: older text beyond the new lines stays.
    if (file->open(QIODevice::ReadWrite))
        LogStream = std::move(file);
}

void WriteLog(const QString &text) {
    if (!LogEnabled || !LogStream)
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("[yyyy-MM-dd hh:mm:ss]  ")) + text
        + QStringLiteral("\r\n");
    LogStream->write(Platform::Text::toCp1251(line));
    LogStream->flush();
}

void CloseLog() { LogStream.reset(); }

} // namespace Core

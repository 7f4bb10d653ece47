// The schema version check of start-up and the schema update through the updater library.
#include "main_data_module.h"
#include "run_state.h"
#include "updater_client.h"

#include <core/util/run_state.h>
#include <core/util/text_services.h>
#include <db/main/manifest.h>
#include <platform/db/services.h>
#include <platform/text/codepage.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace Core {

namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;
using Platform::Ui::ShowMessageBox;
using Platform::Ui::TReadQuery;

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kAttentionBlank = QStringLiteral(" Внимание");
// The schema version this program works with, as the manifest gives it.
constexpr int kSchemaVersion = Db::kMainSchemaVersion;
constexpr int kUpdateTask = 2;
constexpr int kDatabaseAdministrator = -2;

QString errorText(const std::exception &e) {
    if (const auto *own = dynamic_cast<const Platform::Db::Error *>(&e))
        return own->message();
    // The updater library's errors carry windows-1251 text (plain ASCII reads the same).
    return Platform::Text::fromCp1251(e.what());
}

QByteArray cp(const QString &text) { return Platform::Text::toCp1251(text); }

// The error translation swallowed the statement's error after showing it.
class SwallowedError : public Platform::Db::AlreadyShownError {
public:
    SwallowedError() : Platform::Db::AlreadyShownError(QString()) {}
};

// Runs a one-statement query; a swallowed error stops the caller like a raised one.
void run(TReadQuery &q) {
    if (!q.query().execute())
        throw SwallowedError();
}

// "host:path" and "host/port:path" name a database on a server; anything starting with "/" is a
// local file.
struct DatabaseName {
    QString server;
    QString path;
};

DatabaseName splitDatabaseName(const QString &name) {
    const qsizetype colon = name.indexOf(u':');
    if (name.startsWith(u'/') || colon <= 0)
        return {QString(), name};
    return {name.left(colon), name.mid(colon + 1)};
}

// The backup file of the dialect raise, beside the database on the engine that holds it.
QString dialectBackupFile(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + QStringLiteral(".dialect1.fbk");
}

// Firebird's gfix: beside the program first, then on the search path.
QString findGfix() {
    const QString beside = AppPath + QStringLiteral("/gfix");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("gfix"));
}

class WaitCursor {
public:
    WaitCursor() {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() { restore(); }
    void restore() {
        if (m_on && qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

bool TDM::readSchemaVersion() {
    DBVersion = -1;
    const char *stage = "2.Соединение с базой [наличие процедуры GET_SALARY_VER].";
    try {
        Transact.start();
        bool hasProcedure = false;
        {
            TReadQuery q(QStringLiteral("select 1 result from  rdb$procedures where rdb$procedure_name = 'GET_SALARY_VER'"),
                         Transact, false, false);
            run(q);
            hasProcedure = !q.FieldValue(QStringLiteral("RESULT")).isNull();
        }
        stage = "3.Соединение с базой [if IsNewProcVer].";
        if (hasProcedure) {
            TReadQuery q(QStringLiteral("select ver from GET_SALARY_VER"), Transact, false, false);
            run(q);
            DBVersion = VarToIntDef(q.FieldValue(QStringLiteral("VER")), 0);
        } else {
            bool hasOld = false;
            {
                TReadQuery q(QStringLiteral("select 1 result from  rdb$procedures where rdb$procedure_name = 'F4_GET_VER'"),
                             Transact, false, false);
                run(q);
                hasOld = !q.FieldValue(QStringLiteral("RESULT")).isNull();
            }
            if (!hasOld) {
                DBVersion = 0;
            } else {
                TReadQuery q(QStringLiteral("select ver from f4_get_ver"), Transact, false, false);
                run(q);
                DBVersion = VarToIntDef(q.FieldValue(QStringLiteral("VER")), 0);
            }
            TReadQuery create(QStringLiteral("CREATE OR ALTER PROCEDURE GET_SALARY_VER  RETURNS (VER SMALLINT) AS  begin   ver = ")
                                  + QString::number(DBVersion) + QStringLiteral(";   suspend; end; "),
                              Transact, false, false);
            run(create);
        }
        return true;
    } catch (const SwallowedError &) {
        // shown by the error translation already
    } catch (const Platform::Db::AlreadyShownError &) {
    } catch (const std::exception &e) {
        ShowMessageBox(QStringLiteral("Ошибка :") + errorText(e) + QStringLiteral("\r\n") + QString::fromUtf8(stage),
                       kAttentionBlank, Mb::IconInformation);
    }
    // Without a version nothing may be updated or relied on: the main window opens with the
    // reference-book and work menus disabled.
    DBUpdateFailed = true;
    return false;
}

bool TDM::CheckSchemaVersion() {
    if (!readSchemaVersion())
        return false;

    if (DBVersion > kSchemaVersion) {
        ShowMessageBox(QStringLiteral("Для корректной работы необходимо произвести обновление исполняемого файла RUZ КРВ."),
                       kAttention, Mb::IconInformation);
        endApplication();
        BASE.disconnect();
        return false;
    }
    if (DBVersion < kSchemaVersion && UserRole != kDatabaseAdministrator) {
        ShowMessageBox(QStringLiteral("Необходимо произвести обновление базы.\n\rОбновление должен осуществлять ТОЛЬКО Администратор базы."),
                       kAttention, Mb::IconInformation);
        endApplication();
        BASE.disconnect();
        return false;
    }

    DBVersionText = QStringLiteral(" версия базы ") + QString::number(DBVersion);
    if (DBVersion > 19) {
        int dialect = BASE.databaseDialect();
        if (dialect == 0)
            dialect = 1;
        if (dialect < 3 && UpgradeDialect())
            return false;
    }
    if (DBVersion < kSchemaVersion) {
        if (UpdateDatabase() == 1) {
            DBVersionText += QStringLiteral(" !!! Произведено обновление базы до версии ") + QString::number(kSchemaVersion);
        } else {
            ShowMessageBox(QStringLiteral("Обновление БД завершено с ошибками."), kAttention, Mb::IconInformation);
            DBUpdateFailed = true;
            return false;
        }
    }
    return true;
}

bool TDM::UpgradeDialect() {
    if (BASE.databaseDialect() != 1)
        return false;
    const QString gfix = findGfix();
    if (gfix.isEmpty()) {
        ShowMessageBox(QStringLiteral("Внимание! В корневой директории программы НЕ обнаружен необходимый для обновления диалекта файл gfix.exe."),
                       kAttentionBlank, Mb::IconInformation);
        BASE.disconnect();
        endApplication();
        return true;
    }
    ShowMessageBox(QStringLiteral("Внимание! Данная ошибка обновления специально вызвана программой.\r\n"
                                  "У базы данных будет проведено обновление диалекта SQL.\r\n"
                                  "Дождитесь сообщения об окончании процесса."),
                   kAttentionBlank, Mb::IconInformation);
    // Keep what start-up wrote (a version procedure it created) before the tool takes the file.
    Platform::Ui::TryCommit(Transact, true);
    BASE.disconnect();
    WaitCursor cursor;
    auto fail = [&](const QString &text) {
        cursor.restore();
        ShowMessageBox(text, kAttentionBlank, Mb::IconInformation);
        BASE.disconnect();
        endApplication();
        return true;
    };

    // The connected database itself is raised, after a backup copy beside it.
    const QString database = m_baseParams.database;
    const DatabaseName name = splitDatabaseName(database);
    const Platform::Db::ServiceParams service{name.server, m_baseParams.user, m_baseParams.password};
    try {
        Platform::Db::backupDatabase(service, name.path, dialectBackupFile(name.path));
    } catch (const Platform::Db::Error &e) {
        return fail(QStringLiteral("Ошибка :") + e.message()
                    + QStringLiteral("\r\nНе удалось создать резервную копию базы для обновления диалекта.\r\n"
                                     "Необходимо обратиться в службу поддержки разработчика программы."));
    }

    QProcess tool;
    // The password travels in the tool's environment, never on its command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), m_baseParams.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), m_baseParams.password);
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(gfix, {QStringLiteral("-sql_dialect"), QStringLiteral("3"), database});
    if (!tool.waitForStarted())
        return fail(QStringLiteral("Ошибка :Не удалось запустить программу gfix.\r\n"
                                   "Необходимо обратиться в службу поддержки разработчика программы."));
    tool.waitForFinished(-1);
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(tool.readAll()).trimmed();
        return fail(QStringLiteral("Ошибка :") + output + QStringLiteral("\r\nНе удалось запустить программу gfix."));
    }
    cursor.restore();

    BASE.connect(m_baseParams);
    Transact.start();
    {
        TReadQuery q(QStringLiteral("update settings set val = '3' where name = 'DIALECT'"), Transact, true, true);
    }
    {
        TReadQuery q(QStringLiteral("ALTER PROCEDURE GET_SALARY_VER RETURNS(VER SMALLINT) AS begin   ver = 21;   suspend; end;"),
                     Transact, true, true);
    }
    ShowMessageBox(QStringLiteral("Внимание! База данных была обновлена до диалекта SQL 3.\r\nНеобходимо перезапустить программу."),
                   kAttentionBlank, Mb::SystemModal | Mb::SetForeground | Mb::TopMost);
    BASE.disconnect();
    endApplication();
    return true;
}

int TDM::UpdateDatabase() {
    if (!CheckConnections()) {
        ShowMessageBox(QStringLiteral("Есть активные соединения с БД. Обновление невозможно"), kAttention, Mb::IconError);
        return 2;
    }
    // The library works on its own connection. What start-up wrote is kept first.
    Platform::Ui::TryCommit(Transact, false);
    BASE.disconnect();
    int result = 2;
    try {
        result = RunModuleUpdate() ? 1 : 2;
    } catch (...) {
        reconnectBase();
        throw;
    }
    reconnectBase();
    return result;
}

bool TDM::CheckConnections() {
    struct Closer {
        Platform::Db::Statement &st;
        ~Closer() { st.close(); }
    } closer{qryCheckConnect};
    // A count the error translation swallowed is unknown: no update then.
    if (!qryCheckConnect.execute() || qryCheckConnect.eof())
        return false;
    if (qryCheckConnect.value(0).toLongLong() <= 1)
        return true;
    if (ShowMessageBox(QStringLiteral("Закрыть все прочие активные соединения?"), kAttention,
                       Mb::IconQuestion | Mb::YesNo) != Id::Yes)
        return false;
    if (ShowMessageBox(QStringLiteral("Внимание, все несохраненные данные пользователей будут утеряны. Продолжать?"),
                       kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
        return false;
    return sqlCloseConnect.execute();
}

bool TDM::RunModuleUpdate() {
    UpdateMessage.clear();
    NoRelevantUpdates = false;
    BatchFailed = false;
    const QString updateDir = AppPath + QStringLiteral("/Update");
    const QString backupDir = AppPath + QStringLiteral("/BACKUP");
    const QString logFile = AppPath + QStringLiteral("/log.txt");
    if (!QFileInfo(updateDir).isDir())
        throw Platform::Db::Error(QStringLiteral("Не определен путь к папке обновления ") + updateDir);

    TqvUpdateDatabase client;
    try {
        client.SetActive(true);
    } catch (const std::exception &) {
        client.ShowNotFound();
        return false;
    }
    IqvUpdateDB *updater = client.Interface();
    const QByteArray password = cp(adminPassword());
    updater->SetPassword(password.constData());

    struct Release {
        TqvUpdateDatabase &client;
        ~Release() {
            if (IqvUpdateDB *u = client.Interface())
                u->CloseDatabase();
            client.SetActive(false);
        }
    } release{client};

    if (client.GetVersion() < kQvMinInterfaceVersion) {
        NoRelevantUpdates = true;
        UpdateMessage = QStringLiteral("5. Нужна последняя версия DLL ");
        ShowMessageBox(UpdateMessage, QStringLiteral("6.?"), Mb::IconInformation);
        return false;
    }
    client.OnBeforeUpdate = [this](TqvUpdateDatabase *sender, int beginVersion, int endVersion, bool &cancel) {
        ModuleBeforeUpdate(sender, beginVersion, endVersion, cancel);
    };
    if (DBVersion >= kSchemaVersion)
        return false;
    updater->SetCreateBackup(true);
    updater->SetBackupDir(cp(backupDir).constData());
    // A failed batch is undone from the backup made before it, so that no half-updated database
    // stays behind.
    updater->SetAutoRestore(true);

    // The library opens the path on "localhost", else locally; the server part is not used.
    const QString path = splitDatabaseName(m_baseParams.database).path;
    const QByteArray pathBytes = cp(path);
    const QByteArray user = cp(m_baseParams.user);
    try {
        bool opened = updater->OpenDatabase("localhost", pathBytes.constData(), user.constData(), password.constData(), false);
        if (!opened)
            opened = updater->OpenDatabase("", pathBytes.constData(), user.constData(), password.constData(), false);
        if (!opened) {
            ShowMessageBox(QStringLiteral("2.Соединение с базой для UPDATE не произошло!!!  \n\rCepвер = \n\rПуть к БД = ") + path,
                           kAttentionBlank, Mb::IconInformation);
            return false;
        }
    } catch (const std::exception &e) {
        ShowMessageBox(QStringLiteral("Ошибка :") + errorText(e) + QStringLiteral("\r\nСоединение с базой для UPDATE"),
                       kAttentionBlank, Mb::IconInformation);
        return false;
    }

    const QString program = QCoreApplication::applicationFilePath();
    int pending = 0;
    try {
        updater->SetShowWindow(true);
        updater->SetUpdateDir(cp(updateDir).constData());
        updater->SetApplicationName(cp(program).constData());
        updater->SetApplicationName(cp(QStringLiteral("RUZ Велгор сетевая версия ") + GetFileVersionStr(program)).constData());
        updater->SetLog(true, false, cp(logFile).constData());
        updater->GetUpdateCount(kUpdateTask);
        updater->SetCurrentTask(kUpdateTask);
        pending = updater->GetUpdateCount(kUpdateTask);
    } catch (const Platform::Db::Error &) {
        throw;
    } catch (const std::exception &e) {
        // The library's errors carry windows-1251 text; they go on to the start-up's error trap
        // readable.
        throw Platform::Db::Error(errorText(e));
    }
    if (pending <= 0) {
        NoRelevantUpdates = true;
        UpdateMessage = QStringLiteral("4.Не актуальные обновления");
    } else {
        try {
            updater->SetReconnect(true);
            if (updater->RunBatch() != 0) {
                BatchFailed = true;
                UpdateMessage = QStringLiteral("1.Ошибка пакетного обновления. Анализируйте лог файл. ");
            }
            updater->SetShowWindow(false);
        } catch (const std::exception &e) {
            throw Platform::Db::Error(QStringLiteral("2.Ошибка в процедуре обновления. Анализируйте лог файл. ")
                                      + errorText(e));
        }
    }
    // BASE stays closed here; UpdateDatabase connects it again after every run.
    return !NoRelevantUpdates && !BatchFailed;
}

void TDM::ModuleBeforeUpdate(TqvUpdateDatabase *, int beginVersion, int endVersion, bool &cancel) {
    // Updates ending at 21 are never run: the dialect raise itself sets that version.
    cancel = DBVersion > beginVersion || endVersion == 21;
}

} // namespace Core

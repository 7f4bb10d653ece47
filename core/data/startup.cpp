// The start-up chain of the main data module: settings, connection, login, current connection,
// then the schema version (schema_version.cpp); the server events and the hint time.
#include "startup.h"

#include <core/util/database_aliases.h>

#include "main_data_module.h"
#include "run_state.h"

#include <core/util/constants.h>
#include <core/util/delivered_settings.h>
#include <core/util/ini_values.h>
#include <core/util/run_state.h>
#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace Core {

namespace Mb = Platform::Ui::Mb;
namespace Id = Platform::Ui::Id;
using Platform::Ui::ShowMessageBox;

namespace {

const QString kAttention = QStringLiteral("Внимание");
const QString kAttentionBlank = QStringLiteral(" Внимание");

// The error the user's refusal to choose another database raises; it ends start-up through the
// error trap like any other error.
class StartupAborted : public Platform::Db::Error {
public:
    StartupAborted() : Platform::Db::Error(QStringLiteral("Операция прервана")) {}
};

StartupHooks defaultHooks() {
    StartupHooks h;
    h.installErrorTranslation = [] {};
    h.lacksAccessColumn = [](Platform::Db::Transaction &) { return true; };
    h.login = [](const QString &) { return std::optional<QString>(); };
    h.chooseDatabase = [] {};
    return h;
}

QString errorText(const std::exception &e) {
    if (const auto *own = dynamic_cast<const Platform::Db::Error *>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

class HintHidePause : public QObject {
public:
    HintHidePause(int ms, QObject *parent) : QObject(parent), m_ms(ms) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->toolTipDuration() < 0)
                w->setToolTipDuration(m_ms);
        }
        return false;
    }

private:
    int m_ms;
};

// The Russian texts of Qt's own controls, when the program folder holds the localisation file.
void loadLocalizer() {
    if (!QCoreApplication::instance() || !QFile::exists(AppPath + QStringLiteral("/DevExRusProc.ini")))
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QString ConnectionErrorText(const Platform::Db::DbError &error, const QString &database) {
    // The engine's error codes (isc_...) of a refused attachment, most telling first.
    static const struct {
        qint64 code;
        const char16_t *text;
    } kCodes[] = {
        {335544472, u"Неверное имя пользователя или пароль для подключения к базе данных"}, // isc_login
        {335544721, u"Не удалось подключиться к серверу базы данных"},                     // isc_network_error
        {335544323, u"Файл не является базой данных"},                                     // isc_bad_db_format
        {335544379, u"Формат файла базы данных не поддерживается"},                        // isc_wrong_ods
        {335544528, u"База данных остановлена"},                                           // isc_shutdown
        {335544375, u"База данных недоступна"},                                            // isc_unavailable
        {335544344, u"Не удалось открыть файл базы данных"},                               // isc_io_error
    };
    if (database.trimmed().isEmpty())
        return QStringLiteral("Не задан путь к базе данных.");
    for (const auto &c : kCodes)
        if (error.hasGdsCode(c.code))
            return QString::fromUtf16(c.text) + QStringLiteral(" «") + database + QStringLiteral("».");
    return error.message();
}

StartupHooks &startupHooks() {
    static StartupHooks hooks = defaultHooks();
    return hooks;
}

void resetStartupHooks() { startupHooks() = defaultHooks(); }

void installHintHidePause(int ms) {
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(new HintHidePause(ms, app));
}

QString TDM::adminPassword() const { return databaseAdminPassword(); }

void TDM::endApplication() { m_terminated = true; }

void TDM::prepareBase() {
    BASE.disconnect();
    m_baseParams = Platform::Db::ConnectParams();
    m_baseParams.user = QStringLiteral("SYSDBA");
    m_baseParams.password = adminPassword();
    m_baseParams.dialect = 3;
}

void TDM::reconnectBase() {
    Platform::Ui::TryCommit(Transact, false);
    BASE.disconnect();
    BASE.connect(m_baseParams);
}

void TDM::DataModuleCreate() {
    runStartupChain();
    if (BASE.isConnected() && !m_terminated) {
        // The server's events are notices: a refused registration must not stop the work.
        try {
            SIBfibEventAlerter.registerEvents();
        } catch (const Platform::Db::Error &) {
        }
    }
}

void TDM::runStartupChain() {
    m_terminated = false;
    HLExportVersion = QStringLiteral("18");
    ElnVersion = QStringLiteral("10");
    HLExportShort = false;
    HLExportAsRegister = true;
    LastDBError.clear();
    // The program block sets the program's folder; a test may have set one of its own.
    if (AppPath.isEmpty())
        AppPath = programFolder();
    loadLocalizer();
    NewVersionInfo.clear();
    const StartupHooks &hooks = startupHooks();
    if (hooks.installErrorTranslation)
        hooks.installErrorTranslation();

    try {
        AppSettings = std::make_unique<TIniValues>(ProgramRegKey);
        WriteDeliveredSettings(*AppSettings);
        prepareBase();
        ConnectBase();
        if (!BASE.isConnected())
            return;

        if (!LacksAccessColumn()) {
            const QString alias = QStringLiteral("[") + AppSettings->ReadString(QStringLiteral("BDAlias"), QString())
                + QStringLiteral("], ") + m_baseParams.database;
            const std::optional<QString> name = hooks.login ? hooks.login(alias) : std::nullopt;
            if (name)
                UserName = *name;
            else
                BASE.disconnect();
            if (!BASE.isConnected())
                return;
            // "БД" in the login window may have switched the database: the dialect raise, the
            // schema update and the reconnects work on the one chosen.
            m_baseParams.database = BASE.params().database;
        }

        CurrentConnection = 0;
        Transact.start();
        {
            Platform::Ui::TReadQuery q(QStringLiteral("select current_connection as val from rdb$database"), Transact,
                                       false, true);
            const QVariant v = q.FieldValue(QStringLiteral("VAL"));
            if (!v.isNull())
                CurrentConnection = v.toLongLong();
        }
        if (CurrentConnection == 0) {
            ShowMessageBox(QStringLiteral("Неправильно определено текущее соединение с базой."), kAttention,
                           Mb::IconInformation);
            endApplication();
            BASE.disconnect();
            return;
        }

        if (!CheckSchemaVersion())
            return;
        Platform::Ui::TryCommit(Transact, false);
    } catch (const Platform::Db::AlreadyShownError &) {
        // the error translation has shown it already
        endApplication();
        Platform::Ui::TryCommit(Transact, false);
    } catch (const std::exception &e) {
        ShowMessageBox(QStringLiteral("Ошибка :") + errorText(e)
                           + QStringLiteral("\r\nСоединение с базой для набора данных  отсутствует."),
                       kAttentionBlank, Mb::IconInformation);
        endApplication();
        Platform::Ui::TryCommit(Transact, false);
    }
}

void TDM::ConnectBase() {
    for (;;) {
        m_baseParams.database = AppSettings->ReadString(QStringLiteral("BDPath"), QString());
        m_baseParams.dialect = 3;
        try {
            BASE.connect(m_baseParams);
            break;
        } catch (const Platform::Db::DbError &e) {
            const int answer = ShowMessageBox(QStringLiteral("Внимание!\n\r") + ConnectionErrorText(e, m_baseParams.database)
                                                  + QStringLiteral("\r\nНе установлено соединение с базой. Настроить подключение к БД?"),
                                              kAttentionBlank, Mb::IconQuestion | Mb::YesNo);
            if (answer != Id::Yes)
                throw StartupAborted();
            if (ChooseDatabase().isEmpty())
                return;
        }
    }
}

QString TDM::ChooseDatabase() {
    if (const auto &choose = startupHooks().chooseDatabase)
        choose();
    return AppSettings->ReadString(QStringLiteral("BDPath"), QString());
}

bool TDM::LacksAccessColumn() {
    const auto &lacks = startupHooks().lacksAccessColumn;
    return lacks ? lacks(Transact) : true;
}

void TDM::SIBfibEventAlerterEventAlert(const QString &eventName, int) {
    static const struct {
        const char16_t *name;
        const char16_t *text;
    } kEvents[] = {
        {u"Ahtung", u"Внимание! Фатальное разрушение!"},
        {u"CloseProgram", u"Необходимо закрыть программу RUZ. Через 30 секунд на сервере будет проводится обновление базы."},
        {u"NewYear", u"С Новым Годом! Братишки, Сестренки!"},
    };
    for (const auto &e : kEvents) {
        if (eventName == QStringView(e.name)) {
            ShowMessageBox(QString::fromUtf16(e.text), kAttentionBlank, Mb::IconInformation);
            return;
        }
    }
}

} // namespace Core

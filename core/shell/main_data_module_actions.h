#pragma once

#include "window_registry.h"

#include <platform/net/http_transport.h>
#include <platform/net/net_error.h>

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace Core {

// What the version file says about the program.
enum class VersionOutcome {
    Newer,     // the file names a newer version
    Current,   // the program is as new as the file's version or newer
    NoVersion, // no line of the file holds a version (its message has been shown)
};

// An unreadable version file: fewer than eleven lines, or a version part that is not a number.
class VersionFileError : public std::runtime_error {
public:
    explicit VersionFileError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The Russian text of a failed request to the address: the transport's failures (refused, no
// such host, time-out, TLS) name the address without the transport library's English words.
QString NetErrorText(const Platform::Net::NetError &error, const QString &url);

// Opens "ProxySet.ini" of the program folder with the desktop's editor; a missing file is made
// first with the keys of its section PROXYPARAM, empty. Says why when nothing opens.
void OpenProxySettings();

// The main data module's commands: open the lists, registers, journals and reference books once,
// hand a written file to the signing window, backup and restore, the address database, the
// manual, the change history and the proxy file, and the program version check. Lives beside
// the main data module TDM (one instance, DMActions) and owns the window registry through which
// the other subsystems' windows are reached. Also the dispatch of the data-set commands to the
// active MDI child.
//
// Main thread only. The HTTP requests block the caller while they run.
class TDMActions final : public QObject {
    Q_OBJECT
public:
    explicit TDMActions(QObject *parent = nullptr);
    ~TDMActions() override;

    WindowRegistry Windows;

    QList<QAction *> alALL; // every action below; the category is the property "category"
    QAction *actHelp, *actHistory, *acCheckVer, *actEIns, *actED, *actER, *actEO, *actOrgI,
        *actOrgM, *actPeriod, *actNormativ, *actProxySet, *actBupDB, *actRestoreDB,
        *actPathAddress, *actLoadAddress, *actHL, *actF4, *actF4a, *actCrypto, *actDropForm,
        *actELNList, *actELNJournal;

    // Enables each command whose window or command is registered and disables the others.
    void UpdateActions();

    // Data-set commands: with an active MDI child that implements IDataSetActionTarget, ask it
    // (and set the action's Enabled) or have it perform the command, and return true; an active
    // child without it leaves the action as it is and returns false; no active child disables
    // the action and returns false.
    bool IsActionEnabled(QAction *action, std::uint8_t code);
    bool ExecuteAction(QAction *action, std::uint8_t code);

    // Brings the open window of the kind to the front, or creates it, records it and adds it to
    // the main window and its window list. Null when the kind is not registered.
    QWidget *OpenWindowOnce(WindowKind kind);
    // Removes the window's entry from the main window's window list.
    void actDropFormExecute(QWidget *sender);
    // Puts ExportFileName of the main data module into the signing window and shows it modally.
    void actCryptoExecute();
    // Compares the address classifier's date with the fund's classifier service. With an empty
    // address database the user is told that the address window does not open (by the check's
    // notice, or else by a message of its own).
    void actChekKladrExecute(bool baseEmpty);

    // The version check: interactive (messages and the notice window) and at start (a status
    // text, no message except the one for a file without a version line).
    void acCheckVerExecute();
    QString GetVersionStatusText();
    // Reads the version out of the first eleven lines. Sets NewVersionTag when a version is
    // found and NewVersionInfo when it is newer than ProgramVersion. Throws VersionFileError.
    VersionOutcome IsNewVersionAvailable(const QStringList &lines);
    // The proxy of the environment (http_proxy, else HTTP_PROXY) in place of the browser's:
    // false when it names none.
    bool DetectBrowserProxy(Platform::Net::HttpProxy &proxy);
    // Fills Proxy: the environment's proxy, else the section PROXYPARAM of "ProxySet.ini". A
    // proxy server there without a port of 1 to 65535 throws Platform::Net::NetError (Setup).
    void SetupProxy();
    // GET of the address through Proxy (user agent "Mozilla/3.0 (compatible; Indy Library)",
    // accept "text/html, */*"), the reply read as UTF-8 and split into lines. Throws
    // Platform::Net::NetError with a Russian text (NetErrorText), also for an HTTP status of 400
    // or above.
    QStringList RequestLines(const QString &url);

    // Scheme and host of the fund's public site (version file, setup archive) and of its
    // classifier monitoring service: settings under ProgramRegKey.
    static QString VersionSiteUrl();
    static QString KladrServiceUrl();
    QString VersionFileUrl() const;
    QString SetupArchiveUrl() const;

    Platform::Net::HttpProxy Proxy; // proxy of the checks' requests, filled by SetupProxy
    QString NewVersionTag;    // the file's version joined with "_"
    QString ProgramVersion;   // the program file's version; the check compares against it

    // Whether the machine is on a network (IsInternetConnected); replaceable for tests.
    std::function<bool()> InternetConnected;
    // The address database's date (TDM.GetAddressBaseDate); empty until the address database
    // part provides it.
    std::function<QString()> GetAddressBaseDate;
    // Whether the main window's KLADR toggle is pressed; empty: no main window, released.
    std::function<bool()> KladrCheckEnabled;

private:
    QAction *add(const QString &name, const QString &category, const QString &caption,
                 const QKeySequence &shortcut = QKeySequence());
    void bind(QAction *action, WindowKind kind);
    void openBackupRestore(int mode);
    void showNotice(const QString &text, const QString &link);
    // The classifier date check itself; true when it told the user that the base is empty.
    bool checkKladrDate(bool baseEmpty);
    QString proxyReport(const QString &error) const;

    QList<QPair<QAction *, WindowKind>> m_windowActions;
};

// The main data module's commands of the run; null before they are created.
extern TDMActions *DMActions;

} // namespace Core

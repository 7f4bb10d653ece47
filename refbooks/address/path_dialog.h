#pragma once

#include <platform/db/attachment.h>

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QThread>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace Refbooks::Address {

class TQvAddress;

// The server search: probes the database server's port on each host it is given, on its own
// thread, and reports each host that accepts a connection through `found`, which the dialog
// receives on the main thread. The program has no network browsing to enumerate computers, so
// the hosts are the ones the user lists.
class EnumComputers : public QThread {
    Q_OBJECT
public:
    EnumComputers(QStringList hosts, quint16 port = 3050, int timeoutMs = 500, QObject *parent = nullptr);

    // Whether a TCP connection to host:port succeeds within the time-out.
    static bool probe(const QString &host, quint16 port, int timeoutMs);

Q_SIGNALS:
    void found(const QString &host);

protected:
    void run() override;

private:
    QStringList m_hosts;
    quint16 m_port;
    int m_timeoutMs;
};

// "Настройка адресной БД": where the address database lies, a local file or a file on a
// database server. Confirming with a passing test hands the path to the component, which stores
// it; cancelling gives the component back the name it had when the dialog opened.
class TfrmDBPath : public QDialog {
    Q_OBJECT
public:
    TfrmDBPath(TQvAddress &component, Platform::Db::ConnectParams params, QWidget *parent = nullptr);
    ~TfrmDBPath() override;

    // Splits a database name into server and file: local (true) when it has no ":", when the
    // ":" is its last character or is followed by "\" (a drive letter).
    static bool splitDatabaseName(const QString &name, QString *server, QString *file);

    QString composedPath() const;
    bool Test(bool showSuccess);
    void setLocal(bool local);
    // Probes the hosts listed in the server box (or localhost when none is) and lists those that
    // answer; the window stays responsive meanwhile.
    void searchServers();
    // The port the search probes; 3050 unless a test changes it.
    void setSearchPort(quint16 port) { m_searchPort = port; }

    QRadioButton *rbLocal, *rbServer;
    QLabel *lbSrc;
    QComboBox *cmbServer;
    QToolButton *btnSearch;
    QLineEdit *edFileDB;
    QToolButton *btnBrowse;
    QPushButton *btnTestBd, *btnOk, *btnNo;

    void accept() override; // btnOk
    void reject() override; // btnNo and Esc

private:
    TQvAddress *m_component; // not owned
    Platform::Db::ConnectParams m_params;
    QString m_nameAtOpening;
    bool m_local = false;
    quint16 m_searchPort = 3050;
};

} // namespace Refbooks::Address

/*
 * Lets the user choose, test and store the name of the address database, and looks for servers
 * that answer on the database port. The component's name is split into server and file for the
 * controls, and composedPath joins them again for the connection test and for storing. m_local
 * decides which form is used, and setLocal keeps it in step with the server controls. The search
 * runs its probes on a second thread, while the dialog waits in a loop that keeps processing
 * events, so clicks can arrive in the middle of it.
 */
#include "path_dialog.h"

#include "qv_address.h"

#include <platform/db/error.h>
#include <platform/text/delphi_text.h>
#include <platform/ui/message_box.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Refbooks::Address {

using namespace Platform::Ui;
using Platform::Text::DelphiTrim;

namespace {
const QString kCaption = QStringLiteral("Внимание");

// The socket is non-blocking, so connect returns at once and poll supplies the time-out. A socket
// ready for writing only means that the attempt has ended: a refused connection wakes poll too, so
// SO_ERROR has to be read to tell success from failure. A time-out or a failed poll counts as no
// connection.
bool connectWithin(const addrinfo *ai, int timeoutMs) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0)
        return false;
    bool ok = false;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof(err);
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace

EnumComputers::EnumComputers(QStringList hosts, quint16 port, int timeoutMs, QObject *parent)
    : QThread(parent), m_hosts(std::move(hosts)), m_port(port), m_timeoutMs(timeoutMs) {}

// Tries the addresses of the name in turn until one accepts. The time-out holds for each address,
// so a host with two silent addresses takes about 1 s at 500 ms; the name lookup comes on top and
// is not limited by it.
bool EnumComputers::probe(const QString &host, quint16 port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    const QByteArray h = host.toUtf8();
    const QByteArray p = QByteArray::number(port);
    if (::getaddrinfo(h.constData(), p.constData(), &hints, &list) != 0)
        return false;
    bool ok = false;
    for (const addrinfo *ai = list; ai && !ok; ai = ai->ai_next)
        ok = connectWithin(ai, timeoutMs);
    ::freeaddrinfo(list);
    return ok;
}

// Runs on the worker thread and reads only members set before start, so no lock is needed. Hosts
// are probed one after another, hence they are reported in the order given.
void EnumComputers::run() {
    for (const QString &host : m_hosts)
        if (probe(host, m_port, m_timeoutMs))
            Q_EMIT found(host);
}

TfrmDBPath::TfrmDBPath(TQvAddress &component, Platform::Db::ConnectParams params, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_component(&component),
      m_params(std::move(params)) {
    setWindowTitle(QStringLiteral("Настройка адресной БД"));
    auto *layout = new QVBoxLayout(this);
    auto *kind = new QHBoxLayout;
    rbLocal = new QRadioButton(QStringLiteral("Локальная "));
    rbServer = new QRadioButton(QStringLiteral("Удаленная"));
    kind->addWidget(rbLocal);
    kind->addWidget(rbServer);
    layout->addLayout(kind);

    auto *grid = new QGridLayout;
    lbSrc = new QLabel(QStringLiteral("Имя сервера"));
    cmbServer = new QComboBox;
    cmbServer->setEditable(true);
    btnSearch = new QToolButton;
    btnSearch->setText(QStringLiteral("..."));
    btnSearch->setToolTip(QStringLiteral("Найти доступные серверы в сети"));
    grid->addWidget(lbSrc, 0, 0);
    grid->addWidget(cmbServer, 0, 1);
    grid->addWidget(btnSearch, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Путь к БД")), 1, 0);
    edFileDB = new QLineEdit;
    btnBrowse = new QToolButton;
    btnBrowse->setText(QStringLiteral("..."));
    grid->addWidget(edFileDB, 1, 1);
    grid->addWidget(btnBrowse, 1, 2);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    btnTestBd = new QPushButton(QStringLiteral("&Тест БД"));
    // Enter runs the test. The other two buttons give up autoDefault, since a focused autoDefault
    // button would take Enter for itself.
    btnTestBd->setDefault(true);
    btnOk = new QPushButton(QStringLiteral("&Да"));
    btnNo = new QPushButton(QStringLiteral("&Отмена"));
    btnOk->setAutoDefault(false);
    btnNo->setAutoDefault(false);
    buttons->addWidget(btnTestBd);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnNo);
    layout->addLayout(buttons);

    connect(btnTestBd, &QPushButton::clicked, this, [this] { Test(true); });
    connect(btnOk, &QPushButton::clicked, this, &TfrmDBPath::accept);
    connect(btnNo, &QPushButton::clicked, this, &TfrmDBPath::reject);
    connect(btnSearch, &QToolButton::clicked, this, &TfrmDBPath::searchServers);
    connect(btnBrowse, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), edFileDB->text());
        if (!f.isEmpty())
            edFileDB->setText(QDir::toNativeSeparators(f));
    });
    // A switch toggles both radio buttons, one off and one on; acting only on the one turned on
    // keeps the other from setting the opposite mode.
    connect(rbLocal, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setLocal(true);
    });
    connect(rbServer, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setLocal(false);
    });

    m_nameAtOpening = m_component->GetDatabaseName();
    QString server, file;
    const bool local = splitDatabaseName(m_nameAtOpening, &server, &file);
    m_local = !local; // so that setLocal sees a change and sets the controls
    setLocal(local);
    // The server is added after setLocal, which has just cleared the box. Checking the radio
    // button below calls setLocal again, but with an unchanged mode, so the name survives.
    if (!local) {
        cmbServer->addItem(server);
        cmbServer->setCurrentIndex(0);
    }
    edFileDB->setText(file);
    (local ? rbLocal : rbServer)->setChecked(true);
}

TfrmDBPath::~TfrmDBPath() = default;

// The first ":" decides. "srv:/data/a.fdb" gives "srv" and "/data/a.fdb"; "srv:C:\a.fdb" gives
// "srv" and "C:\a.fdb", as the drive's colon is only the second one. "C:\a.fdb" is local and goes
// whole into the file, with the server empty.
bool TfrmDBPath::splitDatabaseName(const QString &name, QString *server, QString *file) {
    server->clear();
    *file = name;
    const qsizetype p = name.indexOf(QLatin1Char(':'));
    if (p < 0 || p == name.size() - 1 || name[p + 1] == QLatin1Char('\\'))
        return true;
    *server = name.left(p);
    *file = name.mid(p + 1);
    return false;
}

// The server list is dropped only when the mode really changes, so a repeated call with the same
// mode keeps the entries.
void TfrmDBPath::setLocal(bool local) {
    if (local != m_local)
        cmbServer->clear();
    m_local = local;
    cmbServer->setEnabled(!local);
    btnSearch->setEnabled(!local);
}

// The reverse of splitDatabaseName: server "srv" and file "/data/a.fdb" give "srv:/data/a.fdb".
QString TfrmDBPath::composedPath() const {
    return m_local ? edFileDB->text() : cmbServer->currentText() + QLatin1Char(':') + edFileDB->text();
}

// Connects through an attachment of its own, so the component's connection is not touched. Each
// way of failing shows its message here, and callers need not report it again; showSuccess governs
// only the message for a passing test.
bool TfrmDBPath::Test(bool showSuccess) {
    if (!m_local && DelphiTrim(cmbServer->currentText()).isEmpty()) {
        ShowMessageBox(QStringLiteral("Не указано имя сервера!"), kCaption, Mb::IconError);
        return false;
    }
    if (DelphiTrim(edFileDB->text()).isEmpty()) {
        ShowMessageBox(QStringLiteral("Не указан локалный путь БД!"), kCaption, Mb::IconError);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Platform::Db::Attachment fdbTest;
    // A copy of the parameters given to the dialog, in which only the database and the dialect are
    // replaced.
    Platform::Db::ConnectParams p = m_params;
    p.database = composedPath();
    p.dialect = 1;
    bool ok = false;
    try {
        fdbTest.connect(p);
        ok = true;
    } catch (const Platform::Db::Error &) {
        ok = false;
    }
    fdbTest.disconnect();
    // Restored before the message boxes, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (ok && showSuccess)
        ShowMessageBox(QStringLiteral("Настройка БД верна!"), kCaption, Mb::IconInformation);
    if (!ok)
        ShowMessageBox(noConnectionMessage(), kCaption, Mb::IconInformation);
    return ok;
}

// The dialog closes as accepted even when the test fails; the component then keeps the name it has
// and nothing is saved.
void TfrmDBPath::accept() {
    if (Test(false)) {
        m_component->SetDatabaseName(composedPath());
        m_component->SaveSettings();
    }
    QDialog::accept();
}

void TfrmDBPath::reject() {
    m_component->SetDatabaseName(m_nameAtOpening);
    QDialog::reject();
}

void TfrmDBPath::searchServers() {
    QStringList hosts;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    auto addHosts = [&hosts](const QString &text) {
        for (const QString &h : text.split(separators, Qt::SkipEmptyParts))
            if (!hosts.contains(h, Qt::CaseInsensitive))
                hosts.append(h);
    };
    // The names are collected before the box is cleared below. Typed text may hold several hosts,
    // and repeats are dropped whatever their case: "srv1, srv2;SRV1" gives srv1 and srv2.
    addHosts(cmbServer->currentText());
    for (int i = 0; i < cmbServer->count(); ++i)
        addHosts(cmbServer->itemText(i));
    if (hosts.isEmpty())
        hosts.append(QStringLiteral("localhost"));

    EnumComputers thread(hosts, m_searchPort);
    // Disabled before events are processed, so that a second click cannot start a search inside
    // this one.
    btnSearch->setEnabled(false);
    lbSrc->setText(QStringLiteral("Поиск..."));
    cmbServer->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The signal is emitted on the worker thread and the dialog lives on the main one, so the call
    // is queued and runs only while events are processed here.
    connect(&thread, &EnumComputers::found, this, [this](const QString &host) { cmbServer->addItem(host); });
    thread.start();
    // Waits up to 20 ms at a time and handles events in between. The loop must run until the
    // thread has ended, because destroying a QThread that is still running aborts the program.
    while (!thread.wait(20))
        QCoreApplication::processEvents();
    // Deliver the hosts the thread reported last.
    QCoreApplication::processEvents();
    if (cmbServer->count() > 0) {
        cmbServer->setCurrentIndex(0);
        cmbServer->showPopup();
    }
    QApplication::restoreOverrideCursor();
    lbSrc->setText(QStringLiteral("Имя сервера"));
    // Not simply true: the user may have switched to the local mode during the search.
    btnSearch->setEnabled(!m_local);
}

} // namespace Refbooks::Address

#include "db_fixture.h"

#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <firebird/Interface.h>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing {

namespace {

// Sets a database's writes to asynchronous through the embedded services manager.
bool setAsyncWrites(const QString &path) {
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::IStatus *status = master->getStatus();
    Firebird::CheckStatusWrapper st(status);
    Firebird::IUtil *util = master->getUtilInterface();
    Firebird::IXpbBuilder *attach = util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
    attach->insertString(&st, isc_spb_user_name, "SYSDBA");
    Firebird::IProvider *provider = master->getDispatcher();
    Firebird::IService *svc =
        provider->attachServiceManager(&st, "service_mgr", attach->getBufferLength(&st), attach->getBuffer(&st));
    attach->dispose();
    provider->release();
    bool ok = !(st.getState() & Firebird::IStatus::STATE_ERRORS);
    if (ok) {
        const QByteArray name = QFile::encodeName(path);
        Firebird::IXpbBuilder *start = util->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        start->insertTag(&st, isc_action_svc_properties);
        start->insertString(&st, isc_spb_dbname, name.constData());
        const unsigned char mode = isc_spb_prp_wm_async; // a one-byte item
        start->insertBytes(&st, isc_spb_prp_write_mode, &mode, 1);
        svc->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
        start->dispose();
        const unsigned char receive[] = {isc_info_svc_line};
        unsigned char buffer[1024];
        // The service has finished when it answers with an empty line.
        for (int i = 0; i < 1000 && !(st.getState() & Firebird::IStatus::STATE_ERRORS); ++i) {
            svc->query(&st, 0, nullptr, sizeof(receive), receive, sizeof(buffer), buffer);
            if (buffer[0] != isc_info_svc_line || (buffer[1] == 0 && buffer[2] == 0))
                break;
        }
        ok = !(st.getState() & Firebird::IStatus::STATE_ERRORS);
        svc->detach(&st);
    }
    status->dispose();
    return ok;
}

// The per-run template: the empty main database with asynchronous writes, so that the many
// small commits of the tests do not each wait for the disk. Made once per test process.
QString templateDatabase() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/template.fdb");
        if (!dir.isValid() || !QFile::copy(QStringLiteral(VELGOR_MAIN_DB), p))
            return QStringLiteral(VELGOR_MAIN_DB);
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return setAsyncWrites(p) ? p : QStringLiteral(VELGOR_MAIN_DB);
    }();
    return path;
}

// An empty database of no schema, made once per test process with the engine's own isql.
QString bareTemplateDatabase() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/bare.fdb");
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        if (!isql.waitForStarted())
            return QString();
        isql.write(QStringLiteral("SET SQL DIALECT 3; CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                  "DEFAULT CHARACTER SET WIN1251;\n").arg(p).toUtf8());
        isql.closeWriteChannel();
        if (!isql.waitForFinished(60000) || !QFile::exists(p))
            return QString();
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        setAsyncWrites(p);
        return p;
    }();
    return path;
}

// The folder of one test's database. The server runs as the `firebird` user, which cannot enter
// the build tree under a private home folder, so its databases live under /tmp (or
// $VELGOR_FB_SERVER_TMP) instead; the folder goes with the fixture either way.
QString databaseFolderTemplate(TestDatabase::Mode mode) {
    if (mode != TestDatabase::Mode::Server)
        return QDir::tempPath() + QStringLiteral("/velgor-db-XXXXXX");
    QString base = qEnvironmentVariable("VELGOR_FB_SERVER_TMP");
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    return base + QStringLiteral("/velgor-server-db-XXXXXX");
}

} // namespace

TestDatabase::TestDatabase(Mode mode) : m_mode(mode), m_dir(databaseFolderTemplate(mode)) {
    if (!m_dir.isValid())
        return;
    m_path = m_dir.path() + QStringLiteral("/test.fdb");
    const QString source = mode == Mode::Bare         ? bareTemplateDatabase()
                           : mode == Mode::Version120 ? QStringLiteral(VELGOR_MAIN_DB_120)
                                                      : templateDatabase();
    if (source.isEmpty() || !QFile::copy(source, m_path))
        return;
    if (mode == Mode::Server) {
        // The server runs as another user: it must be able to read, write and create files here.
        QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther);
    } else {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    m_valid = true;
}

Platform::Db::ConnectParams TestDatabase::params() const {
    Platform::Db::ConnectParams p;
    if (m_mode == Mode::Server) {
        p.database = serverHost() + QLatin1Char(':') + m_path;
        p.password = serverPassword();
    } else {
        p.database = m_path;
    }
    return p;
}

void TestDatabase::run(const QStringList &statements) const {
    Platform::Db::Attachment att;
    att.connect(params());
    for (const QString &sql : statements) {
        Platform::Db::Transaction tr(att);
        Platform::Db::Statement st(tr, sql);
        st.execute();
        tr.commit();
    }
}

QString serverHost() {
    const QString host = qEnvironmentVariable("VELGOR_FB_SERVER_HOST");
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

QString serverPassword() {
    const QString fromEnv = qEnvironmentVariable("VELGOR_FB_SERVER_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString file = qEnvironmentVariable("VELGOR_FB_SERVER_PASSWORD_FILE");
    if (file.isEmpty())
        file = QStringLiteral("/etc/firebird/3.0/SYSDBA.password");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(QStringLiteral("^ISC_PASSWORD=\"?([^\"\\r\\n]*)\"?\\s*$"),
                                         QRegularExpression::MultilineOption);
    const auto m = line.match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool serverRequired() {
    return qEnvironmentVariable("CI") == QLatin1String("true") || qEnvironmentVariableIsSet("VELGOR_FB_SERVER_REQUIRED");
}

QString serverUnavailableReason() {
    // A name such as localhost may stand for 127.0.0.1, ::1 or both, and the server may listen on
    // any one of them: every address counts.
    const QByteArray host = serverHost().toLocal8Bit();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), "3050", &hints, &found) != 0)
        return QStringLiteral("the server's host %1 does not resolve").arg(serverHost());
    bool up = false;
    for (const addrinfo *a = found; a && !up; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        up = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (!up)
        return QStringLiteral("no Firebird server listens on %1:3050 (scripts/firebird-server start)").arg(serverHost());
    if (serverPassword().isEmpty())
        return QStringLiteral("the server's administrator password is unknown (VELGOR_FB_SERVER_PASSWORD)");
    return {};
}

QVariant committedScalar(Platform::Db::Transaction &transaction, const QString &sql) {
    Platform::Db::Statement st(transaction, sql);
    st.execute();
    const QVariant v = st.eof() ? QVariant() : st.value(0);
    st.close();
    transaction.commit();
    return v;
}

QStringList firstColumn(const Platform::Db::ConnectParams &params, const QString &sql) {
    Platform::Db::Attachment att;
    att.connect(params);
    Platform::Db::Transaction tr(att);
    Platform::Db::Statement st(tr, sql);
    QStringList result;
    for (st.execute(); !st.eof(); st.next())
        result << st.value(0).toString();
    return result;
}

} // namespace Testing

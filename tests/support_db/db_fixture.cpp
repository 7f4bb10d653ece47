#include "db_fixture.h"

#include <platform/db/statement.h>
#include <platform/db/transaction.h>

#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing {

TestDatabase::TestDatabase(Mode mode) : m_mode(mode) {
    if (!m_dir.isValid())
        return;
    m_path = m_dir.path() + QStringLiteral("/test.fdb");
    if (!QFile::copy(QStringLiteral(VELGOR_MAIN_DB), m_path))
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
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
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

QString serverUnavailableReason() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return QStringLiteral("no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(3050);
    const QByteArray host = serverHost().toLatin1();
    ::inet_pton(AF_INET, host.constData(), &addr.sin_addr);
    const bool up = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    if (!up)
        return QStringLiteral("no Firebird server listens on %1:3050 (scripts/firebird-server start)").arg(serverHost());
    if (serverPassword().isEmpty())
        return QStringLiteral("the server's administrator password is unknown (VELGOR_FB_SERVER_PASSWORD)");
    return {};
}

} // namespace Testing

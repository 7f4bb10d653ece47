#pragma once

#include <tests/platform/crypto/test_pki.h>

#include <exchange/services/service_settings.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

// The loopback double of the fund's sick-leave service as the tests start it; the program's path
// comes from VELGOR_SICK_LEAVE_SERVICE, which the test target defines.
namespace Testing {

// The power of attorney the double expects in every signature.
inline const QString MrpaId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// The double of the sick-leave service on a free port of 127.0.0.1, for the life of the object.
class SickLeaveDouble {
public:
    // Extra arguments go to the double as they are (--state, --status).
    SickLeaveDouble(const QString &dir, const Testing::Party &fund, const Testing::Party &other, const QString &mode,
                    const QStringList &extra = {}) {
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir + u'/' + name);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        m_journal = dir + QStringLiteral("/journal.jsonl");
        QFile::remove(m_journal);
        const auto settings = Exchange::Services::ServiceSettings::load();
        m_process.setProgram(QStringLiteral(VELGOR_SICK_LEAVE_SERVICE));
        QStringList arguments{"--port", "0", "--fund-cert", write("fund.der", fund.certificate.der()), "--fund-key",
                                write("fund.pem", fund.key.toPem()), "--other-cert", write("other.der", other.certificate.der()),
                                "--other-key", write("other.pem", other.key.toPem()), "--journal", m_journal, "--eln-ns",
                                settings.elnNamespaceBase, "--actor-base", settings.elnActorBase, "--expect-mrpa", MrpaId,
                                "--mode", mode};
        m_process.setArguments(arguments + extra);
        m_process.start();
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        if (!out.startsWith("LISTENING "))
            throw std::runtime_error("the double did not start: " + out.toStdString()
                                     + m_process.readAllStandardError().toStdString());
        m_port = out.mid(10).trimmed().toInt();
    }
    ~SickLeaveDouble() {
        if (m_process.waitForFinished(100))
            std::fprintf(stderr, "the double ended: %s\n", m_process.readAllStandardError().constData());
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/ws-insurer-crypto-v20_2/FileOperationsLnService").arg(m_port); }
    QList<QJsonObject> journal() const {
        QList<QJsonObject> lines;
        QFile f(m_journal);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : f.readAll().split('\n')) {
                if (!line.isEmpty())
                    lines.append(QJsonDocument::fromJson(line).object());
            }
        }
        return lines;
    }

private:
    QProcess m_process;
    QString m_journal;
    int m_port = 0;
};

} // namespace Testing

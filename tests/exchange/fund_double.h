#pragma once

#include <tests/support/test_support.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

// Needs VELGOR_FUND_SERVICES, the path of the double's program, defined by the test target.
namespace Testing {

// The double of the fund's services, on a free port of 127.0.0.1, for the life of the object.
class FundDouble {
public:
    explicit FundDouble(const QJsonObject &script = {}, const QStringList &extra = {}) {
        m_dir = Testing::makeTempDir(m_temp);
        QFile f(m_dir + "/script.json");
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the script");
        f.write(QJsonDocument(script).toJson());
        f.close();
        m_process.setProgram(VELGOR_FUND_SERVICES);
        m_process.setArguments(QStringList{"--port", "0", "--script", f.fileName(), "--journal", journalFile()} + extra);
        m_process.start();
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        if (!out.startsWith("LISTENING "))
            throw std::runtime_error("the double did not start: " + out.toStdString());
        m_port = out.mid(10).trimmed().toInt();
    }
    ~FundDouble() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString uploadWsdl() const { return base() + "/F4ExtService/ExtService.svc?wsdl"; }
    QString gatewayWsdl() const { return base() + "/ExtService/GatewayService.svc?wsdl"; }
    QString gatewayEndpoint() const { return base() + "/ExtService/GatewayService.svc/http"; }

    QList<QJsonObject> journal() const {
        QList<QJsonObject> lines;
        QFile f(journalFile());
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : f.readAll().split('\n')) {
                if (!line.isEmpty())
                    lines.append(QJsonDocument::fromJson(line).object());
            }
        }
        return lines;
    }
    QList<QJsonObject> posts() const {
        QList<QJsonObject> result;
        for (const QJsonObject &o : journal()) {
            if (o.value("method").toString() == u"POST")
                result.append(o);
        }
        return result;
    }

private:
    QString journalFile() const { return m_dir + "/journal.jsonl"; }

    QTemporaryDir m_temp;
    QString m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace Testing

#include "services.h"

#include "fb_api.h"

#include <QFile>
#include <QRegularExpression>

namespace Platform::Db {

using namespace Internal;

namespace {

const QString kInputWanted = QStringLiteral(
    "Служба запросила следующий том резервной копии: файл копии неполон или повреждён.");

const QString kIncomplete = QStringLiteral(
    "Восстановление не завершено: файл резервной копии неполон или повреждён.");

class Service {
public:
    explicit Service(const ServiceParams &params) {
        Status st;
        Firebird::IXpbBuilder *spb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0);
        st.check();
        const QByteArray user = params.user.toUtf8();
        const QByteArray password = params.password.toUtf8();
        spb->insertString(&st, isc_spb_user_name, user.constData());
        if (!params.password.isEmpty())
            spb->insertString(&st, isc_spb_password, password.constData());
        const QByteArray name = params.server.isEmpty()
                                    ? QByteArrayLiteral("service_mgr")
                                    : params.server.toUtf8() + QByteArrayLiteral(":service_mgr");
        Firebird::IProvider *provider = master()->getDispatcher();
        if (!st.failed())
            m_service = provider->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st),
                                                       spb->getBuffer(&st));
        provider->release();
        spb->dispose();
        st.check();
    }
    ~Service() {
        if (m_service) {
            Status st;
            m_service->detach(&st);
            if (st.failed())
                m_service->release();
        }
    }
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    void start(Firebird::IXpbBuilder *spb) {
        Status st;
        m_service->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
        st.check();
    }

    // Reads the service's output until it ends, line by line (each to output, when given). A
    // service that asks for input (a restore that reached the end of its file and wants the
    // next volume) gets none: the read fails, and the service is cut off with the detach.
    void drain(const ServiceOutput &output) {
        const unsigned char receive[] = {isc_info_svc_stdin, isc_info_svc_line};
        std::vector<unsigned char> buffer(16384);
        for (;;) {
            Status st;
            m_service->query(&st, 0, nullptr, sizeof(receive), receive, unsigned(buffer.size()), buffer.data());
            st.check();
            bool more = false;
            const unsigned char *p = buffer.data();
            const unsigned char *end = p + buffer.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_truncated || item == isc_info_data_not_ready) {
                    more = true;
                    continue;
                }
                if (item == isc_info_svc_stdin) {
                    const qint64 wanted = isc_portable_integer(p, 4);
                    p += 4;
                    if (wanted > 0)
                        throw DbError(kInputWanted, 0, {});
                    continue;
                }
                if (item != isc_info_svc_line)
                    break;
                const int length = int(isc_portable_integer(p, 2));
                p += 2;
                if (length > 0) {
                    more = true;
                    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(p), length);
                    m_lines << line;
                    if (output)
                        output(line);
                }
                p += length;
            }
            if (!more)
                return;
        }
    }

    // Every line the service gave, in order.
    const QStringList &lines() const { return m_lines; }

private:
    Firebird::IService *m_service = nullptr; // owned
    QStringList m_lines;
};

struct Spb {
    Spb() {
        builder = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
        st.check();
    }
    ~Spb() { builder->dispose(); }
    void check() { st.check(); }
    Status st;
    Firebird::IXpbBuilder *builder = nullptr;
};

QByteArray pathBytes(const QString &path) { return QFile::encodeName(path); }

// The rows of each table from the verbose lines of a backup ("writing data for table T" then
// "N records written") or a restore ("restoring data for table T" then "N records restored").
TableRows tableRows(const QStringList &lines) {
    static const QRegularExpression table(QStringLiteral("(?:writing|restoring) data for table (.+)$"));
    static const QRegularExpression count(QStringLiteral("^gbak:\\s*(\\d+) records (?:written|restored)"));
    TableRows rows;
    QString current;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (const QRegularExpressionMatch m = table.match(line); m.hasMatch()) {
            current = m.captured(1).trimmed();
            continue;
        }
        if (const QRegularExpressionMatch m = count.match(line); m.hasMatch() && !current.isEmpty()) {
            rows[current] += m.captured(1).toLongLong();
            current.clear();
        }
    }
    return rows;
}

// A line in which the service reports an error of its own ("gbak: ERROR:..." or "ERROR: ...");
// such a service may still end without an error status, as a restore of a cut backup does.
void checkErrorLines(const QStringList &lines) {
    static const QRegularExpression error(QStringLiteral("(?:^|gbak:\\s*)ERROR:"));
    QStringList found;
    for (const QString &line : lines)
        if (error.match(line.trimmed()).hasMatch())
            found << line.trimmed();
    if (!found.isEmpty())
        throw DbError(found.join(QLatin1Char('\n')), 0, {});
}

} // namespace

TableRows backupDatabase(const ServiceParams &params, const QString &database, const QString &backupFile,
                         const BackupOptions &options, const ServiceOutput &output) {
    Service service(params);
    Spb spb;
    const QByteArray db = pathBytes(database);
    const QByteArray file = pathBytes(backupFile);
    spb.builder->insertTag(&spb.st, isc_action_svc_backup);
    spb.builder->insertString(&spb.st, isc_spb_dbname, db.constData());
    spb.builder->insertString(&spb.st, isc_spb_bkp_file, file.constData());
    if (options.nonTransportable)
        spb.builder->insertInt(&spb.st, isc_spb_options, isc_spb_bkp_non_transportable);
    spb.builder->insertTag(&spb.st, isc_spb_verbose);
    spb.check();
    service.start(spb.builder);
    service.drain(output);
    checkErrorLines(service.lines());
    return tableRows(service.lines());
}

TableRows restoreDatabase(const ServiceParams &params, const QString &backupFile, const QString &database,
                          const RestoreOptions &options, const ServiceOutput &output) {
    Service service(params);
    Spb spb;
    const QByteArray db = pathBytes(database);
    const QByteArray file = pathBytes(backupFile);
    spb.builder->insertTag(&spb.st, isc_action_svc_restore);
    spb.builder->insertString(&spb.st, isc_spb_bkp_file, file.constData());
    spb.builder->insertString(&spb.st, isc_spb_dbname, db.constData());
    int flags = options.replace ? isc_spb_res_replace : isc_spb_res_create;
    if (options.useAllSpace)
        flags |= isc_spb_res_use_all_space;
    spb.builder->insertInt(&spb.st, isc_spb_options, flags);
    if (options.pageSize > 0)
        spb.builder->insertInt(&spb.st, isc_spb_res_page_size, options.pageSize);
    if (options.pageBuffers > 0)
        spb.builder->insertInt(&spb.st, isc_spb_res_buffers, options.pageBuffers);
    spb.builder->insertTag(&spb.st, isc_spb_verbose);
    spb.check();
    service.start(spb.builder);
    service.drain(output);
    checkErrorLines(service.lines());
    // A restore that ran out of backup asks for the next volume outside the service's output and
    // then ends without an error status: only a restore that reached its closing step is whole.
    bool closed = false;
    for (const QString &line : service.lines())
        closed = closed || line.contains(QLatin1String("finishing, closing, and going home"));
    if (!closed)
        throw DbError(kIncomplete, 0, {});
    return tableRows(service.lines());
}

void setSqlDialect(const ServiceParams &params, const QString &database, int dialect) {
    Service service(params);
    Spb spb;
    const QByteArray db = pathBytes(database);
    spb.builder->insertTag(&spb.st, isc_action_svc_properties);
    spb.builder->insertString(&spb.st, isc_spb_dbname, db.constData());
    spb.builder->insertInt(&spb.st, isc_spb_prp_set_sql_dialect, dialect);
    spb.check();
    service.start(spb.builder);
    service.drain({});
}

} // namespace Platform::Db

#include "services.h"

#include "fb_api.h"

#include <QFile>

namespace Platform::Db {

using namespace Internal;

namespace {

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

    // Reads the service's output until it ends. Without verbose output the engine still answers
    // each request, with an empty line once the service has finished.
    void drain(const ServiceOutput &output) {
        const unsigned char receive[] = {isc_info_svc_line};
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
                if (item != isc_info_svc_line)
                    break;
                const int length = int(isc_portable_integer(p, 2));
                p += 2;
                if (length > 0) {
                    more = true;
                    if (output)
                        output(QString::fromUtf8(reinterpret_cast<const char *>(p), length));
                }
                p += length;
            }
            if (!more)
                return;
        }
    }

private:
    Firebird::IService *m_service = nullptr; // owned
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

} // namespace

void backupDatabase(const ServiceParams &params, const QString &database, const QString &backupFile,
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
    if (output)
        spb.builder->insertTag(&spb.st, isc_spb_verbose);
    spb.check();
    service.start(spb.builder);
    service.drain(output);
}

void restoreDatabase(const ServiceParams &params, const QString &backupFile, const QString &database,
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
    if (output)
        spb.builder->insertTag(&spb.st, isc_spb_verbose);
    spb.check();
    service.start(spb.builder);
    service.drain(output);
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

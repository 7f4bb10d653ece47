#include "attachment.h"

#include "fb_api.h"
#include "transaction.h"

#include <QFile>

#include <algorithm>

namespace Platform::Db {

using namespace Internal;

Attachment::Attachment() = default;

Attachment::~Attachment() {
    disconnect();
    const auto transactions = m_transactions;
    for (Transaction *t : transactions)
        t->attachmentDestroyed();
}

void Attachment::connect(const ConnectParams &params) {
    disconnect();
    Status st;
    Firebird::IXpbBuilder *dpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    insertDpbLogin(dpb, st, params.user, params.password, params.role);
    dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
    if (st.failed()) {
        dpb->dispose();
        st.check();
    }
    const QByteArray name = dpbFileName(params.database);
    Firebird::IProvider *provider = master()->getDispatcher();
    Firebird::IAttachment *handle =
        provider->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    provider->release();
    st.check();
    m_handle = handle;
    m_params = params;
}

void Attachment::disconnect() {
    if (!m_handle)
        return;
    // Copy: each transaction unregisters itself while it closes.
    const auto transactions = m_transactions;
    for (Transaction *t : transactions)
        t->attachmentClosing();
    Status st;
    m_handle->detach(&st);
    if (st.failed())
        m_handle->release(); // a lost connection cannot detach; just drop the handle
    m_handle = nullptr;
}

void Attachment::dropDatabase() {
    if (!m_handle)
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    const auto transactions = m_transactions;
    for (Transaction *t : transactions)
        t->attachmentClosing();
    Status st;
    m_handle->dropDatabase(&st);
    st.check();
    m_handle = nullptr;
}

int Attachment::pageSize() const {
    if (!m_handle)
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    Status st;
    const unsigned char items[] = {isc_info_page_size, isc_info_end};
    unsigned char buffer[64] = {};
    m_handle->getInfo(&st, sizeof(items), items, sizeof(buffer), buffer);
    st.check();
    if (buffer[0] != isc_info_page_size)
        return 0;
    const int length = int(isc_portable_integer(buffer + 1, 2));
    return int(isc_portable_integer(buffer + 3, short(length)));
}

int Attachment::databaseDialect() const {
    if (!m_handle)
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    Status st;
    const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
    unsigned char buffer[64] = {};
    m_handle->getInfo(&st, sizeof(items), items, sizeof(buffer), buffer);
    st.check();
    for (const unsigned char *p = buffer; *p != isc_info_end && p < buffer + sizeof(buffer);) {
        const unsigned char item = *p++;
        const int length = int(isc_portable_integer(p, 2));
        p += 2;
        if (item == isc_info_db_sql_dialect)
            return int(isc_portable_integer(p, short(length)));
        p += length;
    }
    return 0;
}

qint64 Attachment::currentConnection() {
    if (!m_handle)
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    Status st;
    Firebird::ITransaction *tr = m_handle->startTransaction(&st, 0, nullptr);
    st.check();
    struct Out {
        ISC_INT64 value;
        short null;
    };
    // Read through a metadata of our own: an INT64 regardless of how the engine types it.
    Firebird::IMetadataBuilder *builder = master()->getMetadataBuilder(&st, 1);
    builder->setType(&st, 0, SQL_INT64 + 1);
    builder->setLength(&st, 0, sizeof(ISC_INT64));
    builder->setScale(&st, 0, 0);
    Firebird::IMessageMetadata *meta = builder->getMetadata(&st);
    builder->release();
    if (st.failed()) {
        tr->rollback(&st);
        st.check();
    }
    const unsigned valueOffset = meta->getOffset(&st, 0);
    const unsigned nullOffset = meta->getNullOffset(&st, 0);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    m_handle->execute(&st, tr, 0, "select current_connection from rdb$database", m_params.dialect,
                      nullptr, nullptr, meta, buffer.data());
    meta->release();
    Status end;
    if (st.failed()) {
        tr->rollback(&end);
        st.check();
    }
    tr->commit(&end);
    if (*reinterpret_cast<short *>(buffer.data() + nullOffset))
        return 0;
    return *reinterpret_cast<ISC_INT64 *>(buffer.data() + valueOffset);
}

void Attachment::registerTransaction(Transaction *t) { m_transactions.push_back(t); }

void Attachment::unregisterTransaction(Transaction *t) {
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), t),
                         m_transactions.end());
}

} // namespace Platform::Db

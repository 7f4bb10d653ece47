#include "transaction.h"

#include "attachment.h"
#include "fb_api.h"
#include "statement.h"

#include <algorithm>

namespace Platform::Db {

using namespace Internal;

TransactionParams TransactionParams::writeNowaitReadCommitted() {
    TransactionParams p;
    p.readOnly = false;
    p.wait = false;
    p.isolation = Isolation::ReadCommitted;
    p.recordVersion = true;
    return p;
}

TransactionParams TransactionParams::writeWaitReadCommitted() {
    TransactionParams p = writeNowaitReadCommitted();
    p.wait = true;
    return p;
}

Transaction::Transaction(Attachment &attachment, TransactionParams params)
    : m_attachment(&attachment), m_params(params) {
    m_attachment->registerTransaction(this);
}

Transaction::~Transaction() {
    if (m_handle) {
        Status st;
        m_handle->rollback(&st);
        if (st.failed())
            m_handle->release();
        m_handle = nullptr;
        ended();
    }
    // Statements outliving their transaction keep a dangling pointer otherwise.
    const auto statements = m_statements;
    for (Statement *s : statements)
        s->transactionDestroyed();
    if (m_attachment)
        m_attachment->unregisterTransaction(this);
}

Attachment &Transaction::attachment() const {
    if (!m_attachment)
        throw Error(QStringLiteral("Соединение транзакции удалено."));
    return *m_attachment;
}

void Transaction::attachmentDestroyed() {
    attachmentClosing();
    m_attachment = nullptr;
}

void Transaction::start() {
    if (m_handle)
        return;
    Firebird::IAttachment *att = attachment().handle();
    if (!att)
        throw Error(QStringLiteral("Нет соединения с базой данных."));
    Status st;
    Firebird::IXpbBuilder *tpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    st.check();
    tpb->insertTag(&st, m_params.readOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&st, m_params.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (m_params.wait && m_params.lockTimeout > 0)
        tpb->insertInt(&st, isc_tpb_lock_timeout, m_params.lockTimeout);
    switch (m_params.isolation) {
    case TransactionParams::Isolation::Concurrency:
        tpb->insertTag(&st, isc_tpb_concurrency);
        break;
    case TransactionParams::Isolation::Consistency:
        tpb->insertTag(&st, isc_tpb_consistency);
        break;
    case TransactionParams::Isolation::ReadCommitted:
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, m_params.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    }
    Firebird::ITransaction *handle = nullptr;
    if (!st.failed())
        handle = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();
    m_handle = handle;
}

Firebird::ITransaction *Transaction::activeHandle() {
    start();
    return m_handle;
}

void Transaction::commit() {
    if (!m_handle)
        return;
    // Cursors are closed first: the engine would close them anyway, and the statements must
    // not fetch from a finished transaction.
    ended();
    Status st;
    m_handle->commit(&st);
    st.check();
    m_handle = nullptr;
}

void Transaction::commitRetaining() {
    if (!m_handle)
        return;
    Status st;
    m_handle->commitRetaining(&st);
    st.check();
}

void Transaction::rollback() {
    if (!m_handle)
        return;
    ended();
    Status st;
    m_handle->rollback(&st);
    if (st.failed()) {
        // A rollback that fails (the connection is gone) still ends the transaction for us.
        m_handle->release();
        m_handle = nullptr;
        st.check();
    }
    m_handle = nullptr;
}

void Transaction::rollbackRetaining() {
    if (!m_handle)
        return;
    Status st;
    m_handle->rollbackRetaining(&st);
    st.check();
}

void Transaction::attachmentClosing() {
    if (m_handle) {
        ended();
        Status st;
        m_handle->rollback(&st);
        if (st.failed())
            m_handle->release();
        m_handle = nullptr;
    }
    const auto statements = m_statements;
    for (Statement *s : statements)
        s->attachmentClosing();
}

void Transaction::ended() {
    const auto statements = m_statements;
    for (Statement *s : statements)
        s->transactionEnded();
}

void Transaction::registerStatement(Statement *s) { m_statements.push_back(s); }

void Transaction::unregisterStatement(Statement *s) {
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), s), m_statements.end());
}

} // namespace Platform::Db

#include "error.h"

#include <utility>

namespace Platform::Db {

namespace {
ErrorHook &hookSlot() {
    static ErrorHook hook;
    return hook;
}
} // namespace

Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

DbError::DbError(QString engineText, int sqlCode, QList<qint64> gdsCodes)
    : Error(std::move(engineText)), m_sqlCode(sqlCode), m_gdsCodes(std::move(gdsCodes)) {}

ErrorHook setErrorHook(ErrorHook hook) { return std::exchange(hookSlot(), std::move(hook)); }

namespace Internal {

void raiseThroughHook(const DbError &error, StatementKind kind) {
    // A copy, so that a hook that installs another hook while it runs stays alive.
    const ErrorHook hook = hookSlot();
    if (hook && hook(error, kind) == ErrorOutcome::Swallow)
        return;
    throw error;
}

} // namespace Internal

} // namespace Platform::Db

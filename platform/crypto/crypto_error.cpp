#include "crypto_error.h"

#include <openssl/err.h>

namespace Platform::Crypto {

CryptoError::CryptoError(const QString &message, unsigned long code, const QString &reason)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_reason(reason) {}

namespace Internal {

CryptoError openSslError(const QString &message) {
    unsigned long code = 0;
    unsigned long next;
    // The last error is the most specific one: the first is usually a deep parse detail.
    while ((next = ERR_get_error()) != 0)
        code = next;
    QString reason;
    if (code != 0) {
        const char *text = ERR_reason_error_string(code);
        if (text)
            reason = QString::fromLatin1(text);
        else {
            char buffer[256];
            ERR_error_string_n(code, buffer, sizeof buffer);
            reason = QString::fromLatin1(buffer);
        }
    }
    return CryptoError(message, code, reason);
}

void clearOpenSslErrors() { ERR_clear_error(); }

} // namespace Internal
} // namespace Platform::Crypto

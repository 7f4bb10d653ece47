#pragma once

#include <QString>

#include <stdexcept>

namespace Platform::Crypto {

// A failed cryptographic operation: what failed, and the library's own reason when it gave one.
// The text never holds key material or pass phrases.
class CryptoError : public std::runtime_error {
public:
    CryptoError(const QString &message, unsigned long code = 0, const QString &reason = {});

    QString message() const { return m_message; }
    // The library's error code (0 when the failure is ours) and its reason text (may be empty).
    unsigned long code() const { return m_code; }
    QString reason() const { return m_reason; }

private:
    QString m_message;
    unsigned long m_code;
    QString m_reason;
};

namespace Internal {
// Builds an error from OpenSSL's error queue, which it empties.
CryptoError openSslError(const QString &message);
// Empties OpenSSL's error queue so that a later failure reports its own reason.
void clearOpenSslErrors();
} // namespace Internal

} // namespace Platform::Crypto

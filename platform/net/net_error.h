#pragma once

#include <QString>

#include <stdexcept>

namespace Platform::Net {

// A failed exchange: the transport's, the server's or the reply's fault, told apart by kind.
// message() is Russian text for the user; it never holds a password.
class NetError : public std::runtime_error {
public:
    enum class Kind {
        Setup,             // no address, a bad address or proxy setting
        ConnectionRefused, // nobody listens at the address (or the proxy's)
        HostNotFound,
        Timeout,
        ProxyAuthRequired, // the proxy answered 407: no or wrong user name and password
        HttpStatus,        // the server answered with an HTTP error and no SOAP fault
        Tls,
        Transport,         // any other transport failure
        BadReply,          // the reply is too large, not XML, not a SOAP envelope or lacks an element
        Description,       // the service description lacks the service, port or operation
        Fault,             // a SOAP fault (see SoapFault)
    };

    NetError(Kind kind, const QString &message, int httpStatus = 0);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    int httpStatus() const { return m_httpStatus; }

private:
    Kind m_kind;
    QString m_message;
    int m_httpStatus;
};

} // namespace Platform::Net

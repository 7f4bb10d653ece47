#include "net_error.h"

namespace Platform::Net {

NetError::NetError(Kind kind, const QString &message, int httpStatus)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message),
      m_httpStatus(httpStatus) {}

} // namespace Platform::Net

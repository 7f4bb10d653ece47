#include "print_error.h"

namespace Platform::Print {

PrintError::PrintError(const QString &message)
    : std::runtime_error(message.toUtf8().constData()), m_message(message) {}

} // namespace Platform::Print

#include "print_error.h"

namespace Platform::Print {

PrintError::PrintError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

} // namespace Platform::Print

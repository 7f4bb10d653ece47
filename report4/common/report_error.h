#pragma once

#include <QString>

#include <stdexcept>

namespace Report4::Common {

// An error of the checkers and cell maps whose text the user sees as it stands.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace Report4::Common

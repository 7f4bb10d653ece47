#pragma once

#include <QString>

#include <stdexcept>

namespace Report4Xml::Core {

// A report file that cannot be written: a missing mandatory value, a value that cannot be
// written, a file that cannot be saved. The message is the one the user is shown.
class ReportExportError : public std::runtime_error {
public:
    explicit ReportExportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace Report4Xml::Core

#pragma once

#include <QString>

#include <stdexcept>

namespace Platform::Print {

// A failure of the print layer with a message in Russian for the user: a template that cannot be
// read or names what the report does not have, a picture that cannot be decoded, a file that
// cannot be written. Callers show message() through ShowMessageBox.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace Platform::Print

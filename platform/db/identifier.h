#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace Platform::Db {

// A plain SQL identifier: a Latin letter, then letters, digits, "_" or "$", at most 63 characters.
bool isPlainIdentifier(QStringView name);

// The only way a name from outside may enter SQL text: returns the name, upper-cased, when it
// equals (without regard to case) one of the allowed names and is a plain SQL identifier;
// otherwise throws Error and nothing is joined into SQL.
QString allowedIdentifier(QStringView name, std::initializer_list<QStringView> allowed);

} // namespace Platform::Db

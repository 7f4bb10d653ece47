#include "identifier.h"

#include "error.h"

namespace Platform::Db {

bool isPlainIdentifier(QStringView name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool other = (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!(letter || (i > 0 && other)))
            return false;
    }
    return true;
}

QString allowedIdentifier(QStringView name, std::initializer_list<QStringView> allowed) {
    if (isPlainIdentifier(name)) {
        for (QStringView a : allowed)
            if (name.compare(a, Qt::CaseInsensitive) == 0)
                return name.toString().toUpper();
    }
    throw Error(QStringLiteral("Недопустимое имя таблицы: ") + name.toString());
}

} // namespace Platform::Db

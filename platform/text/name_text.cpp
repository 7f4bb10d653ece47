#include "name_text.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Platform::Text {

bool HoldsName(const QString &text, const char *name) {
    const QChar *c = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i)
        if (name[i] == '\0' || c[i].unicode() != uchar(name[i]))
            return false;
    return name[n] == '\0';
}

const QString &NameText(const char *name) {
    // A direct-mapped table by the name's address in front of the map of every name seen.
    struct Slot {
        const char *name = nullptr;
        const QString *text = nullptr;
    };
    thread_local std::array<Slot, 1024> recent{};
    thread_local std::unordered_map<const char *, QString> texts;
    Slot &slot = recent[(reinterpret_cast<std::uintptr_t>(name) >> 2) % recent.size()];
    if (slot.name == name && HoldsName(*slot.text, name))
        return *slot.text;
    QString &text = texts[name];
    if (text.isNull() || !HoldsName(text, name))
        text = QString::fromLatin1(name);
    slot = {name, &text};
    return text;
}

} // namespace Platform::Text

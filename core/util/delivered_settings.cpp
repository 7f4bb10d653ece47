#include "delivered_settings.h"

#include "ini_values.h"

namespace Core {

namespace {

const struct {
    const char16_t *name;
    const char16_t *value;
} kDelivered[] = {
    {u"DesignPassword2015", u"7qzt_8361"},
    {u"DesignPassword2017", u"7qzt_8363"},
    {u"DesignPassword2017_3kv", u"7qzt_8363_9ry"},
};

} // namespace

void WriteDeliveredSettings(TIniValues &settings) {
    // A marker no value can equal tells an absent value from an empty one.
    const QString absent = QStringLiteral("\x01");
    for (const auto &d : kDelivered) {
        const QString name = QString::fromUtf16(d.name);
        if (settings.ReadString(name, absent) == absent)
            settings.WriteString(name, QString::fromUtf16(d.value));
    }
}

} // namespace Core

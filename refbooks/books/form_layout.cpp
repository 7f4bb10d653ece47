#include "form_layout.h"

#include <core/util/constants.h>
#include <platform/settings/registry.h>

#include <QWidget>

namespace Refbooks::Books {

using Platform::Settings::Registry;
using Platform::Settings::RegistryError;

FormLayout::FormLayout(QString formName) : m_formName(std::move(formName)) {}

QString FormLayout::key() const { return Core::FormsRegKey + QLatin1Char('\\') + m_formName; }

void FormLayout::storeGeometry(const QWidget &window) const {
    storeInteger(QStringLiteral("Left"), window.x());
    storeInteger(QStringLiteral("Top"), window.y());
    storeInteger(QStringLiteral("Width"), window.width());
    storeInteger(QStringLiteral("Height"), window.height());
    storeInteger(QStringLiteral("WindowState"), window.isMaximized() ? 2 : 0);
}

void FormLayout::restoreGeometry(QWidget &window) const {
    const int w = readInteger(QStringLiteral("Width"), 0);
    const int h = readInteger(QStringLiteral("Height"), 0);
    if (w > 0 && h > 0)
        window.resize(w, h);
}

void FormLayout::storeInteger(const QString &name, int value) const {
    try {
        Registry reg;
        if (reg.openKey(key(), true))
            reg.writeInteger(name, value);
    } catch (const RegistryError &) {
        // A layout that cannot be stored is not worth a message: the window opens as designed.
    }
}

int FormLayout::readInteger(const QString &name, int fallback) const {
    try {
        Registry reg;
        if (reg.openKey(key(), false) && reg.valueExists(name))
            return reg.readInteger(name);
    } catch (const RegistryError &) {
    }
    return fallback;
}

} // namespace Refbooks::Books

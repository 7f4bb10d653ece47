#include "form_layout.h"

#include <core/util/constants.h>
#include <platform/settings/registry.h>
#include <platform/ui/layout_store.h>

#include <QWidget>

namespace Refbooks::Books {

using Platform::Settings::Registry;
using Platform::Settings::RegistryError;

FormLayout::FormLayout(QString formName) : m_formName(std::move(formName)) {}

QString FormLayout::key() const { return Core::FormsRegKey + QLatin1Char('\\') + m_formName; }

void FormLayout::storeGeometry(const QWidget &window) const {
    try {
        Registry reg;
        if (reg.openKey(key(), true))
            Platform::Ui::storeWindowPlace(reg, window);
    } catch (const RegistryError &) {
    }
}

void FormLayout::restoreGeometry(QWidget &window) const {
    try {
        Registry reg;
        if (reg.openKey(key(), false))
            Platform::Ui::restoreWindowPlace(reg, window);
        else
            Platform::Ui::showAsBuilt(window);
    } catch (const RegistryError &) {
        Platform::Ui::showAsBuilt(window);
    }
}

void FormLayout::storeColumns(const QString &name, const QHeaderView &header) const {
    try {
        Registry reg;
        if (reg.openKey(key(), true))
            Platform::Ui::storeHeader(reg, name, header);
    } catch (const RegistryError &) {
    }
}

void FormLayout::restoreColumns(const QString &name, QHeaderView &header) const {
    try {
        Registry reg;
        if (reg.openKey(key(), false))
            Platform::Ui::restoreHeader(reg, name, header);
    } catch (const RegistryError &) {
    }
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

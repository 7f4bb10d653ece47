#include "layout_store.h"

#include <platform/settings/registry.h>

#include <QHeaderView>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace Platform::Ui {

QString layoutKey(const QString &windowName) { return QStringLiteral("Software\\RODAZ\\VELGOR\\FORMS\\") + windowName; }

namespace {

QString headerName(const QHeaderView *h, int i) {
    return h->objectName().isEmpty() ? QStringLiteral("Columns%1").arg(i) : h->objectName();
}

} // namespace

void storeLayout(const QString &windowName, const QWidget &window, std::initializer_list<const QHeaderView *> headers) {
    try {
        Settings::Registry reg;
        if (!reg.openKey(layoutKey(windowName), true))
            return;
        const QRect g = window.geometry();
        reg.writeInteger(QStringLiteral("Left"), g.left());
        reg.writeInteger(QStringLiteral("Top"), g.top());
        reg.writeInteger(QStringLiteral("Width"), g.width());
        reg.writeInteger(QStringLiteral("Height"), g.height());
        int i = 0;
        for (const QHeaderView *h : headers) {
            QStringList columns;
            for (int c = 0; c < h->count(); ++c)
                columns << QStringLiteral("%1:%2:%3").arg(c).arg(h->visualIndex(c)).arg(h->sectionSize(c));
            reg.writeString(headerName(h, i++), columns.join(QLatin1Char(';')));
        }
    } catch (const Settings::RegistryError &) {
        // a layout that cannot be stored is not worth interrupting the user for
    }
}

void restoreLayout(const QString &windowName, QWidget &window, std::initializer_list<QHeaderView *> headers) {
    try {
        Settings::Registry reg;
        if (!reg.openKey(layoutKey(windowName), false))
            return;
        const QStringList names{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"), QStringLiteral("Height")};
        bool all = true;
        for (const QString &n : names)
            all = all && reg.valueExists(n);
        if (all) {
            const int w = reg.readInteger(QStringLiteral("Width")), h = reg.readInteger(QStringLiteral("Height"));
            if (w > 0 && h > 0)
                window.setGeometry(reg.readInteger(QStringLiteral("Left")), reg.readInteger(QStringLiteral("Top")), w, h);
        }
        int i = 0;
        for (QHeaderView *h : headers) {
            const QString name = headerName(h, i++);
            if (!reg.valueExists(name))
                continue;
            const QStringList columns = reg.readString(name).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (columns.size() != h->count())
                continue; // the columns changed since: keep the built layout
            std::vector<std::pair<int, int>> order;
            for (const QString &c : columns) {
                const QStringList parts = c.split(QLatin1Char(':'));
                if (parts.size() != 3)
                    continue;
                const int logical = parts[0].toInt(), visual = parts[1].toInt(), width = parts[2].toInt();
                if (logical < 0 || logical >= h->count())
                    continue;
                if (width > 0)
                    h->resizeSection(logical, width);
                order.emplace_back(visual, logical);
            }
            std::sort(order.begin(), order.end());
            for (const auto &[visual, logical] : order)
                if (visual >= 0 && visual < h->count())
                    h->moveSection(h->visualIndex(logical), visual);
        }
    } catch (const Settings::RegistryError &) {
    }
}

} // namespace Platform::Ui

#pragma once

#include <QString>

#include <initializer_list>

class QHeaderView;
class QWidget;

namespace Platform::Ui {

// A window's layout in the registry under "Software\RODAZ\VELGOR\FORMS\" + window name: the
// integer values Left, Top, Width and Height, and for each header given its column order and
// widths as the string value "<header name>" ("logical:visual:width;..." per column).
// Restoring keeps what a missing or broken value would spoil: the window stays as built.
void storeLayout(const QString &windowName, const QWidget &window, std::initializer_list<const QHeaderView *> headers = {});
void restoreLayout(const QString &windowName, QWidget &window, std::initializer_list<QHeaderView *> headers = {});

// The registry key of a window's layout.
QString layoutKey(const QString &windowName);

} // namespace Platform::Ui

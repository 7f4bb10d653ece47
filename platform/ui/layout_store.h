#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QHeaderView;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace Platform::Settings {
class Registry;
}

namespace Platform::Ui {

class DbGrid;

// A window's layout in the registry under "Software\RODAZ\VELGOR\FORMS\" + window name: the
// integer values Left, Top (the place of the frame the user moves: an MDI child's sub-window, else
// the window's own client area), Width, Height (the window's own size, its normal size when
// maximised) and WindowState (0 normal, 2 maximised), and for each header given its columns as
// the string value "<header name>" ("logical:visual:width:hidden;..." per column).
// Restoring keeps what a missing or broken value would spoil: the window stays as built (a missing
// WindowState gives the state the window opens in, see setOpensMaximized); a stored
// place and size larger than the screen (or the MDI area) are fitted into it.
void storeLayout(const QString &windowName, const QWidget &window, std::initializer_list<const QHeaderView *> headers = {});
void restoreLayout(const QString &windowName, QWidget &window, std::initializer_list<QHeaderView *> headers = {});

// The same with an open registry key: the window's place and state, and one header's columns.
void storeWindowPlace(Settings::Registry &reg, const QWidget &window);
// withSize false restores the place only (a dialog of fixed size).
void restoreWindowPlace(Settings::Registry &reg, QWidget &window, bool withSize = true);
void storeHeader(Settings::Registry &reg, const QString &name, const QHeaderView &header);
void restoreHeader(Settings::Registry &reg, const QString &name, QHeaderView &header);

// A grid's grouping and sort of the given fields (the others are not kept), as the string value
// "<header name>Arrangement": "FIELD:group index:sort order;..." in the order of the sort, the
// group index -1 for a field not grouped, the sort order 0 none, 1 ascending, 2 descending.
// Restoring gives the fields listed exactly what is stored and leaves the grid as it is when
// nothing is.
void storeGridArrangement(Settings::Registry &reg, const DbGrid &grid, const QStringList &fields);
void restoreGridArrangement(Settings::Registry &reg, DbGrid &grid, const QStringList &fields);
// The same under the window's key.
void storeGridArrangement(const QString &windowName, const DbGrid &grid, const QStringList &fields);
void restoreGridArrangement(const QString &windowName, DbGrid &grid, const QStringList &fields);

// The registry key of a window's layout.
QString layoutKey(const QString &windowName);

// The rectangle moved and cut so that it lies inside area: a size larger than the area becomes
// the area's, a place partly outside moves in.
QRect fitInto(const QRect &rect, const QRect &area);
// Where a window may lie: its MDI area's viewport for an MDI child, else its screen's available
// area (empty when there is no screen).
QRect availableArea(const QWidget &window);
// Fits a window (an MDI child through its sub-window) into its available area.
void fitWindow(QWidget &window);

// Keeps the sub-window's normal place and size from now on, so that a window closed maximised or
// minimised stores the place it returns to, not the whole area.
void keepNormalGeometry(QMdiSubWindow &sub);

// A window built to open maximised does so as an MDI child (through its sub-window) while no
// state of it is stored; once one is, restoring gives the state the user left. Shown as a window
// of its own it opens at its size and leaves the stored state to its MDI child.
void setOpensMaximized(QWidget &window, bool maximized = true);
bool opensMaximized(const QWidget &window);
// A window with no stored layout as it is built: maximised when it opens maximised, else fitted
// into its available area.
void showAsBuilt(QWidget &window);

// Arranges the area's visible sub-windows as a cascade that keeps every one reachable: normal
// state, each one step lower and to the right of the previous, starting again at the top left when
// the steps would leave the area, and no larger than the area leaves below and right of its place.
void cascadeSubWindows(QMdiArea &area);

} // namespace Platform::Ui

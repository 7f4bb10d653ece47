#pragma once

#include <QStringList>

namespace Report4 {

// What the report's data handlers need of an open edition editor. Each edition's editor window
// implements it; the handlers find the open editors through the shell's window registry
// (Core::WindowRegistry::instance) and reach them with dynamic_cast, so that report4/common does
// not depend on any editor.
class IReportEditor {
public:
    virtual ~IReportEditor() = default;
    // Re-runs the row checks of the named editor rows ("vgrT7P2C3" and the like) and marks them;
    // a name that is no row of this editor is skipped.
    virtual void CheckRows(const QStringList &rowNames) = 0;
};

} // namespace Report4

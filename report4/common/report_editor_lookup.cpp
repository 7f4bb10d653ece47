/*
 * Finds open report editors by window kind and returns them as the interfaces the data handlers
 * use. The registry set through setReportEditorRegistry takes precedence over the shell's own;
 * setting null returns to the shell's.
 */
#include "report_editor_lookup.h"

#include "report_before_post.h"
#include "report_editor.h"

#include <core/shell/main_data_module_actions.h>

namespace Report4 {

namespace {

Core::WindowRegistry *&registryOverride() {
    static Core::WindowRegistry *registry = nullptr;
    return registry;
}

QWidget *instance(Core::WindowKind kind) {
    Core::WindowRegistry *registry = reportEditorRegistry();
    return registry ? registry->instance(kind) : nullptr;
}

} // namespace

void setReportEditorRegistry(Core::WindowRegistry *registry) { registryOverride() = registry; }

Core::WindowRegistry *reportEditorRegistry() {
    if (Core::WindowRegistry *registry = registryOverride())
        return registry;
    return Core::DMActions ? &Core::DMActions->Windows : nullptr;
}

// A dynamic_cast of null gives null, so callers get null both for a missing window and for one
// without this interface.
IReportEditor *openReportEditor(Core::WindowKind kind) { return dynamic_cast<IReportEditor *>(instance(kind)); }

IReportTitleEditor *openReportTitleEditor() {
    return dynamic_cast<IReportTitleEditor *>(instance(Core::WindowKind::frEditF4));
}

} // namespace Report4

#pragma once

#include <core/shell/window_registry.h>

namespace Report4 {

class IReportEditor;
class IReportTitleEditor;

// The window registry in which the report's data handlers look for the open edition editors. Unset
// (null), they use the program's, that of the main data module's commands; with neither, no
// editor is open.
void setReportEditorRegistry(Core::WindowRegistry *registry);
Core::WindowRegistry *reportEditorRegistry();

// The open editor of a kind (frEditF4, frEditF4_2015, frEditF4_2016, frEditF4_2017) through the
// interface the handlers call; null when it is not open or does not implement it.
IReportEditor *openReportEditor(Core::WindowKind kind);
// The open editor of the editions up to 2014 (frEditF4) as the report row's posting sees it.
IReportTitleEditor *openReportTitleEditor();

} // namespace Report4

#pragma once

// Edition editors as the report's data handlers see them, registered in a window registry of the
// test's own as the report list registers the real ones.

#include <core/shell/window_registry.h>
#include <report4/common/report_before_post.h>
#include <report4/common/report_editor.h>
#include <report4/common/report_editor_lookup.h>

#include <QStringList>
#include <QWidget>

namespace Testing {

// The editor of the editions up to 2014: each HintShow is logged as "row rule keepHint".
class FakeTitleEditor : public QWidget, public Report4::IReportTitleEditor {
public:
    bool isTitlePageShown() const override { return titlePage; }
    void HintShow(const QString &rowName, int ruleId, bool keepHint) override {
        hints << QStringLiteral("%1 %2 %3").arg(rowName).arg(ruleId).arg(keepHint);
    }
    bool titlePage = true;
    QStringList hints;
};

// An editor of 2015 and later: each CheckRows call is kept.
class FakeReportEditor : public QWidget, public Report4::IReportEditor {
public:
    void CheckRows(const QStringList &rowNames) override { calls << rowNames; }
    QList<QStringList> calls;
};

// The registry the handlers look in while the test runs.
class EditorRegistry {
public:
    EditorRegistry() { Report4::setReportEditorRegistry(&windows); }
    ~EditorRegistry() { Report4::setReportEditorRegistry(nullptr); }
    EditorRegistry(const EditorRegistry &) = delete;
    EditorRegistry &operator=(const EditorRegistry &) = delete;
    void open(Core::WindowKind kind, QWidget *editor) { windows.setInstance(kind, editor); }
    void close(Core::WindowKind kind) { windows.setInstance(kind, nullptr); }

    Core::WindowRegistry windows;
};

} // namespace Testing

#pragma once

// The signing side of an editor's report-file command in a test: the recording signing window
// registered with the program's actions, and the program folder as the current one (the
// command's folders are relative to it). Its target links velgor_test_signing.

#include <core/data/main_data_module.h>
#include <core/shell/main_data_module_actions.h>
#include <tests/support_signing/fake_signing_window.h>

#include <QDir>

#include <memory>

namespace Testing {

class SigningHandoff {
public:
    void setUp(Core::TDM &dm, const QString &programDir) {
        Core::DM = &dm;
        actions = std::make_unique<Core::TDMActions>();
        actions->Windows.registerWindow(Core::WindowKind::MainForm, [](int) { return new FakeSigning; });
        FakeSigning::in.clear();
        FakeSigning::out.clear();
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(programDir);
        QDir().mkpath(QStringLiteral("IMPORT"));
    }
    // The signing window lives as long as the registry would keep it; the program's own ends with
    // the program, this one with the test.
    void tearDown() {
        QDir::setCurrent(m_oldCurrent);
        if (actions)
            delete actions->Windows.instance(Core::WindowKind::MainForm);
        actions.reset();
        Core::DM = nullptr;
    }

    std::unique_ptr<Core::TDMActions> actions;

private:
    QString m_oldCurrent;
};

} // namespace Testing

#include "window_registry.h"

#include <core/data/open_windows.h>

#include <optional>

namespace Core {

namespace {

size_t index(WindowKind kind) { return static_cast<size_t>(kind); }
size_t index(ShellCommand command) { return static_cast<size_t>(command); }

} // namespace

QString windowKindName(WindowKind kind) {
    switch (kind) {
    case WindowKind::frRefEmplIns: return QStringLiteral("frRefEmplIns");
    case WindowKind::frRefEmplDoc: return QStringLiteral("frRefEmplDoc");
    case WindowKind::frRefEmplRel: return QStringLiteral("frRefEmplRel");
    case WindowKind::frRefEmplOther: return QStringLiteral("frRefEmplOther");
    case WindowKind::frRefInsuredOrg: return QStringLiteral("frRefInsuredOrg");
    case WindowKind::frRefMedOrg: return QStringLiteral("frRefMedOrg");
    case WindowKind::frRefPeriod: return QStringLiteral("frRefPeriod");
    case WindowKind::frNormativ: return QStringLiteral("frNormativ");
    case WindowKind::frmF4: return QStringLiteral("frmF4");
    case WindowKind::frmF4a: return QStringLiteral("frmF4a");
    case WindowKind::frmHL: return QStringLiteral("frmHL");
    case WindowKind::frmELNJournal: return QStringLiteral("frmELNJournal");
    case WindowKind::frmRefOKVED: return QStringLiteral("frmRefOKVED");
    case WindowKind::frmRefOKVED2: return QStringLiteral("frmRefOKVED2");
    case WindowKind::frmRefOKVED22: return QStringLiteral("frmRefOKVED22");
    case WindowKind::frEditHL: return QStringLiteral("frEditHL");
    case WindowKind::frEditF4: return QStringLiteral("frEditF4");
    case WindowKind::frEditF4_2015: return QStringLiteral("frEditF4_2015");
    case WindowKind::frEditF4_2016: return QStringLiteral("frEditF4_2016");
    case WindowKind::frEditF4_2017: return QStringLiteral("frEditF4_2017");
    case WindowKind::frEditF4a: return QStringLiteral("frEditF4a");
    case WindowKind::frmELNEdit: return QStringLiteral("frmELNEdit");
    case WindowKind::MainForm: return QStringLiteral("MainForm");
    case WindowKind::frRestoreDB: return QStringLiteral("frRestoreDB");
    case WindowKind::Count: break;
    }
    return QString();
}

void WindowRegistry::registerWindow(WindowKind kind, Factory factory) {
    m_factories[index(kind)] = std::move(factory);
}

void WindowRegistry::registerCommand(ShellCommand command, Command run) {
    m_commands[index(command)] = std::move(run);
}

void WindowRegistry::registerEditorGrids(WindowKind kind, QStringList grids) {
    m_editorGrids[index(kind)] = std::move(grids);
}

QStringList WindowRegistry::editorGrids(WindowKind kind) const { return m_editorGrids[index(kind)]; }

bool WindowRegistry::hasWindow(WindowKind kind) const { return bool(m_factories[index(kind)]); }

bool WindowRegistry::hasCommand(ShellCommand command) const {
    return bool(m_commands[index(command)]);
}

QWidget *WindowRegistry::create(WindowKind kind, int mode) const {
    const Factory &f = m_factories[index(kind)];
    return f ? f(mode) : nullptr;
}

bool WindowRegistry::run(ShellCommand command) const {
    const Command &c = m_commands[index(command)];
    if (!c)
        return false;
    c();
    return true;
}

QWidget *WindowRegistry::instance(WindowKind kind) const { return m_instances[index(kind)].data(); }

namespace {

// The open windows whose presence changes how database errors are translated; the translation
// keeps its own registry below the shell, fed from here.
std::optional<OpenWindowKind> translationKind(WindowKind kind) {
    switch (kind) {
    case WindowKind::frRefEmplIns: return OpenWindowKind::InsuredPersons;
    case WindowKind::frRefEmplRel: return OpenWindowKind::Relatives;
    case WindowKind::frRefEmplDoc: return OpenWindowKind::Doctors;
    case WindowKind::frRefEmplOther: return OpenWindowKind::OtherPersons;
    case WindowKind::frRefInsuredOrg: return OpenWindowKind::InsurerBook;
    case WindowKind::frRefMedOrg: return OpenWindowKind::MedOrgBook;
    case WindowKind::frmHL: return OpenWindowKind::BenefitJournal;
    default: return std::nullopt;
    }
}

} // namespace

void WindowRegistry::setInstance(WindowKind kind, QWidget *window) {
    QPointer<QWidget> &slot = m_instances[index(kind)];
    if (const auto watched = translationKind(kind)) {
        if (slot && slot != window)
            OpenWindows::remove(*watched, slot);
        if (window)
            OpenWindows::add(*watched, window);
    }
    slot = window;
}

} // namespace Core

#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

namespace Core {

// The window kinds the shell opens or watches, named after the variables that hold them. One
// instance per kind at most.
enum class WindowKind {
    frRefEmplIns,   // insured persons book
    frRefEmplDoc,   // doctors book
    frRefEmplRel,   // relatives and dependants book
    frRefEmplOther, // authorised and other persons book
    frRefInsuredOrg,
    frRefMedOrg,
    frRefPeriod,
    frNormativ,
    frmF4,          // quarterly report list
    frmF4a,         // form 4a list
    frmHL,          // benefit journal
    frmELNJournal,  // sick-leave journal
    frmRefOKVED,
    frmRefOKVED2,
    frmRefOKVED22,
    // Editors opened by their lists; the shell only reads their variables.
    frEditHL,
    frEditF4,
    frEditF4_2015,
    frEditF4_2016,
    frEditF4_2017,
    frEditF4a,
    frmELNEdit,
    // Windows shown modally.
    MainForm,       // the signing window, kept for the program's lifetime; a QDialog
    frRestoreDB,    // backup (mode 1) and restore (mode 0) dialog; a QDialog
    Count
};

// Commands of other subsystems that are not a plain window of one kind.
enum class ShellCommand {
    AccessRights, // the program's users and their access
    AddressPath,  // path dialog of the address database
    AddressLoad,  // load of the address classifier
    ScanCode2D,   // 2D-code input of a sick-leave certificate
    Count
};

QString windowKindName(WindowKind kind);

// Where subsystems hand their windows and commands to the shell. Each subsystem registers its
// entries in one function of its own (registerRefbookWindows(WindowRegistry &) and the like),
// one line per entry, before the main window is shown; nothing registers itself. A command whose
// window or command is not registered is disabled.
//
// The registry also keeps the window variables: the instance of each kind while it lives. The
// pointers clear themselves when the window is destroyed.
//
// Main thread only.
class WindowRegistry {
public:
    // Creates a window of the kind; mode is 0 except where the kind says otherwise. The window
    // has no parent yet: the shell puts MDI kinds into the main window.
    using Factory = std::function<QWidget *(int mode)>;
    using Command = std::function<void()>;

    void registerWindow(WindowKind kind, Factory factory);
    void registerCommand(ShellCommand command, Command run);
    // The grids (object names) of a report editor of the kind that the main window's expand and
    // collapse of report editors reach; given with the editor's registration.
    void registerEditorGrids(WindowKind kind, QStringList grids);
    QStringList editorGrids(WindowKind kind) const;

    bool hasWindow(WindowKind kind) const;
    bool hasCommand(ShellCommand command) const;

    // A new window of the kind, or null when none is registered. The instance is not recorded.
    QWidget *create(WindowKind kind, int mode = 0) const;
    // False when nothing is registered.
    bool run(ShellCommand command) const;

    QWidget *instance(WindowKind kind) const;
    void setInstance(WindowKind kind, QWidget *window);

private:
    std::array<Factory, static_cast<size_t>(WindowKind::Count)> m_factories;
    std::array<Command, static_cast<size_t>(ShellCommand::Count)> m_commands;
    std::array<QStringList, static_cast<size_t>(WindowKind::Count)> m_editorGrids;
    std::array<QPointer<QWidget>, static_cast<size_t>(WindowKind::Count)> m_instances;
};

} // namespace Core

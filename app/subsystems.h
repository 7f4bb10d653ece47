#pragma once

namespace Core {
class WindowRegistry;
}

// Connects the subsystems to the core at start: what the start-up chain asks of the login and the
// error translation, and the windows and commands every subsystem hands to the main window. The
// core cannot call the higher levels itself, so the program block does it here, once.
namespace App {

// Before the main data module's start-up chain runs.
void connectStartupHooks();

// After start-up, before the main window is shown.
void registerSubsystemWindows(Core::WindowRegistry &registry);

} // namespace App

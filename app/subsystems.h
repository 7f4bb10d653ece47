#pragma once

namespace Core {
class TDMActions;
class TfrmMainVelgor;
} // namespace Core

// Connects the subsystems to the core at start: what the start-up chain asks of the login and the
// error translation, and the windows and commands every subsystem hands to the main window. The
// core cannot call the higher levels itself, so the program block does it here, once.
namespace App {

// Before the main data module's start-up chain runs: the login, the error translation, the
// database list dialog and its address database command.
void connectStartupHooks();

// After start-up, before the main window is shown: the windows and commands of the registry,
// what the reference books need of the other folders, and the address database's date for the
// KLADR check.
void registerSubsystems(Core::TDMActions &dma);

// After the subsystems registered their windows: the sick-leave web-service module dmKrvSOAP,
// owned by the application and freed with the actions' window registry, which makes the signing
// window at once.
void createWebServiceModule(Core::TDMActions &dma);

// Once the main window exists: the reference books learn when their MDI child becomes active
// and stops being active.
void connectMainWindow(Core::TfrmMainVelgor &window);

} // namespace App

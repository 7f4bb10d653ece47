#pragma once

#include <QApplication>

#include <exception>
#include <functional>

class QAction;

// The one error net of the program's commands: whatever leaves a command or an event handler is
// shown to the user in a message box and the work goes on with the windows and their data as
// they were.
namespace Platform::Ui {

// Shows the error that ended a command: an abort or an error already shown passes quietly, the
// program's own and the database's errors (already translated by the error hook) show their
// message, any other exception its text (caption "Внимание", error icon). Never throws.
void ShowCommandError(std::exception_ptr error);

// Connects the action's triggered signal to the command, run inside RunShowingErrors.
void onTriggered(QAction *action, QObject *context, std::function<void()> command);

// The application of the program: an exception that a handler let escape into the event loop is
// shown through ShowCommandError instead of ending the program, so that a handler written later
// is covered too.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace Platform::Ui

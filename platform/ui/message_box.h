#pragma once

#include <QString>

#include <functional>

namespace Platform::Ui {

// Flags and results of the program's one message box, with the values the callers pass.
namespace Mb {
constexpr int Ok = 0x0;
constexpr int OkCancel = 0x1;
constexpr int AbortRetryIgnore = 0x2;
constexpr int YesNoCancel = 0x3;
constexpr int YesNo = 0x4;
constexpr int RetryCancel = 0x5;
constexpr int IconError = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconWarning = 0x30;
constexpr int IconInformation = 0x40;
constexpr int DefButton2 = 0x100;
constexpr int DefButton3 = 0x200;
constexpr int SystemModal = 0x1000;
constexpr int SetForeground = 0x10000;
constexpr int TopMost = 0x40000;
} // namespace Mb

namespace Id {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace Id

struct MessageBoxRequest {
    QString text;
    QString caption;
    int flags = 0;
};

// Answers a message box in place of the user. Tests install one so that no test ever waits on a
// dialog; it also sees every message the code shows.
using MessageBoxAnswerer = std::function<int(const MessageBoxRequest &)>;

// Installs an answerer and returns the previous one (empty for none).
MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Shows a modal message box owned by the active window, with Russian button texts, and returns
// the button pressed (Id::...). Without an answerer and without a GUI application (a console
// tool) the message is written to standard error and the box's default button is returned.
int ShowMessageBox(const QString &text, const QString &caption, int flags);

// The button a box of these flags answers with when nobody is asked: its default button.
int defaultButton(int flags);

} // namespace Platform::Ui

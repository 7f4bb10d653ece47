#pragma once

#include <QString>

#include <optional>

namespace Updater {

// File operations of the updater library.
class TFileUtils {
public:
    TFileUtils() = delete;
    // Copies Source to Dest; an existing Dest is never overwritten (the result is then false).
    static bool CopyFile(const QString &source, const QString &dest);
};

// Message boxes of the updater library (through the program's one message box, with the
// application's title as caption), the wait window and the pixel scaling of its controls.
class TDialogUtils {
public:
    TDialogUtils() = delete;
    // Text alone, or the text, a line feed, a carriage return and the details; error icon, OK.
    static void ShowError(const QString &text, const std::optional<QString> &details = std::nullopt);
    static void ShowWarning(const QString &text);
    // Yes and No with the icon of Kind: 0 question, 1 warning, 2 information, 3 error, other none.
    // True exactly when Yes was chosen.
    static bool Confirm(const QString &text, int kind = 0);
    // A size at 96 pixels per inch at the screen's density.
    static int Scale(int pixels);
    // Shows the wait window (made on the first call) with the text, or "Пожалуйста, подождите,
    // идут вычисления..." for an empty one; later calls change the text of the same window.
    static void ShowWait(const QString &text = {});
    // Closes and frees the wait window when it is shown.
    static void HideWait();
    // The wait window's text while it is shown; empty otherwise.
    static QString WaitText();
};

// The callers address the utilities by these names.
using FileUtils = TFileUtils;
using DialogUtils = TDialogUtils;

} // namespace Updater

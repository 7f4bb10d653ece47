#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Refbooks::Books {

// One kind of book window for the main window's registry: its form name (the key of its layout),
// its caption, and how to make its browse-mode window with the given owner.
struct RefbookWindowEntry {
    QString formName;
    QString caption;
    std::function<QWidget *(QWidget *owner)> create;
};

// Hands every book window of this folder to the registry, one entry each.
void registerRefbookWindows(const std::function<void(const RefbookWindowEntry &)> &add);

} // namespace Refbooks::Books

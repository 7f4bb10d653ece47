#pragma once

#include <refbooks/books/refbook_windows.h>

namespace Refbooks::Persons {

// Hands the three person books' browse windows to the registry, one entry each.
void registerPersonBookWindows(const std::function<void(const Books::RefbookWindowEntry &)> &add);

// The access command: the other persons' book in account mode on the program's users, shown
// modally and freed when closed; the login columns and rows are shown to an administrator
// (the signed-in role below 0) only.
void ShowAccountBook(QWidget *owner);

} // namespace Refbooks::Persons

#pragma once

#include <refbooks/books/refbook_windows.h>

namespace Refbooks::Persons {

// Hands the three person books' browse windows to the registry, one entry each.
void registerPersonBookWindows(const std::function<void(const Books::RefbookWindowEntry &)> &add);

} // namespace Refbooks::Persons

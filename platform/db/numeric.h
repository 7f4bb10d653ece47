#pragma once

#include <platform/text/numeric.h>

namespace Platform::Db {

// NUMERIC and DECIMAL columns come out of the database layer as this exact type; it lives with
// the other exact numbers so that every output converts it through the same routine.
using Numeric = Platform::Text::Numeric;

} // namespace Platform::Db

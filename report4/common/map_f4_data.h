#pragma once

#include "map_f4.h"

#include <cstddef>

namespace Report4::Common::Internal {

// The records of each edition's map, record 0 first (the answer when nothing matches).
extern const TF4_Map kF4Map2015[];
extern const std::size_t kF4Map2015Size;
extern const TF4_Map kF4Map2016[];
extern const std::size_t kF4Map2016Size;
extern const TF4_Map kF4Map2017[];
extern const std::size_t kF4Map2017Size;

} // namespace Report4::Common::Internal

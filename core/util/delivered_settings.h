#pragma once

namespace Core {

class TIniValues;

// The values the program is delivered with (the print designer's passwords of the report
// editions), written into the user's settings where a value of that name is absent; a value
// the user or the administrator set is kept.
void WriteDeliveredSettings(TIniValues &settings);

} // namespace Core

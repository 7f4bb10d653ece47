#pragma once

namespace Platform::Db {

// Closes every attachment of the process and stops the client library's and the embedded
// engine's threads. Called at the end of main(), while every library is still loaded: left to the
// exit handlers, the engine's own static objects are destroyed before the client library shuts
// it down, and a thread still finishing a killed attachment then runs freed code.
void shutdownEngine();

} // namespace Platform::Db

#pragma once

#include <openssl/types.h>

namespace Platform::Crypto {

// Loads OpenSSL's GOST engine once for the process and makes it the default for its algorithms
// (GOST R 34.10-2001/2012 keys, GOST R 34.11-94/2012 digests, GOST 28147-89). Every operation of
// this folder calls it first. Raises CryptoError when the engine is not installed; later calls
// raise again without retrying.
void ensureGostEngine();

// Whether the engine is loaded (loading it on the first call); never raises. Reading certificates
// and keys uses it, so that a missing engine only leaves GOST keys unreadable.
bool tryGostEngine() noexcept;

// The loaded engine, for calls that take one explicitly (key generation). Calls ensureGostEngine.
ENGINE *gostEngine();

} // namespace Platform::Crypto

// A failure inside libcrypto. With fixed algorithms and keys it fails only when
// the library cannot allocate or was built without an algorithm; either way
// the caller reports it as what it is, never as a bad input.
#pragma once

#include <stdexcept>

class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws CryptoError: "<operation> failed", with libcrypto's own reason when
// it left one (its error queue is emptied).
[[noreturn]] void ThrowCryptoError(const char* operation);

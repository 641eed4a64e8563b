#include "base/crypto_error.h"

#include <openssl/err.h>

#include <string>

void ThrowCryptoError(const char* operation)
{
    std::string text = std::string(operation) + " failed";
    // The earliest error is the cause; later ones are consequences.
    if (unsigned long code = ERR_get_error()) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        text += ": ";
        text += reason;
    }
    ERR_clear_error();
    throw CryptoError(text);
}

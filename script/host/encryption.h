// The Encryption class: digests, ciphers and Base64 for scripts.
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterEncryption(Context* ctx);

} // namespace zelph

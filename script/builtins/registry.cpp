#include "script/builtins/registry.h"

namespace zelph {

std::span<const Registration> StandardRegistrations()
{
    static const Registration table[] = {
        RegisterGlobalFunctions,
        RegisterArray,
        RegisterBoolean,
        RegisterFunction,
        RegisterNumber,
        RegisterString,
        RegisterObject,
        // The host classes Dialogs to MovieClip come here, then the
        // application's global functions, the URI functions among them.
        RegisterUriFunctions,
    };
    return table;
}

} // namespace zelph

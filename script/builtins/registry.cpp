#include "script/builtins/registry.h"

#include "script/host/encryption.h"

namespace zelph {

std::span<const Registration> StandardRegistrations()
{
    static const Registration table[] = {
        RegisterGlobalFunctions,
        RegisterDate,
        RegisterMath,
        RegisterArray,
        RegisterBoolean,
        RegisterFunction,
        RegisterNumber,
        RegisterString,
        RegisterObject,
        // RegExp gives String its pattern forms; it precedes every module.
        RegisterRegExp,
        // The host classes Dialogs to MovieClip come here, then the
        // application's global functions, the URI functions among them.
        RegisterUriFunctions,
        // Window, Menu, Application and DirectX come here.
        RegisterEncryption,
    };
    return table;
}

} // namespace zelph

#include "script/builtins/registry.h"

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
        RegisterUriFunctions,
    };
    return table;
}

} // namespace zelph

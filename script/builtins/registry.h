// The registrations of the standard classes, in the order a context runs them:
// the global values and functions, Date, Math, Array, Boolean, Function,
// Number, String, Object, RegExp, the URI functions. Host classes are not
// among them: whoever embeds the engine names its own (EngineOptions).
#pragma once

#include "script/vm/context.h"

#include <span>

namespace zelph {

std::span<const Registration> StandardRegistrations();

void RegisterGlobalFunctions(Context* ctx);
void RegisterDate(Context* ctx);
void RegisterMath(Context* ctx);
void RegisterArray(Context* ctx);
void RegisterBoolean(Context* ctx);
void RegisterFunction(Context* ctx);
void RegisterNumber(Context* ctx);
void RegisterString(Context* ctx);
void RegisterObject(Context* ctx);
void RegisterRegExp(Context* ctx);
void RegisterUriFunctions(Context* ctx);

} // namespace zelph

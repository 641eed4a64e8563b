// The global functions implemented outside global_functions.cpp, which
// registers them, and the hexadecimal digits their escapes share.
#pragma once

#include "script/vm/native_class.h"

namespace zelph {

void ParseIntCall(Context* ctx, NativeClass* cls, void* data, Value* out, const Value* args);
void ParseFloatCall(Context* ctx, NativeClass* cls, void* data, Value* out, const Value* args);
void EscapeCall(Context* ctx, NativeClass* cls, void* data, Value* out, const Value* args);
void UnescapeCall(Context* ctx, NativeClass* cls, void* data, Value* out, const Value* args);

inline constexpr char16_t kUpperHexDigits[] = u"0123456789ABCDEF";

// The value of a hexadecimal digit of either case, or -1.
inline int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace zelph

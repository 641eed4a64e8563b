// The one way tests show a Value as text.
#pragma once

#include "script/vm/array.h"
#include "script/vm/string_record.h"
#include "script/vm/value.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace zelph::test {

// undefined, null, true/false, 7 (integer), 2.5f (float: the shortest text
// that reads back, then "f"), NaN, "text" (outside printable ASCII, and the
// quote and backslash, as \uXXXX), [1, , "x"] (arrays by index, holes empty,
// at most 40 shown, nested arrays two deep), object, native, function.
inline std::string Show(const Value& v, int depth = 0)
{
    switch (v.tag) {
    case kUndefined: return "undefined";
    case kNull: return "null";
    case kBoolean: return v.BooleanValue() ? "true" : "false";
    case kInteger: return std::to_string(v.i);
    case kFloat: {
        char buffer[64];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, v.f);
        return std::string(buffer, r.ptr) + "f";
    }
    case kNaN: return "NaN";
    case kString: {
        std::string s = "\"";
        for (char16_t c : v.s->View()) {
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
                s += static_cast<char>(c);
            } else {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
                s += buffer;
            }
        }
        return s + "\"";
    }
    case kArray: {
        if (depth > 2)
            return "[...]";
        std::string s = "[";
        std::int64_t shown = v.a->length < 40 ? v.a->length : 40;
        for (std::int64_t i = 0; i < shown; ++i) {
            if (i > 0)
                s += ", ";
            if (Value* e = ArrayGet(v.a, i))
                s += Show(*e, depth + 1);
        }
        if (shown < v.a->length)
            s += ", ... length " + std::to_string(v.a->length);
        return s + "]";
    }
    case kObject: return "object";
    case kNative: return "native";
    case kFunction: return "function";
    default: return "tag " + std::to_string(v.tag);
    }
}

} // namespace zelph::test

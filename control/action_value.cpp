/*
 * Converts interpreter Values to numbers, text and truth values, and the result depends on the
 * movie version passed in. Undefined and null become 0 before version 7 and NaN from it on;
 * unparsable text becomes 0 before version 5 and NaN from it on; "0x" text is read as hex only
 * from version 6. NumberText prints numbers for ToString and for array member names.
 */
#include "control/action_value.h"

#include "control/timeline.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace swf {

std::string NumberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    // Both +0 and -0 compare equal to 0, so "-0" is never printed.
    if (d == 0)
        return "0";
    char buffer[32];
    // %.15g drops trailing zeros: 100 prints "100", 0.1 + 0.2 prints "0.3" and 1e21 prints
    // "1e+21".
    std::snprintf(buffer, sizeof buffer, "%.15g", d);
    return buffer;
}

static double TextNumber(const std::string& text, int version)
{
    // Leading blanks are skipped, and text made only of blanks counts as unparsable.
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return version >= 5 ? NAN : 0;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    double d;
    // From version 6 on, "0x1F" is read as hex and gives 31.
    if (version >= 6 && (begin[0] == '0') && (begin[1] == 'x' || begin[1] == 'X'))
        d = static_cast<double>(std::strtoll(begin + 2, &end, 16));
    else
        d = std::strtod(begin, &end);
    // The whole rest of the text must be consumed, so "12abc" and "12 " are unparsable.
    if (end == begin || *end != '\0')
        return version >= 5 ? NAN : 0;
    return d;
}

double ToNumber(const Value& v, int version)
{
    switch (v.kind) {
    case Value::Kind::kUndefined:
        return version >= 7 ? NAN : 0;
    case Value::Kind::kNull:
        return version >= 7 ? NAN : 0;
    case Value::Kind::kBoolean:
    case Value::Kind::kNumber:
        return v.number;
    case Value::Kind::kString:
        return TextNumber(v.text, version);
    case Value::Kind::kClip:
    case Value::Kind::kObject:
        return NAN;
    }
    return NAN;
}

std::string ToString(const Value& v, int version)
{
    switch (v.kind) {
    case Value::Kind::kUndefined:
        return version >= 7 ? "undefined" : "";
    case Value::Kind::kNull:
        return "null";
    case Value::Kind::kBoolean:
        return v.number != 0 ? "true" : "false";
    case Value::Kind::kNumber:
        return NumberText(v.number);
    case Value::Kind::kString:
        return v.text;
    case Value::Kind::kClip:
        // A clip prints its dot path while it lives, and prints as empty text once it is gone.
        if (std::shared_ptr<Timeline> t = v.clip.lock())
            return t->DotPath();
        return "";
    case Value::Kind::kObject:
        return "[object Object]";
    }
    return "";
}

bool ToBoolean(const Value& v, int version)
{
    switch (v.kind) {
    case Value::Kind::kUndefined:
    case Value::Kind::kNull:
        return false;
    case Value::Kind::kBoolean:
    case Value::Kind::kNumber:
        return v.number != 0 && !std::isnan(v.number);
    case Value::Kind::kString:
        // From version 7 on, any non-empty text is true, "0" included. Earlier, text goes through
        // ToNumber, so "0", "abc" and "" are false and "2" is true.
        if (version >= 7)
            return !v.text.empty();
        return ToNumber(v, version) != 0 && !std::isnan(ToNumber(v, version));
    case Value::Kind::kClip:
        return !v.clip.expired();
    case Value::Kind::kObject:
        return true;
    }
    return false;
}

} // namespace swf

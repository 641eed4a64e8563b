// parseInt and parseFloat: numbers read from text by the integer scanner and the
// string-to-number conversion.
#include "script/builtins/global_internal.h"
#include "script/vm/conversions.h"
#include "script/vm/number_text.h"

#include <string>

namespace zelph {

// parseInt(string, radix): the scanner over the argument's text. The radix is an
// integer's low 32 bits, or any other Value through ToNumber truncated toward
// zero (NaN and infinities give 0); 0, also without a radix, chooses 16, 8 or 10
// from the text.
void ParseIntCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    if (ArgCount(args) == 0) {
        *out = Value::NaN();
        return;
    }
    std::u16string text = ToText(ctx, Arg(args, 0));
    std::int32_t radix = ArgCount(args) > 1 ? ToInt32(ctx, Arg(args, 1)) : 0;
    IntegerScan scan = ScanInteger(text, radix);
    if (!scan.found)
        *out = Value::NaN();
    else if (scan.fits)
        *out = Value::Integer(scan.integer);
    else
        *out = Value::Float(scan.number);
}

// parseFloat(v): the whole conversion to a number, not a prefix scan ("0x10"
// gives 16, "1.5e1x" gives 15); integers become floats.
void ParseFloatCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    if (ArgCount(args) == 0) {
        *out = Value::NaN();
        return;
    }
    Value n = ToNumber(ctx, Arg(args, 0));
    *out = n.tag == kInteger ? Value::Float(static_cast<double>(n.i)) : n;
}

} // namespace zelph

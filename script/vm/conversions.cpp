/*
 * Implements the Value conversions: to boolean, number, integers, string, primitive and object,
 * plus the typeof names. Strings come from the type class's toString when one is registered, and
 * from fixed texts otherwise. Script objects convert through script-visible toString and valueOf
 * calls made by CallMethod; native instances convert through their class's method operation.
 * ToPrimitive tries toString then valueOf for a string hint, and valueOf then ToString otherwise.
 * It raises an error when a string hint yields no primitive.
 */
#include "script/vm/conversions.h"

#include "script/vm/atoms.h"
#include "script/vm/call.h"
#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/native_class.h"
#include "script/vm/number_text.h"
#include "script/vm/property.h"
#include "script/vm/string_record.h"

#include <cmath>
#include <limits>

namespace zelph {
namespace {

constexpr std::u16string_view kUndefinedText = u"undefined";
constexpr std::u16string_view kObjectText = u"object";
constexpr std::u16string_view kUnknownText = u"unknown";

// The table is indexed by tag from 0 through kNaN, as TypeOfName checks; tags with no typeof name
// have "".
constexpr const char16_t* kTypeNames[] = {
    u"undefined", u"object", u"boolean", u"number", u"string", u"number", u"object",
    u"object",    u"",       u"",        u"",       u"object", u"function", u"number",
};

// A string Value; anything else a class handed back is converted once more.
Value EnsureString(Context* ctx, const Value& v)
{
    if (v.tag == kString)
        return v;
    // Each reconversion counts a native level, so a class that keeps returning non-strings ends in
    // "stack overflow" rather than recursing without limit.
    NativeDepthGuard depth(ctx);
    return ToString(ctx, v);
}

// The type class's toString, when it has one that handles the value.
bool TypeClassText(Context* ctx, const Value& v, Value* out)
{
    NativeClass* cls = TypeClass(ctx, v.tag);
    if (!cls || !cls->method)
        return false;
    Value self = v;
    // The method receives a pointer, so it is given a copy of the Value.
    return cls->method(ctx, cls, &self, kAtomToString, out, kNoArguments) != 0;
}

// Asks a native class for toString or valueOf with no arguments.
bool NativeAsk(Context* ctx, const Value& v, Atom name, Value* out)
{
    NativeClass* cls = v.n->cls;
    // A class without a method operation gives no answer.
    return cls->method && cls->method(ctx, cls, v.n->data, name, out, kNoArguments);
}

// A script-visible call of the method on an object; its result when it
// succeeded and is primitive.
bool PrimitiveFromMethod(Context* ctx, const Value& v, Atom name, Value* out)
{
    // A failed call or a non-primitive result lets the caller fall through to its next step.
    if (!CallMethod(ctx, v, name, nullptr) || !ctx->result.IsPrimitive())
        return false;
    *out = ctx->result;
    return true;
}

[[noreturn]] void NoPrimitive(Context* ctx)
{
    RaiseError(ctx, "Can't convert to primitive type");
}

} // namespace

bool ToBoolean(const Value& v)
{
    switch (v.tag) {
    case kBoolean: return v.BooleanValue();
    case kInteger: return v.i != 0;
    case kFloat: return v.f != 0.0;  // an IEEE NaN counts as true
    case kString: return v.s->length != 0;
    case kArray:
    case kObject:
    case kNative:
    case kFunction: return true;
    // The default case covers undefined, null, atoms and the kNaN tag, so a kNaN Value is false
    // although a NaN stored as kFloat is true.
    default: return false;
    }
}

Value StringToNumber(std::u16string_view text)
{
    // Text is cut at the first NUL; empty text gives 0, not NaN.
    text = text.substr(0, text.find(u'\0'));
    if (text.empty())
        return Value::Integer(0);
    // For example, "42" gives Integer 42, and "42x" also gives 42 because trailing text is
    // ignored. "4.5" and "4e2" are reparsed as decimals, "abc" has no digits and gives NaN unless
    // ParseDecimal accepts it, and an integer too large to fit becomes a Float.
    IntegerScan scan = ScanInteger(text, 0);
    if (!scan.found) {
        std::optional<double> d = ParseDecimal(text);
        return d ? Value::Float(*d) : Value::NaN();
    }
    if (!scan.fits)
        return Value::Float(scan.number);
    if (scan.end < text.size()) {
        char16_t next = text[scan.end];
        if (next == u'.' || next == u'e' || next == u'E' || next == u'd' || next == u'D') {
            std::optional<double> d = ParseDecimal(text);
            return d ? Value::Float(*d) : Value::NaN();
        }
    }
    return Value::Integer(scan.integer);
}

Value ToNumber(Context* ctx, const Value& v)
{
    switch (v.tag) {
    case kNull: return Value::Integer(0);
    case kBoolean: return Value::Integer(v.BooleanValue() ? 1 : 0);
    case kInteger:
    case kFloat:
    case kNaN: return v;
    case kString: return StringToNumber(v.s->View());
    case kArray:
    case kObject:
    case kNative:
    // ToPrimitive returns a primitive or raises, so this recursion goes only one level deeper.
    case kFunction: return ToNumber(ctx, ToPrimitive(ctx, v, kHintNumber));
    default: return Value::NaN();
    }
}

std::int64_t TruncateToInt64(double d)
{
    // NaN and infinities give 0; any magnitude of 2^63 or more gives INT64_MIN for either sign, so
    // 1e19 and -1e19 both give INT64_MIN.
    if (std::isnan(d) || std::isinf(d))
        return 0;
    if (std::fabs(d) >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::int64_t ToInt64(Context* ctx, const Value& v)
{
    if (v.tag == kInteger)
        return v.i;
    Value n = ToNumber(ctx, v);
    if (n.tag == kInteger)
        return n.i;
    if (n.tag == kFloat)
        return TruncateToInt64(n.f);
    // The kNaN tag, and anything else ToNumber leaves non-numeric, gives 0.
    return 0;
}

std::int32_t ToInt32(Context* ctx, const Value& v)
{
    // Keeps the low 32 bits: 4294967297 gives 1, and 2147483648 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ToInt64(ctx, v))));
}

std::u16string NumberText(const Value& v)
{
    if (v.tag == kInteger)
        return Widen(FormatInteger(v.i, 10));
    if (v.tag == kFloat)
        return Widen(FormatFloat(v.f));
    return u"NaN";
}

Value ToString(Context* ctx, const Value& v)
{
    Value out;
    switch (v.tag) {
    case kUndefined:
    case kNull:
        // Null also converts to "undefined".
        return StaticString(ctx, kUndefinedText);
    case kString:
        return v;
    case kBoolean:
    case kInteger:
    case kFloat:
    case kNaN:
    case kArray:
    case kFunction:
        if (TypeClassText(ctx, v, &out))
            return EnsureString(ctx, out);
        // Without the built-in classes (a bare context), the same texts.
        if (v.tag == kBoolean)
            return StaticString(ctx, v.BooleanValue() ? u"true" : u"false");
        if (v.tag == kFunction)
            return StaticString(ctx, u"[object Function]");
        if (v.tag == kArray)
            return StaticString(ctx, u"");
        // Numbers use NumberText, so the kNaN tag prints as "NaN".
        return NewString(ctx, NumberText(v));
    case kObject:
        // Only a string answer is taken; anything else gives "object".
        if (CallMethod(ctx, v, kAtomToString, nullptr) && ctx->result.tag == kString)
            return ctx->result;
        return StaticString(ctx, kObjectText);
    case kNative:
        if (NativeAsk(ctx, v, kAtomToString, &out))
            return EnsureString(ctx, out);
        return StaticString(ctx, kObjectText);
    case kAtom:
        // An Atom converts to its name text.
        return StringFromAnsi(ctx, AtomName(ctx, v.AtomNumber()));
    default:
        return StaticString(ctx, kUnknownText);
    }
}

std::u16string ToText(Context* ctx, const Value& v)
{
    return std::u16string(ToString(ctx, v).s->View());
}

Value ToPrimitive(Context* ctx, const Value& v, int hint)
{
    Value out;
    switch (v.tag) {
    case kUndefined:
    case kNull:
    case kBoolean:
    case kInteger:
    case kString:
    case kFloat:
    case kNaN:
        return v;
    case kArray:
    case kFunction:
        return ToString(ctx, v);
    case kObject:
        if (hint == kHintString) {
            // With a string hint, if neither method gives a primitive, the conversion raises
            // rather than falling back to text.
            if (PrimitiveFromMethod(ctx, v, kAtomToString, &out) || PrimitiveFromMethod(ctx, v, kAtomValueOf, &out))
                return out;
            NoPrimitive(ctx);
        }
        if (PrimitiveFromMethod(ctx, v, kAtomValueOf, &out))
            return out;
        // Without a string hint, the fallback is ToString, which calls toString again or gives
        // "object".
        return ToString(ctx, v);
    case kNative: {
        if (!v.n->cls->method)
            NoPrimitive(ctx);
        // A class that answers with another object has not given a primitive;
        // taking it would convert it again without end.
        auto ask = [&](Atom name) { return NativeAsk(ctx, v, name, &out) && out.IsPrimitive(); };
        if (hint == kHintString) {
            if (ask(kAtomToString) || ask(kAtomValueOf))
                return out;
            NoPrimitive(ctx);
        }
        if (ask(kAtomValueOf))
            return out;
        return ToString(ctx, v);
    }
    default:
        NoPrimitive(ctx);
    }
}

Value ToObject(Context* ctx, const Value& v)
{
    switch (v.tag) {
    case kBoolean:
    case kInteger:
    case kFloat:
    case kArray:
    case kObject:
    case kNative:
    case kFunction:
    case kNaN:
        return v;
    case kString:
        // A string gets a new string record holding the same text; the other listed tags come back
        // unchanged, and undefined, null and atoms raise.
        return NewString(ctx, v.s->View());
    default:
        RaiseError(ctx, "Can't convert to object");
    }
}

const char16_t* TypeOfName(std::int32_t tag)
{
    // Negative or larger tags give "".
    return tag >= 0 && tag <= kNaN ? kTypeNames[tag] : u"";
}

Value TypeOf(Context* ctx, const Value& v)
{
    return StaticString(ctx, TypeOfName(v.tag));
}

} // namespace zelph

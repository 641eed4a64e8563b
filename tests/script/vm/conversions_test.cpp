/*
 * Tests value conversions: truthiness, parsing text into integers or floats, numeric and 64- and
 * 32-bit integer conversion, and the string form of primitives and arrays. Objects convert through
 * their own or inherited toString and valueOf, and native objects through their class's method
 * hook. ToObject and TypeOf close the file. In the expected texts a trailing f marks a float
 * result, so the tables also check which kind of number each conversion yields.
 */
#include "tests/script/vm/vm_test_util.h"

#include "script/vm/array.h"
#include "script/vm/error.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"

#include <cmath>
#include <limits>

namespace zelph::test {
namespace {

class Conversions : public VmTest {};

const double kInf = std::numeric_limits<double>::infinity();

TEST_F(Conversions, ToBoolean)
{
    // The NaN value is false, but a float holding an IEEE NaN is true because only 0.0 and -0.0
    // count as false among floats. Atom values and the empty string are false, and "0" is true.
    const std::pair<Value, bool> table[] = {
        {Value(), false},
        {Value::Null(), false},
        {Value::NaN(), false},
        {Value::AtomValue(3), false},
        {Value::Boolean(true), true},
        {Value::Integer(0), false},
        {Value::Integer(-1), true},
        {Value::Float(0.0), false},
        {Value::Float(-0.0), false},
        {Value::Float(0.5), true},
        {Value::Float(kInf - kInf), true},  // a float holding an IEEE NaN
        {Str(u""), false},
        {Str(u"0"), true},
        {Value::Array(NewArray(ctx)), true},
        {Value::Object(NewObject(ctx)), true},
    };
    for (const auto& [v, b] : table)
        EXPECT_EQ(ToBoolean(v), b) << Show(v);
}

TEST_F(Conversions, StringToNumber)
{
    // A leading 0 reads octal, so "010" is 8 and "08" stops at the 8 to give 0. Letters end the
    // number ("12px" is 12), and d works as an exponent like e. Blanks may come before and after
    // the sign. The empty text is 0, but blanks alone are NaN. The largest int64 stays an integer,
    // and one more becomes a float.
    const std::pair<const char16_t*, const char*> table[] = {
        {u"", "0"},
        {u"12px", "12"},
        {u"010", "8"},
        {u"012", "10"},
        {u"0x1F", "31"},
        {u"0x10", "16"},
        {u"08", "0"},
        {u"1.5e1", "15f"},
        {u"1.5", "1.5f"},
        {u"0.5", "0.5f"},
        {u"3e2", "300f"},
        {u"3d2", "300f"},
        {u"  -4", "-4"},
        {u"- 4", "-4"},
        {u".5", "0.5f"},
        {u"abc", "NaN"},
        {u"  ", "NaN"},
        {u"Infinity", "NaN"},
        {u"0x", "0f"},
        {u"9223372036854775807", "9223372036854775807"},
        {u"9223372036854775808", "9223372036854775808f"},
        {u"1e999", "inff"},
        {u"7\0" u"5", "7"},  // an embedded zero ends the text
    };
    for (const auto& [text, expected] : table) {
        // The embedded-zero entry is found by its leading '7' and given its full length of 3,
        // since a zero-terminated length would stop at the zero itself.
        std::u16string_view view(text, text[0] == u'7' ? 3 : std::char_traits<char16_t>::length(text));
        EXPECT_EQ(Show(StringToNumber(view)), expected) << std::string(view.begin(), view.end());
    }
}

TEST_F(Conversions, ToNumberOfEveryType)
{
    Value array = Value::Array(NewArray(ctx));
    ArraySet(ctx, array.a, Value::Integer(42), 0);
    array.a->length = 1;
    Global("a") = array;
    // Undefined and atoms give NaN, and null gives 0. An array converts through its joined text,
    // while a plain object's "[object Object]" parses to NaN.
    const std::pair<Value, const char*> table[] = {
        {Value(), "NaN"},
        {Value::Null(), "0"},
        {Value::Boolean(true), "1"},
        {Value::Float(2.5), "2.5f"},
        {Value::NaN(), "NaN"},
        {Value::AtomValue(1), "NaN"},
        {array, "42"},                        // through "42"
        {Value::Object(NewObject(ctx)), "NaN"},   // through "[object Object]"
    };
    for (const auto& [v, expected] : table)
        EXPECT_EQ(Show(ToNumber(ctx, v)), expected) << Show(v);
}

TEST_F(Conversions, ToIntegers)
{
    const struct {
        Value v;
        std::int64_t i64;
        std::int32_t i32;
    } table[] = {
        {Value::Integer(0x1'0000'0005), 0x1'0000'0005, 5},
        {Value::Integer(-1), -1, -1},
        {Value::Float(-3.9), -3, -3},
        {Value::Float(3.9), 3, 3},
        {Value::Float(kInf), 0, 0},
        {Value::Float(-kInf), 0, 0},
        {Value::Float(1e300), std::numeric_limits<std::int64_t>::min(), 0},
        {Value::Float(4294967296.0 + 7), 4294967303, 7},
        {Value::NaN(), 0, 0},
        {Value(), 0, 0},
        {Str(u"0x10"), 16, 16},
    };
    // Floats truncate toward zero, and infinities and NaN give 0. 1e300 gives int64 minimum but
    // 32-bit 0. The 32-bit form keeps the low 32 bits: 2^32 + 7 gives 7 and 0x1'0000'0005 gives 5.
    // Strings parse first, so "0x10" is 16.
    for (const auto& c : table) {
        EXPECT_EQ(ToInt64(ctx, c.v), c.i64) << Show(c.v);
        EXPECT_EQ(ToInt32(ctx, c.v), c.i32) << Show(c.v);
    }
}

TEST_F(Conversions, ToStringOfPrimitives)
{
    // Null prints as "undefined". Floats print with six significant digits and a three-digit
    // exponent, and infinity prints as 1.#INF.
    const std::pair<Value, const char16_t*> table[] = {
        {Value(), u"undefined"},
        {Value::Null(), u"undefined"},
        {Value::Boolean(false), u"false"},
        {Value::Integer(-42), u"-42"},
        {Value::Float(1.0 / 3), u"0.333333"},
        {Value::Float(123456789.5), u"1.23457e+008"},
        {Value::Float(kInf), u"1.#INF"},
        {Value::NaN(), u"NaN"},
        {Value::AtomValue(kAtomValueOf), u"valueOf"},
        {Value::Object(NewObject(ctx)), u"[object Object]"},
        {NewFunction(ctx, nullptr), u"[object Function]"},
    };
    for (const auto& [v, text] : table)
        EXPECT_EQ(Text(v), text) << Show(v);
    Value tagged;
    tagged.tag = kFrameInfo;
    // A tag with no string form converts to "unknown".
    EXPECT_EQ(Text(tagged), u"unknown");
}

TEST_F(Conversions, ArraysJoinWithCommas)
{
    Value a = Global("a") = Value::Array(NewArray(ctx, 4));
    ArraySet(ctx, a.a, Value::Integer(1), 0);
    ArraySet(ctx, a.a, Value::Null(), 2);
    ArraySet(ctx, a.a, Str(u"x"), 3);
    // Index 1 is a hole and prints as nothing. The null at index 2 prints as "undefined".
    EXPECT_EQ(Text(a), u"1,,undefined,x");

    // An array inside itself joins as "" there; nesting joins recursively.
    Value inner = Value::Array(NewArray(ctx, 2));
    ArraySet(ctx, inner.a, Value::Integer(7), 0);
    ArraySet(ctx, inner.a, a, 1);
    ArraySet(ctx, a.a, inner, 1);
    // Inner is [7, a] at index 1, and a inside itself joins as "" there, giving "1,7," for the
    // first two slots.
    EXPECT_EQ(Text(a), u"1,7,,undefined,x");

    // A huge sparse length costs its separators only.
    Value sparse = Global("s") = Value::Array(NewArray(ctx, 1'000'000'000'000));
    ArraySet(ctx, sparse.a, Value::Integer(5), 2);
    // A length of 10^12 would need about 10^12 commas for a single element, and the join fails
    // with out of memory. Shrunk to length 4, the same array joins as ",,5,".
    EXPECT_FALSE(Protected(ctx, [&] { ToString(ctx, sparse); }));
    EXPECT_STREQ(Message(ctx), "Runtime error: Out of memory");
    sparse.a->length = 4;
    EXPECT_EQ(Text(sparse), u",,5,");
}

TEST_F(Conversions, DeeplyNestedArraysStopWithStackOverflow)
{
    Value outer = Global("deep") = Value::Array(NewArray(ctx, 1));
    Value at = outer;
    // Builds 100001 arrays, each the only element of the one before it.
    for (int i = 0; i < 100000; ++i) {
        Value next = Value::Array(NewArray(ctx, 1));
        ArraySet(ctx, at.a, next, 0);
        at = next;
    }
    // Joining recurses per level, and the depth limit raises an error instead of exhausting the
    // native stack.
    EXPECT_FALSE(Protected(ctx, [&] { ToString(ctx, outer); }));
    EXPECT_STREQ(Message(ctx), "Runtime error: stack overflow");
}

// Script methods: toString and valueOf of objects run as protected calls.
TEST_F(Conversions, ObjectsThroughTheirMethods)
{
    // Sets toString and valueOf as own properties only when given. An undefined argument leaves
    // the object without that method.
    auto object = [&](const char* name, Value toString, Value valueOf) {
        Value o = Global(name) = Value::Object(NewObject(ctx));
        if (toString.tag != kUndefined)
            ObjectSetOwn(ctx, o.o, kAtomToString, toString);
        if (valueOf.tag != kUndefined)
            ObjectSetOwn(ctx, o.o, kAtomValueOf, valueOf);
        return o;
    };
    // The returned Values are kept in globals: a collection may run at any call.
    int kept = 0;
    // Each result goes into its own global, keeping it reachable while collections run during the
    // protected calls. The native function reads it back from that global.
    auto returns = [&](Value result) {
        Atom slot = InternAtom(ctx, "@result" + std::to_string(kept++));
        ctx->globals[slot] = result;
        return Function([slot](Context* c, const Value*, const Value*) { return c->globals[slot]; });
    };
    Value failing = Function([](Context* c, const Value*, const Value*) -> Value { RaiseError(c, "inside"); });

    Value named = object("named", returns(Str(u"N")), Value());
    Value numeric = object("numeric", returns(Value::Integer(5)), returns(Value::Integer(9)));
    Value broken = object("broken", failing, Value());
    Value notAFunction = object("plain", Value::Integer(1), Value());
    Value viaProto = Global("child") = Value::Object(NewObject(ctx));
    // Lookup of toString follows kAtomProto to named, so viaProto converts as "N".
    ObjectSetOwn(ctx, viaProto.o, kAtomProto, named);

    EXPECT_EQ(Text(named), u"N");
    EXPECT_EQ(Text(viaProto), u"N");
    // Text falls back to "object" when toString returns a non-string, raises, or is not a
    // function.
    EXPECT_EQ(Text(numeric), u"object");  // toString gave a non-string
    EXPECT_EQ(Text(broken), u"object");   // toString failed
    EXPECT_EQ(Text(notAFunction), u"object");

    // The number hint takes valueOf's 9, the string hint takes toString's 5, and ToNumber uses the
    // number hint.
    EXPECT_EQ(Show(ToPrimitive(ctx, numeric, kHintNumber)), "9");
    EXPECT_EQ(Show(ToPrimitive(ctx, numeric, kHintString)), "5");
    EXPECT_EQ(Show(ToPrimitive(ctx, named, kHintNumber)), "\"N\"");  // valueOf is the object
    EXPECT_EQ(Show(ToNumber(ctx, numeric)), "9");

    Value noPrimitive = object("none", returns(Value::Object(NewObject(ctx))), returns(Value::Object(NewObject(ctx))));
    // When both methods return objects, the string hint raises, but the number hint gives the
    // "object" fallback.
    EXPECT_FALSE(Protected(ctx, [&] { ToPrimitive(ctx, noPrimitive, kHintString); }));
    EXPECT_STREQ(Message(ctx), "Runtime error: Can't convert to primitive type");
    EXPECT_EQ(Show(ToPrimitive(ctx, noPrimitive, kHintNumber)), "\"object\"");
}

TEST_F(Conversions, NativeObjects)
{
    NativeClass* plain = NewNativeClass(ctx);
    NativeClass* answering = NewNativeClass(ctx);
    // Returning 1 means the hook filled out for that name. Returning 0 leaves the name unanswered.
    answering->method = [](Context* c, NativeClass*, void*, Atom name, Value* out, const Value*) -> int {
        if (name == kAtomValueOf) {
            *out = Value::Integer(77);
            return 1;
        }
        if (name == kAtomToString) {
            *out = StaticString(c, u"native text");
            return 1;
        }
        return 0;
    };
    Value p = Global("p") = DefineNativeValue(ctx, plain, nullptr);
    Value q = Global("q") = DefineNativeValue(ctx, answering, nullptr);
    // With no hook, plain converts to text as "object", yet ToPrimitive with a number hint raises
    // for it.
    EXPECT_EQ(Text(p), u"object");
    EXPECT_EQ(Text(q), u"native text");
    EXPECT_EQ(Show(ToNumber(ctx, q)), "77");
    EXPECT_FALSE(Protected(ctx, [&] { ToPrimitive(ctx, p, kHintNumber); }));
    EXPECT_STREQ(Message(ctx), "Runtime error: Can't convert to primitive type");
}

TEST_F(Conversions, ToObjectAndTypeof)
{
    Value s = Str(u"abc");
    // A string turns into a new, non-static copy with the same text. An integer comes back
    // unchanged. Undefined, null and atom values raise.
    Value copy = ToObject(ctx, s);
    EXPECT_NE(copy.s, s.s);
    EXPECT_EQ(copy.s->View(), u"abc");
    EXPECT_FALSE(copy.s->IsStatic());
    EXPECT_EQ(Show(ToObject(ctx, Value::Integer(3))), "3");
    for (Value bad : {Value(), Value::Null(), Value::AtomValue(0)}) {
        EXPECT_FALSE(Protected(ctx, [&] { ToObject(ctx, bad); })) << Show(bad);
        EXPECT_STREQ(Message(ctx), "Runtime error: Can't convert to object");
    }

    const std::pair<Value, const char16_t*> types[] = {
        {Value(), u"undefined"},          {Value::Null(), u"object"},
        {Value::Boolean(true), u"boolean"}, {Value::Integer(1), u"number"},
        {Value::Float(1), u"number"},     {Value::NaN(), u"number"},
        {Str(u""), u"string"},            {Value::Array(NewArray(ctx)), u"object"},
        {Value::Object(NewObject(ctx)), u"object"}, {NewFunction(ctx, nullptr), u"function"},
        {Value::AtomValue(0), u""},
    };
    // Null reports "object", while an atom value reports the empty name. Every name comes back as
    // a static string.
    for (const auto& [v, name] : types) {
        Value t = TypeOf(ctx, v);
        EXPECT_EQ(t.s->View(), name) << Show(v);
        EXPECT_TRUE(t.s->IsStatic());
    }
}

} // namespace
} // namespace zelph::test

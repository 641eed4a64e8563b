/*
 * Out-of-line operator rules on Values, used when the inline two-integer paths in the header do
 * not apply, plus division, remainder, negation, not, bitwise, shift and equality. Numeric
 * operators first bring each operand to an integer, float or NaN through Prepare. A NaN operand
 * makes the result NaN, two integers stay integer with 64-bit wraparound, and a float turns the
 * arithmetic to doubles. Bitwise and shift operators convert through ToInt64 and ToInt32 instead.
 * LooseEquals loops, turning an object-like side into a primitive until one of its rules decides.
 */
#include "script/vm/operators.h"

#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/native_class.h"
#include "script/vm/string_record.h"

#include <cmath>
#include <cstring>

namespace zelph {
namespace {

// Numeric operand preparation: anything but an integer, float or NaN goes
// through ToNumber.
Value Prepare(Context* ctx, const Value& v)
{
    if (v.tag == kInteger || v.tag == kFloat || v.tag == kNaN)
        return v;
    return ToNumber(ctx, v);
}

double AsDouble(const Value& v)
{
    // Meaningful only for an integer or a float; callers rule out the NaN tag first.
    return v.tag == kInteger ? static_cast<double>(v.i) : v.f;
}

bool IsZero(const Value& v)
{
    // A NaN counts as neither; a float -0.0 counts as zero because -0.0 == 0.0.
    return (v.tag == kInteger && v.i == 0) || (v.tag == kFloat && v.f == 0.0);
}

bool IsInfinite(const Value& v)
{
    return v.tag == kFloat && std::isinf(v.f);
}

// The remainder with the sign of the dividend; a divisor of -1 gives 0 (the
// hardware division would trap on the smallest integer).
Value IntegerRemainder(std::int64_t a, std::int64_t b)
{
    // A zero divisor yields the NaN tag instead of a division fault.
    if (b == 0)
        return Value::NaN();
    if (b == -1)
        return Value::Integer(0);
    // C++ % truncates toward zero, so -7 % 3 gives -1 and 7 % -3 gives 1.
    return Value::Integer(a % b);
}

// An integer and a double are equal only when the double is exactly that integer.
bool IntegerEqualsDouble(std::int64_t i, double d)
{
    // The range test is false for NaN and infinities and keeps the cast defined. Comparing in
    // double instead would call INT64_MAX equal to 2^63, because INT64_MAX rounds up to that
    // double. For example, 3 and 3.0 are equal, while 3 and 3.5 fail the trunc test.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d))
        return false;
    return static_cast<std::int64_t>(d) == i;
}

bool NumbersEqual(const Value& a, const Value& b)
{
    // Both sides must be an integer or a float, never NaN: the mixed branch reads the non-integer
    // side as a float.
    if (a.tag == kInteger && b.tag == kInteger)
        return a.i == b.i;
    if (a.tag == kFloat && b.tag == kFloat)
        return a.f == b.f;
    return a.tag == kInteger ? IntegerEqualsDouble(a.i, b.f) : IntegerEqualsDouble(b.i, a.f);
}

bool IsNumeric(const Value& v)
{
    return v.tag == kInteger || v.tag == kFloat || v.tag == kNaN;
}

bool IsSimple(const Value& v)
{
    return v.tag == kString || v.tag == kBoolean || IsNumeric(v);
}

bool IsObjectLike(const Value& v)
{
    return v.tag == kObject || v.tag == kArray || v.tag == kFunction || v.tag == kNative;
}

int ShiftCount(std::int64_t count)
{
    // Keeps the low 8 bits, so counts run from 0 to 255. A count of -1 becomes 255 and shifts
    // every bit out; 256 becomes 0 and leaves the value unchanged.
    return static_cast<int>(static_cast<std::uint64_t>(count) & 0xFF);
}

Value ShiftLeft(std::int64_t value, int count)
{
    // The shift runs on the unsigned bits, so a negative value, or bits pushed past the top, wrap
    // instead of being undefined.
    return Value::Integer(count >= 64 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << count));
}

Value ShiftRight(std::int64_t value, int count)
{
    // A count of 64 or more fills with the sign: -5 gives -1 and 5 gives 0.
    if (count >= 64)
        return Value::Integer(value < 0 ? -1 : 0);
    return Value::Integer(value >> count);
}

} // namespace

Value AddSlow(Context* ctx, const Value& a, const Value& b)
{
    // A string on either side makes + concatenate the text of both converted sides instead of
    // adding.
    if (a.tag == kString || b.tag == kString) {
        // Both texts stay rooted, because the second conversion or the concatenation may trigger a
        // collection that the first must survive.
        ValueRoot left(ctx, ToString(ctx, a));
        ValueRoot right(ctx, ToString(ctx, b));
        return ConcatStrings(ctx, left.value.s, right.value.s);
    }
    Value x = Prepare(ctx, a), y = Prepare(ctx, b);
    if (x.tag == kNaN || y.tag == kNaN)
        return Value::NaN();
    if (x.tag == kInteger && y.tag == kInteger)
        return Value::Integer(WrapAdd(x.i, y.i));
    return Value::Float(AsDouble(x) + AsDouble(y));
}

Value SubSlow(Context* ctx, const Value& a, const Value& b)
{
    Value x = Prepare(ctx, a), y = Prepare(ctx, b);
    if (x.tag == kNaN || y.tag == kNaN)
        return Value::NaN();
    if (x.tag == kInteger && y.tag == kInteger)
        return Value::Integer(WrapSub(x.i, y.i));
    return Value::Float(AsDouble(x) - AsDouble(y));
}

Value MulSlow(Context* ctx, const Value& a, const Value& b)
{
    Value x = Prepare(ctx, a), y = Prepare(ctx, b);
    if (x.tag == kNaN || y.tag == kNaN)
        return Value::NaN();
    // After Prepare both sides are an integer or a float. Infinity times zero yields the NaN tag
    // rather than a Float holding a NaN; the check below does the same with the roles swapped.
    if (x.tag == kFloat) {
        if (std::isinf(x.f) && IsZero(y))
            return Value::NaN();
        return Value::Float(x.f * AsDouble(y));
    }
    // Here x is an integer, so an integer y keeps the wrapping integer product.
    if (y.tag == kInteger)
        return Value::Integer(WrapMul(x.i, y.i));
    if (x.i == 0 && std::isinf(y.f))
        return Value::NaN();
    return Value::Float(AsDouble(x) * y.f);
}

Value OpDiv(Context* ctx, const Value& a, const Value& b)
{
    Value x = Prepare(ctx, a), y = Prepare(ctx, b);
    if (x.tag == kNaN || y.tag == kNaN)
        return Value::NaN();
    // Division always yields a float: 6 / 3 gives the Float 2.0.
    double p = AsDouble(x), q = AsDouble(y);
    if (std::isinf(p) && std::isinf(q))
        return Value::NaN();
    // An infinite dividend over zero keeps the dividend's sign, whatever the sign of the zero:
    // -inf / 0 gives -inf.
    if (std::isinf(p) && q == 0)
        return Value::Float(p);
    // A nonzero side keeps the IEEE quotient, so 1 / 0 gives +inf; only 0 / 0 reaches the NaN
    // below.
    if (p != 0 || q != 0)
        return Value::Float(p / q);
    return Value::NaN();
}

Value OpMod(Context* ctx, const Value& a, const Value& b)
{
    // Two integers skip conversion. The same rule runs again below when conversion produces two
    // integers, so a string dividend can still give an integer remainder.
    if (a.tag == kInteger && b.tag == kInteger)
        return IntegerRemainder(a.i, b.i);
    Value x = Prepare(ctx, a), y = Prepare(ctx, b);
    if (x.tag == kNaN || y.tag == kNaN)
        return Value::NaN();
    // inf % 5 and 5 % 0 give NaN; 5 % inf and 0 % 5 return the dividend as it is, with its tag.
    if (IsInfinite(x) || IsZero(y))
        return Value::NaN();
    if (IsInfinite(y) || IsZero(x))
        return x;
    if (x.tag == kInteger && y.tag == kInteger)
        return IntegerRemainder(x.i, y.i);
    double p = AsDouble(x), q = AsDouble(y);
    // The truncated quotient gives the result the dividend's sign: 7.5 % 2 is 7.5 - 2*3 = 1.5, and
    // -7.5 % 2 is -1.5.
    return Value::Float(p - q * std::trunc(p / q));
}

Value OpNeg(Context* ctx, const Value& a)
{
    Value x = Prepare(ctx, a);
    // Wrapping subtraction leaves the smallest integer negated as itself.
    if (x.tag == kInteger)
        return Value::Integer(WrapSub(0, x.i));
    if (x.tag == kFloat)
        return Value::Float(-x.f);
    return Value::NaN();
}

Value OpNot(const Value& a)
{
    // Decides by tag alone, without conversion. Zero, -0.0, the empty string, undefined, null and
    // NaN give true; every other tag, objects included, gives false.
    switch (a.tag) {
    case kBoolean: return Value::Boolean(!a.BooleanValue());
    case kInteger: return Value::Boolean(a.i == 0);
    case kFloat: return Value::Boolean(a.f == 0.0);
    case kString: return Value::Boolean(a.s->length == 0);
    case kUndefined:
    case kNull:
    case kNaN: return Value::Boolean(true);
    default: return Value::Boolean(false);
    }
}

Value OpBitAnd(Context* ctx, const Value& a, const Value& b)
{
    if (a.tag == kInteger && b.tag == kInteger)
        return Value::Integer(a.i & b.i);
    // Converting a in its own statement makes a convert before b.
    std::int64_t x = ToInt64(ctx, a);
    return Value::Integer(x & ToInt64(ctx, b));
}

Value OpBitOr(Context* ctx, const Value& a, const Value& b)
{
    if (a.tag == kInteger && b.tag == kInteger)
        return Value::Integer(a.i | b.i);
    std::int64_t x = ToInt64(ctx, a);
    return Value::Integer(x | ToInt64(ctx, b));
}

Value OpBitXor(Context* ctx, const Value& a, const Value& b)
{
    if (a.tag == kInteger && b.tag == kInteger)
        return Value::Integer(a.i ^ b.i);
    std::int64_t x = ToInt64(ctx, a);
    return Value::Integer(x ^ ToInt64(ctx, b));
}

Value OpShl(Context* ctx, const Value& a, const Value& b)
{
    if (a.tag == kInteger && b.tag == kInteger)
        return ShiftLeft(a.i, ShiftCount(b.i));
    std::int64_t x = ToInt64(ctx, a);
    // The count converts through ToInt32 before the 8-bit mask; the integer path masks b's full
    // 64-bit value directly.
    return ShiftLeft(x, ShiftCount(ToInt32(ctx, b)));
}

Value OpShr(Context* ctx, const Value& a, const Value& b)
{
    if (a.tag == kInteger && b.tag == kInteger)
        return ShiftRight(a.i, ShiftCount(b.i));
    std::int64_t x = ToInt64(ctx, a);
    return ShiftRight(x, ShiftCount(ToInt32(ctx, b)));
}

Value OpUshr(Context* ctx, const Value& a, const Value& b)
{
    // There is no integer fast path: both sides always convert. The shift is logical on the 64-bit
    // pattern, so -1 >>> 60 gives 15, and a count of 0 returns x unchanged even when it is
    // negative.
    std::int64_t x = ToInt64(ctx, a);
    int count = ShiftCount(ToInt32(ctx, b));
    if (count == 0)
        return Value::Integer(x);
    return Value::Integer(count >= 64 ? 0 : static_cast<std::int64_t>(static_cast<std::uint64_t>(x) >> count));
}

Value CompareSlow(Context* ctx, const Value& a, const Value& b, Relation r)
{
    int order;
    // Two strings compare by CompareStrings. Any other pair compares as numbers, so a string
    // against a number goes through ToNumber.
    if (a.tag == kString && b.tag == kString) {
        order = CompareStrings(a.s, b.s);
    } else {
        Value x = Prepare(ctx, a), y = Prepare(ctx, b);
        // A NaN on either side yields undefined for every relation.
        if (x.tag == kNaN || y.tag == kNaN)
            return Value();
        if (x.tag == kInteger && y.tag == kInteger) {
            order = x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
        } else {
            // A mixed integer and float pair compares as doubles, so an integer beyond 2^53 may
            // round in the conversion.
            double p = AsDouble(x), q = AsDouble(y);
            switch (r) {
            case Relation::kLess: return Value::Boolean(p < q);
            case Relation::kLessEqual: return Value::Boolean(p <= q);
            case Relation::kGreater: return Value::Boolean(p > q);
            case Relation::kGreaterEqual: return Value::Boolean(p >= q);
            }
            return Value();
        }
    }
    switch (r) {
    case Relation::kLess: return Value::Boolean(order < 0);
    case Relation::kLessEqual: return Value::Boolean(order <= 0);
    case Relation::kGreater: return Value::Boolean(order > 0);
    case Relation::kGreaterEqual: return Value::Boolean(order >= 0);
    }
    return Value();
}

bool StrictEquals(const Value& a, const Value& b)
{
    // Different tags match only for an integer and a float holding the same number: 1 === 1.0 is
    // true.
    if (a.tag != b.tag)
        return a.IsNumber() && b.IsNumber() && NumbersEqual(a, b);
    switch (a.tag) {
    case kUndefined:
    case kNull: return true;
    case kBoolean: return a.BooleanValue() == b.BooleanValue();
    case kInteger: return a.i == b.i;
    case kFloat: return a.f == b.f;
    case kString: return CompareStrings(a.s, b.s) == 0;
    case kArray:
    case kObject:
    case kFunction: return a.p == b.p;
    // Natives are equal when class and data pointer agree, even if they are distinct instances.
    case kNative: return a.n->cls == b.n->cls && a.n->data == b.n->data;
    // NaN and any other remaining tag are never strictly equal, not even to themselves.
    default: return false;
    }
}

bool LooseEquals(Context* ctx, const Value& a, const Value& b)
{
    // Converting one side may run script code (and a collection): both sides
    // stay rooted.
    ValueRoot left(ctx, a), right(ctx, b);
    // x and y refer into the roots, so the values ToPrimitive assigns below stay rooted as well.
    Value& x = left.value;
    Value& y = right.value;
    for (;;) {
        if (const int quick = QuickLooseEquals(x, y); quick >= 0)
            return quick != 0;
        // Reached only when one side is NaN, since QuickLooseEquals already settled every integer
        // and float pair.
        if (IsNumeric(x) && IsNumeric(y))
            return x.tag != kNaN && y.tag != kNaN && NumbersEqual(x, y);
        if (IsSimple(x) && IsSimple(y)) {
            // Strings, booleans and numbers meet as numbers, and a NaN from either conversion
            // makes them unequal.
            Value p = ToNumber(ctx, x), q = ToNumber(ctx, y);
            if (p.tag == kNaN || q.tag == kNaN)
                return false;
            if (p.tag == kInteger && q.tag == kInteger)
                return p.i == q.i;
            return AsDouble(p) == AsDouble(q);
        }
        if (IsObjectLike(x) && IsSimple(y)) {
            // An object-like side against a simple one becomes a primitive with hint 0, and the
            // comparison restarts with the new pair.
            x = ToPrimitive(ctx, x, 0);
            continue;
        }
        if (IsSimple(x) && IsObjectLike(y)) {
            y = ToPrimitive(ctx, y, 0);
            continue;
        }
        // Two object-like values of different tags, and any other pair not matched above, are
        // unequal.
        return false;
    }
}

} // namespace zelph

// Math: a class used through its class value (Math.sqrt(2)); methods over
// doubles, eight constants and the shared random generator.
#include "script/builtins/class_util.h"
#include "script/builtins/math_random.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <string_view>

namespace zelph {
namespace {

using Unary = double (*)(double);

enum class MathOp { kUnary, kAtan2, kMax, kMin, kPow, kRandom, kRound, kToString };

struct MathMethod {
    const char* name;
    MathOp op;
    Unary fn = nullptr;
};

const MathMethod kMethods[] = {
    {"abs", MathOp::kUnary, [](double x) { return std::fabs(x); }},
    {"acos", MathOp::kUnary, [](double x) { return std::acos(x); }},
    {"asin", MathOp::kUnary, [](double x) { return std::asin(x); }},
    {"atan", MathOp::kUnary, [](double x) { return std::atan(x); }},
    {"atan2", MathOp::kAtan2},
    {"ceil", MathOp::kUnary, [](double x) { return std::ceil(x); }},
    {"cos", MathOp::kUnary, [](double x) { return std::cos(x); }},
    {"exp", MathOp::kUnary, [](double x) { return std::exp(x); }},
    {"floor", MathOp::kUnary, [](double x) { return std::floor(x); }},
    {"log", MathOp::kUnary, [](double x) { return std::log(x); }},
    {"max", MathOp::kMax},
    {"min", MathOp::kMin},
    {"pow", MathOp::kPow},
    {"random", MathOp::kRandom},
    {"round", MathOp::kRound},
    {"sin", MathOp::kUnary, [](double x) { return std::sin(x); }},
    {"sqrt", MathOp::kUnary, [](double x) { return std::sqrt(x); }},
    {"tan", MathOp::kUnary, [](double x) { return std::tan(x); }},
    {"toString", MathOp::kToString},
};

struct MathConstant {
    const char* name;
    double value;
};

const MathConstant kConstants[] = {
    {"E", 2.718281828459045},       {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
    {"LOG10E", 0.4342944819032518}, {"LOG2E", 1.4426950408889634},  {"PI", 3.141592653589793},
    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
};

// The class's private record: its method and constant names.
struct MathMembers {
    MemberTable methods;
    MemberTable constants;
};

// A library result as a float. A NaN result becomes the negative quiet NaN
// ("-1.#IND") whatever sign the runtime library gave it, so the text is the
// same on every target.
Value Result(double r)
{
    return Value::Float(std::isnan(r) ? std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0) : r);
}

// An argument as a double; nothing for a missing argument or NaN. integer
// tells whether the argument itself is integer-typed.
bool NumberArg(Context* ctx, const Value* args, std::int64_t i, double* x, bool* integer = nullptr)
{
    if (ArgCount(args) <= i)
        return false;
    Value n = ToNumber(ctx, Arg(args, i));
    if (n.tag == kNaN)
        return false;
    // Integer-typed only: a string holding an integer converts to one but
    // is not one.
    if (integer)
        *integer = Arg(args, i).tag == kInteger;
    *x = n.tag == kInteger ? static_cast<double>(n.i) : n.f;
    return true;
}

// max and min: the running value is replaced only by a strictly greater
// (smaller) argument; any NaN makes the result NaN.
Value Extreme(Context* ctx, const Value* args, bool greatest)
{
    double best;
    if (!NumberArg(ctx, args, 0, &best))
        return Value::NaN();
    for (std::int64_t i = 1; i < ArgCount(args); ++i) {
        double x;
        if (!NumberArg(ctx, args, i, &x))
            return Value::NaN();
        if (greatest ? x > best : x < best)
            best = x;
    }
    return Value::Float(best);
}

// pow: two integer-typed arguments give an integer while |r| < 2^53.
Value Pow(Context* ctx, const Value* args)
{
    double x, y;
    bool xInteger, yInteger;
    if (!NumberArg(ctx, args, 0, &x, &xInteger) || !NumberArg(ctx, args, 1, &y, &yInteger))
        return Value::NaN();
    double r = std::pow(x, y);
    if (xInteger && yInteger && std::fabs(r) < 9007199254740992.0)
        return Value::Integer(static_cast<std::int64_t>(r));
    return Result(r);
}

// round: floor(x + 0.5) as a signed 32-bit integer; infinities stay floats.
Value Round(Context* ctx, const Value* args)
{
    double x;
    if (!NumberArg(ctx, args, 0, &x))
        return Value::NaN();
    if (std::isinf(x))
        return Value::Float(x);
    double r = std::floor(x + 0.5);
    // Out of the 64-bit range the conversion has no defined value; keep the low
    // 32 bits of the wrapped pattern where there is one, else 0.
    std::int64_t wide = std::fabs(r) < 9.2e18 ? static_cast<std::int64_t>(r) : 0;
    return Value::Integer(static_cast<std::int32_t>(static_cast<std::uint32_t>(wide)));
}

Value RunMethod(Context* ctx, const MathMethod& m, const Value* args)
{
    switch (m.op) {
    case MathOp::kUnary: {
        double x;
        return NumberArg(ctx, args, 0, &x) ? Result(m.fn(x)) : Value::NaN();
    }
    case MathOp::kAtan2: {
        double y, x;
        if (!NumberArg(ctx, args, 0, &y) || !NumberArg(ctx, args, 1, &x))
            return Value::NaN();
        return Result(std::atan2(y, x));
    }
    case MathOp::kMax: return Extreme(ctx, args, true);
    case MathOp::kMin: return Extreme(ctx, args, false);
    case MathOp::kPow: return Pow(ctx, args);
    case MathOp::kRandom: return Value::Float(NextMathRandom());
    case MathOp::kRound: return Round(ctx, args);
    case MathOp::kToString: return StaticString(ctx, u"[object Math]");
    }
    return Value();
}

int MathMethodOp(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<MathMembers>(cls).methods.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    *out = RunMethod(ctx, kMethods[i], args);
    return 1;
}

// The constants, read-only; other names are not handled.
int MathProperty(Context*, NativeClass* cls, void*, Atom name, PropertyAccess access, Value* value)
{
    const int i = ClassData<MathMembers>(cls).constants.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    if (access == PropertyAccess::kGet)
        *value = Value::Float(kConstants[i].value);
    return 1;
}

} // namespace

void RegisterMath(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Math", MathMethodOp);
    AttachClassData(cls, std::make_unique<MathMembers>(MathMembers{{ctx, kMethods}, {ctx, kConstants}}));
    cls->property = MathProperty;
    SeedMathRandom(static_cast<std::uint32_t>(std::time(nullptr)));
}

} // namespace zelph

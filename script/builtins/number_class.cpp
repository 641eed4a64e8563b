// Number: the type class of integers, floats and NaN.
#include "script/builtins/class_util.h"
#include "script/builtins/number_format.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"
#include "script/vm/number_text.h"

#include <limits>

namespace zelph {
namespace {

// The class's private record: the Atoms of its own names.
struct NumberAtoms {
    Atom maxValue, minValue, nan, negativeInfinity, positiveInfinity, format;
};

// Number output is at most this long.
constexpr std::size_t kNumberTextLimit = 255;

// Integers in the radix of an integer-typed first argument (a float-typed one
// is ignored; radixes outside 2..36 write radix 10); floats as "%g"; NaN as
// "NaN".
Value NumberToString(Context* ctx, const Value& n, const Value* args)
{
    if (n.tag == kInteger) {
        std::int64_t radix = 10;
        if (ArgCount(args) > 0 && Arg(args, 0).tag == kInteger)
            radix = Arg(args, 0).i;
        int r = radix >= 2 && radix <= 36 ? static_cast<int>(radix) : 10;
        return NewString(ctx, Widen(FormatInteger(n.i, r)));
    }
    std::u16string text = NumberText(n);
    if (text.size() > kNumberTextLimit)
        text.resize(kNumberTextLimit);
    return NewString(ctx, text);
}

// format(fmt): the receiver written by a format that fits it; ToString of the
// receiver for a missing, non-string or unfitting format; "NaN" for NaN.
Value NumberFormat(Context* ctx, const Value& n, const Value* args)
{
    if (n.tag == kNaN)
        return StaticString(ctx, u"NaN");
    if (ArgCount(args) > 0 && Arg(args, 0).tag == kString) {
        if (auto text = FormatNumber(n, Arg(args, 0).s->View()))
            return NewString(ctx, *text);
    }
    return NumberToString(ctx, n, nullptr);
}

int NumberMethod(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    const Value* n = Receiver(self);
    if (name == kAtomToString) {
        *out = n ? NumberToString(ctx, *n, args) : StaticString(ctx, u"[type Function]");
        return 1;
    }
    if (name == kAtomValueOf) {
        *out = n ? *n : GlobalNamed(ctx, "Number");
        return 1;
    }
    if (name == static_cast<NumberAtoms*>(cls->privateData)->format && n) {
        *out = NumberFormat(ctx, *n, args);
        return 1;
    }
    return 0;
}

// The five constants, on the class and on every number; writes are ignored.
int NumberProperty(Context*, NativeClass* cls, void*, Atom name, int isSet, Value* value)
{
    const auto* atoms = static_cast<NumberAtoms*>(cls->privateData);
    Value constant;
    if (name == atoms->maxValue)
        constant = Value::Float(std::numeric_limits<double>::max());
    else if (name == atoms->minValue)
        constant = Value::Float(std::numeric_limits<double>::min());
    else if (name == atoms->nan)
        constant = Value::NaN();
    else if (name == atoms->negativeInfinity)
        constant = Value::Float(-std::numeric_limits<double>::infinity());
    else if (name == atoms->positiveInfinity)
        constant = Value::Float(std::numeric_limits<double>::infinity());
    else
        return 0;
    if (!isSet)
        *value = constant;
    return 1;
}

// Number(v) and new Number(v): ToNumber of v, a primitive either way; the
// integer 0 without arguments.
void NumberMake(Context* ctx, NativeClass*, const Value* args, Value* out)
{
    *out = ArgCount(args) > 0 ? ToNumber(ctx, Arg(args, 0)) : Value::Integer(0);
}

void NumberCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value* args)
{
    NumberMake(ctx, cls, args, out);
}

} // namespace

void RegisterNumber(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Number", NumberMethod);
    cls->privateData = new NumberAtoms{InternAtom(ctx, "MAX_VALUE"), InternAtom(ctx, "MIN_VALUE"),
                                       InternAtom(ctx, "NaN"), InternAtom(ctx, "NEGATIVE_INFINITY"),
                                       InternAtom(ctx, "POSITIVE_INFINITY"), InternAtom(ctx, "format")};
    cls->freePrivate = [](void* data) { delete static_cast<NumberAtoms*>(data); };
    cls->property = NumberProperty;
    cls->call = NumberCall;
    cls->construct = NumberMake;
    ctx->typeClasses[kInteger] = ctx->typeClasses[kFloat] = ctx->typeClasses[kNaN] = cls;
}

} // namespace zelph

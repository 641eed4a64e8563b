// Number: the type class of integers, floats and NaN.
#include "script/builtins/class_util.h"
#include "script/builtins/number_format.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"
#include "script/vm/number_text.h"

#include <limits>

namespace zelph {
namespace {

// The class's own names; its private record is the table of these names.
enum NumberMember { kMaxValue, kMinValue, kNaNValue, kNegativeInfinity, kPositiveInfinity, kFormat };
constexpr const char* kMemberNames[] = {"MAX_VALUE",         "MIN_VALUE", "NaN", "NEGATIVE_INFINITY",
                                        "POSITIVE_INFINITY", "format"};

Value Constant(int member)
{
    switch (member) {
    case kMaxValue: return Value::Float(std::numeric_limits<double>::max());
    case kMinValue: return Value::Float(std::numeric_limits<double>::min());
    case kNaNValue: return Value::NaN();
    case kNegativeInfinity: return Value::Float(-std::numeric_limits<double>::infinity());
    case kPositiveInfinity: return Value::Float(std::numeric_limits<double>::infinity());
    }
    return Value();
}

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
    if (n && ClassData<MemberTable>(cls).Has(name, kFormat)) {
        *out = NumberFormat(ctx, *n, args);
        return 1;
    }
    return 0;
}

// The five constants, on the class and on every number; writes are ignored.
int NumberProperty(Context*, NativeClass* cls, void*, Atom name, PropertyAccess access, Value* value)
{
    const int member = ClassData<MemberTable>(cls).Find(name);
    if (member == MemberTable::kNoMember || member == kFormat)
        return 0;
    if (access == PropertyAccess::kGet)
        *value = Constant(member);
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
    AttachClassData(cls, std::make_unique<MemberTable>(ctx, kMemberNames));
    cls->property = NumberProperty;
    cls->call = NumberCall;
    cls->construct = NumberMake;
    ctx->typeClasses[kInteger] = ctx->typeClasses[kFloat] = ctx->typeClasses[kNaN] = cls;
}

} // namespace zelph

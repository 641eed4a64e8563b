// Array: the type class of arrays.
#include "script/builtins/array_join.h"
#include "script/builtins/array_methods.h"
#include "script/builtins/class_util.h"
#include "script/builtins/registry.h"
#include "script/vm/array.h"
#include "script/vm/conversions.h"
#include "script/vm/object.h"
#include "script/vm/property.h"

#include <cmath>
#include <vector>

namespace zelph {
namespace {

// The class's members; its private record is the table of these names.
enum ArrayMember { kConcat, kJoin, kPop, kPush, kReverse, kShift, kSlice, kSplice, kSort, kUnshift, kLength };
constexpr const char* kMemberNames[] = {"concat", "join",   "pop",  "push",    "reverse", "shift",
                                        "slice",  "splice", "sort", "unshift", "length"};

// join(separator): "," without an argument, else ToString of the argument.
Value Join(Context* ctx, ArrayRecord* a, const Value* args)
{
    if (ArgCount(args) < 1)
        return ArrayJoin(ctx, a, u",");
    ValueRoot separator(ctx, ToString(ctx, Arg(args, 0)));
    return ArrayJoin(ctx, a, separator.value.s->View());
}

// The methods need a receiver; only toString also answers on the class.
int ArrayMethod(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    const Value* receiver = Receiver(self);
    if (name == kAtomToString) {
        *out = receiver ? ArrayJoin(ctx, receiver->a, u",") : StaticString(ctx, u"[object Array]");
        return 1;
    }
    if (!receiver)
        return 0;
    ArrayRecord* a = receiver->a;
    switch (ClassData<MemberTable>(cls).Find(name)) {
    case kConcat: *out = ArrayConcat(ctx, a, args); return 1;
    case kJoin: *out = Join(ctx, a, args); return 1;
    case kPop: *out = ArrayPop(ctx, a); return 1;
    case kPush: *out = ArrayPush(ctx, a, args); return 1;
    case kReverse: *out = ArrayReverse(ctx, a); return 1;
    case kShift: *out = ArrayShift(ctx, a); return 1;
    case kSlice: *out = ArraySlice(ctx, a, args); return 1;
    case kSplice: *out = ArraySplice(ctx, a, args); return 1;
    case kSort: *out = ArraySort(ctx, a, args); return 1;
    case kUnshift: *out = ArrayUnshift(ctx, a, args); return 1;
    default: return 0;
    }
}

// Array(...) and new Array(...): one integer argument is the length of an
// empty array (a negative one gives length 0); otherwise the arguments are the
// elements. A negative count (how array literals call) always means elements.
// The array gets its property object.
void ArrayMake(Context* ctx, NativeClass*, const Value* args, Value* out)
{
    std::int64_t n = ArgCount(args);
    ArrayRecord* a = NewArray(ctx);
    ValueRoot keep(ctx, Value::Array(a));
    if (n == 1 && Arg(args, 0).tag == kInteger) {
        a->length = Arg(args, 0).i > 0 ? Arg(args, 0).i : 0;
    } else {
        std::int64_t count = n < 0 ? -n : n;
        for (std::int64_t i = 0; i < count; ++i)
            ArraySet(ctx, a, Arg(args, i), i);
        a->length = count;
    }
    a->props = NewPropertyObject(ctx, kArray);
    *out = Value::Array(a);
}

void ArrayCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value* args)
{
    ArrayMake(ctx, cls, args, out);
}

// Removes the elements at or above a new, smaller length.
void Shorten(Context* ctx, ArrayRecord* a, std::int64_t length)
{
    std::vector<ArrayElement> beyond = ArrayElementsByIndex(a);
    std::erase_if(beyond, [length](const ArrayElement& e) { return e.index < length; });
    RemoveElements(ctx, a, beyond);
    a->length = length;
}

// length: read on arrays (and as 1 on the class); written with a non-negative
// integer or a float from 0 to below 2^63 (truncated); other values, infinities
// among them, are ignored.
int ArrayProperty(Context* ctx, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    if (!ClassData<MemberTable>(cls).Has(name, kLength))
        return 0;
    const Value* receiver = Receiver(self);
    if (!receiver) {
        if (access == PropertyAccess::kSet)
            return 0;
        *value = Value::Integer(1);
        return 1;
    }
    ArrayRecord* a = receiver->a;
    if (access == PropertyAccess::kGet) {
        *value = Value::Integer(a->length);
        return 1;
    }
    std::int64_t length;
    if (value->tag == kInteger && value->i >= 0)
        length = value->i;
    else if (value->tag == kFloat && value->f >= 0 && value->f < 9223372036854775808.0)
        length = TruncateToInt64(value->f);
    else
        return 1;  // ignored
    if (length < a->length)
        Shorten(ctx, a, length);
    else
        a->length = length;
    return 1;
}

} // namespace

void RegisterArray(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Array", ArrayMethod);
    cls->call = ArrayCall;
    cls->construct = ArrayMake;
    cls->property = ArrayProperty;
    AttachClassData(cls, std::make_unique<MemberTable>(ctx, kMemberNames));
    ctx->typeClasses[kArray] = cls;
}

} // namespace zelph

// Boolean: the type class of booleans.
#include "script/builtins/class_util.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"

namespace zelph {
namespace {

int BooleanMethod(Context* ctx, NativeClass*, void* self, Atom name, Value* out, const Value*)
{
    const Value* b = Receiver(self);
    if (name == kAtomToString) {
        if (!b)
            *out = StaticString(ctx, u"[type Function]");
        else
            *out = StaticString(ctx, b->BooleanValue() ? u"true" : u"false");
        return 1;
    }
    if (name == kAtomValueOf) {
        *out = b ? *b : GlobalNamed(ctx, "Boolean");
        return 1;
    }
    return 0;
}

// Boolean(v) and new Boolean(v): ToBoolean of v, a primitive either way; false
// without arguments.
void BooleanMake(Context*, NativeClass*, const Value* args, Value* out)
{
    *out = Value::Boolean(ArgCount(args) > 0 && ToBoolean(Arg(args, 0)));
}

void BooleanCall(Context* ctx, NativeClass* cls, void*, Value* out, const Value* args)
{
    BooleanMake(ctx, cls, args, out);
}

} // namespace

void RegisterBoolean(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Boolean", BooleanMethod);
    cls->call = BooleanCall;
    cls->construct = BooleanMake;
    ctx->typeClasses[kBoolean] = cls;
}

} // namespace zelph

// Function: the type class of function values; `new Function(...)` compiles a
// function from text.
#include "script/builtins/class_util.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"

#include <string>

namespace zelph {
namespace {

int FunctionMethod(Context* ctx, NativeClass*, void* self, Atom name, Value* out, const Value*)
{
    const Value* f = Receiver(self);
    if (name == kAtomToString) {
        *out = StaticString(ctx, u"[object Function]");
        return 1;
    }
    if (name == kAtomValueOf) {
        *out = f ? *f : GlobalNamed(ctx, "Function");
        return 1;
    }
    return 0;
}

// The text of new Function(p1, ..., pn, body): "function (p1, ..., pn) {body}".
// Arguments that are not strings write nothing, but the separator after the
// previous parameter stays.
std::string FunctionText(const Value* args)
{
    std::int64_t n = ArgCount(args);
    std::string text = "function (";
    for (std::int64_t i = 0; i + 1 < n; ++i) {
        const Value& p = Arg(args, i);
        if (p.tag != kString)
            continue;
        text += StringToAnsi(p.s);
        if (i + 2 < n)
            text += ", ";
    }
    text += ") {";
    if (n > 0 && Arg(args, n - 1).tag == kString)
        text += StringToAnsi(Arg(args, n - 1).s);
    text += "}";
    return text;
}

// The text runs as a module of its own, compiled with no options; its one
// function expression is bound to the next anonymous function's global. Null
// when the text does not compile (its diagnostics stay in the message buffer).
void FunctionConstruct(Context* ctx, NativeClass*, const Value* args, Value* out)
{
    const std::uint32_t anonymous = ctx->anonymousFunctions;
    std::string text = FunctionText(args);
    *out = Value::Null();
    if (!ctx->runText || !ctx->runText(ctx, text, 0))
        return;
    *out = GlobalNamed(ctx, ("@F_" + std::to_string(anonymous)).c_str());
}

} // namespace

void RegisterFunction(Context* ctx)
{
    NativeClass* cls = NewMethodClass(ctx, "Function", FunctionMethod);
    cls->construct = FunctionConstruct;
    ctx->typeClasses[kFunction] = cls;
}

} // namespace zelph

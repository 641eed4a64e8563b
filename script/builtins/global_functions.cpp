// The global values and functions: NaN, Infinity and the native objects whose
// class has only a call operation.
#include "script/builtins/class_util.h"
#include "script/builtins/global_internal.h"
#include "script/builtins/registry.h"
#include "script/vm/conversions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace zelph {
namespace {

// isNaN(v): numbers are never NaN (a float holding an IEEE NaN included); the
// NaN value is; anything else is converted first.
void IsNaNCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    if (ArgCount(args) == 0) {
        *out = Value();
        return;
    }
    *out = Value::Boolean(ToNumber(ctx, Arg(args, 0)).tag == kNaN);
}

// isFinite(v): integers are finite, floats unless infinite, NaN is not;
// anything else is converted first.
void IsFiniteCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    if (ArgCount(args) == 0) {
        *out = Value();
        return;
    }
    Value n = ToNumber(ctx, Arg(args, 0));
    bool finite = n.tag == kInteger || (n.tag == kFloat && !std::isinf(n.f));
    *out = Value::Boolean(finite);
}

// trace(a, b, ...): the arguments' texts in the ANSI code page, nothing
// between them, then CR LF, on the trace output (when one is open).
void TraceCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    *out = Value();
    if (!ctx->traceFile)
        return;
    std::string line;
    for (std::int64_t i = 0; i < ArgCount(args); ++i) {
        Value text = ToString(ctx, Arg(args, i));
        line += StringToAnsi(text.s);
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), ctx->traceFile);
    std::fflush(ctx->traceFile);
}

struct GlobalFunction {
    const char* name;
    NativeCall call;
};

// Registered in this order.
constexpr GlobalFunction kGlobalFunctions[] = {
    {"parseInt", ParseIntCall},
    {"parseFloat", ParseFloatCall},
    {"escape", EscapeCall},
    {"unescape", UnescapeCall},
    {"isNaN", IsNaNCall},
    {"isFinite", IsFiniteCall},
    {"trace", TraceCall},
};

} // namespace

void RegisterGlobalFunctions(Context* ctx)
{
    Atom nan = InternAtom(ctx, "NaN");
    ctx->globals[nan] = Value::NaN();
    Atom infinity = InternAtom(ctx, "Infinity");
    ctx->globals[infinity] = Value::Float(std::numeric_limits<double>::infinity());
    for (const GlobalFunction& f : kGlobalFunctions)
        DefineGlobalFunction(ctx, f.name, f.call);
}

} // namespace zelph

/*
 * Routes calls from native code into the VM. CallValue and CallMethod root their callee or
 * receiver and run the dispatch inside ProtectedCall, which collects first in stress mode and
 * succeeds only when the handler caught nothing and the dispatch returned true. Script functions
 * go through the context's installed callFunction, native instances through their class's call or
 * method operations, and other receivers through the type class of their tag. On success the
 * answer is left in ctx->result; failures put a warning in the message buffer.
 */
#include "script/vm/call.h"

#include "script/vm/atoms.h"
#include "script/vm/collector.h"
#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/property.h"

namespace zelph {
namespace {

// Runs fn under a host-level handler (which restores the stack on failure).
// A call back into the VM may collect: in stress mode it always does, so native
// code that forgets to root what it holds fails at once.
template <typename Fn>
bool ProtectedCall(Context* ctx, Fn&& fn)
{
    if (ctx->gcStress)
        Collect(ctx);
    bool ok = false;
    // ok stays false unless fn ran to its end, so an error caught by Protected and a false answer
    // from fn both give false.
    return Protected(ctx, [&] { ok = fn(); }) && ok;
}

bool UnknownMethod(Context* ctx, Atom name)
{
    SetMessageFormat(ctx, "Warning: unknown method \"%s\"", AtomName(ctx, name));
    return false;
}

bool NativeMethodCall(Context* ctx, NativeClass* cls, void* self, Atom name, const Value* args)
{
    if (!cls || !cls->method)
        return false;
    Value out;
    // The result register is written only on success; a failed method leaves it unchanged.
    if (!cls->method(ctx, cls, self, name, &out, args))
        return false;
    ctx->result = out;
    return true;
}

} // namespace

bool CallValue(Context* ctx, const Value* self, const Value& callee, const Value* args)
{
    // A null argument vector becomes kNoArguments, so callees can always read the count.
    if (!args)
        args = kNoArguments;
    // The rooted copy keeps the callee alive through the stress collection and any collection
    // inside the call.
    ValueRoot root(ctx, callee);
    return ProtectedCall(ctx, [&] {
        if (callee.tag == kFunction) {
            if (!ctx->callFunction) {
                SetMessage(ctx, "Warning: call a undefined function");
                return false;
            }
            return ctx->callFunction(ctx, self, callee, args);
        }
        if (callee.tag == kNative && callee.n->cls->call) {
            Value out;
            callee.n->cls->call(ctx, callee.n->cls, callee.n->data, &out, args);
            ctx->result = out;
            return true;
        }
        SetMessage(ctx, "Warning: call a undefined function");
        return false;
    });
}

bool CallGlobal(Context* ctx, const char* name, const Value& fn, const Value* args)
{
    if (!name)
        return CallValue(ctx, nullptr, fn, args);
    Value callee;
    // Looking the name up interns it, so an unknown name gets a new Atom whose slot holds the
    // unset marker; that Value is no function, and CallValue then reports an undefined function.
    // Protected catches a failed allocation while interning.
    if (!Protected(ctx, [&] { callee = ctx->globals[InternAtom(ctx, name)]; }))
        return false;
    return CallValue(ctx, nullptr, callee, args);
}

bool CallMethod(Context* ctx, const Value& receiver, Atom name, const Value* args)
{
    if (!args)
        args = kNoArguments;
    ValueRoot root(ctx, receiver);
    // self refers to the rooted copy, so the receiver stays reachable for the whole call.
    const Value& self = root.value;
    return ProtectedCall(ctx, [&] {
        switch (self.tag) {
        case kNative:
            if (NativeMethodCall(ctx, self.n->cls, self.n->data, name, args))
                return true;
            return UnknownMethod(ctx, name);
        case kObject: {
            Value fn;
            // A property found on the object takes precedence: a non-function there is reported as
            // an unknown method, with no fallback. Only a missing property falls back to the
            // object type class.
            if (ObjectGet(ctx, self.o, name, &fn)) {
                if (fn.tag != kFunction)
                    return UnknownMethod(ctx, name);
                return CallValue(ctx, &self, fn, args);
            }
            // Type classes receive a pointer to a Value copy as self, whereas native instances
            // receive their data pointer.
            Value receiverCopy = self;
            if (NativeMethodCall(ctx, TypeClass(ctx, kObject), &receiverCopy, name, args))
                return true;
            return UnknownMethod(ctx, name);
        }
        default: {
            Value receiverCopy = self;
            if (NativeMethodCall(ctx, TypeClass(ctx, self.tag), &receiverCopy, name, args))
                return true;
            return UnknownMethod(ctx, name);
        }
        }
    });
}

} // namespace zelph

/*
 * Creates and destroys contexts. CreateContext allocates the context and a VM stack of at least 16
 * Values and sets the defaults. It then interns the five shared Atoms and runs each registration
 * under Protected, destroying the partial context on failure. DestroyContext sweeps with nothing
 * marked so every finalizer runs, then releases the heap. The destructor releases the heap and
 * frees the compiler's spare blocks.
 */
#include "script/vm/context.h"

#include "script/vm/error.h"
#include "script/vm/interp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zelph {
namespace {

// ZELPH_GC_STRESS set to anything but "" or "0": collect at every safe point.
bool GcStressRequested()
{
    const char* v = std::getenv("ZELPH_GC_STRESS");
    // "" and "0" leave stress mode off; any other text, even "00", turns it on.
    return v && *v && std::strcmp(v, "0") != 0;
}

} // namespace

Context::~Context()
{
    ReleaseHeap(this);
    for (void* block : spareBlocks)
        std::free(block);
}

Context* CreateContext(std::uint32_t stackSize, std::uint64_t userValue, bool optionBit0,
                       std::span<const Registration> registrations)
{
    std::unique_ptr<Context> ctx;
    try {
        ctx = std::make_unique<Context>();
        // Requests below 16 are raised to 16.
        ctx->stackSize = std::max<std::uint32_t>(stackSize, 16);
        ctx->stack = std::make_unique<Value[]>(ctx->stackSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ctx->userValue = userValue;
    ctx->options = (optionBit0 ? kOptionBit0 : 0) | kOptionWarnUndefined;
    // sp starts at the last slot, so the stack begins empty: live slots lie above sp.
    ctx->sp = ctx->stack.get() + ctx->stackSize - 1;
    ctx->heap.threshold = kCollectThreshold;
    ctx->gcStress = GcStressRequested();
    ctx->callFunction = CallFunctionValue;

    bool ok = Protected(ctx.get(), [&] {
        // The Atom table is fresh here, so these names get Atoms 0 to 4 in this order.
        for (const char* name : {"__proto__", "prototype", "toSource", "toString", "valueOf"})
            InternAtom(ctx.get(), name);
        for (Registration registration : registrations)
            registration(ctx.get());
    });
    if (!ok) {
        DestroyContext(ctx.release());
        return nullptr;
    }
    return ctx.release();
}

void DestroyContext(Context* ctx)
{
    if (!ctx)
        return;
    // Nothing is marked: every finalizer runs, and no script may run any more.
    ctx->collecting = true;
    Sweep(ctx);
    ReleaseHeap(ctx);
    delete ctx;
}

NativeDepthGuard::NativeDepthGuard(Context* ctx) : ctx_(ctx)
{
    if (++ctx_->nativeDepth > kMaxNativeDepth) {
        // The increment is undone before raising, because the destructor does not run for a
        // constructor that leaves by an error.
        --ctx_->nativeDepth;
        RaiseError(ctx, "stack overflow");
    }
}

} // namespace zelph

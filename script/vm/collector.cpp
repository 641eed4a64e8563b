/*
 * A mark-and-sweep collector. Collect marks each root with MarkValue, which queues a record on
 * ctx->markStack only when Mark reports it newly marked. Drain then pops records, and ScanRecord
 * marks their side blocks and queues the Values they hold until the work list is empty. Sweep then
 * frees whatever stayed unmarked. SafePoint starts a collection once enough has been allocated.
 * The collecting flag is held set for the whole pass.
 */
#include "script/vm/collector.h"

#include "script/vm/array.h"
#include "script/vm/context.h"
#include "script/vm/function.h"
#include "script/vm/heap.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/string_record.h"

#include <algorithm>

namespace zelph {
namespace {

// Marks the blocks a newly marked record refers to and queues the Values in it.
void ScanRecord(Context* ctx, const Value& v)
{
    switch (v.tag) {
    case kString: {
        StringRecord* s = v.s;
        // Static and inline-text strings have no separate text block to mark.
        if (!(s->flags & (kStringStatic | kStringInlineText)))
            Mark(s->text);
        if (s->props)
            MarkObject(ctx, s->props);
        break;
    }
    case kObject: {
        ObjectRecord* o = v.o;
        Mark(o->slots);
        Mark(NameIndexBlock(o));
        Mark(SlotLookupBlock(o));
        // Only the first slotCount slots hold Values.
        for (std::uint32_t i = 0; i < o->slotCount; ++i)
            MarkValue(ctx, o->slots[i].value);
        break;
    }
    case kArray: {
        ArrayRecord* a = v.a;
        Mark(ElementTableBlock(a));
        Mark(DenseBlock(a));
        // Covers both the dense part and the element table.
        ForEachElementValue(a, [ctx](const Value& e) { MarkValue(ctx, e); });
        if (a->props)
            MarkObject(ctx, a->props);
        break;
    }
    case kNative: {
        NativeInstance* n = v.n;
        MarkClass(ctx, n->cls);
        if (n->props)
            MarkObject(ctx, n->props);
        // A native class marks what its data holds through trace, which can call MarkValue; those
        // Values join the same work list.
        if (n->cls->trace)
            n->cls->trace(ctx, n->cls, n->data);
        break;
    }
    case kFunction:
        Mark(v.c->code);
        if (v.c->props)
            MarkObject(ctx, v.c->props);
        break;
    default:
        break;
    }
}

void Drain(Context* ctx)
{
    while (!ctx->markStack.empty()) {
        // The Value is copied and popped before scanning, because ScanRecord pushes onto the same
        // vector, which can reallocate.
        Value v = ctx->markStack.back();
        ctx->markStack.pop_back();
        ScanRecord(ctx, v);
    }
}

} // namespace

void MarkValue(Context* ctx, const Value& v)
{
    switch (v.tag) {
    case kString:
    case kObject:
    case kArray:
    case kNative:
    case kFunction:
        // A record that is already marked is not queued again, which is what ends cycles.
        if (Mark(v.p))
            ctx->markStack.push_back(v);
        break;
    default:
        break;
    }
}

void MarkObject(Context* ctx, ObjectRecord* o)
{
    if (o)
        MarkValue(ctx, Value::Object(o));
}

void MarkClass(Context* ctx, NativeClass* cls)
{
    // Each class is marked once; its prototype is queued the first time.
    if (cls && Mark(cls))
        MarkObject(ctx, cls->prototype);
}

std::size_t Collect(Context* ctx)
{
    // The scope restores the flag found on entry, also when marking throws.
    struct CollectingScope {
        Context* ctx;
        bool was;
        ~CollectingScope() { ctx->collecting = was; }
    } scope{ctx, ctx->collecting};
    ctx->collecting = true;
    ++ctx->heap.collections;
    for (const Value& v : ctx->constants)
        MarkValue(ctx, v);
    for (const Value& v : ctx->globals)
        MarkValue(ctx, v);
    for (NativeClass* cls : ctx->typeClasses)
        MarkClass(ctx, cls);
    for (NativeClass* cls : ctx->hostClasses)
        MarkClass(ctx, cls);
    // The stack grows toward its base, so the live slots run from sp+1 to the end; with an empty
    // stack, sp is the last slot and nothing is scanned.
    if (ctx->stack)
        for (Value* v = ctx->sp + 1; v < ctx->stack.get() + ctx->stackSize; ++v)
            MarkValue(ctx, *v);
    MarkValue(ctx, ctx->result);
    MarkValue(ctx, ctx->thrown);
    MarkValue(ctx, ctx->fault);
    for (const Value* v : ctx->tempRoots)
        MarkValue(ctx, *v);
    // Running functions stay alive even when no global holds them any more.
    for (const Frame& frame : ctx->frames) {
        if (frame.closure)
            MarkValue(ctx, Value::Function(frame.closure));
        for (const Value& v : frame.withList)
            MarkValue(ctx, v);
    }
    Drain(ctx);
    std::size_t live = Sweep(ctx);
    // The next collection waits for as many bytes as survived this one: building
    // a large structure then costs a bounded number of passes over it per byte.
    ctx->heap.threshold = std::max(kCollectThreshold, live);
    return live;
}

bool SafePoint(Context* ctx)
{
    if (!ctx->gcStress && ctx->heap.allocatedSinceCollect < ctx->heap.threshold)
        return false;
    Collect(ctx);
    return true;
}

} // namespace zelph

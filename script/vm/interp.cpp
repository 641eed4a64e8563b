#include "script/vm/interp.h"

#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/code_object.h"
#include "script/vm/collector.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/element.h"
#include "script/vm/error.h"
#include "script/vm/function.h"
#include "script/vm/fused.h"
#include "script/vm/native_class.h"
#include "script/vm/object.h"
#include "script/vm/opcodes.h"
#include "script/vm/operators.h"
#include "script/vm/property.h"
#include "script/vm/source_position.h"
#include "script/vm/string_record.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

namespace zelph {
namespace {

// Frame pushes need this many free Values left below the stack pointer.
constexpr std::ptrdiff_t kStackMargin = 10;

struct Registers {
    Value* sp;
    Value* fp;
    const std::uint32_t* ip;
};

// Slots of a frame by name (the layout is in interp.h).
constexpr std::ptrdiff_t kFrameSlots = 4;  // link, info, with-list and return position

inline Value& FrameInfoSlot(Value* fp)
{
    return fp[-1];
}
// Local k, below the frame's own slots. Local 0's slot is where the stack of a
// new frame starts.
inline Value* LocalSlot(Value* fp, std::ptrdiff_t k)
{
    return fp - kFrameSlots - k;
}
// The slot of GETARG k: 0 this, 1 the argument count, k >= 2 argument k - 1.
inline Value* ArgumentSlot(Value* fp, std::ptrdiff_t k)
{
    return fp + 1 + k;
}

Value Internal(std::int32_t tag, std::uint64_t bits = 0)
{
    Value v;
    v.tag = tag;
    v.bits = bits;
    return v;
}

[[noreturn]] void StackOverflow(Context* ctx)
{
    RaiseError(ctx, "stack overflow");
}

// An argument count laid out by a caller: an integer whose arguments lie inside
// the stack. A negative count (an array literal's) counts its arguments the same.
bool CountFits(const Value& count, std::ptrdiff_t room)
{
    if (count.tag != kInteger || count.i == INT64_MIN)
        return false;
    return (count.i >= 0 ? count.i : -count.i) < room;
}

// Pushes a frame for a script function whose `this` is the top Value (the
// count and the arguments lie above it). Returns the new fp.
Value* PushFrame(Context* ctx, Value* sp, const std::uint32_t* returnTo, Closure* closure)
{
    if (sp - ctx->stack.get() < kStackMargin)
        StackOverflow(ctx);
    Value* end = ctx->stack.get() + ctx->stackSize;
    Value* fp = sp;
    // The count the caller laid out; an argument region outside the stack
    // counts as no arguments (only malformed code produces one).
    std::uint32_t count = 0;
    if (end - fp > 2) {
        const Value& n = fp[2];
        if (n.tag == kInteger && n.i >= 0 && n.i < end - (fp + 2))
            count = static_cast<std::uint32_t>(n.i);
    }
    fp[0] = Internal(kFrameLink);
    FrameInfoSlot(fp) = Internal(kFrameInfo, count + 2u);
    fp[-2] = Internal(kFrameLink);
    fp[-3] = Internal(kFrameLink);
    ctx->frames.push_back({fp, returnTo, closure, count, 0, {}});
    return fp;
}

// A safe point (the registers synchronized): when it collected, the host's hook
// may break the run.
inline void AfterSafePoint(Context* ctx)
{
    if (SafePoint(ctx) && ctx->hook) {
        int answer = ctx->hook(kHookAfterCollection, ctx->hookData);
        if (answer)
            RaiseError(ctx, "hook break %d", answer);
    }
}

// Offers the running frame's with-objects, outermost first, to visit until it
// answers true; whether one did. Walks a copy: a visit can run code that moves
// the frame records.
template <typename Visit>
bool ScanWithObjects(Context* ctx, Visit&& visit)
{
    std::vector<Value> withList = ctx->frames.back().withList;
    for (const Value& with : withList)
        if (visit(with))
            return true;
    return false;
}

// Drops the handler records made by frames that are gone.
void DropStaleHandlers(Context* ctx, std::size_t handlerBase)
{
    auto& handlers = ctx->handlers;
    while (handlers.size() > handlerBase && handlers.back().isTry && handlers.back().frameCount > ctx->frames.size())
        handlers.pop_back();
}

class Interpreter {
public:
    Interpreter(Context* ctx, std::size_t frameBase, std::size_t handlerBase)
        : ctx_(ctx), base_(ctx->stack.get()), end_(ctx->stack.get() + ctx->stackSize), frameBase_(frameBase),
          handlerBase_(handlerBase)
    {
    }

    // Runs until the run's outermost frame returns, landing throws on this
    // run's try blocks.
    void Execute(Registers r)
    {
        for (;;) {
            try {
                Loop(r);
                return;
            } catch (const RuntimeError& e) {
                if (!Land(r, e.thrown))
                    throw;
            } catch (const std::bad_alloc&) {
                SetOutOfMemoryMessage(ctx_);
                if (!Land(r, false))
                    throw RuntimeError{};
            }
        }
    }

private:
    // Resumes at the innermost handler when it is a try block of this run.
    bool Land(Registers& r, bool thrown)
    {
        auto& handlers = ctx_->handlers;
        if (handlers.size() <= handlerBase_ || !handlers.back().isTry) {
            Abandon();
            return false;
        }
        Handler h = handlers.back();
        handlers.pop_back();
        ctx_->frames.erase(ctx_->frames.begin() + static_cast<std::ptrdiff_t>(h.frameCount), ctx_->frames.end());
        r.sp = h.sp;
        r.fp = ctx_->frames.back().fp;
        r.ip = h.resume;
        ctx_->sp = r.sp;
        Value v = thrown ? ctx_->thrown : StringFromAnsi(ctx_, ctx_->message);
        ctx_->thrown = Value();
        *r.sp-- = v;
        return true;
    }

    void Abandon()
    {
        DropFrames(ctx_, frameBase_);
        if (ctx_->handlers.size() > handlerBase_)
            ctx_->handlers.resize(handlerBase_);
    }

    void Loop(Registers& r);

    bool InStack(const Value* p) const { return p >= base_ && p < end_; }

    Context* ctx_;
    Value* base_;
    Value* end_;
    std::size_t frameBase_;
    std::size_t handlerBase_;
};

void FreeNative(Value& slot)
{
    if (slot.tag == kNative) {
        NativeInstance* n = slot.n;
        if (n->cls->finalize)
            n->cls->finalize(n->cls, n->data);
        n->data = nullptr;
        slot = Value();
    }
}

// The object made by `new F`: its __proto__ is F's property object (made on
// first need with the Object prototype as its own __proto__).
Value ConstructedObject(Context* ctx, Closure* f)
{
    if (!f->props) {
        ObjectRecord* props = NewPropertyObject(ctx, kObject);
        f->props = props;
    }
    ObjectRecord* o = NewObject(ctx);
    ObjectSetOwn(ctx, o, kAtomProto, Value::Object(f->props));
    return Value::Object(o);
}

struct DispatchEntry {
    std::uint8_t opcode;
    void* label;  // its handler
};

// The dispatch table: the handler of every byte, the bad-code label for bytes
// that are no opcode.
template <std::size_t N>
bool FillDispatch(void* (&dispatch)[256], void* bad, const DispatchEntry (&entries)[N])
{
    for (void*& l : dispatch)
        l = bad;
    for (const DispatchEntry& e : entries)
        dispatch[e.opcode] = e.label;
    return true;
}

void Interpreter::Loop(Registers& r)
{
    // Every opcode of the table and every fused opcode, wherever they lie.
    static const DispatchEntry entries[] = {
#define ZELPH_LABEL(code, name, operand, effect, jump) {code, &&op_##name},
        ZELPH_OPCODES(ZELPH_LABEL)
#undef ZELPH_LABEL
        {kFusedLocalLocal, &&op_fused_local_local},
        {kFusedLocalArg, &&op_fused_local_arg},
        {kFusedLocalConst, &&op_fused_local_const},
        {kFusedLocalSmall, &&op_fused_local_small},
        {kFusedIncrement, &&op_fused_increment},
        {kFusedElement, &&op_fused_element},
        {kFusedSetElement, &&op_fused_set_element},
    };
    static void* dispatch[256];
    static const bool filled = FillDispatch(dispatch, &&op_bad, entries);  // once, on the first run
    (void)filled;

    Context* const ctx = ctx_;
    Value* const base_ = this->base_;  // in registers: no store can change them
    Value* const end_ = this->end_;
    Value* sp = r.sp;
    Value* fp = r.fp;
    const std::uint32_t* ip = r.ip;
    std::int32_t a = 0;
    std::int64_t fusedLeft = 0, fusedRight = 0;  // a fused instruction's operands
    const std::uint32_t* fusedOp = nullptr;
    const Value* fusedRightSlot = nullptr;
    double fusedLeftFloat = 0, fusedRightFloat = 0;
    Value fusedResult;
    bool fusedCondition = false;

#define NEXT() goto* dispatch[*ip++ & 0xFF]
#define OPERAND() (a = static_cast<std::int32_t>(*ip++))
#define SYNC() (ctx->sp = sp, ctx->savedIp = ip, r.sp = sp, r.fp = fp, r.ip = ip)
#define NEED(k)                     \
    do {                            \
        if (sp + (k) >= end_)       \
            goto op_bad;            \
    } while (0)
#define ROOM(k)                     \
    do {                            \
        if (sp - base_ < (k))       \
            goto stack_overflow;    \
    } while (0)
#define PUSH(v)                     \
    do {                            \
        ROOM(1);                    \
        Value pushed_ = (v);        \
        *sp-- = pushed_;            \
    } while (0)
#define TOP sp[1]
#define SAFE_POINT()                \
    do {                            \
        SYNC();                     \
        AfterSafePoint(ctx);        \
    } while (0)
#define BINARY(expr)                \
    do {                            \
        NEED(2);                    \
        SYNC();                     \
        Value result_ = (expr);     \
        ++sp;                       \
        TOP = result_;              \
    } while (0)
#define JUMP_IF(cond)               \
    do {                            \
        OPERAND();                  \
        NEED(1);                    \
        const Value& v_ = TOP;      \
        bool take_ = (cond);        \
        ++sp;                       \
        if (take_)                  \
            ip += a;                \
    } while (0)
// Two integers compare inline; anything else through the operator rules.
// Numbers without NaN: integers and floats, mixed as doubles (the slow paths'
// rules for these pairs).
#define NUMBER_TAG(t) ((t) == kInteger || (t) == kFloat)
#define NUMBER_AS_DOUBLE(v) ((v).tag == kFloat ? (v).f : static_cast<double>((v).i))
#define COMPARE(relation, cmp)                                          \
    do {                                                                \
        NEED(2);                                                        \
        if (sp[2].tag == kInteger && sp[1].tag == kInteger) {           \
            bool b_ = sp[2].i cmp sp[1].i;                              \
            ++sp;                                                       \
            TOP = Value::Boolean(b_);                                   \
        } else if (NUMBER_TAG(sp[2].tag) && NUMBER_TAG(sp[1].tag)) {    \
            bool b_ = NUMBER_AS_DOUBLE(sp[2]) cmp NUMBER_AS_DOUBLE(sp[1]); \
            ++sp;                                                       \
            TOP = Value::Boolean(b_);                                   \
        } else {                                                        \
            BINARY(CompareSlow(ctx, sp[2], sp[1], relation));           \
        }                                                               \
    } while (0)
// A float result of two numbers, when it is no NaN (those take the slow path,
// which decides between a NaN float and the NaN value).
#define FLOAT_ARITHMETIC(op)                                              \
    if (NUMBER_TAG(sp[2].tag) && NUMBER_TAG(sp[1].tag)) {                 \
        double r_ = NUMBER_AS_DOUBLE(sp[2]) op NUMBER_AS_DOUBLE(sp[1]);   \
        if (r_ == r_) {                                                   \
            ++sp;                                                         \
            TOP = Value::Float(r_);                                       \
            NEXT();                                                       \
        }                                                                 \
    }
// ADD, SUB and MUL: two integers wrap, two numbers give a float, anything else
// goes through the operator rules. concatenates: the operator joins strings,
// and a join is a safe point.
#define ARITHMETIC(wrap, op, slow, concatenates)                                         \
    do {                                                                                 \
        NEED(2);                                                                         \
        if (sp[2].tag == kInteger && sp[1].tag == kInteger) {                            \
            sp[2].i = wrap(sp[2].i, sp[1].i);                                            \
            ++sp;                                                                        \
            NEXT();                                                                      \
        }                                                                                \
        FLOAT_ARITHMETIC(op)                                                             \
        bool text_ = (concatenates) && (sp[2].tag == kString || sp[1].tag == kString);   \
        BINARY(slow(ctx, sp[2], sp[1]));                                                 \
        if (text_)                                                                       \
            SAFE_POINT();                                                                \
    } while (0)
// == and != (negate: !) of values that need no conversion inline, the rest
// through the operator rules.
#define LOOSE_EQUALS(negate)                                            \
    do {                                                                \
        NEED(2);                                                        \
        int quick_ = QuickLooseEquals(sp[2], sp[1]);                    \
        if (quick_ >= 0) {                                              \
            ++sp;                                                       \
            TOP = Value::Boolean(negate(quick_ != 0));                  \
        } else {                                                        \
            BINARY(Value::Boolean(negate LooseEquals(ctx, sp[2], sp[1]))); \
        }                                                               \
    } while (0)
#define TRUTHY(v) ((v).tag == kBoolean ? (v).BooleanValue() : ToBoolean(v))
#define FRAME_SLOT(p)               \
    do {                            \
        if (!InStack(p))            \
            goto op_bad;            \
    } while (0)
// Enters a script function: `this` is the top Value, the frame goes below it.
#define ENTER_FUNCTION(closure)                                     \
    do {                                                            \
        SYNC();                                                     \
        fp = PushFrame(ctx, sp, ip, (closure));                     \
        sp = LocalSlot(fp, 0);                                      \
        ip = (closure)->code->slots.data();                         \
    } while (0)

    NEXT();

op_CALLNAME: {
    OPERAND();
    Atom name = static_cast<Atom>(a);
    NEED(3);
    const Value* args = &sp[2];
    if (!CountFits(*args, end_ - &sp[2]))
        goto op_bad;
    SYNC();
    MethodResult m;
    Value receiver;
    ScanWithObjects(ctx, [ctx, name, args, &m, &receiver](const Value& with) {
        m = FindMethod(ctx, with, name, args, true);
        if (m.kind == MethodResult::kNone)
            return false;
        receiver = with;
        return true;
    });
    if (m.kind == MethodResult::kScript) {
        TOP = receiver;
        ENTER_FUNCTION(m.value.c);
        NEXT();
    }
    if (m.kind == MethodResult::kNative) {
        PUSH(m.value);
        SAFE_POINT();
        NEXT();
    }
    goto call;
}
op_GETNAME: {
    OPERAND();
    Atom name = static_cast<Atom>(a);
    SYNC();
    Value v;
    bool found = ScanWithObjects(ctx, [ctx, name, &v](const Value& with) { return GetProperty(ctx, with, name, &v); });
    if (!found)
        goto get_global;
    PUSH(v);
    NEXT();
}
op_ADD2:
    NEED(1);
    TOP.bits += 2;
    NEXT();
op_INC:
    NEED(1);
    TOP.bits += 1;
    NEXT();
op_JNZ:
    JUMP_IF(static_cast<std::uint32_t>(v_.bits) != 0);
    NEXT();
op_JZ:
    JUMP_IF(static_cast<std::uint32_t>(v_.bits) == 0);
    NEXT();
op_THROW: {
    NEED(1);
    Value v = TOP;
    ++sp;
    SYNC();
    ctx->thrown = v;
    if (ctx->handlers.empty() || !ctx->handlers.back().isTry) {
        // Caught by the host: the message buffer takes the text.
        Value text = ToString(ctx, ctx->thrown);
        SetMessage(ctx, StringToAnsi(text.s));
    }
    throw RuntimeError{true};
}
op_ENDTRY: {
    OPERAND();
    auto& handlers = ctx->handlers;
    for (; a > 0 && handlers.size() > handlerBase_ && handlers.back().isTry; --a)
        handlers.pop_back();
    NEXT();
}
op_TRY:
    OPERAND();
    ctx->handlers.push_back({true, sp, ctx->frames.size(), ip + a});
    NEXT();
op_ENDWITH: {
    OPERAND();
    auto& list = ctx->frames.back().withList;
    if (a >= 0 && list.size() >= static_cast<std::size_t>(a))
        list.resize(list.size() - static_cast<std::size_t>(a));
    NEXT();
}
op_WITH:
    NEED(1);
    ctx->frames.back().withList.push_back(TOP);
    ++sp;
    NEXT();
op_ARGN: {
    NEED(1);
    if (TOP.tag != kInteger)
        goto op_bad;
    Value* p = ArgumentSlot(fp, TOP.i);
    if (TOP.i < -2 || TOP.i > end_ - fp)
        goto op_bad;
    FRAME_SLOT(p);
    TOP = *p;
    NEXT();
}
op_ENTER: {
    OPERAND();
    NEED(1);
    if (TOP.tag != kInteger || TOP.i > end_ - fp)
        goto op_bad;
    // n + 2; a negative count (an array literal's) gives no arguments.
    std::int64_t given = TOP.i < 2 ? 2 : TOP.i;
    if (given >= a) {
        ++sp;
        NEXT();
    }
    std::ptrdiff_t m = a - given;
    Value* last = ArgumentSlot(fp, given - 1);  // the last argument's
    if (last >= end_)
        goto op_bad;
    ROOM(m);
    std::memmove(static_cast<void*>(sp + 1 - m), sp + 1, static_cast<std::size_t>(last - sp) * sizeof(Value));
    for (Value* p = last - m + 1; p <= last; ++p)
        *p = Value();
    sp -= m;
    fp -= m;
    Frame& frame = ctx->frames.back();
    frame.fp = fp;
    frame.count = static_cast<std::uint32_t>(given - 2);
    frame.missing = static_cast<std::uint32_t>(m);
    FrameInfoSlot(fp) = Internal(kFrameInfo, static_cast<std::uint64_t>(given) | static_cast<std::uint64_t>(m) << 32);
    ++sp;
    NEXT();
}
op_LOCALS:
    OPERAND();
    if (a < 0)
        goto op_bad;
    if (sp - base_ < a + kStackMargin)
        goto stack_overflow;
    for (; a > 0; --a)
        *sp-- = Value();
    NEXT();
op_DELELEM: {
    NEED(2);
    Value& container = sp[2];
    const Value& key = sp[1];
    SYNC();
    DeleteElement(ctx, container, key);
    ++sp;
    TOP = Value();
    NEXT();
}
op_DELPROP:
    OPERAND();
    NEED(1);
    if (TOP.tag == kObject) {
        SYNC();
        ObjectDelete(ctx, TOP.o, static_cast<Atom>(a));
    }
    TOP = Value();
    NEXT();
op_NEW: {
    NEED(3);
    const Value* args = &sp[2];
    if (!CountFits(*args, end_ - &sp[2]))
        goto op_bad;
    SYNC();
    Value ctor = TOP;
    if (ctor.tag == kNative && ctor.n->cls->construct) {
        Value out;
        ctor.n->cls->construct(ctx, ctor.n->cls, args, &out);
        TOP = out;
        PUSH(Value());
        SAFE_POINT();
        NEXT();
    }
    if (ctor.tag == kFunction) {
        TOP = ConstructedObject(ctx, ctor.c);
        SAFE_POINT();
        ENTER_FUNCTION(ctor.c);
        NEXT();
    }
    NativeClass* cls = ctor.tag == kNative ? nullptr : TypeClass(ctx, ctor.tag);
    if (cls && cls->construct) {
        Value out;
        cls->construct(ctx, cls, args, &out);
        TOP = out;
        PUSH(Value());
        SAFE_POINT();
        NEXT();
    }
    PUSH(Value::Null());
    Warn(ctx, "Warning: invalid constructor");
    NEXT();
}
op_TYPEOF:
    NEED(1);
    SYNC();
    TOP = TypeOf(ctx, TOP);
    SAFE_POINT();
    NEXT();
op_RET:
op_HALT: {
    // HALT leaves the run from any frame; RET returns to the caller unless
    // this is the run's outermost frame.
    bool halt = (ip[-1] & 0xFF) == OP_HALT;
    Value result = sp + 1 < end_ ? TOP : Value();
    if (result.tag == kFrameLink || result.tag == kFrameInfo)
        result = Value();  // no value left on the expression stack
    auto& frames = ctx->frames;
    if (halt || frames.size() - 1 == frameBase_) {
        ctx->result = result;
        Abandon();
        SYNC();
        return;
    }
    Frame& frame = frames.back();
    Value* home = frame.fp + frame.missing;
    if (frame.missing) {
        // Back where the caller laid out this, count and arguments.
        if (home + 2 + frame.count >= end_)
            goto op_bad;
        std::memmove(static_cast<void*>(ArgumentSlot(home, 0)), ArgumentSlot(frame.fp, 0),
                     (frame.count + 2u) * sizeof(Value));
    }
    *home = result;
    sp = home - 1;
    ip = frame.returnTo;
    frames.pop_back();
    fp = frames.back().fp;
    DropStaleHandlers(ctx, handlerBase_);
    NEXT();
}
op_CALL:
call : {
    NEED(2);
    const Value* args = &sp[2];
    if (!CountFits(*args, end_ - &sp[2]))
        goto op_bad;
    Value callee = TOP;
    TOP = Value::Null();
    if (callee.tag == kNative && callee.n->cls->call) {
        SYNC();
        Value out;
        callee.n->cls->call(ctx, callee.n->cls, callee.n->data, &out, args);
        PUSH(out);
        NEXT();
    }
    if (callee.tag == kFunction) {
        ENTER_FUNCTION(callee.c);
        NEXT();
    }
    PUSH(Value());
    SYNC();
    Warn(ctx, "Warning: call a undefined function");
    NEXT();
}
op_JMP:
    OPERAND();
    ip += a;
    NEXT();
op_CALLMETH: {
    OPERAND();
    Atom name = static_cast<Atom>(a);
    NEED(2);
    const Value* args = &sp[2];
    if (!CountFits(*args, end_ - &sp[2]))
        goto op_bad;
    SYNC();
    MethodResult m = FindMethod(ctx, TOP, name, args, false);
    if (m.kind == MethodResult::kScript) {
        ENTER_FUNCTION(m.value.c);
        NEXT();
    }
    if (m.kind == MethodResult::kNative) {
        PUSH(m.value);
        SAFE_POINT();
        NEXT();
    }
    PUSH(Value());
    WarnFormat(ctx, "Warning: unknown method \"%s\"", AtomName(ctx, name));
    NEXT();
}
op_JT:
    JUMP_IF(TRUTHY(v_));
    NEXT();
op_JF:
    JUMP_IF(!TRUTHY(v_));
    NEXT();
op_USHR:
    BINARY(OpUshr(ctx, sp[2], sp[1]));
    NEXT();
op_SHR:
    BINARY(OpShr(ctx, sp[2], sp[1]));
    NEXT();
op_SHL:
    BINARY(OpShl(ctx, sp[2], sp[1]));
    NEXT();
op_BITXOR:
    BINARY(OpBitXor(ctx, sp[2], sp[1]));
    NEXT();
op_BITOR:
    BINARY(OpBitOr(ctx, sp[2], sp[1]));
    NEXT();
op_NOT:
    NEED(1);
    TOP = OpNot(TOP);
    NEXT();
op_BITAND:
    BINARY(OpBitAnd(ctx, sp[2], sp[1]));
    NEXT();
op_NEG:
    NEED(1);
    if (TOP.tag == kFloat) {
        TOP = Value::Float(-TOP.f);
        NEXT();
    }
    if (TOP.tag == kInteger) {
        TOP = Value::Integer(WrapSub(0, TOP.i));
        NEXT();
    }
    SYNC();
    TOP = OpNeg(ctx, TOP);
    NEXT();
op_MOD:
    BINARY(OpMod(ctx, sp[2], sp[1]));
    NEXT();
op_DIV:
    NEED(2);
    // Two numbers: the operator rules give the double quotient unless the
    // divisor is zero or the dividend infinite.
    if (NUMBER_TAG(sp[2].tag) && NUMBER_TAG(sp[1].tag)) {
        double p_ = NUMBER_AS_DOUBLE(sp[2]), q_ = NUMBER_AS_DOUBLE(sp[1]);
        if (q_ != 0 && !std::isinf(p_)) {
            ++sp;
            TOP = Value::Float(p_ / q_);
            NEXT();
        }
    }
    BINARY(OpDiv(ctx, sp[2], sp[1]));
    NEXT();
op_MUL:
    ARITHMETIC(WrapMul, *, MulSlow, false);
    NEXT();
op_ADD:
    ARITHMETIC(WrapAdd, +, AddSlow, true);
    NEXT();
op_SUB:
    ARITHMETIC(WrapSub, -, SubSlow, false);
    NEXT();
op_STRICTNE:
    BINARY(Value::Boolean(!StrictEquals(sp[2], sp[1])));
    NEXT();
op_STRICTEQ:
    BINARY(Value::Boolean(StrictEquals(sp[2], sp[1])));
    NEXT();
op_GE:
    COMPARE(Relation::kGreaterEqual, >=);
    NEXT();
op_LE:
    COMPARE(Relation::kLessEqual, <=);
    NEXT();
op_GT:
    COMPARE(Relation::kGreater, >);
    NEXT();
op_LT:
    COMPARE(Relation::kLess, <);
    NEXT();
op_NE:
    LOOSE_EQUALS(!);
    NEXT();
op_EQ:
    LOOSE_EQUALS();
    NEXT();
op_NEXTELEM:
    NEED(2);
    SYNC();
    NextElement(ctx, sp[2], sp[1]);
    NEXT();
op_SETELEM:
    NEED(3);
    if (sp[2].tag == kArray && sp[1].tag == kInteger && sp[1].i >= 0 && sp[1].i < sp[2].a->length) {
        // Overwriting an element: nothing is allocated, no safe point is due.
        if (Value* element = ArrayGet(sp[2].a, sp[1].i)) {
            *element = sp[3];
            sp += 3;
            NEXT();
        }
    }
    SYNC();
    SetElement(ctx, sp[3], sp[2], sp[1]);
    sp += 3;
    SAFE_POINT();
    NEXT();
op_GETELEM: {
    NEED(2);
    if (sp[2].tag == kArray && sp[1].tag == kInteger && sp[1].i >= 0 && sp[1].i < sp[2].a->length) {
        Value* element = ArrayGet(sp[2].a, sp[1].i);
        ++sp;
        TOP = element ? *element : Value();
        NEXT();
    }
    SYNC();
    Value v = GetElement(ctx, sp[2], sp[1]);
    ++sp;
    TOP = v;
    NEXT();
}
op_SETPROP:
    OPERAND();
    NEED(2);
    SYNC();
    SetProperty(ctx, sp[1], static_cast<Atom>(a), sp[2]);
    sp += 2;
    SAFE_POINT();
    NEXT();
op_GETPROP: {
    OPERAND();
    NEED(1);
    SYNC();
    Value v;
    if (!GetProperty(ctx, TOP, static_cast<Atom>(a), &v))
        WarnFormat(ctx, "Warning: using undefined property \"%s\"", AtomName(ctx, static_cast<Atom>(a)));
    TOP = v;
    NEXT();
}
op_SETLOCAL: {
    OPERAND();
    NEED(1);
    Value* p = LocalSlot(fp, a);
    FRAME_SLOT(p);
    *p = TOP;
    ++sp;
    NEXT();
}
op_GETLOCAL: {
    OPERAND();
    Value* p = LocalSlot(fp, a);
    FRAME_SLOT(p);
    PUSH(*p);
    NEXT();
}
op_SETARG: {
    OPERAND();
    NEED(1);
    Value* p = ArgumentSlot(fp, a);
    FRAME_SLOT(p);
    *p = TOP;
    ++sp;
    NEXT();
}
op_GETARG: {
    OPERAND();
    Value* p = ArgumentSlot(fp, a);
    FRAME_SLOT(p);
    PUSH(*p);
    NEXT();
}
op_SETGLOBAL: {
    OPERAND();
    NEED(1);
    Value v = TOP;
    ++sp;
    if (v.tag == kUndefined)
        v.bits = 0;  // an assigned undefined no longer names its Atom
    ctx->globals[static_cast<Atom>(a)] = v;
    NEXT();
}
op_GETGLOBAL:
    OPERAND();
get_global : {
    Value v = ctx->globals[static_cast<Atom>(a)];
    PUSH(v);
    if (v.tag == kUndefined && (ctx->options & kOptionWarnUndefined)) {
        SYNC();
        WarnFormat(ctx, "Warning: using undefined variable \"%s\"", AtomName(ctx, static_cast<Atom>(a)));
    }
    NEXT();
}
op_PUSHINT:
    OPERAND();
    PUSH(Value::Integer(a));
    NEXT();
op_PUSH3:
    PUSH(Value::Integer(3));
    NEXT();
op_PUSH2:
    PUSH(Value::Integer(2));
    NEXT();
op_PUSH1:
    PUSH(Value::Integer(1));
    NEXT();
op_PUSH0:
    PUSH(Value::Integer(0));
    NEXT();
op_PUSHUNDEF:
    PUSH(Value());
    NEXT();
op_PUSHFALSE:
    PUSH(Value::Boolean(false));
    NEXT();
op_PUSHTRUE:
    PUSH(Value::Boolean(true));
    NEXT();
op_PUSHNULL:
    PUSH(Value::Null());
    NEXT();
op_PUSHCONST:
    OPERAND();
    PUSH(ctx->constants[static_cast<std::uint32_t>(a)]);
    NEXT();
op_ROLL: {
    OPERAND();
    if (a >= 2) {
        NEED(a);
        Value v = sp[1];
        std::memmove(static_cast<void*>(sp + 1), sp + 2, static_cast<std::size_t>(a - 1) * sizeof(Value));
        sp[a] = v;
    } else if (a <= -2) {
        NEED(-a);
        Value v = sp[-a];
        std::memmove(static_cast<void*>(sp + 2), sp + 1, static_cast<std::size_t>(-a - 1) * sizeof(Value));
        sp[1] = v;
    }
    NEXT();
}
op_SWAP: {
    NEED(2);
    Value v = sp[1];
    sp[1] = sp[2];
    sp[2] = v;
    NEXT();
}
op_STOREDROP:
    OPERAND();
    if (a < 0)
        goto op_bad;
    NEED(a + 1);
    sp[a + 1] = sp[1];
    sp += a;
    NEXT();
op_DROP:
    OPERAND();
    if (a < 0)
        goto op_bad;
    NEED(a);
    sp += a;
    NEXT();
op_POP:
    NEED(1);
    ++sp;
    NEXT();
op_DUP:
    NEED(1);
    PUSH(TOP);
    NEXT();
op_NOP:
    NEXT();
op_IDLE:
    SYNC();
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
op_SETNAME: {
    OPERAND();
    Atom name = static_cast<Atom>(a);
    NEED(1);
    SYNC();
    const Value& value = TOP;
    bool set = ScanWithObjects(ctx, [ctx, name, &value](const Value& with) {
        bool written = SetExistingProperty(ctx, with, name, value);
        AfterSafePoint(ctx);
        return written;
    });
    Value v = TOP;
    ++sp;
    if (!set) {
        if (v.tag == kUndefined)
            v.bits = 0;
        ctx->globals[name] = v;
    }
    NEXT();
}
op_DELNAME: {
    OPERAND();
    Atom name = static_cast<Atom>(a);
    NEED(1);
    SYNC();
    ScanWithObjects(ctx, [ctx, name](const Value& with) {
        Value found;
        if (with.tag != kObject || !ObjectGet(ctx, with.o, name, &found))
            return false;
        ObjectDelete(ctx, with.o, name);
        return true;
    });
    TOP = Value();
    NEXT();
}
op_FREEGLOBAL:
    OPERAND();
    NEED(1);
    SYNC();
    FreeNative(ctx->globals[static_cast<Atom>(a)]);
    TOP = Value();
    NEXT();
op_FREELOCAL: {
    OPERAND();
    NEED(1);
    Value* p = LocalSlot(fp, a);
    FRAME_SLOT(p);
    SYNC();
    FreeNative(*p);
    TOP = Value();
    NEXT();
}
op_FREEARG: {
    OPERAND();
    NEED(1);
    Value* p = ArgumentSlot(fp, a);
    FRAME_SLOT(p);
    SYNC();
    FreeNative(*p);
    TOP = Value();
    NEXT();
}
// Fused instructions (see fused.h). ip is at the first instruction's operand.
// Each finds its right operand, then the shared part runs the operation on two
// integers or two numbers as doubles; anything else does what the first
// instruction, GETLOCAL, does. Until the result is stored nothing has changed,
// so that fallback may come at any point before.
op_fused_local_local:
    fusedRightSlot = LocalSlot(fp, static_cast<std::int32_t>(ip[2]));
    if (!InStack(fusedRightSlot))
        goto op_GETLOCAL;
    goto fused_two_values;
op_fused_local_arg:
    fusedRightSlot = ArgumentSlot(fp, static_cast<std::int32_t>(ip[2]));
    if (!InStack(fusedRightSlot))
        goto op_GETLOCAL;
    goto fused_two_values;
op_fused_local_const:
    fusedRightSlot = &ctx->constants[ip[2]];
fused_two_values: {
    // Two integers, or two numbers as doubles; anything else unfused.
    const Value* left = LocalSlot(fp, static_cast<std::int32_t>(ip[0]));
    const Value* right = fusedRightSlot;
    if (!InStack(left))
        goto op_GETLOCAL;
    fusedOp = ip + 3;
    if (left->tag == kInteger && right->tag == kInteger) {
        fusedLeft = left->i;
        fusedRight = right->i;
        goto fused_integer_operation;
    }
    if (!NUMBER_TAG(left->tag) || !NUMBER_TAG(right->tag))
        goto op_GETLOCAL;
    fusedLeftFloat = NUMBER_AS_DOUBLE(*left);
    fusedRightFloat = NUMBER_AS_DOUBLE(*right);
    goto fused_float_operation;
}
op_fused_local_small: {
    Value* left = LocalSlot(fp, static_cast<std::int32_t>(ip[0]));
    if (!InStack(left) || !NUMBER_TAG(left->tag))
        goto op_GETLOCAL;
    fusedRight = OP_PUSH0 - static_cast<std::int32_t>(ip[1] & 0xFF);
    fusedOp = ip + 2;
    if (left->tag == kInteger) {
        fusedLeft = left->i;
        goto fused_integer_operation;
    }
    fusedLeftFloat = left->f;
    fusedRightFloat = static_cast<double>(fusedRight);
    goto fused_float_operation;
}
op_fused_increment: {
    Value* local = LocalSlot(fp, static_cast<std::int32_t>(ip[0]));
    if (!InStack(local) || local->tag != kInteger)
        goto op_GETLOCAL;
    local->i = WrapAdd(local->i, 1);
    ip += 5;  // the operand, PUSH1, ADD, SETLOCAL and its operand
    NEXT();
}
op_fused_element: {
    Value* array = LocalSlot(fp, static_cast<std::int32_t>(ip[0]));
    Value* index = LocalSlot(fp, static_cast<std::int32_t>(ip[2]));
    if (!InStack(array) || !InStack(index) || array->tag != kArray || index->tag != kInteger || index->i < 0 ||
        index->i >= array->a->length)
        goto op_GETLOCAL;
    Value* element = ArrayGet(array->a, index->i);
    ip += 4;  // the operand, GETLOCAL, its operand, GETELEM
    PUSH(element ? *element : Value());
    NEXT();
}
op_fused_set_element: {
    // Overwriting an element only: a new one may allocate, which needs the
    // safe point of the unfused SETELEM.
    Value* array = LocalSlot(fp, static_cast<std::int32_t>(ip[0]));
    Value* index = LocalSlot(fp, static_cast<std::int32_t>(ip[2]));
    if (sp + 1 >= end_ || !InStack(array) || !InStack(index) || array->tag != kArray || index->tag != kInteger ||
        index->i < 0 || index->i >= array->a->length)
        goto op_GETLOCAL;
    Value* element = ArrayGet(array->a, index->i);
    if (!element)
        goto op_GETLOCAL;
    *element = TOP;
    ++sp;
    ip += 4;  // the operand, GETLOCAL, its operand, SETELEM
    NEXT();
}
// fusedOp: the operation's slot. An arithmetic result may go straight into a
// SETLOCAL after it, a comparison straight into a JZ or JF or a "&&".
fused_integer_operation: {
    const std::int64_t x = fusedLeft, y = fusedRight;
    switch (*fusedOp & 0xFF) {
    case OP_ADD: fusedResult = Value::Integer(WrapAdd(x, y)); goto fused_result;
    case OP_SUB: fusedResult = Value::Integer(WrapSub(x, y)); goto fused_result;
    case OP_MUL: fusedResult = Value::Integer(WrapMul(x, y)); goto fused_result;
    case OP_MOD:
        if (y == 0 || y == -1)  // NaN and 0: the unfused operation decides
            goto op_GETLOCAL;
        fusedResult = Value::Integer(x % y);
        goto fused_result;
    case OP_BITAND: fusedResult = Value::Integer(x & y); goto fused_result;
    case OP_BITOR: fusedResult = Value::Integer(x | y); goto fused_result;
    case OP_BITXOR: fusedResult = Value::Integer(x ^ y); goto fused_result;
    case OP_LT: fusedCondition = x < y; goto fused_condition;
    case OP_LE: fusedCondition = x <= y; goto fused_condition;
    case OP_GT: fusedCondition = x > y; goto fused_condition;
    default: fusedCondition = x >= y; goto fused_condition;  // GE
    }
}
fused_float_operation: {
    // A NaN result goes unfused: the slow path decides between a NaN float
    // and the NaN value.
    const double x = fusedLeftFloat, y = fusedRightFloat;
    double r;
    switch (*fusedOp & 0xFF) {
    case OP_ADD: r = x + y; break;
    case OP_SUB: r = x - y; break;
    case OP_MUL: r = x * y; break;
    case OP_LT: fusedCondition = x < y; goto fused_condition;
    case OP_LE: fusedCondition = x <= y; goto fused_condition;
    case OP_GT: fusedCondition = x > y; goto fused_condition;
    case OP_GE: fusedCondition = x >= y; goto fused_condition;
    default: goto op_GETLOCAL;  // MOD and the bit operations: integers only
    }
    if (r != r)
        goto op_GETLOCAL;
    fusedResult = Value::Float(r);
    goto fused_result;
}
fused_condition: {
    const std::uint32_t* q = fusedOp;
    const bool condition = fusedCondition;
    if ((q[1] & 0xFF) == OP_JZ || (q[1] & 0xFF) == OP_JF) {
        ip = q + 3;
        if (!condition)
            ip += static_cast<std::int32_t>(q[2]);
        NEXT();
    }
    if ((q[1] & 0xFF) == OP_DUP && (q[2] & 0xFF) == OP_JZ && (q[4] & 0xFF) == OP_POP) {
        // "&&": true goes on behind the POP; false jumps, the value kept.
        if (condition) {
            ip = q + 5;
            NEXT();
        }
        ip = q + 4 + static_cast<std::int32_t>(q[3]);
        PUSH(Value::Boolean(false));
        NEXT();
    }
    ip = q + 1;
    PUSH(Value::Boolean(condition));
    NEXT();
}
fused_result: {
    const std::uint32_t* q = fusedOp;
    if ((q[1] & 0xFF) == OP_SETLOCAL) {
        Value* target = LocalSlot(fp, static_cast<std::int32_t>(q[2]));
        if (InStack(target)) {
            *target = fusedResult;
            ip = q + 3;
            NEXT();
        }
    }
    ip = q + 1;
    PUSH(fusedResult);
    NEXT();
}
op_bad:
    SYNC();
    BadBytecode(ctx);
stack_overflow:
    SYNC();
    StackOverflow(ctx);

#undef NEXT
#undef OPERAND
#undef SYNC
#undef NEED
#undef ROOM
#undef PUSH
#undef TOP
#undef SAFE_POINT
#undef BINARY
#undef JUMP_IF
#undef FRAME_SLOT
#undef ENTER_FUNCTION
#undef COMPARE
#undef ARITHMETIC
#undef FLOAT_ARITHMETIC
#undef NUMBER_TAG
#undef NUMBER_AS_DOUBLE
#undef TRUTHY
}

// Counts the runs in progress: only the end of the outermost collects in full.
class RunScope {
public:
    explicit RunScope(Context* ctx) : ctx_(ctx) { ++ctx_->runDepth; }
    ~RunScope() { --ctx_->runDepth; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    Context* ctx_;
};

} // namespace

void RunCode(Context* ctx, const Value* self, CodeObject* code, const Value* args)
{
    if (!args)
        args = kNoArguments;
    RunScope run(ctx);
    Value* const entrySp = ctx->sp;
    Value* const base = ctx->stack.get();
    std::int64_t count = args[0].tag == kInteger && args[0].i > 0 ? args[0].i : 0;
    // The function, the arguments, the count, this and the frame.
    if (entrySp - base < count + 7 + kStackMargin)
        StackOverflow(ctx);

    Value fn = NewFunction(ctx, code);
    Value* sp = entrySp;
    *sp-- = fn;
    for (std::int64_t i = count; i >= 1; --i)
        *sp-- = args[i];
    *sp-- = Value::Integer(count);
    *sp-- = self ? *self : Value::Null();
    ctx->sp = sp;
    std::size_t frameBase = ctx->frames.size();
    std::size_t handlerBase = ctx->handlers.size();
    Value* fp = PushFrame(ctx, sp, nullptr, fn.c);

    Interpreter interpreter(ctx, frameBase, handlerBase);
    interpreter.Execute({LocalSlot(fp, 0), fp, code->slots.data()});
    ctx->sp = entrySp;
    // Only the end of the outermost run collects unconditionally: values that
    // native code holds across a nested run must survive it.
    if (ctx->runDepth == 1)
        Collect(ctx);
    else
        SafePoint(ctx);
}

bool CallFunctionValue(Context* ctx, const Value* self, const Value& callee, const Value* args)
{
    if (callee.tag != kFunction) {
        SetMessage(ctx, "Warning: call a undefined function");
        return false;
    }
    return Protected(ctx, [&] { RunCode(ctx, self, callee.c->code, args); });
}

} // namespace zelph

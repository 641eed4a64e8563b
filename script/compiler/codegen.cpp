/*
 * Turns the parsed function list and main list into doubly linked lists of instruction records,
 * one code unit at a time, and hands each finished list to the unitDone callback. For a function,
 * Function binds parameters to argument slots, emits a prologue ending in ENTER, builds an
 * arguments object when the function uses it, generates the body, and appends a return of
 * undefined. MainUnit does the same for top-level code under ".main" and keeps the final
 * expression's value as the result. Local-slot demand is counted twice: statically from
 * declarations by SlotCount and dynamically by the scopes' high water. FixLocals takes the larger
 * of the two and inserts LOCALS after the entry or ENTER record. FinishUnit then clears the list
 * and rewinds the unit arena, so no record or constant may be kept past the callback.
 */
#include "script/compiler/codegen.h"

#include "script/compiler/codegen_internal.h"
#include "script/compiler/diagnostics.h"

#include <algorithm>
#include <cstdint>

namespace zelph {

namespace {

// Only 8- and 16-bit operands are range-checked; every other operand kind accepts any int. For
// example, 200 fails for a kI8 operand, whose maximum is 127.
bool FitsOperand(int opcode, int value)
{
    switch (InfoOf(static_cast<std::uint8_t>(opcode)).operand) {
    case Operand::kI8: return value >= INT8_MIN && value <= INT8_MAX;
    case Operand::kI16: return value >= INT16_MIN && value <= INT16_MAX;
    default: return true;
    }
}

// Locals that a statement declares directly, for LOCALS.
int DeclaredBy(const Node* s)
{
    if (!s)
        return 0;
    // Only a var whose op flag is zero counts, by its declarator count, so `if (x) var a, b;` adds
    // 2 to the if statement's count, while a top-level var adds nothing.
    auto var = [](const Node* n) { return n && n->kind == N_VAR && !n->op ? n->count : 0; };
    switch (s->kind) {
    case N_VAR: return var(s);
    case N_IF: return var(s->b) + var(s->c);
    case N_WHILE:
    case N_DO:
    case N_WITH: return var(s->b);
    case N_FOR: return var(s->e);
    case N_FOR_IN: return var(s->d);
    // A try statement takes one slot when it has catch clauses, plus any var that stands directly
    // as its try block.
    case N_TRY: return (s->b ? 1 : 0) + var(s->a);
    default: return 0;
    }
}

} // namespace

// What a single statement's nested statements need.
static int Nested(CodeGen& g, const Node* s)
{
    if (!s)
        return 0;
    switch (s->kind) {
    case N_BLOCK: return g.SlotCount(s->a);
    case N_IF: {
        int most = 0;
        // Branches of an else-if chain never run together, so they share slots: the maximum is
        // taken, not the sum. The loop ends at the final else, which may be null, and that else is
        // measured after the loop.
        for (; s && s->kind == N_IF; s = s->c)  // along an else-if chain
            most = std::max(most, Nested(g, s->b));
        return std::max(most, Nested(g, s));
    }
    case N_WHILE:
    case N_DO:
    case N_WITH: return Nested(g, s->b);
    // The for statement's own declarators take s->count slots on top of what its body needs.
    case N_FOR: return s->count + Nested(g, s->e);
    case N_FOR_IN: return (s->a ? 1 : 0) + Nested(g, s->d);
    case N_TRY: {
        // The try block, the finally block and each catch body get the largest need among them.
        int most = std::max(Nested(g, s->a), Nested(g, s->c));
        for (const Node* c = s->b; c; c = c->next)
            most = std::max(most, Nested(g, c->b));
        return most;
    }
    case N_SWITCH: {
        int most = 0;
        for (const Node* c = s->b; c; c = c->next)
            most = std::max(most, g.SlotCount(c->b));
        return most;
    }
    // A label contributes nothing in DeclaredBy, so the statement it labels has its direct
    // declarations counted here.
    case N_LABEL: return DeclaredBy(s->a) + Nested(g, s->a);
    default: return 0;
    }
}

int CodeGen::NewLocal(int line)
{
    // The check is made on the high water before the new slot is taken.
    if (scopes_.HighWater() >= kMaxLocals)
        ReportError(s_, line, "too many local variables (at most %d)", kMaxLocals);
    return scopes_.NewSlot();
}

void CodeGen::StoreDrop(int count, int line)
{
    // STOREDROP's count is 8-bit. A longer one is made of several: each moves
    // the top further down by its count, so together they move it by the sum.
    while (count > INT8_MAX) {
        EmitInt(OP_STOREDROP, INT8_MAX, line);
        count -= INT8_MAX;
    }
    // For example, a count of 300 emits STOREDROP 127, STOREDROP 127 and then STOREDROP 46.
    EmitInt(OP_STOREDROP, count, line);
}

// Direct declarations of the list's statements add up, while nested statements need only the
// largest among them. Example: `var a; var b, c; if (x) { var d; }` gives 3 direct and 1 nested,
// so 4.
int CodeGen::SlotCount(const Node* list)
{
    int direct = 0, nested = 0;
    for (const Node* s = list; s; s = s->next) {
        direct += DeclaredBy(s);
        nested = std::max(nested, Nested(*this, s));
    }
    return direct + nested;
}

Instr* CodeGen::Emit(int opcode, int line)
{
    Instr* i = s_.NewInUnit<Instr>();
    i->opcode = opcode;
    i->line = line;
    // Codes at or above kEntryLabel are pseudo-records that get no encoded size or stack effect.
    if (opcode < kEntryLabel) {
        i->size = EncodedSize(InfoOf(static_cast<std::uint8_t>(opcode)).operand);
        i->effect = StackEffect(static_cast<std::uint8_t>(opcode), 0);
    }
    // This flag stays set once any SETLOCAL is emitted in the unit, and FinishUnit clears it.
    s_.unitStoresLocals = s_.unitStoresLocals || opcode == OP_SETLOCAL;
    i->prev = s_.last;
    if (s_.last)
        s_.last->next = i;
    else
        s_.first = i;
    s_.last = i;
    return i;
}

Instr* CodeGen::EmitInt(int opcode, int value, int line)
{
    // Counts of the source are checked where they are known; this catches the
    // counts of nested statements that break, continue and return leave.
    if (!FitsOperand(opcode, value)) {
        switch (opcode) {
        case OP_ENDTRY: ReportError(s_, line, "too many nested try statements");
        case OP_ENDWITH: ReportError(s_, line, "too many nested with statements");
        case OP_DROP: ReportError(s_, line, "break or continue leaves too many nested statements");
        default: ReportError(s_, line, "operand out of range");
        }
    }
    Instr* i = Emit(opcode, line);
    i->arg = Instr::Arg::kInt;
    i->value = value;
    // The effect is recomputed with the real operand, because StackEffect takes it into account;
    // STOREDROP's count, for example, varies.
    i->effect = StackEffect(static_cast<std::uint8_t>(opcode), value);
    return i;
}

Instr* CodeGen::EmitName(int opcode, const char* name, int line)
{
    Instr* i = Emit(opcode, line);
    i->arg = Instr::Arg::kName;
    i->name = name;
    return i;
}

Instr* CodeGen::EmitConstant(int opcode, const Constant* c, int line)
{
    Instr* i = Emit(opcode, line);
    i->arg = Instr::Arg::kConstant;
    i->constant = c;
    return i;
}

Instr* CodeGen::EmitJump(int opcode, Instr* label, int line)
{
    Instr* i = Emit(opcode, line);
    i->arg = Instr::Arg::kLabel;
    i->target = label;
    // Each jump increments its target label's reference count.
    ++label->references;
    return i;
}

// The label is not linked into the list until Place is called. Its value is taken from
// labelCounter, which FinishUnit does not reset.
Instr* CodeGen::NewLabel()
{
    Instr* label = s_.NewInUnit<Instr>();
    label->opcode = kJumpLabel;
    label->value = s_.labelCounter++;
    return label;
}

void CodeGen::Place(Instr* label)
{
    label->prev = s_.last;
    if (s_.last)
        s_.last->next = label;
    else
        s_.first = label;
    s_.last = label;
}

void CodeGen::PushCount(int n, int line)
{
    static const int small[] = {OP_PUSH0, OP_PUSH1, OP_PUSH2, OP_PUSH3};
    // Counts 0 to 3 use dedicated opcodes without an operand. Other counts go through EmitInt,
    // whose operand check may report them.
    if (n >= 0 && n <= 3)
        Emit(small[n], line);
    else
        EmitInt(OP_PUSHINT, n, line);
}

void CodeGen::PushInteger(std::int64_t v, int line)
{
    if (v >= 0 && v <= 3) {
        PushCount(static_cast<int>(v), line);
        return;
    }
    Constant* c = s_.NewInUnit<Constant>();
    c->kind = Constant::kInteger;
    c->integer = v;
    EmitConstant(OP_PUSHCONST, c, line);
}

void CodeGen::FalseJump(const Node* condition, Instr* label, int line)
{
    // JZ is chosen only when strictJumps is set and the condition's static type is known to be
    // boolean; otherwise the opcode is JF.
    EmitJump(s_.strictJumps && condition->type == kBoolean ? OP_JZ : OP_JF, label, line);
}

void CodeGen::TrueJump(const Node* condition, Instr* label, int line)
{
    EmitJump(s_.strictJumps && condition->type == kBoolean ? OP_JNZ : OP_JT, label, line);
}

bool CodeGen::InWith() const
{
    // Any open jump context with a with depth is enough to make unresolved names be accessed by
    // name rather than as globals.
    for (const JumpContext& c : contexts_)
        if (c.withDepth > 0)
            return true;
    return false;
}

void CodeGen::NameAccess(const Node* name, int globalOp, int byNameOp, int argOp, int localOp, int line)
{
    // Names found in scope use slot opcodes: parameters have argument slots numbered from 2 (see
    // Function), and locals have their own slots.
    if (const Symbol* sym = scopes_.Lookup(name->text)) {
        if (sym->kind == Symbol::kArgument)
            EmitInt(argOp, sym->slot, line);
        else
            EmitInt(localOp, sym->slot, line);
        return;
    }
    EmitName(InWith() ? byNameOp : globalOp, name->text, line);
}

void CodeGen::Load(const Node* target)
{
    switch (target->kind) {
    case N_NAME:
        NameAccess(target, OP_GETGLOBAL, OP_GETNAME, OP_GETARG, OP_GETLOCAL, target->line);
        return;
    case N_MEMBER:
        Expression(target->a);
        EmitName(OP_GETPROP, target->text, target->line);
        return;
    case N_INDEX:
        Expression(target->a);
        Expression(target->b);
        Emit(OP_GETELEM, target->line);
        return;
    default:
        Expression(target);  // not assignable: its value, nothing stored (Store warns)
        return;
    }
}

// The value is already on the stack. For members and indexes, the object and key expressions are
// generated again here, after the value.
void CodeGen::Store(const Node* target, int line)
{
    switch (target->kind) {
    case N_NAME:
        NameAccess(target, OP_SETGLOBAL, OP_SETNAME, OP_SETARG, OP_SETLOCAL, target->line);
        return;
    case N_MEMBER:
        Expression(target->a);
        EmitName(OP_SETPROP, target->text, target->line);
        return;
    case N_INDEX:
        Expression(target->a);
        Expression(target->b);
        Emit(OP_SETELEM, target->line);
        return;
    default:
        // The value to store is dropped, so the stack stays balanced.
        ReportWarning(s_, line, "invalid assignment target");
        Emit(OP_POP, line);
        return;
    }
}

void CodeGen::Statements(const Node* first)
{
    for (const Node* s = first; s; s = s->next)
        Statement(s);
}

void CodeGen::Function(const Node* f)
{
    scopes_.Push();
    int parameters = 0;
    for (const Node* p = f->a; p; p = p->next) {
        if (parameters == kMaxParameters)
            ReportError(s_, p->line, "too many parameters (at most %d)", kMaxParameters);
        // Parameters take argument slots 2, 3 and so on: in function(a, b), a is slot 2 and b is
        // slot 3. Slot 0 is read for `this`.
        scopes_.Define(p->text, Symbol::kArgument, 2 + parameters++, p->line);
    }
    EmitName(kEntryLabel, f->text, f->line);
    const int body = f->line2;
    EmitInt(OP_GETARG, 1, body);
    Emit(OP_ADD2, body);
    // The ENTER record is kept so that FixLocals can put LOCALS directly after it.
    Instr* enter = EmitInt(OP_ENTER, parameters + 2, body);
    const bool usesArguments = f->op != 0;
    // Resetting here means the high water counts only this function's slots, starting with the
    // arguments local.
    scopes_.ResetHighWater();
    if (usesArguments) {
        int c = NewLocal(body);
        scopes_.Define("arguments", Symbol::kLocal, c, body);
        // Zero constructor arguments, Object, NEW, SWAP and STOREDROP 2 make an empty object, the
        // same sequence that object literals use.
        PushCount(0, body);
        EmitName(OP_GETGLOBAL, "Object", body);
        Emit(OP_NEW, body);
        Emit(OP_SWAP, body);
        EmitInt(OP_STOREDROP, 2, body);
        EmitInt(OP_SETLOCAL, c, body);
        // The counter stays on the stack through the loop, which runs while it is below argument
        // slot 1. At done it becomes the length property: for a call with two arguments, elements
        // 0 and 1 are copied from argument slots 2 and 3, and length is 2.
        PushCount(0, body);
        Instr* loop = NewLabel();
        Instr* done = NewLabel();
        Place(loop);
        Emit(OP_DUP, body);
        EmitInt(OP_GETARG, 1, body);
        Emit(OP_GE, body);
        EmitJump(OP_JNZ, done, body);
        Emit(OP_DUP, body);
        Emit(OP_DUP, body);
        Emit(OP_ADD2, body);
        Emit(OP_ARGN, body);
        Emit(OP_SWAP, body);
        // The value, the object and then the key are the order SETELEM takes, as in Store.
        EmitInt(OP_GETLOCAL, c, body);
        Emit(OP_SWAP, body);
        Emit(OP_SETELEM, body);
        Emit(OP_INC, body);
        EmitJump(OP_JMP, loop, body);
        Place(done);
        EmitInt(OP_GETLOCAL, c, body);
        EmitName(OP_SETPROP, "length", body);
        // The callee is read as a global under the function's internal name.
        EmitName(OP_GETGLOBAL, f->text, body);
        EmitInt(OP_GETLOCAL, c, body);
        EmitName(OP_SETPROP, "callee", body);
    }
    Statements(f->b);
    // An empty body is one N_ITEM the parser marks; it stands for no statement.
    int line = f->line;
    for (const Node* s = f->b; s; s = s->next)
        line = s->kind == N_ITEM && s->line2 == -1 ? f->line : s->line;
    // The implicit return of undefined is emitted at the line of the last statement.
    Emit(OP_PUSHUNDEF, line);
    Emit(OP_RET, line);
    // The scope is popped first, but its high water still counts in FixLocals.
    scopes_.Pop();
    FixLocals(enter, SlotCount(f->b) + (usesArguments ? 1 : 0), body);
}

void CodeGen::FixLocals(Instr* after, int declared, int line)
{
    // Nothing is inserted when neither count needs a slot. The record is built by hand because
    // Emit can only append.
    int n = std::max(declared, scopes_.HighWater());
    if (n <= 0)
        return;
    if (n > kMaxLocals)
        ReportError(s_, line, "too many local variables (at most %d)", kMaxLocals);
    Instr* locals = s_.NewInUnit<Instr>();
    locals->opcode = OP_LOCALS;
    locals->line = line;
    locals->size = EncodedSize(InfoOf(OP_LOCALS).operand);
    locals->arg = Instr::Arg::kInt;
    locals->value = n;
    locals->effect = StackEffect(OP_LOCALS, n);
    locals->prev = after;
    locals->next = after->next;
    if (after->next)
        after->next->prev = locals;
    else
        s_.last = locals;
    after->next = locals;
}

void CodeGen::FinishUnit(bool moreUnits)
{
    // The callback sees the whole list. Afterwards every record and constant allocated with
    // NewInUnit is released.
    unitDone_(moreUnits);
    s_.first = s_.last = nullptr;
    s_.unitStoresLocals = false;
    s_.unitArena.Rewind();
}

void CodeGen::FunctionUnit(const Node* f, bool moreUnits)
{
    Function(f);
    FinishUnit(moreUnits);
}

void CodeGen::MainUnit(bool afterFunctions)
{
    // An empty main list produces no unit, which matches Generate passing false to the last
    // function.
    if (!s_.main.first)
        return;
    Instr* entry = EmitName(kEntryLabel, ".main", s_.main.first->line);
    scopes_.ResetHighWater();
    Statements(s_.main.first);
    FixLocals(entry, SlotCount(s_.main.first), s_.main.first->line);
    // The value of a final expression statement stays as the run's result: its
    // POP goes when it is the very last record. (Not when a label follows it:
    // jumps to that label arrive without the value.) Otherwise the result is
    // undefined, pushed at the line of the last instruction (labels have none),
    // or at line 0 when there is no code at all.
    if (s_.last->opcode == OP_POP) {
        s_.last = s_.last->prev;
        s_.last->next = nullptr;
    } else if (s_.last == entry && !afterFunctions) {
        Emit(OP_PUSHUNDEF, 0);
    } else {
        const Instr* last = s_.last;
        // The search for a line stops at the entry record, so it terminates even when only labels
        // follow it.
        while (last != entry && last->IsLabel())
            last = last->prev;
        Emit(OP_PUSHUNDEF, last->line);
    }
    FinishUnit(false);
}

void CodeGen::Generate()
{
    for (const Node* f = s_.functions.first; f; f = f->next)
        FunctionUnit(f, f->next || s_.main.first);
    MainUnit(s_.functions.first != nullptr);
}

void GenerateCode(CompilerState& state, const UnitDone& unitDone)
{
    CodeGen(state, unitDone).Generate();
}

UnitGenerator::UnitGenerator(CompilerState& state, const UnitDone& unitDone)
    : gen_(std::make_unique<CodeGen>(state, unitDone))
{
}

// The destructor is defined here, where CodeGen is a complete type, as unique_ptr's deleter
// requires.
UnitGenerator::~UnitGenerator() = default;

void UnitGenerator::Function(const Node* f, bool moreUnits)
{
    gen_->FunctionUnit(f, moreUnits);
}

void UnitGenerator::Main(bool afterFunctions)
{
    gen_->MainUnit(afterFunctions);
}

} // namespace zelph

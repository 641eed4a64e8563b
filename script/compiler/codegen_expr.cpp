// Expressions.
#include "script/compiler/codegen_internal.h"

namespace zelph {
namespace {

// Maps an operator token of a binary node to its opcode. The logical operators are handled by
// CloseLink, and unknown tokens map to OP_NOP.
int BinaryOpcode(int op)
{
    switch (op) {
    case '&': return OP_BITAND;
    case '^': return OP_BITXOR;
    case '|': return OP_BITOR;
    case TK_EQ: return OP_EQ;
    case TK_NE: return OP_NE;
    case TK_STRICT_EQ: return OP_STRICTEQ;
    case TK_STRICT_NE: return OP_STRICTNE;
    case '<': return OP_LT;
    case '>': return OP_GT;
    case TK_LE: return OP_LE;
    case TK_GE: return OP_GE;
    case TK_SHL: return OP_SHL;
    case TK_SHR: return OP_SHR;
    case TK_USHR: return OP_USHR;
    case '*': return OP_MUL;
    case '/': return OP_DIV;
    case '%': return OP_MOD;
    case '+': return OP_ADD;
    case '-': return OP_SUB;
    default: return OP_NOP;
    }
}

// Maps a compound-assignment token to the operation applied between the loaded value and the
// right-hand value.
int CompoundOpcode(int op)
{
    switch (op) {
    case TK_MUL_ASSIGN: return OP_MUL;
    case TK_DIV_ASSIGN: return OP_DIV;
    case TK_MOD_ASSIGN: return OP_MOD;
    case TK_ADD_ASSIGN: return OP_ADD;
    case TK_SUB_ASSIGN: return OP_SUB;
    case TK_AND_ASSIGN: return OP_BITAND;
    case TK_XOR_ASSIGN: return OP_BITXOR;
    case TK_OR_ASSIGN: return OP_BITOR;
    case TK_SHL_ASSIGN: return OP_SHL;
    case TK_SHR_ASSIGN: return OP_SHR;
    case TK_USHR_ASSIGN: return OP_USHR;
    default: return OP_NOP;
    }
}

} // namespace

// A link of a left-associative chain (a + b + c, a && b, a, b, a.b.c, a[i][j],
// f()()): its code is its own prefix, then the code of the chain's next link
// (its left operand, or the callee or its object), then its own suffix. The
// chain is walked with an explicit stack, so that its length takes no host
// stack; the operands on the right nest only as deeply as the parser allows.
const Node* CodeGen::OpenLink(const Node* n, Instr** label)
{
    switch (n->kind) {
    case N_LOGICAL:
        *label = NewLabel();
        return n->a;
    case N_BITWISE:
    case N_EQUALITY:
    case N_RELATIONAL:
    case N_SHIFT:
    case N_MULTIPLICATIVE:
    case N_ADDITIVE:
    case N_COMMA:
    case N_MEMBER:
    case N_INDEX:
        return n->a;
    case N_CALL:
        // A call of a plain name is not a link; Term generates it.
        if (n->a->kind == N_NAME)
            return nullptr;
        // Arguments come in reversed order, so the last one is pushed first. For `o.f(x, y)`, the
        // code pushes y, x and 2, then o as the chain's next link; CloseLink then emits CALLMETH f
        // and STOREDROP 4.
        for (const Node* a = n->b; a; a = a->next)
            Expression(a);
        PushCount(n->count, n->line);
        return n->a->kind == N_MEMBER ? n->a->a : n->a;
    default:
        return nullptr;
    }
}

void CodeGen::CloseLink(const Node* n, Instr* label)
{
    const int line = n->line;
    switch (n->kind) {
    case N_LOGICAL:
        // The jump tests the copy, so on a short circuit the left value stays as the result at the
        // label. Otherwise the copy is popped and the right operand's value takes its place.
        Emit(OP_DUP, line);
        if (n->op == TK_AND)
            FalseJump(n->a, label, line);
        else
            TrueJump(n->a, label, line);
        Emit(OP_POP, line);
        Expression(n->b);
        Place(label);
        return;
    case N_COMMA:
        // The left value of a comma expression is discarded.
        Emit(OP_POP, line);
        Expression(n->b);
        return;
    case N_MEMBER:
        EmitName(OP_GETPROP, n->text, line);
        return;
    case N_INDEX:
        Expression(n->b);
        Emit(OP_GETELEM, line);
        return;
    case N_CALL:
        if (n->a->kind == N_MEMBER)
            EmitName(OP_CALLMETH, n->a->text, line);
        else
            Emit(OP_CALL, line);
        // The result moves down by count + 2, past the arguments, the count and the callee or
        // object.
        StoreDrop(n->count + 2, line);
        return;
    default:
        Expression(n->b);
        Emit(BinaryOpcode(n->op), line);
        return;
    }
}

void CodeGen::Expression(const Node* n)
{
    // Right operands recurse into Expression and push onto the same chain_, so each call unwinds
    // only the entries above outer. For (a + b) + c, the outer and inner links are pushed, a is
    // generated, then the inner link adds b and ADD, and the outer adds c and ADD.
    const std::size_t outer = chain_.size();
    for (;;) {
        Instr* label = nullptr;
        const Node* next = OpenLink(n, &label);
        if (!next)
            break;
        chain_.push_back({n, label});
        n = next;
    }
    Term(n);
    while (chain_.size() > outer) {
        ChainLink link = chain_.back();
        chain_.pop_back();
        CloseLink(link.node, link.label);
    }
}

// An expression that is no link of a chain.
void CodeGen::Term(const Node* n)
{
    const int line = n->line;
    switch (n->kind) {
    case N_THIS:
        EmitInt(OP_GETARG, 0, line);
        return;
    case N_NULL:
        Emit(OP_PUSHNULL, line);
        return;
    case N_TRUE:
        Emit(OP_PUSHTRUE, line);
        return;
    case N_FALSE:
        Emit(OP_PUSHFALSE, line);
        return;
    case N_UNDEFINED:
        Emit(OP_PUSHUNDEF, line);
        return;
    case N_INTEGER:
        PushInteger(n->integer, line);
        return;
    case N_NUMBER:
    case N_STRING:
    case N_REGEXP: {
        // Constants live in the unit arena until FinishUnit.
        Constant* c = s_.NewInUnit<Constant>();
        if (n->kind == N_NUMBER) {
            c->kind = Constant::kDouble;
            c->number = n->number;
        } else if (n->kind == N_STRING) {
            c->kind = Constant::kString;
            c->text = n->text;
        } else {
            c->kind = Constant::kRegExp;
            c->regexp = n->regexp;
        }
        EmitConstant(OP_PUSHCONST, c, line);
        return;
    }
    case N_NAME:
        Load(n);
        return;
    case N_ASSIGN:
        if (n->op == '=') {
            Expression(n->b);
        } else {
            Load(n->a);
            Expression(n->b);
            Emit(CompoundOpcode(n->op), line);
        }
        // One copy stays as the expression's value while Store consumes the other.
        Emit(OP_DUP, line);
        Store(n->a, line);
        return;
    case N_CONDITIONAL: {
        Instr* otherwise = NewLabel();
        Instr* done = NewLabel();
        Expression(n->a);
        FalseJump(n->a, otherwise, line);
        Expression(n->b);
        EmitJump(OP_JMP, done, line);
        Place(otherwise);
        Expression(n->c);
        Place(done);
        return;
    }
    case N_UNARY:
        switch (n->op) {
        case '!':
            Expression(n->a);
            Emit(OP_NOT, line);
            return;
        case '+':
            Expression(n->a);
            return;
        case '-':
            Expression(n->a);
            Emit(OP_NEG, line);
            return;
        case '~': {
            Expression(n->a);
            Constant* c = s_.NewInUnit<Constant>();
            c->kind = Constant::kInteger;
            c->integer = -1;
            EmitConstant(OP_PUSHCONST, c, line);
            // The bitwise complement is computed as an XOR with the integer constant -1.
            Emit(OP_BITXOR, line);
            return;
        }
        case TK_TYPEOF:
            Expression(n->a);
            Emit(OP_TYPEOF, line);
            return;
        case TK_VOID:
            Expression(n->a);
            Emit(OP_POP, line);
            Emit(OP_PUSHUNDEF, line);
            return;
        case TK_INC:
        case TK_DEC:
            // In the prefix form, DUP comes after the addition, so the new value is the result.
            Load(n->a);
            Emit(OP_PUSH1, line);
            Emit(n->op == TK_INC ? OP_ADD : OP_SUB, line);
            Emit(OP_DUP, line);
            Store(n->a, line);
            return;
        case TK_DELETE: {
            const Node* target = n->a;
            if (target->kind == N_MEMBER) {
                Expression(target->a);
                EmitName(OP_DELPROP, target->text, line);
            } else if (target->kind == N_INDEX) {
                Expression(target->a);
                Expression(target->b);
                Emit(OP_DELELEM, line);
            } else if (target->kind == N_NAME) {
                Emit(OP_PUSHNULL, line);
                // Inside a with, the name is deleted by name even when it resolves to a local,
                // whereas NameAccess would prefer the slot.
                if (InWith())
                    EmitName(OP_DELNAME, target->text, line);
                else
                    NameAccess(target, OP_FREEGLOBAL, OP_DELNAME, OP_FREEARG, OP_FREELOCAL, line);
            } else {
                // Evaluated for its effects; the result is undefined.
                Expression(target);
                Emit(OP_POP, line);
                Emit(OP_PUSHUNDEF, line);
            }
            return;
        }
        default:
            return;
        }
    case N_POSTFIX:
        Load(n->a);
        // In the postfix form, DUP comes before the addition, so the old value is the result while
        // the new one is stored.
        Emit(OP_DUP, line);
        Emit(OP_PUSH1, line);
        Emit(n->op == TK_INC ? OP_ADD : OP_SUB, line);
        Store(n->a, line);
        return;
    case N_CALL:  // of a name; other calls are links of a chain
        for (const Node* a = n->b; a; a = a->next)
            Expression(a);
        PushCount(n->count, line);
        Load(n->a);
        // Inside a with, CALLNAME receives the name as well as the value loaded by Load.
        if (InWith())
            EmitName(OP_CALLNAME, n->a->text, line);
        else
            Emit(OP_CALL, line);
        StoreDrop(n->count + 2, line);
        return;
    case N_NEW:
        for (const Node* a = n->b; a; a = a->next)
            Expression(a);
        PushCount(n->count, line);
        Expression(n->a);
        Emit(OP_NEW, line);
        Emit(OP_SWAP, line);
        StoreDrop(n->count + 2, line);
        return;
    case N_ARRAY:
        for (const Node* e = n->a; e; e = e->next) {
            if (e->kind == N_ITEM)
                Emit(OP_PUSHUNDEF, line);  // a hole
            else
                Expression(e);
        }
        // The element count is pushed negated.
        EmitInt(OP_PUSHINT, -n->count, line);
        EmitName(OP_GETGLOBAL, "Array", line);
        Emit(OP_NEW, line);
        Emit(OP_SWAP, line);
        StoreDrop(n->count + 2, line);
        return;
    case N_OBJECT:
        PushCount(0, line);
        EmitName(OP_GETGLOBAL, "Object", line);
        Emit(OP_NEW, line);
        Emit(OP_SWAP, line);
        EmitInt(OP_STOREDROP, 2, line);
        for (const Node* p = n->a; p; p = p->next) {
            // Each property uses DUP, the value and then SWAP, leaving the value below an object
            // copy so that SETELEM or SETPROP gets the order Store uses, with the object itself
            // left on the stack.
            Emit(OP_DUP, p->line);
            Expression(p->a);
            Emit(OP_SWAP, p->line);
            if (p->op == TK_INTEGER) {
                // Integer keys are cut to 32 bits unsigned before PushCount; key 2 becomes PUSH2
                // and key 5 becomes PUSHINT 5.
                PushCount(static_cast<int>(static_cast<std::uint32_t>(p->integer)), p->line);
                Emit(OP_SETELEM, p->line);
            } else if (p->op == TK_STRING) {
                Constant* c = s_.NewInUnit<Constant>();
                c->kind = Constant::kString;
                c->text = p->text;
                EmitConstant(OP_PUSHCONST, c, p->line);
                Emit(OP_SETELEM, p->line);
            } else {
                EmitName(OP_SETPROP, p->text, p->line);
            }
        }
        return;
    default:
        return;
    }
}

} // namespace zelph

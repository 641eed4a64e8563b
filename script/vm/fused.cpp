/*
 * Marks runs of linked instructions that the interpreter may execute as one fused step, by
 * rewriting only the opcode slot of each run's leading GETLOCAL. A compile-time check keeps every
 * fused opcode outside the instruction table.
 */
#include "script/vm/fused.h"

#include "script/vm/opcodes.h"

#include <initializer_list>

namespace zelph {
namespace {

// A fused opcode never takes the number of an instruction.
constexpr bool OutsideTheInstructionSet(std::initializer_list<std::uint8_t> opcodes)
{
    for (std::uint8_t op : opcodes)
        if (InfoOf(op).name)
            return false;
    return true;
}
// The build fails if any fused opcode has a name in the instruction table.
static_assert(OutsideTheInstructionSet({kFusedLocalLocal, kFusedLocalArg, kFusedLocalConst, kFusedLocalSmall,
                                        kFusedIncrement, kFusedElement, kFusedSetElement}));

bool IsFusableOp(std::uint32_t op)
{
    switch (op) {
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_MOD:
    case OP_BITAND:
    case OP_BITOR:
    case OP_BITXOR:
    case OP_LT:
    case OP_LE:
    case OP_GT:
    case OP_GE:
        return true;
    default:
        return false;
    }
}

bool IsSmallPush(std::uint32_t op)
{
    return op == OP_PUSH0 || op == OP_PUSH1 || op == OP_PUSH2 || op == OP_PUSH3;
}

} // namespace

void FuseInstructions(std::vector<std::uint32_t>& slots, const std::vector<std::uint32_t>& starts)
{
    // Each candidate needs at least three instructions starting at i. starts maps an instruction's
    // index to its opcode slot, and the operand of a GETLOCAL is the slot after it.
    for (std::size_t i = 0; i + 2 < starts.size(); ++i) {
        std::uint32_t& first = slots[starts[i]];
        if (first != OP_GETLOCAL)
            continue;
        const std::uint32_t second = slots[starts[i + 1]];
        const std::uint32_t third = slots[starts[i + 2]];
        // The increment is tested first because PUSH1 followed by ADD would otherwise match
        // kFusedLocalSmall. It also needs the SETLOCAL to name the same local, e.g. GETLOCAL 3;
        // PUSH1; ADD; SETLOCAL 3.
        if (second == OP_PUSH1 && third == OP_ADD && i + 3 < starts.size() &&
            slots[starts[i + 3]] == OP_SETLOCAL && slots[starts[i + 3] + 1] == slots[starts[i] + 1]) {
            first = kFusedIncrement;
            continue;
        }
        if (second == OP_GETLOCAL && third == OP_GETELEM) {
            first = kFusedElement;
            continue;
        }
        if (second == OP_GETLOCAL && third == OP_SETELEM) {
            first = kFusedSetElement;
            continue;
        }
        // The arithmetic and comparison forms need a listed binary operator as the third
        // instruction. A second instruction of any other kind leaves the run unchanged.
        if (!IsFusableOp(third))
            continue;
        if (second == OP_GETLOCAL)
            first = kFusedLocalLocal;
        else if (second == OP_GETARG)
            first = kFusedLocalArg;
        else if (second == OP_PUSHCONST)
            first = kFusedLocalConst;
        else if (IsSmallPush(second))
            first = kFusedLocalSmall;
    }
}

} // namespace zelph

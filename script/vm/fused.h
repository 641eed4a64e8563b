// Fused instructions: the linker writes one of these over the opcode slot of
// the first instruction of a run of simple instructions. The run's other slots
// stay as they were, so a jump into the run lands on intact instructions, and
// when the fast case does not apply (operands that are not integers) the fused
// instruction does exactly what its first instruction does. Fused opcodes live
// only in linked code, never in modules.
//
//   kFusedLocalLocal  GETLOCAL a; GETLOCAL b; op     the first instruction: GETLOCAL
//   kFusedLocalArg    GETLOCAL a; GETARG b; op       GETLOCAL
//   kFusedLocalConst  GETLOCAL a; PUSHCONST c; op    GETLOCAL
//   kFusedLocalSmall  GETLOCAL a; PUSHn; op          GETLOCAL
//   kFusedIncrement   GETLOCAL k; PUSH1; ADD; SETLOCAL k
//   kFusedElement     GETLOCAL a; GETLOCAL i; GETELEM  (an array element)
//   kFusedSetElement  GETLOCAL a; GETLOCAL i; SETELEM  (overwriting an array element)
//
// op is ADD, SUB, MUL, MOD, BITAND, BITOR, BITXOR (the result may go on into a
// following SETLOCAL) or LT, LE, GT, GE (the result may go on into a following
// JZ or JF, or into the DUP; JZ; POP of a "&&"). MOD and the bit operations
// take the fast path on two integers only (MOD not by 0 or -1).
#pragma once

#include <cstdint>
#include <vector>

namespace zelph {

inline constexpr std::uint8_t kFusedLocalLocal = 0x80;
inline constexpr std::uint8_t kFusedLocalArg = 0x81;
inline constexpr std::uint8_t kFusedLocalConst = 0x82;
inline constexpr std::uint8_t kFusedLocalSmall = 0x83;
inline constexpr std::uint8_t kFusedIncrement = 0x84;
inline constexpr std::uint8_t kFusedElement = 0x85;
inline constexpr std::uint8_t kFusedSetElement = 0x86;

// Rewrites the opcode slots of fusable runs; starts: the slot of every
// instruction, in order.
void FuseInstructions(std::vector<std::uint32_t>& slots, const std::vector<std::uint32_t>& starts);

} // namespace zelph

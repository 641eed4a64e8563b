// The instruction set: opcode numbers, operand kinds, stack effects and jump
// kinds. The only place that states them.
#pragma once

#include <cstdint>

namespace zelph {

enum class Operand : std::uint8_t {
    kNone,
    kAtom,   // 4 bytes: index of an atom constant (28 bits); linked to the Atom
    kConst,  // 4 bytes: module constant index; linked to a context constant index
    kRel,    // 4 bytes: byte displacement from the end of the instruction; linked to slots
    kI32,
    kI16,
    kI8,
};

// How an instruction moves the stack depth, as the code generator and the
// optimizer count it: a fixed change, or its operand's count pushed (LOCALS)
// or popped (DROP, STOREDROP). A call counts its result; its arguments, count
// and receiver stay counted until the DROP or STOREDROP after it.
inline constexpr int kPushesN = 0x100;
inline constexpr int kPopsN = -0x100;

// Where an instruction with a kRel operand may go on: always, on a true or a
// false top Value (JNZ and JZ test the low 32 bits, JT and JF the truth of the
// Value), or to the handler of an exception (TRY).
enum class Jump : std::uint8_t { kNone, kAlways, kIfTrue, kIfFalse, kHandler };

// X(opcode, name, operand, stack effect, jump)
#define ZELPH_OPCODES(X) \
    X(0x21, CALLNAME,   kAtom,  +1,       kNone)    \
    X(0x22, GETNAME,    kAtom,  +1,       kNone)    \
    X(0x23, ADD2,       kNone,  0,        kNone)    \
    X(0x24, INC,        kNone,  0,        kNone)    \
    X(0x25, JNZ,        kRel,   -1,       kIfTrue)  \
    X(0x26, JZ,         kRel,   -1,       kIfFalse) \
    X(0x27, THROW,      kNone,  -1,       kNone)    \
    X(0x28, ENDTRY,     kI8,    0,        kNone)    \
    X(0x29, TRY,        kRel,   0,        kHandler) \
    X(0x2a, ENDWITH,    kI8,    0,        kNone)    \
    X(0x2b, WITH,       kNone,  -1,       kNone)    \
    X(0x2c, ARGN,       kNone,  0,        kNone)    \
    X(0x2d, ENTER,      kI8,    -1,       kNone)    \
    X(0x2e, LOCALS,     kI16,   kPushesN, kNone)    \
    X(0x2f, DELELEM,    kNone,  -1,       kNone)    \
    X(0x30, DELPROP,    kAtom,  0,        kNone)    \
    X(0x31, NEW,        kNone,  +1,       kNone)    \
    X(0x32, TYPEOF,     kNone,  0,        kNone)    \
    X(0x33, RET,        kNone,  0,        kNone)    \
    X(0x34, CALL,       kNone,  +1,       kNone)    \
    X(0x35, JMP,        kRel,   0,        kAlways)  \
    X(0x36, CALLMETH,   kAtom,  +1,       kNone)    \
    X(0x37, JT,         kRel,   -1,       kIfTrue)  \
    X(0x38, JF,         kRel,   -1,       kIfFalse) \
    X(0x39, USHR,       kNone,  -1,       kNone)    \
    X(0x3a, SHR,        kNone,  -1,       kNone)    \
    X(0x3b, SHL,        kNone,  -1,       kNone)    \
    X(0x3c, BITXOR,     kNone,  -1,       kNone)    \
    X(0x3d, BITOR,      kNone,  -1,       kNone)    \
    X(0x3e, NOT,        kNone,  0,        kNone)    \
    X(0x3f, BITAND,     kNone,  -1,       kNone)    \
    X(0x40, NEG,        kNone,  0,        kNone)    \
    X(0x41, MOD,        kNone,  -1,       kNone)    \
    X(0x42, DIV,        kNone,  -1,       kNone)    \
    X(0x43, MUL,        kNone,  -1,       kNone)    \
    X(0x44, ADD,        kNone,  -1,       kNone)    \
    X(0x45, SUB,        kNone,  -1,       kNone)    \
    X(0x46, STRICTNE,   kNone,  -1,       kNone)    \
    X(0x47, STRICTEQ,   kNone,  -1,       kNone)    \
    X(0x48, GE,         kNone,  -1,       kNone)    \
    X(0x49, LE,         kNone,  -1,       kNone)    \
    X(0x4a, GT,         kNone,  -1,       kNone)    \
    X(0x4b, LT,         kNone,  -1,       kNone)    \
    X(0x4c, NE,         kNone,  -1,       kNone)    \
    X(0x4d, EQ,         kNone,  -1,       kNone)    \
    X(0x4e, NEXTELEM,   kNone,  0,        kNone)    \
    X(0x4f, SETELEM,    kNone,  -3,       kNone)    \
    X(0x50, GETELEM,    kNone,  -1,       kNone)    \
    X(0x51, SETPROP,    kAtom,  -2,       kNone)    \
    X(0x52, GETPROP,    kAtom,  0,        kNone)    \
    X(0x53, SETLOCAL,   kI16,   -1,       kNone)    \
    X(0x54, GETLOCAL,   kI16,   +1,       kNone)    \
    X(0x55, SETARG,     kI8,    -1,       kNone)    \
    X(0x56, GETARG,     kI8,    +1,       kNone)    \
    X(0x57, SETGLOBAL,  kAtom,  -1,       kNone)    \
    X(0x58, GETGLOBAL,  kAtom,  +1,       kNone)    \
    X(0x59, PUSHINT,    kI32,   +1,       kNone)    \
    X(0x5a, PUSH3,      kNone,  +1,       kNone)    \
    X(0x5b, PUSH2,      kNone,  +1,       kNone)    \
    X(0x5c, PUSH1,      kNone,  +1,       kNone)    \
    X(0x5d, PUSH0,      kNone,  +1,       kNone)    \
    X(0x5e, PUSHUNDEF,  kNone,  +1,       kNone)    \
    X(0x5f, PUSHFALSE,  kNone,  +1,       kNone)    \
    X(0x60, PUSHTRUE,   kNone,  +1,       kNone)    \
    X(0x61, PUSHNULL,   kNone,  +1,       kNone)    \
    X(0x62, PUSHCONST,  kConst, +1,       kNone)    \
    X(0x63, ROLL,       kI8,    0,        kNone)    \
    X(0x64, SWAP,       kNone,  0,        kNone)    \
    X(0x65, STOREDROP,  kI8,    kPopsN,   kNone)    \
    X(0x66, DROP,       kI8,    kPopsN,   kNone)    \
    X(0x67, POP,        kNone,  -1,       kNone)    \
    X(0x68, DUP,        kNone,  +1,       kNone)    \
    X(0x69, NOP,        kNone,  0,        kNone)    \
    X(0x6a, HALT,       kNone,  0,        kNone)    \
    X(0x6b, IDLE,       kNone,  0,        kNone)    \
    X(0x6c, SETNAME,    kAtom,  -1,       kNone)    \
    X(0x6d, DELNAME,    kAtom,  0,        kNone)    \
    X(0x6e, FREEGLOBAL, kAtom,  0,        kNone)    \
    X(0x6f, FREELOCAL,  kI16,   0,        kNone)    \
    X(0x70, FREEARG,    kI8,    0,        kNone)   

enum Opcode : std::uint8_t {
#define ZELPH_OPCODE_ENUM(code, name, operand, effect, jump) OP_##name = code,
    ZELPH_OPCODES(ZELPH_OPCODE_ENUM)
#undef ZELPH_OPCODE_ENUM
};

struct OpcodeInfo {
    const char* name = nullptr;  // null for bytes that are no opcode
    Operand operand = Operand::kNone;
    int effect = 0;  // a fixed change, kPushesN or kPopsN
    Jump jump = Jump::kNone;
};

namespace detail {

constexpr auto MakeOpcodeTable()
{
    struct Table {
        OpcodeInfo info[256];
    } table;
#define ZELPH_OPCODE_INFO(code_, name_, operand_, effect_, jump_)       \
    if (table.info[code_].name)                                        \
        throw "an opcode number is given twice"; /* fails to compile */ \
    table.info[code_] = {#name_, Operand::operand_, effect_, Jump::jump_};
    ZELPH_OPCODES(ZELPH_OPCODE_INFO)
#undef ZELPH_OPCODE_INFO
    return table;
}

inline constexpr auto kOpcodeTable = MakeOpcodeTable();

} // namespace detail

constexpr const OpcodeInfo& InfoOf(std::uint8_t opcode)
{
    return detail::kOpcodeTable.info[opcode];
}

// The change of the stack depth of an instruction with the given operand.
constexpr int StackEffect(std::uint8_t opcode, int operand)
{
    int effect = InfoOf(opcode).effect;
    return effect == kPushesN ? operand : effect == kPopsN ? -operand : effect;
}

// Bytes of an instruction in the code section: 1 + operand bytes.
int EncodedSize(Operand operand);
// The opcode of a name ("PUSHTRUE"), or 0.
std::uint8_t OpcodeNamed(const char* name);

} // namespace zelph

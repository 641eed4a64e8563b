/*
 * Gives the encoded size of an instruction by its operand kind, and finds an opcode by its name
 * through the opcode table.
 */
#include "script/vm/opcodes.h"

#include <cstring>

namespace zelph {

int EncodedSize(Operand operand)
{
    switch (operand) {
    // kAtom, kConst, kRel and kI32 all take the 4-byte default.
    case Operand::kNone: return 1;
    case Operand::kI8: return 2;
    case Operand::kI16: return 3;
    default: return 5;
    }
}

std::uint8_t OpcodeNamed(const char* name)
{
    // Opcode 0 is skipped, so a return of 0 always means no match.
    for (int op = 1; op < 256; ++op) {
        const char* known = InfoOf(static_cast<std::uint8_t>(op)).name;
        if (known && std::strcmp(known, name) == 0)
            return static_cast<std::uint8_t>(op);
    }
    return 0;
}

} // namespace zelph

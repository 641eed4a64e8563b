/*
 * Turns one function's bytecode into a flat vector of 32-bit slots that a code object runs.
 * LinkFunction walks the bytes once and gives each known opcode one slot, plus one more for its
 * operand. It rewrites constant and atom operands to context-wide values and keeps relative jumps
 * for later. It then appends a HALT, calls FuseInstructions, and rewrites each jump from a byte
 * distance to a slot distance using a byte-to-slot map, which LinkDebug reuses to tie source lines
 * to slots.
 */
#include "script/vm/code_object.h"
#include "script/vm/fused.h"

#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/module.h"
#include "script/vm/opcodes.h"

#include <new>
#include <type_traits>

namespace zelph {
namespace {

// Marks a byte in slotAt where no instruction starts.
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

// Stored in the code object so the heap can tear down a block that LinkFunction built with
// placement new.
void DestroyCodeObject(void* self)
{
    static_cast<CodeObject*>(self)->~CodeObject();
}

// Sign-extends the operand that follows an opcode: one byte, two big-endian bytes, or four
// big-endian bytes for every other kind; kNone is never passed here.
std::int32_t ReadOperand(const std::uint8_t* p, Operand kind)
{
    switch (kind) {
    case Operand::kI8: return static_cast<std::int8_t>(p[0]);
    case Operand::kI16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    default: return static_cast<std::int32_t>(ReadU32BE(p));
    }
}

// Parses the debug stream as tagged records: a file-name record (a 32-bit length, then that many
// bytes) or a line record (a 32-bit code offset, then a 32-bit line). Offsets count from the start
// of the whole code section, so start and length select this function's range. Any other tag, or a
// truncated record, is bad bytecode.
void LinkDebug(Context* ctx, CodeObject* code, const std::vector<std::uint8_t>& debug, std::uint32_t start,
               std::uint32_t length, const std::vector<std::uint32_t>& slotAt)
{
    // Stays "unknown" unless a file-name record is read before parsing stops; the last one read
    // wins.
    std::string fileName = "unknown";
    std::size_t pos = 0;
    const std::size_t n = debug.size();
    while (pos < n) {
        std::uint8_t type = debug[pos++];
        if (type == kDebugFileName) {
            if (n - pos < 4)
                BadBytecode(ctx);
            std::uint32_t len = ReadU32BE(&debug[pos]);
            pos += 4;
            if (n - pos < len)
                BadBytecode(ctx);
            fileName.assign(reinterpret_cast<const char*>(&debug[pos]), len);
            pos += len;
        } else if (type == kDebugLine) {
            if (n - pos < 8)
                BadBytecode(ctx);
            std::uint32_t offset = ReadU32BE(&debug[pos]);
            std::uint32_t line = ReadU32BE(&debug[pos + 4]);
            pos += 8;
            // A line record past this function's end stops the scan, so records after it, file
            // names included, are not read for this function.
            if (offset > std::uint64_t(start) + length)
                break;
            if (offset >= start) {
                // The instruction at that byte, or the next one (the appended
                // HALT at the very end).
                std::uint32_t at = offset - start;
                // This always stops because slotAt[length] holds the HALT slot; for example, an
                // offset that lands on an operand byte moves forward to the next instruction.
                while (slotAt[at] == kNoSlot)
                    ++at;
                code->lines.push_back({slotAt[at], line});
            }
        } else {
            BadBytecode(ctx);
        }
    }
    code->fileName = fileName;
}

} // namespace

CodeObject* LinkFunction(Context* ctx, std::span<const std::uint8_t> bytes, LinkBase base,
                         const std::vector<std::uint8_t>* debug, std::uint32_t start)
{
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    // Slot of the instruction starting at each byte (the appended HALT at
    // `length`); kNoSlot for operand bytes and skipped bytes.
    std::vector<std::uint32_t> slotAt(std::size_t(length) + 1, kNoSlot);
    std::vector<std::uint32_t> slots;
    slots.reserve(bytes.size() + 1);
    // A relative jump kept until all slots exist; its displacement counts bytes from end.
    struct Jump {
        std::uint32_t operandSlot;
        std::uint32_t end;  // byte after the instruction
        std::int32_t displacement;
    };
    std::vector<Jump> jumps;
    std::vector<std::uint32_t> starts;  // the slot of every instruction

    // Bytes whose opcode has no name are skipped one at a time, so they get no slot and cannot be
    // jump targets.
    for (std::uint32_t pos = 0; pos < length;) {
        std::uint8_t op = bytes[pos];
        if (!InfoOf(op).name) {
            ++pos;  // not an instruction: takes no slot
            continue;
        }
        Operand kind = InfoOf(op).operand;
        std::uint32_t size = static_cast<std::uint32_t>(EncodedSize(kind));
        // size counts the opcode byte too, since pos + size is the next instruction, so an
        // instruction cut off by the end of the function is rejected.
        if (length - pos < size)
            BadBytecode(ctx);
        slotAt[pos] = static_cast<std::uint32_t>(slots.size());
        starts.push_back(static_cast<std::uint32_t>(slots.size()));
        slots.push_back(op);
        if (kind != Operand::kNone) {
            std::int32_t operand = ReadOperand(&bytes[pos + 1], kind);
            switch (kind) {
            case Operand::kAtom: {
                // The constant index sits in the low 28 bits and the high four bits are dropped;
                // the constant must be an atom, and its atom number replaces the operand.
                std::uint32_t index = static_cast<std::uint32_t>(operand) & 0x0FFFFFFFu;
                if (index >= base.constantCount || ctx->constants[base.constantBase + index].tag != kAtom)
                    BadBytecode(ctx);
                operand = static_cast<std::int32_t>(ctx->constants[base.constantBase + index].AtomNumber());
                break;
            }
            case Operand::kConst: {
                std::uint32_t index = static_cast<std::uint32_t>(operand);
                if (index >= base.constantCount)
                    BadBytecode(ctx);
                // A module-relative index becomes an index into ctx->constants; for example, index
                // 3 in a module whose constants start at 40 becomes 43.
                operand = static_cast<std::int32_t>(base.constantBase + index);
                break;
            }
            case Operand::kRel:
                // operandSlot is the slot about to be pushed, which will later hold the patched
                // distance.
                jumps.push_back({static_cast<std::uint32_t>(slots.size()), pos + size, operand});
                break;
            default:
                break;
            }
            slots.push_back(static_cast<std::uint32_t>(operand));
        }
        pos += size;
    }
    // The HALT takes the slot mapped to byte length, so a jump or line offset to the very end
    // lands on it.
    slotAt[length] = static_cast<std::uint32_t>(slots.size());
    starts.push_back(static_cast<std::uint32_t>(slots.size()));
    slots.push_back(OP_HALT);
    FuseInstructions(slots, starts);

    for (const Jump& j : jumps) {
        std::int64_t target = std::int64_t(j.end) + j.displacement;
        // The target must lie in [0, length] and start an instruction; a jump into an operand or a
        // skipped byte is bad bytecode.
        if (target < 0 || target > length || slotAt[target] == kNoSlot)
            BadBytecode(ctx);
        // The distance counts from the slot after the operand: an operand in slot 5 with its
        // target in slot 2 gives 2 - 5 - 1 = -4.
        slots[j.operandSlot] = static_cast<std::uint32_t>(
            static_cast<std::int32_t>(slotAt[target]) - static_cast<std::int32_t>(j.operandSlot) - 1);
    }

    void* block = HeapAllocFinal(ctx, sizeof(CodeObject));
    auto* code = new (block) CodeObject{DestroyCodeObject, {}, std::move(slots), std::nullopt, {}};
    // A failure below leaves a complete code object for the collector.
    if (debug)
        LinkDebug(ctx, code, *debug, start, length, slotAt);
    return code;
}

} // namespace zelph

/*
 * Turns a 512-byte ATA IDENTIFY answer into DriveIdentity fields. Texts come from ranges of words,
 * each word giving its two bytes high byte first, and numbers come from single words.
 */
#include "script/host/drive_identity.h"

#include "base/byte_io.h"

namespace zelph {
namespace {

std::uint16_t Word(std::span<const std::uint8_t> answer, std::size_t index)
{
    return ReadU16LE(answer.data() + 2 * index);
}

std::string Text(std::span<const std::uint8_t> answer, std::size_t first, std::size_t last)
{
    std::string text;
    // Each word adds two characters, high byte first: the word 0x4142 adds 0x41 and then 0x42.
    for (std::size_t i = first; i <= last; ++i) {
        const std::uint16_t w = Word(answer, i);
        text += static_cast<char>(w >> 8);
        text += static_cast<char>(w & 0xFF);
    }
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    // An all-blank text makes find_last_not_of return npos, and npos + 1 wraps to 0, so the text
    // comes out empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

DriveIdentity DecodeIdentify(std::span<const std::uint8_t> answer)
{
    static const std::uint8_t kZeros[kIdentifyBytes] = {};
    // A short answer is replaced by zeros so that no read goes past 512 bytes; every text comes
    // out empty and the type is "Unknown".
    if (answer.size() < kIdentifyBytes)
        answer = kZeros;
    DriveIdentity id;
    id.modelNumber = Text(answer, 27, 46);
    id.serialNumber = Text(answer, 10, 19);
    id.revisionNumber = Text(answer, 23, 26);
    const std::uint16_t general = Word(answer, 0);
    id.driveType = (general & 0x80) ? "Removable" : (general & 0x40) ? "Fixed" : "Unknown";
    // For example, a word 21 of 16 gives a bufferSize of 8192.
    id.bufferSize = std::int64_t{Word(answer, 21)} * 512;
    id.cylinders = Word(answer, 1);
    id.heads = Word(answer, 3);
    id.sectors = Word(answer, 6);
    return id;
}

} // namespace zelph

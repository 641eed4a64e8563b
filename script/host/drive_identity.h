// What a hard disk says about itself in the 512 bytes of its answer to an ATA
// IDENTIFY command (256 little-endian words), as DiskInfo reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zelph {

inline constexpr std::size_t kIdentifyBytes = 512;

struct DriveIdentity {
    std::string modelNumber;     // words 27 to 46
    std::string serialNumber;    // words 10 to 19
    std::string revisionNumber;  // words 23 to 26
    std::string driveType;       // "Removable", "Fixed" or "Unknown" (word 0)
    std::int64_t bufferSize = 0; // word 21, in 512-byte units
    std::int64_t cylinders = 0;  // word 1
    std::int64_t heads = 0;      // word 3
    std::int64_t sectors = 0;    // word 6, per track
};

// Decodes an answer of at least kIdentifyBytes bytes (only those are read);
// a shorter one decodes as all zeros. Texts take each word's high byte first,
// then its low byte; they end at a zero byte, and lose their trailing blanks.
DriveIdentity DecodeIdentify(std::span<const std::uint8_t> answer);

} // namespace zelph

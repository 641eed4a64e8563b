// The packed time formats of the Media Control Interface: hours, minutes,
// seconds (HMS); minutes, seconds, frames (MSF); track, minutes, seconds,
// frames (TMSF). Each field is one byte, the first field lowest.
#pragma once

#include <cstdint>

namespace zelph {

// first + second * 256 + third * 65536, in 32 bits: only the first field is cut
// to its byte, the others carry into the fields above (and wrap at 2^32).
std::uint32_t PackTime3(std::int64_t first, std::int64_t second, std::int64_t third);
// As PackTime3, with the fourth field * 2^24 added.
std::uint32_t PackTime4(std::int64_t first, std::int64_t second, std::int64_t third, std::int64_t fourth);
// Field 0 to 3 of a packed value (bits 8 * field to 8 * field + 7 of its low 32 bits).
std::uint32_t TimeField(std::int64_t packed, int field);

} // namespace zelph

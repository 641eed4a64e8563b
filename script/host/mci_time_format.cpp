/*
 * Packs and unpacks the one-byte MCI time fields; only the field index is range-checked.
 */
#include "script/host/mci_time_format.h"

namespace zelph {

// Unsigned arithmetic: the sums wrap at 2^32 whatever the arguments are.
std::uint32_t PackTime3(std::int64_t first, std::int64_t second, std::int64_t third)
{
    // PackTime3(5, 300, 1) = 5 + 76800 + 65536 = 142341, whose fields read 5, 44, 2: the second
    // field's excess carries into the third.
    return (static_cast<std::uint32_t>(first) & 0xFFu) + static_cast<std::uint32_t>(second) * 0x100u +
           static_cast<std::uint32_t>(third) * 0x10000u;
}

std::uint32_t PackTime4(std::int64_t first, std::int64_t second, std::int64_t third, std::int64_t fourth)
{
    return PackTime3(first, second, third) + static_cast<std::uint32_t>(fourth) * 0x1000000u;
}

std::uint32_t TimeField(std::int64_t packed, int field)
{
    // Shifting 32 bits by 32 or more is undefined, so other indexes give 0.
    if (field < 0 || field > 3)
        return 0;
    return (static_cast<std::uint32_t>(packed) >> (8 * field)) & 0xFFu;
}

} // namespace zelph

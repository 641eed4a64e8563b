// The MCI class's packed time formats: packing cuts only the first field to a
// byte and wraps at 32 bits; unpacking reads one byte of the low 32 bits.
#include "script/host/mci_time_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zelph {
namespace {

TEST(MciTimeFormat, PacksFieldsLowestFirst)
{
    struct Case {
        std::int64_t a, b, c;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {1, 2, 3, 0x030201u},
        {0, 0, 0, 0u},
        {255, 255, 255, 0xFFFFFFu},
        {0x1FF, 0, 0, 0xFFu},          // the first field keeps its low byte
        {-1, 0, 0, 0xFFu},
        {0, 0x1FF, 0, 0x1FF00u},       // the second carries into the third
        {0, 0, 0x1FF, 0x1FF0000u},     // the third carries into the fourth
        {0, 0, 0x10000, 0u},           // and out of 32 bits
        {0, -1, 0, 0xFFFFFF00u},
        {INT64_MAX, INT64_MAX, INT64_MAX, 0xFFFEFFFFu},  // 0xFF - 0x100 - 0x10000, mod 2^32
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackTime3(c.a, c.b, c.c), c.packed) << c.a << " " << c.b << " " << c.c;
}

TEST(MciTimeFormat, PacksFourFieldsWithTheLastOnTop)
{
    EXPECT_EQ(PackTime4(1, 2, 3, 4), 67305985u);
    EXPECT_EQ(PackTime4(1, 2, 3, 200), 0xC8030201u);
    EXPECT_EQ(PackTime4(0x101, 0, 0, 0), 1u);
    EXPECT_EQ(PackTime4(0, 0, 0, 0x101), 0x01000000u);
    EXPECT_EQ(PackTime4(0, 0, 0x100, 0xFF), 0u);
}

TEST(MciTimeFormat, ReadsOneByteOfTheLowWord)
{
    struct Case {
        std::int64_t packed;
        std::uint32_t fields[4];
    };
    const Case cases[] = {
        {67305985, {1, 2, 3, 4}},
        {0, {0, 0, 0, 0}},
        {-1, {255, 255, 255, 255}},
        {0x1'2345'6789LL, {0x89, 0x67, 0x45, 0x23}},  // bits above 31 do not count
        {INT64_MIN, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int field = 0; field < 4; ++field)
            EXPECT_EQ(TimeField(c.packed, field), c.fields[field]) << c.packed << " field " << field;
    EXPECT_EQ(TimeField(-1, 4), 0u);
    EXPECT_EQ(TimeField(-1, -1), 0u);
}

} // namespace
} // namespace zelph

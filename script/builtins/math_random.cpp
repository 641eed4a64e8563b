#include "script/builtins/math_random.h"

#include <atomic>

namespace zelph {
namespace {

constexpr std::uint64_t kMask48 = (std::uint64_t(1) << 48) - 1;
constexpr std::uint64_t kMultiplier = 0x5DEECE66Dull;
constexpr std::uint64_t kAddend = 0xB;

// Shared by every context; contexts may live on several threads.
std::atomic<std::uint64_t> state{0x330E};

} // namespace

void SeedMathRandom(std::uint32_t t)
{
    state.store((std::uint64_t(t) << 16) | 0x330E);
}

double NextMathRandom()
{
    std::uint64_t x = state.load();
    std::uint64_t next;
    do
        next = (kMultiplier * x + kAddend) & kMask48;
    while (!state.compare_exchange_weak(x, next));
    // Exact: X has 48 bits, a double 53.
    return static_cast<double>(next) * (1.0 / 281474976710656.0);
}

} // namespace zelph

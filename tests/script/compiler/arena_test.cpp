// The compiler's arena: aligned, separate allocations from the first one on
// (when it holds no block yet), large requests, and blocks filled again after a
// rewind.
#include "script/builtins/registry.h"
#include "script/compiler/arena.h"
#include "script/vm/context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zelph::test {
namespace {

struct Request {
    std::size_t size;
    std::size_t align;
};

// Fills every allocation with its number and checks afterwards that none was
// overwritten by another.
void AllocateAndCheck(Arena& arena, const std::vector<Request>& requests)
{
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto* p = static_cast<unsigned char*>(arena.Allocate(requests[i].size, requests[i].align));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % requests[i].align, 0u) << i;
        std::memset(p, static_cast<int>(i & 0xFF), requests[i].size);
        blocks.push_back(p);
    }
    for (std::size_t i = 0; i < requests.size(); ++i)
        for (std::size_t k = 0; k < requests[i].size; k += 997)
            ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i & 0xFF)) << i;
}

TEST(Arena, AllocationsAreAlignedAndSeparateFromTheFirstOn)
{
    ContextPtr ctx(CreateContext(kDefaultStackSize, 0, false, StandardRegistrations()));
    const std::vector<Request> requests = {
        {1, 1},  // the first, from an arena without a block
        {3, 8},
        {16, 16},
        {kArenaBlockSize / 4 + 1, 8},  // a large request, beside the blocks
        {kArenaBlockSize / 4, 8},
        {kArenaBlockSize / 4, 8},
        {kArenaBlockSize / 4, 8},  // does not fit the first block any more
        {7, 4},
    };
    Arena arena(ctx.get());
    AllocateAndCheck(arena, requests);
    arena.Rewind();
    AllocateAndCheck(arena, requests);  // the blocks again, in their order
}

} // namespace
} // namespace zelph::test

/*
 * Hands out command identifiers for item names and turns them back into names. A name's hash picks
 * a start among 191 buckets from kFirstMenuCommand, and names_ records which identifiers are in
 * use.
 */
#include "script/host/menu_command_map.h"

namespace zelph {
namespace {

// Hash starts, 191 apart below kStepsEnd; then one by one up to the last
// identifier that is handed out.
constexpr int kHashBuckets = 191;
constexpr int kStepsEnd = 53999;
constexpr int kOverflowFirst = 54000;
constexpr int kOverflowLast = 56998;

} // namespace

std::uint32_t MenuNameHash(std::string_view name)
{
    std::uint32_t h = 0;
    for (char c : name)
        h = (h >> 7) ^ (h >> 16) ^ static_cast<unsigned char>(c) ^ (h << 5);
    return h;
}

int MenuCommandMap::Add(std::string name)
{
    // A name whose hash leaves 5 tries 47005, 47196, 47387 and so on while below 53999, and the
    // first free one wins. Each bucket has 36 or 37 such slots.
    int id = kNoMenuCommand;
    for (int n = static_cast<int>(MenuNameHash(name) % kHashBuckets) + kFirstMenuCommand; n < kStepsEnd;
         n += kHashBuckets) {
        if (!names_.count(n)) {
            id = n;
            break;
        }
    }
    // Once its bucket is full, a name takes the lowest free identifier from 54000 to 56998,
    // whatever its hash.
    for (int n = kOverflowFirst; id == kNoMenuCommand && n <= kOverflowLast; ++n) {
        if (!names_.count(n))
            id = n;
    }
    if (id != kNoMenuCommand)
        names_.emplace(id, std::move(name));
    return id;
}

const std::string* MenuCommandMap::Find(int id) const
{
    auto it = names_.find(id);
    return it == names_.end() ? nullptr : &it->second;
}

} // namespace zelph

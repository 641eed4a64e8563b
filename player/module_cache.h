// The packaged compiled modules (resources of type ZELPH) that scripts have
// asked for, unpacked once and kept for the player's lifetime, with where each
// one's constants went in the shared engine.
#pragma once

#include "script/vm/engine.h"

#include <array>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The unpacked bytes of the packaged module of that name, or nothing when there
// is none (the Windows side reads and unpacks the resource).
using ModuleSource = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;

struct CachedModule {
    std::string name;  // as first asked for
    std::vector<std::uint8_t> bytes;
    zelph::ModuleBase base;  // holds for the shared engine only
};

inline constexpr std::size_t kModuleCacheBuckets = 17;

// h = (h << 5) ^ (h >> 7) ^ (h >> 16) ^ c over the name's bytes, from 0.
std::uint32_t ModuleNameHash(std::string_view name);
// The bucket of a name: its hash with ASCII letters upper-cased (as resource
// names are), modulo the bucket count, so that names equal but for case meet.
std::size_t ModuleBucket(std::string_view name);

class ModuleCache {
public:
    explicit ModuleCache(ModuleSource source) : source_(std::move(source)) {}

    // The entry of that name (ASCII case ignored), loading the module on a
    // miss; null when there is no such module. Entries stay put for the
    // cache's lifetime.
    CachedModule* Find(std::string_view name);

    // Forgets where the modules' constants went: the engine they went to is gone.
    void ResetConstantBases();

private:
    ModuleSource source_;
    std::array<std::forward_list<CachedModule>, kModuleCacheBuckets> buckets_;
};

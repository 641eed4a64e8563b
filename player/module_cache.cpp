/*
 * Keeps packaged modules in a 17-bucket hash table keyed by name without regard to ASCII case.
 * Each module is fetched from the source the first time it is asked for.
 */
#include "player/module_cache.h"

#include "base/ascii_case.h"

std::uint32_t ModuleNameHash(std::string_view name)
{
    std::uint32_t h = 0;
    for (char c : name)
        h = (h << 5) ^ (h >> 7) ^ (h >> 16) ^ static_cast<unsigned char>(c);
    return h;
}

std::size_t ModuleBucket(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = AsciiUpper(c);
    // Folding before hashing puts "init" and "INIT" in the same bucket.
    return ModuleNameHash(folded) % kModuleCacheBuckets;
}

CachedModule* ModuleCache::Find(std::string_view name)
{
    std::forward_list<CachedModule>& bucket = buckets_[ModuleBucket(name)];
    for (CachedModule& entry : bucket)
        if (EqualsIgnoringAsciiCase(entry.name, name))
            return &entry;
    // A miss with no source, or with no such module, caches nothing, so the next request asks
    // again.
    if (!source_)
        return nullptr;
    std::optional<std::vector<std::uint8_t>> bytes = source_(std::string(name));
    if (!bytes)
        return nullptr;
    // push_front never moves existing forward_list entries, so the pointers returned stay valid.
    bucket.push_front({std::string(name), std::move(*bytes), {}});
    return &bucket.front();
}

void ModuleCache::ResetConstantBases()
{
    for (auto& bucket : buckets_)
        for (CachedModule& entry : bucket)
            entry.base = {};
}

// The names a script binds to movie variables, each with the Value the script
// sees, and the clip paths those names run through ("_root.menu" for
// "_root.menu.item"), counted by the names that use them. Names and paths
// compare with ASCII letters folded. Each table keeps 17 chains; a name's
// chain is its hash modulo 17 and the chains are visited in order, newest
// entry first within a chain.
#pragma once

#include "script/vm/value.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelph {

inline constexpr std::size_t kBindingChains = 17;

// h = 0, then for each code unit c (ASCII letters lower-cased):
// h = (h >> 7) ^ (h >> 16) ^ c ^ (h << 5), in 32-bit unsigned arithmetic.
std::uint32_t BindingNameHash(std::u16string_view name);

class DataBindings {
public:
    // Binds the name with an undefined Value and counts every prefix before
    // a "." at position 1 or later as a clip path. A bound name is left as it
    // is (false).
    bool Bind(std::u16string_view name);
    // Removes the name and releases its prefixes; false when it is not bound.
    bool Unbind(std::u16string_view name);
    void Clear();

    // The name's Value, or null when it is not bound. Valid until the table
    // next changes.
    Value* Find(std::u16string_view name);
    bool IsClipPath(std::u16string_view path) const;

    // The bound names in visiting order (a copy: callers may run scripts
    // that change the table while they go through it).
    std::vector<std::u16string> BoundNames() const;
    // Every bound Value, for the collector.
    template <typename Fn>
    void ForEachValue(Fn&& fn) const
    {
        for (const auto& chain : bound_)
            for (const Binding& b : chain)
                fn(b.value);
    }

private:
    struct Binding {
        std::u16string name;
        Value value;
    };
    struct ClipPath {
        std::u16string path;
        std::uint32_t count;
    };

    void AddClipPath(std::u16string_view path);
    void ReleaseClipPath(std::u16string_view path);

    std::array<std::vector<Binding>, kBindingChains> bound_;
    std::array<std::vector<ClipPath>, kBindingChains> clipPaths_;
};

} // namespace zelph

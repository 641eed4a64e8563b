/*
 * Keeps two tables of 17 vector chains each: bound names with their Values, and clip-path prefixes
 * with the number of bound names that run through them. Bind and Unbind add or release every
 * dotted prefix of the name, and a path leaves its table once its count falls to zero. Both the
 * hash and every comparison fold ASCII letters, so "A.b" and "a.B" share one entry. Clear empties
 * both tables at once without counting down.
 */
#include "script/host/data_binding.h"

#include "base/ascii_case.h"

#include <algorithm>

namespace zelph {
namespace {

std::size_t ChainOf(std::u16string_view name)
{
    return BindingNameHash(name) % kBindingChains;
}

// Calls fn with every prefix of the name that ends before a "." at position 1
// or later.
template <typename Fn>
void ForEachPrefix(std::u16string_view name, Fn&& fn)
{
    // Starting at 1 skips a leading dot; "a..b" gives "a" and "a.".
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] == u'.')
            fn(name.substr(0, i));
}

// The entry whose text (the member key) equals text with letters folded.
template <typename Chain, typename Key>
auto FindIn(Chain& chain, std::u16string_view text, Key key)
{
    // The member pointer picks Binding::name or ClipPath::path, so one search serves both tables.
    return std::find_if(chain.begin(), chain.end(),
                        [&](const auto& e) { return EqualsIgnoringAsciiCase(std::u16string_view(e.*key), text); });
}

} // namespace

std::uint32_t BindingNameHash(std::u16string_view name)
{
    std::uint32_t h = 0;
    for (char16_t c : name)
        h = (h >> 7) ^ (h >> 16) ^ AsciiLower(c) ^ (h << 5);
    return h;
}

bool DataBindings::Bind(std::u16string_view name)
{
    std::vector<Binding>& chain = bound_[ChainOf(name)];
    if (FindIn(chain, name, &Binding::name) != chain.end())
        return false;
    // Inserting at the front keeps the newest entry first in its chain.
    chain.insert(chain.begin(), Binding{std::u16string(name), Value::Undefined()});
    ForEachPrefix(name, [this](std::u16string_view prefix) { AddClipPath(prefix); });
    return true;
}

bool DataBindings::Unbind(std::u16string_view name)
{
    std::vector<Binding>& chain = bound_[ChainOf(name)];
    auto it = FindIn(chain, name, &Binding::name);
    if (it == chain.end())
        return false;
    // The stored name, not the argument: it spells the prefixes as they were
    // counted (the two may differ in case only).
    const std::u16string stored = std::move(it->name);
    chain.erase(it);
    ForEachPrefix(stored, [this](std::u16string_view prefix) { ReleaseClipPath(prefix); });
    return true;
}

void DataBindings::Clear()
{
    for (auto& chain : bound_)
        chain.clear();
    for (auto& chain : clipPaths_)
        chain.clear();
}

Value* DataBindings::Find(std::u16string_view name)
{
    std::vector<Binding>& chain = bound_[ChainOf(name)];
    auto it = FindIn(chain, name, &Binding::name);
    return it == chain.end() ? nullptr : &it->value;
}

bool DataBindings::IsClipPath(std::u16string_view path) const
{
    const std::vector<ClipPath>& chain = clipPaths_[ChainOf(path)];
    return FindIn(chain, path, &ClipPath::path) != chain.end();
}

std::vector<std::u16string> DataBindings::BoundNames() const
{
    std::vector<std::u16string> names;
    for (const auto& chain : bound_)
        for (const Binding& b : chain)
            names.push_back(b.name);
    return names;
}

void DataBindings::AddClipPath(std::u16string_view path)
{
    std::vector<ClipPath>& chain = clipPaths_[ChainOf(path)];
    auto it = FindIn(chain, path, &ClipPath::path);
    if (it != chain.end())
        ++it->count;
    else
        chain.insert(chain.begin(), ClipPath{std::u16string(path), 1});
}

void DataBindings::ReleaseClipPath(std::u16string_view path)
{
    std::vector<ClipPath>& chain = clipPaths_[ChainOf(path)];
    auto it = FindIn(chain, path, &ClipPath::path);
    // A path not found is ignored; one whose count reaches zero is erased.
    if (it != chain.end() && --it->count == 0)
        chain.erase(it);
}

} // namespace zelph

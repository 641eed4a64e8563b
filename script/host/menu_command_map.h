// The command identifiers of script menu items: every command item gets one
// from a map shared by all menus, found from a hash of the item's name, and
// commands come back to scripts as the name the identifier maps to.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zelph {

// Identifiers of script menu commands; the player window routes commands in
// this range (the last one is never allocated) to the Menu class.
inline constexpr int kFirstMenuCommand = 47000;
inline constexpr int kLastMenuCommand = 56999;
inline constexpr int kNoMenuCommand = -1;

// h = (h >> 7) ^ (h >> 16) ^ byte ^ (h << 5) over the name's bytes, from 0.
std::uint32_t MenuNameHash(std::string_view name);

class MenuCommandMap {
public:
    // A free identifier for the name, stored with it, or kNoMenuCommand when
    // every identifier is taken. The same name added twice gets two.
    int Add(std::string name);
    void Remove(int id) { names_.erase(id); }
    // The name of an identifier, or null.
    const std::string* Find(int id) const;
    void Clear() { names_.clear(); }

private:
    std::map<int, std::string> names_;
};

} // namespace zelph

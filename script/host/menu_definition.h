// Menu definitions as the packaging tool stores them (resource type "MENUS",
// inside an SM container): a header of three numbers and three texts that the
// player ignores, then the top-level items, each pop-up followed by its own
// items. Texts are wide: a u32 count of UTF-16 units including the final 0,
// then the units, little-endian throughout.
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelph {

inline constexpr char kMenuResourceType[] = "MENUS";

// Item flag bits.
inline constexpr std::uint32_t kMenuItemSeparator = 0x01;
inline constexpr std::uint32_t kMenuItemPopup = 0x02;
inline constexpr std::uint32_t kMenuItemDisabled = 0x04;
inline constexpr std::uint32_t kMenuItemChecked = 0x08;
inline constexpr std::uint32_t kMenuItemGrayed = 0x10;
inline constexpr std::uint32_t kMenuItemDefault = 0x40;

// Pop-ups nest no deeper than this; deeper data counts as damaged.
inline constexpr int kMaxMenuDepth = 64;

struct MenuItemDefinition {
    std::uint32_t flags = 0;
    std::string name;      // ANSI
    std::string caption;   // ANSI
    std::string iconFile;  // ANSI; an attachment of the executable, or empty
    std::vector<MenuItemDefinition> items;  // a pop-up's items

    bool operator==(const MenuItemDefinition&) const = default;
};

struct MenuDefinition {
    std::vector<MenuItemDefinition> items;

    bool operator==(const MenuDefinition&) const = default;
};

// The definition in the bytes; nothing when they end early, a count exceeds
// what is left, or pop-ups nest deeper than kMaxMenuDepth.
std::optional<MenuDefinition> ReadMenuDefinition(ByteView bytes);

// The bytes ReadMenuDefinition reads back (the ignored header zero and empty).
Bytes WriteMenuDefinition(const MenuDefinition& definition);

} // namespace zelph

// The numbers of the flat menu layout: item and separator heights from the
// font, the item data word that carries a prepared item's measures, the size
// the system is told for an item, and how an item text splits into its label
// and its accelerator column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace menus {

// Left of the text: the icon column and its gap.
constexpr int kTextLeft = 30;
// Right of the accelerator column.
constexpr int kAcceleratorRightGap = 12;
// Width of the icon column, from the item's left.
constexpr int kIconColumnWidth = 22;
// Extra width of a pop-up item beyond its label and accelerator.
constexpr int kPopupExtraWidth = 42;
// Extra width of a menu-bar item beyond its label.
constexpr int kBarExtraWidth = 4;

struct MenuMetrics {
    int itemHeight;
    int separatorHeight;
};

// From the text height of the menu font: items are never lower than 20.
MenuMetrics MetricsForTextHeight(int textHeight);

// The item data word of a prepared item. Only bits 0-31 carry it: low byte
// the item height, next byte the widest accelerator of the menu, high 16 bits
// the widest label of the menu. A menu-bar item has height 0 and only its
// own label width; a separator only its height. Fields are clipped to their bits.
std::uint32_t PopupItemData(int height, int acceleratorWidth, int textWidth);
std::uint32_t MenuBarItemData(int textWidth);
std::uint32_t SeparatorItemData(int height);

inline int DataHeight(std::uint32_t data) { return static_cast<int>(data & 0xFF); }
inline int DataAcceleratorWidth(std::uint32_t data) { return static_cast<int>(data >> 8 & 0xFF); }
inline int DataTextWidth(std::uint32_t data) { return static_cast<int>(data >> 16); }
inline bool IsMenuBarData(std::uint32_t data) { return DataHeight(data) == 0; }

struct ItemSize {
    int width;
    int height;
};

// What WM_MEASUREITEM answers for an item with this data.
ItemSize MeasuredSize(std::uint32_t data);

struct ItemText {
    std::wstring label;        // before the first tab
    std::wstring accelerator;  // after it; empty without a tab
};

// Splits at the first tab.
ItemText SplitItemText(std::wstring_view text);

// The text with its first "&" removed, as it is measured.
std::wstring WithoutFirstAmpersand(std::wstring_view text);

} // namespace menus

/*
 * Packs an item's measures into the 32-bit item data word and reads the size for WM_MEASUREITEM
 * back from it. It also derives the item heights from the font and splits an item's text at its
 * tab.
 */
#include "menus/menu_layout.h"

#include <algorithm>

namespace menus {

namespace {

// Negative values become 0 and large ones the field's maximum, so no field spills into its
// neighbour; for example, a label 70000 wide is stored as 65535.
std::uint32_t Clip(int value, std::uint32_t max)
{
    return value <= 0 ? 0 : std::min(static_cast<std::uint32_t>(value), max);
}

} // namespace

MenuMetrics MetricsForTextHeight(int textHeight)
{
    return {textHeight + 2 > 16 ? textHeight + 6 : 20, textHeight / 2 + 2};
}

std::uint32_t PopupItemData(int height, int acceleratorWidth, int textWidth)
{
    return Clip(height, 0xFF) | Clip(acceleratorWidth, 0xFF) << 8 | Clip(textWidth, 0xFFFF) << 16;
}

std::uint32_t MenuBarItemData(int textWidth)
{
    return Clip(textWidth, 0xFFFF) << 16;
}

std::uint32_t SeparatorItemData(int height)
{
    return Clip(height, 0xFF);
}

ItemSize MeasuredSize(std::uint32_t data)
{
    const int height = DataHeight(data);
    if (height == 0)
        return {DataTextWidth(data) + kBarExtraWidth, 0};
    return {DataTextWidth(data) + DataAcceleratorWidth(data) + kPopupExtraWidth, height};
}

ItemText SplitItemText(std::wstring_view text)
{
    const std::size_t tab = text.find(L'\t');
    if (tab == std::wstring_view::npos)
        return {std::wstring(text), {}};
    return {std::wstring(text.substr(0, tab)), std::wstring(text.substr(tab + 1))};
}

std::wstring WithoutFirstAmpersand(std::wstring_view text)
{
    std::wstring out(text);
    if (std::size_t amp = out.find(L'&'); amp != std::wstring::npos)
        out.erase(amp, 1);
    return out;
}

} // namespace menus

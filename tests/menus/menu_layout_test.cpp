/*
 * Tests the menu measuring and OS classing helpers. It covers the item and separator heights
 * derived from a text height, and the 32-bit item data that packs height, accelerator width and
 * text width. It also checks the size measured back from that data, the split of an item's text at
 * a tab, and how Windows version numbers map to an OS class and to whether that class is before
 * XP.
 */
#include "menus/menu_layout.h"
#include "menus/os_class.h"

#include <gtest/gtest.h>

namespace menus {
namespace {

// An item is the text height plus 6, but at least 20. A separator is half the text height, rounded
// down, plus 2: text height 15 gives items of 21 and separators of 7 + 2 = 9.
TEST(MenuLayout, ItemsAreAtLeast20HighAndSeparatorsHalfTheTextPlus2)
{
    struct Case {
        int textHeight, item, separator;
    } cases[] = {
        {8, 20, 6}, {13, 20, 8}, {14, 20, 9}, {15, 21, 9}, {16, 22, 10}, {24, 30, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textHeight);
        const MenuMetrics m = MetricsForTextHeight(c.textHeight);
        EXPECT_EQ(m.itemHeight, c.item);
        EXPECT_EQ(m.separatorHeight, c.separator);
    }
}

// Height takes bits 0 to 7, accelerator width bits 8 to 15 and text width bits 16 to 31. Each
// value is clamped to its field and negatives go to 0, so 300 becomes 255 and 70000 becomes
// 0xFFFF. Menu bar data holds only a text width.
TEST(MenuLayout, ItemDataCarriesHeightAcceleratorAndTextWidthInTheLow32Bits)
{
    const std::uint32_t popup = PopupItemData(21, 40, 300);
    EXPECT_EQ(popup, 21u | 40u << 8 | 300u << 16);
    EXPECT_EQ(DataHeight(popup), 21);
    EXPECT_EQ(DataAcceleratorWidth(popup), 40);
    EXPECT_EQ(DataTextWidth(popup), 300);
    EXPECT_FALSE(IsMenuBarData(popup));

    const std::uint32_t bar = MenuBarItemData(57);
    EXPECT_EQ(bar, 57u << 16);
    EXPECT_TRUE(IsMenuBarData(bar));
    EXPECT_EQ(SeparatorItemData(9), 9u);

    // A field never spills into its neighbour.
    const std::uint32_t wide = PopupItemData(300, 999, 70000);
    EXPECT_EQ(DataHeight(wide), 255);
    EXPECT_EQ(DataAcceleratorWidth(wide), 255);
    EXPECT_EQ(DataTextWidth(wide), 0xFFFF);
    EXPECT_EQ(PopupItemData(-3, -1, -5), 0u);
}

// A popup item's width is text width plus accelerator width plus 42, so 100 + 40 + 42 = 182. A
// separator is 42 wide. A menu bar item is its text width plus 4, with height 0.
TEST(MenuLayout, MeasuredSizeLeavesRoomForIconColumnAndAccelerator)
{
    struct Case {
        std::uint32_t data;
        int width, height;
    } cases[] = {
        {PopupItemData(20, 40, 100), 182, 20},  // label + accelerator + 42
        {PopupItemData(22, 0, 100), 142, 22},
        {SeparatorItemData(9), 42, 9},
        {MenuBarItemData(30), 34, 0},  // label + 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const ItemSize size = MeasuredSize(c.data);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

// Only the first tab splits, so later tabs stay in the accelerator. WithoutFirstAmpersand drops
// only the first &, even when that & starts a doubled &&.
TEST(MenuLayout, ItemTextSplitsAtTheFirstTab)
{
    struct Case {
        const wchar_t *text, *label, *accelerator;
    } cases[] = {
        {L"Save &As\tCtrl+S", L"Save &As", L"Ctrl+S"},
        {L"Plain", L"Plain", L""},
        {L"A\tB\tC", L"A", L"B\tC"},
        {L"\tF1", L"", L"F1"},
    };
    for (const Case& c : cases) {
        const ItemText t = SplitItemText(c.text);
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.accelerator, c.accelerator);
    }
    EXPECT_EQ(WithoutFirstAmpersand(L"Save &As"), L"Save As");
    EXPECT_EQ(WithoutFirstAmpersand(L"Fish && &Chips"), L"Fish & &Chips");
    EXPECT_EQ(WithoutFirstAmpersand(L"None"), L"None");
}

// Platform 2 from version 5.1 on, including 6.x and 10.0, is one XP class. Every other case,
// including the unknown platform 3, counts as before XP.
TEST(OsClass, XpAndEveryLaterNtKeepTheSystemsMenuSize)
{
    struct Case {
        unsigned platform, major, minor;
        OsClass kind;
        bool beforeXp;
    } cases[] = {
        {0, 3, 10, OsClass::kWin32s, true},
        {1, 4, 0, OsClass::kWindows95, true},
        {1, 4, 10, OsClass::kWindows98, true},
        {1, 4, 90, OsClass::kWindowsMe, true},
        {2, 3, 51, OsClass::kOtherNt, true},
        {2, 4, 0, OsClass::kWindowsNt4, true},
        {2, 5, 0, OsClass::kWindows2000, true},
        {2, 5, 1, OsClass::kWindowsXp, false},
        {2, 5, 2, OsClass::kWindowsXp, false},
        {2, 6, 1, OsClass::kWindowsXp, false},
        {2, 6, 2, OsClass::kWindowsXp, false},
        {2, 10, 0, OsClass::kWindowsXp, false},
        {3, 10, 0, OsClass::kUnknown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
        EXPECT_EQ(ClassifyWindows(c.platform, c.major, c.minor), c.kind);
        EXPECT_EQ(IsBeforeXp(c.kind), c.beforeXp);
    }
}

} // namespace
} // namespace menus

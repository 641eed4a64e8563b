// Packaged menu definitions: what the writer makes reads back the same, wide
// texts become ANSI, and damaged data (ending early, counts beyond the data,
// pop-ups nested too deep) reads as nothing.
#include "script/host/menu_definition.h"

#include <gtest/gtest.h>

namespace zelph {
namespace {

// Covers a popup with children, a separator with empty texts, combined flags, a tab in a caption
// and a caption byte 0xE9 above 0x7F, so one round trip exercises every kind of field.
MenuDefinition Example()
{
    MenuDefinition d;
    MenuItemDefinition file{kMenuItemPopup, "file", "&File", "", {}};
    file.items.push_back({0, "open", "&Open\tCTRL+O", "open.ico", {}});
    file.items.push_back({kMenuItemSeparator, "", "", "", {}});
    file.items.push_back({kMenuItemDefault | kMenuItemChecked, "quit", "Quit \xe9t\xe9", "", {}});
    d.items.push_back(file);
    d.items.push_back({kMenuItemGrayed, "help", "Help", "", {}});
    return d;
}

// The count is written as given, ahead of the units, and each unit goes out as two little-endian
// bytes; nothing ties the count to the length of the units passed.
Bytes Text(std::u16string_view units, std::uint32_t count)
{
    Bytes out;
    AppendU32LE(out, count);
    for (char16_t c : units)
        AppendU16LE(out, c);
    return out;
}

// Three numbers and three one-unit texts ahead of the item count; the reader passes over them, so
// none of their values appears in the items read back.
Bytes Header()
{
    Bytes out;
    for (int i = 0; i < 3; ++i)
        AppendU32LE(out, 7);
    for (int i = 0; i < 3; ++i) {
        const Bytes t = Text(u"x", 1);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

TEST(MenuDefinition, ReadsBackWhatWasWritten)
{
    const MenuDefinition d = Example();
    const auto read = ReadMenuDefinition(WriteMenuDefinition(d));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, d);
}

TEST(MenuDefinition, TextsEndAtTheirFirstZeroAndSkipTheHeader)
{
    Bytes b = Header();
    AppendU32LE(b, 1);
    for (int i = 0; i < 3; ++i)
        AppendU32LE(b, i == 0 ? 0 : 99);  // flags, then two ignored numbers
    // The name's count of 5 covers "go", a zero unit and "zz", yet the name reads as "go"; the
    // caption's U+00E9 comes back as the single byte 0xE9.
    for (const Bytes& t : {Text(std::u16string_view(u"go\0zz", 5), 5), Text(u"G\u00e9", 2), Text(u"", 0)})
        b.insert(b.end(), t.begin(), t.end());
    const auto read = ReadMenuDefinition(b);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->items[0].name, "go");
    EXPECT_EQ(read->items[0].caption, "G\xe9");
    EXPECT_EQ(read->items[0].iconFile, "");
}

TEST(MenuDefinition, DamagedDataReadsAsNothing)
{
    const Bytes good = WriteMenuDefinition(Example());
    // Every proper prefix of a good encoding, down to zero bytes, must fail, so each read has to
    // be checked against the end.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(ReadMenuDefinition(ByteView(good.data(), size))) << size;

    Bytes hugeCount = Header();
    // An item count of 0xFFFFFFFF with no items after it must fail instead of reading on past the
    // data.
    AppendU32LE(hugeCount, 0xFFFFFFFFu);
    EXPECT_FALSE(ReadMenuDefinition(hugeCount));

    Bytes hugeText = Header();
    AppendU32LE(hugeText, 1);
    for (int i = 0; i < 3; ++i)
        AppendU32LE(hugeText, 0);
    // A name count of 0x80000000 UTF-16 units means 2^32 bytes, far beyond the bytes that follow.
    AppendU32LE(hugeText, 0x80000000u);
    EXPECT_FALSE(ReadMenuDefinition(hugeText));
}

TEST(MenuDefinition, PopupsNestUpToTheLimit)
{
    for (const int depth : {kMaxMenuDepth, kMaxMenuDepth + 1}) {
        MenuItemDefinition leaf{0, "leaf", "Leaf", "", {}};
        // Each pass wraps the chain in one more popup, so depth counts levels including the leaf:
        // at depth 1 the leaf stands alone.
        for (int i = 1; i < depth; ++i)
            leaf = MenuItemDefinition{kMenuItemPopup, "", "Sub", "", {leaf}};
        MenuDefinition d;
        d.items.push_back(leaf);
        EXPECT_EQ(ReadMenuDefinition(WriteMenuDefinition(d)).has_value(), depth <= kMaxMenuDepth) << depth;
    }
}

} // namespace
} // namespace zelph

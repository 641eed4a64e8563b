/*
 * Tests font parsing by ReadFont, the player's layout of static text, edit fields, and
 * PlainTextFromHtml. Fonts are written by SwfWriter, or assembled by hand for the first font
 * format, and read back. The first format must also refuse offsets that point outside the tag or
 * run backwards. Static text and edit text are placed in movies and played through
 * test::PlayerFixture. The checks then look at the DisplaySnapshot: one item per drawn glyph or
 * field, with its matrix, colour transform and shown text.
 */
#include "control/movie.h"
#include "control/swf_writer.h"
#include "control/text.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swf {
namespace {

// Glyph 0 a square of the em's lower left quarter, glyph 1 empty (a space).
std::vector<ShapeBuilder> Glyphs(int em)
{
    ShapeBuilder square(1), space(1);
    // All coordinates are multiples of em / 2. With em 1024 the square spans x from 0 to 512 and y
    // from -512 to 0, which is what the bounds checks expect.
    square.Styles(0, 1, 0).MoveTo(0, -em / 2).LineTo(em / 2, -em / 2).LineTo(em / 2, 0).LineTo(0, 0).LineTo(0, -em / 2);
    return {square, space};
}

TEST(Text, FontGlyphsAndCodesAreRead)
{
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        // Version 3 fonts read back with an em of 20480, and version 2 fonts with 1024.
        const int em = version == 3 ? 20480 : 1024;
        SwfWriter w(100, 100, 12);
        std::uint16_t id = w.DefineFont("Serif Book", Glyphs(em), {'A', ' '}, version);
        w.ShowFrame();
        std::string error;
        std::optional<Movie> movie = ReadMovie(w.Finish(), &error);
        ASSERT_TRUE(movie) << error;
        // If the movie is marked damaged, the damage text is printed with the failure.
        EXPECT_FALSE(movie->damaged) << movie->damage;
        const auto* font = std::get_if<Font>(movie->Find(id));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->name, "Serif Book");
        EXPECT_EQ(font->emSize, em);
        EXPECT_EQ(font->codes, (std::vector<std::uint16_t>{'A', ' '}));
        ASSERT_EQ(font->glyphs.size(), 2u);
        const Rect& b = font->glyphs[0].bounds;
        EXPECT_EQ(b.xMin, 0);
        EXPECT_EQ(b.xMax, em / 2);
        EXPECT_EQ(b.yMin, -em / 2);
        EXPECT_EQ(b.yMax, 0);
        ASSERT_EQ(font->glyphs[0].paths.size(), 1u);
        // Glyph 0 was drawn with fill1 set to style 1, and the reader keeps that number.
        EXPECT_EQ(font->glyphs[0].paths[0].fill1, 1u);
        EXPECT_TRUE(font->glyphs[1].paths.empty());
    }
}

TEST(Text, FirstFontFormatTakesItsGlyphCountFromItsOffsets)
{
    std::vector<ShapeBuilder> glyphs = Glyphs(1024);
    const Bytes square = glyphs[0].GlyphRecords(), space = glyphs[1].GlyphRecords();
    Bytes body;
    AppendU16LE(body, 3);
    // The first offset is the size of the offset table, here two 2-byte entries, so the reader
    // gets the glyph count as 4 / 2 = 2.
    AppendU16LE(body, 4);  // two offsets, so two glyphs
    AppendU16LE(body, static_cast<std::uint16_t>(4 + square.size()));
    body.insert(body.end(), square.begin(), square.end());
    body.insert(body.end(), space.begin(), space.end());
    // Version 1 fonts have no name and no code table, and they take the 1024 em.
    std::optional<Font> font = ReadFont(body, 1);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->id, 3);
    EXPECT_TRUE(font->name.empty());
    EXPECT_EQ(font->emSize, 1024);
    ASSERT_EQ(font->glyphs.size(), 2u);
    EXPECT_EQ(font->glyphs[0].bounds.xMax, 512);
    EXPECT_TRUE(font->glyphs[1].paths.empty());
    EXPECT_TRUE(font->codes.empty());

    struct Lie {
        const char* name;
        std::uint16_t first, second;
    };
    const Lie lies[] = {
        {"second glyph past the tag", 4, 0x40},
        {"offset table longer than the tag", 0x40, 0x40},
        {"glyphs out of order", 4, 2},
    };
    for (const Lie& lie : lies) {
        Bytes bad = body;
        // Byte 2 is the low byte of the first offset and byte 4 the low byte of the second. The
        // body is small, so each lie fits in the low byte alone.
        bad[2] = static_cast<std::uint8_t>(lie.first);
        bad[4] = static_cast<std::uint8_t>(lie.second);
        EXPECT_FALSE(ReadFont(bad, 1)) << lie.name;
    }
}

TEST(Text, FontWhoseOffsetsLieIsRefused)
{
    SwfWriter w(100, 100, 12);
    w.DefineFont("F", Glyphs(1024), {'A', ' '});
    Bytes tags = w.Tags();
    // The tag header (2 bytes), id, flags, language, name length and name, glyph count:
    // then the first offset, pointed past the tag.
    const std::size_t firstOffset = 2 + 2 + 1 + 1 + 1 + 1 + 2;
    // Writing 0x7F into the high byte of the little-endian first offset sets it to at least
    // 0x7F00, which is far past the tag.
    tags[firstOffset + 1] = 0x7F;
    // The view skips the 2-byte tag header, so ReadFont sees only the body.
    ByteView body(tags.data() + 2, tags.size() - 2);
    EXPECT_FALSE(ReadFont(body, 2));
    // A fresh Tags() call gives the unaltered bytes, and these still read.
    EXPECT_TRUE(ReadFont(ByteView(w.Tags()).subspan(2), 2));
}

// A movie with a font and a text placed at (10, 20) pixels.
struct TextMovie {
    Bytes bytes;
    std::uint16_t font = 0, text = 0;
};

TextMovie MakeTextMovie(int fontVersion)
{
    const int em = fontVersion == 3 ? 20480 : 1024;
    SwfWriter w(200, 100, 12);
    TextMovie m;
    m.font = w.DefineFont("F", Glyphs(em), {'A', ' '}, fontVersion);
    std::vector<WriterTextRecord> records(3);
    records[0].font = m.font;
    records[0].height = 400;  // 20 pixels
    records[0].color = Color{255, 0, 0, 255};
    records[0].x = 100;
    records[0].y = 300;
    // Each pair is a glyph index and its advance. Record 0 draws glyph 0 at x 100, the space at
    // 340 and glyph 0 again at 440, then ends at 440 + 240 = 680.
    records[0].glyphs = {{0, 240}, {1, 100}, {0, 240}};
    // Record 1 sets no font or height and still draws with record 0's font at the same scale, as
    // the test's checks show.
    records[1].color = Color{0, 0, 255, 128};
    records[1].y = 700;  // x runs on from where the last record ended
    // Record 1 starts at x 680: glyph 0 is drawn there, and glyph 5 only advances to 1080, where
    // glyph 0 is drawn again.
    records[1].glyphs = {{0, 200}, {5, 200}, {0, 0}};  // glyph 5 does not exist: only its advance counts
    records[2].font = 999;                              // no such font: advances, nothing drawn
    records[2].height = 400;
    records[2].glyphs = {{0, 100}};
    // The bounds are in xMin, xMax, yMin, yMax order. The text matrix shifts every glyph 20 twips
    // to the right.
    m.text = w.DefineText({0, 4000, 0, 1000}, Matrix{1, 0, 0, 1, 20, 0}, records);
    w.Place(1, m.text, test::At(10, 20)).ShowFrame();
    m.bytes = w.Finish();
    return m;
}

TEST(Text, StaticTextBecomesOneItemPerVisibleGlyphWhereItsAdvancesPutIt)
{
    for (int fontVersion : {2, 3}) {
        SCOPED_TRACE(fontVersion);
        TextMovie m = MakeTextMovie(fontVersion);
        test::PlayerFixture f;
        f.Load(m.bytes);
        DisplaySnapshot s = f.player.Snapshot();
        // Each glyph is scaled by the record height over the font's em: 400 / 1024 for version 2
        // and 400 / 20480 for version 3.
        const double scale = 400.0 / (fontVersion == 3 ? 20480 : 1024);
        struct Expected {
            double x, y;
            Color color;
        };
        // Placement (200, 400) twips, text matrix (20, 0), then the glyph's own offset.
        const Expected expected[] = {
            {200 + 20 + 100, 400 + 300, {255, 0, 0, 255}},
            {200 + 20 + 100 + 240 + 100, 400 + 300, {255, 0, 0, 255}},
            {200 + 20 + 680, 400 + 700, {0, 0, 255, 128}},
            {200 + 20 + 680 + 200 + 200, 400 + 700, {0, 0, 255, 128}},
        };
        // Only four items appear: the space glyph draws nothing, and record 2's unknown font gives
        // no items.
        ASSERT_EQ(s.items.size(), std::size(expected));
        const auto* font = std::get_if<Font>(f.player.GetMovie()->Find(m.font));
        ASSERT_NE(font, nullptr);
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            const DrawItem& item = s.items[i];
            // Every item points at glyph 0 inside the movie's own font, not at a copy.
            EXPECT_EQ(item.shape, &font->glyphs[0]);
            EXPECT_EQ(item.field, nullptr);
            EXPECT_EQ(item.depth, 1);
            EXPECT_DOUBLE_EQ(item.matrix.a, scale);
            EXPECT_DOUBLE_EQ(item.matrix.d, scale);
            EXPECT_DOUBLE_EQ(item.matrix.tx, expected[i].x);
            EXPECT_DOUBLE_EQ(item.matrix.ty, expected[i].y);
            // The record colour reaches the item through its colour transform, applied here to the
            // glyph's own fill colour.
            EXPECT_EQ(item.colorTransform.Apply(font->glyphs[0].fills[0].color), expected[i].color);
        }
    }
}

TEST(Text, TextColourGoesThroughThePlacementsColourTransform)
{
    SwfWriter w(100, 100, 12);
    std::uint16_t font = w.DefineFont("F", Glyphs(1024), {'A', ' '});
    WriterTextRecord record;
    record.font = font;
    record.height = 200;
    record.color = Color{200, 100, 0, 255};
    record.glyphs = {{0, 0}};
    std::uint16_t text = w.DefineText({0, 100, 0, 100}, {}, {record}, 1);
    ColorTransform half;
    // Halving red and adding 60 to blue turns the record colour (200, 100, 0) into (100, 100, 60).
    half.mul[0] = 0.5;
    half.add[2] = 60;
    w.Place(1, text, {}, "", half).ShowFrame();
    test::PlayerFixture f;
    f.Load(w.Finish());
    DisplaySnapshot s = f.player.Snapshot();
    ASSERT_EQ(s.items.size(), 1u);
    // Applied even to a default Color, the item's transform yields the record colour after the
    // placement's transform.
    EXPECT_EQ(s.items[0].colorTransform.Apply(Color{}), (Color{100, 100, 60, 255}));
}

TEST(Text, FieldShowsItsTextOrItsVariablesValue)
{
    SwfWriter w(100, 100, 12);
    std::uint16_t font = w.DefineFont("Serif Book", Glyphs(1024), {'A', ' '});
    WriterEditText plain;
    plain.bounds = {0, 2000, 0, 400};
    plain.font = font;
    plain.height = 300;
    plain.color = Color{1, 2, 3, 255};
    // Align value 2 reads back as TextAlign::kCenter.
    plain.align = 2;
    plain.wordWrap = plain.multiline = true;
    plain.text = "hello";
    std::uint16_t plainId = w.DefineEditText(plain);
    WriterEditText bound;
    bound.bounds = {0, 2000, 0, 400};
    bound.variable = "score";
    bound.text = "initial";
    std::uint16_t boundId = w.DefineEditText(bound);
    WriterEditText html;
    html.bounds = {0, 2000, 0, 400};
    html.html = true;
    // The markup holds entities, a self-closing break and nested tags. The shown text is expected
    // as "a <b>", a newline, then "c&d".
    html.text = "<p align=\"left\"><font face=\"x\">a &lt;b&gt;<br/>c&amp;d</font></p>";
    std::uint16_t htmlId = w.DefineEditText(html);
    w.Place(1, plainId).Place(2, boundId).Place(3, htmlId).ShowFrame();
    // Frame 1 sets the bound variable and then stops, so a single Advance runs this action.
    w.Actions(ActionBuilder().Set("score", "42").Stop()).ShowFrame();
    test::PlayerFixture f;
    f.Load(w.Finish());

    DisplaySnapshot s = f.player.Snapshot();
    // Describe lists each item as depth:character in depth order.
    EXPECT_EQ(test::Describe(s), "1:" + std::to_string(plainId) + " 2:" + std::to_string(boundId) + " 3:" +
                                     std::to_string(htmlId));
    ASSERT_EQ(s.items.size(), 3u);
    ASSERT_NE(s.items[0].field, nullptr);
    EXPECT_EQ(s.items[0].shape, nullptr);
    const EditText& field = *s.items[0].field;
    EXPECT_EQ(field.fontName, "Serif Book");
    EXPECT_EQ(field.height, 300);
    EXPECT_EQ(field.color, (Color{1, 2, 3, 255}));
    EXPECT_EQ(field.align, TextAlign::kCenter);
    EXPECT_TRUE(field.wordWrap);
    EXPECT_TRUE(field.multiline);
    EXPECT_EQ(s.items[0].text, "hello");
    // Before the Advance, frame 1's Set has not run, so the field still shows its initial text.
    EXPECT_EQ(s.items[1].text, "initial");  // the variable is not set yet
    EXPECT_EQ(s.items[2].text, "a <b>\nc&d");

    f.player.Advance();
    EXPECT_EQ(f.player.Snapshot().items[1].text, "42");
    // SetVariable shows up in the very next snapshot without an Advance.
    f.player.SetVariable("score", "7");
    EXPECT_EQ(f.player.Snapshot().items[1].text, "7");
}

TEST(Text, HtmlMarkupBecomesPlainText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"<P>one</P><P>two</P>", "one\ntwo"},
        {"a<BR>b", "a\nb"},
        {"&quot;&apos;&amp;amp;", "\"'&amp;"},
        {"x &unknown; y", "x &unknown; y"},
        {"cut <b", "cut "},
    };
    // Entities are decoded once, so &amp;amp; leaves &amp;. Unknown entities stay as written, and
    // a tag that never closes is dropped with the rest of the input.
    for (auto [html, plain] : cases)
        EXPECT_EQ(PlainTextFromHtml(html), plain) << html;
}

} // namespace
} // namespace swf

// Text characters. Static text (DefineText, DefineText2) is a run of glyph
// outlines from embedded fonts, each placed and coloured; a text field
// (DefineEditText) is drawn by the system from its text, font name and layout.
#pragma once

#include "base/byte_io.h"
#include "control/font.h"
#include "control/geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swf {

struct PlacedGlyph {
    const Shape* glyph = nullptr;  // held by one of the text's fonts
    Matrix matrix;                 // glyph units to text twips
    Color color;
};

struct StaticText {
    std::uint16_t id = 0;
    Rect bounds;
    Matrix matrix;  // text twips to character twips
    std::vector<PlacedGlyph> glyphs;
    std::vector<std::shared_ptr<const Font>> fonts;  // kept alive for the glyphs
};

enum class TextAlign { kLeft, kRight, kCenter, kJustify };

struct EditText {
    std::uint16_t id = 0;
    Rect bounds;
    std::string fontName;  // the embedded font's name; empty for the default
    bool bold = false;
    bool italic = false;
    std::uint16_t height = 240;  // twips
    Color color;
    TextAlign align = TextAlign::kLeft;
    std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;  // twips
    std::int16_t leading = 0;
    bool wordWrap = false;
    bool multiline = false;
    bool password = false;
    bool border = false;
    bool html = false;
    std::string variable;  // shown instead of the text when it has a value
    std::string text;      // the initial text, without markup
};

// Static texts hold at most this many glyphs; the rest are left out.
inline constexpr std::size_t kMaxTextGlyphs = 16384;

using FontLookup = std::function<std::shared_ptr<const Font>(std::uint16_t id)>;

// The body of DefineText (version 1) or DefineText2 (2). Glyphs of fonts the
// lookup does not know, or past a font's glyphs, take their advance but are not
// drawn, and so do empty glyphs (spaces). Nothing when the records are cut short.
std::optional<StaticText> ReadStaticText(ByteView body, int version, const FontLookup& fonts);

// The body of DefineEditText; the font's name and style come from the lookup.
std::optional<EditText> ReadEditText(ByteView body, const FontLookup& fonts);

// Text field markup as plain text: tags dropped, line and paragraph breaks
// made newlines, the five named entities and &nbsp; decoded.
std::string PlainTextFromHtml(const std::string& html);

} // namespace swf

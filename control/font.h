// Fonts as movies embed them (DefineFont, DefineFont2, DefineFont3): glyph
// outlines for static text, and the name a text field asks the system for.
#pragma once

#include "base/byte_io.h"
#include "control/shape.h"

#include <optional>
#include <string>
#include <vector>

namespace swf {

struct Font {
    std::uint16_t id = 0;
    std::string name;  // DefineFont2 and 3; empty for DefineFont
    bool bold = false;
    bool italic = false;
    // Glyph units per em square: a glyph drawn at a text height h is scaled by h / emSize.
    double emSize = 1024;
    std::vector<Shape> glyphs;
    std::vector<std::uint16_t> codes;  // per glyph, DefineFont2 and 3
};

// The body of DefineFont (version 1), DefineFont2 (2) or DefineFont3 (3).
// Nothing when its offsets point outside the tag or a glyph is damaged.
std::optional<Font> ReadFont(ByteView body, int version);

} // namespace swf

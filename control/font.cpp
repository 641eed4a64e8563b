/*
 * Decodes a DefineFont, DefineFont2 or DefineFont3 body. It reads the later versions' header
 * fields, then the glyph offset table. It cuts each glyph's bytes between consecutive offsets and
 * reads them with ReadGlyph. Versions 2 and 3 then read the per-glyph code table.
 */
#include "control/font.h"

#include "control/swf_stream.h"

namespace swf {

std::optional<Font> ReadFont(ByteView body, int version)
{
    SwfStream in(body);
    Font font;
    font.id = in.U16();
    bool wideOffsets = false, wideCodes = false;
    std::size_t count = 0;
    if (version >= 2) {
        const std::uint8_t flags = in.U8();
        wideOffsets = flags & 0x08;
        wideCodes = flags & 0x04;
        font.italic = flags & 0x02;
        font.bold = flags & 0x01;
        in.U8();  // language
        ByteView name = in.Take(in.U8());
        font.name.assign(name.begin(), name.end());
        while (!font.name.empty() && font.name.back() == '\0')
            font.name.pop_back();
        count = in.U16();
        if (version == 3)
            font.emSize = 1024.0 * kTwipsPerPixel;
    }
    if (in.Failed())
        return std::nullopt;
    // Glyph offsets count from the start of the offset table; DefineFont's
    // first offset also gives the table's length.
    const ByteView table = body.subspan(in.Position());
    auto offset = [&] { return wideOffsets ? std::size_t(in.U32()) : std::size_t(in.U16()); };
    std::vector<std::size_t> offsets;
    if (version == 1) {
        if (!in.AtEnd()) {
            offsets.push_back(offset());
            // Each 16-bit offset takes 2 bytes and the glyphs follow the table, so a first offset
            // of 10 means 5 glyphs.
            count = offsets.front() / 2;
        }
    }
    while (offsets.size() < count && !in.Failed())
        offsets.push_back(offset());
    std::size_t end = table.size();
    // After the glyph offsets, versions 2 and 3 store one more offset, where the code table
    // starts; it also closes the last glyph.
    if (version >= 2 && count > 0)
        end = offset();  // the code table's
    if (in.Failed() || end > table.size())
        return std::nullopt;
    offsets.push_back(end);
    // Offsets must not decrease, and the last must not pass end, which has already been checked
    // against the table's size.
    for (std::size_t i = 0; i < count; ++i)
        if (offsets[i] > offsets[i + 1])
            return std::nullopt;  // out of order, or past the glyphs' end
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Shape> glyph = ReadGlyph(table.subspan(offsets[i], offsets[i + 1] - offsets[i]));
        if (!glyph)
            return std::nullopt;
        font.glyphs.push_back(std::move(*glyph));
    }
    if (version >= 2 && count > 0) {
        SwfStream codes(table.subspan(end));
        for (std::size_t i = 0; i < count; ++i)
            font.codes.push_back(wideCodes ? codes.U16() : codes.U8());
        if (codes.Failed())
            font.codes.clear();  // the outlines serve without them
    }
    return font;
}

} // namespace swf

/*
 * Parses the bodies of static text and text field definitions into StaticText and EditText,
 * resolving font ids through the caller's lookup, and turns text field markup into plain text.
 * ReadStaticText walks the text records, carrying font, colour, position and height from one
 * record to the next and turning each drawable glyph into a placed, scaled outline. ReadEditText
 * reads the flagged optional fields in their fixed order and passes HTML text through
 * PlainTextFromHtml. Both readers give nothing once the stream fails.
 */
#include "control/text.h"

#include "control/swf_stream.h"
#include "control/text_case.h"

namespace swf {

std::optional<StaticText> ReadStaticText(ByteView body, int version, const FontLookup& fonts)
{
    SwfStream in(body);
    StaticText text;
    text.id = in.U16();
    text.bounds = in.ReadRect();
    text.matrix = in.ReadMatrix();
    const int glyphBits = in.U8();
    const int advanceBits = in.U8();
    // Glyph indices and advances are read as bit fields of these widths, and a width over 32
    // cannot fit the 32-bit values.
    if (glyphBits > 32 || advanceBits > 32)
        return std::nullopt;
    std::shared_ptr<const Font> font;
    Color color;
    double x = 0, y = 0, height = 0;
    // Font, colour, position and height persist across records: a record without the x flag
    // continues from where the previous record's advances left x.
    while (!in.Failed()) {
        const std::uint8_t flags = in.U8();
        if (flags == 0)
            break;  // end of the records
        // An unknown id leaves no font, so the glyphs that follow only advance. Fonts are
        // de-duplicated only against the last one kept, so switching A, B, A stores A twice.
        if (flags & 0x08) {
            const std::uint16_t id = in.U16();
            font = fonts ? fonts(id) : nullptr;
            if (font && (text.fonts.empty() || text.fonts.back() != font))
                text.fonts.push_back(font);
        }
        // The fields follow in the body's order: font id, colour, x, y, then the height that goes
        // with the font.
        if (flags & 0x04)
            color = version >= 2 ? in.ReadRgba() : in.ReadRgb();
        if (flags & 0x01)
            x = in.S16();
        if (flags & 0x02)
            y = in.S16();
        if (flags & 0x08)
            height = in.U16();
        const int count = in.U8();
        // At most 255 glyphs per record, since the count is one byte; once kMaxTextGlyphs are
        // kept, later glyphs still advance but are dropped.
        for (int i = 0; i < count && !in.Failed(); ++i) {
            const std::uint32_t index = in.UB(glyphBits);
            const std::int32_t advance = in.SB(advanceBits);
            if (font && index < font->glyphs.size() && !font->glyphs[index].paths.empty() &&
                text.glyphs.size() < kMaxTextGlyphs) {
                // Outlines are in font units: with height 240 twips and emSize 1024 the scale is
                // 0.234375, and the glyph sits at the current x and y.
                const double scale = height / font->emSize;
                text.glyphs.push_back({&font->glyphs[index], {scale, 0, 0, scale, x, y}, color});
            }
            // Every glyph advances x, drawn or not: from x 100 with advances 200 and 150, glyphs
            // sit at 100 and 300 and x ends at 450.
            x += advance;
        }
        // Glyph entries are bit-packed; the next record's flag byte starts on a byte boundary.
        in.Align();
    }
    // A body that ends before the zero flag byte fails here rather than giving a partial text.
    if (in.Failed())
        return std::nullopt;
    return text;
}

std::optional<EditText> ReadEditText(ByteView body, const FontLookup& fonts)
{
    SwfStream in(body);
    EditText field;
    field.id = in.U16();
    field.bounds = in.ReadRect();
    const std::uint8_t flags = in.U8();
    const std::uint8_t flags2 = in.U8();
    const bool hasText = flags & 0x80;
    field.wordWrap = flags & 0x40;
    field.multiline = flags & 0x20;
    field.password = flags & 0x10;
    field.border = flags2 & 0x08;
    field.html = flags2 & 0x02;
    if (flags & 0x01) {
        const std::uint16_t id = in.U16();
        // Without a known font the name stays empty, so the field is drawn in the default face.
        if (std::shared_ptr<const Font> font = fonts ? fonts(id) : nullptr) {
            field.fontName = font->name;
            field.bold = font->bold;
            field.italic = font->italic;
        }
    }
    if (flags2 & 0x80)
        in.String();  // font class, for movies of later players
    // The height is read only with the font flag, and after the font class.
    if (flags & 0x01)
        field.height = in.U16();
    if (flags & 0x04)
        field.color = in.ReadRgba();
    if (flags & 0x02)
        in.U16();  // maximum length: only typing is limited by it
    if (flags2 & 0x20) {
        const std::uint8_t align = in.U8();
        // Values beyond justify fall back to left.
        field.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::kLeft;
        field.leftMargin = in.U16();
        field.rightMargin = in.U16();
        field.indent = in.U16();
        field.leading = in.S16();
    }
    field.variable = in.String();
    if (hasText)
        field.text = in.String();
    if (in.Failed())
        return std::nullopt;
    // Markup is removed after parsing, so the returned text never holds tags.
    if (field.html)
        field.text = PlainTextFromHtml(field.text);
    return field;
}

std::string PlainTextFromHtml(const std::string& html)
{
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}};
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        // Everything from '<' to the next '>' is dropped; the tag name ends at the first space,
        // tab or slash after its first character, so "br/" and "br clear" give line breaks while
        // "/p" keeps its slash.
        if (html[i] == '<') {
            const std::size_t close = html.find('>', i);
            if (close == std::string::npos)
                break;  // an unclosed tag hides the rest
            std::string tag = html.substr(i + 1, close - i - 1);
            const std::size_t space = tag.find_first_of(" \t/", 1);
            std::string name = tag.substr(0, space);
            if (EqualsNoCase(name, "br") || EqualsNoCase(name, "/p"))
                out += '\n';
            i = close + 1;
            continue;
        }
        bool decoded = false;
        // Entities are decoded in one pass, so "&amp;lt;" becomes "&lt;", not "<"; an '&' that
        // starts no listed entity is copied as is.
        if (html[i] == '&') {
            for (const auto& [entity, text] : kEntities) {
                if (html.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += text;
                    i += std::char_traits<char>::length(entity);
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += html[i++];
    }
    // Only one trailing newline is removed: "<p>a</p><p>b</p>" gives "a\nb".
    if (!out.empty() && out.back() == '\n')
        out.pop_back();  // the last paragraph's end opens no line
    return out;
}

} // namespace swf

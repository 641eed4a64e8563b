/*
 * Draws a text field with GDI+ in the movie's coordinates. The field's matrix becomes the world
 * transform, so bounds, margins and font height are used directly in twips. DrawTextField fills
 * and outlines the border, converts the text to UTF-16 with ToWide and applies password masking
 * and single-line flattening. It then picks a face with Family and draws the string inside the
 * gutter and margins, clipped to the bounds. After drawing it resets the world transform to
 * identity, discarding any transform the caller had set.
 */
#include "control/text_field_win.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace swf {

namespace {

namespace gp = Gdiplus;

// The gap between a field's border and its text, in twips.
constexpr float kGutter = 2 * kTwipsPerPixel;

std::wstring ToWide(const std::string& text)
{
    if (text.empty())
        return {};
    UINT codePage = CP_UTF8;
    // MB_ERR_INVALID_CHARS makes this first pass fail on text that is not valid UTF-8, which is
    // then read in the system's ANSI code page. Each conversion first asks for the length, then
    // fills the buffer.
    int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0);
    if (length <= 0) {
        codePage = CP_ACP;
        length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    }
    // If both code pages fail the result is empty, and only the border is drawn.
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The embedded font's family when the system has it, else the first sans-serif
// face found; none when the system has no font at all.
std::unique_ptr<gp::FontFamily> Family(const std::string& name)
{
    auto find = [](const std::wstring& face) -> std::unique_ptr<gp::FontFamily> {
        auto family = std::make_unique<gp::FontFamily>(face.c_str());
        // A missing face shows as a bad status or an unavailable family rather than a failed
        // construction.
        if (family->GetLastStatus() == gp::Ok && family->IsAvailable())
            return family;
        return nullptr;
    };
    if (!name.empty())
        if (auto family = find(ToWide(name)))
            return family;
    for (const wchar_t* face : {L"Arial", L"Microsoft Sans Serif", L"Tahoma", L"Liberation Sans", L"DejaVu Sans"})
        if (auto family = find(face))
            return family;
    const gp::FontFamily* generic = gp::FontFamily::GenericSansSerif();  // null when GDI+ finds none
    // The generic family belongs to GDI+, so a clone is returned to give the caller sole
    // ownership.
    return generic ? std::unique_ptr<gp::FontFamily>(generic->Clone()) : nullptr;
}

gp::Color ToGdiplus(Color c)
{
    return gp::Color(c.a, c.r, c.g, c.b);
}

} // namespace

void DrawTextField(gp::Graphics& g, const EditText& field, const std::string& text, const Matrix& m,
                   const ColorTransform& cx, bool antialias)
{
    const Rect& b = field.bounds;
    // Empty or inverted bounds draw nothing and return before the transform is touched.
    if (b.xMax <= b.xMin || b.yMax <= b.yMin)
        return;
    gp::Matrix world(static_cast<gp::REAL>(m.a), static_cast<gp::REAL>(m.b), static_cast<gp::REAL>(m.c),
                     static_cast<gp::REAL>(m.d), static_cast<gp::REAL>(m.tx), static_cast<gp::REAL>(m.ty));
    g.SetTransform(&world);
    const gp::RectF box(static_cast<gp::REAL>(b.xMin), static_cast<gp::REAL>(b.yMin),
                        static_cast<gp::REAL>(b.xMax - b.xMin), static_cast<gp::REAL>(b.yMax - b.yMin));
    if (field.border) {
        gp::SolidBrush white(ToGdiplus(cx.Apply({255, 255, 255, 255})));
        g.FillRectangle(&white, box);
        const double det = std::abs(m.a * m.d - m.b * m.c);
        // The pen width is in world units, and dividing by the square root of the determinant
        // keeps it near one device pixel. With a scale of 0.05 on both axes, det is 0.0025 and the
        // width is 20 twips, one pixel.
        gp::Pen pen(ToGdiplus(cx.Apply({0, 0, 0, 255})), static_cast<gp::REAL>(det > 0 ? 1 / std::sqrt(det) : 1));
        g.DrawRectangle(&pen, box);
    }
    std::wstring wide = ToWide(text);
    // Masks each UTF-16 unit, so a character outside the basic plane shows as two asterisks.
    if (field.password)
        wide.assign(wide.size(), L'*');
    if (!field.multiline)
        std::replace_if(wide.begin(), wide.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    // The face is looked up only when there is text; without a face the border still shows, but no
    // text.
    std::unique_ptr<gp::FontFamily> family = wide.empty() ? nullptr : Family(field.fontName);
    if (family) {
        const int style = (field.bold ? gp::FontStyleBold : 0) | (field.italic ? gp::FontStyleItalic : 0);
        // The size is the field height in world units (twips), clamped to at least 1.
        gp::Font font(family.get(), std::max<gp::REAL>(field.height, 1), style, gp::UnitWorld);
        gp::StringFormat format;
        // Justify falls through to near alignment, the same as left.
        format.SetAlignment(field.align == TextAlign::kRight    ? gp::StringAlignmentFar
                            : field.align == TextAlign::kCenter ? gp::StringAlignmentCenter
                                                                : gp::StringAlignmentNear);
        if (!field.wordWrap)
            format.SetFormatFlags(gp::StringFormatFlagsNoWrap);
        // The text sits inside a gutter on every side, plus the left and right margins; negative
        // sizes are clamped to zero.
        const gp::RectF inner(box.X + kGutter + field.leftMargin, box.Y + kGutter,
                              std::max<gp::REAL>(box.Width - 2 * kGutter - field.leftMargin - field.rightMargin, 0),
                              std::max<gp::REAL>(box.Height - 2 * kGutter, 0));
        gp::SolidBrush brush(ToGdiplus(cx.Apply(field.color)));
        g.SetTextRenderingHint(antialias ? gp::TextRenderingHintAntiAlias : gp::TextRenderingHintSingleBitPerPixel);
        // The clip keeps drawn text within the field's bounds and is cleared right after the
        // string is drawn.
        g.SetClip(box);
        g.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, inner, &format, &brush);
        g.ResetClip();
    }
    g.ResetTransform();
}

} // namespace swf

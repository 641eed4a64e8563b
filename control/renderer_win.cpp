#include "control/renderer_win.h"

#include "control/fill_contours.h"
#include "control/image_decoder_win.h"
#include "control/text_field_win.h"
#include "framework/gdi_win.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace swf {

namespace {

namespace gp = Gdiplus;

// The gradient square spans -16384..16384 twips before the fill's matrix.
// Past it a gradient keeps its end colours, where GDI+ brushes would repeat.
constexpr float kGradientHalf = 16384;
// Radial gradients are drawn from an image of this many pixels a side.
constexpr int kRadialImageSize = 256;

gp::Color ToGdiplus(Color c)
{
    return gp::Color(c.a, c.r, c.g, c.b);
}

gp::Matrix ToGdiplus(const Matrix& m)
{
    return gp::Matrix(static_cast<gp::REAL>(m.a), static_cast<gp::REAL>(m.b), static_cast<gp::REAL>(m.c),
                      static_cast<gp::REAL>(m.d), static_cast<gp::REAL>(m.tx), static_cast<gp::REAL>(m.ty));
}

bool SameTransform(const ColorTransform& x, const ColorTransform& y)
{
    return std::equal(x.mul, x.mul + 4, y.mul) && std::equal(x.add, x.add + 4, y.add);
}

// The contours as one GraphicsPath: curves become cubic Béziers. Fill contours
// are closed; a stroke run only when it comes back to its start.
std::unique_ptr<gp::GraphicsPath> MakePath(const std::vector<Contour>& contours, bool fill)
{
    std::vector<gp::PointF> points;
    std::vector<BYTE> types;
    auto add = [&](double x, double y, BYTE type) {
        points.emplace_back(static_cast<gp::REAL>(x), static_cast<gp::REAL>(y));
        types.push_back(type);
    };
    for (const Contour& contour : contours) {
        add(contour.front().x0, contour.front().y0, gp::PathPointTypeStart);
        for (const Edge& e : contour) {
            if (e.curved) {
                add(e.x0 + 2.0 / 3 * (e.cx - e.x0), e.y0 + 2.0 / 3 * (e.cy - e.y0), gp::PathPointTypeBezier);
                add(e.x1 + 2.0 / 3 * (e.cx - e.x1), e.y1 + 2.0 / 3 * (e.cy - e.y1), gp::PathPointTypeBezier);
                add(e.x1, e.y1, gp::PathPointTypeBezier);
            } else {
                add(e.x1, e.y1, gp::PathPointTypeLine);
            }
        }
        bool closed = contour.back().x1 == contour.front().x0 && contour.back().y1 == contour.front().y0;
        if (fill || closed)
            types.back() |= gp::PathPointTypeCloseSubpath;
    }
    return std::make_unique<gp::GraphicsPath>(points.data(), types.data(), static_cast<INT>(points.size()),
                                              gp::FillModeAlternate);
}

// The stops sorted by ratio, each colour through the transform.
std::vector<GradientStop> SortedStops(const FillStyle& fill, const ColorTransform& cx)
{
    std::vector<GradientStop> stops = fill.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& x, const GradientStop& y) { return x.ratio < y.ratio; });
    for (GradientStop& s : stops)
        s.color = cx.Apply(s.color);
    return stops;
}

// The gradient's colour at each ratio 0..255, padded with the end colours.
std::array<Color, 256> Ramp(const std::vector<GradientStop>& stops)
{
    std::array<Color, 256> ramp;
    std::size_t next = 0;
    for (int r = 0; r < 256; ++r) {
        while (next < stops.size() && stops[next].ratio < r)
            ++next;
        if (next == 0) {
            ramp[r] = stops.front().color;
        } else if (next == stops.size()) {
            ramp[r] = stops.back().color;
        } else {
            const GradientStop& a = stops[next - 1];
            const GradientStop& b = stops[next];
            double t = b.ratio == a.ratio ? 1 : double(r - a.ratio) / (b.ratio - a.ratio);
            auto mix = [t](std::uint8_t x, std::uint8_t y) {
                return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
            };
            ramp[r] = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                       mix(a.color.a, b.color.a)};
        }
    }
    return ramp;
}

// Linear: along x of the gradient square, mirrored past its ends (where pads
// cover it) so that edge pixels never pick up the far end's colour.
std::unique_ptr<gp::Brush> LinearBrush(const FillStyle& fill, const std::vector<GradientStop>& stops)
{
    std::vector<gp::Color> colors{ToGdiplus(stops.front().color)};
    std::vector<gp::REAL> positions{0};
    for (const GradientStop& s : stops) {
        colors.push_back(ToGdiplus(s.color));
        positions.push_back(s.ratio / 255.0f);
    }
    colors.push_back(ToGdiplus(stops.back().color));
    positions.push_back(1);
    auto brush = std::make_unique<gp::LinearGradientBrush>(gp::PointF(-kGradientHalf, 0), gp::PointF(kGradientHalf, 0),
                                                           colors.front(), colors.back());
    brush->SetInterpolationColors(colors.data(), positions.data(), static_cast<INT>(colors.size()));
    brush->SetWrapMode(gp::WrapModeTileFlipX);
    gp::Matrix matrix = ToGdiplus(fill.matrix);
    brush->SetTransform(&matrix);
    return brush;
}

// The ratio (0..255) at each pixel of a radial gradient's image. The focal
// point F on the x axis of the unit circle takes ratio 0; a point P has ratio
// |P - F| / |Q - F|, Q where the ray from F through P leaves the circle.
std::vector<std::uint8_t> RadialRatios(const FillStyle& fill)
{
    std::vector<std::uint8_t> ratios(static_cast<std::size_t>(kRadialImageSize) * kRadialImageSize);
    const double f = fill.kind == FillKind::kFocalGradient ? std::clamp(fill.focalPoint, -0.99, 0.99) : 0.0;
    const double half = kRadialImageSize / 2.0;
    std::size_t i = 0;
    for (int y = 0; y < kRadialImageSize; ++y) {
        for (int x = 0; x < kRadialImageSize; ++x) {
            const double dx = (x + 0.5 - half) / half - f, dy = (y + 0.5 - half) / half;
            const double dd = dx * dx + dy * dy;
            double ratio = 0;
            if (dd > 0) {
                const double fd = f * dx;
                const double s = (-fd + std::sqrt(fd * fd - dd * (f * f - 1))) / dd;  // |F + s (P - F)| = 1
                ratio = std::min(1 / s, 1.0);
            }
            ratios[i++] = static_cast<std::uint8_t>(std::lround(ratio * 255));
        }
    }
    return ratios;
}

// Radial and focal: an image of the gradient square, drawn through the fill's
// matrix. GDI+'s path gradients would do, but Wine's ignore their colours and
// transform. The brush may refer to the image, which is kept with it.
std::unique_ptr<gp::Brush> RadialBrush(const FillStyle& fill, const std::vector<GradientStop>& stops,
                                       const std::vector<std::uint8_t>& ratios, std::unique_ptr<gp::Bitmap>& keep)
{
    const std::array<Color, 256> ramp = Ramp(stops);
    keep = std::make_unique<gp::Bitmap>(kRadialImageSize, kRadialImageSize, PixelFormat32bppARGB);
    gp::Bitmap& image = *keep;
    gp::Rect all(0, 0, kRadialImageSize, kRadialImageSize);
    gp::BitmapData data;
    if (image.GetLastStatus() != gp::Ok ||
        image.LockBits(&all, gp::ImageLockModeWrite, PixelFormat32bppARGB, &data) != gp::Ok)
        return nullptr;
    std::size_t i = 0;
    for (int y = 0; y < kRadialImageSize; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < kRadialImageSize; ++x) {
            const Color& c = ramp[ratios[i++]];
            row[x] = std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        }
    }
    image.UnlockBits(&data);
    // Mirrored tiles: the square's border samples blend with themselves, not
    // with transparency; outside the square the pad colour is drawn instead.
    auto brush = std::make_unique<gp::TextureBrush>(&image, gp::WrapModeTileFlipXY);
    gp::Matrix matrix = ToGdiplus(fill.matrix);
    matrix.Translate(-kGradientHalf, -kGradientHalf, gp::MatrixOrderPrepend);
    matrix.Scale(2 * kGradientHalf / kRadialImageSize, 2 * kGradientHalf / kRadialImageSize, gp::MatrixOrderPrepend);
    brush->SetTransform(&matrix);
    return brush;
}

// The shape's bounds in gradient square coordinates; nothing when the fill's
// matrix cannot be inverted.
struct Box {
    double x0, y0, x1, y1;
};
std::optional<Box> GradientBox(const Shape& shape, const Matrix& m)
{
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (double x : {double(shape.bounds.xMin), double(shape.bounds.xMax)})
        for (double y : {double(shape.bounds.yMin), double(shape.bounds.yMax)}) {
            double px = x - m.tx, py = y - m.ty;
            double gx = (m.d * px - m.c * py) / det, gy = (m.a * py - m.b * px) / det;
            box = {std::min(box.x0, gx), std::min(box.y0, gy), std::max(box.x1, gx), std::max(box.y1, gy)};
        }
    return box;
}

// A rectangle of gradient square coordinates, in shape twips.
std::unique_ptr<gp::GraphicsPath> GradientRect(const Matrix& m, double x0, double y0, double x1, double y1)
{
    const double xs[] = {x0, x1, x1, x0}, ys[] = {y0, y0, y1, y1};
    gp::PointF corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = gp::PointF(static_cast<gp::REAL>(m.a * xs[i] + m.c * ys[i] + m.tx),
                                static_cast<gp::REAL>(m.b * xs[i] + m.d * ys[i] + m.ty));
    auto path = std::make_unique<gp::GraphicsPath>();
    path->AddPolygon(corners, 4);
    return path;
}

// A GDI+ bitmap of premultiplied pixels, through the colour transform when it
// is not the identity.
std::unique_ptr<gp::Bitmap> MakeBitmap(const Image& image, const ColorTransform& cx, bool identity)
{
    auto bitmap = std::make_unique<gp::Bitmap>(image.width, image.height, PixelFormat32bppPARGB);
    gp::Rect all(0, 0, image.width, image.height);
    gp::BitmapData data;
    if (bitmap->GetLastStatus() != gp::Ok ||
        bitmap->LockBits(&all, gp::ImageLockModeWrite, PixelFormat32bppPARGB, &data) != gp::Ok)
        return nullptr;
    const std::uint32_t* in = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride);
        if (identity) {
            std::copy(in, in + image.width, row);
            in += image.width;
            continue;
        }
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = *in++;
            const std::uint32_t a = p >> 24;
            auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            const Color c = cx.Apply({straight(p >> 16 & 0xFF), straight(p >> 8 & 0xFF), straight(p & 0xFF),
                                      static_cast<std::uint8_t>(a)});
            auto pre = [&c](std::uint8_t v) { return std::uint32_t(v * c.a + 127) / 255; };
            row[x] = std::uint32_t(c.a) << 24 | pre(c.r) << 16 | pre(c.g) << 8 | pre(c.b);
        }
    }
    bitmap->UnlockBits(&data);
    return bitmap;
}

bool IsIdentity(const ColorTransform& cx)
{
    return SameTransform(cx, ColorTransform{});
}

} // namespace

// --- GdiplusSession ---

GdiplusSession::GdiplusSession()
{
    gp::GdiplusStartupInput input;
    ok_ = gp::GdiplusStartup(&token_, &input, nullptr) == gp::Ok;
}

GdiplusSession::~GdiplusSession()
{
    if (ok_)
        gp::GdiplusShutdown(token_);
}

// --- Renderer ---

namespace {

// One fill or stroke of a shape, built once; a gradient's brushes are kept for
// the colour transform they were made with.
struct CachedOutline {
    bool stroke = false;
    std::uint32_t style = 0;
    std::unique_ptr<gp::GraphicsPath> path;

    std::vector<std::uint8_t> ratios;   // a radial gradient's, for any colours
    std::unique_ptr<gp::Bitmap> image;  // a radial brush's, outliving it
    std::unique_ptr<gp::Brush> brush;
    ColorTransform brushTransform;
    bool radial = false;
    bool opaque = false;  // every colour of the brushes
    // When the shape reaches past the gradient square: where the brush applies
    // (shape twips), and the end colours around it (for a pad without an area,
    // everywhere else).
    struct Pad {
        std::unique_ptr<gp::GraphicsPath> area;
        std::unique_ptr<gp::Brush> brush;
    };
    std::unique_ptr<gp::GraphicsPath> inside;
    std::vector<Pad> pads;
};

// The brushes of a gradient fill under a colour transform; nothing for what is not drawn.
void MakeGradientBrushes(const Shape& shape, const FillStyle& fill, const ColorTransform& cx, CachedOutline& o)
{
    o.brush.reset();
    o.image.reset();
    o.inside.reset();
    o.pads.clear();
    o.brushTransform = cx;
    o.radial = false;
    if (fill.stops.empty())
        return;
    std::vector<GradientStop> stops = SortedStops(fill, cx);
    o.opaque = std::all_of(stops.begin(), stops.end(), [](const GradientStop& s) { return s.color.a == 255; });
    auto solid = [](Color c) { return std::make_unique<gp::SolidBrush>(ToGdiplus(c)); };
    const std::optional<Box> box = GradientBox(shape, fill.matrix);
    if (stops.size() == 1 || !box) {
        o.brush = solid(stops.back().color);  // one colour, or a square squeezed flat: all pad
        return;
    }
    const double h = kGradientHalf;
    if (fill.kind == FillKind::kLinearGradient) {
        o.brush = LinearBrush(fill, stops);
        if (box->x0 >= -h && box->x1 <= h)
            return;
        // The band across the square, and the end colours on either side.
        const double y0 = box->y0 - 1, y1 = box->y1 + 1;
        o.inside = GradientRect(fill.matrix, -h, y0, h, y1);
        if (box->x0 < -h)
            o.pads.push_back({GradientRect(fill.matrix, box->x0 - 1, y0, -h, y1), solid(stops.front().color)});
        if (box->x1 > h)
            o.pads.push_back({GradientRect(fill.matrix, h, y0, box->x1 + 1, y1), solid(stops.back().color)});
        return;
    }
    if (o.ratios.empty())
        o.ratios = RadialRatios(fill);
    o.brush = RadialBrush(fill, stops, o.ratios, o.image);
    o.radial = true;
    if (o.brush && (box->x0 < -h || box->y0 < -h || box->x1 > h || box->y1 > h)) {
        o.inside = GradientRect(fill.matrix, -h, -h, h, h);
        o.pads.push_back({nullptr, solid(stops.back().color)});
    }
}

using ShapeGeometry = std::vector<CachedOutline>;

// A top-down 32-bit DIB section selected into a memory DC, with a GDI+ bitmap
// drawing straight into its pixels.
class Canvas {
public:
    Canvas(HDC reference, int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_.Reset(CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        dc_.Reset(CreateCompatibleDC(reference));
        if (!bitmap_ || !dc_ || !bits_)
            return;
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
        image_ = std::make_unique<gp::Bitmap>(width, height, width * 4, PixelFormat32bppRGB,
                                              static_cast<BYTE*>(bits_));
        if (image_->GetLastStatus() != gp::Ok)
            image_.reset();
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas()
    {
        image_.reset();
        if (old_)
            SelectObject(dc_.Get(), old_);
    }

    bool Ok() const { return image_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    gp::Bitmap* Image() const { return image_.get(); }
    HDC Dc() const { return dc_.Get(); }

private:
    int width_, height_;
    void* bits_ = nullptr;
    ::Bitmap bitmap_;
    MemoryDc dc_;
    HGDIOBJ old_ = nullptr;
    std::unique_ptr<gp::Bitmap> image_;
};

} // namespace

// A bitmap character's pixels, decoded once; none when they cannot be.
struct CachedBitmap {
    std::optional<Image> image;
    std::unique_ptr<gp::Bitmap> plain;
};

struct Renderer::Impl {
    std::unordered_map<const Shape*, ShapeGeometry> shapes;
    std::unordered_map<const BitmapCharacter*, CachedBitmap> bitmaps;
    std::unique_ptr<Canvas> canvas;

    CachedBitmap& Pixels(const BitmapCharacter& bitmap)
    {
        auto [it, added] = bitmaps.try_emplace(&bitmap);
        if (added) {
            it->second.image = BitmapPixels(bitmap);
            if (it->second.image)
                it->second.plain = MakeBitmap(*it->second.image, {}, true);
        }
        return it->second;
    }

    // A bitmap fill's brush: the image tiled or clamped (outside it nothing is
    // painted), its pixels mapped to shape twips by the fill's matrix.
    void MakeBitmapBrush(const FillStyle& fill, const ColorTransform& cx, CachedOutline& o)
    {
        o.brush.reset();
        o.image.reset();
        o.brushTransform = cx;
        CachedBitmap& cached = Pixels(*fill.bitmap);
        if (!cached.plain)
            return;
        gp::Bitmap* source = cached.plain.get();
        if (!IsIdentity(cx)) {
            o.image = MakeBitmap(*cached.image, cx, false);
            if (!o.image)
                return;
            source = o.image.get();
        }
        auto brush = std::make_unique<gp::TextureBrush>(source, fill.repeat ? gp::WrapModeTile : gp::WrapModeClamp);
        if (brush->GetLastStatus() != gp::Ok)
            return;
        gp::Matrix matrix = ToGdiplus(fill.matrix);
        brush->SetTransform(&matrix);
        o.brush = std::move(brush);
    }

    ShapeGeometry& Geometry(const Shape& shape)
    {
        auto [it, added] = shapes.try_emplace(&shape);
        if (added) {
            for (Outline& outline : BuildOutlines(shape)) {
                CachedOutline c;
                c.stroke = outline.stroke;
                c.style = outline.style;
                c.path = MakePath(outline.contours, !outline.stroke);
                it->second.push_back(std::move(c));
            }
        }
        return it->second;
    }

    // Whether the shape's bounds, widened by its thickest stroke, miss the client.
    static bool OutsideClient(const Shape& shape, const Matrix& m, double pixel, int width, int height)
    {
        double margin = 0;
        for (const LineStyle& line : shape.lines)
            margin = std::max<double>(margin, line.width);
        margin = margin / 2 + 2 * pixel;  // round caps, and a pixel of edge either side
        const double xs[] = {shape.bounds.xMin - margin, shape.bounds.xMax + margin};
        const double ys[] = {shape.bounds.yMin - margin, shape.bounds.yMax + margin};
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (double x : xs)
            for (double y : ys) {
                double px = m.a * x + m.c * y + m.tx, py = m.b * x + m.d * y + m.ty;
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
            }
        return x1 < 0 || y1 < 0 || x0 > width || y0 > height;
    }

    // Opaque colours without anti-aliasing are copied rather than blended: the
    // same pixels, found faster.
    static void Fill(gp::Graphics& g, const gp::Brush* brush, gp::GraphicsPath* path, bool copy)
    {
        if (copy)
            g.SetCompositingMode(gp::CompositingModeSourceCopy);
        g.FillPath(brush, path);
        if (copy)
            g.SetCompositingMode(gp::CompositingModeSourceOver);
    }

    void Draw(gp::Graphics& g, const DrawItem& item, const Matrix& view, bool antialias, int width, int height)
    {
        const Matrix m = view.Then(item.matrix);
        const double det = m.a * m.d - m.b * m.c;
        if (!std::isfinite(det) || det == 0 || !std::isfinite(m.tx) || !std::isfinite(m.ty))
            return;
        // Twips per pixel along the item's mean scale: strokes are at least one pixel wide.
        const double pixel = 1 / std::sqrt(std::fabs(det));
        const Shape& shape = *item.shape;
        if (OutsideClient(shape, m, pixel, width, height))
            return;
        gp::Matrix world = ToGdiplus(m);
        g.SetTransform(&world);
        for (CachedOutline& o : Geometry(shape)) {
            if (o.stroke) {
                const LineStyle& line = shape.lines[o.style - 1];
                const Color color = item.colorTransform.Apply(line.color);
                gp::Pen pen(ToGdiplus(color), static_cast<gp::REAL>(std::max<double>(line.width, pixel)));
                pen.SetLineCap(gp::LineCapRound, gp::LineCapRound, gp::DashCapRound);
                pen.SetLineJoin(gp::LineJoinRound);
                const bool copy = !antialias && color.a == 255;
                if (copy)
                    g.SetCompositingMode(gp::CompositingModeSourceCopy);
                g.DrawPath(&pen, o.path.get());
                if (copy)
                    g.SetCompositingMode(gp::CompositingModeSourceOver);
                continue;
            }
            const FillStyle& fill = shape.fills[o.style - 1];
            if (fill.kind == FillKind::kSolid) {
                const Color color = item.colorTransform.Apply(fill.color);
                gp::SolidBrush brush(ToGdiplus(color));
                Fill(g, &brush, o.path.get(), !antialias && color.a == 255);
                continue;
            }
            if (fill.kind == FillKind::kBitmap) {
                if (!fill.bitmap)
                    continue;  // a fill whose bitmap was never defined paints nothing
                if (!o.brush || !SameTransform(o.brushTransform, item.colorTransform))
                    MakeBitmapBrush(fill, item.colorTransform, o);
                if (!o.brush)
                    continue;
                g.SetInterpolationMode(fill.smooth ? gp::InterpolationModeBilinear
                                                   : gp::InterpolationModeNearestNeighbor);
                Fill(g, o.brush.get(), o.path.get(), false);
                continue;
            }
            if (!o.brush || !SameTransform(o.brushTransform, item.colorTransform))
                MakeGradientBrushes(shape, fill, item.colorTransform, o);
            if (!o.brush)
                continue;
            const bool copy = !antialias && o.opaque;
            if (o.radial) {
                // Nearest texel while texels are smaller than pixels; smoothed
                // when a zoom blows them up.
                const Matrix& f = fill.matrix;
                double texel = std::sqrt(std::fabs(det * (f.a * f.d - f.b * f.c))) * 2 * kGradientHalf / kRadialImageSize;
                g.SetInterpolationMode(texel > 1.5 ? gp::InterpolationModeBilinear
                                                   : gp::InterpolationModeNearestNeighbor);
            }
            if (!o.inside) {
                Fill(g, o.brush.get(), o.path.get(), copy);
                continue;
            }
            g.SetClip(o.inside.get(), gp::CombineModeReplace);
            Fill(g, o.brush.get(), o.path.get(), copy);
            for (const CachedOutline::Pad& pad : o.pads) {
                if (pad.area) {
                    g.SetClip(pad.area.get(), gp::CombineModeReplace);
                } else {
                    g.ResetClip();
                    g.SetClip(o.inside.get(), gp::CombineModeExclude);
                }
                Fill(g, pad.brush.get(), o.path.get(), copy);
            }
            g.ResetClip();
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() = default;

void Renderer::Reset()
{
    impl_->shapes.clear();
    impl_->bitmaps.clear();
}

void Renderer::Paint(HDC dc, const RECT& client, const DisplaySnapshot& snapshot, const Matrix& view, bool antialias)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    if (!impl_->canvas || impl_->canvas->Width() != width || impl_->canvas->Height() != height) {
        impl_->canvas.reset();
        impl_->canvas = std::make_unique<Canvas>(dc, width, height);
    }
    Canvas& canvas = *impl_->canvas;
    if (!canvas.Ok()) {
        // Out of memory, or GDI+ not started: the background at least, and
        // another try next time.
        impl_->canvas.reset();
        ::Brush background(CreateSolidBrush(RGB(snapshot.background.r, snapshot.background.g, snapshot.background.b)));
        FillRect(dc, &client, background.Get());
        return;
    }
    {
        gp::Graphics g(canvas.Image());
        Color bg = snapshot.background;
        bg.a = 255;
        g.Clear(ToGdiplus(bg));
        g.SetSmoothingMode(antialias ? gp::SmoothingModeAntiAlias : gp::SmoothingModeNone);
        g.SetPixelOffsetMode(gp::PixelOffsetModeHalf);
        for (const DrawItem& item : snapshot.items) {
            if (item.clipDepth != 0)
                continue;
            if (item.shape)
                impl_->Draw(g, item, view, antialias, width, height);
            else if (item.field)
                DrawTextField(g, *item.field, item.text, view.Then(item.matrix), item.colorTransform, antialias);
        }
        g.Flush(gp::FlushIntentionSync);
    }
    BitBlt(dc, client.left, client.top, width, height, canvas.Dc(), 0, 0, SRCCOPY);
}

} // namespace swf

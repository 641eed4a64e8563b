#include "control/renderer_win.h"

#include "control/player.h"
#include "control/stage_view.h"
#include "control/swf_writer.h"
#include "framework/com_win.h"
#include "framework/gdi_win.h"
#include "tests/control/player_fixture.h"
#include "tests/support/picture_win.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace swf {
namespace {

namespace fs = std::filesystem;
using test::At;
using test::PlayerFixture;

// GDI+ for the whole test program.
class GdiplusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        session_ = std::make_unique<GdiplusSession>();
        ASSERT_TRUE(session_->Ok());
    }
    void TearDown() override { session_.reset(); }

private:
    std::unique_ptr<GdiplusSession> session_;
};
const auto* const kGdiplus = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// A device context drawing into pixels the test can read (a top-down 32-bit
// DIB section, like a window's client area), in the movie's colours, kept as
// render-NAME.bmp.
class Target : public zelph::test::Picture {
public:
    using Picture::Picture;

    Color At(int x, int y) const
    {
        std::uint32_t p = Picture::At(x, y);
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    }
    void Save(const std::string& name) const { Picture::Save(fs::path(ZELPH_SCREENSHOTS) / ("render-" + name + ".bmp")); }
};

// A movie loaded into a player, painted into a target through a stage view.
struct Scene {
    PlayerFixture f;
    StageView view;
    Renderer renderer;

    explicit Scene(const Bytes& movie)
    {
        f.Load(movie);
        view.SetFrame(f.player.FrameRect());
    }
    void Paint(Target& target, int scaleMode = 0, bool antialias = true)
    {
        view.SetClientSize(target.Width(), target.Height());
        view.SetScaleMode(scaleMode);
        renderer.Paint(target.Dc(), RECT{0, 0, target.Width(), target.Height()}, f.player.Snapshot(),
                       view.ToClient(), antialias);
    }
};

std::string Text(Color c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

struct Probe {
    int x, y;
    Color want;
    int tolerance = 2;  // per channel
};

void ExpectPixels(const Target& target, const std::vector<Probe>& probes, const std::string& what)
{
    for (const Probe& p : probes) {
        Color got = target.At(p.x, p.y);
        bool matches = std::abs(got.r - p.want.r) <= p.tolerance && std::abs(got.g - p.want.g) <= p.tolerance &&
                    std::abs(got.b - p.want.b) <= p.tolerance;
        EXPECT_TRUE(matches) << what << " at " << p.x << "," << p.y << ": " << Text(got) << ", want " << Text(p.want);
    }
}

constexpr Color kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};
constexpr Color kNavy{0, 0, 128};

// The background across the whole client, with no items.
TEST(Renderer, BackgroundFillsTheClient)
{
    SwfWriter w(100, 50, 10);
    w.Background({0x10, 0x20, 0x30}).ShowFrame();
    Scene scene(w.Finish());
    Target target(120, 90);
    scene.Paint(target);
    target.Save("background");
    const Color bg{0x10, 0x20, 0x30};
    ExpectPixels(target, {{0, 0, bg}, {119, 89, bg}, {60, 45, bg}, {60, 5, bg}}, "background");
}

// A 200x100 movie with a red 100x50 rectangle in its middle, in a 400x400
// client: where the rectangle lands in each scale mode.
TEST(Renderer, RectangleInEachScaleMode)
{
    SwfWriter w(200, 100, 10);
    w.Background(kNavy);
    w.Place(1, w.DefineRectangle(50, 25, 100, 50, kRed)).ShowFrame();
    Scene scene(w.Finish());
    struct Case {
        int mode;
        const char* name;
        std::vector<Probe> probes;
    } cases[] = {
        // Scale 2, letterboxed: 100..300 x 150..250.
        {0, "show-all", {{200, 200, kRed}, {102, 152, kRed}, {297, 247, kRed}, {97, 200, kNavy}, {303, 200, kNavy},
                         {200, 147, kNavy}, {200, 253, kNavy}, {5, 5, kNavy}}},
        // Scale 4, cropped left and right: 0..400 x 100..300.
        {1, "no-border", {{200, 200, kRed}, {1, 200, kRed}, {398, 200, kRed}, {200, 97, kNavy}, {200, 303, kNavy}}},
        // 2 across, 4 down: 100..300 x 100..300.
        {2, "exact-fit", {{200, 200, kRed}, {102, 102, kRed}, {297, 297, kRed}, {97, 200, kNavy}, {200, 97, kNavy},
                          {303, 303, kNavy}}},
        // One pixel per 20 twips, centred: 150..250 x 175..225.
        {3, "no-scale", {{200, 200, kRed}, {152, 177, kRed}, {247, 222, kRed}, {147, 200, kNavy}, {253, 200, kNavy},
                         {200, 172, kNavy}, {200, 228, kNavy}}},
    };
    for (const Case& c : cases) {
        Target target(400, 400);
        scene.Paint(target, c.mode);
        target.Save(c.name);
        ExpectPixels(target, c.probes, c.name);
    }
}

// Gradient square -16384..16384 twips mapped onto a part of the shape: the end
// colours at its ends and beyond them, the blend between.
TEST(Renderer, LinearAndRadialGradients)
{
    SwfWriter w(300, 300, 10);
    w.Background(kWhite);
    ShapeBuilder linear;
    Matrix lm;  // the square across x 40..240 pixels, centred at 140
    lm.a = lm.d = 200.0 * kTwipsPerPixel / 32768;
    lm.tx = 140 * kTwipsPerPixel;
    linear.LinearGradient(lm, {{0, kRed}, {255, kBlue}});
    linear.Rectangle(0, 0, 300 * kTwipsPerPixel, 50 * kTwipsPerPixel);
    ShapeBuilder radial;
    Matrix rm;  // radius 50 pixels around (100, 150)
    rm.a = rm.d = 50.0 * kTwipsPerPixel / 16384;
    rm.tx = 100 * kTwipsPerPixel;
    rm.ty = 150 * kTwipsPerPixel;
    radial.RadialGradient(rm, {{0, kWhite}, {255, kBlack}});
    radial.Rectangle(0, 100 * kTwipsPerPixel, 300 * kTwipsPerPixel, 100 * kTwipsPerPixel);
    ShapeBuilder focal(4);
    Matrix fm = rm;  // radius 50 pixels around (100, 250), the centre colour at (125, 250)
    fm.ty = 250 * kTwipsPerPixel;
    focal.FocalGradient(fm, {{0, kWhite}, {255, kBlack}}, 0.5);
    focal.Rectangle(0, 200 * kTwipsPerPixel, 300 * kTwipsPerPixel, 100 * kTwipsPerPixel);
    w.Place(1, w.DefineShape(linear)).Place(2, w.DefineShape(radial)).Place(3, w.DefineShape(focal)).ShowFrame();
    Scene scene(w.Finish());
    Target target(300, 300);
    scene.Paint(target);
    target.Save("gradients");
    ExpectPixels(target,
                 {
                     {2, 25, kRed},  // padded before the square's start
                     {42, 25, kRed, 6},
                     {140, 25, {128, 0, 128}, 8},
                     {238, 25, kBlue, 6},
                     {290, 25, kBlue},  // and past its end
                     {100, 150, kWhite, 8},
                     {125, 150, {128, 128, 128}, 10},
                     {100, 175, {128, 128, 128}, 10},
                     {160, 150, kBlack, 4},  // outside the circle
                     {290, 190, kBlack},
                     {125, 250, kWhite, 10},
                     {75, 250, {85, 85, 85}, 10},  // a third of the way from the edge to the focus
                     {140, 250, {102, 102, 102}, 12},
                     {100, 250, {170, 170, 170}, 12},
                     {40, 250, kBlack, 4},
                 },
                 "gradients");
}

// The same gradient shape under a colour transform that changes from frame to
// frame: each frame shows its own colours, not those drawn before.
TEST(Renderer, GradientFollowsAChangingColourTransform)
{
    SwfWriter w(100, 100, 10);
    w.Background(kBlack);
    ShapeBuilder radial;
    Matrix rm;  // radius 40 pixels around (50, 50)
    rm.a = rm.d = 40.0 * kTwipsPerPixel / 16384;
    rm.tx = rm.ty = 50 * kTwipsPerPixel;
    radial.RadialGradient(rm, {{0, kWhite}, {255, kBlue}});
    radial.Rectangle(0, 0, 100 * kTwipsPerPixel, 100 * kTwipsPerPixel);
    std::uint16_t id = w.DefineShape(radial);
    ColorTransform greenOnly;
    greenOnly.mul[0] = greenOnly.mul[2] = 0;
    w.Place(1, id).ShowFrame();
    w.Remove(1).Place(1, id, {}, "", greenOnly).ShowFrame();
    Scene scene(w.Finish());
    scene.f.player.Stop();
    const struct {
        int frame;
        Color centre, corner;  // the corner is the padded outer colour
    } steps[] = {{0, kWhite, kBlue}, {1, kGreen, kBlack}, {0, kWhite, kBlue}};
    for (const auto& step : steps) {
        scene.f.player.GotoFrame(step.frame);
        Target target(100, 100);
        scene.Paint(target);
        ExpectPixels(target, {{50, 50, step.centre, 8}, {95, 95, step.corner}}, "frame " + std::to_string(step.frame));
    }
}

// Lines: a 5-pixel blue stroke with round caps, and a hairline along y = 80.5
// pixels that still shows, one pixel wide (Wine puts it in the row below).
TEST(Renderer, LineStyles)
{
    SwfWriter w(200, 100, 10);
    w.Background(kWhite);
    ShapeBuilder b;
    std::uint32_t thick = b.LineStyle(5 * kTwipsPerPixel, kBlue);
    std::uint32_t hair = b.LineStyle(0, kRed);
    b.Styles(0, 0, thick).MoveTo(20 * kTwipsPerPixel, 50 * kTwipsPerPixel).LineTo(180 * kTwipsPerPixel, 50 * kTwipsPerPixel);
    b.Styles(0, 0, hair).MoveTo(20 * kTwipsPerPixel, 1610).LineTo(180 * kTwipsPerPixel, 1610);
    w.Place(1, w.DefineShape(b)).ShowFrame();
    Scene scene(w.Finish());
    Target target(200, 100);
    scene.Paint(target, 0, false);
    target.Save("lines");
    ExpectPixels(target,
                 {{100, 50, kBlue}, {100, 48, kBlue}, {100, 51, kBlue}, {100, 45, kWhite}, {100, 55, kWhite},
                  {18, 50, kBlue},   // the round cap reaches past the end
                  {14, 50, kWhite},
                  {100, 78, kWhite}, {100, 83, kWhite}, {10, 80, kWhite}, {10, 81, kWhite}},
                 "lines");
    EXPECT_NE(target.At(100, 80) == kRed, target.At(100, 81) == kRed) << "one row of the hairline";
}

// A colour transform changes the colour; its alpha multiplier blends.
TEST(Renderer, ColourTransforms)
{
    SwfWriter w(200, 100, 10);
    w.Background(kWhite);
    std::uint16_t red = w.DefineRectangle(0, 0, 50, 50, kRed);
    ColorTransform toGreen;
    toGreen.mul[0] = 0;
    toGreen.add[1] = 255;
    ColorTransform half;
    half.mul[3] = 0.5;
    w.Place(1, red, At(10, 10), "", toGreen).Place(2, red, At(100, 10), "", half).ShowFrame();
    Scene scene(w.Finish());
    Target target(200, 100);
    scene.Paint(target);
    target.Save("colour-transform");
    ExpectPixels(target, {{35, 35, kGreen}, {125, 35, {255, 128, 128}, 3}, {80, 35, kWhite}}, "colour transform");
}

// A shape inside a sprite follows the sprite's matrix (moved, scaled, turned a
// quarter clockwise); a mask (clip depth) is not drawn.
TEST(Renderer, SpritesAndMasks)
{
    SwfWriter w(200, 200, 10);
    w.Background(kWhite);
    std::uint16_t red = w.DefineRectangle(0, 0, 20, 20, kRed);
    std::uint16_t blue = w.DefineRectangle(0, 0, 200, 200, kBlue);
    TimelineBuilder inner;
    inner.Place(1, red, At(10, 10)).ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    Matrix scaled = At(100, 100);
    scaled.a = scaled.d = 2;  // the red square at 120..160
    w.Place(1, blue, {}, "", std::nullopt, 2);
    Matrix turned{0, 1, -1, 0, 100 * kTwipsPerPixel, 0};  // (x, y) to (100 - y, x): the square at 70..90 x 10..30
    w.Place(3, sprite, At(30, 40)).Place(4, sprite, scaled).Place(5, sprite, turned).ShowFrame();
    Scene scene(w.Finish());
    Target target(200, 200);
    scene.Paint(target);
    target.Save("sprite");
    ExpectPixels(target,
                 {{50, 60, kRed}, {41, 51, kRed}, {58, 68, kRed}, {38, 60, kWhite}, {62, 60, kWhite},
                  {140, 140, kRed}, {122, 122, kRed}, {158, 158, kRed}, {118, 140, kWhite}, {162, 140, kWhite},
                  {80, 20, kRed}, {72, 12, kRed}, {88, 28, kRed}, {68, 20, kWhite}, {92, 20, kWhite},
                  {80, 8, kWhite}, {80, 32, kWhite}, {5, 5, kWhite}},
                 "sprites");
}

bool UnderWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// A diagonal edge: blended pixels along it with anti-aliasing, only the two
// colours without. (Wine's GDI+ fills without anti-aliasing whatever is asked.)
TEST(Renderer, AntialiasingOnAndOff)
{
    SwfWriter w(100, 100, 10);
    w.Background(kWhite);
    ShapeBuilder b;
    b.SolidFill(kBlack);
    b.Styles(0, 1, 0).MoveTo(0, 0).LineTo(2000, 0).LineTo(0, 1300).LineTo(0, 0);
    w.Place(1, w.DefineShape(b)).ShowFrame();
    Scene scene(w.Finish());
    for (bool antialias : {true, false}) {
        Target target(100, 100);
        scene.Paint(target, 0, antialias);
        target.Save(antialias ? "antialias-on" : "antialias-off");
        bool blended = false;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                Color c = target.At(x, y);
                blended |= c != kWhite && c != kBlack;
            }
        if (antialias && UnderWine())
            EXPECT_FALSE(blended) << "Wine's GDI+ now anti-aliases: drop this exception";
        else
            EXPECT_EQ(blended, antialias);
        ExpectPixels(target, {{5, 5, kBlack}, {90, 60, kWhite}}, antialias ? "on" : "off");
    }
}

// The picture lands at the client rectangle's corner; a new size or a new
// movie (after Reset) draws right.
TEST(Renderer, ClientOffsetResizeAndReset)
{
    SwfWriter a(100, 100, 10);
    a.Background(kWhite);
    a.Place(1, a.DefineRectangle(0, 0, 50, 50, kRed)).ShowFrame();
    SwfWriter b(100, 100, 10);
    b.Background(kWhite);
    b.Place(1, b.DefineRectangle(50, 50, 50, 50, kBlue)).ShowFrame();

    Scene scene(a.Finish());
    Target big(300, 300);
    scene.view.SetClientSize(100, 100);
    scene.renderer.Paint(big.Dc(), RECT{200, 100, 300, 200}, scene.f.player.Snapshot(), scene.view.ToClient(), true);
    big.Save("client-offset");
    ExpectPixels(big, {{225, 125, kRed}, {275, 175, kWhite}, {25, 25, kBlack}, {150, 150, kBlack}}, "offset");

    Target wide(200, 100);
    scene.Paint(wide);
    ExpectPixels(wide, {{75, 25, kRed}, {125, 75, kWhite}, {25, 50, kWhite}}, "resized");

    scene.renderer.Reset();
    scene.f.Load(b.Finish());
    scene.view.SetFrame(scene.f.player.FrameRect());
    scene.Paint(wide);
    ExpectPixels(wide, {{75, 25, kWhite}, {125, 75, kBlue}}, "after reset");
}

// --- Bitmaps and text ---

// Bitmap pixels to shape twips: each bitmap pixel `pixels` screen pixels wide.
Matrix BitmapScale(double pixels)
{
    return {pixels * kTwipsPerPixel, 0, 0, pixels * kTwipsPerPixel, 0, 0};
}

std::uint16_t BitmapRectangle(SwfWriter& w, std::uint16_t bitmap, bool repeat, bool smooth, int size,
                              double scale)
{
    ShapeBuilder b;
    b.BitmapFill(bitmap, BitmapScale(scale), repeat, smooth);
    b.Rectangle(0, 0, size * kTwipsPerPixel, size * kTwipsPerPixel);
    return w.DefineShape(b);
}

// A 2x2 lossless bitmap (red, green / blue, white) ten pixels a texel: clipped
// it covers 20x20 pixels and nothing past them, repeating it tiles its
// rectangle; half-transparent texels blend, a colour transform recolours.
TEST(Renderer, LosslessBitmapFills)
{
    SwfWriter w(200, 120, 10);
    w.Background(kNavy);
    const Bytes quad{0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 255};  // 24-bit with reserved bytes
    std::uint16_t opaque = w.DefineBitsLossless(1, 5, 2, 2, quad);
    // Colour-mapped with alpha: half-transparent red, then opaque green; rows padded.
    const Bytes mapped{128, 0, 0, 128, 0, 255, 0, 255, 0, 1, 0, 0};
    std::uint16_t halfRed = w.DefineBitsLossless(2, 3, 2, 1, mapped, 2);
    ColorTransform toGreen;
    toGreen.mul[0] = 0;
    toGreen.add[1] = 255;
    w.Place(1, BitmapRectangle(w, opaque, false, false, 40, 10))
        .Place(2, BitmapRectangle(w, opaque, true, false, 40, 10), At(100, 0))
        .Place(3, BitmapRectangle(w, halfRed, false, false, 20, 10), At(0, 60))
        .Place(4, BitmapRectangle(w, opaque, false, false, 20, 10), At(100, 60), "", toGreen)
        .ShowFrame();
    Scene scene(w.Finish());
    Target target(200, 120);
    scene.Paint(target, 0, false);
    target.Save("bitmap-lossless");
    ExpectPixels(target,
                 {{5, 5, kRed}, {15, 5, kGreen}, {5, 15, kBlue}, {15, 15, kWhite},
                  {30, 30, kNavy}, {30, 5, kNavy}, {5, 30, kNavy},  // clipped: nothing past the image
                  {105, 5, kRed}, {125, 5, kRed}, {135, 35, kWhite}, {115, 25, kGreen},
                  {5, 65, {128, 0, 64}, 3}, {15, 65, kGreen},  // half red over navy
                  {105, 65, kGreen}, {115, 75, {0, 255, 255}}},
                 "lossless bitmaps");
}

// An image encoded by the system's codecs, 32x16: the left half red, the
// right half blue (so that no JPEG block holds both).
Bytes EncodeImage(const GUID& container)
{
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IWICImagingFactory, factory.PutVoid()));
    if (!factory)
        return {};
    ComPtr<IStream> stream;
    EXPECT_HRESULT_SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    if (FAILED(factory->CreateEncoder(container, nullptr, encoder.Put())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Put(), options.Put())) || FAILED(frame->Initialize(options.Get()))) {
        ADD_FAILURE() << "no encoder";
        return {};
    }
    const UINT width = 32, height = 16;
    std::vector<BYTE> pixels(width * height * 3);
    for (UINT i = 0; i < width * height; ++i) {
        const bool left = i % width < width / 2;
        pixels[3 * i] = left ? 0 : 255;      // blue
        pixels[3 * i + 2] = left ? 255 : 0;  // red
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    EXPECT_HRESULT_SUCCEEDED(frame->SetSize(width, height));
    EXPECT_HRESULT_SUCCEEDED(frame->SetPixelFormat(&format));
    EXPECT_TRUE(format == GUID_WICPixelFormat24bppBGR);
    EXPECT_HRESULT_SUCCEEDED(frame->WritePixels(height, width * 3, static_cast<UINT>(pixels.size()), pixels.data()));
    EXPECT_HRESULT_SUCCEEDED(frame->Commit());
    EXPECT_HRESULT_SUCCEEDED(encoder->Commit());
    HGLOBAL memory = nullptr;
    EXPECT_HRESULT_SUCCEEDED(GetHGlobalFromStream(stream.Get(), &memory));
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    Bytes out(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return out;
}

// A JPEG split as DefineBits wants it: the quantisation and Huffman tables
// in their own stream, the rest in the image's.
std::pair<Bytes, Bytes> SplitJpegTables(const Bytes& jpeg)
{
    Bytes tables{0xFF, 0xD8}, image{0xFF, 0xD8};
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xDA) {
        const std::size_t length = std::size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        Bytes& to = jpeg[pos + 1] == 0xDB || jpeg[pos + 1] == 0xC4 ? tables : image;
        to.insert(to.end(), jpeg.begin() + pos, jpeg.begin() + pos + 2 + length);
        pos += 2 + length;
    }
    tables.insert(tables.end(), {0xFF, 0xD9});
    image.insert(image.end(), jpeg.begin() + pos, jpeg.end());
    return {tables, image};
}

// Bitmaps the system decodes: a JPEG with the stray header some movies carry,
// one split from its tables, one with an alpha plane (its right half clear),
// and a PNG, each 32x16 drawn at 3 pixels a texel.
TEST(Renderer, JpegAndPngBitmaps)
{
    const Bytes jpeg = EncodeImage(GUID_ContainerFormatJpeg);
    const Bytes png = EncodeImage(GUID_ContainerFormatPng);
    ASSERT_GT(jpeg.size(), 4u);
    ASSERT_GT(png.size(), 8u);
    SwfWriter w(200, 200, 10);
    w.Background(kWhite);
    Bytes stray{0xFF, 0xD9, 0xFF, 0xD8};
    stray.insert(stray.end(), jpeg.begin(), jpeg.end());
    auto [tables, image] = SplitJpegTables(jpeg);
    Bytes alpha(32 * 16);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = i % 32 < 16 ? 255 : 0;
    std::uint16_t jpeg2 = w.DefineBitsJpeg2(stray);
    w.JpegTables(tables);
    std::uint16_t bits = w.DefineBits(image);
    std::uint16_t jpeg3 = w.DefineBitsJpeg3(jpeg, alpha);
    std::uint16_t png2 = w.DefineBitsJpeg2(png);
    auto rect = [&](std::uint16_t bitmap) {
        ShapeBuilder b;
        b.BitmapFill(bitmap, BitmapScale(3), false, true);
        b.Rectangle(0, 0, 96 * kTwipsPerPixel, 48 * kTwipsPerPixel);
        return w.DefineShape(b);
    };
    w.Place(1, rect(jpeg2), At(0, 0)).Place(2, rect(bits), At(100, 0));
    w.Place(3, rect(jpeg3), At(0, 100)).Place(4, rect(png2), At(100, 100)).ShowFrame();
    Scene scene(w.Finish());
    Target target(200, 200);
    scene.Paint(target);
    target.Save("bitmap-jpeg-png");
    const int jpegTolerance = 24;
    ExpectPixels(target,
                 {{20, 24, kRed, jpegTolerance}, {76, 24, kBlue, jpegTolerance},
                  {120, 24, kRed, jpegTolerance}, {176, 24, kBlue, jpegTolerance},
                  {20, 124, kRed, jpegTolerance}, {76, 124, kWhite, 2},
                  {120, 124, kRed}, {176, 124, kBlue}, {150, 160, kWhite}},
                 "decoded bitmaps");
}

// Glyph outlines: the font's square glyph (half an em) at a text height of 40
// pixels is a 20-pixel square on the baseline, placed by the advances, in each
// record's colour.
TEST(Renderer, StaticTextGlyphs)
{
    SwfWriter w(200, 100, 10);
    w.Background(kWhite);
    ShapeBuilder square(1);
    square.Styles(0, 1, 0).MoveTo(0, -512).LineTo(512, -512).LineTo(512, 0).LineTo(0, 0).LineTo(0, -512);
    std::uint16_t font = w.DefineFont("F", {square}, {'A'}, 2);
    std::vector<WriterTextRecord> records(2);
    records[0].font = font;
    records[0].height = 40 * kTwipsPerPixel;
    records[0].color = kRed;
    records[0].y = 40 * kTwipsPerPixel;
    records[0].glyphs = {{0, 30 * kTwipsPerPixel}, {0, 50 * kTwipsPerPixel}};
    records[1].color = kBlue;
    records[1].glyphs = {{0, 0}};
    std::uint16_t text = w.DefineText({0, 4000, 0, 2000}, {}, records);
    w.Place(1, text, At(10, 10)).ShowFrame();
    Scene scene(w.Finish());
    Target target(200, 100);
    scene.Paint(target, 0, false);
    target.Save("static-text");
    // Squares at x 10..30, 40..60 and 90..110, y 30..50.
    ExpectPixels(target,
                 {{20, 40, kRed}, {50, 40, kRed}, {100, 40, kBlue}, {35, 40, kWhite}, {75, 40, kWhite},
                  {20, 25, kWhite}, {20, 55, kWhite}, {12, 32, kRed}, {28, 48, kRed}},
                 "static text");
}

struct InkBox {
    int count = 0;
    int exact = 0;  // of the ink colour
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
};

// Where pixels far from the background are, within the rectangle given.
InkBox FindInk(const Target& target, Color background, Color ink, int left, int top, int right, int bottom)
{
    InkBox box;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            Color c = target.At(x, y);
            if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 150) {
                ++box.count;
                box.exact += c == ink;
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
        }
    return box;
}

// Text fields drawn with a system font: the initial text, left in its box;
// a bound variable's value, right-aligned; an empty field shows nothing.
TEST(Renderer, TextFieldsDrawTheirText)
{
    SwfWriter w(300, 200, 10);
    w.Background(kWhite);
    std::uint16_t font = w.DefineFont("Arial", {}, {}, 2);
    WriterEditText left;
    left.bounds = {0, 280 * kTwipsPerPixel, 0, 50 * kTwipsPerPixel};
    left.font = font;
    left.height = 30 * kTwipsPerPixel;
    left.color = kBlack;
    left.text = "HHHH";
    WriterEditText bound = left;
    bound.color = kRed;
    bound.align = 1;
    bound.variable = "shown";
    bound.text = "not this";
    WriterEditText empty = left;
    empty.text.reset();
    w.Place(1, w.DefineEditText(left), At(10, 10))
        .Place(2, w.DefineEditText(bound), At(10, 70))
        .Place(3, w.DefineEditText(empty), At(10, 130))
        .Actions(ActionBuilder().Set("shown", "II"))
        .ShowFrame();
    Scene scene(w.Finish());
    scene.f.player.Advance();  // a frame for the action to run
    Target target(300, 200);
    scene.Paint(target, 0, false);
    target.Save("text-fields");

    InkBox first = FindInk(target, kWhite, kBlack, 0, 0, 300, 65);
    EXPECT_GT(first.count, 100);
    EXPECT_GE(first.x0, 10);
    EXPECT_LT(first.x0, 30) << "left-aligned";
    EXPECT_GT(first.x1, 60) << "four letters wide";
    EXPECT_LT(first.x1, 200);
    EXPECT_GE(first.y0, 10);
    EXPECT_LE(first.y1, 60);
    EXPECT_GT(first.exact, 50) << "in the field's colour";

    InkBox second = FindInk(target, kWhite, kRed, 0, 65, 300, 125);
    EXPECT_GT(second.count, 20);
    EXPECT_GT(second.x0, 200) << "right-aligned, two narrow letters";
    EXPECT_LE(second.x1, 290);
    EXPECT_GT(second.exact, 10) << "in the field's colour";

    EXPECT_EQ(FindInk(target, kWhite, kBlack, 0, 125, 300, 200).count, 0);
}

} // namespace
} // namespace swf

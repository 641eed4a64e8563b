// The cost of one frame as the control pays it: the player's tick, the
// snapshot and the GDI+ paint of 200 shapes (solid and gradient fills, curved
// outlines, strokes, rotated) into a 640x480 window-sized bitmap.
//
//   control_render_bench_win [frames] [aa|noaa] [kinds] [last-frame.bmp]
//
// kinds picks the shapes, cycled: 0 stroked square, 1 circle, 2 linear
// gradient, 3 radial gradient with a stroke; by default 0123. The last frame
// drawn can be kept as a bitmap file to look at.
#include "control/player.h"
#include "control/renderer_win.h"
#include "control/stage_view.h"
#include "bench/moving_shapes.h"
#include "control/swf_writer.h"
#include "framework/gdi_win.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace swf {
namespace {

// Every shape is placed in every one of kFrames animation frames.
constexpr int kShapes = 200;
constexpr int kFrames = 60;
constexpr int kWidth = 640, kHeight = 480;

// kinds: which of the four kinds of shape to use, cycled ("0123" all).
Bytes Movie(const std::string& kinds)
{
    SwfWriter w(kWidth, kHeight, 30);
    w.Background({20, 20, 40});
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < kShapes; ++i) {
        ShapeBuilder s(3);
        // i = 2 gives 30 + 74 = 104 pixels; the modulo keeps the pixel count within 30..119.
        const std::int32_t size = (30 + (i * 37) % 90) * kTwipsPerPixel;  // 30..120 pixels
        // The casts wrap i * 53 and i * 29 modulo 256. Every fifth shape is drawn at alpha 160, so
        // some blending is measured.
        Color c{static_cast<std::uint8_t>(i * 53), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 29),
                static_cast<std::uint8_t>(i % 5 == 0 ? 160 : 255)};
        Matrix g;  // the gradient square over the shape
        // A SWF gradient square spans 32768 twips, so this scale stretches it over the shape's
        // size.
        g.a = g.d = size / 32768.0;
        // main accepts only the digits 0 to 3, so the index is 0..3 here, and '3' reaches the
        // default case.
        switch (kinds[static_cast<std::size_t>(i) % kinds.size()] - '0') {
        case 0:
            s.SolidFill(c);
            s.LineStyle(40, {255, 255, 255});
            s.Styles(0, 1, 1);
            s.MoveTo(-size / 2, -size / 2).LineTo(size / 2, -size / 2).LineTo(size / 2, size / 2);
            s.LineTo(-size / 2, size / 2).LineTo(-size / 2, -size / 2);
            break;
        case 1:
            s.SolidFill(c);
            s.Styles(0, 1, 0);
            s.Circle(0, 0, size / 2);
            break;
        case 2:
            s.LinearGradient(g, {{0, c}, {128, {255, 255, 255}}, {255, {0, 0, 0}}});
            s.Styles(0, 1, 0);
            s.MoveTo(-size / 2, -size / 4).LineTo(size / 2, -size / 4).LineTo(size / 2, size / 4);
            s.LineTo(-size / 2, size / 4).LineTo(-size / 2, -size / 4);
            break;
        default:
            s.RadialGradient(g, {{0, {255, 255, 255}}, {255, c}});
            s.LineStyle(20, {0, 0, 0});
            s.Styles(0, 1, 1);
            s.Circle(0, 0, size / 2);
            break;
        }
        ids.push_back(w.DefineShape(s));
    }
    auto place = [](int i, int frame) {
        // Only every third shape rotates; the others keep an identity rotation.
        double angle = i % 3 == 0 ? (i * 7 + frame * 6) * 3.14159265358979 / 180 : 0;
        double x = (i * 397) % (kWidth * kTwipsPerPixel);
        // Each frame moves a shape 40 twips down, wrapping at the stage height, so every shape's
        // placement changes on every frame.
        double y = (i * 211 + frame * 40) % (kHeight * kTwipsPerPixel);
        return Matrix{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), x, y};
    };
    AnimateShapes(w, ids, kFrames, place);
    return w.Finish();
}

// This thread's processor time in seconds: unlike the clock, not inflated by
// other programs on a busy machine.
double ThreadSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        // FILETIME counts 100-nanosecond units in two 32-bit halves, hence the division by 1e7.
        return static_cast<double>(static_cast<std::uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double Now()
{
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    // Performance-counter ticks divided by ticks per second give seconds.
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

int Run(int frames, bool antialias, const std::string& kinds, const char* picture)
{
    GdiplusSession gdiplus;
    if (!gdiplus.Ok()) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    Player player;
    std::string error;
    if (!player.Load(Movie(kinds), &error)) {
        std::fprintf(stderr, "movie: %s\n", error.c_str());
        return 1;
    }
    StageView view;
    view.SetFrame(player.FrameRect());
    view.SetClientSize(kWidth, kHeight);

    // The window's stand-in: a DIB section of the client's size.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down, so the first row of bits is the top of the image,
    // as the saved file expects.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ::Bitmap target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDc dc(CreateCompatibleDC(nullptr));
    SelectObjectScope select(dc.Get(), target.Get());

    Renderer renderer;
    const RECT client{0, 0, kWidth, kHeight};
    std::vector<double> tick, paint;
    std::size_t items = 0;
    const double cpuStart = ThreadSeconds();
    for (int i = 0; i < frames; ++i) {
        double t0 = Now();
        player.Advance();
        DisplaySnapshot snapshot = player.Snapshot();
        double t1 = Now();
        renderer.Paint(dc.Get(), client, snapshot, view.ToClient(), antialias);
        // GdiFlush sends any GDI work still batched, so it is counted in this frame's paint time.
        GdiFlush();
        double t2 = Now();
        items = snapshot.items.size();
        tick.push_back((t1 - t0) * 1000);
        paint.push_back((t2 - t1) * 1000);
    }
    // Processor time per frame is less sensitive to other programs than the clock times above.
    const double cpu = (ThreadSeconds() - cpuStart) * 1000 / frames;
    auto mean = [](const std::vector<double>& v, std::size_t from) {
        double sum = 0;
        for (std::size_t i = from; i < v.size(); ++i)
            sum += v[i];
        return v.size() > from ? sum / static_cast<double>(v.size() - from) : 0;
    };
    std::vector<double> total(tick.size());
    for (std::size_t i = 0; i < tick.size(); ++i)
        total[i] = tick[i] + paint[i];
    // The median is the middle element of a sorted copy, for example index 150 of 300 frames.
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%d frames of %zu shapes (kinds %s) at %dx%d, anti-aliasing %s\n", frames, items, kinds.c_str(),
                kWidth, kHeight, antialias ? "on" : "off");
    // The first frame is reported on its own because its geometry is built then.
    std::printf("first frame (builds the geometry): %.2f ms\n", total.front());
    std::printf("mean frame: %.2f ms (advance + snapshot %.2f ms, paint %.2f ms); median %.2f ms, max %.2f ms\n",
                mean(total, 0), mean(tick, 0), mean(paint, 0), sorted[sorted.size() / 2], sorted.back());
    std::printf("processor time per frame: %.2f ms\n", cpu);
    if (picture) {
        BITMAPFILEHEADER header{};
        const DWORD bytes = kWidth * kHeight * 4;
        header.bfType = 0x4D42;
        // A 32-bit BI_RGB bitmap has no palette, so the pixels follow the two headers directly.
        header.bfOffBits = sizeof header + sizeof info.bmiHeader;
        header.bfSize = header.bfOffBits + bytes;
        if (FILE* out = std::fopen(picture, "wb")) {
            std::fwrite(&header, sizeof header, 1, out);
            std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
            std::fwrite(bits, 1, bytes, out);
            std::fclose(out);
        }
    }
    return 0;
}

} // namespace
} // namespace swf

int main(int argc, char** argv)
{
    // A count of zero, a negative count or text that is not a number still runs at least one
    // frame; the default is 300.
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    // Anti-aliasing is off only for the exact text "noaa"; any other second argument leaves it on.
    bool antialias = !(argc > 2 && std::strcmp(argv[2], "noaa") == 0);
    std::string kinds = argc > 3 ? argv[3] : "0123";
    // Rejecting an empty kinds string also keeps the modulo in Movie from dividing by zero.
    if (kinds.empty() || kinds.find_first_not_of("0123") != std::string::npos) {
        std::fprintf(stderr, "kinds: digits 0 (stroked square), 1 (circle), 2 (linear), 3 (radial)\n");
        return 2;
    }
    return swf::Run(frames, antialias, kinds, argc > 4 ? argv[4] : nullptr);
}

// The movie player's share of a frame: moving the timelines on and taking the
// display snapshot a renderer draws, for a movie of 200 shapes that all move
// every frame. Compare with the drawing cost measured on Windows.
#include "control/player.h"
#include "bench/moving_shapes.h"
#include "control/swf_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace swf {
namespace {

constexpr int kShapes = 200;
constexpr int kFrames = 30;

// 200 shapes (rectangles, gradients and curved outlines), each moved on every
// frame; with sprites, they sit in 20 sprites of 10 that spin on their own.
Bytes ManyShapesMovie(bool inSprites)
{
    SwfWriter w(800, 600, 30);
    w.Background({0, 0, 0});
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < kShapes; ++i) {
        ShapeBuilder s(3);
        Color c{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 128, 200};
        if (i % 3 == 0) {
            Matrix g;
            g.a = g.d = 0.0625;
            s.LinearGradient(g, {{0, c}, {255, {255, 255, 255, 255}}});
        } else {
            s.SolidFill(c);
        }
        s.LineStyle(20, {255, 255, 255});
        s.Styles(0, 1, 1).MoveTo(0, 0).LineTo(600, 0).CurveTo(800, 300, 600, 600).LineTo(0, 600).LineTo(0, 0);
        ids.push_back(w.DefineShape(s));
    }
    auto place = [](int i, int frame) {
        double angle = (i * 7 + frame * 12) * 3.14159265 / 180;
        return Matrix{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle),
                      static_cast<double>((i * 397) % 16000), static_cast<double>((i * 211 + frame * 40) % 12000)};
    };
    if (!inSprites) {
        AnimateShapes(w, ids, kFrames, place);
        return w.Finish();
    }
    std::vector<std::uint16_t> sprites;
    for (int g = 0; g < kShapes / 10; ++g) {
        TimelineBuilder t;
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int k = 0; k < 10; ++k) {
                int i = g * 10 + k;
                auto depth = static_cast<std::uint16_t>(k + 1);
                if (frame == 0)
                    t.Place(depth, ids[static_cast<std::size_t>(i)], place(i, frame));
                else
                    t.Move(depth, place(i, frame));
            }
            t.ShowFrame();
        }
        sprites.push_back(w.DefineSprite(t));
    }
    for (std::size_t g = 0; g < sprites.size(); ++g)
        w.Place(static_cast<std::uint16_t>(g + 1), sprites[g], Matrix{1, 0, 0, 1, g * 400.0, g * 300.0});
    w.ShowFrame();
    return w.Finish();
}

void Tick(benchmark::State& state, bool inSprites)
{
    Player player;
    player.Load(ManyShapesMovie(inSprites), nullptr);
    std::size_t items = 0;
    for (auto _ : state) {
        player.Advance();
        DisplaySnapshot snapshot = player.Snapshot();
        items = snapshot.items.size();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["items"] = static_cast<double>(items);
}

void BM_AdvanceAndSnapshot200Shapes(benchmark::State& state)
{
    Tick(state, false);
}
BENCHMARK(BM_AdvanceAndSnapshot200Shapes);

void BM_AdvanceAndSnapshot200ShapesIn20Sprites(benchmark::State& state)
{
    Tick(state, true);
}
BENCHMARK(BM_AdvanceAndSnapshot200ShapesIn20Sprites);

// Reading the movie itself, once per load.
void BM_Load200Shapes(benchmark::State& state)
{
    Bytes movie = ManyShapesMovie(false);
    for (auto _ : state) {
        Player player;
        benchmark::DoNotOptimize(player.Load(movie, nullptr));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movie.size()));
}
BENCHMARK(BM_Load200Shapes);

} // namespace
} // namespace swf

BENCHMARK_MAIN();

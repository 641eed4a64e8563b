/*
 * Builds the sample screensaver's movie with SwfWriter, first defining every character: a
 * radial-gradient circle, a gradient square with an outline, a wavy line, a dot, a twelve-frame
 * sprite that fades the dot, and a text field bound to the movie variable "message". It then
 * writes kFrames frames. Frame 0 places each character at a fixed depth, and later frames only
 * Move the animated depths. On frames 0, 24 and 48 it also attaches FsCommand actions for the
 * script host.
 */
#include "tools/samplemovie/sample_movie.h"

#include "control/swf_writer.h"

#include <cmath>
#include <numbers>

namespace sample {

namespace {

using swf::ActionBuilder;
using swf::Color;
using swf::Matrix;
using swf::ShapeBuilder;
using swf::TimelineBuilder;

constexpr int kTwips = swf::kTwipsPerPixel;

// The gradient square (32768 twips a side) scaled to `pixels` across.
Matrix GradientBox(double pixels)
{
    // The scale maps the 32768-twip gradient square onto the given width: 140 pixels gives 140 *
    // kTwips / 32768.
    double s = pixels * kTwips / 32768.0;
    return {s, 0, 0, s, 0, 0};
}

Matrix Placed(double x, double y, double angle = 0, double scale = 1)
{
    // Rotation by angle combined with uniform scale; the translation is converted from pixels to
    // twips.
    double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    return {c, s, -s, c, x * kTwips, y * kTwips};
}

} // namespace

Bytes SampleMovie()
{
    swf::SwfWriter w(kWidth, kHeight, kFramesPerSecond);
    w.Background({0x10, 0x20, 0x40, 255});

    ShapeBuilder sun;
    sun.RadialGradient(GradientBox(140), {{0, {255, 250, 200, 255}}, {150, {255, 180, 40, 255}},
                                          {255, {255, 120, 0, 0}}});
    sun.Styles(0, 1, 0);
    sun.Circle(0, 0, 70 * kTwips);
    std::uint16_t sunId = w.DefineShape(sun);

    ShapeBuilder tile;
    std::uint32_t tileFill = tile.LinearGradient(GradientBox(60), {{0, {40, 200, 255, 255}}, {255, {120, 60, 255, 255}}});
    std::uint32_t tileLine = tile.LineStyle(2 * kTwips, {255, 255, 255, 200});
    tile.Styles(0, tileFill, tileLine).MoveTo(-30 * kTwips, -30 * kTwips).LineTo(30 * kTwips, -30 * kTwips)
        .LineTo(30 * kTwips, 30 * kTwips).LineTo(-30 * kTwips, 30 * kTwips).LineTo(-30 * kTwips, -30 * kTwips);
    std::uint16_t tileId = w.DefineShape(tile);

    ShapeBuilder wave;
    wave.Styles(0, 0, wave.LineStyle(4 * kTwips, {120, 220, 160, 255})).MoveTo(0, 420 * kTwips);
    // Eight curves, each 80 pixels wide, run from x 0 to 640 about baseline 420, with control
    // points alternating: i=0 bends to y 380, i=1 to y 460.
    for (int i = 0; i < 8; ++i)
        wave.CurveTo((i * 80 + 40) * kTwips, (i % 2 ? 460 : 380) * kTwips, (i + 1) * 80 * kTwips, 420 * kTwips);
    std::uint16_t waveId = w.DefineShape(wave);

    // A star that blinks in its own timeline of twelve frames.
    ShapeBuilder dot;
    dot.SolidFill({255, 255, 255, 255});
    dot.Styles(0, 1, 0);
    dot.Circle(0, 0, 6 * kTwips);
    std::uint16_t dotId = w.DefineShape(dot);
    TimelineBuilder blink;
    for (int f = 0; f < 12; ++f) {
        swf::ColorTransform fade;
        // Alpha multiplier 0.25 at f=0, rising to 1.0 at f=6 (sin of pi/2) and falling back toward
        // 0.25 by f=11.
        fade.mul[3] = 0.25 + 0.75 * std::abs(std::sin(f * std::numbers::pi / 12));
        // The dot at depth 1 is removed before each re-placement after the first frame.
        if (f > 0)
            blink.Remove(1);
        blink.Place(1, dotId, {}, {}, fade).ShowFrame();
    }
    std::uint16_t starId = w.DefineSprite(blink);

    // A line of text at the bottom that shows the movie variable "message":
    // the packaged scripts set it (FlashPlayer.setVariable).
    swf::WriterEditText line;
    line.bounds = {20 * kTwips, (kWidth - 20) * kTwips, 440 * kTwips, 470 * kTwips};
    line.height = 18 * kTwips;
    line.color = Color{255, 255, 255, 255};
    line.align = 2;  // centred
    line.variable = "message";
    line.text = "waiting for the scripts";
    std::uint16_t lineId = w.DefineEditText(line);

    constexpr int kTiles = 5;
    for (int f = 0; f < kFrames; ++f) {
        double t = static_cast<double>(f) / kFrames;
        // x runs linearly from 80 toward 560 over the movie; y arcs from 120 up to 60 at t=0.5 and
        // back.
        Matrix sunAt = Placed(80 + 480 * t, 120 - 60 * std::sin(t * std::numbers::pi));
        if (f == 0) {
            w.Place(1, waveId).Place(2, sunId, sunAt);
            // Two instances of the sprite at depths 3 and 4, named "star" and "star2"; the text at
            // depth 30 lies above the tiles at depths 10 to 14.
            w.Place(3, starId, Placed(560, 60), "star").Place(4, starId, Placed(90, 300), "star2");
            w.Place(30, lineId, {}, "line");
        } else {
            w.Move(2, sunAt);
        }
        for (int i = 0; i < kTiles; ++i) {
            // The five tiles sit a fifth of a turn apart on an ellipse about (320, 260) with radii
            // 150 and 90, spin at twice their orbit angle and scale between 0.6 and 1.0; e.g. i=0
            // at f=0 is at (470, 260) with scale 0.8.
            double angle = 2 * std::numbers::pi * (t + static_cast<double>(i) / kTiles);
            Matrix at = Placed(320 + 150 * std::cos(angle), 260 + 90 * std::sin(angle), angle * 2, 0.8 + 0.2 * std::sin(angle));
            std::uint16_t depth = static_cast<std::uint16_t>(10 + i);
            if (f == 0)
                w.Place(depth, tileId, at);
            else
                w.Move(depth, at);
        }
        // Host commands fire once each on frames 0, 24 and 48; with kFrames at 48 or fewer the
        // later ones are never written.
        if (f == 0)
            w.Actions(ActionBuilder().FsCommand("Zelph_AsynRun", "Greet"));
        else if (f == 24)
            w.Actions(ActionBuilder().FsCommand("Zelph_Eval", "loops = loops + 1;"));
        else if (f == 48)
            w.Actions(ActionBuilder().FsCommand("Zelph_Run", "Tick"));
        w.ShowFrame();
    }
    return w.Finish();
}

} // namespace sample

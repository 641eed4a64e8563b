/*
 * Converts colours between RGB and HLS, with every component on a 0..255 scale, and derives shades
 * from them. Adjust moves lightness and saturation by percentages in HLS and converts back. Scale
 * multiplies the RGB channels directly.
 */
#include "menus/menu_colors.h"

#include <algorithm>
#include <cmath>

namespace menus {

namespace {

int Clamp255(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

double HueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

} // namespace

Hls ToHls(Rgb c)
{
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    if (max != min) {
        const double d = max - min;
        s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
        if (max == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (max == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // For example, pure red gives h 0, l 128 (0.5 * 255 = 127.5 rounds up) and s 255.
    return {Clamp255(h * 255) % 256, Clamp255(l * 255), Clamp255(s * 255)};
}

Rgb FromHls(Hls c)
{
    const double h = c.h / 255.0, l = c.l / 255.0, s = c.s / 255.0;
    // Zero saturation is a grey: every channel takes the lightness.
    if (c.s == 0) {
        const auto v = static_cast<std::uint8_t>(Clamp255(l * 255));
        return {v, v, v};
    }
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return {static_cast<std::uint8_t>(Clamp255(HueToChannel(p, q, h + 1.0 / 3) * 255)),
            static_cast<std::uint8_t>(Clamp255(HueToChannel(p, q, h) * 255)),
            static_cast<std::uint8_t>(Clamp255(HueToChannel(p, q, h - 1.0 / 3) * 255))};
}

int MovePercent(int x, int p)
{
    // Positive percentages move toward 255 and negative ones toward 0. With x 100, p 50 gives 100
    // + 155 * 50 / 100 = 177, and p -50 gives 50.
    return p >= 0 ? x + (255 - x) * p / 100 : x * (100 + p) / 100;
}

Rgb Adjust(Rgb c, int dL, int dS)
{
    Hls hls = ToHls(c);
    hls.l = MovePercent(hls.l, dL);
    hls.s = MovePercent(hls.s, dS);
    return FromHls(hls);
}

Rgb Scale(Rgb c, int percent)
{
    // Integer division truncates: 255 at 50 percent gives 127.
    auto f = [percent](std::uint8_t v) { return static_cast<std::uint8_t>(v * percent / 100); };
    return {f(c.r), f(c.g), f(c.b)};
}

} // namespace menus

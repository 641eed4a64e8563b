// Colour arithmetic of the flat menus: lightness and saturation moved by a
// percentage in hue-lightness-saturation space (each scaled to 0..255), and
// the darkening of shadow pixels.
#pragma once

#include <cstdint>

namespace menus {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Hls {
    int h, l, s;  // each 0..255
};

Hls ToHls(Rgb c);
Rgb FromHls(Hls c);

// A positive p moves x to x + (255 - x) * p / 100, a negative one to
// x * (100 + p) / 100 (truncating).
int MovePercent(int x, int p);

// Lightness moved by dL percent and saturation by dS percent.
Rgb Adjust(Rgb c, int dL, int dS);

// Red, green and blue each multiplied by percent / 100, truncating.
Rgb Scale(Rgb c, int percent);

} // namespace menus

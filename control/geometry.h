// The movie's geometry and colour records: coordinates are in twips (1/20 pixel).
#pragma once

#include <cstdint>

namespace swf {

inline constexpr int kTwipsPerPixel = 20;

struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty (the format's ScaleX, RotateSkew0,
// RotateSkew1, ScaleY, TranslateX, TranslateY).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // This matrix applied after inner: (this ∘ inner)(p) = this(inner(p)).
    Matrix Then(const Matrix& inner) const
    {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,
                a * inner.c + c * inner.d, b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    bool operator==(const Matrix&) const = default;
};

// channel' = channel · mul + add, per red, green, blue, alpha; add in 0..255 units.
struct ColorTransform {
    double mul[4] = {1, 1, 1, 1};
    double add[4] = {0, 0, 0, 0};

    // This transform applied after inner.
    ColorTransform Then(const ColorTransform& inner) const
    {
        ColorTransform out;
        for (int i = 0; i < 4; ++i) {
            out.mul[i] = mul[i] * inner.mul[i];
            out.add[i] = mul[i] * inner.add[i] + add[i];
        }
        return out;
    }
    Color Apply(Color c) const;
};

} // namespace swf

/*
 * Applies a colour transform per channel, rounding each result to the nearest integer and clamping
 * it to 0..255.
 */
#include "control/geometry.h"

#include <algorithm>
#include <cmath>

namespace swf {

static std::uint8_t Channel(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

Color ColorTransform::Apply(Color c) const
{
    return {Channel(c.r * mul[0] + add[0]), Channel(c.g * mul[1] + add[1]),
            Channel(c.b * mul[2] + add[2]), Channel(c.a * mul[3] + add[3])};
}

} // namespace swf

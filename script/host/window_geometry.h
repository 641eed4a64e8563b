// The geometry of the Window class, free of any system interface: where fly
// starts and ends, where the pixel-step mover places a window at each step,
// and where centring puts a window.
#pragma once

#include <cstdint>

namespace zelph {

struct PixelPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

// fly's corners of the work area and directions; other numbers are
// normalised (a corner outside 0 to 3 is 3, a direction outside 0 to 2 is 2).
enum class FlyCorner : int { kBottomRight = 0, kTopRight = 1, kTopLeft = 2, kBottomLeft = 3 };
enum class FlyDirection : int { kHorizontal = 0, kVertical = 1, kDiagonal = 2 };
FlyCorner FlyCornerOf(std::int64_t n);
FlyDirection FlyDirectionOf(std::int64_t n);

struct FlyPath {
    PixelPoint from;
    PixelPoint to;
};
// The top-left corner's way for a window of width x height: the inside point
// puts the window in the corner of the work area, the outside point moves it
// off the work area away from the corner (by its width, its height or both).
// Inward goes from outside to inside, else back.
FlyPath FlyPathFor(const PixelRect& workArea, std::int64_t width, std::int64_t height, FlyCorner corner,
                   FlyDirection direction, bool inward);

// No window coordinate reaches beyond the 16-bit range; the mover clamps its
// end points to it, so that a wild argument cannot make it step for hours.
inline constexpr std::int64_t kMoverCoordinateLimit = 32767;

// The pixel-step mover: it places the window at the start, then once per
// step, one pixel at a time along x (or along y for a vertical way), the other
// coordinate following the straight line with truncating division. Placement
// k (0 to MoverSteps) of the way from `from` to `to`; no placement at all
// when the points are equal.
std::int64_t MoverSteps(PixelPoint from, PixelPoint to);
PixelPoint MoverPlacement(PixelPoint from, PixelPoint to, std::int64_t k);
PixelPoint ClampToMoverRange(PixelPoint p);

// Centring: the top-left corner that puts a window of width x height in the
// middle of `over`, moved back inside `area` where it would stick out (the
// top-left edge wins when the window is larger than the area).
PixelPoint CenteredPosition(std::int64_t width, std::int64_t height, const PixelRect& over, const PixelRect& area);

} // namespace zelph

#include "script/host/window_geometry.h"

#include <algorithm>

namespace zelph {

FlyCorner FlyCornerOf(std::int64_t n)
{
    return n >= 0 && n <= 3 ? static_cast<FlyCorner>(n) : FlyCorner::kBottomLeft;
}

FlyDirection FlyDirectionOf(std::int64_t n)
{
    return n >= 0 && n <= 2 ? static_cast<FlyDirection>(n) : FlyDirection::kDiagonal;
}

FlyPath FlyPathFor(const PixelRect& workArea, std::int64_t width, std::int64_t height, FlyCorner corner,
                   FlyDirection direction, bool inward)
{
    const bool right = corner == FlyCorner::kBottomRight || corner == FlyCorner::kTopRight;
    const bool bottom = corner == FlyCorner::kBottomRight || corner == FlyCorner::kBottomLeft;
    const PixelPoint inside{right ? workArea.right - width : workArea.left,
                            bottom ? workArea.bottom - height : workArea.top};
    PixelPoint outside = inside;
    if (direction != FlyDirection::kVertical)
        outside.x = right ? workArea.right : workArea.left - width;
    if (direction != FlyDirection::kHorizontal)
        outside.y = bottom ? workArea.bottom : workArea.top - height;
    return inward ? FlyPath{outside, inside} : FlyPath{inside, outside};
}

std::int64_t MoverSteps(PixelPoint from, PixelPoint to)
{
    return from.x != to.x ? std::max(to.x - from.x, from.x - to.x) : std::max(to.y - from.y, from.y - to.y);
}

PixelPoint MoverPlacement(PixelPoint from, PixelPoint to, std::int64_t k)
{
    if (from.x == to.x)
        return {from.x, from.y + (to.y >= from.y ? k : -k)};
    // The signed distance along x makes the line end exactly at `to`, in
    // either direction.
    const std::int64_t dx = to.x >= from.x ? k : -k;
    return {from.x + dx, from.y + dx * (to.y - from.y) / (to.x - from.x)};
}

PixelPoint ClampToMoverRange(PixelPoint p)
{
    return {std::clamp(p.x, -kMoverCoordinateLimit - 1, kMoverCoordinateLimit),
            std::clamp(p.y, -kMoverCoordinateLimit - 1, kMoverCoordinateLimit)};
}

PixelPoint CenteredPosition(std::int64_t width, std::int64_t height, const PixelRect& over, const PixelRect& area)
{
    std::int64_t x = (over.left + over.right) / 2 - width / 2;
    std::int64_t y = (over.top + over.bottom) / 2 - height / 2;
    if (x + width > area.right)
        x = area.right - width;
    if (x < area.left)
        x = area.left;
    if (y + height > area.bottom)
        y = area.bottom - height;
    if (y < area.top)
        y = area.top;
    return {x, y};
}

} // namespace zelph

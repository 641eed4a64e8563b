/*
 * Maps a rectangle given in movie pixels to window pixels. MovieToWindow chooses the size the
 * movie is shown at and its centring offset for the scale mode. Place then turns each edge into
 * that offset plus the edge times the per-axis scale. No state is kept between calls.
 */
#include "script/host/movie_to_window.h"

#include "script/vm/conversions.h"

#include <algorithm>

namespace zelph {
namespace {

// The offset plus the scaled coordinate truncated; wraps rather than
// overflows for coordinates far outside the window.
std::int64_t Place(std::int64_t offset, double scale, double coordinate)
{
    // The sum is taken in unsigned 64-bit arithmetic because unsigned addition wraps modulo 2^64,
    // while signed overflow is undefined.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(offset) +
                                     static_cast<std::uint64_t>(TruncateToInt64(scale * coordinate)));
}

} // namespace

std::optional<WindowEdges> MovieToWindow(const MovieEdges& movie, std::int32_t movieWidth, std::int32_t movieHeight,
                                         std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t scaleMode)
{
    // Checked first because the scales below divide by these sizes, and a zero would give an
    // infinity or NaN.
    if (movieWidth <= 0 || movieHeight <= 0)
        return std::nullopt;
    const double w = movieWidth, h = movieHeight, cw = clientWidth, ch = clientHeight;
    std::int64_t sw = 0, sh = 0, ox = 0, oy = 0;
    switch (scaleMode) {
    case kScaleShowAll:
    case kScaleNoBorder: {
        // Example: a 400x300 movie in an 800x400 window. Show-all takes min(2, 1.333) and gives
        // sw=533, sh=400, ox=133 (133.5 truncated), oy=0. No-border takes 2 and gives sw=800,
        // sh=600, oy=-100, so the movie runs past the window.
        const double s = scaleMode == kScaleShowAll ? std::min(cw / w, ch / h) : std::max(cw / w, ch / h);
        sw = TruncateToInt64(s * w);
        sh = TruncateToInt64(s * h);
        ox = TruncateToInt64((cw - static_cast<double>(sw)) / 2);
        oy = TruncateToInt64((ch - static_cast<double>(sh)) / 2);
        break;
    }
    case kScaleExactFit:
        sw = clientWidth;
        sh = clientHeight;
        break;
    case kScaleNoScale:
        sw = movieWidth;
        sh = movieHeight;
        ox = TruncateToInt64((cw - w) / 2);
        oy = TruncateToInt64((ch - h) / 2);
        break;
    default:
        return std::nullopt;
    }
    // The scales come from the truncated shown sizes, so in show-all mode sx can differ slightly
    // from s. In exact fit the two axes scale independently and both offsets stay 0.
    const double sx = static_cast<double>(sw) / w, sy = static_cast<double>(sh) / h;
    return WindowEdges{Place(ox, sx, movie.left), Place(ox, sx, movie.right), Place(oy, sy, movie.top),
                       Place(oy, sy, movie.bottom)};
}

} // namespace zelph

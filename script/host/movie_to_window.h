// Where a rectangle of the movie (in its own pixels) shows in the window that
// plays it, for each scale mode of the control. The control's alignment is not
// taken into account: the stage is centred.
#pragma once

#include <cstdint>
#include <optional>

namespace zelph {

enum MovieScaleMode : std::int32_t {
    kScaleShowAll = 0,   // the whole movie, as large as fits
    kScaleNoBorder = 1,  // the window covered, the movie cut
    kScaleExactFit = 2,  // stretched to the window
    kScaleNoScale = 3,   // the movie's own size
};

struct MovieEdges {
    double left, right, top, bottom;
};

struct WindowEdges {
    std::int64_t left, right, top, bottom;
};

// Nothing when the movie's width or height is not positive, or for a scale
// mode outside 0 to 3.
std::optional<WindowEdges> MovieToWindow(const MovieEdges& movie, std::int32_t movieWidth, std::int32_t movieHeight,
                                         std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t scaleMode);

} // namespace zelph

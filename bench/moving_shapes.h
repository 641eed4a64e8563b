// Benchmark movies: every shape placed once at its own depth in the first frame
// and moved in each frame after, wherever place(shape, frame) says.
#pragma once

#include "control/swf_writer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace swf {

inline void AnimateShapes(TimelineBuilder& timeline, const std::vector<std::uint16_t>& ids, int frames,
                          const std::function<Matrix(int shape, int frame)>& place)
{
    for (int frame = 0; frame < frames; ++frame) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto depth = static_cast<std::uint16_t>(i + 1);
            if (frame == 0)
                timeline.Place(depth, ids[i], place(static_cast<int>(i), frame));
            else
                timeline.Move(depth, place(static_cast<int>(i), frame));
        }
        timeline.ShowFrame();
    }
}

} // namespace swf

#include "control/frame_clock.h"

#include <cmath>

namespace swf {

void FrameClock::Start(double framesPerSecond, double now)
{
    period_ = framesPerSecond > 0 && std::isfinite(framesPerSecond) ? 1.0 / framesPerSecond : 0;
    next_ = now + period_;
}

int FrameClock::FramesDue(double now)
{
    if (period_ <= 0 || now < next_)
        return 0;
    double behind = std::floor((now - next_) / period_) + 1;
    if (behind > kMaxCatchUp) {
        // Too far behind: play what may be caught up and start again from now.
        next_ = now + period_;
        return kMaxCatchUp;
    }
    next_ += behind * period_;
    return static_cast<int>(behind);
}

int FrameClock::MillisecondsToNext(double now) const
{
    if (period_ <= 0)
        return -1;
    double wait = (next_ - now) * 1000.0;
    return wait <= 0 ? 0 : static_cast<int>(std::ceil(wait));
}

} // namespace swf

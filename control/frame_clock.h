// Paces a movie: how many frames are due at a given time for a frame rate. A
// host that falls behind catches up a little and then lets the rest go, so a
// slow machine plays slower instead of never drawing.
#pragma once

namespace swf {

class FrameClock {
public:
    // Most frames one call may ask for.
    static constexpr int kMaxCatchUp = 3;

    // Starts counting at `now` (seconds, any steady origin). A rate of 0 or
    // less, or not a number, never asks for a frame.
    void Start(double framesPerSecond, double now);
    // Frames due since the last call; at most kMaxCatchUp, the rest dropped.
    int FramesDue(double now);
    // Milliseconds until the next frame is due (0 when one is due now, -1
    // without a rate).
    int MillisecondsToNext(double now) const;

private:
    double period_ = 0;  // seconds per frame; 0 when stopped
    double next_ = 0;    // when the next frame is due
};

} // namespace swf

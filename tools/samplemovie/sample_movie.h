// The sample screensaver's movie, made with our writer: shapes in motion over
// four seconds that loop, and a sequence of FSCommands for the packaged
// scripts (no buttons: a screensaver's movie only plays).
#pragma once

#include "base/byte_io.h"

namespace sample {

inline constexpr int kWidth = 640, kHeight = 480, kFramesPerSecond = 24, kFrames = 96;

// Frame 0 asks for the packaged module "Greet" at the next idle moment, frame
// 24 evaluates a line of script that counts the loops, frame 48 runs the
// packaged module "Tick".
Bytes SampleMovie();

} // namespace sample

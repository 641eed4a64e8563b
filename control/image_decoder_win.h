// Bitmap characters as pixels: lossless ones as read, the others decoded from
// their JPEG, PNG or GIF stream by the Windows Imaging Component.
#pragma once

#include "control/bitmap.h"

#include <optional>

namespace swf {

// The stream's first frame as premultiplied pixels; nothing when the system
// cannot read it or it is larger than kMaxBitmapPixels. Starts COM on the
// calling thread for the call when it is not started yet.
std::optional<Image> DecodeImage(ByteView encoded);

// The bitmap's pixels, its JPEG alpha plane applied (a plane that does not
// fit the image is ignored, leaving it opaque).
std::optional<Image> BitmapPixels(const BitmapCharacter& bitmap);

} // namespace swf

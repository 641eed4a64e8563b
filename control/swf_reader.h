// Reads a movie file's envelope: the 8-byte header (FWS plain, CWS zlib), the
// frame rectangle, the 8.8 frame rate, the frame count and the tag stream.
#pragma once

#include "base/byte_io.h"
#include "control/geometry.h"

#include <optional>
#include <string>

namespace swf {

// Movies whose body inflates beyond this are refused; no screensaver movie comes near it.
inline constexpr std::size_t kMaxMovieSize = 64u << 20;

struct SwfFile {
    bool compressed = false;
    std::uint8_t version = 0;
    std::uint32_t declaredLength = 0;  // as the header states it; never trusted
    Rect frame;                        // twips
    std::uint16_t frameRate = 0;       // 8.8 frames per second
    std::uint16_t frameCount = 0;      // as the header states it
    Bytes body;                        // everything after the 8-byte header, inflated
    std::size_t tagsOffset = 0;        // where the tag stream starts in body
};

// The file's header and body, or nothing with the reason in *error. A CWS body
// is inflated as far as its stream is sound, at most kMaxMovieSize bytes; the
// declared length sizes nothing but the first allocation.
std::optional<SwfFile> ReadSwf(ByteView bytes, std::string* error);

struct Tag {
    std::uint16_t code = 0;
    ByteView body;
    std::size_t offset = 0;  // of the tag header within the stream
};

// Walks a tag stream. Next() gives tags up to, not including, the End tag; a
// header or body that runs past the end stops the walk and sets Damaged().
class TagReader {
public:
    explicit TagReader(ByteView stream) : stream_(stream) {}
    bool Next(Tag& tag);
    bool Damaged() const { return damaged_; }
    std::size_t Offset() const { return pos_; }

private:
    ByteView stream_;
    std::size_t pos_ = 0;
    bool done_ = false;
    bool damaged_ = false;
};

// Tag codes the player reads.
enum TagCode : std::uint16_t {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagDefineShape = 2,
    kTagPlaceObject = 4,
    kTagRemoveObject = 5,
    kTagSetBackgroundColor = 9,
    kTagDefineBits = 6,
    kTagJpegTables = 8,
    kTagDefineFont = 10,
    kTagDefineText = 11,
    kTagDoAction = 12,
    kTagDefineBitsLossless = 20,
    kTagDefineBitsJpeg2 = 21,
    kTagDefineShape2 = 22,
    kTagPlaceObject2 = 26,
    kTagRemoveObject2 = 28,
    kTagDefineShape3 = 32,
    kTagDefineText2 = 33,
    kTagDefineBitsJpeg3 = 35,
    kTagDefineBitsLossless2 = 36,
    kTagDefineEditText = 37,
    kTagDefineSprite = 39,
    kTagFrameLabel = 43,
    kTagDefineFont2 = 48,
    kTagDoInitAction = 59,
    kTagPlaceObject3 = 70,
    kTagDefineFont3 = 75,
    kTagDefineShape4 = 83,
};

} // namespace swf

// The movie as read: its dictionary of characters and the frames of its root
// timeline and of every sprite, each frame a list of display commands and action
// blocks. Immutable once read; the timelines play it.
#pragma once

#include "base/byte_io.h"
#include "control/geometry.h"
#include "control/bitmap.h"
#include "control/font.h"
#include "control/shape.h"
#include "control/text.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace swf {

// A PlaceObject, PlaceObject2 or PlaceObject3: what it sets, as given.
struct PlaceCommand {
    std::uint16_t depth = 0;
    bool move = false;  // modifies what is at the depth instead of placing anew
    std::optional<std::uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<std::uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<std::uint16_t> clipDepth;
    std::optional<bool> visible;
};

struct RemoveCommand {
    std::uint16_t depth = 0;
};

using DisplayCommand = std::variant<PlaceCommand, RemoveCommand>;

// An action block's bytes, shared so that queued runs need no copy.
using ActionBlock = std::shared_ptr<const Bytes>;

struct InitAction {
    std::uint16_t spriteId = 0;
    ActionBlock actions;
};

struct Frame {
    std::vector<DisplayCommand> commands;
    std::vector<ActionBlock> actions;       // DoAction, in tag order
    std::vector<InitAction> initActions;    // DoInitAction, run once before them
    std::string label;                      // FrameLabel; empty for none
};

struct TimelineDefinition {
    std::vector<Frame> frames;  // at least one
    std::size_t commandCount = 0;  // in all frames: what one instance may replay in a tick

    // The frame (0-based) with this label, compared without regard to case.
    std::optional<int> FindLabel(const std::string& label) const;
};

struct SpriteDefinition {
    std::uint16_t id = 0;
    TimelineDefinition timeline;
};

// Bitmaps and fonts are in the dictionary for shapes and texts to use; placed
// on their own they show nothing.
using Character = std::variant<Shape, SpriteDefinition, BitmapCharacter, Font, StaticText, EditText>;

struct Movie {
    std::uint8_t version = 0;
    Rect frame;                        // twips
    std::uint16_t frameRate = 0;       // 8.8
    std::uint16_t declaredFrameCount = 0;
    std::optional<Color> background;   // the first SetBackgroundColor
    std::map<std::uint16_t, std::shared_ptr<const Character>> dictionary;
    TimelineDefinition root;
    // Set when the tag stream was damaged and read only as far as it was sound.
    bool damaged = false;
    std::string damage;

    const Character* Find(std::uint16_t id) const;
    double FramesPerSecond() const { return frameRate / 256.0; }
};

// Limits on what a movie may hold; beyond them tags are dropped.
inline constexpr std::size_t kMaxFrames = 16000;            // per timeline
inline constexpr std::size_t kMaxDisplayCommands = 1u << 20;  // in the whole movie
inline constexpr std::size_t kMaxMovieEdges = 4u << 20;       // in all shapes and glyphs
inline constexpr std::size_t kMaxMovieBitmapPixels = 2 * kMaxBitmapPixels;  // decoded as read

// Reads a movie from a file's bytes. Nothing, with the reason in *error, when the
// file is not a movie; a movie whose tags are damaged is read up to the damage.
std::optional<Movie> ReadMovie(ByteView bytes, std::string* error);

} // namespace swf

/*
 * Builds a Movie from an SWF file's bytes. ReadMovie takes the header from ReadSwf, then a Reader
 * walks the tag stream. Control tags fill the current frame and ShowFrame closes it. On the root
 * timeline every other tag is a definition stored in the dictionary by id, while sprites read
 * their own tag stream through the same Timeline method with definitions skipped. Problems do not
 * stop reading: Damage keeps the first description, and Reader's running totals cap edges, display
 * commands, frames and decoded bitmap pixels for the whole movie.
 */
#include "control/movie.h"

#include "control/swf_reader.h"
#include "control/swf_stream.h"
#include "control/text_case.h"


namespace swf {

namespace {

// PlaceObject; nothing when the fields run past the tag.
std::optional<PlaceCommand> ReadPlaceObject(ByteView body)
{
    SwfStream in(body);
    PlaceCommand place;
    // The character id and depth come first, and the matrix is always read.
    place.characterId = in.U16();
    place.depth = in.U16();
    place.matrix = in.ReadMatrix();
    // The colour transform is read only when bytes remain after the matrix.
    if (!in.AtEnd())
        place.colorTransform = in.ReadColorTransform(false);
    if (in.Failed())
        return std::nullopt;
    return place;
}

// PlaceObject2 and PlaceObject3; nothing when the fields run past the tag.
std::optional<PlaceCommand> ReadPlaceObject23(ByteView body, bool third)
{
    SwfStream in(body);
    PlaceCommand place;
    std::uint8_t flags = in.U8();
    // Only PlaceObject3 has the second flag byte; for PlaceObject2 it reads as 0, so every flags3
    // test below fails.
    std::uint8_t flags3 = third ? in.U8() : 0;
    place.depth = in.U16();
    // Each following field is present only when its bit in the first flag byte is set, and they
    // are read in this order.
    place.move = flags & 0x01;
    if (third && ((flags3 & 0x08) || ((flags3 & 0x10) && (flags & 0x02))))
        in.String();  // class name
    if (flags & 0x02)
        place.characterId = in.U16();
    if (flags & 0x04)
        place.matrix = in.ReadMatrix();
    if (flags & 0x08)
        place.colorTransform = in.ReadColorTransform(true);
    if (flags & 0x10)
        place.ratio = in.U16();
    if (flags & 0x20)
        place.name = in.String();
    if (flags & 0x40)
        place.clipDepth = in.U16();
    // Filters, blend mode, bitmap caching and clip actions follow; they are not
    // played. Visibility comes after filters and blend mode, so only a tag
    // without them gives it.
    if (third && (flags3 & 0x20) && !(flags3 & 0x03) && !(flags3 & 0x04) && !(flags & 0x80))
        place.visible = in.U8() != 0;
    if (in.Failed())
        return std::nullopt;
    return place;
}

struct Reader {
    Movie& movie;
    // Display commands read so far across the root and every sprite; past kMaxDisplayCommands,
    // further ones are dropped without damage.
    std::size_t commands = 0;
    // Edges across every shape and font glyph read so far.
    std::size_t edges = 0;
    std::size_t bitmapPixels = 0;
    // The body of the last JpegTables tag, passed to each later DefineBits read.
    Bytes jpegTables;

    // Counts edges against the movie's limit; false past it.
    bool CountEdges(const Shape& shape)
    {
        // The shape's edges are added before the test, so the shape that crosses the limit is
        // refused, and every later one too, since the total only grows.
        for (const Path& path : shape.paths)
            edges += path.edges.size();
        if (edges > kMaxMovieEdges) {
            Damage("too many edges");
            return false;
        }
        return true;
    }

    template <typename T>
    std::shared_ptr<const T> Lookup(std::uint16_t id) const
    {
        auto it = movie.dictionary.find(id);
        if (it == movie.dictionary.end())
            return nullptr;
        const T* character = std::get_if<T>(it->second.get());
        // An aliasing shared_ptr that points at the alternative inside the variant but shares
        // ownership of the whole character, so it stays valid if the dictionary entry is replaced.
        // A missing id or a character of another kind gives null.
        return character ? std::shared_ptr<const T>(it->second, character) : nullptr;
    }

    FontLookup Fonts() const
    {
        // The lookup captures this Reader, so it can only be used while the Reader lives, and it
        // sees the dictionary as it stands at each call.
        return [this](std::uint16_t id) { return Lookup<Font>(id); };
    }

    void Define(std::uint16_t id, Character character)
    {
        // A later definition with the same id replaces the earlier one; holders of the old
        // shared_ptr keep the old character.
        movie.dictionary[id] = std::make_shared<const Character>(std::move(character));
    }

    void Damage(const std::string& what)
    {
        // Only the first problem is recorded; later ones leave the message as it is.
        if (!movie.damaged) {
            movie.damaged = true;
            movie.damage = what;
        }
    }

    // Reads a control tag into the frame being built; true when it was one.
    bool ControlTag(const Tag& tag, Frame& frame)
    {
        switch (tag.code) {
        case kTagPlaceObject:
        case kTagPlaceObject2:
        case kTagPlaceObject3: {
            std::optional<PlaceCommand> place = tag.code == kTagPlaceObject
                                                    ? ReadPlaceObject(tag.body)
                                                    : ReadPlaceObject23(tag.body, tag.code == kTagPlaceObject3);
            // The counter rises for every good command, so once it passes the limit, no later
            // command in any timeline is kept.
            if (!place)
                Damage("damaged place tag at offset " + std::to_string(tag.offset));
            else if (++commands <= kMaxDisplayCommands)
                frame.commands.emplace_back(std::in_place_type<PlaceCommand>, std::move(*place));
            return true;
        }
        case kTagRemoveObject:
        case kTagRemoveObject2: {
            SwfStream in(tag.body);
            // RemoveObject carries a character id before the depth; only the depth is kept.
            if (tag.code == kTagRemoveObject)
                in.U16();
            RemoveCommand remove{in.U16()};
            if (in.Failed())
                Damage("damaged remove tag at offset " + std::to_string(tag.offset));
            else if (++commands <= kMaxDisplayCommands)
                frame.commands.emplace_back(std::in_place_type<RemoveCommand>, remove);
            return true;
        }
        case kTagDoAction:
            frame.actions.push_back(std::make_shared<const Bytes>(tag.body.begin(), tag.body.end()));
            return true;
        case kTagFrameLabel: {
            SwfStream in(tag.body);
            std::string label = in.String();
            // A label that cannot be read is ignored; with several labels in one frame, the last
            // wins.
            if (!in.Failed())
                frame.label = label;
            return true;
        }
        default:
            return false;
        }
    }

    // Reads a stream of tags into a timeline. The root also takes definitions.
    void Timeline(ByteView stream, TimelineDefinition& timeline, bool root)
    {
        TagReader tags(stream);
        Tag tag;
        Frame frame;
        while (tags.Next(tag)) {
            if (tag.code == kTagShowFrame) {
                // Past kMaxFrames the rest of the stream is abandoned, including the frame still
                // being built.
                if (timeline.frames.size() >= kMaxFrames) {
                    Damage("too many frames");
                    break;
                }
                timeline.commandCount += frame.commands.size();
                timeline.frames.push_back(std::move(frame));
                frame = Frame{};
                continue;
            }
            if (ControlTag(tag, frame))
                continue;
            if (!root)
                continue;  // definitions inside a sprite are not allowed; skipped
            Definition(tag, frame);
        }
        if (tags.Damaged())
            Damage("tag stream cut short at offset " + std::to_string(tags.Offset()));
        // Tags after the last shown frame are never shown, unless nothing was.
        if (timeline.frames.empty()) {
            // The unfinished frame then becomes the only one, so every timeline read here has at
            // least one frame.
            timeline.commandCount += frame.commands.size();
            timeline.frames.push_back(std::move(frame));
        }
    }

    void Definition(const Tag& tag, Frame& frame)
    {
        SwfStream in(tag.body);
        switch (tag.code) {
        case kTagSetBackgroundColor: {
            Color c = in.ReadRgb();
            // Only the first readable background colour counts.
            if (!in.Failed() && !movie.background)
                movie.background = c;
            break;
        }
        case kTagDefineShape:
        case kTagDefineShape2:
        case kTagDefineShape3:
        case kTagDefineShape4: {
            int version = tag.code == kTagDefineShape ? 1 : tag.code == kTagDefineShape2 ? 2
                        : tag.code == kTagDefineShape3 ? 3 : 4;
            std::optional<Shape> shape = ReadShape(tag.body, version);
            if (!shape) {
                Damage("damaged shape at offset " + std::to_string(tag.offset));
                break;
            }
            if (!CountEdges(*shape))
                break;
            // Bitmap fills are bound now, so a bitmap defined after the shape leaves the fill's
            // bitmap null.
            for (FillStyle& fill : shape->fills)
                if (fill.kind == FillKind::kBitmap)
                    fill.bitmap = Lookup<BitmapCharacter>(fill.bitmapId);
            std::uint16_t id = shape->id;
            Define(id, std::move(*shape));
            break;
        }
        case kTagJpegTables:
            jpegTables.assign(tag.body.begin(), tag.body.end());
            break;
        case kTagDefineBits:
        case kTagDefineBitsJpeg2:
        case kTagDefineBitsJpeg3:
        case kTagDefineBitsLossless:
        case kTagDefineBitsLossless2: {
            std::string why;
            std::optional<BitmapCharacter> bitmap =
                tag.code == kTagDefineBitsLossless || tag.code == kTagDefineBitsLossless2
                    ? ReadLosslessBitmap(tag.body, tag.code == kTagDefineBitsLossless ? 1 : 2, &why)
                    : ReadJpegBitmap(tag.body, tag.code == kTagDefineBits ? 1 : tag.code == kTagDefineBitsJpeg2 ? 2 : 3,
                                     jpegTables, &why);
            // Only bitmaps whose pixels were produced while reading count toward
            // kMaxMovieBitmapPixels. The total keeps the bitmap that crossed the limit, so every
            // later such bitmap is refused too.
            if (bitmap && bitmap->image) {
                bitmapPixels += bitmap->image->pixels.size();
                if (bitmapPixels > kMaxMovieBitmapPixels) {
                    bitmap.reset();
                    why = "too many bitmap pixels";
                }
            }
            if (!bitmap) {
                // A bitmap that cannot be read leaves its fills empty; the rest plays.
                Damage(why + " at offset " + std::to_string(tag.offset));
                break;
            }
            std::uint16_t id = bitmap->id;
            Define(id, std::move(*bitmap));
            break;
        }
        case kTagDefineFont:
        case kTagDefineFont2:
        case kTagDefineFont3: {
            std::optional<Font> font =
                ReadFont(tag.body, tag.code == kTagDefineFont ? 1 : tag.code == kTagDefineFont2 ? 2 : 3);
            if (!font) {
                Damage("damaged font at offset " + std::to_string(tag.offset));
                break;
            }
            bool counted = true;
            // The && stops counting at the first glyph over the limit, and the font is then not
            // defined.
            for (const Shape& glyph : font->glyphs)
                counted = counted && CountEdges(glyph);
            if (!counted)
                break;
            std::uint16_t id = font->id;
            Define(id, std::move(*font));
            break;
        }
        case kTagDefineText:
        case kTagDefineText2: {
            std::optional<StaticText> text = ReadStaticText(tag.body, tag.code == kTagDefineText ? 1 : 2, Fonts());
            if (!text) {
                Damage("damaged text at offset " + std::to_string(tag.offset));
                break;
            }
            std::uint16_t id = text->id;
            Define(id, std::move(*text));
            break;
        }
        case kTagDefineEditText: {
            std::optional<EditText> field = ReadEditText(tag.body, Fonts());
            if (!field) {
                Damage("damaged text field at offset " + std::to_string(tag.offset));
                break;
            }
            std::uint16_t id = field->id;
            Define(id, std::move(*field));
            break;
        }
        case kTagDefineSprite: {
            SpriteDefinition sprite;
            // The body starts with the sprite id and its declared frame count, four bytes in all,
            // and the sprite's own tag stream follows.
            sprite.id = in.U16();
            in.U16();  // frame count as declared; the ShowFrame tags count
            if (in.Failed()) {
                Damage("damaged sprite at offset " + std::to_string(tag.offset));
                break;
            }
            // The sprite's frames share the movie-wide command counter and damage record.
            Timeline(tag.body.subspan(4), sprite.timeline, false);
            std::uint16_t id = sprite.id;
            Define(id, std::move(sprite));
            break;
        }
        case kTagDoInitAction: {
            // The body is an id followed by action bytes; a body shorter than two bytes is dropped
            // without damage.
            std::uint16_t id = in.U16();
            if (in.Failed())
                break;
            frame.initActions.push_back(
                {id, std::make_shared<const Bytes>(tag.body.begin() + 2, tag.body.end())});
            break;
        }
        default:
            break;  // tags the player does not use
        }
    }
};

} // namespace

std::optional<int> TimelineDefinition::FindLabel(const std::string& label) const
{
    // Empty labels never match; the comparison ignores case and the first match wins, so with
    // frames labelled "Intro" and "intro", FindLabel("INTRO") gives 0.
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (!frames[i].label.empty() && EqualsNoCase(frames[i].label, label))
            return static_cast<int>(i);
    return std::nullopt;
}

const Character* Movie::Find(std::uint16_t id) const
{
    auto it = dictionary.find(id);
    // The pointer is into the dictionary's shared character and stays valid while that entry is
    // held.
    return it == dictionary.end() ? nullptr : it->second.get();
}

std::optional<Movie> ReadMovie(ByteView bytes, std::string* error)
{
    std::optional<SwfFile> file = ReadSwf(bytes, error);
    // Only a header that ReadSwf refuses gives nothing, with *error as ReadSwf left it; damage
    // later in the tags still yields a movie, marked damaged.
    if (!file)
        return std::nullopt;
    Movie movie;
    movie.version = file->version;
    movie.frame = file->frame;
    movie.frameRate = file->frameRate;
    movie.declaredFrameCount = file->frameCount;
    Reader reader{movie, 0, 0, 0, {}};
    reader.Timeline(ByteView(file->body).subspan(file->tagsOffset), movie.root, true);
    return movie;
}

} // namespace swf

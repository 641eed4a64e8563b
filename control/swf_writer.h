// Writes movies: our tests and the demo build theirs with it, so no binary movie
// is kept. ActionBuilder assembles action blocks, ShapeBuilder shape characters,
// TimelineBuilder the control tags of a timeline and SwfWriter the whole file.
#pragma once

#include "base/byte_io.h"
#include "control/geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace swf {

class ActionBuilder {
public:
    using Label = int;

    ActionBuilder& Push(const std::string& text);
    ActionBuilder& Push(const char* text) { return Push(std::string(text)); }
    ActionBuilder& Push(double number);       // as a double
    ActionBuilder& PushInt(std::int32_t number);
    ActionBuilder& PushFloat(float number);
    ActionBuilder& PushBool(bool value);
    ActionBuilder& PushNull();
    ActionBuilder& PushUndefined();
    ActionBuilder& PushConstant(std::uint16_t index);  // 8-bit form below 256
    ActionBuilder& PushRegister(std::uint8_t index);
    ActionBuilder& ConstantPool(const std::vector<std::string>& strings);
    ActionBuilder& StoreRegister(std::uint8_t index);

    ActionBuilder& GetVariable() { return Op(0x1C); }
    ActionBuilder& SetVariable() { return Op(0x1D); }
    // name = value, both pushed as strings.
    ActionBuilder& Set(const std::string& name, const std::string& value);
    ActionBuilder& GetUrl(const std::string& url, const std::string& target);
    ActionBuilder& GetUrl2(std::uint8_t flags = 0);
    // fscommand(command, argument) as the authoring tool compiles it (GetURL).
    ActionBuilder& FsCommand(const std::string& command, const std::string& argument);
    ActionBuilder& Stop() { return Op(0x07); }
    ActionBuilder& Play() { return Op(0x06); }
    ActionBuilder& NextFrame() { return Op(0x04); }
    ActionBuilder& PrevFrame() { return Op(0x05); }
    ActionBuilder& Trace() { return Op(0x26); }
    ActionBuilder& GotoFrame(std::uint16_t frame);  // 0-based
    ActionBuilder& GotoFrame2(bool play, std::optional<std::uint16_t> bias = std::nullopt);
    ActionBuilder& GoToLabel(const std::string& label);
    ActionBuilder& SetTarget(const std::string& target);
    // Any action without a payload, by its code.
    ActionBuilder& Op(std::uint8_t code);
    // Any action by its code: from 0x80 with its payload's length before it,
    // below 0x80 followed by the bytes as given (for damaged blocks in tests).
    ActionBuilder& Raw(std::uint8_t code, const Bytes& payload);

    Label NewLabel();
    ActionBuilder& Mark(Label label);
    ActionBuilder& Jump(Label label) { return Branch(0x99, label); }
    ActionBuilder& If(Label label) { return Branch(0x9D, label); }
    ActionBuilder& JumpBy(std::int16_t offset);  // relative to the action's end
    ActionBuilder& IfBy(std::int16_t offset);

    // The block with its End action.
    Bytes Finish() const;

private:
    ActionBuilder& Branch(std::uint8_t code, Label label);
    ActionBuilder& PushRecord(const Bytes& record);

    Bytes code_;
    std::vector<std::size_t> labels_;                          // offset per label
    std::vector<std::pair<std::size_t, Label>> fixups_;        // end of a branch, its label
};

struct WriterGradientStop {
    std::uint8_t ratio = 0;
    Color color;
};

class ShapeBuilder {
public:
    // Version 1 to 4: the DefineShape tag it makes; 1 and 2 drop alpha.
    explicit ShapeBuilder(int version = 3) : version_(version) { groups_.emplace_back(); }

    // Styles of the current group, numbered from 1 in the order added.
    std::uint32_t SolidFill(Color color);
    std::uint32_t LinearGradient(const Matrix& matrix, const std::vector<WriterGradientStop>& stops);
    std::uint32_t RadialGradient(const Matrix& matrix, const std::vector<WriterGradientStop>& stops);
    // A radial gradient whose centre colour sits at focalPoint (-1..1) along x.
    std::uint32_t FocalGradient(const Matrix& matrix, const std::vector<WriterGradientStop>& stops, double focalPoint);
    // A bitmap fill: the matrix maps the bitmap's pixels to shape twips.
    std::uint32_t BitmapFill(std::uint16_t bitmapId, const Matrix& matrix, bool repeat, bool smooth);
    std::uint32_t LineStyle(std::uint16_t width, Color color);
    // Starts a new group of styles (DefineShape2 and later); styles chosen after
    // it number from 1 in the new group.
    ShapeBuilder& NewStyles();

    ShapeBuilder& Styles(std::uint32_t fill0, std::uint32_t fill1, std::uint32_t line);
    ShapeBuilder& MoveTo(std::int32_t x, std::int32_t y);  // twips
    ShapeBuilder& LineTo(std::int32_t x, std::int32_t y);
    ShapeBuilder& CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    // A closed rectangle filled with fill 1 of the current group.
    ShapeBuilder& Rectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // A closed circle (twips) in the current styles, from eight quadratic arcs.
    ShapeBuilder& Circle(std::int32_t cx, std::int32_t cy, std::int32_t radius);

    int Version() const { return version_; }
    std::uint16_t TagCode() const;
    Bytes Body(std::uint16_t id) const;
    // The outline as a font's glyph: records only, filled with fill 1.
    Bytes GlyphRecords() const;

private:
    struct Fill {
        std::uint8_t type = 0;
        Color color;
        Matrix matrix;
        std::vector<WriterGradientStop> stops;
        double focalPoint = 0;
        std::uint16_t bitmapId = 0;
    };
    struct Line {
        std::uint16_t width = 0;
        Color color;
    };
    struct Group {
        std::vector<Fill> fills;
        std::vector<Line> lines;
    };
    struct Record {
        enum Kind { kStyle, kLine, kCurve } kind = kStyle;
        std::optional<std::uint32_t> fill0, fill1, line;
        std::optional<std::pair<std::int32_t, std::int32_t>> moveTo;
        int newGroup = -1;
        std::int32_t dx = 0, dy = 0, adx = 0, ady = 0;
    };

    void Extend(std::int32_t x, std::int32_t y);
    void AppendStyles(Bytes& out, const Group& group) const;
    void AppendRecords(Bytes& out, int fillBits, int lineBits) const;

    int version_;
    std::vector<Group> groups_;
    std::vector<Record> records_;
    std::int32_t x_ = 0, y_ = 0;
    Rect bounds_;
    bool any_ = false;
};

// The control tags of one timeline.
class TimelineBuilder {
public:
    // PlaceObject2 placing a character anew at a depth.
    TimelineBuilder& Place(std::uint16_t depth, std::uint16_t characterId, const Matrix& matrix = {},
                           const std::string& name = {},
                           const std::optional<ColorTransform>& colorTransform = std::nullopt,
                           std::optional<std::uint16_t> clipDepth = std::nullopt);
    // PlaceObject2 moving what is at the depth; a character replaces it.
    TimelineBuilder& Move(std::uint16_t depth, const Matrix& matrix,
                          std::optional<std::uint16_t> characterId = std::nullopt);
    TimelineBuilder& PlaceObject1(std::uint16_t depth, std::uint16_t characterId, const Matrix& matrix);
    TimelineBuilder& PlaceObject3(std::uint16_t depth, std::uint16_t characterId, const Matrix& matrix,
                                  const std::string& name = {});
    TimelineBuilder& Remove(std::uint16_t depth);  // RemoveObject2
    TimelineBuilder& RemoveObject1(std::uint16_t depth, std::uint16_t characterId);
    TimelineBuilder& Actions(const Bytes& block);
    TimelineBuilder& Actions(const ActionBuilder& builder) { return Actions(builder.Finish()); }
    TimelineBuilder& Label(const std::string& label);
    TimelineBuilder& ShowFrame();
    TimelineBuilder& Tag(std::uint16_t code, const Bytes& body);

    int Frames() const { return frames_; }
    const Bytes& Tags() const { return tags_; }

protected:
    Bytes tags_;
    int frames_ = 0;
};

// One record of a static text: what it changes, then its glyphs as (index, advance).
struct WriterTextRecord {
    std::optional<std::uint16_t> font;  // with its height
    std::uint16_t height = 0;           // twips
    std::optional<Color> color;
    std::optional<std::int16_t> x, y;   // twips
    std::vector<std::pair<std::uint32_t, std::int32_t>> glyphs;
};

struct WriterEditText {
    Rect bounds;                        // twips
    std::optional<std::uint16_t> font;  // with its height
    std::uint16_t height = 240;
    std::optional<Color> color;
    std::optional<std::uint8_t> align;  // with the other layout fields at 0
    bool wordWrap = false;
    bool multiline = false;
    bool html = false;
    std::string variable;
    std::optional<std::string> text;
};

class SwfWriter : public TimelineBuilder {
public:
    SwfWriter(int widthPixels, int heightPixels, double framesPerSecond, std::uint8_t version = 6);

    SwfWriter& Background(Color color);
    // Characters get numbers from 1 in the order defined.
    std::uint16_t DefineShape(const ShapeBuilder& shape);
    // A rectangle in pixels with a solid fill.
    std::uint16_t DefineRectangle(int x, int y, int width, int height, Color color);
    std::uint16_t DefineSprite(const TimelineBuilder& timeline);
    SwfWriter& InitActions(std::uint16_t spriteId, const Bytes& block);

    // DefineBitsLossless (version 1) or DefineBitsLossless2 (2) of the given
    // format; `data` is the colour table and the padded rows, compressed here.
    std::uint16_t DefineBitsLossless(int version, std::uint8_t format, int width, int height, const Bytes& data,
                                     int colors = 0);
    SwfWriter& JpegTables(const Bytes& tables);
    std::uint16_t DefineBits(const Bytes& image);       // tables from JpegTables
    std::uint16_t DefineBitsJpeg2(const Bytes& image);  // JPEG, PNG or GIF
    // An image with one alpha byte per pixel, compressed here.
    std::uint16_t DefineBitsJpeg3(const Bytes& image, const Bytes& alpha);
    // DefineFont2 (version 2) or DefineFont3 (3), one code per glyph.
    std::uint16_t DefineFont(const std::string& name, const std::vector<ShapeBuilder>& glyphs,
                             const std::vector<std::uint16_t>& codes, int version = 2);
    // DefineText (version 1) or DefineText2 (2).
    std::uint16_t DefineText(const Rect& bounds, const Matrix& matrix, const std::vector<WriterTextRecord>& records,
                             int version = 2);
    std::uint16_t DefineEditText(const WriterEditText& field);
    // The header's frame count; by default the number of shown frames.
    SwfWriter& DeclareFrameCount(std::uint16_t count);

    Bytes Finish(bool compressed = false) const;

private:
    Rect frame_;
    std::uint16_t rate_;
    std::uint8_t version_;
    std::uint16_t nextId_ = 1;
    std::optional<std::uint16_t> declaredFrames_;
};

// The bytes compressed as a zlib stream.
Bytes Deflate(const Bytes& bytes);

// The tag header and body as the format stores them (long form when needed).
void AppendTag(Bytes& out, std::uint16_t code, const Bytes& body, bool forceLong = false);

} // namespace swf

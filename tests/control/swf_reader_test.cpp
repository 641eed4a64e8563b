/*
 * Exercises the readers by building movies with SwfWriter and reading them back through ReadSwf,
 * ReadMovie, TagReader and ReadShape. Each test compares what was written with what is read:
 * header fields, frames, placement commands, styles, paths and the damage flag. The cut tests trim
 * the bytes at every offset. Each cut must end in one of two ways: a refusal that carries an error
 * message, or a partial result marked damaged that never reaches past the cut.
 */
#include "control/movie.h"
#include "control/swf_reader.h"
#include "control/swf_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace swf {
namespace {

Bytes SmallMovie(bool compressed)
{
    // Size is in pixels and the reader reports it in twips, so 550 reads back as xMax 11000. The
    // rate 24.5 is kept as 8.8 fixed point, which gives 24 * 256 + 128 = 6272. The last argument
    // is the version that the header test expects back.
    SwfWriter w(550, 400, 24.5, 6);
    w.Background({0x11, 0x22, 0x33});
    std::uint16_t box = w.DefineRectangle(10, 20, 100, 50, {255, 0, 0});
    // Frame 0 places the rectangle at depth 1 and carries the label. Frame 1 holds only a stop
    // action, which gives the two frames that the tests count.
    w.Place(1, box).Label("start").ShowFrame();
    w.Actions(ActionBuilder().Stop()).ShowFrame();
    return w.Finish(compressed);
}

TEST(SwfReader, HeaderOfPlainAndCompressedMovies)
{
    for (bool compressed : {false, true}) {
        Bytes bytes = SmallMovie(compressed);
        std::string error;
        std::optional<SwfFile> file = ReadSwf(bytes, &error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->compressed, compressed);
        EXPECT_EQ(file->version, 6);
        EXPECT_EQ(file->frame.xMax, 550 * 20);
        EXPECT_EQ(file->frame.yMax, 400 * 20);
        EXPECT_EQ(file->frameRate, 24 * 256 + 128);
        EXPECT_EQ(file->frameCount, 2);
        // The declared length counts the 8 header bytes (signature, version and length) on top of
        // the body.
        EXPECT_EQ(file->declaredLength, file->body.size() + 8);
    }
}

TEST(SwfReader, RefusesWhatIsNoMovie)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    Bytes good = SmallMovie(false);
    // These 8 bytes are long enough to pass the length check, but they end before the frame
    // rectangle.
    Bytes headerOnly(good.begin(), good.begin() + 8);
    Bytes badSignature = good;
    badSignature[0] = 'Z';
    // A CWS header that declares length 100 is followed by bytes that do not inflate. The reader
    // reports this as a cut-short header, not as a zlib error.
    Bytes cwsGarbage = {'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    // Both short inputs fall below the 8-byte header, so they get the same message. The other
    // signature case changes only the first byte of a good movie.
    const Case cases[] = {
        {"empty", {}, "not a movie: shorter than its header"},
        {"seven bytes", Bytes(good.begin(), good.begin() + 7), "not a movie: shorter than its header"},
        {"other signature", badSignature, "not a movie: no FWS or CWS signature"},
        {"header without a frame rectangle", headerOnly, "movie header cut short"},
        {"compressed body that is no zlib stream", cwsGarbage, "movie header cut short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadMovie(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// The declared length of a CWS file is never trusted: the stream decides.
TEST(SwfReader, CompressedLengthThatLies)
{
    Bytes good = SmallMovie(true);
    // The values cover zero, exactly the header size, a small value and two values near the top of
    // the range. Each must still give the full two-frame movie.
    const std::uint32_t lengths[] = {0, 8, 20, 0x7FFFFFFF, 0xFFFFFFFF};
    for (std::uint32_t length : lengths) {
        Bytes bytes = good;
        // The length is written little-endian into bytes 4 to 7. For example, 0x7FFFFFFF becomes
        // FF FF FF 7F.
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        std::string error;
        std::optional<Movie> movie = ReadMovie(bytes, &error);
        ASSERT_TRUE(movie) << length << " " << error;
        EXPECT_EQ(movie->root.frames.size(), 2u) << length;
        EXPECT_FALSE(movie->damaged) << length;
    }
}

TEST(SwfReader, CompressedBodyPastTheLimitIsRefused)
{
    // A body of zeros just over kMaxMovieSize shrinks to a small zlib stream. The limit can
    // therefore only be caught while inflating, not from the input size.
    Bytes body(kMaxMovieSize + 1024, 0);
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    Bytes packed(size);
    ASSERT_EQ(compress(packed.data(), &size, body.data(), static_cast<uLong>(body.size())), Z_OK);
    // The header declares a length of only 16. The refusal must come from the inflated size, not
    // from this field.
    Bytes bytes = {'C', 'W', 'S', 6, 16, 0, 0, 0};
    // compress rewrote size to the real packed length, so only those bytes are appended, not the
    // whole compressBound buffer.
    bytes.insert(bytes.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    std::string error;
    EXPECT_FALSE(ReadMovie(bytes, &error));
    EXPECT_EQ(error, "movie too large once decompressed");
}

// A compressed stream cut short gives the movie as far as it inflated.
TEST(SwfReader, CompressedStreamCutShortKeepsWhatItGave)
{
    SwfWriter w(100, 100, 12);
    std::uint16_t box = w.DefineRectangle(0, 0, 10, 10, {0, 0, 255});
    for (int i = 0; i < 200; ++i)
        w.Place(1, box, Matrix{1, 0, 0, 1, static_cast<double>(i * 37 % 1000), static_cast<double>(i)}).ShowFrame();
    Bytes bytes = w.Finish(true);
    // Keeping two thirds of the compressed file ends the stream somewhere inside the frames. The
    // checks then expect more than 10 frames but fewer than all 200.
    bytes.resize(bytes.size() * 2 / 3);
    std::string error;
    std::optional<Movie> movie = ReadMovie(bytes, &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_TRUE(movie->damaged);
    EXPECT_GT(movie->root.frames.size(), 10u);
    EXPECT_LT(movie->root.frames.size(), 200u);
}

TEST(TagReader, ShortAndLongHeadersAndDamage)
{
    Bytes stream;
    // A 3-byte body with a 2-byte short header makes this tag 5 bytes long, which is the first
    // boundary that the cut loop expects.
    AppendTag(stream, 9, {1, 2, 3});
    // A 100-byte body is too long for the short length field. It takes the 2-byte header plus a
    // 4-byte length, 106 bytes in all, so the second boundary falls at 5 + 106.
    AppendTag(stream, 12, Bytes(100, 7));
    AppendTag(stream, 43, {'a', 0}, true);
    Bytes whole = stream;
    // The End tag (code 0) stops the walk, and it is not itself reported by Next.
    AppendTag(whole, 0, {});
    AppendTag(whole, 1, {});  // after End: never read

    TagReader reader(whole);
    Tag tag;
    std::vector<std::pair<int, std::size_t>> seen;
    while (reader.Next(tag))
        seen.emplace_back(tag.code, tag.body.size());
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::size_t>>{{9, 3}, {12, 100}, {43, 2}}));
    EXPECT_FALSE(reader.Damaged());

    // Every cut inside a tag stops the walk at that tag and marks the damage.
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        // A clean cut falls on a tag boundary, and any other cut is damage. The body of any tag
        // returned must lie wholly before the cut.
        TagReader partial(ByteView(stream).first(cut));
        std::size_t count = 0;
        while (partial.Next(tag)) {
            ASSERT_LE(tag.body.data() + tag.body.size(), stream.data() + cut) << cut;
            ++count;
        }
        bool boundary = cut == 5 || cut == 5 + 106;
        EXPECT_EQ(partial.Damaged(), !boundary) << cut;
        // At most the first two tags can be complete when the cut falls before the end of the
        // stream.
        EXPECT_LE(count, 2u) << cut;
    }
}

TEST(TagReader, LengthPastTheEnd)
{
    const Bytes cases[] = {
        {0x3F << 0 | 0x02, 0x02},                        // short length 63: long form with no length
        {0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2},       // long length 4 GiB
        {0x05, 0x02, 1, 2},                              // short length 5, two bytes there
    };
    // Each stream declares more bytes than it holds. Next must refuse on the very first tag and
    // flag damage, rather than hand back a body that runs past the end.
    for (const Bytes& stream : cases) {
        TagReader reader(stream);
        Tag tag;
        EXPECT_FALSE(reader.Next(tag));
        EXPECT_TRUE(reader.Damaged());
    }
}

TEST(ShapeReader, WriterShapesReadBack)
{
    // The same shape is built for each shape version, from 1 to 4. Extra style groups are only
    // added from version 2, and fill alpha is only kept from version 3.
    for (int version = 1; version <= 4; ++version) {
        ShapeBuilder b(version);
        // Below version 3 the alpha of 128 is not written, so the reader must give back 255.
        std::uint32_t red = b.SolidFill({255, 0, 0, version >= 3 ? std::uint8_t(128) : std::uint8_t(255)});
        Matrix g;
        g.a = g.d = 0.0625;
        g.tx = 400;
        std::uint32_t grad = b.LinearGradient(g, {{0, {0, 0, 0}}, {255, {255, 255, 255}}});
        std::uint32_t line = b.LineStyle(40, {0, 0, 255});
        b.Styles(0, red, line).MoveTo(0, 0).LineTo(800, 0).CurveTo(1000, 200, 800, 400).LineTo(0, 0);
        // grad is fill 2, set on the fill0 side. The MoveTo to (-100, -50) supplies both minimum
        // bounds.
        b.Styles(grad, 0, 0).MoveTo(-100, -50).LineTo(-100, 60);
        if (version >= 2) {
            // The new group holds only the radial gradient. Inside its own table that fill is
            // number 1, but the reader numbers it 3, after the first table's two fills.
            b.NewStyles();
            std::uint32_t blue = b.RadialGradient(Matrix{}, {{0, {0, 0, 255}}, {128, {0, 255, 0}}, {255, {1, 2, 3}}});
            b.Styles(0, blue, 0).MoveTo(10, 10).LineTo(20, 10);
        }
        // Body(7) gives the tag body with character id 7, which the reader hands back as
        // shape->id.
        std::optional<Shape> shape = ReadShape(b.Body(7), version);
        ASSERT_TRUE(shape) << version;
        EXPECT_EQ(shape->id, 7);
        EXPECT_EQ(shape->bounds.xMin, -100) << version;
        EXPECT_EQ(shape->bounds.xMax, 1000) << version;
        EXPECT_EQ(shape->bounds.yMin, -50) << version;
        EXPECT_EQ(shape->bounds.yMax, 400) << version;
        ASSERT_EQ(shape->fills.size(), version >= 2 ? 3u : 2u) << version;
        EXPECT_EQ(shape->fills[0].kind, FillKind::kSolid);
        EXPECT_EQ(shape->fills[0].color, (Color{255, 0, 0, std::uint8_t(version >= 3 ? 128 : 255)}));
        EXPECT_EQ(shape->fills[1].kind, FillKind::kLinearGradient);
        EXPECT_EQ(shape->fills[1].matrix, g);
        ASSERT_EQ(shape->fills[1].stops.size(), 2u);
        EXPECT_EQ(shape->fills[1].stops[1].color, (Color{255, 255, 255}));
        ASSERT_EQ(shape->lines.size(), 1u);
        EXPECT_EQ(shape->lines[0].width, 40);
        EXPECT_EQ(shape->lines[0].color, (Color{0, 0, 255}));

        ASSERT_EQ(shape->paths.size(), version >= 2 ? 3u : 2u) << version;
        const Path& outline = shape->paths[0];
        EXPECT_EQ(outline.fill0, 0u);
        EXPECT_EQ(outline.fill1, 1u);
        EXPECT_EQ(outline.line, 1u);
        // The MoveTo starts the path and adds no edge, so the outline holds two straight edges and
        // one curve.
        ASSERT_EQ(outline.edges.size(), 3u);
        const Edge& curve = outline.edges[1];
        EXPECT_TRUE(curve.curved);
        // A curved edge carries its start point from where the previous edge ended, then the
        // control point, then the anchor.
        EXPECT_EQ(std::tie(curve.x0, curve.y0, curve.cx, curve.cy, curve.x1, curve.y1),
                  std::make_tuple(800, 0, 1000, 200, 800, 400));
        EXPECT_FALSE(outline.edges[2].curved);
        EXPECT_EQ(std::tie(outline.edges[2].x1, outline.edges[2].y1), std::make_tuple(0, 0));
        EXPECT_EQ(shape->paths[1].fill0, 2u);
        EXPECT_EQ(shape->paths[1].edges[0].x0, -100);
        if (version >= 2) {
            // A new style group numbers after the first one's styles.
            EXPECT_EQ(shape->paths[2].fill1, 3u);
            EXPECT_EQ(shape->fills[2].kind, FillKind::kRadialGradient);
            EXPECT_EQ(shape->fills[2].stops.size(), 3u);
            // Only the group opened by NewStyles counts as a later table. Its first numbers follow
            // on from the first table: 2 fills and 1 line give firstFill 3 and firstLine 2.
            ASSERT_EQ(shape->laterTables.size(), 1u);
            EXPECT_EQ(shape->laterTables[0].firstFill, 3u);
            EXPECT_EQ(shape->laterTables[0].firstLine, 2u);
        } else {
            EXPECT_TRUE(shape->laterTables.empty());
        }
    }
}

TEST(ShapeReader, FocalGradient)
{
    ShapeBuilder b(4);
    Matrix m;
    m.a = m.d = 0.5;
    // Focal gradients are only built for version 4. The focal point -0.75 must read back
    // unchanged, along with the matrix and the stop alpha.
    b.FocalGradient(m, {{0, {255, 255, 255}}, {255, {0, 0, 0, 128}}}, -0.75);
    b.Rectangle(0, 0, 100, 100);
    std::optional<Shape> shape = ReadShape(b.Body(3), 4);
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->fills.size(), 1u);
    EXPECT_EQ(shape->fills[0].kind, FillKind::kFocalGradient);
    EXPECT_EQ(shape->fills[0].focalPoint, -0.75);
    EXPECT_EQ(shape->fills[0].matrix, m);
    ASSERT_EQ(shape->fills[0].stops.size(), 2u);
    EXPECT_EQ(shape->fills[0].stops[1].color, (Color{0, 0, 0, 128}));
    ASSERT_EQ(shape->paths.size(), 1u);
    EXPECT_EQ(shape->paths[0].edges.size(), 4u);
}

TEST(ShapeReader, DamagedShapesAreRefusedAtEveryCut)
{
    ShapeBuilder b(3);
    b.SolidFill({1, 2, 3});
    b.Rectangle(0, 0, 100, 100);
    Bytes body = b.Body(1);
    // Every strict prefix of the body must be refused, including the empty one, while the whole
    // body must be read.
    for (std::size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(ReadShape(ByteView(body).first(cut), 3)) << cut;
    EXPECT_TRUE(ReadShape(body, 3));
}

TEST(ShapeReader, StyleNumbersOutsideTheTableAreNone)
{
    ShapeBuilder b(3);
    b.SolidFill({1, 2, 3});
    b.LineStyle(20, {0, 0, 0});
    b.Styles(1, 1, 1).MoveTo(0, 0).LineTo(10, 0);
    Bytes body = b.Body(1);
    std::optional<Shape> shape = ReadShape(body, 3);
    ASSERT_TRUE(shape);
    // With one fill and one line in the tables, style number 1 is in range and is kept.
    EXPECT_EQ(shape->paths[0].fill0, 1u);
    // The same records with empty tables: every number is out of range.
    ShapeBuilder none(3);
    none.Styles(1, 1, 1).MoveTo(0, 0).LineTo(10, 0);
    shape = ReadShape(none.Body(1), 3);
    ASSERT_TRUE(shape);
    EXPECT_EQ(std::tie(shape->paths[0].fill0, shape->paths[0].fill1, shape->paths[0].line),
              std::make_tuple(0u, 0u, 0u));
}

TEST(MovieReader, ReadsTheWriterMovie)
{
    std::string error;
    std::optional<Movie> movie = ReadMovie(SmallMovie(false), &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->background, (Color{0x11, 0x22, 0x33}));
    ASSERT_EQ(movie->root.frames.size(), 2u);
    EXPECT_EQ(movie->root.frames[0].label, "start");
    // Label lookup ignores case and returns the frame index; an unknown label gives an empty
    // result.
    EXPECT_EQ(movie->root.FindLabel("START"), 0);
    EXPECT_FALSE(movie->root.FindLabel("end"));
    ASSERT_EQ(movie->root.frames[0].commands.size(), 1u);
    const auto& place = std::get<PlaceCommand>(movie->root.frames[0].commands[0]);
    EXPECT_EQ(place.depth, 1);
    // The rectangle is the first character defined, so it has id 1. move stays false because this
    // places a new character at the depth.
    EXPECT_EQ(place.characterId, 1);
    EXPECT_FALSE(place.move);
    // The single action on frame 1 is the Stop added by SmallMovie.
    EXPECT_EQ(movie->root.frames[1].actions.size(), 1u);
    ASSERT_TRUE(movie->Find(1));
    EXPECT_TRUE(std::holds_alternative<Shape>(*movie->Find(1)));
    EXPECT_FALSE(movie->damaged);
}

TEST(MovieReader, PlaceTagsOfEveryKind)
{
    SwfWriter w(100, 100, 12);
    std::uint16_t box = w.DefineRectangle(0, 0, 10, 10, {1, 1, 1});
    ColorTransform half;
    half.mul[3] = 0.5;
    half.add[0] = 16;
    // The matrix order is a, b, c, d, tx, ty. Every term differs from the identity, so each field
    // that is read is checked.
    Matrix scaled{2, 0.5, -0.25, 3, 100, -200};
    w.PlaceObject1(1, box, scaled);
    // This placement carries a name, a colour transform that halves alpha and adds 16 to red, and
    // clip depth 5.
    w.Place(2, box, Matrix{}, "named", half, 5);
    w.PlaceObject3(3, box, scaled, "third");
    w.Move(2, scaled);
    w.RemoveObject1(1, box).Remove(3).ShowFrame();
    std::string error;
    std::optional<Movie> movie = ReadMovie(w.Finish(), &error);
    ASSERT_TRUE(movie) << error;
    // The placement, move and remove tags all land in frame 0, in the order they were written, as
    // six commands.
    const auto& commands = movie->root.frames.at(0).commands;
    ASSERT_EQ(commands.size(), 6u);
    const auto& p1 = std::get<PlaceCommand>(commands[0]);
    EXPECT_EQ(p1.depth, 1);
    EXPECT_EQ(p1.matrix, scaled);
    const auto& p2 = std::get<PlaceCommand>(commands[1]);
    EXPECT_EQ(p2.name, "named");
    EXPECT_EQ(p2.clipDepth, 5);
    ASSERT_TRUE(p2.colorTransform);
    EXPECT_EQ(p2.colorTransform->mul[3], 0.5);
    EXPECT_EQ(p2.colorTransform->add[0], 16);
    const auto& p3 = std::get<PlaceCommand>(commands[2]);
    EXPECT_EQ(p3.name, "third");
    EXPECT_EQ(p3.matrix, scaled);
    const auto& move = std::get<PlaceCommand>(commands[3]);
    EXPECT_TRUE(move.move);
    // A move changes what already stands at the depth, so it carries no character id.
    EXPECT_FALSE(move.characterId);
    EXPECT_EQ(std::get<RemoveCommand>(commands[4]).depth, 1);
    EXPECT_EQ(std::get<RemoveCommand>(commands[5]).depth, 3);
}

// Truncating a movie anywhere never fails other than cleanly; what is read
// stays within the frames the whole movie has.
TEST(MovieReader, TruncatedAtEveryOffset)
{
    SwfWriter w(200, 200, 30);
    w.Background({0, 0, 0});
    std::uint16_t box = w.DefineRectangle(0, 0, 10, 10, {255, 255, 0});
    TimelineBuilder inner;
    inner.Place(1, box).ShowFrame().Remove(1).ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    // The root's first frame holds a sprite placement, a label and an action, so cuts fall inside
    // every kind of tag that this movie has.
    w.Place(1, sprite, {}, "s").Label("a").Actions(ActionBuilder().FsCommand("x", "y")).ShowFrame();
    w.Remove(1).ShowFrame();
    for (bool compressed : {false, true}) {
        Bytes whole = w.Finish(compressed);
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            std::string error;
            std::optional<Movie> movie = ReadMovie(ByteView(whole).first(cut), &error);
            // A refusal is only acceptable when it comes with an error message.
            if (!movie) {
                EXPECT_FALSE(error.empty()) << cut;
                continue;
            }
            // Any movie returned holds at least one frame and never more than the two the whole
            // movie has.
            EXPECT_GE(movie->root.frames.size(), 1u);
            EXPECT_LE(movie->root.frames.size(), 2u);
        }
    }
}

TEST(MovieReader, HugeDeclaredFrameCountGivesTheFramesThatExist)
{
    SwfWriter w(10, 10, 1);
    w.ShowFrame().ShowFrame().ShowFrame();
    // DeclareFrameCount changes only the header's count, not the ShowFrame tags the movie holds.
    w.DeclareFrameCount(65535);
    std::optional<Movie> movie = ReadMovie(w.Finish(), nullptr);
    ASSERT_TRUE(movie);
    // The header's count is kept as declaredFrameCount, while frames holds only the ShowFrame tags
    // that were present.
    EXPECT_EQ(movie->declaredFrameCount, 65535);
    EXPECT_EQ(movie->root.frames.size(), 3u);

    // More ShowFrame tags than a timeline may hold stop at the limit.
    SwfWriter many(10, 10, 1);
    // The ten ShowFrame tags beyond kMaxFrames are dropped, and dropping them marks the movie
    // damaged.
    for (std::size_t i = 0; i < kMaxFrames + 10; ++i)
        many.ShowFrame();
    movie = ReadMovie(many.Finish(), nullptr);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->root.frames.size(), kMaxFrames);
    EXPECT_TRUE(movie->damaged);
}

TEST(MovieReader, UnknownTagsAreSkipped)
{
    SwfWriter w(10, 10, 1);
    // The 70-byte tag needs a long header. None of the three tags adds frame content that the test
    // checks, and skipping them must not flag damage.
    w.Tag(999, Bytes(70, 1)).Tag(69, {0, 0, 0, 0}).Tag(6, {1, 2});
    w.Actions(ActionBuilder().Trace()).ShowFrame();
    std::optional<Movie> movie = ReadMovie(w.Finish(), nullptr);
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->damaged);
    EXPECT_EQ(movie->root.frames.at(0).actions.size(), 1u);
}

} // namespace
} // namespace swf

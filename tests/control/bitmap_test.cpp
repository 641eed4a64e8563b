/*
 * Checks the bitmap readers against tag bodies built in the test. Lossless bodies from
 * LosslessBody are inflated and decoded to premultiplied ARGB pixels, or refused with an error
 * message when sizes, formats or data disagree. JoinJpeg merges separate JPEG table and image
 * parts into one stream and passes other formats through, ReadJpegBitmap keeps the encoded stream
 * and alpha plane without decoding, and ApplyAlphaPlane premultiplies decoded pixels by a plane.
 * The last test writes a whole movie with SwfWriter to show that shape bitmap fills find bitmaps
 * read from the same movie and that a refused bitmap leaves its fill without one.
 */
#include "control/bitmap.h"
#include "control/movie.h"
#include "control/swf_reader.h"
#include "control/swf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swf {
namespace {

// A lossless tag body as the format lays it out, with `zlib` as its data.
Bytes LosslessBody(std::uint8_t format, int width, int height, int colors, const Bytes& zlib)
{
    Bytes body;
    // Character id 7, which the decode test expects on every case.
    AppendU16LE(body, 7);
    body.push_back(format);
    AppendU16LE(body, static_cast<std::uint16_t>(width));
    AppendU16LE(body, static_cast<std::uint16_t>(height));
    // Only colour-mapped format 3 carries a table size, stored as the count minus one.
    if (format == 3)
        body.push_back(static_cast<std::uint8_t>(colors - 1));
    body.insert(body.end(), zlib.begin(), zlib.end());
    return body;
}

struct LosslessCase {
    const char* name;
    int version;
    std::uint8_t format;
    int width, height, colors;
    Bytes data;  // colour table and padded rows, before compression
    // Expected pixels as ARGB with colour premultiplied by alpha; the version 1 formats give alpha
    // 0xFF.
    std::vector<std::uint32_t> pixels;
};

TEST(Bitmap, LosslessFormatsDecodeToPremultipliedPixels)
{
    // Width 3 with one-byte indices pads each row to 4 bytes; table entry 0, (10, 20, 30), becomes
    // 0xFF0A141E.
    const LosslessCase cases[] = {
        {"colour-mapped rows padded to 32 bits", 1, 3, 3, 2, 2,
         {10, 20, 30, 200, 100, 0,  // table: RGB
          0, 1, 0, 0xEE,            // row 0, one byte of padding
          1, 1, 0, 0xEE},
         {0xFF0A141E, 0xFFC86400, 0xFF0A141E, 0xFFC86400, 0xFFC86400, 0xFF0A141E}},
        {"colour-mapped with alpha, colours held to alpha, index past table transparent", 2, 3, 2, 1, 2,
         {40, 30, 90, 80, 255, 0, 0, 255,  // table: RGBA, premultiplied (90 is held to 80)
          0, 2, 0, 0},
         {0x50281E50, 0x00000000}},
        {"15-bit rows padded to 32 bits", 1, 4, 1, 2, 0,
         {0x7C, 0x00, 0xEE, 0xEE,   // red 31
          0x00, 0x1F, 0xEE, 0xEE},  // blue 31
         {0xFFFF0000, 0xFF0000FF}},
        {"24-bit with a reserved byte, opaque", 1, 5, 2, 1, 0,
         {0x00, 1, 2, 3, 0x55, 250, 251, 252},
         {0xFF010203, 0xFFFAFBFC}},
        {"32-bit premultiplied ARGB", 2, 5, 2, 1, 0,
         {0x80, 0x40, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00},
         {0x80400080, 0x00000000}},
    };
    // In the version 2 table, entry 0 has a colour of 90 above its alpha of 80, so it is held to
    // 80 and gives 0x50281E50; index 2 lies past the two-entry table and gives 0.
    for (const LosslessCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<BitmapCharacter> bitmap =
            ReadLosslessBitmap(LosslessBody(c.format, c.width, c.height, c.colors, Deflate(c.data)), c.version, &error);
        ASSERT_TRUE(bitmap) << error;
        EXPECT_EQ(bitmap->id, 7);
        ASSERT_TRUE(bitmap->image);
        EXPECT_EQ(bitmap->image->width, c.width);
        EXPECT_EQ(bitmap->image->height, c.height);
        EXPECT_EQ(bitmap->image->pixels, c.pixels);
    }
}

TEST(Bitmap, LosslessLiesAreRefused)
{
    const Bytes rows(2 * 4, 0x11);  // a 2x2 colour-mapped image with one colour: table 3 bytes, rows 4 each
    Bytes table{1, 2, 3};
    Bytes good = table;
    good.insert(good.end(), rows.begin(), rows.end());
    Bytes packed = Deflate(good);
    // Dropping the last five bytes leaves zlib data that cannot finish inflating.
    Bytes cut(packed.begin(), packed.end() - 5);
    // One byte short or long of the 3-byte table plus two 4-byte rows; the reader wants the exact
    // size.
    Bytes shortData(good.begin(), good.end() - 1);
    Bytes longData = good;
    longData.push_back(0);
    struct Lie {
        const char* name;
        int version;
        Bytes body;
    };
    // Each lie must fail and fill in error: broken or missing zlib, wrong inflated size, bad
    // dimensions, an unknown or wrong-version format, or a short header.
    const Lie lies[] = {
        {"zlib cut short", 1, LosslessBody(3, 2, 2, 1, cut)},
        {"inflates one byte short", 1, LosslessBody(3, 2, 2, 1, Deflate(shortData))},
        {"inflates one byte long", 1, LosslessBody(3, 2, 2, 1, Deflate(longData))},
        {"not zlib", 1, LosslessBody(3, 2, 2, 1, good)},
        {"no data", 1, LosslessBody(3, 2, 2, 1, {})},
        {"zero width", 1, LosslessBody(5, 0, 2, 0, Deflate({}))},
        {"wider than allowed", 1, LosslessBody(5, 8193, 1, 0, Deflate(Bytes(8193 * 4)))},
        {"more pixels than allowed", 2, LosslessBody(5, 4097, 4097, 0, Deflate({}))},
        {"unknown format", 1, LosslessBody(6, 1, 1, 0, Deflate(Bytes(4)))},
        {"15-bit in version 2", 2, LosslessBody(4, 1, 1, 0, Deflate(Bytes(4)))},
        {"header cut short", 1, Bytes{7, 0, 5, 1}},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        std::string error;
        EXPECT_FALSE(ReadLosslessBitmap(lie.body, lie.version, &error));
        EXPECT_FALSE(error.empty());
    }
    // The same header with intact data reads, and passing a null error pointer is allowed.
    EXPECT_TRUE(ReadLosslessBitmap(LosslessBody(3, 2, 2, 1, packed), 1, nullptr));
}

TEST(Bitmap, JpegPartsJoinIntoOneStream)
{
    const Bytes tables{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xC4, 0x00, 0x03, 0xCC, 0xFF, 0xD9};
    // With the stray end and start markers some movies put before the image.
    const Bytes image{0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0xDD,
                      0xFF, 0xDA, 0x00, 0x03, 0xEE, 0x11, 0xFF, 0x00, 0xFF, 0xD9};
    const Bytes joined{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xC4, 0x00, 0x03, 0xCC,
                       0xFF, 0xC0, 0x00, 0x03, 0xDD, 0xFF, 0xDA, 0x00, 0x03, 0xEE, 0x11, 0xFF, 0x00, 0xFF, 0xD9};
    // The tables' own end and the image's stray end and start markers are dropped, so one start
    // and one end remain around both parts' segments.
    EXPECT_EQ(JoinJpeg(tables, image), joined);

    // Tables and image in one stream, as DefineBitsJPEG2 may carry them.
    Bytes both = tables;
    // Skipping the image's first two bytes puts tables and image in one stream, which must join to
    // the same result.
    both.insert(both.end(), image.begin() + 2, image.end());
    EXPECT_EQ(JoinJpeg({}, both), joined);

    // A segment that runs past its part is left out, and the stream still ends.
    const Bytes cutTables{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x09, 0xAA};
    const Bytes noScan{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0xDD};
    // The expected stream is noScan with two bytes added: the cut tables contribute nothing, and
    // an end is supplied after an image part that had none.
    EXPECT_EQ(JoinJpeg(cutTables, noScan), (Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0xDD, 0xFF, 0xD9}));

    const Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    // A stream that is not JPEG comes back as given, with the tables ignored.
    EXPECT_EQ(JoinJpeg(tables, png), png);
}

TEST(Bitmap, JpegTagsKeepTheirStreamAndAlpha)
{
    const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x42, 0xFF, 0xD9};
    const Bytes gif{'G', 'I', 'F', '8', '9', 'a', 0};
    const Bytes alpha = Deflate(Bytes{1, 2, 3});
    // Tag body: id 9, the image's length as four bytes, the image, then the deflated alpha plane.
    auto body3 = [&](const Bytes& image) {
        Bytes body;
        AppendU16LE(body, 9);
        AppendU32LE(body, static_cast<std::uint32_t>(image.size()));
        body.insert(body.end(), image.begin(), image.end());
        body.insert(body.end(), alpha.begin(), alpha.end());
        return body;
    };
    // The JPEG bytes and the alpha plane are kept as stored and nothing is decoded, so image stays
    // empty.
    std::optional<BitmapCharacter> withAlpha = ReadJpegBitmap(body3(jpeg), 3, {}, nullptr);
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->id, 9);
    EXPECT_EQ(withAlpha->encoded, jpeg);
    EXPECT_EQ(withAlpha->alpha, alpha);
    EXPECT_FALSE(withAlpha->image);

    std::optional<BitmapCharacter> gifWithAlpha = ReadJpegBitmap(body3(gif), 3, {}, nullptr);
    ASSERT_TRUE(gifWithAlpha);
    EXPECT_EQ(gifWithAlpha->encoded, gif);
    EXPECT_TRUE(gifWithAlpha->alpha.empty());  // only a JPEG takes the plane

    Bytes lying = body3(jpeg);
    // Byte 2 is the low byte of the image length, so the alpha plane would begin past the tag's
    // end.
    lying[2] = 0xFF;  // an alpha offset past the tag
    std::string error;
    EXPECT_FALSE(ReadJpegBitmap(lying, 3, {}, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Bitmap, AlphaPlanePremultipliesOrIsRefused)
{
    Image image{2, 1, {0xFFFF8040, 0xFFFF8040}};
    // Alpha 128 scales each channel by 128/255: 0xFF to 0x80, 0x80 to 0x40, 0x40 to 0x20, giving
    // 0x80804020; alpha 255 leaves the first pixel as it was.
    EXPECT_TRUE(ApplyAlphaPlane(image, Deflate(Bytes{255, 128})));
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFFFF8040, 0x80804020}));

    // A plane one byte short or one byte long for two pixels is refused, and the pixels stay
    // untouched.
    for (const Bytes& plane : {Bytes{255}, Bytes{255, 128, 0}}) {
        Image opaque{2, 1, {0xFF010203, 0xFF040506}};
        EXPECT_FALSE(ApplyAlphaPlane(opaque, Deflate(plane)));
        EXPECT_EQ(opaque.pixels, (std::vector<std::uint32_t>{0xFF010203, 0xFF040506}));
    }
}

TEST(Bitmap, ShapesFindTheirBitmapsInTheMovie)
{
    SwfWriter w(100, 100, 12);
    // A 1x1 version 2 bitmap whose single pixel reads back as 0xFF010203.
    std::uint16_t bitmap = w.DefineBitsLossless(2, 5, 1, 1, {0xFF, 1, 2, 3});
    Bytes broken = LosslessBody(5, 1, 1, 0, Deflate(Bytes(3)));
    w.Tag(kTagDefineBitsLossless2, broken);  // id 7, one byte short: refused, the movie reads on
    ShapeBuilder shape;
    Matrix twenty{20, 0, 0, 20, 0, 0};
    // The first fill is neither repeated nor smoothed-off, the second, pointing at the refused id
    // 7, the reverse.
    shape.BitmapFill(bitmap, twenty, false, true);
    shape.BitmapFill(7, twenty, true, false);
    shape.Rectangle(0, 0, 200, 200);
    std::uint16_t id = w.DefineShape(shape);
    w.Place(1, id).ShowFrame();
    std::string error;
    std::optional<Movie> movie = ReadMovie(w.Finish(), &error);
    ASSERT_TRUE(movie) << error;
    // The refused bitmap marks the movie damaged but reading carries on, and id 7 stays undefined.
    EXPECT_TRUE(movie->damaged);
    EXPECT_EQ(movie->Find(7), nullptr);
    const auto* read = std::get_if<Shape>(movie->Find(id));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->fills.size(), 2u);
    const FillStyle& clipped = read->fills[0];
    EXPECT_EQ(clipped.kind, FillKind::kBitmap);
    EXPECT_FALSE(clipped.repeat);
    EXPECT_TRUE(clipped.smooth);
    EXPECT_EQ(clipped.matrix, twenty);
    ASSERT_TRUE(clipped.bitmap);
    EXPECT_EQ(clipped.bitmap->image->pixels, std::vector<std::uint32_t>{0xFF010203});
    EXPECT_TRUE(read->fills[1].repeat);
    EXPECT_FALSE(read->fills[1].smooth);
    // The fill naming id 7 keeps its flags but has no bitmap to draw.
    EXPECT_FALSE(read->fills[1].bitmap);
}

} // namespace
} // namespace swf

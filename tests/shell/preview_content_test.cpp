/*
 * Tests preview content. EndsWithExtension matches an extension, ChoosePreviewContent picks an
 * icon, a movie or a bitmap from the preview kind, the first movie and the preview file, and
 * BitmapTarget places a bitmap in a preview area.
 */
#include "shell/preview_content.h"

#include "shell/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewContent, ExtensionsAreTheLastFourCharactersWithoutCase)
{
    // Only the last four characters are compared, ignoring case. ".swf" alone matches, and
    // anything shorter than four characters fails.
    struct Case {
        const char* path;
        const char* extension;
        bool match;
    } cases[] = {
        {"intro.swf", ".swf", true}, {"INTRO.SWF", ".swf", true}, {"a.Bmp", ".bmp", true},
        {".swf", ".swf", true},      {"swf", ".swf", false},      {"", ".swf", false},
        {"a.swf.bak", ".swf", false}, {"a.bmp", ".swf", false},   {"aswf", ".swf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndsWithExtension(c.path, c.extension), c.match) << c.path;
}

TEST(PreviewContent, TheKindChoosesIconMovieOrBitmap)
{
    // The icon kind ignores both paths. The first-movie kind accepts only .swf. The file kind
    // shows .swf as a movie and .bmp as a bitmap. An unknown kind such as 3 shows nothing, and the
    // path stays empty unless a movie or bitmap is shown.
    struct Case {
        std::uint32_t kind;
        const char* firstMovie;
        const char* previewFile;
        PreviewShows shows;
        const char* path;
    } cases[] = {
        {kPreviewIcon, "m.swf", "p.bmp", PreviewShows::kIcon, ""},
        {kPreviewFirstMovie, "m.swf", "p.bmp", PreviewShows::kMovie, "m.swf"},
        {kPreviewFirstMovie, "m.SWF", "", PreviewShows::kMovie, "m.SWF"},
        {kPreviewFirstMovie, "", "p.swf", PreviewShows::kNothing, ""},         // an empty list
        {kPreviewFirstMovie, "m.mpg", "p.swf", PreviewShows::kNothing, ""},    // not a movie
        {kPreviewFirstMovie, "m.bmp", "", PreviewShows::kNothing, ""},         // bitmaps only as the file
        {kPreviewFile, "m.swf", "p.swf", PreviewShows::kMovie, "p.swf"},
        {kPreviewFile, "m.swf", "p.BMP", PreviewShows::kBitmap, "p.BMP"},
        {kPreviewFile, "m.swf", "p.jpg", PreviewShows::kNothing, ""},
        {kPreviewFile, "m.swf", "", PreviewShows::kNothing, ""},
        {3, "m.swf", "p.bmp", PreviewShows::kNothing, ""},
    };
    for (const Case& c : cases) {
        PreviewContent content = ChoosePreviewContent(c.kind, c.firstMovie, c.previewFile);
        EXPECT_EQ(content.shows, c.shows) << c.kind << " " << c.firstMovie << " " << c.previewFile;
        EXPECT_EQ(content.path, std::filesystem::path(c.path));
    }
}

TEST(PreviewContent, ALargeBitmapFillsTheAreaAndASmallOneIsCentred)
{
    // Each axis is handled on its own, so the aspect ratio is not kept. An axis at least as large
    // as the area fills it; a smaller one is centred with the offset rounded down. For 41x31 in
    // 152x112: (152 - 41) / 2 = 55 and (112 - 31) / 2 = 40, giving 55,40 to 96,71.
    struct Case {
        int bitmapWidth, bitmapHeight;
        PreviewRect target;
    } cases[] = {
        {304, 224, {0, 0, 152, 112}},   // stretched down
        {152, 112, {0, 0, 152, 112}},   // the same size
        {40, 30, {56, 41, 96, 71}},     // centred at its own size
        {41, 31, {55, 40, 96, 71}},     // odd differences round down
        {400, 30, {0, 41, 152, 71}},    // wide: fills across, centred down
        {20, 500, {66, 0, 86, 112}},    // tall: centred across, fills down
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitmapTarget(152, 112, c.bitmapWidth, c.bitmapHeight), c.target)
            << c.bitmapWidth << "x" << c.bitmapHeight;
}

} // namespace

/*
 * Checks the text forms of player options and the frame clock. Scale modes, qualities and colours
 * are read without regard to case and written back so they round trip; variable pairs are split on
 * & and = before percent-decoding; file URLs become plain paths. FrameClock is started with a rate
 * and a start time in seconds and then asked, at later times, how many frames are due and how long
 * until the next.
 */
#include "control/control_options.h"
#include "control/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swf {
namespace {

TEST(ControlOptions, ScaleAndQualityNamesReadInAnyCaseAndRoundTrip)
{
    EXPECT_EQ(ScaleModeFromText("exactfit"), 2);
    EXPECT_EQ(ScaleModeFromText("NOSCALE"), 3);
    EXPECT_EQ(ScaleModeFromText("fit"), std::nullopt);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(ScaleModeFromText(ScaleModeText(mode)), mode);
    // An out-of-range mode is written as ShowAll.
    EXPECT_EQ(ScaleModeText(7), "ShowAll");

    EXPECT_EQ(QualityFromText("autohigh"), Quality::kAutoHigh);
    // Best is read as kHigh.
    EXPECT_EQ(QualityFromText("Best"), Quality::kHigh);
    EXPECT_EQ(QualityFromText(""), std::nullopt);
    for (Quality q : {Quality::kLow, Quality::kHigh, Quality::kAutoLow, Quality::kAutoHigh})
        EXPECT_EQ(QualityFromText(QualityText(q)), q);
    EXPECT_FALSE(Antialiased(Quality::kAutoLow));
    EXPECT_TRUE(Antialiased(Quality::kAutoHigh));
}

TEST(ControlOptions, ColoursAreSixHexDigitsWithOrWithoutHash)
{
    struct Case {
        const char* text;
        std::optional<long> rgb;
    } cases[] = {
        {"#FF8000", 0xFF8000}, {"00ff7f", 0x00FF7F}, {"#fff", std::nullopt}, {"#GG0000", std::nullopt},
        {"", std::nullopt},    {"#1234567", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorFromText(c.text), c.rgb) << c.text;
    EXPECT_EQ(ColorText(0x0A0B0C), "#0A0B0C");
    EXPECT_EQ(ColorText(-1), "#FFFFFF");  // only the colour bits are written
}

TEST(ControlOptions, VariablePairsAreSplitAndDecoded)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // %20 and + both become spaces; c without = gets an empty value; =lost has no name and is
    // dropped; the incomplete escape %4 stays as written.
    EXPECT_EQ(ParseVariablePairs("a=1&b=two%20words+more&c&=lost&d=%4"),
              (Pairs{{"a", "1"}, {"b", "two words more"}, {"c", ""}, {"d", "%4"}}));
    // Empty pieces are skipped, and decoding comes after splitting, so an encoded = and & end up
    // inside the name and the value.
    EXPECT_EQ(ParseVariablePairs("&&x%3Dy=%26"), (Pairs{{"x=y", "&"}}));
    EXPECT_TRUE(ParseVariablePairs("").empty());
}

TEST(ControlOptions, FileUrlsBecomePaths)
{
    struct Case {
        const char* url;
        const char* path;
    } cases[] = {
        {"file:///C:/movies/a%20b.swf", "C:/movies/a b.swf"},
        {"FILE://C:\\a.swf", "C:\\a.swf"},
        {"file://server/share/x.swf", "//server/share/x.swf"},
        {"C:\\plain path+plus.swf", "C:\\plain path+plus.swf"},
        {"movie.swf", "movie.swf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePathFromUrl(c.url), c.path) << c.url;
}

TEST(FrameClock, FramesComeAtTheRateAndALongStallIsNotCaughtUpInFull)
{
    FrameClock clock;
    // 10 frames a second from 100.0 seconds: one frame due each 0.1 seconds.
    clock.Start(10, 100.0);
    EXPECT_EQ(clock.FramesDue(100.05), 0);
    EXPECT_EQ(clock.MillisecondsToNext(100.05), 50);
    EXPECT_EQ(clock.FramesDue(100.1), 1);
    EXPECT_EQ(clock.FramesDue(100.1), 0);
    // Frames due at 100.2 and 100.3 have both passed since the last call.
    EXPECT_EQ(clock.FramesDue(100.35), 2);  // 0.2 and 0.3
    // A ten-second stall would owe about a hundred frames; only kMaxCatchUp are given.
    EXPECT_EQ(clock.FramesDue(110.0), FrameClock::kMaxCatchUp);
    EXPECT_EQ(clock.FramesDue(110.05), 0);  // counting starts again from the stall
    EXPECT_EQ(clock.FramesDue(110.1), 1);
}

TEST(FrameClock, NoRateNoFrames)
{
    for (double rate : {0.0, -5.0, std::nan("")}) {
        FrameClock clock;
        // Zero, negative and NaN rates all mean no frames and no next time, reported as -1.
        clock.Start(rate, 0);
        EXPECT_EQ(clock.FramesDue(1e9), 0);
        EXPECT_EQ(clock.MillisecondsToNext(0), -1);
    }
}

} // namespace
} // namespace swf

// The sample screensaver's movie plays as the demo expects: it loops every
// four seconds, its shapes move, and it asks for the packaged scripts in order.
#include "tools/samplemovie/sample_movie.h"

#include "control/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SampleMovie, PlaysInALoopAndAsksForItsScriptsInOrder)
{
    swf::Player player;
    std::vector<std::string> commands;
    // Each FSCommand is kept as "command argument", so the order of the requests can be compared
    // as one list.
    player.Callbacks().fsCommand = [&](const std::string& c, const std::string& a) { commands.push_back(c + " " + a); };
    std::string error;
    ASSERT_TRUE(player.Load(sample::SampleMovie(), &error)) << error;
    EXPECT_EQ(player.TotalFrames(), sample::kFrames);
    EXPECT_EQ(player.FrameRate(), sample::kFramesPerSecond);
    EXPECT_EQ(player.WidthPixels(), sample::kWidth);
    EXPECT_EQ(player.HeightPixels(), sample::kHeight);

    swf::DisplaySnapshot first = player.Snapshot();
    ASSERT_EQ(first.items.size(), 1u + 1 + 2 + 5 + 1);  // wave, sun, two stars, five tiles, the text line
    ASSERT_TRUE(first.items.back().field);
    EXPECT_EQ(first.items.back().text, "waiting for the scripts");
    // The text line follows the variable message at once, before any frame advances.
    player.SetVariable("message", "set by a script");
    EXPECT_EQ(player.Snapshot().items.back().text, "set by a script") << "the line shows the variable";
    // After twelve frames the sun, item 1, must have a different horizontal translation than it
    // had at load.
    for (int i = 0; i < 12; ++i)
        player.Advance();
    swf::DisplaySnapshot later = player.Snapshot();
    ASSERT_EQ(later.items.size(), first.items.size());
    EXPECT_NE(later.items[1].matrix.tx, first.items[1].matrix.tx) << "the sun moves";

    // Continues to 2 * kFrames advances in total. The expected list holds Greet, the loops counter
    // and Tick once per loop, then a third Greet as playback wraps to frame 0.
    for (int i = 12; i < 2 * sample::kFrames; ++i)
        player.Advance();
    EXPECT_EQ(commands, (std::vector<std::string>{"Zelph_AsynRun Greet", "Zelph_Eval loops = loops + 1;",
                                                  "Zelph_Run Tick", "Zelph_AsynRun Greet",
                                                  "Zelph_Eval loops = loops + 1;", "Zelph_Run Tick",
                                                  "Zelph_AsynRun Greet"}));
    EXPECT_EQ(player.CurrentFrame(), 0) << "two loops of four seconds, and the third begins";
}

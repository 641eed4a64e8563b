/*
 * Checks the player's timeline control: the display list after each frame, whether the frame is
 * reached by playing or by goto, as well as looping, sprite playback, labels, root control calls,
 * and target paths into nested sprites. Each test writes a small movie with SwfWriter, loads it
 * into PlayerFixture and compares playheads and Describe output of snapshots.
 */
#include "control/timeline.h"
#include "tests/control/player_fixture.h"

#include <gtest/gtest.h>

namespace swf {
namespace {

using test::At;
using test::Describe;
using test::PlayerFixture;

// Frame by frame: what the display list holds after each frame, played forward
// and reached by a goto from the last frame (which rebuilds it).
TEST(Timeline, DisplayListPerFrameForwardAndByGotoBack)
{
    SwfWriter w(100, 100, 10);
    std::uint16_t a = w.DefineRectangle(0, 0, 1, 1, {1, 0, 0});
    std::uint16_t b = w.DefineRectangle(0, 0, 2, 2, {0, 1, 0});
    std::uint16_t c = w.DefineRectangle(0, 0, 3, 3, {0, 0, 1});
    w.Place(1, a).Place(2, b).ShowFrame();            // 0
    w.Move(1, At(5, 5)).Place(3, c).ShowFrame();      // 1
    w.Remove(2).ShowFrame();                          // 2
    // Moving with a character id swaps the character standing at depth 3 for a, which shows as
    // "3:1".
    w.Move(3, At(1, 1), a).ShowFrame();               // 3: character at depth 3 replaced
    w.Remove(1).Remove(3).Place(2, c).ShowFrame();    // 4
    const std::string expected[] = {"1:1 2:2", "1:1 2:2 3:3", "1:1 3:3", "1:1 3:1", "2:3"};

    PlayerFixture f;
    f.Load(w.Finish());
    // Stopping first means the gotos below only move the playhead and leave playback paused.
    f.player.Stop();
    for (int frame = 0; frame < 5; ++frame) {
        f.player.GotoFrame(frame);
        EXPECT_EQ(f.player.CurrentFrame(), frame);
        EXPECT_EQ(Describe(f.player.Snapshot()), expected[frame]) << "forward to " << frame;
    }
    for (int frame = 3; frame >= 0; --frame) {
        // Going to frame 4 first makes each step back a rebuild of the display list, not a forward
        // step.
        f.player.GotoFrame(4);
        f.player.GotoFrame(frame);
        EXPECT_EQ(Describe(f.player.Snapshot()), expected[frame]) << "back to " << frame;
    }
    // The matrix a frame gave survives a rebuild.
    f.player.GotoFrame(4);
    f.player.GotoFrame(2);
    auto items = f.player.Snapshot().items;
    ASSERT_EQ(items.size(), 2u);
    // The frame 1 move to At(5, 5) is 100 twips on each axis. It must still apply to depth 1 after
    // the rebuild reaches frame 2.
    EXPECT_EQ(items[0].matrix.tx, 100);
    EXPECT_EQ(items[0].matrix.ty, 100);
}

TEST(Timeline, PlaysLoopsAndStops)
{
    SwfWriter w(10, 10, 10);
    w.ShowFrame().ShowFrame().ShowFrame();
    for (bool loop : {true, false}) {
        PlayerFixture f;
        f.Load(w.Finish());
        f.player.SetLoop(loop);
        std::vector<int> frames;
        for (int i = 0; i < 5; ++i) {
            f.player.Advance();
            frames.push_back(f.player.CurrentFrame());
        }
        // Without looping, the playhead stays on the last frame, and IsPlaying turns false.
        EXPECT_EQ(frames, loop ? std::vector<int>({1, 2, 0, 1, 2}) : std::vector<int>({1, 2, 2, 2, 2}));
        EXPECT_EQ(f.player.IsPlaying(), loop);
    }
}

TEST(Timeline, SpritesPlayWithTheRootAndLoop)
{
    SwfWriter w(10, 10, 10);
    std::uint16_t box = w.DefineRectangle(0, 0, 1, 1, {1, 1, 1});
    TimelineBuilder inner;
    inner.Place(1, box).ShowFrame().ShowFrame().Remove(1).ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    w.Place(1, sprite, {}, "spin").ShowFrame();
    w.ShowFrame().ShowFrame().ShowFrame().ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    std::vector<int> frames;
    std::vector<std::size_t> shapes;
    for (int i = 0; i < 5; ++i) {
        // The three-frame sprite loops on its own while the root runs five frames. The box stands
        // in sprite frames 0 and 1 and is removed in frame 2, which gives the item counts 1, 1, 0.
        frames.push_back(f.player.TCurrentFrame("/spin"));
        shapes.push_back(f.player.Snapshot().items.size());
        f.player.Advance();
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(shapes, (std::vector<std::size_t>{1, 1, 0, 1, 1}));
}

// Going back to a frame where the same placement still stands keeps the sprite
// instance (and its playhead); a placement made later starts anew.
TEST(Timeline, GotoBackKeepsInstancesPlacedBefore)
{
    SwfWriter w(10, 10, 10);
    TimelineBuilder inner;
    inner.ShowFrame().ShowFrame().ShowFrame().ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    w.Place(1, sprite, {}, "kept").ShowFrame();
    w.Place(2, sprite, {}, "fresh").ShowFrame();
    w.ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    f.player.Advance();
    f.player.Advance();
    EXPECT_EQ(f.player.CurrentFrame(), 2);
    // kept was placed in frame 0 and has advanced twice; fresh was placed in frame 1 and has
    // advanced once.
    EXPECT_EQ(f.player.TCurrentFrame("kept"), 2);
    EXPECT_EQ(f.player.TCurrentFrame("fresh"), 1);
    f.player.GotoFrame(1);
    EXPECT_EQ(f.player.TCurrentFrame("kept"), 2);
    EXPECT_EQ(f.player.TCurrentFrame("fresh"), 1);
    f.player.GotoFrame(0);
    EXPECT_EQ(f.player.TCurrentFrame("kept"), 2);
    // Frame 0 comes before fresh's placement, so the path no longer resolves, while kept keeps its
    // playhead at 2.
    EXPECT_EQ(f.player.TCurrentFrame("fresh"), -1);
}

TEST(Timeline, LabelsAndCurrentLabel)
{
    SwfWriter w(10, 10, 10);
    // Frame 0 carries "intro" and frame 2 carries "Main".
    w.Label("intro").ShowFrame().ShowFrame().Label("Main").ShowFrame().ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish());
    struct Case {
        const char* label;
        bool found;
        int frame;
        const char* current;
    };
    const Case cases[] = {
        {"main", true, 2, "Main"},
        {"INTRO", true, 0, "intro"},
        {"missing", false, 0, "intro"},
    };
    // Lookup ignores case, but the current label comes back as written. A missing label fails and
    // leaves the playhead where the previous case put it.
    for (const Case& c : cases) {
        EXPECT_EQ(f.player.TGotoLabel("/", c.label), c.found) << c.label;
        EXPECT_EQ(f.player.CurrentFrame(), c.frame) << c.label;
        EXPECT_EQ(f.player.TCurrentLabel("/"), c.current) << c.label;
    }
    f.player.GotoFrame(3);
    // Frame 3 has no label of its own, so the last label at or before it is returned. An empty
    // path targets the root.
    EXPECT_EQ(f.player.TCurrentLabel(""), "Main");
}

TEST(Timeline, ControlCallsOnTheRoot)
{
    SwfWriter w(10, 10, 10);
    for (int i = 0; i < 5; ++i)
        w.ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish());
    EXPECT_TRUE(f.player.IsPlaying());
    f.player.GotoFrame(3);
    EXPECT_EQ(f.player.CurrentFrame(), 3);
    EXPECT_TRUE(f.player.IsPlaying());
    // Back steps one frame and stops playback.
    f.player.Back();
    EXPECT_EQ(f.player.CurrentFrame(), 2);
    EXPECT_FALSE(f.player.IsPlaying());
    f.player.Forward();
    f.player.Forward();
    f.player.Forward();
    // Forward stops at the last frame.
    EXPECT_EQ(f.player.CurrentFrame(), 4);
    f.player.Advance();
    EXPECT_EQ(f.player.CurrentFrame(), 4);
    f.player.Play();
    // With playback on, advancing past the last frame wraps to 0.
    f.player.Advance();
    EXPECT_EQ(f.player.CurrentFrame(), 0);
    // Goto targets beyond either end clamp to the first or last frame.
    f.player.GotoFrame(99);
    EXPECT_EQ(f.player.CurrentFrame(), 4);
    f.player.GotoFrame(-5);
    EXPECT_EQ(f.player.CurrentFrame(), 0);
    f.player.GotoFrame(2);
    f.player.Rewind();
    EXPECT_EQ(f.player.CurrentFrame(), 0);
    EXPECT_EQ(f.player.PercentLoaded(), 100);
    EXPECT_TRUE(f.player.FrameLoaded(4));
    EXPECT_FALSE(f.player.FrameLoaded(5));
}

TEST(Timeline, PathsToNestedSprites)
{
    SwfWriter w(10, 10, 10);
    TimelineBuilder leaf;
    leaf.ShowFrame().ShowFrame();
    std::uint16_t leafId = w.DefineSprite(leaf);
    TimelineBuilder mid;
    mid.Place(1, leafId, {}, "leaf").ShowFrame();
    std::uint16_t midId = w.DefineSprite(mid);
    w.Place(1, midId, {}, "Mid").ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    // The sprite is placed as "Mid" but looked up in any case. The cases mix slash and dot syntax,
    // and both ".." and "._parent" step from leaf back up to mid. "/leaf" fails because leaf is
    // not placed on the root.
    const std::pair<const char*, int> cases[] = {
        {"/mid/leaf", 0}, {"_root.mid.leaf", 0}, {"mid.leaf", 0}, {"/MID/LEAF", 0},
        {"/mid/leaf/..", 0}, {"/mid/none", -1}, {"/leaf", -1}, {"_root.mid.leaf._parent", 0},
    };
    f.player.TGotoFrame("/mid/leaf", 1);
    for (auto [path, expected] : cases) {
        int frame = f.player.TCurrentFrame(path);
        if (expected < 0)
            EXPECT_EQ(frame, -1) << path;
        else
            EXPECT_GE(frame, 0) << path;
    }
    EXPECT_EQ(f.player.TCurrentFrame("/mid/leaf"), 1);
    // The returned values spell names as they were placed ("Mid"), not as the path typed them.
    EXPECT_EQ(f.player.TGetProperty("/mid/leaf", 11), "/Mid/leaf");
    EXPECT_EQ(f.player.TGetProperty("_root.mid", 13), "Mid");
}

} // namespace
} // namespace swf

/*
 * Tests for Player that build each movie with SwfWriter, TimelineBuilder and ActionBuilder, load
 * it into a PlayerFixture, then drive it through Advance, GotoFrame and the target calls. Loading
 * runs frame 0's actions straight away, so the first TakeEvents after a load holds that frame's
 * FSCommands and traces. Checks compare the fixture's ordered event log, the frame and variable
 * queries, and the draw items of Snapshot.
 */
#include "control/player.h"
#include "control/timeline.h"
#include "tests/control/player_fixture.h"

#include <gtest/gtest.h>


namespace swf {
namespace {

using test::At;
using test::PlayerFixture;

// With no movie, each query returns its empty value: false, 0, -1 or no string.
TEST(Player, WithoutAMovie)
{
    Player p;
    EXPECT_FALSE(p.Loaded());
    EXPECT_EQ(p.TotalFrames(), 0);
    EXPECT_EQ(p.CurrentFrame(), -1);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.PercentLoaded(), 0);
    EXPECT_FALSE(p.GetVariable("x"));
    EXPECT_FALSE(p.SetVariable("x", "1"));
    EXPECT_EQ(p.TCurrentFrame("/"), -1);
    // Advance and GotoFrame must do nothing here; the empty snapshot below shows they drew
    // nothing.
    p.Advance();
    p.GotoFrame(3);
    EXPECT_TRUE(p.Snapshot().items.empty());
}

TEST(Player, MovieProperties)
{
    SwfWriter w(640, 480, 29.97, 8);
    w.Background({0x10, 0x20, 0x30}).ShowFrame().ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish(true));
    EXPECT_EQ(f.player.TotalFrames(), 2);
    EXPECT_EQ(f.player.WidthPixels(), 640);
    EXPECT_EQ(f.player.HeightPixels(), 480);
    // The tolerance of 1/256 allows for the header's 8.8 fixed-point rate, which stores 29.97 as
    // 7672/256.
    EXPECT_NEAR(f.player.FrameRate(), 29.97, 1.0 / 256);
    EXPECT_EQ(f.player.Background(), (Color{0x10, 0x20, 0x30}));
    // A host colour overrides the movie's; passing nullopt restores the colour from the movie's
    // background tag.
    f.player.SetBackground(Color{1, 2, 3});
    EXPECT_EQ(f.player.Background(), (Color{1, 2, 3}));
    f.player.SetBackground(std::nullopt);
    EXPECT_EQ(f.player.Background(), (Color{0x10, 0x20, 0x30}));
}

TEST(Player, FailedLoadKeepsTheMovieItHad)
{
    SwfWriter w(10, 10, 10);
    w.ShowFrame().ShowFrame().ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish());
    std::string error;
    // Three bytes cannot hold a header, so Load fails with that message and the three-frame movie
    // stays loaded.
    EXPECT_FALSE(f.player.Load(Bytes{'F', 'W', 'S'}, &error));
    EXPECT_EQ(error, "not a movie: shorter than its header");
    EXPECT_EQ(f.player.TotalFrames(), 3);
    // A missing file fails too, again without touching the loaded movie.
    EXPECT_FALSE(f.player.LoadFile("/nonexistent/movie.swf", &error));
    EXPECT_EQ(f.player.TotalFrames(), 3);
}

// FSCommands arrive in frame order, one tick per frame, with their strings.
TEST(Player, FsCommandsInFrameOrder)
{
    SwfWriter w(10, 10, 10);
    w.Actions(ActionBuilder().FsCommand("Zelph_Run", "Initialize")).ShowFrame();
    w.ShowFrame();
    w.Actions(ActionBuilder().FsCommand("first", "a")).Actions(ActionBuilder().FsCommand("second", "b")).ShowFrame();
    // GetUrl2 takes the pushed URL and target; the "FSCommand:" prefix sends it to the fsCommand
    // callback as "quit" with the empty target as its argument, hence "fs quit " with a trailing
    // space.
    w.Actions(ActionBuilder().Push("FSCommand:quit").Push("").GetUrl2().Stop()).ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"fs Zelph_Run Initialize"}));
    std::vector<std::vector<std::string>> ticks;
    // Four ticks from frame 0: frames 1, 2 and 3 run, and the Stop in frame 3 keeps the fourth
    // tick on frame 3 with no events.
    for (int i = 0; i < 4; ++i) {
        f.player.Advance();
        ticks.push_back(f.TakeEvents());
    }
    EXPECT_EQ(ticks, (std::vector<std::vector<std::string>>{
                         {}, {"fs first a", "fs second b"}, {"fs quit "}, {}}));
    EXPECT_FALSE(f.player.IsPlaying());
    EXPECT_EQ(f.player.CurrentFrame(), 3);
}

TEST(Player, VariablesSeenByBothSides)
{
    SwfWriter w(10, 10, 10);
    TimelineBuilder inner;
    inner.Actions(ActionBuilder().Set("greeting", "inner")).ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    // Frame 0 places the sprite as "box"; its own first frame sets greeting, and the root frame
    // sets fromMovie, both before Load returns.
    w.Place(1, sprite, {}, "box").Actions(ActionBuilder().Set("fromMovie", "42")).ShowFrame();
    // Frame 1 reads what the container set and answers by FSCommand.
    w.Actions(ActionBuilder().Push("answer").Push("score").GetVariable().Push("/box:greeting").GetVariable().Op(0x21).FsCommand("x", "").SetVariable().Stop())
        .ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    // Slash syntax, "/:" and dot syntax all name the same variables.
    EXPECT_EQ(f.player.GetVariable("fromMovie"), "42");
    EXPECT_EQ(f.player.GetVariable("/:fromMovie"), "42");
    EXPECT_EQ(f.player.GetVariable("/box:greeting"), "inner");
    EXPECT_EQ(f.player.GetVariable("_root.box.greeting"), "inner");
    EXPECT_FALSE(f.player.GetVariable("missing"));
    EXPECT_FALSE(f.player.GetVariable("/nobox:greeting"));
    // The host sets score before frame 1 runs; frame 1 reads it and joins it with the sprite's
    // greeting, giving 7-inner.
    EXPECT_TRUE(f.player.SetVariable("score", "7-"));
    // A path through a target that doesn't exist fails, while a new variable on an existing sprite
    // is accepted.
    EXPECT_FALSE(f.player.SetVariable("/nobox:x", "1"));
    EXPECT_TRUE(f.player.SetVariable("/box:extra", "e"));
    EXPECT_EQ(f.player.GetVariable("_root.box.extra"), "e");
    f.player.Advance();
    EXPECT_EQ(f.player.GetVariable("answer"), "7-inner");
}

TEST(Player, StartVariablesAreThereForTheFirstFrameOfEveryMovie)
{
    SwfWriter w(10, 10, 10);
    // fscommand("seen", greeting) in the first frame.
    w.Actions(ActionBuilder().Push("FSCommand:seen").Push("greeting").GetVariable().GetUrl2()).ShowFrame();
    Bytes movie = w.Finish();

    PlayerFixture f;
    // Start variables are set before loading and are applied again on each load, so both loads
    // report hello.
    f.player.SetStartVariables({{"greeting", "hello"}, {"n", "1"}});
    f.Load(movie);
    f.Load(movie);
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"fs seen hello", "fs seen hello"}));
    EXPECT_EQ(f.player.GetVariable("n"), "1");
}

TEST(Player, ActionsDriveTheTimelines)
{
    SwfWriter w(10, 10, 10);
    TimelineBuilder inner;
    inner.ShowFrame().Label("blink").ShowFrame().ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    w.Place(1, sprite, {}, "eye").ShowFrame();
    // The target is set to the sprite, which goes to its "blink" frame and stops; the empty target
    // returns to the root, which goes to label "end" and, with the flag false, stays stopped.
    w.Actions(ActionBuilder().SetTarget("/eye").GoToLabel("blink").Stop().SetTarget("").Push("end").GotoFrame2(false))
        .ShowFrame();
    w.ShowFrame();
    // "/eye:3" is the sprite's third frame, which the zero-based TCurrentFrame reports as 2.
    w.Label("end").Actions(ActionBuilder().Push("done").Trace().Push("/eye:3").GotoFrame2(false)).ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    // One tick runs frame 1, whose goto lands on frame 3 and runs that frame's actions too.
    f.player.Advance();
    EXPECT_EQ(f.player.CurrentFrame(), 3);
    EXPECT_FALSE(f.player.IsPlaying());
    // The destination frame's actions ran after the block that went there.
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"trace done"}));
    EXPECT_EQ(f.player.TCurrentFrame("/eye"), 2);
    // Both timelines are stopped, so another tick moves neither.
    f.player.Advance();
    EXPECT_EQ(f.player.TCurrentFrame("/eye"), 2);
    EXPECT_EQ(f.player.CurrentFrame(), 3);
}

TEST(Player, GotoFrameRunsTheDestinationActions)
{
    SwfWriter w(10, 10, 10);
    for (int i = 0; i < 4; ++i)
        w.Actions(ActionBuilder().Push("frame " + std::to_string(i)).Trace()).ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish());
    // Drops frame 0's trace from loading.
    f.TakeEvents();
    f.player.GotoFrame(3);
    f.player.GotoFrame(1);
    // Going to the frame already shown runs nothing, so only two traces follow.
    f.player.GotoFrame(1);
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"trace frame 3", "trace frame 1"}));
    // TCallFrame runs frame 2's actions without moving the playhead off frame 1; a frame past the
    // end returns false and runs nothing.
    EXPECT_TRUE(f.player.TCallFrame("/", 2));
    EXPECT_EQ(f.player.CurrentFrame(), 1);
    EXPECT_FALSE(f.player.TCallFrame("/", 9));
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"trace frame 2"}));
}

TEST(Player, TargetCalls)
{
    SwfWriter w(10, 10, 10);
    TimelineBuilder inner;
    inner.ShowFrame().Label("two").ShowFrame().ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    // At converts pixels to twips, so the clip sits at 30, 40 pixels.
    w.Place(1, sprite, At(30, 40), "clip").ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish());

    // Stopped, the clip stays on frame 0 through a tick; after TPlay the next tick reaches frame
    // 1, labelled "two".
    EXPECT_TRUE(f.player.TStopPlay("/clip"));
    f.player.Advance();
    EXPECT_EQ(f.player.TCurrentFrame("/clip"), 0);
    EXPECT_TRUE(f.player.TPlay("/clip"));
    f.player.Advance();
    EXPECT_EQ(f.player.TCurrentFrame("/clip"), 1);
    EXPECT_EQ(f.player.TCurrentLabel("/clip"), "two");
    EXPECT_TRUE(f.player.TGotoFrame("/clip", 2));
    EXPECT_EQ(f.player.TCurrentFrame("/clip"), 2);
    // Labels match without regard to case.
    EXPECT_TRUE(f.player.TGotoLabel("/clip", "TWO"));
    EXPECT_EQ(f.player.TCurrentFrame("/clip"), 1);
    EXPECT_FALSE(f.player.TGotoLabel("/clip", "three"));
    EXPECT_FALSE(f.player.TGotoFrame("/none", 1));
    EXPECT_FALSE(f.player.TPlay("/none"));
    EXPECT_FALSE(f.player.TCurrentLabel("/none"));

    // Properties 0 and 1 report the placement offsets in pixels, not twips.
    EXPECT_EQ(f.player.TGetProperty("/clip", 0), "30");
    EXPECT_EQ(f.player.TGetProperty("/clip", 1), "40");
    EXPECT_TRUE(f.player.TSetProperty("/clip", 0, "12.5"));
    EXPECT_EQ(f.player.TGetProperty("/clip", 0), "12.5");
    EXPECT_TRUE(f.player.TSetProperty("/clip", 2, "200"));
    EXPECT_EQ(f.player.TGetProperty("/clip", 2), "200");
    EXPECT_FALSE(f.player.TSetProperty("/clip", 5, "1"));  // _totalframes is read-only
    // Property 5 reads the clip's frame count, 3.
    EXPECT_EQ(f.player.TGetProperty("/clip", 5), "3");
}

// The snapshot composes each sprite's placement with its children's.
TEST(Player, SnapshotComposesTransforms)
{
    SwfWriter w(200, 200, 10);
    std::uint16_t box = w.DefineRectangle(0, 0, 10, 10, {255, 0, 0});
    TimelineBuilder inner;
    ColorTransform half;
    half.mul[3] = 0.5;
    inner.Place(1, box, At(5, 0), {}, half).ShowFrame();
    std::uint16_t sprite = w.DefineSprite(inner);
    std::uint16_t back = w.DefineRectangle(0, 0, 200, 200, {0, 0, 255});
    // Scale 2 with an offset of 100, 50 pixels, in twips at 20 per pixel.
    Matrix doubled{2, 0, 0, 2, 100 * 20, 50 * 20};
    // Placed out of depth order; the snapshot paints by depth: back at 1, the sprite's box at 2,
    // the clipping box at 3.
    w.Place(2, sprite, doubled, "s").Place(1, back).Place(3, box, {}, {}, std::nullopt, 4).ShowFrame();

    PlayerFixture f;
    f.Load(w.Finish());
    DisplaySnapshot s = f.player.Snapshot();
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].shape->id, back);
    EXPECT_EQ(s.items[1].shape->id, box);
    EXPECT_EQ(s.items[1].level, 1);
    // The child offset of 5 pixels (100 twips) is scaled by 2 and added to the parent's 2000,
    // giving 2200.
    EXPECT_EQ(s.items[1].matrix, (Matrix{2, 0, 0, 2, 2000 + 200, 1000}));
    EXPECT_EQ(s.items[1].colorTransform.mul[3], 0.5);
    EXPECT_EQ(s.items[2].clipDepth, 4);
    // 200 pixels wide is 4000 twips.
    EXPECT_EQ(s.frame.xMax, 4000);

    // Setting property 7 of the sprite to 0 drops its one item, leaving two.
    EXPECT_TRUE(f.player.TSetProperty("/s", 7, "0"));
    EXPECT_EQ(f.player.Snapshot().items.size(), 2u);
}

// Movies built to exhaust the player load and play a few ticks. Each would run
// for hours without the player's budgets: CTest's time limit is the check, not
// a clock here (the sanitizer builds are many times slower).
TEST(Player, HostileMoviesStayBounded)
{
    struct Case {
        const char* what;
        std::function<Bytes()> make;
    };
    const Case cases[] = {
        {"sprite placing itself", [] {
             SwfWriter w(10, 10, 10);
             TimelineBuilder inner;
             // Each instance of sprite 1 places two more of itself, doubling at every level
             // without end.
             inner.Place(1, 1).Place(2, 1).ShowFrame();  // its own number: 1
             w.DefineSprite(inner);
             w.Place(1, 1).ShowFrame();
             return w.Finish();
         }},
        {"chain of sprites, each placing the last twice", [] {
             SwfWriter w(10, 10, 10);
             std::uint16_t last = w.DefineRectangle(0, 0, 1, 1, {0, 0, 0});
             // Sixty levels, each placing the last twice, would make 2^60 rectangles.
             for (int i = 0; i < 60; ++i) {
                 TimelineBuilder t;
                 t.Place(1, last).Place(2, last).ShowFrame().ShowFrame();
                 last = w.DefineSprite(t);
             }
             w.Place(1, last).ShowFrame().ShowFrame();
             return w.Finish();
         }},
        {"a sprite of many commands placed many times", [] {
             SwfWriter w(10, 10, 10);
             std::uint16_t box = w.DefineRectangle(0, 0, 1, 1, {0, 0, 0});
             TimelineBuilder heavy;
             for (int frame = 0; frame < 2; ++frame) {
                 // 4000 placements per sprite across its two frames, with 3000 copies, would mean
                 // millions of instances.
                 for (int i = 0; i < 2000; ++i)
                     heavy.Place(static_cast<std::uint16_t>(i + 1), box);
                 heavy.ShowFrame();
             }
             std::uint16_t sprite = w.DefineSprite(heavy);
             for (int i = 0; i < 3000; ++i)
                 w.Place(static_cast<std::uint16_t>(i + 1), sprite);
             w.ShowFrame().ShowFrame();
             return w.Finish();
         }},
        {"goto ping-pong between two frames", [] {
             SwfWriter w(10, 10, 10);
             // Each goto runs its destination's actions, which go straight back, so one tick would
             // never end unbounded.
             w.Actions(ActionBuilder().GotoFrame(1)).ShowFrame();
             w.Actions(ActionBuilder().GotoFrame(0)).ShowFrame();
             return w.Finish();
         }},
        {"endless loops in every frame and sprite", [] {
             SwfWriter w(10, 10, 10);
             // The jump action is five bytes, so an offset of -5 lands on its own start and loops
             // forever.
             Bytes loop = ActionBuilder().JumpBy(-5).Finish();
             TimelineBuilder t;
             t.Actions(loop).ShowFrame().ShowFrame();
             std::uint16_t s = w.DefineSprite(t);
             for (int i = 0; i < 20; ++i)
                 w.Place(static_cast<std::uint16_t>(i + 1), s);
             for (int i = 0; i < 20; ++i)
                 w.Actions(loop).ShowFrame();
             return w.Finish();
         }},
        {"goto back and forth over many frames", [] {
             SwfWriter w(10, 10, 10);
             std::uint16_t box = w.DefineRectangle(0, 0, 1, 1, {0, 0, 0});
             ActionBuilder a;
             auto top = a.NewLabel();
             // Each pass seeks across all 2000 frames and back, replaying their placements, then
             // jumps to repeat.
             a.Mark(top).GotoFrame(1999).GotoFrame(0).Jump(top);
             w.Actions(a);
             for (int i = 0; i < 2000; ++i)
                 w.Place(static_cast<std::uint16_t>(i % 500 + 1), box).ShowFrame();
             return w.Finish();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerFixture f;
        f.Load(c.make());
        for (int i = 0; i < 3; ++i) {
            f.player.Advance();
            // However large the movie asks to grow, the snapshot holds at most kMaxDrawItems
            // items.
            EXPECT_LE(f.player.Snapshot().items.size(), kMaxDrawItems);
        }
    }
}

TEST(Player, InitActionsRunOnceBeforeTheFrameActions)
{
    SwfWriter w(10, 10, 10);
    TimelineBuilder t;
    t.ShowFrame();
    std::uint16_t s = w.DefineSprite(t);
    w.InitActions(s, ActionBuilder().Push("init").Trace().Finish());
    w.Actions(ActionBuilder().Push("frame").Trace()).ShowFrame().ShowFrame();
    PlayerFixture f;
    f.Load(w.Finish());
    // Two ticks go to frame 1, which is empty, and loop back to frame 0, which traces again while
    // the init actions stay at one run.
    f.player.Advance();
    f.player.Advance();
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"trace init", "trace frame", "trace frame"}));
}

// A host that loads or unloads from its FSCommand handler (a script setting the
// movie) gets the swap once the running actions have returned.
TEST(Player, LoadFromACallbackWaitsForTheActionsToReturn)
{
    SwfWriter second(20, 20, 5);
    second.Actions(ActionBuilder().Push("second movie").Trace()).ShowFrame();
    const Bytes secondMovie = second.Finish();
    SwfWriter first(10, 10, 10);
    first.Actions(ActionBuilder().FsCommand("swap", "").Push("after swap").Trace()).ShowFrame().ShowFrame();
    SwfWriter third(10, 10, 10);
    third.Actions(ActionBuilder().FsCommand("gone", "").Push("still runs").Trace()).ShowFrame();

    PlayerFixture f;
    // This handler replaces the fixture's and logs the command without its argument.
    f.player.Callbacks().fsCommand = [&](const std::string& command, const std::string&) {
        f.events.push_back("fs " + command);
        // Load and Unload from inside the callback are deferred until the current action block
        // returns, so the trace after the FSCommand still comes from the old movie.
        if (command == "swap")
            EXPECT_TRUE(f.player.Load(secondMovie, nullptr));
        else if (command == "gone")
            f.player.Unload();
    };
    f.Load(first.Finish());
    // The swapped-in movie's first frame runs as soon as the swap happens.
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"fs swap", "trace after swap", "trace second movie"}));
    EXPECT_EQ(f.player.WidthPixels(), 20);
    EXPECT_EQ(f.player.TotalFrames(), 1);

    f.Load(third.Finish());
    EXPECT_EQ(f.TakeEvents(), (std::vector<std::string>{"fs gone", "trace still runs"}));
    EXPECT_FALSE(f.player.Loaded());
    // After the deferred Unload there is no movie, so a tick produces nothing.
    f.player.Advance();
    EXPECT_TRUE(f.TakeEvents().empty());
}

// Sprites nest up to the limit; deeper ones show nothing.
TEST(Player, SpriteNestingIsBounded)
{
    // Each pair is the number of sprite levels and the items expected; from kMaxSpriteNesting
    // levels on, nothing is drawn.
    const std::pair<int, std::size_t> cases[] = {{1, 1}, {20, 1}, {kMaxSpriteNesting - 1, 1}, {kMaxSpriteNesting, 0}, {200, 0}};
    for (auto [levels, items] : cases) {
        SwfWriter w(10, 10, 10);
        // Starts as the rectangle; each pass wraps the previous character in a new sprite that
        // places it one pixel to the right.
        std::uint16_t inner = w.DefineRectangle(0, 0, 1, 1, {0, 0, 0});
        for (int i = 0; i < levels; ++i) {
            TimelineBuilder t;
            t.Place(1, inner, At(1, 0)).ShowFrame();
            inner = w.DefineSprite(t);
        }
        w.Place(1, inner).ShowFrame();
        PlayerFixture f;
        f.Load(w.Finish());
        DisplaySnapshot s = f.player.Snapshot();
        ASSERT_EQ(s.items.size(), items) << levels;
        if (items) {
            EXPECT_EQ(s.items[0].level, levels) << levels;
            // One pixel, 20 twips, per level, summed through the nesting.
            EXPECT_EQ(s.items[0].matrix.tx, levels * 20) << levels;
        }
    }
}

} // namespace
} // namespace swf

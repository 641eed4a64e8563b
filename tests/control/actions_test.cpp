/*
 * Runs small bytecode blocks built with ActionBuilder on the root timeline of an empty movie and
 * checks what they trace, how each run ends and how much budget is left. RunBlock writes and reads
 * a one-frame movie of the chosen version and builds a Stage and root Timeline for it. It routes
 * the trace and fscommand callbacks into one list, with fscommands prefixed "fs:". Table-driven
 * cases cover arithmetic, comparison, strings, registers, variables, jumps and objects. Hostile
 * cases check that endless loops, bad jumps and unbounded growth each stop with their own
 * ActionEnd, and further tests cut blocks short and count the budget.
 */
#include "control/actions.h"
#include "control/timeline.h"
#include "tests/control/player_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace swf {
namespace {

using test::PlayerFixture;

// Runs one block on the root of an empty movie of the given version.
struct BlockRun {
    ActionEnd end;
    std::vector<std::string> traces;
    // The budget as it stands after RunActions returns; running a block lowers it as actions are
    // spent.
    std::size_t budgetLeft;
};

// version sets the movie's version, which changes results such as division by zero and how
// undefined traces; the default budget is high enough that only hostile blocks reach it.
BlockRun RunBlock(const Bytes& code, int version = 6, std::size_t budget = 100000)
{
    SwfWriter w(10, 10, 10, static_cast<std::uint8_t>(version));
    w.ShowFrame();
    std::optional<Movie> movie = ReadMovie(w.Finish(), nullptr);
    Stage stage(*movie);
    // The root timeline exists before RunActions so the block has a clip to act on; stage.root is
    // set to it, the clip that the _root and /: paths in the variables case reach.
    std::shared_ptr<Timeline> root = Timeline::Create(stage, movie->root, {}, 0, 0);
    stage.root = root.get();
    BlockRun run;
    ActionCallbacks callbacks;
    callbacks.trace = [&](const std::string& t) { run.traces.push_back(t); };
    // fscommands go into the same list as traces, so one vector shows their order; command and
    // argument are joined with |.
    callbacks.fsCommand = [&](const std::string& c, const std::string& a) { run.traces.push_back("fs:" + c + "|" + a); };
    run.end = RunActions(root, code, callbacks, budget);
    // Read back after the call because RunActions counts the budget down in place, as
    // BudgetCountsActions shows by expecting 0 from a budget of 3.
    run.budgetLeft = budget;
    return run;
}

struct Case {
    const char* what;
    std::function<void(ActionBuilder&)> code;
    std::vector<std::string> traces;
    // Defaults to 6; the version 4 and 7 cases set it to see the older and newer results.
    int version = 6;
};

TEST(Actions, ResultsOfSmallPrograms)
{
    const Case cases[] = {
        {"trace a string", [](ActionBuilder& a) { a.Push("hello").Trace(); }, {"hello"}},
        {"add2 numbers", [](ActionBuilder& a) { a.PushInt(7).PushInt(5).Op(0x47).Trace(); }, {"12"}},
        {"add2 with a string joins", [](ActionBuilder& a) { a.Push("7").PushInt(5).Op(0x47).Trace(); }, {"75"}},
        {"add converts strings", [](ActionBuilder& a) { a.Push("7").Push("5").Op(0x0A).Trace(); }, {"12"}},
        {"subtract", [](ActionBuilder& a) { a.PushInt(10).PushInt(4).Op(0x0B).Trace(); }, {"6"}},
        {"multiply", [](ActionBuilder& a) { a.Push(2.5).PushInt(4).Op(0x0C).Trace(); }, {"10"}},
        {"divide", [](ActionBuilder& a) { a.PushInt(1).PushInt(4).Op(0x0D).Trace(); }, {"0.25"}},
        {"divide by zero", [](ActionBuilder& a) { a.PushInt(1).PushInt(0).Op(0x0D).Trace(); }, {"Infinity"}},
        {"divide by zero, version 4", [](ActionBuilder& a) { a.PushInt(1).PushInt(0).Op(0x0D).Trace(); }, {"#ERROR#"}, 4},
        {"modulo", [](ActionBuilder& a) { a.PushInt(7).PushInt(3).Op(0x3F).Trace(); }, {"1"}},
        {"less2", [](ActionBuilder& a) { a.PushInt(3).PushInt(5).Op(0x48).Trace(); }, {"true"}},
        {"greater", [](ActionBuilder& a) { a.PushInt(3).PushInt(5).Op(0x67).Trace(); }, {"false"}},
        {"less on strings compares text", [](ActionBuilder& a) { a.Push("b").Push("a").Op(0x48).Trace(); }, {"false"}},
        {"less, version 4, gives 1 or 0", [](ActionBuilder& a) { a.PushInt(3).PushInt(5).Op(0x0F).Trace(); }, {"1"}, 4},
        {"equals2 string and number", [](ActionBuilder& a) { a.Push("5").PushInt(5).Op(0x49).Trace(); }, {"true"}},
        {"equals2 undefined and null", [](ActionBuilder& a) { a.PushUndefined().PushNull().Op(0x49).Trace(); }, {"true"}},
        {"string equals", [](ActionBuilder& a) { a.Push("ab").Push("ab").Op(0x13).Trace(); }, {"true"}},
        {"and, or, not", [](ActionBuilder& a) {
             // Trace pops what it prints, so each result is consumed: true and 0 gives false,
             // false or 2 gives true, and not 0 gives true.
             a.PushBool(true).PushInt(0).Op(0x10).Trace().PushBool(false).PushInt(2).Op(0x11).Trace().PushInt(0).Op(0x12).Trace();
         }, {"false", "true", "true"}},
        {"string add and length", [](ActionBuilder& a) {
             a.Push("ab").Push("cd").Op(0x21).Trace().Push("hello").Op(0x14).Trace();
         }, {"abcd", "5"}},
        {"string extract", [](ActionBuilder& a) { a.Push("abcdef").PushInt(2).PushInt(3).Op(0x15).Trace(); }, {"bcd"}},
        {"to integer, number, string", [](ActionBuilder& a) {
             // -3.7 truncates to -3; "42" made a number plus 1 gives 43; 12 made a string and
             // joined with "x" gives "12x".
             a.Push(-3.7).Op(0x18).Trace().Push("42").Op(0x4A).PushInt(1).Op(0x47).Trace().PushInt(12).Op(0x4B).Push("x").Op(0x47).Trace();
         }, {"-3", "43", "12x"}},
        {"push of every type", [](ActionBuilder& a) {
             // Undefined traces as an empty string in version 6, but as undefined in version 7, as
             // the next case shows.
             a.PushInt(-3).Trace().PushFloat(1.5f).Trace().PushBool(true).Trace().PushNull().Trace().Push(0.1).Trace().PushUndefined().Trace();
         }, {"-3", "1.5", "true", "null", "0.1", ""}},
        {"undefined, version 7", [](ActionBuilder& a) { a.PushUndefined().Trace(); }, {"undefined"}, 7},
        {"constant pool", [](ActionBuilder& a) {
             // Index 9 is past the two-entry pool and traces empty rather than stopping the run.
             a.ConstantPool({"zero", "one"}).PushConstant(1).Trace().PushConstant(0).Trace().PushConstant(9).Trace();
         }, {"one", "zero", ""}},
        {"registers", [](ActionBuilder& a) {
             // StoreRegister leaves its value on the stack, so it is popped before register 2 is
             // pushed back; register 9 was never set and traces empty.
             a.Push("kept").StoreRegister(2).Op(0x17).PushRegister(2).Trace().PushRegister(9).Trace();
         }, {"kept", ""}},
        {"variables", [](ActionBuilder& a) {
             // Names resolve without regard to case and through the /: and _root. path forms, all
             // reaching the x that Set made.
             a.Set("x", "5").Push("X").GetVariable().Trace().Push("/:x").GetVariable().Trace().Push("_root.x").GetVariable().Trace();
         }, {"5", "5", "5"}},
        {"a missing variable", [](ActionBuilder& a) { a.Push("nothing").GetVariable().Trace(); }, {""}},
        {"loop with labels", [](ActionBuilder& a) {
             auto top = a.NewLabel();
             // i starts at 0 and is traced, then raised by one, and If jumps back to top while i <
             // 3, giving 0, 1, 2.
             a.Set("i", "0").Mark(top).Push("i").GetVariable().Trace();
             a.Push("i").Push("i").GetVariable().PushInt(1).Op(0x0A).SetVariable();
             a.Push("i").GetVariable().PushInt(3).Op(0x48).If(top);
         }, {"0", "1", "2"}},
        {"jump over", [](ActionBuilder& a) {
             auto skip = a.NewLabel();
             a.Jump(skip).Push("no").Trace().Mark(skip).Push("yes").Trace();
         }, {"yes"}},
        {"unknown actions are stepped over", [](ActionBuilder& a) {
             // Unknown single-byte actions and an unknown action with a four-byte payload are
             // stepped over by their lengths, and the run goes on to trace.
             a.Op(0x02).Raw(0xF0, {1, 2, 3, 4}).Op(0x7E).Push("after").Trace();
         }, {"after"}},
        {"objects", [](ActionBuilder& a) {
             // Two name-value pairs make one object; StoreRegister keeps it on the stack, so the
             // next line reads member b straight from it.
             a.Push("a").PushInt(1).Push("b").Push("two").PushInt(2).Op(0x43).StoreRegister(0);
             a.Push("b").Op(0x4E).Trace();
             // Member c is set on the object in register 0 and read back as 3; the object's type
             // then traces as object.
             a.PushRegister(0).Push("c").PushInt(3).Op(0x4F).PushRegister(0).Push("c").Op(0x4E).Trace();
             a.PushRegister(0).Op(0x44).Trace();
         }, {"two", "3", "object"}},
        {"clip members", [](ActionBuilder& a) {
             // A variable set in the block becomes a member of the _root clip, whose type is
             // movieclip and whose string form is _level0.
             a.Set("v", "inside").Push("_root").GetVariable().Push("v").Op(0x4E).Trace();
             a.Push("_root").GetVariable().Op(0x44).Trace();
             a.Push("_root").GetVariable().Op(0x4B).Trace();
         }, {"inside", "movieclip", "_level0"}},
        {"string length member", [](ActionBuilder& a) { a.Push("four").Push("length").Op(0x4E).Trace(); }, {"4"}},
        {"stack swap and duplicate", [](ActionBuilder& a) {
             // After the swap a is on top and is traced; duplicating the remaining b then gives
             // two traces of b.
             a.Push("a").Push("b").Op(0x4D).Trace().Op(0x4C).Trace().Trace();
         }, {"a", "b", "b"}},
        {"pop of an empty stack is undefined", [](ActionBuilder& a) { a.Op(0x17).Trace(); }, {""}},
        {"fscommand by GetURL", [](ActionBuilder& a) { a.FsCommand("quit", "now"); }, {"fs:quit|now"}},
        {"fscommand by GetURL2 in any case", [](ActionBuilder& a) {
             a.Push("fscommand:Zelph_Run").Push("Initialize").GetUrl2();
         }, {"fs:Zelph_Run|Initialize"}},
        {"other URLs fire no fscommand", [](ActionBuilder& a) { a.GetUrl("http://x/", "_blank").Push("done").Trace(); }, {"done"}},
        {"increment and bit operations", [](ActionBuilder& a) {
             a.PushInt(5).Op(0x50).Trace().PushInt(6).PushInt(3).Op(0x60).Trace().PushInt(-1).PushInt(28).Op(0x65).Trace();
         }, {"6", "2", "15"}},
        {"get time starts at zero", [](ActionBuilder& a) { a.Op(0x34).Trace(); }, {"0"}},
    };
    for (const Case& c : cases) {
        ActionBuilder a;
        c.code(a);
        BlockRun run = RunBlock(a.Finish(), c.version);
        // Every small program must reach the end of its block, not stop on budget, limit or a bad
        // jump.
        EXPECT_EQ(run.end, ActionEnd::kFinished) << c.what;
        EXPECT_EQ(run.traces, c.traces) << c.what;
    }
}

struct HostileCase {
    const char* what;
    std::function<void(ActionBuilder&)> code;
    ActionEnd end;
    std::vector<std::string> traces;
};

TEST(Actions, HostileBlocksStop)
{
    // Jumps landing before the start or past the end stop as kBadJump, while one landing exactly
    // on the block's end counts as finishing normally.
    const HostileCase cases[] = {
        {"jump to itself", [](ActionBuilder& a) { a.Push("x").Trace().JumpBy(-5).Push("never").Trace(); },
         ActionEnd::kBudgetSpent, {"x"}},
        {"endless loop that grows nothing", [](ActionBuilder& a) {
             auto top = a.NewLabel();
             // Push and pop keep the stack flat, so nothing grows and only the action budget ends
             // the loop.
             a.Mark(top).PushInt(1).Op(0x17).Jump(top);
         }, ActionEnd::kBudgetSpent, {}},
        {"jump past the end", [](ActionBuilder& a) { a.Push("x").Trace().JumpBy(1000).Push("never").Trace(); },
         ActionEnd::kBadJump, {"x"}},
        {"jump before the start", [](ActionBuilder& a) { a.PushBool(true).IfBy(-100).Push("never").Trace(); },
         ActionEnd::kBadJump, {}},
        {"jump to the very end finishes", [](ActionBuilder& a) { a.JumpBy(12).Push("never").Trace(); },
         ActionEnd::kFinished, {}},
        {"stack without end", [](ActionBuilder& a) {
             auto top = a.NewLabel();
             // Each round pushes one value and pops none, so a limit on growth stops it as kLimit
             // before the budget runs out.
             a.Mark(top).PushInt(1).Jump(top);
         }, ActionEnd::kLimit, {}},
        {"string doubling", [](ActionBuilder& a) {
             auto top = a.NewLabel();
             // s doubles each round (ab, abab, ...), so a size limit is hit long before 100000
             // actions are spent.
             a.Set("s", "ab").Mark(top).Push("s").Push("s").GetVariable().Push("s").GetVariable().Op(0x21).SetVariable().Jump(top);
         }, ActionEnd::kLimit, {}},
        {"objects without end", [](ActionBuilder& a) {
             auto top = a.NewLabel();
             // The new object is popped each round and the stack stays flat, so the kLimit comes
             // from the objects made.
             a.Mark(top).PushInt(0).Op(0x43).Op(0x17).Jump(top);
         }, ActionEnd::kLimit, {}},
    };
    for (const HostileCase& c : cases) {
        ActionBuilder a;
        c.code(a);
        // Version 6 with the default budget of 100000.
        BlockRun run = RunBlock(a.Finish());
        EXPECT_EQ(run.end, c.end) << c.what;
        EXPECT_EQ(run.traces, c.traces) << c.what;
    }
}

// Copying a long string costs by its length: a loop that copies 512 KiB per
// round stops after a few rounds, not after the tens of thousands its action
// count alone would allow.
TEST(Actions, LongStringsArePaidForByLength)
{
    ActionBuilder a;
    auto grow = a.NewLabel(), copy = a.NewLabel();
    a.Set("s", "x").Mark(grow).Push("s").Push("s").GetVariable().Push("s").GetVariable().Op(0x21).SetVariable();
    // Doubling from "x" until the length reaches 1 << 19 takes 19 rounds and leaves 524288
    // characters.
    a.Push("s").GetVariable().Op(0x14).PushInt(1 << 19).Op(0x48).If(grow);
    // Each copy round pushes and pops s, traces once and jumps back, six actions in all, so the
    // trace count is the number of rounds paid for.
    a.Mark(copy).Push("s").GetVariable().Op(0x17).Push("copied").Trace().Jump(copy);
    BlockRun run = RunBlock(a.Finish());
    EXPECT_EQ(run.end, ActionEnd::kBudgetSpent);
    EXPECT_FALSE(run.traces.empty());
    // By count alone six actions a round would allow about 16000 rounds; fewer than 100 shows each
    // copy is charged by the string's length.
    EXPECT_LT(run.traces.size(), 100u);
}

// A payload whose length runs past the block, or a block without End, ends it.
TEST(Actions, TruncatedBlocks)
{
    ActionBuilder a;
    a.Push("one").Trace().Push("two").Trace();
    Bytes code = a.Finish();
    // Every prefix, from empty to the whole block, must end as kFinished with no more than the two
    // traces.
    for (std::size_t cut = 0; cut <= code.size(); ++cut) {
        BlockRun run = RunBlock(Bytes(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(run.end, ActionEnd::kFinished) << cut;
        EXPECT_LE(run.traces.size(), 2u) << cut;
    }
    Bytes lying = {0x96, 0xFF, 0xFF, 0x00, 'a', 0x00, 0x26};
    // The payload the first action claims overruns the block, so the block ends before anything is
    // traced.
    EXPECT_EQ(RunBlock(lying).traces.size(), 0u);
}

TEST(Actions, BudgetCountsActions)
{
    ActionBuilder a;
    a.Push("a").Trace().Push("b").Trace().Push("c").Trace();
    // A budget of 3 pays for Push a, Trace and Push b, so the second Trace never runs, only a is
    // traced and 0 is left.
    BlockRun run = RunBlock(a.Finish(), 6, 3);
    EXPECT_EQ(run.end, ActionEnd::kBudgetSpent);
    EXPECT_EQ(run.traces, (std::vector<std::string>{"a"}));
    EXPECT_EQ(run.budgetLeft, 0u);
}

} // namespace
} // namespace swf

// Application.setInterval and clearInterval: which argument lists start a
// timer, the calls the timers make while the thread pumps its messages, and
// when they stop: clearInterval, the end of the context, the collection of
// the global Application value; never a dropped object made by the class.
#include "tests/script/host/application_fixture_win.h"

#include "script/vm/array.h"
#include "script/vm/atoms.h"
#include "script/vm/collector.h"

#include <string>

namespace zelph::test {
namespace {

class ApplicationTimersTest : public ApplicationTest {
protected:
    // Pumps until the trace output holds that many lines, or 5 s; what it holds.
    std::string PumpForLines(int lines)
    {
        std::string trace;
        PumpUntil(
            [&] {
                trace += TakeTrace();
                int n = 0;
                for (char c : trace)
                    n += c == '\n';
                return n >= lines;
            },
            5000);
        return trace;
    }

    // The integer a script gave, as a timer identifier.
    UINT_PTR Id(const std::string& shown) { return static_cast<UINT_PTR>(std::stoull(shown)); }
};

TEST_F(ApplicationTimersTest, ArgumentListsThatStartNoTimerGiveZero)
{
    Run("function f() {} var o = {}; o.tick = f;");
    for (const char* call : {
             "Application.setInterval()",
             "Application.setInterval(f)",
             "Application.setInterval(f, \"100\")",  // the period must be an integer
             "Application.setInterval(f, 100.0)",
             "Application.setInterval(o, 100)",      // an object needs a method name
             "Application.setInterval(o, \"tick\")",
             "Application.setInterval(o, \"tick\", \"50\")",
             "Application.setInterval(o, 7, 50)",
             "Application.setInterval(\"f\", 100)",
         }) {
        EXPECT_EQ(Run(call), "0") << call;
    }
    EXPECT_EQ(IntervalCount(), 0u);
}

TEST_F(ApplicationTimersTest, FunctionFormCallsWithTheArgumentsThatFollowThePeriod)
{
    const std::string id = Run("function f(n, s) { trace(\"f \", n, \" \", s, \" \", arguments.length); }"
                               "Application.setInterval(f, 20, 1, \"a\");");
    ASSERT_NE(id, "0");
    EXPECT_EQ(IntervalCount(), 1u);
    EXPECT_EQ(PumpForLines(2), "f 1 a 2\r\nf 1 a 2\r\n");
    Run("Application.clearInterval(" + id + ");");
    EXPECT_EQ(IntervalCount(), 0u);
}

TEST_F(ApplicationTimersTest, MethodFormCallsTheMethodOnTheObject)
{
    const std::string id = Run("var o = {n: 0}; o.tick = function(x) { this.n++; trace(\"tick \", this.n, x); };"
                               "Application.setInterval(o, \"tick\", 20, \"!\");");
    ASSERT_NE(id, "0");
    EXPECT_EQ(PumpForLines(2), "tick 1!\r\ntick 2!\r\n");
    Run("Application.clearInterval(" + id + ");");

    // A missing method leaves the call's warning, not an error, and the
    // timer runs on.
    const std::string missing = Run("Application.setInterval(o, \"nothing\", 10);");
    ASSERT_NE(missing, "0");
    PumpFor(100);
    EXPECT_EQ(Message(ctx), std::string("Warning: unknown method \"nothing\""));
    EXPECT_EQ(IntervalCount(), 1u);
}

TEST_F(ApplicationTimersTest, TimersRunInTheirOrderUntilCleared)
{
    Run("function f() { trace(\"fast\"); } var o = {}; o.tick = function() { trace(\"slow\"); };"
        "var fast = Application.setInterval(f, 20); var slow = Application.setInterval(o, \"tick\", 150);");
    std::string trace;
    ASSERT_TRUE(PumpUntil(
        [&] {
            trace += TakeTrace();
            return trace.find("slow") != std::string::npos;
        },
        5000));
    EXPECT_EQ(trace.rfind("fast\r\n", 0), 0u) << trace;  // the fast one came first
    EXPECT_EQ(trace.find("slow"), trace.size() - 6) << trace;

    Run("Application.clearInterval(fast); Application.clearInterval(fast);");
    EXPECT_EQ(IntervalCount(), 1u);
    TakeTrace();
    trace = PumpForLines(1);
    EXPECT_EQ(trace, "slow\r\n");  // only the slow one is left

    Run("Application.clearInterval(slow); Application.clearInterval(slow); Application.clearInterval(12345);");
    EXPECT_EQ(IntervalCount(), 0u);
    PumpFor(300);
    EXPECT_EQ(TakeTrace(), "");
}

TEST_F(ApplicationTimersTest, ATimerMayClearItselfWhileItRuns)
{
    Run("function once(s) { Application.clearInterval(id); trace(s); }"
        "var id = Application.setInterval(once, 10, \"x\" + 1);");
    EXPECT_EQ(PumpForLines(1), "x1\r\n");
    PumpFor(100);
    EXPECT_EQ(TakeTrace(), "");
    EXPECT_EQ(IntervalCount(), 0u);
}

TEST_F(ApplicationTimersTest, TimersEndWithTheirContext)
{
    const UINT_PTR id = Id(Run("function f() { trace(\"tick\"); } Application.setInterval(f, 10);"));
    ASSERT_NE(id, 0u);
    NewHostEngine();
    EXPECT_EQ(IntervalCount(), 0u);
    EXPECT_FALSE(KillTimer(nullptr, id)) << "the system's timer is still there";
    PumpFor(100);
    EXPECT_EQ(TakeTrace(), "");

    // The new context has Application of its own and its timers work.
    Run("function g() { trace(\"new\"); } Application.setInterval(g, 10);");
    EXPECT_EQ(PumpForLines(1), "new\r\n");
}

// What only the application state refers to (an object target, a string made
// at run time) lives as long as its timer, through collections that run at
// every safe point and allocations that would reuse the freed blocks.
TEST_F(ApplicationTimersTest, TargetsAndArgumentsSurviveCollections)
{
    ctx->gcStress = true;
    // The method is a global function: only the object is unreferenced.
    const std::string id = Run("function tick(a) { trace(this.s, \"|\", a); }"
                               "function show(a, b) { trace(a[0], b.k); }"
                               "function start() { var o = {s: \"x\" + 1}; o.tick = tick;"
                               "  Application.setInterval(o, \"tick\", 10, \"y\" + 2);"
                               "  return Application.setInterval(show, 15, [\"z\" + 3], {k: \"w\" + 4}); }"
                               "start();");
    ASSERT_NE(id, "0");
    Collect(ctx);
    Run("var junk = []; for (var i = 0; i < 500; i++) junk[i] = {a: \"junk\" + i, b: [i, \"q\" + i]}; junk = 0;");
    TakeTrace();
    const std::string trace = PumpForLines(6);
    int lines = 0;
    for (std::size_t start = 0; start < trace.size(); ++lines) {
        const std::size_t end = trace.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << trace;
        const std::string line = trace.substr(start, end - start);
        EXPECT_TRUE(line == "x1|y2" || line == "z3w4") << line;
        start = end + 2;
    }
    EXPECT_GE(lines, 6) << trace;
    EXPECT_EQ(IntervalCount(), 2u);
}

TEST_F(ApplicationTimersTest, ADroppedApplicationObjectEndsNoTimer)
{
    Run("function f() { trace(\"tick\"); } var a = new Application(); var b = Application();"
        "Application.setInterval(f, 10); a = 0; b = 0;");
    Collect(ctx);
    Collect(ctx);
    EXPECT_EQ(IntervalCount(), 1u);
    EXPECT_EQ(PumpForLines(1), "tick\r\n");
}

TEST_F(ApplicationTimersTest, CollectingTheGlobalApplicationEndsTheTimers)
{
    // Another object of the class keeps the class (and the handlers) alive;
    // the global value itself is what ends the timers.
    const UINT_PTR id = Id(Run("function f() { trace(\"tick\"); } var keep = new Application();"
                               "var id = Application.setInterval(f, 10); Application = 0; id;"));
    ASSERT_NE(id, 0u);
    Collect(ctx);  // (the end of the run has collected already)
    EXPECT_EQ(IntervalCount(), 0u);
    EXPECT_FALSE(KillTimer(nullptr, id));
    PumpFor(100);
    EXPECT_EQ(TakeTrace(), "");
    // The object kept still starts timers.
    EXPECT_NE(Run("function g() { trace(\"kept\"); } keep.setInterval(g, 10);"), "0");
    EXPECT_EQ(PumpForLines(1), "kept\r\n");
}

TEST_F(ApplicationTimersTest, ManyTimersStartedAndClearedLeaveNone)
{
    const std::string ids = Run("function f() { trace(\"late\"); }"
                                "var ids = []; for (var i = 0; i < 10000; i++) {"
                                "  var id = Application.setInterval(f, 1000 + i % 7, i, \"s\" + i);"
                                "  if (id == 0) break; ids[i] = id; Application.clearInterval(id); }"
                                "ids.length;");
    EXPECT_EQ(ids, "10000");
    EXPECT_EQ(IntervalCount(), 0u);
    Atom atom = InternAtom(ctx, "ids");
    ArrayRecord* array = ctx->globals[atom].a;
    for (std::int64_t i = 0; i < 10000; i += 97) {
        Value* id = ArrayGet(array, i);
        ASSERT_TRUE(id && id->tag == kInteger);
        EXPECT_FALSE(KillTimer(nullptr, static_cast<UINT_PTR>(id->i))) << "timer " << id->i << " still runs";
    }
    PumpFor(50);
    EXPECT_EQ(TakeTrace(), "");
}

} // namespace
} // namespace zelph::test

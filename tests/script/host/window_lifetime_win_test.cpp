// How Window objects live with the collector: the handlers stay alive while
// registered, a collected receiver is replaced, no script runs while the heap
// is swept, the last object puts the window's procedure back, and making and
// dropping many objects leaks nothing. Then every member of the class on
// every kind of window with every kind of argument, collecting at every safe
// point.
#include "tests/script/host/window_test_frame_win.h"

#include "script/vm/collector.h"
#include "script/vm/native_class.h"

#include <string>
#include <vector>

namespace zelph::test {
namespace {

using WindowLifetime = WindowTest;

// Allocates enough to reuse what a collection freed.
constexpr const char* kChurn = "junk = []; for (i = 0; i < 2000; i++) junk[i] = 'junk ' + i; junk = null; 0;";

// Two objects wrap one handle, and only the newer one is dropped. The handler must still run after
// its storage has been reused.
TEST_F(WindowLifetime, HandlersRunWithAFreshObjectWhenTheNewestWasCollected)
{
    HWND h = Child(0, 0, 10, 10);
    // Only a gets a handler. b is the newest object on the window and is made garbage at once, so
    // the next collection frees it while a keeps the shared record.
    ASSERT_EQ(Run("a = Window(" + Text(h) + "); a.onMessage = function (m) { trace(m, ' ', this.handle, ' ', "
                  "this == a, ' ', this.toString()); };"
                  "b = Window(" + Text(h) + "); b = null; 0;"),
              "0");
    Collect(ctx);
    // references counts the live Window objects on the window. After the collection only a
    // remains.
    ASSERT_EQ(FindSubclassRecord(ctx, h)->references, 1u) << "the newest object is gone";
    // Reallocates the memory b occupied, so a receiver left pointing at b's storage would read
    // string data.
    ASSERT_EQ(Run(kChurn), "0");
    SendMessageW(h, WM_USER, 0, 0);
    // WM_USER is 1024. this == a is false: the receiver is a new Window object for the same
    // handle, and its handle and string form match.
    EXPECT_EQ(TakeTrace(), "1024 " + Text(h) + " false [object Window]\r\n");
    SendMessageW(h, WM_USER, 0, 0);
    // A second message gives the same output, so the fresh receiver keeps working after its first
    // use.
    EXPECT_EQ(TakeTrace(), "1024 " + Text(h) + " false [object Window]\r\n");
}

TEST_F(WindowLifetime, AHandlerWhoseGlobalWasReassignedSurvivesCollections)
{
    // Collects at every safe point, so the handler is put to the test at each allocation as well.
    ctx->gcStress = true;
    HWND h = Child(0, 0, 10, 10);
    // After handler = 0 the function is reachable only through w.onMessage.
    ASSERT_EQ(Run("w = Window(" + Text(h) + "); function handler(m) { trace('handled ', m); }"
                  "w.onMessage = handler; handler = 0; 0;"),
              "0");
    Collect(ctx);
    ASSERT_EQ(Run(kChurn), "0");
    SendMessageW(h, WM_USER + 1, 0, 0);
    // WM_USER + 1 is 1025.
    EXPECT_EQ(TakeTrace(), "handled 1025\r\n");
}

// A class whose finalizer sends a message, as finalizers that close devices
// or detach menus do.
HWND g_finalizerTarget = nullptr;
// Its address, not its value, is the native value's data. That is non-null, so the finalizer sends
// its message.
int g_finalizerData = 0;

TEST_F(WindowLifetime, NoHandlerRunsWhileTheHeapIsSwept)
{
    RecorderWindow recorder(frame.Handle());
    g_finalizerTarget = recorder.Handle();
    ASSERT_EQ(Run("w = Window(" + Text(recorder.Handle()) + "); w.onMessage = function (m) { trace('ran ', m); }; 0;"),
              "0");
    NativeClass* sender = NewNativeClass(ctx);
    // Runs during the sweep and sends synchronously to a window whose script handler would trace.
    sender->finalize = [](NativeClass*, void* data) {
        if (data)
            SendMessageW(g_finalizerTarget, WM_USER + 9, 0, 0);
    };
    DefineNativeValue(ctx, sender, &g_finalizerData);  // unreferenced: the next collection finalizes it
    Collect(ctx);
    EXPECT_TRUE(recorder.Saw(WM_USER + 9)) << "the message still reaches the window";
    // The recorder got the message, but the script handler was skipped while the sweep was
    // running.
    EXPECT_EQ(TakeTrace(), "");
    SendMessageW(recorder.Handle(), WM_USER + 9, 0, 0);
    // WM_USER + 9 is 1033.
    EXPECT_EQ(TakeTrace(), "ran 1033\r\n") << "after the collection handlers run again";
}

TEST_F(WindowLifetime, TheLastObjectPutsTheProcedureBack)
{
    HWND h = Child(0, 0, 10, 10);
    // The procedure before any Window object wraps the handle.
    const WNDPROC original = ProcedureOf(h);
    const std::size_t records = SubclassRecordCount();
    ASSERT_EQ(Run("a = Window(" + Text(h) + "); b = Window(" + Text(h) + "); a.onMove = function () { }; 0;"), "0");
    // Creating a Window is enough to replace the procedure. The handler on a plays no part in it,
    // as c shows below.
    EXPECT_NE(ProcedureOf(h), original);
    EXPECT_EQ(SubclassRecordCount(), records + 1) << "one record for both";
    ASSERT_EQ(Run("a = null; 0;"), "0");
    // Collecting a leaves b, which still holds the shared record.
    Collect(ctx);
    EXPECT_NE(ProcedureOf(h), original) << "b still lives";
    ASSERT_EQ(Run("b = null; 0;"), "0");
    Collect(ctx);
    // With the last object collected, the procedure is the original again and the record is gone.
    EXPECT_EQ(ProcedureOf(h), original);
    EXPECT_EQ(SubclassRecordCount(), records);

    ASSERT_EQ(Run("c = Window(" + Text(h) + "); 0;"), "0");
    EXPECT_NE(ProcedureOf(h), original);
    // Closing the engine finalizes c without an explicit collection.
    CloseContext();
    EXPECT_EQ(ProcedureOf(h), original) << "the engine's end finalizes every object";
    EXPECT_EQ(SubclassRecordCount(), records);
}

WNDPROC g_savedByOther = nullptr;
int g_otherCalls = 0;

// A subclass installed over the engine's. It counts calls and forwards each message to the
// procedure it replaced.
LRESULT CALLBACK OtherSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_otherCalls;
    return CallWindowProcW(g_savedByOther, window, message, wParam, lParam);
}

TEST_F(WindowLifetime, AnotherSubclassAfterOursKeepsTheChainWhole)
{
    const std::size_t records = SubclassRecordCount();
    {
        RecorderWindow recorder(frame.Handle());
        HWND h = recorder.Handle();
        ASSERT_EQ(Run("w = Window(" + Text(h) + "); w.onMessage = function (m) { trace('script ', m); }; 0;"), "0");
        g_savedByOther = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OtherSubclass)));
        ASSERT_EQ(Run("w = null; 0;"), "0");
        // The last object goes, but the procedure cannot be put back without unhooking
        // OtherSubclass.
        Collect(ctx);
        EXPECT_EQ(ProcedureOf(h), &OtherSubclass) << "the later subclass is left in place";
        g_otherCalls = 0;
        recorder.seen.clear();
        SendMessageW(h, WM_USER + 2, 0, 0);
        EXPECT_EQ(g_otherCalls, 1);
        EXPECT_TRUE(recorder.Saw(WM_USER + 2)) << "our procedure still hands messages on";
        EXPECT_EQ(TakeTrace(), "") << "no handler is left";

        // A new object on the same window takes over the record kept from before, so no second
        // record appears.
        ASSERT_EQ(Run("v = Window(" + Text(h) + "); v.onMessage = function (m) { trace('again ', m); }; 0;"), "0");
        SendMessageW(h, WM_USER + 3, 0, 0);
        // WM_USER + 3 is 1027.
        EXPECT_EQ(TakeTrace(), "again 1027\r\n") << "a new object uses the kept record";
        EXPECT_EQ(SubclassRecordCount(), records + 1);
    }
    // The recorder window is destroyed when the block ends, before the engine closes.
    CloseContext();
    EXPECT_EQ(SubclassRecordCount(), records) << "the record goes with its window";
}

TEST_F(WindowLifetime, TenThousandObjectsLeaveNothingBehind)
{
    HWND kept = Child(0, 0, 10, 10);
    HWND churned = Child(20, 0, 10, 10);
    const WNDPROC original = ProcedureOf(churned);
    ASSERT_EQ(Run("k = Window(" + Text(kept) + "); k.onMessage = function () { }; 0;"), "0");
    // USER objects of the process. It is measured after k's handler exists, so the kept record is
    // in the baseline.
    const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const std::size_t records = SubclassRecordCount();
    const std::size_t collections = ctx->heap.collections;
    // Each pass makes objects on kept and churned and a handle-zero object from a failed find.
    // Every thousandth pass also lists the frame's children. All of it becomes garbage.
    ASSERT_EQ(Run("for (i = 0; i < 10000; i++) { a = Window(" + Text(kept) + "); b = Window(" + Text(churned) +
                  "); c = Window.find('NoSuchWindowClassAnywhere'); if (i % 1000 == 0) d = Window(" +
                  Text(frame.Handle()) + ").getChildren(); } a = b = c = d = null; 0;"),
              "0");
    // The heap counts its collections, so a higher count proves the loop collected by itself.
    EXPECT_GT(ctx->heap.collections, collections) << "the loop collected on its way";
    Collect(ctx);
    EXPECT_EQ(SubclassRecordCount(), records);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects);
    EXPECT_EQ(ProcedureOf(churned), original);
    // Only k is left on kept.
    EXPECT_EQ(FindSubclassRecord(ctx, kept)->references, 1u);
}

// ---- every member, every kind of window and argument

const char* const kMethods[] = {"toString", "show",        "hide",    "close",         "bringToTop", "update",
                                "center",   "move",        "modifyStyle", "modifyStyleEx", "animate", "fly",
                                "fly2",     "getChildren", "find",    "getWindowsByName", "create"};
const char* const kProperties[] = {
    "caption",     "left",         "top",     "width",   "height",  "parent",         "handle",
    "className",   "visible",      "enable",  "windowState", "onClose", "onQueryClose", "onEnter",
    "onLeave",     "onHover",      "onSize",  "onMove",  "onExitSizeMove", "onEnterSizeMove", "onMoving",
    "onSizing",    "onDeactivate", "onActivate", "onMessage"};
// Argument lists (fn is a function): none, wrong types, huge integers (as 32 bits: -1, 2^31 - 1,
// 0, -2^31), huge and tiny floats, NaN, null, undefined.
const char* const kArgumentLists[] = {
    "",
    "'x', {}, [1], 'y', fn",
    "9223372036854775807, 2147483647, 4294967296, -2147483648, 0",
    "1e308, -1e308, 0.5, -0.5, 1e-300",
    "NaN, NaN, NaN, NaN, NaN",
    "null, null, null, null, null",
    "undefined, undefined, undefined, undefined, undefined",
};
// Values written to every property. The last is a Window whose handle is zero.
const char* const kValues[] = {"'x'",  "{}",   "[1]",  "function () { }", "9223372036854775807", "-2147483648",
                               "4294967296", "1e308", "NaN", "null", "undefined", "true",
                               "Window.find('NoSuchWindowClassAnywhere')"};

// Receivers tested: a live wrapped child, a child destroyed after wrapping, a failed find's
// handle-zero object, and the Window class itself.
enum class Kind { kLive, kDestroyed, kHandleZero, kClassValue };

TEST_F(WindowLifetime, EveryMemberTakesAnyArgumentsOnAnyWindow)
{
    const std::pair<Kind, const char*> kinds[] = {{Kind::kLive, "live"},
                                                  {Kind::kDestroyed, "destroyed"},
                                                  {Kind::kHandleZero, "handle 0"},
                                                  {Kind::kClassValue, "class value"}};
    // One script per member. Methods run with each argument list. Properties are read, then each
    // value is written and read back.
    std::vector<std::string> members;
    for (const char* method : kMethods) {
        std::string script;
        for (const char* args : kArgumentLists)
            script += std::string("t.") + method + "(" + args + ");";
        members.push_back(script);
    }
    for (const char* property : kProperties) {
        std::string script = std::string("v = t.") + property + ";";
        for (const char* value : kValues)
            script += std::string("t.") + property + " = " + value + "; v = t." + property + ";";
        members.push_back(script);
    }
    std::vector<HWND> made;
    for (const auto& [kind, name] : kinds) {
        NewHostEngine();  // what the class value's writes leave behind stays in its engine
        ctx->gcStress = true;
        for (const std::string& member : members) {
            SCOPED_TRACE(std::string(name) + ": " + member);
            // A new child for each member, so one member's effect on a window never carries into
            // the next.
            HWND h = Child(0, 0, 20, 10);
            made.push_back(h);
            std::string make = "t = Window(" + Text(h) + ");";
            if (kind == Kind::kHandleZero)
                make = "t = Window.find('NoSuchWindowClassAnywhere');";
            else if (kind == Kind::kClassValue)
                make = "t = Window;";
            // fn is defined for the argument list that passes a function.
            ASSERT_EQ(Run(make + " function fn() { } 0;"), "0");
            if (kind == Kind::kDestroyed)
                DestroyWindow(h);
            EXPECT_EQ(Run(member + " 0;"), "0");
            // No trace line may contain "rror", as in Error or error.
            EXPECT_EQ(TakeTrace().find("rror"), std::string::npos);
        }
    }
    // Windows of the destroyed kind are already gone and are skipped.
    for (HWND h : made)
        if (IsWindow(h))
            DestroyWindow(h);
}

} // namespace
} // namespace zelph::test

// Messages reaching scripts through a Window object's handlers: the arguments
// each message gives, what a handler's answer does, what goes on to the
// window's own procedure, and hover events from real cursor moves.
#include "tests/script/host/window_test_frame_win.h"

#include "script/host/window_object_win.h"

namespace zelph::test {
namespace {

using WindowEvents = WindowTest;

// RecorderWindow's own procedure records each message it gets, so every row checks both the script
// trace and that the message went on after the handler.
TEST_F(WindowEvents, MessagesCallTheirHandlersWithTheMessageParameters)
{
    RecorderWindow recorder(frame.Handle());
    HWND h = recorder.Handle();
    // The handlers are set once for all rows; this.handle == w.handle checks that this is an
    // object for the same handle.
    ASSERT_EQ(Run("w = Window(" + Text(h) + ");"
                  "w.onMove = function (x, y) { trace('move ', x, ' ', y, ' ', this.handle == w.handle); };"
                  "w.onSize = function (t, cx, cy) { trace('size ', t, ' ', cx, ' ', cy); };"
                  "w.onEnterSizeMove = function () { trace('enter size-move'); };"
                  "w.onExitSizeMove = function () { trace('exit size-move'); };"
                  "w.onActivate = function () { trace('activate'); };"
                  "w.onDeactivate = function () { trace('deactivate'); };"
                  "w.onMessage = function (m, wp, lp) { trace('message ', m, ' ', wp, ' ', lp); }; 0;"),
              "0");
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* trace;
    };
    // WM_SIZE gives the size type (2 for SIZE_MAXIMIZED), then the width and height.
    // WM_ACTIVATEAPP picks onActivate or onDeactivate by its wParam. Any other message goes to
    // onMessage with its number, so WM_USER + 5 shows as 1029. Timer id 100 is swallowed, but id
    // 101 is passed on.
    const Case cases[] = {
        {WM_MOVE, 0, MAKELPARAM(12, 34), "move 12 34 true\r\n"},
        // The halves are unsigned 16-bit numbers.
        {WM_MOVE, 0, MAKELPARAM(-5, -1), "move 65531 65535 true\r\n"},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "size 2 300 200\r\n"},
        {WM_ENTERSIZEMOVE, 0, 0, "enter size-move\r\n"},
        {WM_EXITSIZEMOVE, 0, 0, "exit size-move\r\n"},
        {WM_ACTIVATEAPP, 1, 0, "activate\r\n"},
        {WM_ACTIVATEAPP, 0, 0, "deactivate\r\n"},
        // Pointer-sized parameters arrive whole.
        {WM_USER + 5, 7, static_cast<LPARAM>(0x123456789ABLL), "message 1029 7 1250999896491\r\n"},
        {WM_USER + 6, static_cast<WPARAM>(0x100000000ULL), -2, "message 1030 4294967296 -2\r\n"},
        {WM_USER + 7, 0, static_cast<LPARAM>(0xFFFFFFFFLL), "message 1031 0 4294967295\r\n"},
        // Our own hover switches and timer go to no handler.
        {0x8291, 0, 0, ""},
        {0x8292, 0, 0, ""},
        {WM_TIMER, 100, 0, ""},
        {WM_TIMER, 101, 0, "message 275 101 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // Clearing seen first makes Saw report only this row's message.
        recorder.seen.clear();
        // SendMessageW runs the procedure before it returns, so the trace is complete when
        // TakeTrace reads it.
        SendMessageW(h, c.message, c.wParam, c.lParam);
        EXPECT_EQ(TakeTrace(), c.trace);
        EXPECT_TRUE(recorder.Saw(c.message)) << "the window's own procedure gets it too";
    }
}

// onMoving and onSizing get the drag edge and a rectangle object. After the handler, only edges
// set to integers are written back into the RECT that the message points at.
TEST_F(WindowEvents, DragHandlersChangeTheRectangleThroughItsIntegerEdges)
{
    HWND h = Child(0, 0, 50, 50);
    ASSERT_EQ(Run("w = Window(" + Text(h) + ");"
                  "w.onMoving = function (edge, r) {"
                  "  trace('moving ', edge, ' ', r.left, ',', r.top, ',', r.right, ',', r.bottom);"
                  "  r.left = 5; r.top = 'x'; r.right = 7.5; };"
                  "w.onSizing = function (edge, r) { r.bottom = r.bottom + 100; r.top = null; }; 0;"),
              "0");
    RECT rect{10, 20, 30, 40};
    SendMessageW(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
    // The edge is the wParam sent, here 0.
    EXPECT_EQ(TakeTrace(), "moving 0 10,20,30,40\r\n");
    EXPECT_EQ(rect.left, 5) << "an integer goes back";
    EXPECT_EQ(rect.top, 20) << "a string does not";
    EXPECT_EQ(rect.right, 30) << "a float does not";
    EXPECT_EQ(rect.bottom, 40);

    RECT sizing{1, 2, 3, 4};
    SendMessageW(h, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&sizing));
    // r.bottom + 100 is the integer 104 and is written back; r.top = null is dropped, so top stays
    // 2.
    EXPECT_EQ(sizing.bottom, 104);
    EXPECT_EQ(sizing.top, 2);
}

// close() asks onQueryClose first when it is set: a false or missing answer keeps the window, and
// a truthy answer lets onClose run and the window close. With no onQueryClose the window simply
// closes.
TEST_F(WindowEvents, QueryCloseDecidesWhetherTheWindowCloses)
{
    struct Case {
        const char* handlers;
        bool stays;
        const char* trace;
    };
    const Case cases[] = {
        {"", false, ""},
        {"w.onQueryClose = function () { trace('asked'); return false; };", true, "asked\r\n"},
        // No answer is no consent.
        {"w.onQueryClose = function () { };", true, ""},
        {"w.onQueryClose = function () { return 1; }; w.onClose = function () { trace('closing'); };", false,
         "closing\r\n"},
        {"w.onClose = function () { trace('closing'); };", false, "closing\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handlers);
        // A fresh child for each row, because rows that close the window destroy it.
        HWND h = Child(0, 0, 50, 50);
        ASSERT_EQ(Run("w = Window(" + Text(h) + ");" + c.handlers + " 0;"), "0");
        EXPECT_EQ(Run("w.close();"), "undefined");
        EXPECT_EQ(IsWindow(h) != FALSE, c.stays);
        EXPECT_EQ(TakeTrace(), c.trace);
        // Removes a window that stayed; for a handle already gone the call just fails.
        DestroyWindow(h);
    }
}

// For the main window, WM_CLOSE with an onClose handler runs the handler, keeps the window, puts
// back the earlier procedure and posts the shutdown message, and the script object still works
// afterwards.
TEST_F(WindowEvents, ClosingTheMainWindowHandsItToThePlayerShutdown)
{
    HWND h = frame.Handle();
    const WNDPROC original = ProcedureOf(h);
    ASSERT_EQ(Run("w = Window(" + Text(h) + "); w.onClose = function () { trace('closing'); }; 0;"), "0");
    ASSERT_NE(ProcedureOf(h), original);
    SendMessageW(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(TakeTrace(), "closing\r\n");
    EXPECT_TRUE(IsWindow(h)) << "WM_CLOSE is swallowed";
    EXPECT_EQ(ProcedureOf(h), original) << "the previous procedure is back";
    MSG msg;
    // The same number as both bounds makes PeekMessageW look for that one message, and PM_REMOVE
    // takes it out so it cannot reach later tests.
    EXPECT_TRUE(PeekMessageW(&msg, h, 0x8064, 0x8064, PM_REMOVE)) << "the shutdown message is posted";
    EXPECT_EQ(Run("w.caption = 'still usable'; w.caption;"), "\"still usable\"");
}

// With a function set, a right-button press calls it with this as an object for the handle, and
// the window's own procedure never gets the message.
TEST_F(WindowEvents, TheContextMenuHandlerTakesTheRightButton)
{
    RecorderWindow recorder(frame.Handle());
    HWND h = recorder.Handle();
    ASSERT_EQ(Run("w = Window(" + Text(h) + "); menu = function () { trace('menu ', this.handle == w.handle); }; 0;"),
              "0");
    // The handler is passed as the Value stored in the globals under the interned name "menu".
    ASSERT_TRUE(SetContextMenuHandler(ctx, h, ctx->globals[InternAtom(ctx, "menu")]));
    SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(TakeTrace(), "menu true\r\n");
    EXPECT_FALSE(recorder.Saw(WM_RBUTTONDOWN)) << "swallowed";

    ASSERT_TRUE(SetContextMenuHandler(ctx, h, Value::Null())) << "anything else clears it";
    SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(TakeTrace(), "");
    EXPECT_TRUE(recorder.Saw(WM_RBUTTONDOWN));

    // A handle that names no window is refused.
    EXPECT_FALSE(SetContextMenuHandler(ctx, reinterpret_cast<HWND>(12345), Value::Null()));
}

// A context-menu handler also works on a window that no script object was made for: it subclasses
// the window, and this.handle is that window.
TEST_F(WindowEvents, TheContextMenuHandlerSubclassesAWindowWithoutObjects)
{
    HWND h = Child(0, 0, 50, 50);
    const WNDPROC original = ProcedureOf(h);
    ASSERT_EQ(Run("menu = function () { trace('menu ', this.handle); }; 0;"), "0");
    ASSERT_TRUE(SetContextMenuHandler(ctx, h, ctx->globals[InternAtom(ctx, "menu")]));
    EXPECT_NE(ProcedureOf(h), original);
    SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(TakeTrace(), "menu " + Text(h) + "\r\n");
}

// A handler that throws has its error written to the trace output; the message still reaches the
// window's procedure, and later scripts still run.
TEST_F(WindowEvents, AFailingHandlerIsReportedAndTheMessageGoesOn)
{
    RecorderWindow recorder(frame.Handle());
    HWND h = recorder.Handle();
    ASSERT_EQ(Run("w = Window(" + Text(h) + "); w.onMessage = function () { throw 'bad'; }; 0;"), "0");
    // Drains the setup's trace output so only the failure's text is searched.
    TakeTrace();
    SendMessageW(h, WM_USER, 0, 0);
    EXPECT_NE(TakeTrace().find("bad"), std::string::npos) << "the failure is on the trace output";
    EXPECT_TRUE(recorder.Saw(WM_USER));
    EXPECT_EQ(Run("1 + 1;"), "2") << "the engine goes on";
}

// Each onMove writes left, which sends another WM_MOVE. The nesting stops after a while instead of
// overflowing the stack, so w.left = 1 returns with n already above 10.
TEST_F(WindowEvents, AHandlerThatMovesItsOwnWindowEndsInsteadOfOverflowing)
{
    HWND h = Child(0, 0, 50, 50);
    ASSERT_EQ(Run("w = Window(" + Text(h) + "); n = 0;"
                  "w.onMove = function (x, y) { n++; w.left = x + 1; }; w.left = 1; n > 10;"),
              "true");
}

// A handler's return value must not replace ctx->result, which still holds the last script's
// value.
TEST_F(WindowEvents, HandlersRunWithTheResultRegisterUntouched)
{
    HWND h = Child(0, 0, 50, 50);
    ASSERT_EQ(Run("w = Window(" + Text(h) + "); w.onMessage = function () { return 'handler'; }; 'script';"),
              "\"script\"");
    SendMessageW(h, WM_USER, 0, 0);
    EXPECT_EQ(Show(ctx->result), "\"script\"");
}

// Real cursor moves: the window captures the mouse while the cursor is over
// it, hovers every 500 ms, and lets go when the cursor leaves.
TEST_F(WindowEvents, HoverEventsFollowTheCursor)
{
    HWND h = frame.Handle();  // a top-level popup at the screen's corner, 400 x 300
    // Starting with the cursor well outside the frame and pumping first means the window holds no
    // capture when the handlers are set.
    SetCursorPos(700, 700);
    PumpFor(100);
    ASSERT_EQ(Run("w = Window(" + Text(h) + ");"
                  "w.onEnter = function () { trace('enter'); };"
                  "w.onHover = function () { trace('hover'); };"
                  "w.onLeave = function () { trace('leave'); }; 0;"),
              "0");
    TakeTrace();
    SetCursorPos(100, 100);
    // PumpUntil pumps messages until the check holds or the timeout in milliseconds runs out.
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == h; }, 3000)) << "the window captures the mouse";
    EXPECT_EQ(TakeTrace(), "enter\r\n");
    std::string trace;
    // The trace is gathered across pumps because the hover comes only after the 500 ms wait that
    // follows enter.
    ASSERT_TRUE(PumpUntil([&] { return (trace += TakeTrace()).find("hover") != std::string::npos; }, 3000));
    EXPECT_EQ(trace, "hover\r\n");

    SetCursorPos(700, 700);
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() != h; }, 3000)) << "the capture goes";
    EXPECT_EQ(TakeTrace(), "leave\r\n");
    // 700 ms is longer than one hover period, so a hover still running would show up.
    PumpFor(700);
    EXPECT_EQ(TakeTrace(), "") << "no hover once the cursor left";

    // Switched off, cursor moves start nothing.
    SendMessageW(h, 0x8291, 0, 0);
    SetCursorPos(120, 120);
    PumpFor(300);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(TakeTrace(), "");
    // The second number switches hover handling back on, and the next move into the frame captures
    // again.
    SendMessageW(h, 0x8292, 0, 0);
    SetCursorPos(130, 130);
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == h; }, 3000));
    EXPECT_EQ(TakeTrace(), "enter\r\n");
    SetCursorPos(700, 700);
    // Moves the cursor out and waits for the capture to go, so later tests do not start with it
    // held.
    PumpUntil([&] { return GetCapture() != h; }, 3000);
}

} // namespace
} // namespace zelph::test

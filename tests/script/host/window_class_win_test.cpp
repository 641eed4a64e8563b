// The Window class as scripts see it: objects for handles, the properties and
// methods on a live window, and the functions other host classes use.
#include "tests/script/host/window_test_frame_win.h"

#include "script/host/window_object_win.h"

#include <algorithm>
#include <string>

namespace zelph::test {
namespace {

using WindowClass = WindowTest;

// Window() gives the same object with or without new, and its handle reads back as the number
// passed in. An integer that names no window, zero, a string, a float and a missing argument all
// give null.
TEST_F(WindowClass, ObjectsStandForWindowHandlesOnly)
{
    // Text turns a handle into the number a script writes, so the same text can be put into
    // scripts and compared with what they print.
    const std::string h = Text(frame.Handle());
    EXPECT_EQ(Run("Window(" + h + ").handle;"), h);
    EXPECT_EQ(Run("new Window(" + h + ").handle;"), h);
    EXPECT_EQ(Run("Window(" + h + ").toString();"), "\"[object Window]\"");
    EXPECT_EQ(Run("Window(12345);"), "null");
    EXPECT_EQ(Run("Window(0);"), "null");
    EXPECT_EQ(Run("Window(\"" + h + "\");"), "null") << "a string is no handle";
    EXPECT_EQ(Run("Window(" + h + ".0);"), "null") << "a float is no handle";
    EXPECT_EQ(Run("Window();"), "null");
}

// MakeWindowObject and WindowObjectHandle are the C++ side of the class. A plain integer and a
// native object of another class are both refused.
TEST_F(WindowClass, OtherHostClassesMakeAndReadObjects)
{
    HWND child = Child(10, 10, 50, 20);
    Value made = MakeWindowObject(ctx, child);
    ASSERT_EQ(made.tag, kNative);
    HWND back = nullptr;
    EXPECT_TRUE(WindowObjectHandle(made, &back));
    EXPECT_EQ(back, child);
    // The window's procedure now differs from its class's procedure, which shows that making the
    // object replaced it.
    EXPECT_NE(ProcedureOf(child), reinterpret_cast<WNDPROC>(GetClassLongPtrW(child, GCLP_WNDPROC)))
        << "the first object subclasses its window";

    // Script Window(0) gives null, but the C++ maker gives an object for a null handle, and that
    // object reads back as null.
    Value none = MakeWindowObject(ctx, nullptr);
    ASSERT_EQ(none.tag, kNative) << "handle 0 gives an object on which everything does nothing";
    EXPECT_TRUE(WindowObjectHandle(none, &back));
    EXPECT_EQ(back, nullptr);

    EXPECT_FALSE(WindowObjectHandle(Value::Integer(5), &back));
    // Run leaves the global Encryption value in ctx->result, so the next line tests a native value
    // that belongs to another host class.
    ASSERT_EQ(Run("Encryption;"), "native");
    EXPECT_FALSE(WindowObjectHandle(ctx->result, &back)) << "a native object of another class";
}

} // namespace
} // namespace zelph::test

namespace zelph::test {
namespace {

// The rectangle of a window in its parent's client area, as "l,t,r,b".
std::string EdgesOf(HWND window)
{
    // RectInParent gives client coordinates of the parent, so a child's numbers match what a
    // script wrote to it.
    RECT r = WindowTest::RectInParent(window);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A top-level popup of the given size at the screen's corner, not activated.
HWND Popup(int width, int height)
{
    // With no parent this is a top-level window at the screen's corner. WS_EX_TOOLWINDOW and
    // SW_SHOWNOACTIVATE keep it from taking activation from the frame.
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"popup", WS_POPUP, 0, 0, width, height, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    return popup;
}

// The screen's work area in screen coordinates, which the center and fly expectations below are
// measured against.
RECT WorkArea()
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Writing left or top moves that edge and keeps the right or bottom edge, so the size changes. For
// example, left = 50 from 100 with right 400 gives width 350. Writing width or height moves only
// the right or bottom edge, and values that are not integers are ignored.
TEST_F(WindowClass, EdgeWritesMoveOneEdgeAndKeepTheOpposite)
{
    // A script run on w, and the child's edges afterwards as "l,t,r,b". The move rows show that
    // move takes edges (left, top, right, bottom) and skips any argument that is not an integer.
    struct Case {
        const char* script;
        const char* edges;
    };
    // A child 300 x 40 at (100, 10).
    const Case cases[] = {
        {"w.left = 50;", "50,10,400,50"},
        {"w.width = 200;", "100,10,300,50"},
        {"w.top = 5;", "100,5,400,50"},
        {"w.height = 10;", "100,10,400,20"},
        {"w.left = 50.5; w.top = '5'; w.width = null; w.height = true;", "100,10,400,50"},
        {"w.move(1, 2);", "1,2,400,50"},
        {"w.move(1, 2, 3, 4);", "1,2,3,4"},
        {"w.move(undefined, 2, 'x', 60);", "100,2,400,60"},
        {"w.move();", "100,10,400,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh child for each row, so every script starts from 100,10,300,40 and no row affects
        // another.
        HWND h = Child(100, 10, 300, 40);
        // Reading all four properties first checks that they report the child's place in its
        // parent before any write.
        EXPECT_EQ(Run("w = Window(" + Text(h) + "); '' + w.left + ',' + w.top + ',' + w.width + ',' + w.height;"),
                  "\"100,10,300,40\"");
        // Each row's script gives the same result when run twice, so comparing two runs checks
        // only that neither fails; the second run leaves the edges where the first put them.
        EXPECT_EQ(Run(c.script), Run(c.script)) << "no failure";
        EXPECT_EQ(EdgesOf(h), c.edges);
        DestroyWindow(h);
    }
    // The frame sits at the screen's corner, so a top-level window's left and top read 0 in screen
    // coordinates.
    EXPECT_EQ(Run("f = Window(" + Text(frame.Handle()) + "); '' + f.left + ',' + f.top + ',' + f.width;"),
              "\"0,0,400\"")
        << "a top-level window in screen coordinates";
}

TEST_F(WindowClass, TextStateAndStyleProperties)
{
    HWND h = Child(10, 10, 100, 20);
    const std::string w = "w = Window(" + Text(h) + ");";
    // The class name is narrowed one unit at a time, which only holds for an ASCII name, to build
    // the quoted string the script should print.
    wchar_t className[256];
    GetClassNameW(h, className, 256);
    std::string expectedClass = "\"";
    for (const wchar_t* c = className; *c; ++c)
        expectedClass += static_cast<char>(*c);
    expectedClass += "\"";

    EXPECT_EQ(Run(w + "w.caption;"), "\"child\"");
    // Assigning a number stores its string form.
    EXPECT_EQ(Run(w + "w.caption = 42; w.caption;"), "\"42\"");
    EXPECT_EQ(Run(w + "w.caption = 'z\\u00e9'; w.caption;"), "\"z\\u00E9\"");
    EXPECT_EQ(Run(w + "w.className;"), expectedClass);
    // Writes to className and handle are dropped without an error, and the old class name still
    // reads back.
    EXPECT_EQ(Run(w + "w.className = 'x'; w.handle = 5; w.className;"), expectedClass) << "read-only";
    EXPECT_EQ(Run(w + "w.handle;"), Text(h));

    EXPECT_EQ(Run(w + "w.visible;"), "true");
    EXPECT_EQ(Run(w + "w.hide(); w.visible;"), "false");
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(Run(w + "w.visible = true; w.visible;"), "false") << "read-only";
    EXPECT_EQ(Run(w + "w.show(); w.visible;"), "true");

    // enable follows truthiness: 0 disables the window and a non-empty string enables it again.
    EXPECT_EQ(Run(w + "w.enable = 0; w.enable;"), "false");
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_EQ(Run(w + "w.enable = 'yes'; w.enable;"), "true");

    // modifyStyle(remove, add): the first argument clears bits and the second sets them. '8388608'
    // is the same border bit written in decimal, and it is converted.
    EXPECT_EQ(Run(w + "w.modifyStyle(0, 0x00800000); 0;"), "0");
    EXPECT_TRUE(GetWindowLongW(h, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(Run(w + "w.modifyStyle('8388608', 0); 0;"), "0") << "any type converts";
    EXPECT_FALSE(GetWindowLongW(h, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ(Run(w + "w.modifyStyleEx(0, 0x20); 0;"), "0");
    EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    // With a single argument, modifyStyleEx only clears the given bits.
    EXPECT_EQ(Run(w + "w.modifyStyleEx(0x20); 0;"), "0");
    EXPECT_FALSE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TRANSPARENT);

    EXPECT_EQ(Run(w + "w.update();"), "true");
    // animate needs integer time and flags; a string time makes it return false without acting,
    // while $AW_HIDE hides the child.
    EXPECT_EQ(Run(w + "w.animate('10', 1);"), "false") << "not integers";
    EXPECT_EQ(Run(w + "w.animate(10, $AW_HIDE);"), "true");
    EXPECT_FALSE(IsWindowVisible(h));
}

// windowState takes a name in any case or the show numbers 3 and 6. An unknown name, 0, null or
// the float 3.0 all leave the window normal, and the name read back agrees with IsZoomed and
// IsIconic.
TEST_F(WindowClass, WindowStateShowsWithTheNamedOrNumberedCommand)
{
    struct Case {
        const char* value;
        const char* state;
    };
    const Case cases[] = {
        {"'MAXIMIZED'", "maximized"}, {"'big'", "normal"},  {"'Minimized'", "minimized"},
        {"3", "maximized"},           {"6", "minimized"},   {"0", "normal"},
        {"'normal'", "normal"},       {"null", "normal"},   {"3.0", "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        HWND h = Child(10, 10, 100, 20);
        EXPECT_EQ(Run("w = Window(" + Text(h) + "); w.windowState = " + c.value + "; w.windowState;"),
                  std::string("\"") + c.state + "\"");
        // The comparison with FALSE turns the BOOL into a bool before it is matched against the
        // expected state.
        EXPECT_EQ(IsZoomed(h) != FALSE, std::string(c.state) == "maximized");
        EXPECT_EQ(IsIconic(h) != FALSE, std::string(c.state) == "minimized");
        DestroyWindow(h);
    }
}

// parent gives a Window object. Assigning anything other than a Window object leaves the parent
// unchanged, while assigning one re-parents the window, as GetParent confirms.
TEST_F(WindowClass, ParentIsAWindowObjectAndTakesOne)
{
    HWND a = Child(0, 0, 100, 100);
    HWND b = Child(0, 0, 10, 10);
    const std::string w = "a = Window(" + Text(a) + "); b = Window(" + Text(b) + ");";
    EXPECT_EQ(Run(w + "b.parent.handle;"), Text(frame.Handle()));
    // A top-level window's parent is the handle-0 object, whose handle reads as undefined rather
    // than as null.
    EXPECT_EQ(Run(w + "f = Window(" + Text(frame.Handle()) + ").parent; '' + f + ' ' + f.handle;"),
              "\"[object Window] undefined\"")
        << "a top-level window's parent is an object for handle 0";
    EXPECT_EQ(Run(w + "b.parent = 5; b.parent = 'x'; b.parent.handle;"), Text(frame.Handle()));
    EXPECT_EQ(Run(w + "b.parent = a; b.parent.handle;"), Text(a));
    EXPECT_EQ(GetParent(b), a);
}

// Every object for a handle shares one record of handlers, so a handler set through a reads back
// through b. Only a function replaces a handler, so 5 and null leave f in place.
TEST_F(WindowClass, HandlersAreSharedAndOnlyFunctionsReplaceThem)
{
    HWND h = Child(0, 0, 10, 10);
    const std::string w = "a = Window(" + Text(h) + "); b = Window(" + Text(h) + ");";
    EXPECT_EQ(Run(w + "a.onMove;"), "null");
    EXPECT_EQ(Run(w + "f = function () { }; a.onMove = f; a.onMove = 5; a.onMove = null; a.onMove == f;"), "true");
    EXPECT_EQ(Run("b.onMove == f;"), "true") << "one record for the handle";
    // c is made after a, so it is the newest object for the handle; the handler set through a runs
    // with this bound to c.
    EXPECT_EQ(Run("c = Window(" + Text(h) + "); a.onMove = function () { trace(this == c, ' ', this == a); }; 0;"),
              "0");
    // SendMessageW runs the subclassed procedure on this thread, so onMove has traced before the
    // call returns.
    SendMessageW(h, WM_MOVE, 0, 0);
    EXPECT_EQ(TakeTrace(), "true false\r\n") << "handlers run with the newest object";
}

// The system's AW_ animation flag values, which scripts read as globals prefixed with $.
TEST_F(WindowClass, AnimateFlagsAreGlobals)
{
    EXPECT_EQ(Run("'' + $AW_HOR_POSITIVE + ' ' + $AW_HOR_NEGATIVE + ' ' + $AW_VER_POSITIVE + ' ' + $AW_VER_NEGATIVE"
                  " + ' ' + $AW_CENTER + ' ' + $AW_HIDE + ' ' + $AW_ACTIVATE + ' ' + $AW_SLIDE + ' ' + $AW_BLEND;"),
              "\"1 2 4 8 16 65536 131072 262144 524288\"");
}

// A child is centred in its parent's client area: 100 x 50 in the 400 x 300 frame lands at (150,
// 125). A top-level popup is centred in the work area instead.
TEST_F(WindowClass, CenterPutsAChildInTheMiddleOfItsParent)
{
    HWND h = Child(0, 0, 100, 50);
    EXPECT_EQ(Run("Window(" + Text(h) + ").center();"), "undefined");
    EXPECT_EQ(EdgesOf(h), "150,125,250,175");

    HWND popup = Popup(100, 50);
    EXPECT_EQ(Run("Window(" + Text(popup) + ").center();"), "undefined");
    RECT work = WorkArea(), r;
    GetWindowRect(popup, &r);
    // The work area's midpoint by integer halving, less half the popup's size; for an area from 0
    // to 1280 that gives 640 - 50 = 590.
    EXPECT_EQ(r.left, (work.left + work.right) / 2 - 50);
    EXPECT_EQ(r.top, (work.top + work.bottom) / 2 - 25);
    DestroyWindow(popup);
}

// Each placement of the mover shows in the window's WM_MOVE.
TEST_F(WindowClass, FlySlidesAWindowInFromTheEdgeOnePixelAtATime)
{
    const RECT work = WorkArea();
    // A delay of 0 and a delay of 1 must give the same placements and count.
    for (int delay : {0, 1}) {
        SCOPED_TRACE(delay);
        HWND popup = Popup(100, 50);
        // fly(0, 0, true, delay) slides in horizontally at the bottom-right corner. A
        // 100-pixel-wide popup takes 100 steps plus its start, so 101 WM_MOVE calls. The handler
        // records only the first two moves and those left of work.right - 98, which are the last
        // two placements.
        ASSERT_EQ(Run("w = Window(" + Text(popup) + "); moves = 0; xs = '';"
                      "w.onMove = function (x, y) { moves++; if (moves <= 2 || x < " +
                      std::to_string(work.right - 98) + ") xs += x + ':' + y + ' '; };"
                      "w.fly(0, 0, true, " +
                      std::to_string(delay) + "); moves;"),
                  "101");
        // The popup's bottom edge sits on the work area's bottom, so every placement has y =
        // bottom - 50.
        const std::string y = std::to_string(work.bottom - 50);
        EXPECT_EQ(Run("xs;"), "\"" + std::to_string(work.right) + ":" + y + " " + std::to_string(work.right - 1) +
                                  ":" + y + " " + std::to_string(work.right - 99) + ":" + y + " " +
                                  std::to_string(work.right - 100) + ":" + y + " \"");
        RECT r;
        GetWindowRect(popup, &r);
        EXPECT_EQ(r.left, work.right - 100);
        EXPECT_EQ(r.top, work.bottom - 50);
        DestroyWindow(popup);
    }
}

// fly(2, 1, false, 0) leaves the top-left corner upward and ends one window height above the work
// area. fly2 goes from its first point to its second.
TEST_F(WindowClass, FlyOutwardAndFly2EndWhereTheirWaysEnd)
{
    const RECT work = WorkArea();
    HWND popup = Popup(100, 50);
    RECT r;
    EXPECT_EQ(Run("w = Window(" + Text(popup) + "); w.fly(2, 1, false, 0);"), "undefined");
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.top, work.top - 50);

    EXPECT_EQ(Run("w.fly2(0, 0, 10, 5, 0);"), "undefined");
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    // Three arguments, or a string among the four, fail fly2's check, so the popup stays at (10,
    // 5).
    EXPECT_EQ(Run("w.fly2(0, 0, 20); w.fly2(0, 0, 20, 'x', 0);"), "undefined");
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, 10) << "fly2 needs four integers";
    DestroyWindow(popup);
}

// The handles of an array of Window objects, as "h,h,".
std::string HandlesScript(const std::string& array)
{
    // Reading a.length and a[i].handle checks that the result is a script array of Window objects.
    return "a = " + array + "; s = ''; for (i = 0; i < a.length; i++) s += a[i].handle + ','; s;";
}

// Callback for EnumChildWindows and EnumWindows: it appends each handle's text and a comma to the
// std::string passed in LPARAM, and returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectHandle(HWND window, LPARAM found)
{
    *reinterpret_cast<std::string*>(found) += WindowTest::Text(window) + ",";
    return TRUE;
}

// getChildren lists every descendant, not only direct children, in EnumChildWindows order. Here
// that is two children of the frame and one grandchild.
TEST_F(WindowClass, ChildrenAreEveryDescendantInEnumerationOrder)
{
    HWND a = Child(0, 0, 100, 100);
    HWND grandchild = Child(0, 0, 10, 10, a);
    Child(50, 50, 10, 10);
    std::string expected;
    EnumChildWindows(frame.Handle(), CollectHandle, reinterpret_cast<LPARAM>(&expected));
    // Makes sure the frame has exactly these three descendants, so a leftover window cannot hide a
    // wrong count.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), ','), 3);
    EXPECT_EQ(Run(HandlesScript("Window(" + Text(frame.Handle()) + ").getChildren()")), "\"" + expected + "\"");
    // Called on a with arguments 1 and 2, the list still holds just a's one child.
    EXPECT_EQ(Run(HandlesScript("Window(" + Text(a) + ").getChildren(1, 2)")), "\"" + Text(grandchild) + ",\"");
}

// find matches class name and caption, and an argument that is not a string matches anything.
// getWindowsByName compares titles without regard to case, and a missing or empty name lists every
// top-level window.
TEST_F(WindowClass, FindAndGetWindowsByNameLookAtTopLevelWindows)
{
    // A caption only the frame has, so the title lookups can find no other window.
    SetWindowTextW(frame.Handle(), L"Zelph Window Frame");
    const std::string f = Text(frame.Handle());
    EXPECT_EQ(Run("Window.find('ZelphTestFrame').handle;"), f);
    EXPECT_EQ(Run("Window.find(null, 'Zelph Window Frame').handle;"), f);
    EXPECT_EQ(Run("Window.find(5, 'Zelph Window Frame').handle;"), f) << "a non-string matches anything";
    EXPECT_EQ(Run("Window.find('ZelphTestFrame', 'Zelph Window Frame').handle;"), f);
    // Methods on the handle-0 object do nothing and return undefined.
    EXPECT_EQ(Run("w = Window.find('ZelphTestFrame', 'other title'); '' + w + ' ' + w.handle + ' ' + w.show();"),
              "\"[object Window] undefined undefined\"")
        << "nothing found: an object for handle 0";

    EXPECT_EQ(Run(HandlesScript("Window.getWindowsByName('zelph WINDOW frame')")), "\"" + f + ",\"");
    EXPECT_EQ(Run(HandlesScript("Window.getWindowsByName('no such title here')")), "\"\"");
    for (const char* all : {"Window.getWindowsByName()", "Window.getWindowsByName('')"}) {
        SCOPED_TRACE(all);
        std::string everything;
        // The system's list is taken just before each script call, so both lists see the same set
        // of windows.
        EnumWindows(CollectHandle, reinterpret_cast<LPARAM>(&everything));
        EXPECT_EQ(Run(HandlesScript(all)), "\"" + everything + "\"");
    }
}

// Window.create makes a visible 200 x 20 child at 0,0 in the app's main window with an empty
// caption. An unknown class, a non-string or no argument gives null.
TEST_F(WindowClass, CreateMakesAVisibleChildOfTheMainWindow)
{
    // A printed undefined starts with "u", so any other first character means a handle came back.
    ASSERT_EQ(Run("w = Window.create('STATIC'); w.handle;").substr(0, 1) != "u", true);
    HWND h = HandleOf(ctx->result);
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(GetParent(h), frame.Handle());
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(EdgesOf(h), "0,0,200,20");
    EXPECT_EQ(Run("w.caption;"), "\"\"");
    EXPECT_EQ(Run("Window.create('NoSuchWindowClass');"), "null");
    EXPECT_EQ(Run("Window.create(5);"), "null");
    EXPECT_EQ(Run("Window.create();"), "null");
    // With app.mainWindow cleared there is no parent for the new window, so create gives null.
    app.mainWindow = nullptr;
    EXPECT_EQ(Run("Window.create('STATIC');"), "null") << "no main window to put it in";
}

} // namespace
} // namespace zelph::test

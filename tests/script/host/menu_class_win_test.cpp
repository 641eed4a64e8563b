// Menu on the real system: a pop-up answers with the item a person picks (keys
// and clicks through xdotool) or null when dismissed, accelerators read from
// the captions send their command to onCommand, packaged definitions load,
// and handles go with their objects (menu bars detached first, pop-ups that
// other objects own kept).
#include "tests/script/host/modal_driver_win.h"
#include "tests/support/host_engine_win.h"
#include "tests/support/icon_file.h"
#include "tests/support/test_windows_win.h"
#include "tests/support/xdotool_win.h"

#include "menus/menu_support_win.h"
#include "script/host/menu_class_win.h"
#include "script/host/menu_command_map.h"
#include "script/host/menu_definition.h"
#include "script/vm/collector.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zelph::test {
namespace {

constexpr wchar_t kOwnerClass[] = L"ZelphMenuTestOwner";

// The player window's part: script menu commands go to the Menu class.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    if (message == WM_COMMAND) {
        if (auto* ctx = *reinterpret_cast<Context**>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            DispatchMenuCommand(ctx, LOWORD(wParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The example of the class's documentation: two items and a separator.
constexpr char kExample[] =
    "m = new Menu(); m.createPopupMenu(); m.appendItem(\"open\", \"Open\\tCTRL+O\"); m.appendItem();"
    "m.appendItem(\"quit\", \"Quit\");";

class MenuTest : public HostEngineTest {
protected:
    MenuTest()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kOwnerClass;
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, kOwnerClass, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleW(nullptr), &ctx);
        app.mainWindow = owner;
    }
    ~MenuTest() override
    {
        CloseContext();  // finalizers first, while the window is there
        DestroyWindow(owner);
    }

    void CollectNow() { Collect(ctx); }

    // The keyboard's focus on the owner, from the display's side.
    bool FocusOwner()
    {
        const unsigned long x = XWindowOf(owner);
        return x && Xdotool("windowfocus --sync " + std::to_string(x));
    }

    HWND owner = nullptr;
};

// A menu window of the process that is on screen, or null.
HWND OpenMenuWindow()
{
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        if (IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

// While the test's thread sits in the menu's loop: waits for the menu, acts
// on it once, and from then on closes it if it is still open (so no test can
// hang in a menu).
class MenuDriver {
public:
    explicit MenuDriver(HWND owner, std::function<bool(HWND)> action)
        : owner_(owner), action_(std::move(action)), thread_([this] { Run(); })
    {
    }
    ~MenuDriver() { Stop(); }
    // Ends the driver (the menu is closed); its findings are final after it.
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool Acted() const { return acted_; }
    bool Forced() const { return forced_; }

private:
    void Run()
    {
        HWND menu = nullptr;
        WaitFor([&] { return (menu = OpenMenuWindow()) != nullptr || stop_; }, 10000);
        if (menu) {
            Sleep(100);  // the menu takes its input once it is up
            acted_ = action_(menu) && WaitGone(menu, 3000);
        }
        while (!stop_) {
            if (HWND open = OpenMenuWindow()) {
                forced_ = true;
                PostMessageW(owner_, WM_CANCELMODE, 0, 0);
                PostMessageW(open, WM_KEYDOWN, VK_ESCAPE, 0);
            }
            Sleep(100);
        }
    }

    HWND owner_;
    std::function<bool(HWND)> action_;
    std::atomic<bool> stop_{false}, acted_{false}, forced_{false};
    std::thread thread_;
};

// The screen rectangle of an item of the menu shown in the window.
RECT ItemRect(HWND menuWindow, int position)
{
    RECT r{};
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    GetMenuItemRect(nullptr, menu, position, &r);
    return r;
}

TEST_F(MenuTest, ShowGivesTheItemPickedByInputOrNull)
{
    struct Case {
        const char* what;
        std::function<bool(HWND)> input;
        const char* result;
    } cases[] = {
        {"first item by keys", [](HWND) { return Xdotool("key Down Return"); }, "\"open\""},
        {"last item by keys", [](HWND) { return Xdotool("key Down Down Return"); }, "\"quit\""},
        {"dismissed", [](HWND) { return Xdotool("key Escape"); }, "null"},
        {"clicked", [](HWND menu) {
             const RECT r = ItemRect(menu, 2);
             return r.right > r.left && Xdotool("mousemove --sync " + std::to_string((r.left + r.right) / 2) + " " +
                                                std::to_string((r.top + r.bottom) / 2) + " click 1");
         }, "\"quit\""},
    };
    ASSERT_EQ(Run(kExample), "true");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FocusOwner()) << "no xdotool relay";
        std::string result;
        bool acted = false, forced = false;
        {
            MenuDriver driver(owner, c.input);
            result = Run("m.show(20, 20)");
            driver.Stop();
            acted = driver.Acted();
            forced = driver.Forced();
        }
        EXPECT_TRUE(acted) << "the input did not close the menu";
        EXPECT_FALSE(forced);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(MenuTest, AMenuBeingShownStaysWhileTimersRunScripts)
{
    ASSERT_EQ(Run(std::string(kExample) +
                  "tries = []; function tick() { tries.push(m.createPopupMenu()); }"
                  "t = Application.setInterval(tick, 30); 0"),
              "0");
    ASSERT_TRUE(FocusOwner()) << "no xdotool relay";
    std::string result;
    {
        MenuDriver driver(owner, [](HWND) {
            Sleep(300);
            return Xdotool("key Down Return");
        });
        result = Run("m.show(20, 20)");
        driver.Stop();
        EXPECT_TRUE(driver.Acted());
    }
    EXPECT_EQ(result, "\"open\"");
    Run("Application.clearInterval(t)");
    EXPECT_NE(Run("tries.length"), "0") << "no timer ran while the menu was open";
    EXPECT_EQ(Run("tries.join().indexOf(\"true\")"), "-1") << Run("tries.join()");
    EXPECT_EQ(Run("m.createPopupMenu()"), "true");
}

TEST_F(MenuTest, ShowWithoutAMenuOrOwnerGivesNull)
{
    EXPECT_EQ(Run("new Menu().show()"), "null");
    app.mainWindow = nullptr;
    EXPECT_EQ(Run(std::string(kExample) + "m.show(1, 1)"), "null");
}

// Pumps the thread's messages as the application does: the scripts'
// accelerators first.
void PumpWithAccelerators(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done() && GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateMenuAccelerators(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

TEST_F(MenuTest, AcceleratorFromTheCaptionReachesOnCommand)
{
    ASSERT_EQ(Run(std::string(kExample) +
                  "got = null; Menu.onCommand = function (name) { got = name; self = this == Menu; };"
                  "m.enableAccel = true; true"),
              "true");
    ctx->gcStress = true;  // the handler lives on the class alone
    ASSERT_TRUE(FocusOwner()) << "no xdotool relay";
    ASSERT_TRUE(Xdotool("key ctrl+o"));
    PumpWithAccelerators([&] { return Run("got") != "null"; }, 3000);
    EXPECT_EQ(Run("got"), "\"open\"");
    EXPECT_EQ(Run("self"), "true");
    EXPECT_GT(app.runsBegun, 0);
    EXPECT_EQ(app.runsBegun, app.runsEnded);

    // Switched off, the keys are only keys.
    ASSERT_EQ(Run("got = null; m.enableAccel = false; Menu.enableAccel = true; got"), "null");
    ASSERT_TRUE(Xdotool("key ctrl+o"));
    PumpWithAccelerators([] { return false; }, 500);
    EXPECT_EQ(Run("got"), "null");
}

TEST_F(MenuTest, NamesWithTheSameHashStartGetIdentifiers191Apart)
{
    ASSERT_EQ(Run("m = new Menu(); m.createMenu(); m.appendItem(\"open\", \"Open\");"
                  "m.appendItem(\"ab\", \"AB\"); m.setMenu()"),
              "true");
    HMENU bar = GetMenu(owner);
    ASSERT_NE(bar, nullptr);
    const UINT open = GetMenuItemID(bar, 0);
    EXPECT_EQ(open, MenuNameHash("open") % 191 + 47000);
    EXPECT_EQ(GetMenuItemID(bar, 1), open + 191);

    // A command of the main window comes back as the item's name; other
    // identifiers call nothing.
    ASSERT_EQ(Run("got = []; Menu.onCommand = function (name) { got.push(name); }; 0"), "0");
    SendMessageW(owner, WM_COMMAND, open + 191, 0);
    SendMessageW(owner, WM_COMMAND, 47001, 0);
    SendMessageW(owner, WM_COMMAND, 100, 0);
    EXPECT_EQ(Run("got.join()"), "\"ab\"");

    // The bar goes from the window before it is destroyed with its object.
    ASSERT_EQ(Run("m = null; 0"), "0");
    CollectNow();
    EXPECT_EQ(GetMenu(owner), nullptr);
    EXPECT_FALSE(IsMenu(bar));
}

MenuDefinition FileMenu()
{
    MenuDefinition d;
    MenuItemDefinition file{kMenuItemPopup, "file", "&File", "", {}};
    file.items.push_back({0, "open", "&Open\tCTRL+O", "", {}});
    file.items.push_back({kMenuItemSeparator, "", "", "", {}});
    file.items.push_back({kMenuItemDefault | kMenuItemChecked, "quit", "&Quit", "", {}});
    d.items.push_back(file);
    d.items.push_back({kMenuItemGrayed, "help", "Help", "", {}});
    return d;
}

TEST_F(MenuTest, PackagedDefinitionLoadsAsMenuBar)
{
    app.packagedResources[{"MAIN", "MENUS"}] = WriteMenuDefinition(FileMenu());
    Bytes damaged = WriteMenuDefinition(FileMenu());
    damaged.resize(damaged.size() - 3);
    app.packagedResources[{"BROKEN", "MENUS"}] = damaged;

    ASSERT_EQ(Run("m = new Menu(); r = [m.load(\"MAIN\")]; r.push(m.setMenu()); r.join()"), "\"true,true\"");
    HMENU bar = GetMenu(owner);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuDefaultItem(file, TRUE, 0), 2u);
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(GetMenuItemID(file, 0), MenuNameHash("open") % 191 + 47000);

    // Failures keep the menu there was.
    EXPECT_EQ(Run("[m.load(\"NONE\"), m.load(\"BROKEN\"), m.load(), m.load(5)].join()"),
              "\"false,false,false,false\"");  // all fail, in any order
    EXPECT_EQ(GetMenu(owner), bar);
    EXPECT_TRUE(IsMenu(bar));

    // A pop-up's object borrows its menu: dropping it leaves the bar whole.
    EXPECT_EQ(Run("s = m.getSubMenu(0); s == null"), "false");
    for (const char* none : {"m.getSubMenu(1)", "m.getSubMenu(9)", "m.getSubMenu()", "m.getSubMenu(\"0\")"})
        EXPECT_EQ(Run(none), "null") << none;
    ASSERT_EQ(Run("s.appendItem(\"more\", \"More\")"), "true");
    ASSERT_EQ(Run("s = null; 0"), "0");
    CollectNow();
    EXPECT_TRUE(IsMenu(file));
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemCount(file), 4);
}

TEST_F(MenuTest, PopupsOfOtherObjectsOutliveTheirParent)
{
    struct Case {
        const char* dropFirst;
        const char* dropSecond;
        bool popupAfterFirst;
    } cases[] = {
        {"p = null", "s = null", true},   // the pop-up's object still holds it
        {"s = null", "p = null", true},   // the parent still holds it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropFirst);
        ASSERT_EQ(Run("p = new Menu(); p.createMenu(); s = new Menu(); s.createPopupMenu();"
                      "s.appendItem(\"a\", \"A\"); r = [p.appendItem(s, \"Sub\")]; r.push(s.appendItem(p, \"Loop\"));"
                      "r.push(s.appendItem(s, \"Self\")); r.push(p.setMenu()); r.join()"),
                  "\"true,false,false,true\"");
        HMENU bar = GetMenu(owner);
        HMENU popup = GetSubMenu(bar, 0);
        ASSERT_NE(popup, nullptr);
        Run(std::string(c.dropFirst) + "; 0");
        CollectNow();
        EXPECT_EQ(IsMenu(popup) != FALSE, c.popupAfterFirst);
        Run(std::string(c.dropSecond) + "; 0");
        CollectNow();
        EXPECT_FALSE(IsMenu(popup));
        EXPECT_FALSE(IsMenu(bar));
        EXPECT_EQ(GetMenu(owner), nullptr);
    }
}

TEST_F(MenuTest, ThousandDroppedMenusLeaveNoHandles)
{
    std::vector<HMENU> made;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Run("m = new Menu(); m.createMenu(); m.appendItem(\"x\", \"X\"); m.appendItem(\"x\", \"Y\");"
                      "m.enableAccel = true; m.setMenu()"),
                  "true");
        made.push_back(GetMenu(owner));
    }
    ASSERT_EQ(Run("m = null; 0"), "0");
    CollectNow();
    int alive = 0;
    for (HMENU h : made)
        alive += IsMenu(h) ? 1 : 0;
    EXPECT_EQ(alive, 0);
    // The identifiers went with the menus: "x" starts at its own again.
    ASSERT_EQ(Run("m = new Menu(); m.createMenu(); m.appendItem(\"x\", \"X\"); m.setMenu()"), "true");
    EXPECT_EQ(GetMenuItemID(GetMenu(owner), 0), MenuNameHash("x") % 191 + 47000);
}

TEST_F(MenuTest, ItemIconsComeFromAttachmentsAndGoWithTheirItems)
{
    const std::filesystem::path icon = std::filesystem::temp_directory_path() / "zelph_menu_test.ico";
    WriteIconFile(icon);
    app.attachments["open.ico"] = icon.string();
    app.packagedResources[{"MAIN", "MENUS"}] = WriteMenuDefinition(
        MenuDefinition{{{0, "open", "Open", "open.ico", {}}, {0, "plain", "Plain", "", {}}}});
    ASSERT_EQ(Run("m = new Menu(); m.load(\"MAIN\")"), "true");
    ASSERT_EQ(Run("m.setMenu()"), "true");
    HMENU bar = GetMenu(owner);
    const int open = static_cast<int>(GetMenuItemID(bar, 0));
    const int plain = static_cast<int>(GetMenuItemID(bar, 1));
    ICONINFO info{};
    ASSERT_NE(MenuCommandIcon(open), nullptr);
    ASSERT_TRUE(GetIconInfo(MenuCommandIcon(open), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(MenuCommandIcon(plain), nullptr);

    // A script's item names its icon the same way; a missing file gives none.
    ASSERT_EQ(Run("p = new Menu(); p.createPopupMenu(); p.appendItem(\"x\", \"X\", \"open.ico\") &&"
                  "p.appendItem(\"y\", \"Y\", \"gone.ico\")"),
              "true");

    ASSERT_EQ(Run("m = null; 0"), "0");
    CollectNow();
    EXPECT_EQ(MenuCommandIcon(open), nullptr);
    std::error_code ignored;
    std::filesystem::remove(icon, ignored);
}

// The owner window draws its menus flat, as the player window does: the
// application hands the Menu class's icons, bars and captions to the flat menus.
class FlatMenuTest : public MenuTest {
protected:
    FlatMenuTest()
    {
        supported = menus::InitMenuSupport();
        menus::EnableMenuStyle(owner, true);
        app.menuIcon = [this](UINT command, HICON icon) {
            if (icon) {
                shown[command] = icon;
            } else {
                auto it = shown.find(command);
                withdrawn.push_back({command, it != shown.end() && IconAlive(it->second)});
                if (it != shown.end())
                    shown.erase(it);
            }
            menus::SetItemIcon(command, icon);
        };
        app.menuBarChanged = [this](HWND window) {
            ++barChanges;
            menus::PrepareMenuBar(window);
        };
        app.menuItemCaption = [](HMENU menu, int position) { return menus::ItemCaption(menu, position); };
    }
    ~FlatMenuTest() override
    {
        CloseContext();  // the class's end withdraws its icons
        app.menuIcon = nullptr;
        app.menuBarChanged = nullptr;
        app.menuItemCaption = nullptr;
        if (supported)
            menus::ReleaseMenuSupport();
    }

    static bool IconAlive(HICON icon)
    {
        ICONINFO info{};
        if (!GetIconInfo(icon, &info))
            return false;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return true;
    }
    static bool DrawnByOwner(HMENU menu, int position)
    {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        return GetMenuItemInfoW(menu, position, TRUE, &info) && (info.fType & MFT_OWNERDRAW);
    }

    struct Withdrawal {
        UINT command;
        bool iconAlive;  // the icon still existed when the menus heard of its end
    };
    bool supported = false;
    std::map<UINT, HICON> shown;
    std::vector<Withdrawal> withdrawn;
    int barChanges = 0;
};

// Once the bar and a pop-up are drawn flat the system holds none of their
// captions: accelerators still come from what the items show.
TEST_F(FlatMenuTest, AcceleratorsComeFromCaptionsOfItemsDrawnFlat)
{
    ASSERT_TRUE(supported);
    ASSERT_EQ(Run("p = new Menu(); p.createPopupMenu(); p.appendItem(\"save\", \"&Save\\tCTRL+S\");"
                  "b = new Menu(); b.createMenu(); b.appendItem(\"open\", \"&Open\\tCTRL+O\");"
                  "b.appendItem(p, \"&File\"); b.setMenu()"),
              "true");
    HMENU bar = GetMenu(owner);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(barChanges, 1);
    ASSERT_TRUE(DrawnByOwner(bar, 0));
    HMENU popup = GetSubMenu(bar, 1);
    menus::OnInitMenuPopup(owner, popup, false);  // as when it opens
    ASSERT_TRUE(DrawnByOwner(popup, 0));
    wchar_t held[32] = {};
    EXPECT_EQ(GetMenuStringW(bar, 0, held, 32, MF_BYPOSITION), 0) << "the system still holds the caption";
    EXPECT_EQ(menus::ItemCaption(popup, 0), L"&Save\tCTRL+S");

    ASSERT_EQ(Run("got = []; Menu.onCommand = function (name) { got.push(name); }; b.enableAccel = true; true"),
              "true");
    ASSERT_TRUE(FocusOwner()) << "no xdotool relay";
    ASSERT_TRUE(Xdotool("key ctrl+o ctrl+s"));
    PumpWithAccelerators([&] { return Run("got.length") == "2"; }, 3000);
    EXPECT_EQ(Run("got.join(' ')"), "\"open save\"");
}

// Items added to the bar after it was set are prepared like the others, and
// the bar is drawn again after every change.
TEST_F(FlatMenuTest, BarChangesAreDrawnFlatToo)
{
    ASSERT_TRUE(supported);
    ASSERT_EQ(Run("b = new Menu(); b.createMenu(); b.appendItem(\"one\", \"One\"); b.setMenu() &&"
                  "b.appendItem(\"two\", \"Two\") && b.insertItem(0, \"zero\", \"Zero\")"),
              "true");
    HMENU bar = GetMenu(owner);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(DrawnByOwner(bar, i)) << i;
    EXPECT_EQ(menus::ItemCaption(bar, 0), L"Zero");
    EXPECT_EQ(menus::ItemCaption(bar, 2), L"Two");
    EXPECT_EQ(barChanges, 3);
    ASSERT_EQ(Run("b.removeItem(0)"), "true");
    EXPECT_EQ(barChanges, 4);
    EXPECT_EQ(menus::ItemCaption(bar, 0), L"One");
    // A menu that is not the bar changes nothing there.
    ASSERT_EQ(Run("p = new Menu(); p.createPopupMenu(); p.appendItem(\"x\", \"X\")"), "true");
    EXPECT_EQ(barChanges, 4);
}

// The menus show an item's icon from the moment it is loaded and hear of its
// end before it is destroyed: with its item, and with the class.
TEST_F(FlatMenuTest, IconsReachTheMenusWhileTheyExist)
{
    ASSERT_TRUE(supported);
    const std::filesystem::path icon = std::filesystem::temp_directory_path() / "zelph_flat_menu_test.ico";
    WriteIconFile(icon);
    app.attachments["open.ico"] = icon.string();
    ASSERT_EQ(Run("m = new Menu(); m.createPopupMenu(); m.appendItem(\"open\", \"Open\", \"open.ico\") &&"
                  "m.appendItem(\"plain\", \"Plain\");"
                  "k = new Menu(); k.createPopupMenu(); k.appendItem(\"kept\", \"Kept\", \"open.ico\")"),
              "true");
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& [command, handle] : shown)
        EXPECT_EQ(MenuCommandIcon(static_cast<int>(command)), handle);

    ASSERT_EQ(Run("m = null; 0"), "0");
    CollectNow();
    ASSERT_EQ(withdrawn.size(), 1u);
    EXPECT_TRUE(withdrawn[0].iconAlive);
    EXPECT_EQ(shown.size(), 1u);

    CloseContext();
    ASSERT_EQ(withdrawn.size(), 2u);
    EXPECT_TRUE(withdrawn[1].iconAlive);
    EXPECT_TRUE(shown.empty());
    std::error_code ignored;
    std::filesystem::remove(icon, ignored);
}

TEST_F(MenuTest, HandlersAreStoredAndOnlyOnCommandRuns)
{
    EXPECT_EQ(Run("f = function () { ran = true; }; ran = false; Menu.onUpdateItem = f; Menu.onUpdateItem == f"),
              "true");
    EXPECT_EQ(Run("Menu.onCommand = 5; Menu.onCommand"), "undefined");
    EXPECT_EQ(Run("new Menu().onUpdateItem == f"), "true");
    EXPECT_EQ(Run(std::string(kExample) + "m.setMenu(); m.show; m.enableAccel"), "undefined");
    EXPECT_EQ(Run("[Menu.toString(), new Menu().toString(), Menu().toString()].join()"),
              "\"[object Menu],[object Menu],[object Menu]\"");
    EXPECT_EQ(Run("ran"), "false");
}

// Every member with argument lists of the wrong types, extreme numbers, NaN,
// null and undefined, collecting at every safe point: nothing fails and
// nothing raises an error.
const char* const kOddValues[] = {
    "undefined", "null", "NaN", "1e308", "-1e308", "9223372036854775807", "-9223372036854775807", "0", "-1",
    "4294967296", "true", "\"\"", "\"x\"", "{}", "[1, [2]]", "fn", "Menu", "m", "e",
};

const char* const kCalls[] = {
    "Menu.toString", "Menu.load", "Menu.createMenu", "Menu.createPopupMenu", "Menu.setMenu", "Menu.appendItem",
    "Menu.insertItem", "Menu.removeItem", "Menu.getSubMenu", "Menu.show", "m.toString", "m.load",
    "m.appendItem", "m.insertItem", "m.removeItem", "m.getSubMenu", "m.show", "m.setMenu", "e.appendItem",
    "e.insertItem", "e.removeItem", "e.getSubMenu", "e.show", "m.createPopupMenu", "m.createMenu",
};

const char* const kProperties[] = {
    "Menu.onCommand", "Menu.onUpdateItem", "Menu.enableAccel", "m.enableAccel", "e.enableAccel", "m.onCommand",
};

TEST_F(MenuTest, OddArgumentsNeitherFailNorRaise)
{
    app.mainWindow = nullptr;  // show answers at once
    const std::string setup = std::string("function fn() { return 1; } e = new Menu();") + kExample +
                              "s = new Menu(); s.createPopupMenu(); s.appendItem(\"a\", \"A\\tALT+F4\");"
                              "m.appendItem(s, \"Sub\"); m.enableAccel = true;";
    std::vector<std::string> scripts;
    for (const char* call : kCalls) {
        std::string script = setup + "var r = " + call + "();";
        for (const char* v : kOddValues) {
            const std::string one = v;
            script += std::string("r = ") + call + "(" + one + ");";
            script += std::string("r = ") + call + "(" + one + ", " + one + ");";
            script += std::string("r = ") + call + "(" + one + ", " + one + ", " + one + ", " + one + ");";
        }
        scripts.push_back(script + "\"done\";");
    }
    for (const char* property : kProperties) {
        std::string script = setup + "var r = " + property + ";";
        for (const char* v : kOddValues)
            script += std::string(property) + " = " + v + "; r = " + property + ";";
        scripts.push_back(script + "\"done\";");
    }
    for (const std::string& script : scripts) {
        ctx->gcStress = true;
        EXPECT_EQ(Run(script), "\"done\"") << script;
        EXPECT_EQ(TakeTrace().find("error"), std::string::npos) << script;
    }
    NewHostEngine();  // every object finalized with its engine, without a failure
    EXPECT_EQ(Run("new Menu().createMenu()"), "true");
}

} // namespace
} // namespace zelph::test

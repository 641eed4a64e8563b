// Flat menus on the real system: a pop-up menu of a window with the style is
// drawn flat (frame, icon column, check box, separator, accelerator column),
// the same menu of a window without it keeps the system's look, the hook
// lives as long as its count, and a typed mnemonic picks its item.
#include "menus/menu_colors.h"
#include "menus/menu_layout.h"
#include "menus/menu_support_win.h"
#include "tests/support/picture_win.h"
#include "tests/support/test_windows_win.h"
#include "tests/support/xdotool_win.h"

#include "framework/gdi_win.h"
#include "framework/handle_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace zelph::test {
namespace {

namespace fs = std::filesystem;

// Five consecutive command ids starting at 101, none of them 0. The separator is appended with id
// 0, so drawn[0] belongs to it alone.
enum : UINT { kOpen = 101, kWrap, kSaveAs, kFish, kGone };

// A window that hands its menu messages to the flat menus, as the player does.
class MenuOwner : public CWindow {
public:
    static constexpr const wchar_t* kClass = L"ZelphMenuTestOwner";

    // The flat style is switched on or off per window before showing it. Bringing it to the
    // foreground lets the menus it owns get the keyboard.
    bool Create(bool styled)
    {
        RegisterClass(kClass);
        if (!CWindow::Create(kClass, 0, L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr))
            return false;
        menus::EnableMenuStyle(Handle(), styled);
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        return true;
    }

    // Filled only when OnDrawItem claims an item. A later draw of the same id overwrites the
    // earlier rectangle, and the separator is stored under 0.
    std::map<UINT, RECT> drawn;  // by item id, in the menu window's client area
    // Counts every WM_MENUCHAR the owner receives, whether or not OnMenuChar answers it.
    int menuChars = 0;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_INITMENUPOPUP:
            // The third argument tells OnInitMenuPopup whether the pop-up is the window menu, from
            // the message's high word.
            menus::OnInitMenuPopup(Handle(), reinterpret_cast<HMENU>(wParam), HIWORD(lParam) != 0);
            return 0;
        case WM_MEASUREITEM:
            // Only items the flat menus measure return TRUE. Others fall through to default
            // processing.
            if (menus::OnMeasureItem(Handle(), *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (menus::OnDrawItem(Handle(), item)) {
                drawn[item.itemID] = item.rcItem;
                return TRUE;
            }
            break;
        }
        case WM_MENUCHAR: {
            ++menuChars;
            LRESULT result = 0;
            // OnMenuChar fills result only when it handles the key. Otherwise the system's default
            // reply applies.
            if (menus::OnMenuChar(Handle(), LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam), result))
                return result;
            break;
        }
        default:
            break;
        }
        return Default(message, wParam, lParam);
    }
};

::Menu MakeMenu()
{
    ::Menu menu(CreatePopupMenu());
    // The items cover each case the drawing handles: an accelerator after a tab, a check mark, a
    // separator, a literal "&&" and a grayed item.
    AppendMenuW(menu.Get(), MF_STRING, kOpen, L"&Open\tCtrl+O");
    AppendMenuW(menu.Get(), MF_STRING | MF_CHECKED, kWrap, L"&Wrap lines");
    AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.Get(), MF_STRING, kSaveAs, L"Save &As\tCtrl+S");
    AppendMenuW(menu.Get(), MF_STRING, kFish, L"Fish && Chips");
    AppendMenuW(menu.Get(), MF_STRING | MF_GRAYED, kGone, L"&Disabled");
    return menu;
}

// What the driver saw of the open menu.
struct MenuSeen {
    bool shown = false;
    // Taken from a window property set on the menu window. Its presence is read as the flat menus
    // having subclassed it.
    bool subclassed = false;
    RECT window{};
    // Offset of the client area's top-left corner from the window's top-left. Adding it maps the
    // item rectangles from WM_DRAWITEM into the captured picture.
    POINT client{};  // the client area's origin in the window
    std::unique_ptr<Picture> picture;
};

BOOL CALLBACK FindVisibleMenuWindow(HWND window, LPARAM found)
{
    wchar_t name[16];
    // Only a visible window of the pop-up menu class matches. Returning FALSE stops the
    // enumeration at the first match, with the handle stored through found.
    if (GetClassNameW(window, name, 16) && lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Opens a menu with `open` on this thread (it returns when the menu has
// closed) while a second thread does `start`, waits for the menu window, looks
// at it, does `act` and makes sure it closes.
UINT DriveMenu(MenuOwner& owner, MenuSeen& seen, const std::function<void()>& start,
               const std::function<void(HWND)>& act, const std::function<UINT(const std::atomic<bool>&)>& open)
{
    // Menu windows belong to the thread running the menu loop, so the driver searches this
    // thread's windows, and open must run here.
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> finished = false;
    std::thread driver([&] {
        if (start)
            start();
        HWND found = nullptr;
        // Polls for up to about 5 s in steps of 20 ms. Each sleep happens in the loop's increment,
        // after an unsuccessful search.
        for (int i = 0; i < 250 && !found; ++i, Sleep(20))
            EnumThreadWindows(uiThread, FindVisibleMenuWindow, reinterpret_cast<LPARAM>(&found));
        if (found) {
            Sleep(500);  // painted
            seen.shown = true;
            seen.subclassed = GetPropW(found, L"XPWndProp_OldProc") != nullptr;
            GetWindowRect(found, &seen.window);
            POINT origin{0, 0};
            ClientToScreen(found, &origin);
            // For example, a window at left 40 with its client origin at screen x 43 gives
            // client.x 3.
            seen.client = {origin.x - seen.window.left, origin.y - seen.window.top};
            seen.picture = std::make_unique<Picture>(seen.window.right - seen.window.left,
                                                     seen.window.bottom - seen.window.top);
            // The capture is taken before act runs, so it shows the menu as first painted, with
            // nothing selected.
            CaptureScreen(seen.window, *seen.picture);
            act(found);
            // Gives act about 2 s to close the menu. WM_CANCELMODE to the owner then ends the menu
            // mode, so open returns and join cannot wait forever.
            for (int i = 0; i < 100 && IsWindowVisible(found); ++i)
                Sleep(20);
            if (IsWindowVisible(found))
                PostMessageW(owner.Handle(), WM_CANCELMODE, 0, 0);
        }
        // Set even when no menu appeared, so an open that pumps until finished also stops.
        finished = true;
    });
    const UINT command = open(finished);
    driver.join();
    // Drains messages left over after the menu closed, before the caller reads owner.drawn.
    PumpFor(100);
    return command;
}

// Opens the pop-up menu (modal) at (40, 40) of the screen; the command chosen, or 0.
UINT TrackWhileDriving(MenuOwner& owner, HMENU menu, MenuSeen& seen, const std::function<void(HWND)>& act)
{
    return DriveMenu(owner, seen, nullptr, act, [&](const std::atomic<bool>&) {
        // TPM_RETURNCMD makes the call return the chosen id, or 0 when cancelled, instead of
        // sending WM_COMMAND. The call is modal, so finished is not needed.
        return static_cast<UINT>(
            TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 40, 40, owner.Handle(), nullptr));
    });
}

void Close(HWND)
{
    Xdotool("key Escape");
}

std::uint32_t Hex(COLORREF c)
{
    // Packs a COLORREF as 0xRRGGBB, the form compared with picture pixels. For example, RGB(255,
    // 0, 0) becomes 0xFF0000.
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}
std::uint32_t Adjusted(int index, int dL, int dS)
{
    // Runs a system colour through the same Adjust the menu code provides, with the given dL and
    // dS, so the expected colours follow the current colour scheme.
    const menus::Rgb c = menus::Adjust({GetRValue(GetSysColor(index)), GetGValue(GetSysColor(index)),
                                        GetBValue(GetSysColor(index))},
                                       dL, dS);
    return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

// A 16 x 16 icon, all red.
Icon RedIcon()
{
    WindowDc screen(nullptr);
    ::Bitmap colour(CreateCompatibleBitmap(screen.Get(), 16, 16));
    ::Bitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
    {
        // The inner scope ends the DC and its selections before the bitmaps are passed to
        // CreateIconIndirect.
        MemoryDc dc(CreateCompatibleDC(screen.Get()));
        SelectObjectScope select(dc.Get(), colour.Get());
        ::Brush red(CreateSolidBrush(RGB(255, 0, 0)));
        RECT all{0, 0, 16, 16};
        FillRect(dc.Get(), &all, red.Get());
        SelectObjectScope selectMask(dc.Get(), mask.Get());
        PatBlt(dc.Get(), 0, 0, 16, 16, BLACKNESS);  // opaque everywhere
    }
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.Get();
    info.hbmMask = mask.Get();
    return Icon(CreateIconIndirect(&info));
}

menus::MenuMetrics FontMetrics()
{
    WindowDc screen(nullptr);
    SelectObjectScope font(screen.Get(), GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(screen.Get(), &tm);
    // The expected item and separator heights assume the menus measure with the default GUI font's
    // height.
    return menus::MetricsForTextHeight(tm.tmHeight);
}

class FlatMenus : public testing::Test {
protected:
    // Every fixture test starts with one reference to the hook. TearDown checks that releasing it
    // removes the hook, so no test leaks one.
    void SetUp() override { ASSERT_TRUE(menus::InitMenuSupport()); }
    void TearDown() override
    {
        menus::ReleaseMenuSupport();
        EXPECT_FALSE(menus::MenuHookInstalled());
    }

    static void Save(const MenuSeen& seen, const char* name)
    {
        // A failed ASSERT here returns only from Save. The test goes on without the saved file.
        ASSERT_TRUE(seen.picture);
        EXPECT_TRUE(seen.picture->Save(fs::path(ZELPH_SCREENSHOTS) / name));
    }
};

TEST_F(FlatMenus, StyledWindowGetsTheFlatLook)
{
    MenuOwner owner;
    ASSERT_TRUE(owner.Create(true));
    ::Menu menu = MakeMenu();
    // A command's own icon; one that is gone leaves the check mark.
    Icon icon = RedIcon();
    ASSERT_TRUE(icon);
    // The copy is destroyed at once, so kWrap gets a stale icon handle. The test expects its check
    // mark to be drawn instead.
    HICON gone = CopyIcon(icon.Get());
    DestroyIcon(gone);
    menus::SetItemIcon(kOpen, icon.Get());
    menus::SetItemIcon(kWrap, gone);
    MenuSeen seen;
    TrackWhileDriving(owner, menu.Get(), seen, Close);
    // Icons are set by command id alone, so both are cleared once the menu has closed.
    menus::SetItemIcon(kOpen, nullptr);
    menus::SetItemIcon(kWrap, nullptr);
    ASSERT_TRUE(seen.shown);
    Save(seen, "menus-flat.bmp");
    EXPECT_TRUE(seen.subclassed);
    const Picture& p = *seen.picture;

    // The three-line frame.
    const int w = p.Width(), h = p.Height();
    // Outermost column x = 0 is the dark shadow, and x = 1 is the face lightened by 75. On the
    // right, the lightened line sits at w - 3.
    EXPECT_TRUE(NearColor(p.At(0, h / 2), Hex(GetSysColor(COLOR_3DDKSHADOW)))) << std::hex << p.At(0, h / 2);
    EXPECT_TRUE(NearColor(p.At(1, h / 2), Adjusted(COLOR_BTNFACE, 75, 0))) << std::hex << p.At(1, h / 2);
    EXPECT_TRUE(NearColor(p.At(w - 3, h / 2), Adjusted(COLOR_BTNFACE, 75, 0))) << std::hex << p.At(w - 3, h / 2);

    const menus::MenuMetrics metrics = FontMetrics();
    // At least 20 pixels are needed for the 16-pixel icon probed at rows 3 to 18 to fit inside the
    // item.
    ASSERT_GE(metrics.itemHeight, 20);
    for (UINT id : {kOpen, kWrap, kSaveAs, kFish, kGone}) {
        ASSERT_TRUE(owner.drawn.count(id)) << id;
        EXPECT_EQ(owner.drawn[id].bottom - owner.drawn[id].top, metrics.itemHeight) << id;
    }
    ASSERT_TRUE(owner.drawn.count(0));  // the separator
    const RECT separator = owner.drawn[0];
    EXPECT_EQ(separator.bottom - separator.top, metrics.separatorHeight);

    // Converts a point relative to an item into picture coordinates. For example, client.x 3, item
    // left 0 and x 10 read picture column 13.
    auto at = [&](const RECT& item, int x, int y) {
        return p.At(seen.client.x + item.left + x, seen.client.y + item.top + y);
    };
    const RECT open = owner.drawn[kOpen];
    const int itemHeight = open.bottom - open.top;
    const RECT fish = owner.drawn[kFish];
    // kFish has neither icon nor check, so x = 10 shows the bare icon column at face +20. x = 25,
    // y = 1 is text background, left of the label at 30 and above its ink.
    EXPECT_TRUE(NearColor(at(fish, 10, itemHeight / 2), Adjusted(COLOR_BTNFACE, 20, 0))) << "icon column";
    EXPECT_TRUE(NearColor(at(fish, 25, 1), Adjusted(COLOR_BTNFACE, 75, 0))) << "text area";
    // The command's icon covers (3, 3) to (19, 19).
    for (POINT corner : {POINT{3, 3}, POINT{18, 3}, POINT{3, 18}, POINT{18, 18}})
        EXPECT_EQ(at(open, corner.x, corner.y), 0xFF0000u) << corner.x << "," << corner.y;
    // Just outside the icon's corners, so the icon is exactly 16 by 16 at offset 3.
    EXPECT_NE(at(open, 2, 2), 0xFF0000u);
    EXPECT_NE(at(open, 19, 19), 0xFF0000u);

    // The check box: its highlight frame is the item's height less one pixel above and below.
    const RECT wrap = owner.drawn[kWrap];
    int first = -1, last = -1;
    // Scans column 1 of the checked item for the highlight colour. first and last are the top and
    // bottom rows of the check box's frame.
    for (int y = 0; y < wrap.bottom - wrap.top; ++y)
        if (NearColor(at(wrap, 1, y), Hex(GetSysColor(COLOR_HIGHLIGHT)))) {
            if (first < 0)
                first = y;
            last = y;
        }
    EXPECT_EQ(first, 1);
    // For example, an item height of 22 gives frame rows 1 to 20: 20 rows plus one blank row above
    // and one below.
    EXPECT_EQ(last - first + 1 + 2, metrics.itemHeight) << "item height seen on screen";
    bool markInBox = false;
    // Any pixel near the menu text colour, within 40, inside the box counts. The shape of the mark
    // is not checked.
    for (int y = 3; y < itemHeight - 2; ++y)
        for (int x = 5; x < 19; ++x)
            markInBox = markInBox || NearColor(at(wrap, x, y), Hex(GetSysColor(COLOR_MENUTEXT)), 40);
    EXPECT_TRUE(markInBox) << "check mark";

    // The separator line in the middle, from 30 in.
    const int middle = (separator.bottom - separator.top) / 2;
    // At x = 40 the middle row has the line colour (face -18). At x = 20 it still has the icon
    // column's colour, and row 0 is no line, so the line is one row starting past the column.
    EXPECT_TRUE(NearColor(at(separator, 40, middle), Adjusted(COLOR_BTNFACE, -18, 0)));
    EXPECT_TRUE(NearColor(at(separator, 20, middle), Adjusted(COLOR_BTNFACE, 20, 0)));
    EXPECT_FALSE(NearColor(at(separator, 40, 0), Adjusted(COLOR_BTNFACE, -18, 0)));

    // The accelerator ends 12 pixels from the item's right; the label starts at 30.
    const RECT saveAs = owner.drawn[kSaveAs];
    auto inkBetween = [&](const RECT& item, int from, int to) {
        // True when any row in columns from to to - 1 has a pixel within 60 of the menu text
        // colour.
        for (int y = 0; y < item.bottom - item.top; ++y)
            for (int x = from; x < to; ++x)
                if (NearColor(at(item, x, y), Hex(GetSysColor(COLOR_MENUTEXT)), 60))
                    return true;
        return false;
    };
    const int width = saveAs.right - saveAs.left;
    // For a width of 200, the accelerator has ink in columns 178 to 187 and none in 189 to 199.
    // Column 188 is checked by neither.
    EXPECT_TRUE(inkBetween(saveAs, width - 22, width - 12)) << "accelerator";
    EXPECT_FALSE(inkBetween(saveAs, width - 11, width)) << "right of the accelerator";
    EXPECT_TRUE(inkBetween(saveAs, 30, 40)) << "label";
    EXPECT_FALSE(inkBetween(saveAs, 0, 29)) << "icon column of an item without icon or check";
}

TEST_F(FlatMenus, SelectedItemIsFramedAndItsIconRaised)
{
    ASSERT_TRUE(XdotoolAvailable()) << "no xdotool relay beside the test";
    MenuOwner owner;
    ASSERT_TRUE(owner.Create(true));
    ::Menu menu = MakeMenu();
    Icon icon = RedIcon();
    menus::SetItemIcon(kOpen, icon.Get());
    // Focuses the X window that XWindowOf maps the owner to, and then the owner itself, so the
    // relay's keystrokes reach the menu.
    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(XWindowOf(owner.Handle()))));
    SetForegroundWindow(owner.Handle());
    PumpFor(100);
    MenuSeen seen;
    std::unique_ptr<Picture> selected;
    TrackWhileDriving(owner, menu.Get(), seen, [&](HWND window) {
        // Down selects the first item, kOpen. The pause lets the selection paint before the
        // capture. If the key fails, selected stays empty and the assert below reports it.
        if (Xdotool("key Down")) {
            Sleep(400);
            selected = std::make_unique<Picture>(seen.picture->Width(), seen.picture->Height());
            CaptureScreen(seen.window, *selected);
        }
        Xdotool("key Escape");
    });
    menus::SetItemIcon(kOpen, nullptr);
    ASSERT_TRUE(seen.shown);
    ASSERT_TRUE(selected) << "the key did not reach the menu";
    EXPECT_TRUE(selected->Save(fs::path(ZELPH_SCREENSHOTS) / "menus-flat-selected.bmp"));
    ASSERT_TRUE(owner.drawn.count(kOpen));
    const RECT open = owner.drawn[kOpen];
    auto at = [&](int x, int y) { return selected->At(seen.client.x + open.left + x, seen.client.y + open.top + y); };
    const int height = open.bottom - open.top;
    // The selection's frame is the plain highlight colour at x = 0. The fill inside, at (40, 1),
    // is the highlight adjusted by 70 and -57.
    EXPECT_TRUE(NearColor(at(0, height / 2), Hex(GetSysColor(COLOR_HIGHLIGHT)))) << std::hex << at(0, height / 2);
    EXPECT_TRUE(NearColor(at(40, 1), Adjusted(COLOR_HIGHLIGHT, 70, -57))) << std::hex << at(40, 1);
    // Raised: the icon one pixel up and left, its silhouette below and right.
    EXPECT_EQ(at(2, 2), 0xFF0000u);
    EXPECT_NE(at(19, 19), 0xFF0000u);
    // The pixel the unselected icon covered at (19, 19) now shows the silhouette colour, the
    // highlight adjusted by 50 and -66.
    EXPECT_TRUE(NearColor(at(19, 19), Adjusted(COLOR_HIGHLIGHT, 50, -66))) << std::hex << at(19, 19);
}

TEST_F(FlatMenus, MenuBarItemsAreFlatAndTheOpenOnesMenuJoinsIt)
{
    ASSERT_TRUE(XdotoolAvailable()) << "no xdotool relay beside the test";
    MenuOwner owner;
    ASSERT_TRUE(owner.Create(true));
    ::Menu file = MakeMenu();
    ::Menu bar(CreateMenu());
    AppendMenuW(bar.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(file.Get()), L"&File");
    // 201 is the Help item's command id, the key under which the bar's own drawing shows up in
    // owner.drawn.
    AppendMenuW(bar.Get(), MF_STRING, 201, L"&Help");
    ASSERT_TRUE(SetMenu(owner.Handle(), bar.Get()));
    file.Release();  // the bar owns it now
    // After the bar is prepared, pumping for 300 ms lets its items be measured and drawn. An entry
    // for 201 proves the bar's items reach WM_DRAWITEM.
    menus::PrepareMenuBar(owner.Handle());
    PumpFor(300);
    ASSERT_TRUE(owner.drawn.count(201)) << "the bar's items are the owner's to draw";

    RECT fileItem{}, helpItem{};
    ASSERT_TRUE(GetMenuItemRect(owner.Handle(), bar.Get(), 0, &fileItem));
    ASSERT_TRUE(GetMenuItemRect(owner.Handle(), bar.Get(), 1, &helpItem));
    // The owner sits at the screen origin, so a capture from (0, 0) to Help's bottom-right corner
    // holds the whole bar. While nothing is open, Help shows the plain button face.
    Picture closed(helpItem.right, helpItem.bottom);
    CaptureScreen(RECT{0, 0, helpItem.right, helpItem.bottom}, closed);
    EXPECT_TRUE(NearColor(closed.At(helpItem.left + 1, helpItem.top + 1), Hex(GetSysColor(COLOR_BTNFACE))));

    ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(XWindowOf(owner.Handle()))));
    SetForegroundWindow(owner.Handle());
    PumpFor(100);
    MenuSeen seen;
    std::unique_ptr<Picture> open;
    const POINT click{(fileItem.left + fileItem.right) / 2, (fileItem.top + fileItem.bottom) / 2};
    DriveMenu(
        owner, seen,
        [&] { Xdotool("mousemove --sync " + std::to_string(click.x) + " " + std::to_string(click.y) + " click 1"); },
        [&](HWND) {
            open = std::make_unique<Picture>(helpItem.right, helpItem.bottom);
            CaptureScreen(RECT{0, 0, helpItem.right, helpItem.bottom}, *open);
            // Escape closes the pop-up and leaves the bar selected; the
            // cancel ends the menu mode.
            Xdotool("key Escape");
            Sleep(200);
            PostMessageW(owner.Handle(), WM_CANCELMODE, 0, 0);
        },
        [&](const std::atomic<bool>& finished) {
            PumpUntil([&] { return finished.load(); }, 20000);
            return 0u;
        });
    ASSERT_TRUE(seen.shown) << "the click did not open the menu";
    Save(seen, "menus-bar-dropdown.bmp");
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->Save(fs::path(ZELPH_SCREENSHOTS) / "menus-bar-open.bmp"));

    // The open item: framed, with the bar's face in the 4 pixels at its right.
    EXPECT_TRUE(NearColor(open->At(fileItem.left, fileItem.top + 5), Hex(GetSysColor(COLOR_3DDKSHADOW))));
    EXPECT_TRUE(NearColor(open->At(fileItem.left + 5, fileItem.top + 5), Adjusted(COLOR_BTNFACE, 20, 0)));
    // The menu hangs one pixel into the item and its frame is open towards it.
    EXPECT_EQ(seen.window.top, fileItem.bottom - 1);
    const Picture& p = *seen.picture;
    // The File item's centre, expressed as a column of the pop-up's picture. Row 0 there is face
    // +20, while near the right end row 0 is the dark frame.
    const int gapX = (fileItem.left + fileItem.right) / 2 - seen.window.left;
    EXPECT_TRUE(NearColor(p.At(gapX, 0), Adjusted(COLOR_BTNFACE, 20, 0))) << std::hex << p.At(gapX, 0);
    EXPECT_TRUE(NearColor(p.At(p.Width() - 3, 0), Hex(GetSysColor(COLOR_3DDKSHADOW))))
        << std::hex << p.At(p.Width() - 3, 0);
}

TEST_F(FlatMenus, WindowWithoutTheStyleKeepsTheSystemsMenus)
{
    MenuOwner owner;
    ASSERT_TRUE(owner.Create(false));
    ::Menu menu = MakeMenu();
    MenuSeen seen;
    TrackWhileDriving(owner, menu.Get(), seen, Close);
    ASSERT_TRUE(seen.shown);
    Save(seen, "menus-system.bmp");
    // Without the style, the menu window is not subclassed and the owner draws nothing.
    EXPECT_FALSE(seen.subclassed);
    EXPECT_TRUE(owner.drawn.empty());
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu.Get(), kSaveAs, FALSE, &info));
    // The items themselves stay ordinary strings, not owner-drawn.
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
}

// A plain TEST, not the fixture, because it counts initialisations and releases itself and starts
// with the hook absent.
TEST(MenuHook, InstalledOnceAndRemovedWhenTheCountDropsToZero)
{
    ASSERT_FALSE(menus::MenuHookInstalled());
    ASSERT_TRUE(menus::InitMenuSupport());
    // Two initialisations need two releases: after one, the hook is still installed and still
    // subclasses the menu.
    ASSERT_TRUE(menus::InitMenuSupport());  // start-up and a script, say
    EXPECT_TRUE(menus::MenuHookInstalled());
    menus::ReleaseMenuSupport();
    EXPECT_TRUE(menus::MenuHookInstalled());

    MenuOwner owner;
    ASSERT_TRUE(owner.Create(true));
    ::Menu menu = MakeMenu();
    MenuSeen hooked;
    TrackWhileDriving(owner, menu.Get(), hooked, Close);
    ASSERT_TRUE(hooked.shown);
    EXPECT_TRUE(hooked.subclassed);

    menus::ReleaseMenuSupport();
    EXPECT_FALSE(menus::MenuHookInstalled());
    menus::ReleaseMenuSupport();  // one too many changes nothing
    EXPECT_FALSE(menus::MenuHookInstalled());
    MenuSeen unhooked;
    TrackWhileDriving(owner, menu.Get(), unhooked, Close);
    ASSERT_TRUE(unhooked.shown);
    EXPECT_FALSE(unhooked.subclassed);
    EXPECT_TRUE(owner.drawn.count(kSaveAs)) << "the items are still the owner's to draw";

    // A new initialisation after the count reached zero installs the hook again.
    ASSERT_TRUE(menus::InitMenuSupport());
    EXPECT_TRUE(menus::MenuHookInstalled());
    menus::ReleaseMenuSupport();
    EXPECT_FALSE(menus::MenuHookInstalled());
}

TEST_F(FlatMenus, TypedMnemonicPicksItsItem)
{
    ASSERT_TRUE(XdotoolAvailable()) << "no xdotool relay beside the test";
    MenuOwner owner;
    ASSERT_TRUE(owner.Create(true));
    ::Menu menu = MakeMenu();
    struct Case {
        const char* key;
        UINT command;  // 0: nothing chosen, the menu stays until Escape
    } cases[] = {
        {"a", kSaveAs}, {"A", kSaveAs}, {"o", kOpen}, {"w", kWrap}, {"c", 0}, {"ampersand", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const unsigned long x = XWindowOf(owner.Handle());
        ASSERT_NE(x, 0u);
        ASSERT_TRUE(Xdotool("windowfocus --sync " + std::to_string(x)));
        SetForegroundWindow(owner.Handle());
        PumpFor(100);
        // Reset for each case, so the check below counts only this case's WM_MENUCHAR messages.
        owner.menuChars = 0;
        MenuSeen seen;
        bool pressed = false;
        const UINT command = TrackWhileDriving(owner, menu.Get(), seen, [&](HWND window) {
            pressed = Xdotool(std::string("key ") + c.key);
            // Waits up to about 1 s for a picking key to close the menu. If it is still open,
            // Escape closes it and the command is 0.
            for (int i = 0; i < 50 && IsWindowVisible(window); ++i)
                Sleep(20);
            if (IsWindowVisible(window))
                Xdotool("key Escape");
        });
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(command, c.command);
        // Every case, even one that picks an item, must pass through the owner's WM_MENUCHAR.
        EXPECT_GE(owner.menuChars, 1) << "the owner was asked";
    }
}

} // namespace
} // namespace zelph::test

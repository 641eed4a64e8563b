// The items of flat menus: made owner-drawn when their menu opens (their
// text and image remembered), measured from the item data word, drawn into
// an off-screen bitmap, and found by their mnemonics.
#include "framework/gdi_win.h"
#include "menus/menu_layout.h"
#include "menus/menu_paint_win.h"
#include "menus/menu_support_win.h"
#include "menus/mnemonic.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace menus {

namespace {

// A toolbar's image list and the index of the image in it; a null list or an index of -1 means no
// image, and ImageIcon then gives no icon.
struct ItemImage {
    HIMAGELIST list = nullptr;
    int index = -1;
};

// What a prepared item keeps once the system no longer holds its string: the full text (label,
// then a tab and the accelerator) and, for command items only, a toolbar image.
struct ItemRecord {
    std::wstring text;
    ItemImage image;
};

// Records of command items keyed by command id, so items with the same id in different menus share
// one record. PrepareItems fills them; RememberedText and ImageIcon read them.
std::unordered_map<UINT, ItemRecord>& CommandItems()
{
    static std::unordered_map<UINT, ItemRecord> items;
    return items;
}
// Records of items that open a sub-menu, keyed by that sub-menu's handle; entries whose handle is
// no longer a menu are dropped at the next PrepareItems.
std::unordered_map<HMENU, ItemRecord>& SubMenuItems()
{
    static std::unordered_map<HMENU, ItemRecord> items;
    return items;
}
// Icons given by SetItemIcon, keyed by command id; the handles are not owned here, and ImageIcon
// draws a copy of them.
std::unordered_map<UINT, HICON>& CommandIcons()
{
    static std::unordered_map<UINT, HICON> icons;
    return icons;
}

// The default GUI font, or the system's font when it is missing.
HFONT MenuFont()
{
    // Stock objects, so neither handle has to be deleted by the callers.
    if (HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT))
        return static_cast<HFONT>(font);
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Copies the font's description and changes only the weight; when the description can't be read an
// empty Font comes back, and callers then use the normal font.
Font BoldFont(HFONT font)
{
    LOGFONTW lf{};
    if (!GetObjectW(font, sizeof lf, &lf))
        return Font();
    lf.lfWeight = FW_BOLD;
    return Font(CreateFontIndirectW(&lf));
}

struct MenuItem {
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    std::wstring text;
};

// Reads an item by position in two calls: the first gets type, state, id, sub-menu and the text
// length in cch, the second copies the text into a buffer one longer for the terminating null and
// trims it to the length returned. Owner-drawn, bitmap and separator items get no text; when the
// read fails the item stays all zero, so RecordOf looks it up as command id 0.
MenuItem ReadItem(HMENU menu, int position)
{
    MenuItem item;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info))
        return item;
    item.type = info.fType;
    item.state = info.fState;
    item.id = info.wID;
    item.subMenu = info.hSubMenu;
    if (!(info.fType & (MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR)) && info.cch > 0) {
        std::wstring text(info.cch + 1, L'\0');
        info.fMask = MIIM_STRING;
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size());
        if (GetMenuItemInfoW(menu, position, TRUE, &info)) {
            text.resize(info.cch);
            item.text = std::move(text);
        }
    }
    return item;
}

// A sub-menu item is found by its sub-menu handle and any other item by its command id; null when
// the item was never prepared.
ItemRecord* RecordOf(const MenuItem& item)
{
    if (item.subMenu) {
        auto it = SubMenuItems().find(item.subMenu);
        return it == SubMenuItems().end() ? nullptr : &it->second;
    }
    auto it = CommandItems().find(item.id);
    return it == CommandItems().end() ? nullptr : &it->second;
}

// Empty for an item that was never prepared, which then draws with no label.
std::wstring RememberedText(const MenuItem& item)
{
    const ItemRecord* record = RecordOf(item);
    return record ? record->text : std::wstring();
}

// Stores the packed measures that OnMeasureItem and DrawItem read back from the item data; the
// result of SetMenuItemInfoW is not checked.
void SetItemData(HMENU menu, int position, std::uint32_t data)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = static_cast<ULONG_PTR>(data);  // the measures live in bits 0-31
    SetMenuItemInfoW(menu, position, TRUE, &info);
}

// The first toolbar of the window that has a button for the command.
ItemImage ToolbarImage(HWND window, UINT command)
{
    ItemImage image;
    // Walks the window's direct children in z-order, and only children of the toolbar class are
    // asked.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32];
        if (!GetClassNameW(child, name, 32) || lstrcmpiW(name, TOOLBARCLASSNAMEW) != 0)
            continue;
        TBBUTTONINFOW info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_IMAGE;
        // TB_GETBUTTONINFO takes the command id and answers -1 when the toolbar has no such
        // button, so that toolbar is skipped.
        if (SendMessageW(child, TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info)) < 0)
            continue;
        image.list = reinterpret_cast<HIMAGELIST>(SendMessageW(child, TB_GETIMAGELIST, 0, 0));
        image.index = info.iImage;
        // A toolbar that has the button but no image list is passed over, and the search goes on.
        if (image.list)
            return image;
    }
    return {};
}

// Width in pixels in the font selected into dc, with no prefix handling, which is why callers
// strip the first ampersand first.
int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void DropVanishedMenus()
{
    std::erase_if(SubMenuItems(), [](const auto& entry) { return !IsMenu(entry.first); });
}

// Makes every item of the menu that isn't owner-drawn yet into an owner-drawn one, moving its text
// (and a command's toolbar image) into the maps, then writes each item's data word. On the menu
// bar each item carries only its own label width. In a pop-up, a second pass finds the widest
// label and the widest accelerator over all items that are not separators (in bold for the default
// item), and every item gets those widths with the common height.
void PrepareItems(HWND window, HMENU menu, bool menuBar)
{
    DropVanishedMenus();
    // The widths are measured on a screen DC with the same font that DrawItem selects, so the
    // sizes match what is drawn.
    WindowDc screen(nullptr);
    HDC dc = screen.Get();
    HFONT font = MenuFont();
    SelectObjectScope selectFont(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // For example, a text height of 13 gives items 20 high (13 + 2 is not above 16) and separators
    // 8 high; a height of 16 gives 22 and 10.
    const MenuMetrics metrics = MetricsForTextHeight(tm.tmHeight);

    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuItem item = ReadItem(menu, i);
        // Owner-drawn items were prepared before and keep their records; bitmap items of the menu
        // bar stay drawn by the system.
        if (item.type & MFT_OWNERDRAW || (menuBar && item.type & MFT_BITMAP))
            continue;
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        // The text moves to the text map, as with every owner-drawn item: the
        // system keeps none, and asks the owner for mnemonics.
        info.fMask = MIIM_FTYPE | (item.type & MFT_SEPARATOR ? 0 : MIIM_STRING);
        info.fType = item.type | MFT_OWNERDRAW;
        info.dwTypeData = nullptr;
        // An item that can't be changed stays as it was and gets no record and no data.
        if (!SetMenuItemInfoW(menu, i, TRUE, &info))
            continue;
        // Menu-bar items get their data here from their own label width, and separators never
        // enter the maps.
        if (menuBar)
            SetItemData(menu, i, MenuBarItemData(TextWidth(dc, WithoutFirstAmpersand(item.text))));
        if (item.type & MFT_SEPARATOR)
            continue;
        // operator[] creates a missing record; a command id found in several menus keeps the text
        // it was last prepared with.
        ItemRecord& record = item.subMenu ? SubMenuItems()[item.subMenu] : CommandItems()[item.id];
        record.text = item.text;
        if (!item.subMenu)
            record.image = ToolbarImage(window, item.id);
    }
    // Menu-bar items need no common widths, so the two further passes run only for pop-ups.
    if (menuBar)
        return;

    Font bold = BoldFont(font);
    int widestText = 0, widestAccelerator = 0;
    for (int i = 0; i < count; ++i) {
        MenuItem item = ReadItem(menu, i);
        if (item.type & MFT_SEPARATOR)
            continue;
        SelectObjectScope itemFont(dc, item.state & MFS_DEFAULT && bold ? bold.Get() : font);
        // The widths come from the remembered text, because the first pass has emptied the
        // system's copy.
        ItemText text = SplitItemText(RememberedText(item));
        widestText = std::max(widestText, TextWidth(dc, WithoutFirstAmpersand(text.label)));
        widestAccelerator = std::max(widestAccelerator, TextWidth(dc, WithoutFirstAmpersand(text.accelerator)));
    }
    for (int i = 0; i < count; ++i) {
        MenuItem item = ReadItem(menu, i);
        // Every item gets its menu's widest widths, so all rows ask for the same width. For
        // example, labels 60 and 90 wide with one accelerator 40 wide give each item a measured
        // width of 90 + 40 + 42 = 172.
        SetItemData(menu, i, item.type & MFT_SEPARATOR
                                 ? SeparatorItemData(metrics.separatorHeight)
                                 : PopupItemData(metrics.itemHeight, widestAccelerator, widestText));
    }
}

// The item of the menu that a draw record names (command id, or the low 32
// bits of a sub-menu handle).
MenuItem FindItem(HMENU menu, UINT itemId)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MenuItem item = ReadItem(menu, i);
        if (item.subMenu ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(item.subMenu)) == itemId : item.id == itemId)
            return item;
    }
    // With no match an empty item with that id comes back, and it draws as an unprepared command
    // item.
    MenuItem none;
    none.id = itemId;
    return none;
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour)
{
    Brush brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.Get());
}

// Rectangle outlines with the pen and fills the inside with the brush.
void FramedRect(HDC dc, const RECT& r, COLORREF penColour, COLORREF brushColour)
{
    Pen pen(CreatePen(PS_SOLID, 1, penColour));
    Brush brush(CreateSolidBrush(brushColour));
    SelectObjectScope selectPen(dc, pen.Get());
    SelectObjectScope selectBrush(dc, brush.Get());
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

// The system's check mark, in the text colour, over what is there.
void DrawCheckMark(HDC dc, const RECT& r, COLORREF colour)
{
    // Draws the check glyph into a one-bit mask of the rectangle's size, then blends it into dc
    // with a brush in the given colour. A black text colour and a white background set how the
    // mask's bits map during the blit, and the old colours are put back afterwards.
    const int width = r.right - r.left, height = r.bottom - r.top;
    MemoryDc mask(CreateCompatibleDC(dc));
    Bitmap bits(CreateBitmap(width, height, 1, 1, nullptr));
    // Without the memory DC or the mask bitmap nothing is drawn.
    if (!mask || !bits)
        return;
    SelectObjectScope selectBits(mask.Get(), bits.Get());
    RECT local{0, 0, width, height};
    DrawFrameControl(mask.Get(), &local, DFC_MENU, DFCS_MENUCHECK);
    Brush brush(CreateSolidBrush(colour));
    SelectObjectScope selectBrush(dc, brush.Get());
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    // Where the mask is black the brush goes in; elsewhere the target stays.
    BitBlt(dc, r.left, r.top, width, height, mask.Get(), 0, 0, 0x00B8074A);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// The item's icon: a command's own, else a toolbar's image; null when none.
Icon ImageIcon(const MenuItem& item)
{
    // Only command ids have icons of their own; sub-menu items go straight to the record.
    if (!item.subMenu) {
        auto it = CommandIcons().find(item.id);
        if (it != CommandIcons().end() && it->second)
            return Icon(CopyIcon(it->second));
    }
    const ItemRecord* record = RecordOf(item);
    if (record && record->image.list && record->image.index >= 0)
        return Icon(ImageList_GetIcon(record->image.list, record->image.index, ILD_NORMAL));
    return Icon();
}

// Draws one item into a memory bitmap of the item's size and copies it to the menu's DC in a
// single blit. A zero height in the data marks a menu-bar item. A pop-up item that isn't selected
// gets the icon column and a lighter text area as its background. A selected menu-bar item also
// stores its screen rectangle in MenuBarGap, which the opened menu window's frame uses for its
// opening.
void DrawItem(HWND window, const DRAWITEMSTRUCT& draw)
{
    const auto data = static_cast<std::uint32_t>(draw.itemData);
    const int width = draw.rcItem.right - draw.rcItem.left, height = draw.rcItem.bottom - draw.rcItem.top;
    // A zero or negative size would need a bitmap with no area.
    if (width <= 0 || height <= 0)
        return;
    const bool menuBar = IsMenuBarData(data);
    const UINT state = draw.itemState;
    const bool selected = state & ODS_SELECTED, hot = state & ODS_HOTLIGHT, inactive = state & ODS_INACTIVE;
    const bool disabled = state & (ODS_DISABLED | ODS_GRAYED), checked = state & ODS_CHECKED;

    MemoryDc dc(CreateCompatibleDC(draw.hDC));
    Bitmap bitmap(CreateCompatibleBitmap(draw.hDC, width, height));
    if (!dc || !bitmap)
        return;
    SelectObjectScope selectBitmap(dc.Get(), bitmap.Get());
    HFONT font = MenuFont();
    Font bold;
    if (state & ODS_DEFAULT)
        bold = BoldFont(font);
    SelectObjectScope selectFont(dc.Get(), bold ? bold.Get() : font);
    const RECT all{0, 0, width, height};
    // On the menu bar the last 4 pixels are kept apart, filled with the face colour, to carry the
    // open item's shadow.
    const RECT shortened{0, 0, width - 4, height};
    const RECT barRest{width - 4, 0, width, height};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    // For menu items, hwndItem carries the menu handle.
    const auto menu = reinterpret_cast<HMENU>(draw.hwndItem);
    const MenuItem item = FindItem(menu, draw.itemID);

    // Background.
    if (menuBar && selected) {
        FramedRect(dc.Get(), shortened, GetSysColor(COLOR_3DDKSHADOW), AdjustedSysColor(COLOR_BTNFACE, 20, 0));
        FillSolid(dc.Get(), barRest, face);
        RECT windowRect;
        GetWindowRect(window, &windowRect);
        RECT gap = draw.rcItem;
        gap.right -= 4;
        OffsetRect(&gap, windowRect.left, windowRect.top);
        // The gap is in screen coordinates and 4 narrower, so the opened menu window can compare
        // gap.bottom with its own top.
        MenuBarGap() = gap;
    } else if ((!menuBar && selected) || (menuBar && hot && !inactive)) {
        // A selected pop-up item or a hot menu-bar item is framed in the highlight colour; a
        // disabled one is filled with a light face tint instead.
        const COLORREF fill = disabled ? AdjustedSysColor(COLOR_BTNFACE, 73, 0)
                                       : AdjustedSysColor(COLOR_HIGHLIGHT, 70, -57);
        FramedRect(dc.Get(), menuBar ? shortened : all, GetSysColor(COLOR_HIGHLIGHT), fill);
        if (menuBar)
            FillSolid(dc.Get(), barRest, face);
    } else if (menuBar) {
        FillSolid(dc.Get(), all, face);
    } else {
        // The icon column is clipped to the item's width.
        const int column = std::min(kIconColumnWidth, width);
        FillSolid(dc.Get(), RECT{0, 0, column, height}, AdjustedSysColor(COLOR_BTNFACE, 20, 0));
        FillSolid(dc.Get(), RECT{column, 0, width, height}, AdjustedSysColor(COLOR_BTNFACE, 75, 0));
    }

    if (!menuBar && item.type & MFT_SEPARATOR) {
        Pen pen(CreatePen(PS_SOLID, 1, AdjustedSysColor(COLOR_BTNFACE, -18, 0)));
        SelectObjectScope selectPen(dc.Get(), pen.Get());
        MoveToEx(dc.Get(), kTextLeft, height / 2, nullptr);
        LineTo(dc.Get(), width - 1, height / 2);
    } else {
        const COLORREF textColour = inactive ? GetSysColor(COLOR_BTNSHADOW)
                                  : disabled ? AdjustedSysColor(COLOR_BTNFACE, -18, 0)
                                             : GetSysColor(COLOR_MENUTEXT);
        SetTextColor(dc.Get(), textColour);
        SetBkMode(dc.Get(), TRANSPARENT);
        BOOL cues = TRUE;
        SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0);
        // Mnemonic underlines are hidden only when this item asks for it and keyboard cues are
        // off.
        const UINT prefix = (state & ODS_NOACCEL) && !cues ? DT_HIDEPREFIX : 0;
        const ItemText text = SplitItemText(RememberedText(item));
        if (menuBar) {
            RECT r = shortened;
            DrawTextW(dc.Get(), text.label.c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | prefix);
        } else {
            RECT r{kTextLeft, 0, width, height};
            DrawTextW(dc.Get(), text.label.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | prefix);
            if (!text.accelerator.empty()) {
                // Accelerators are right-aligned, kAcceleratorRightGap pixels short of the right
                // edge.
                RECT a{0, 0, width - kAcceleratorRightGap, height};
                DrawTextW(dc.Get(), text.accelerator.c_str(), -1, &a, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | prefix);
            }
            if (checked) {
                const COLORREF fill = disabled ? AdjustedSysColor(COLOR_BTNFACE, 73, 0)
                                      : selected ? AdjustedSysColor(COLOR_HIGHLIGHT, 50, -50)
                                                 : AdjustedSysColor(COLOR_HIGHLIGHT, 70, -57);
                // The check frame covers the icon column from 1 to 20.
                FramedRect(dc.Get(), RECT{1, 1, 20, height - 1}, GetSysColor(COLOR_HIGHLIGHT), fill);
            }
            Icon icon = ImageIcon(item);
            if (icon) {
                // Disabled icons, and selected ones that are not checked, first get a one-colour
                // silhouette. The selected one sits at 4,4 under the icon drawn at 2,2.
                if (disabled || (selected && !checked)) {
                    const bool raised = selected && !disabled;
                    Brush silhouette(CreateSolidBrush(raised ? AdjustedSysColor(COLOR_HIGHLIGHT, 50, -66)
                                                             : AdjustedSysColor(COLOR_BTNFACE, -27, 0)));
                    const int at = raised ? 4 : 3;
                    DrawStateW(dc.Get(), silhouette.Get(), nullptr, reinterpret_cast<LPARAM>(icon.Get()), 0, at, at, 16,
                               16, DST_ICON | DSS_MONO);
                }
                // A disabled item shows only the silhouette.
                if (!disabled) {
                    const int at = selected && !checked ? 2 : 3;
                    DrawIconEx(dc.Get(), at, at, icon.Get(), 16, 16, 0, nullptr, DI_NORMAL);
                }
            } else if (checked) {
                // The check mark is drawn only when there is no icon; a checked item with an icon
                // shows the icon inside the check frame.
                DrawCheckMark(dc.Get(), RECT{5, 3, 20, height}, textColour);
            }
        }
    }
    if (menuBar && selected) {
        // The open item's shadow falls on the menu bar beside it.
        DarkenRightShadow(dc.Get(), dc.Get(), width, height);
    }
    BitBlt(draw.hDC, draw.rcItem.left, draw.rcItem.top, width, height, dc.Get(), 0, 0, SRCCOPY);
    // Lets the menu window's WM_PRINT know that items were drawn, which decides whether it adds
    // the shadow.
    ItemDrawnSincePrint() = true;
}

} // namespace

void OnInitMenuPopup(HWND window, HMENU menu, bool isSystemMenu)
{
    // The system menu, and windows without the style, keep the system's own drawing.
    if (isSystemMenu || !HasMenuStyle(window) || !IsMenu(menu))
        return;
    PrepareItems(window, menu, false);
}

void PrepareMenuBar(HWND window)
{
    HMENU bar = HasMenuStyle(window) ? GetMenu(window) : nullptr;
    if (!bar)
        return;
    PrepareItems(window, bar, true);
    // DrawMenuBar makes the system measure and draw the bar again with its new owner-drawn items.
    DrawMenuBar(window);
}

bool OnMeasureItem(HWND window, MEASUREITEMSTRUCT& item)
{
    if (item.CtlType != ODT_MENU || !HasMenuStyle(window))
        return false;
    // The size comes only from the data word that PrepareItems wrote; data 0 measures as a
    // menu-bar item 4 wide and 0 high.
    const ItemSize size = MeasuredSize(static_cast<std::uint32_t>(item.itemData));
    item.itemWidth = static_cast<UINT>(size.width);
    item.itemHeight = static_cast<UINT>(size.height);
    return true;
}

bool OnDrawItem(HWND window, const DRAWITEMSTRUCT& item)
{
    if (item.CtlType != ODT_MENU || !HasMenuStyle(window))
        return false;
    // The gap goes when its menu-bar item is drawn closed again.
    if (IsMenuBarData(static_cast<std::uint32_t>(item.itemData)) && !(item.itemState & ODS_SELECTED)) {
        RECT& gap = MenuBarGap();
        RECT windowRect;
        GetWindowRect(window, &windowRect);
        RECT mine = item.rcItem;
        OffsetRect(&mine, windowRect.left, windowRect.top);
        // Only this item's own gap is cleared; a closed redraw of another bar item leaves the open
        // item's gap in place.
        if (gap.left == mine.left && gap.top == mine.top)
            SetRectEmpty(&gap);
    }
    DrawItem(window, item);
    return true;
}

bool OnMenuChar(HWND window, wchar_t typed, UINT flags, HMENU menu, LRESULT& result)
{
    if (!HasMenuStyle(window) || !(flags & MF_POPUP) || (flags & MF_SYSMENU) || !IsMenu(menu))
        return false;
    const int count = GetMenuItemCount(menu);
    // An owner-drawn first item is taken as the sign that the menu was prepared.
    if (count <= 0 || !(ReadItem(menu, 0).type & MFT_OWNERDRAW))
        return false;
    std::vector<std::wstring> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(RememberedText(ReadItem(menu, i)));
    // CharUpper takes and gives one character in the low word of a pointer.
    auto upper = [](wchar_t c) {
        LPWSTR upperCased = CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)));
        return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(upperCased));
    };
    std::optional<std::size_t> found = FindMnemonicItem(texts, typed, upper);
    if (!found)
        return false;
    // MNC_EXECUTE in the high word makes the system choose and run the item at that position.
    result = MAKELRESULT(static_cast<WORD>(*found), MNC_EXECUTE);
    return true;
}

std::wstring ItemCaption(HMENU menu, int position)
{
    const MenuItem item = ReadItem(menu, position);
    // A prepared item gave its text to the maps, so the text is read from there.
    return item.type & MFT_OWNERDRAW ? RememberedText(item) : item.text;
}

void SetItemIcon(UINT command, HICON icon)
{
    // A null icon removes the entry, so a toolbar image of the same command shows again.
    if (icon)
        CommandIcons()[command] = icon;
    else
        CommandIcons().erase(command);
}

} // namespace menus

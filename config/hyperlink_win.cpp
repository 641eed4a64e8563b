/*
 * Implements the link window class. Each link window owns a heap LinkRecord stored in its
 * GWLP_USERDATA, created by SetLink and deleted on WM_DESTROY. HyperlinkProc updates the record's
 * state from mouse and key messages, and each change of state invalidates the window so that
 * OnPaint redraws it in the matching colour and font. A window that SetLink never set up still
 * paints, in the dialog's font and the system hot-light colour, but opens nothing.
 */
#include "config/hyperlink_win.h"

#include "framework/gdi_win.h"
#include "framework/test_log_win.h"
#include "framework/text_win.h"

#include <shellapi.h>
#include <uxtheme.h>

#include <memory>
#include <string>

namespace {

// kHovered and kPressed are ORed onto the current state, so a hovered idle link holds 0x03 and a
// hovered, pressed one holds 0x07.
enum LinkState : std::uint32_t {
    kIdle = 1,
    kHovered = 0x02,
    kPressed = 0x04,
};

// What SetLink gives a control, attached to its window.
struct LinkRecord {
    // Colour in COLORREF order; SetLink keeps only the low 24 bits.
    std::uint32_t colour = 0;
    LOGFONTW logFont{};
    // Stays empty when the face name is empty; DrawingFont then uses the dialog's font.
    Font font;
    std::string target;
    std::uint32_t state = kIdle;
};

LinkRecord* RecordOf(HWND link)
{
    // Returns null for a window that SetLink never set up, and after WM_DESTROY has cleared the
    // pointer.
    return reinterpret_cast<LinkRecord*>(GetWindowLongPtrW(link, GWLP_USERDATA));
}

LOGFONTW ToLogFont(const LinkFont& font)
{
    LOGFONTW f{};
    f.lfHeight = font.height;
    f.lfWidth = font.width;
    f.lfEscapement = font.escapement;
    f.lfOrientation = font.orientation;
    f.lfWeight = font.weight;
    f.lfItalic = font.italic;
    f.lfUnderline = font.underline;
    f.lfStrikeOut = font.strikeOut;
    f.lfCharSet = font.charSet;
    f.lfOutPrecision = font.outPrecision;
    f.lfClipPrecision = font.clipPrecision;
    f.lfQuality = font.quality;
    f.lfPitchAndFamily = font.pitchAndFamily;
    std::wstring face = Wide(font.faceName);
    // Copies at most LF_FACESIZE - 1 characters. The zeroed array keeps its last element as the
    // terminator, so a longer face name is cut short.
    wcsncpy(f.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return f;
}

// The font a link draws with: its record's, underlined while hovered. A link
// set up without a face name takes the dialog's font.
HFONT DrawingFont(HWND link, const LinkRecord* record, Font& underlined)
{
    HFONT base = record && record->font ? record->font.Get()
                                        : reinterpret_cast<HFONT>(SendMessageW(GetParent(link), WM_GETFONT, 0, 0));
    if (!record || !(record->state & kHovered))
        return base;
    LOGFONTW f{};
    // The hovered font copies base's LOGFONT with underline turned on; with no dialog font, the
    // stock GUI font serves as the model. The caller owns underlined, so the font outlives its
    // selection into the DC.
    if (!GetObjectW(base ? static_cast<HGDIOBJ>(base) : GetStockObject(DEFAULT_GUI_FONT), sizeof f, &f))
        return base;
    f.lfUnderline = TRUE;
    underlined.Reset(CreateFontIndirectW(&f));
    return underlined ? underlined.Get() : base;
}

void SetState(HWND link, LinkRecord* record, std::uint32_t state)
{
    // Only a real change of state triggers a redraw. FALSE skips the erase because OnPaint fills
    // the background itself.
    if (record && record->state != state) {
        record->state = state;
        InvalidateRect(link, nullptr, FALSE);
    }
}

void OnPaint(HWND link)
{
    PaintDc dc(link);
    LinkRecord* record = RecordOf(link);
    RECT client;
    GetClientRect(link, &client);
    // The page's own background (a themed page is not button-face coloured).
    if (FAILED(DrawThemeParentBackground(link, dc.Get(), &client)))
        FillRect(dc.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    Font underlined;
    SelectObjectScope font(dc.Get(), DrawingFont(link, record, underlined));
    std::uint32_t state = record ? record->state : kIdle;
    // While pressed, the link uses the highlight colour. Otherwise it uses the record's colour, or
    // COLOR_HOTLIGHT for a window without a record.
    COLORREF colour = state & kPressed ? GetSysColor(COLOR_HIGHLIGHT) : record ? record->colour : GetSysColor(COLOR_HOTLIGHT);
    SetTextColor(dc.Get(), colour);
    SetBkMode(dc.Get(), TRANSPARENT);
    int length = GetWindowTextLengthW(link);
    // The buffer has room for the terminator and is then shrunk to the count that GetWindowTextW
    // returned.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(link, text.data(), length + 1)));
    DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &client,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    // The focus rectangle is drawn only while the link has the focus and keyboard cues are not
    // hidden.
    if (GetFocus() == link && (SendMessageW(link, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0)
        DrawFocusRect(dc.Get(), &client);
}

void Open(HWND link)
{
    LinkRecord* record = RecordOf(link);
    // A link that was never set up has nothing to open.
    if (!record || record->target.empty())
        return;
    TestLog("link: open " + record->target);
    ShellExecuteW(link, L"open", Wide(record->target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void OnMouseMove(HWND link, LPARAM lParam)
{
    LinkRecord* record = RecordOf(link);
    RECT client;
    GetClientRect(link, &client);
    // Going through short keeps positions left of or above the window negative; such positions
    // arrive while the link holds the capture.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // The link takes the mouse capture while the pointer is inside, so the move that leaves the
    // window is still delivered and resets the state.
    if (PtInRect(&client, at)) {
        if (record)
            SetState(link, record, record->state | kHovered);
        if (GetCapture() != link)
            SetCapture(link);
    } else {
        // Leaving resets the state to kIdle, which drops kPressed as well. Capture is released, so
        // a button released outside the link is not delivered to it.
        SetState(link, record, kIdle);
        if (GetCapture() == link)
            ReleaseCapture();
    }
}

LRESULT CALLBACK HyperlinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: OnPaint(link); return 0;
    // Erasing is skipped because OnPaint fills the background itself.
    case WM_ERASEBKGND: return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kHandCursor)));
        return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(link, lParam); return 0;
    case WM_LBUTTONDOWN:
        if (LinkRecord* record = RecordOf(link))
            SetState(link, record, record->state | kPressed);
        return 0;
    case WM_LBUTTONUP:
        // Opens the target before the state returns to idle and the capture is released.
        Open(link);
        SetState(link, RecordOf(link), kIdle);
        if (GetCapture() == link)
            ReleaseCapture();
        return 0;
    case WM_GETDLGCODE:
        // The dialog manager treats the control as a button and passes character keys to it.
        return DLGC_WANTCHARS | DLGC_BUTTON;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            Open(link);
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
        InvalidateRect(link, nullptr, FALSE);
        break;
    case WM_DESTROY:
        // The record goes with the window.
        std::unique_ptr<LinkRecord>(RecordOf(link)).reset();
        SetWindowLongPtrW(link, GWLP_USERDATA, 0);
        return 0;
    }
    return DefWindowProcW(link, message, wParam, lParam);
}

} // namespace

bool RegisterHyperlinkClass()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &HyperlinkProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHyperlinkClass;
    // A class that is already registered counts as success, so repeated calls return true.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool SetLink(HWND dialog, int controlId, std::string_view caption, std::string_view target, std::uint32_t colour,
             const LinkFont& font)
{
    HWND link = GetDlgItem(dialog, controlId);
    // Only windows whose window procedure is HyperlinkProc are accepted. A control of another
    // class, or one whose window procedure has been replaced, yields false.
    if (!link || reinterpret_cast<WNDPROC>(GetWindowLongPtrW(link, GWLP_WNDPROC)) != &HyperlinkProc)
        return false;
    LinkRecord* record = RecordOf(link);
    // An existing record is reused, so calling SetLink again updates the same record.
    if (!record) {
        auto made = std::make_unique<LinkRecord>();
        SetWindowLongPtrW(link, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made.get()));
        record = made.release();  // owned by the window from now on
    }
    std::wstring text = Wide(caption);
    SetWindowTextW(link, text.c_str());
    record->colour = colour & 0xFFFFFF;
    record->target = std::string(target);
    record->logFont = ToLogFont(font);
    // Packaged heights are pixels at 96 DPI: the same size on a denser screen.
    LOGFONTW scaled = record->logFont;
    {
        WindowDc dc(link);
        const int dpi = GetDeviceCaps(dc.Get(), LOGPIXELSY);
        // Scales by LOGPIXELSY/96: a height of -12 becomes MulDiv(-12, 144, 96) = -18 at 144 DPI,
        // and is unchanged at 96 DPI.
        scaled.lfHeight = MulDiv(scaled.lfHeight, dpi, 96);
        scaled.lfWidth = MulDiv(scaled.lfWidth, dpi, 96);
    }
    // An empty face name leaves font empty, so the link draws in the dialog's font.
    record->font.Reset(font.faceName.empty() ? nullptr : CreateFontIndirectW(&scaled));

    // The width of the caption in that font, plus 6 pixels.
    SIZE extent{};
    {
        WindowDc dc(link);
        Font underlined;
        // Measured with DrawingFont, so the caption is measured in the font for the link's current
        // state.
        SelectObjectScope selected(dc.Get(), DrawingFont(link, record, underlined));
        GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    }
    RECT bounds;
    GetWindowRect(link, &bounds);
    // Only the width changes; SWP_NOMOVE keeps the position, and the height is taken from the
    // current window rectangle.
    SetWindowPos(link, nullptr, 0, 0, extent.cx + 6, bounds.bottom - bounds.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(link, nullptr, TRUE);
    return true;
}

std::string LinkTarget(HWND link)
{
    LinkRecord* record = RecordOf(link);
    return record ? record->target : std::string();
}

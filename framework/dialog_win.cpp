/*
 * Wraps a modal Win32 dialog in a C++ object. DoModal and DoModalIndirect pass the object as the
 * creation parameter. DialogProc attaches it on WM_INITDIALOG by storing it in DWLP_USER, then
 * Route finds it there for each later message and hands that message to HandleMessage, detaching
 * it at WM_NCDESTROY. The item helpers move text between the controls and narrow strings and parse
 * whole-number fields.
 */
#include "framework/dialog_win.h"

#include "framework/text_win.h"

#include <charconv>

INT_PTR CDialog::DoModal(HWND parent, UINT templateId, HINSTANCE module)
{
    if (!module)
        module = GetModuleHandleW(nullptr);
    return DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), parent, &CDialog::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::DoModalIndirect(HWND parent, const DLGTEMPLATE* dialogTemplate)
{
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, parent, &CDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

bool CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    // Only clicks on IDOK and IDCANCEL are taken; every other command falls through as unhandled.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDOK: OnOK(); result = 0; return true;
        case IDCANCEL: OnCancel(); result = 0; return true;
        }
    }
    return false;
}

std::string CDialog::ItemText(int id) const
{
    HWND item = Item(id);
    if (!item)
        return {};
    int length = GetWindowTextLengthW(item);
    // One extra slot for the terminator GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(item, text.data(), length + 1);
    // The string is cut to the count actually copied, or emptied when the call fails.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return Ansi(text);
}

void CDialog::SetItemText(int id, std::string_view text)
{
    SetDlgItemTextW(hwnd_, id, Wide(text).c_str());
}

std::optional<int> CDialog::ItemInt(int id) const
{
    std::string text = ItemText(id);
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    // Empty or all-space text gives no number.
    if (begin == std::string::npos)
        return std::nullopt;
    int value = 0;
    auto r = std::from_chars(text.data() + begin, text.data() + end + 1, value);
    // The whole trimmed text must parse: "  42 " gives 42, but "4 2" and "42x" stop early and give
    // nothing, as does a value outside int's range.
    if (r.ec != std::errc() || r.ptr != text.data() + end + 1)
        return std::nullopt;
    return value;
}

void CDialog::SetItemInt(int id, int value)
{
    SetItemText(id, std::to_string(value));
}

INT_PTR CDialog::Attach(HWND hwnd)
{
    hwnd_ = hwnd;
    // Stored before OnInitDialog, so messages sent during it already reach the object.
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    return OnInitDialog() ? TRUE : FALSE;
}

INT_PTR CDialog::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages arriving before WM_INITDIALOG find no object and get the dialog manager's default
    // handling.
    if (!self)
        return FALSE;
    LRESULT result = 0;
    bool handled = self->HandleMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        // Cleared after the last message is handled, so nothing is routed to the object once its
        // window is gone.
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
    }
    if (!handled)
        return FALSE;
    // A dialog procedure returns only a handled flag, so the message's real result goes through
    // DWLP_MSGRESULT.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return reinterpret_cast<CDialog*>(lParam)->Attach(hwnd);
    return Route(hwnd, message, wParam, lParam);
}

#include "config/preferences_page_win.h"

#include "framework/gdi_win.h"
#include "framework/test_log_win.h"
#include "framework/text_win.h"

#include <commctrl.h>
#include <commdlg.h>

CScrGeneralDlg::CScrGeneralDlg(const AppData& data, int mode) : COptDialog(kPreferencesPage, data, mode)
{
    SetIcon(kPreferencesIcon);
}

void CScrGeneralDlg::Load()
{
    form_ = FormFromSettings(Record());
    Show();
}

void CScrGeneralDlg::Show()
{
    for (const PreferenceBox& box : kPreferenceBoxes)
        SetChecked(box.controlId, form_.Checked(box.controlId));
    SendDlgItemMessageW(Handle(), kIdHotKey, HKM_SETHOTKEY, form_.hotKey, 0);
    EnableHotKey();
    RECT swatch = SwatchRect();
    InvalidateRect(Handle(), &swatch, TRUE);
}

void CScrGeneralDlg::Read()
{
    for (const PreferenceBox& box : kPreferenceBoxes)
        form_.SetChecked(box.controlId, IsChecked(box.controlId));
    form_.hotKey = LOWORD(SendDlgItemMessageW(Handle(), kIdHotKey, HKM_GETHOTKEY, 0, 0));
}

bool CScrGeneralDlg::OnApply()
{
    Read();
    StoreForm(form_, Record());
    return true;
}

void CScrGeneralDlg::EnableHotKey()
{
    EnableWindow(Item(kIdHotKey), IsChecked(kIdCustomHotKey));
}

RECT CScrGeneralDlg::SwatchRect() const
{
    RECT r{};
    if (HWND placeholder = Item(kIdColourSwatch)) {
        GetWindowRect(placeholder, &r);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

void CScrGeneralDlg::OnPaint()
{
    PaintDc dc(Handle());
    RECT r = SwatchRect();
    if (IsRectEmpty(&r))
        return;
    const std::uint32_t colour = form_.colour & 0xFFFFFF;
    Brush fill(CreateSolidBrush(colour));
    FillRect(dc.Get(), &r, fill.Get());
    FrameRect(dc.Get(), &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    SelectObjectScope font(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), SwatchTextColour(colour));
    std::wstring text = Wide(SwatchText(colour));
    DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CScrGeneralDlg::OnLeftButtonDown(POINT at)
{
    RECT r = SwatchRect();
    if (!PtInRect(&r, at) || !IsChecked(kIdCustomBackground))
        return;
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = Handle();
    choose.rgbResult = form_.colour & 0xFFFFFF;
    choose.lpCustColors = customColours_.data();
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorW(&choose)) {
        form_.colour = choose.rgbResult & 0xFFFFFF;
        TestLog("colour chosen: " + SwatchText(form_.colour));
        InvalidateRect(Handle(), &r, TRUE);
    }
}

void CScrGeneralDlg::OnCommand(int id, int code)
{
    if (id == kIdCustomHotKey && code == BN_CLICKED)
        EnableHotKey();
}

bool CScrGeneralDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        result = 0;
        return true;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        break;
    }
    return COptDialog::HandleMessage(message, wParam, lParam, result);
}

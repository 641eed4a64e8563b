/*
 * Runs the Preferences page: Load fills form_ from the Settings record, and Show copies form_ into
 * the check boxes, the hot-key control and the swatch; OnApply reads the controls back into form_
 * and stores it into the record. The colour is never read from a control: only the colour dialog
 * changes form_.colour, and the owner-drawn swatch paints from it. HandleMessage takes the
 * swatch's WM_DRAWITEM and the button clicks, and passes everything else, WM_COMMAND included, on
 * to COptDialog.
 */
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
    // The form is rebuilt from the record each time, so form_ values that were never applied are
    // replaced here.
    form_ = FormFromSettings(Record());
    Show();
}

void CScrGeneralDlg::Show()
{
    for (const PreferenceBox& box : kPreferenceBoxes)
        SetChecked(box.controlId, form_.Checked(box.controlId));
    SendDlgItemMessageW(Handle(), kIdHotKey, HKM_SETHOTKEY, form_.hotKey, 0);
    // This must follow the check-box loop, because EnableDependents reads the boxes from the
    // controls and not from form_.
    EnableDependents();
    InvalidateRect(Item(kIdColourSwatch), nullptr, TRUE);
}

void CScrGeneralDlg::Read()
{
    for (const PreferenceBox& box : kPreferenceBoxes)
        form_.SetChecked(box.controlId, IsChecked(box.controlId));
    // LOWORD keeps the key byte and the modifier byte in the layout that PreferencesForm::hotKey
    // documents.
    form_.hotKey = LOWORD(SendDlgItemMessageW(Handle(), kIdHotKey, HKM_GETHOTKEY, 0, 0));
}

bool CScrGeneralDlg::OnApply()
{
    // The controls are read first so the record gets their current state; the colour is already in
    // form_.
    Read();
    StoreForm(form_, Record());
    return true;
}

void CScrGeneralDlg::EnableDependents()
{
    EnableWindow(Item(kIdHotKey), IsChecked(kIdCustomHotKey));
    EnableWindow(Item(kIdColourSwatch), IsChecked(kIdCustomBackground));
}

// The swatch is an owner-drawn button: the colour, its value in a colour that
// stands out, a frame, and the focus when it has it.
void CScrGeneralDlg::OnDrawSwatch(const DRAWITEMSTRUCT& item)
{
    RECT r = item.rcItem;
    // Only the low 24 bits form a COLORREF, so any higher bits of the stored value are ignored
    // when drawing.
    const std::uint32_t colour = form_.colour & 0xFFFFFF;
    Brush fill(CreateSolidBrush(colour));
    FillRect(item.hDC, &r, fill.Get());
    FrameRect(item.hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    // The label is drawn in the dialog's own font.
    SelectObjectScope font(item.hDC, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, SwatchTextColour(colour));
    std::wstring text = Wide(SwatchText(colour));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        InflateRect(&r, -3, -3);
        SetTextColor(item.hDC, SwatchTextColour(colour));
        DrawFocusRect(item.hDC, &r);
    }
}

void CScrGeneralDlg::OnChooseColour()
{
    // Without the box checked, the colour stays as it is.
    if (!IsChecked(kIdCustomBackground))
        return;
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = Handle();
    choose.rgbResult = form_.colour & 0xFFFFFF;
    // The dialog reads and writes these 16 entries, so custom colours picked earlier appear again
    // while the page lives.
    choose.lpCustColors = customColours_.data();
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorW(&choose)) {
        // Cancelling leaves form_.colour unchanged; on OK the new value is masked to 24 bits and
        // the swatch is repainted.
        form_.colour = choose.rgbResult & 0xFFFFFF;
        TestLog("colour chosen: " + SwatchText(form_.colour));
        InvalidateRect(Item(kIdColourSwatch), nullptr, TRUE);
    }
}

void CScrGeneralDlg::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return;
    // Toggling either box enables or disables its dependent control at once.
    if (id == kIdCustomHotKey || id == kIdCustomBackground)
        EnableDependents();
    else if (id == kIdColourSwatch)
        OnChooseColour();
}

bool CScrGeneralDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_DRAWITEM:
        // For WM_DRAWITEM, wParam is the control id; other owner-drawn items go on to COptDialog.
        if (wParam == kIdColourSwatch) {
            OnDrawSwatch(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        }
        break;
    case WM_COMMAND:
        // Clicks are handled here and then still passed on to COptDialog.
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        break;
    }
    return COptDialog::HandleMessage(message, wParam, lParam, result);
}

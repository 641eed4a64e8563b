/*
 * Supplies the behaviour shared by the configuration pages: whether help is available (from the
 * Settings record), the page rectangle taken at initialisation, the reload and size messages, and
 * the Help button.
 */
#include "config/opt_dialog_win.h"

#include "config/help_win.h"

COptDialog::COptDialog(UINT templateId, const AppData& data, int mode)
    : CPropertyPage(templateId), data_(data), mode_(mode)
{
    // data.settings may be null here; in that case the page gets no Help button.
    SetHasHelp(data.settings && data.settings->helpPresent != 0);
}

bool COptDialog::OnInitDialog()
{
    // Screen coordinates of the page window as it is at initialisation; kSizeMessage answers from
    // this rectangle later.
    GetWindowRect(Handle(), &pageRect_);
    Load();
    return true;
}

bool COptDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case kReloadMessage:
        Load();
        result = 0;
        return true;
    case kSizeMessage: {
        LONG width = pageRect_.right - pageRect_.left, height = pageRect_.bottom - pageRect_.top;
        // MAKELONG packs the width low and the height high: a 400×300 page answers 0x012C0190.
        result = MAKELONG(width, height);
        return true;
    }
    }
    return CPropertyPage::HandleMessage(message, wParam, lParam, result);
}

void COptDialog::OnHelp()
{
    // Help opens only when helpPresent is set, and the sheet window is its owner.
    if (data_.settings && data_.settings->helpPresent)
        OpenHelpFile(data_.settings->helpFile, Sheet());
}

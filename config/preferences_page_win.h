// The Preferences page (dialog 133): the wake-up inputs, the custom hot key,
// the background colour (a swatch that opens the colour dialog when clicked,
// or pressed from the keyboard, while "Custom background color" is checked)
// and the display options, loaded from and stored into the Settings record by
// the rules of preferences_form.h.
#pragma once

#include "config/opt_dialog_win.h"
#include "config/preferences_form.h"

inline constexpr UINT kPreferencesPage = 133;
inline constexpr UINT kPreferencesIcon = 161;

class CScrGeneralDlg : public COptDialog {
public:
    explicit CScrGeneralDlg(const AppData& data, int mode = kPageInSheet);

protected:
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnApply() override;
    void Load() override;

private:
    // The form into the controls, and back.
    void Show();
    void Read();
    void OnDrawSwatch(const DRAWITEMSTRUCT& item);
    void OnChooseColour();
    void OnCommand(int id, int code);
    // The hot-key field and the swatch are live only with their boxes checked.
    void EnableDependents();

    PreferencesForm form_;
    std::array<COLORREF, 16> customColours_{};  // the colour dialog's own row, kept while the page lives
};

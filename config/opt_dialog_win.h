// The base of the configuration dialog's pages: the AppData the page edits or
// shows, its mode (1 inside the sheet), its own rectangle (taken when it is
// initialised), help from the sheet's Help button, and two private messages:
// kReloadMessage fills the page from the Settings record again, and
// kSizeMessage answers the page's size (height in the high 16 bits, width in
// the low 16 bits).
#pragma once

#include "framework/property_sheet_win.h"
#include "shell/app_data.h"

inline constexpr UINT kReloadMessage = 0x8002;
inline constexpr UINT kSizeMessage = 0x8680;
inline constexpr int kPageInSheet = 1;

class COptDialog : public CPropertyPage {
public:
    COptDialog(UINT templateId, const AppData& data, int mode = kPageInSheet);

    const RECT& PageRect() const { return pageRect_; }

protected:
    bool OnInitDialog() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnHelp() override;
    // Fills the controls from the Settings record.
    virtual void Load() {}

    Settings& Record() const { return *data_.settings; }
    const AppData& Data() const { return data_; }
    int Mode() const { return mode_; }

private:
    AppData data_;
    int mode_;
    RECT pageRect_{};
};

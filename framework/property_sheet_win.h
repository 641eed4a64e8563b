// Property sheets and their pages. A page is a dialog (CDialog, with its data
// exchange) whose object is attached at WM_INITDIALOG through the lParam of
// its PROPSHEETPAGE; the sheet's notifications arrive as OnSetActive,
// OnKillActive, OnApply, OnReset and OnHelp. The sheet itself is the system's
// (PropertySheet), run modally.
//
//   CPropertySheet sheet(L"Settings");
//   sheet.AddPage(generalPage);
//   sheet.AddPage(aboutPage);
//   if (sheet.DoModal(nullptr) > 0) { ... OK ... }
#pragma once

#include "framework/dialog_win.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, HINSTANCE module = nullptr);
    // A page from a template in memory, which must outlive the sheet.
    explicit CPropertyPage(const DLGTEMPLATE* pageTemplate);

    // A tab icon (icon resource of the page's module), and the Help button.
    void SetIcon(UINT iconId) { iconId_ = iconId; }
    void SetHasHelp(bool hasHelp) { hasHelp_ = hasHelp; }

    // The page as the sheet is given it.
    PROPSHEETPAGEW Description();

protected:
    // False refuses the page.
    virtual bool OnSetActive() { return true; }
    // False keeps the page active (its data is not valid).
    virtual bool OnKillActive() { return true; }
    // OK (or Apply): store the controls. False keeps the sheet open.
    virtual bool OnApply() { return true; }
    virtual void OnReset() {}
    virtual void OnHelp() {}
    // The sheet's notifications first; a page never ends a dialog by itself.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The sheet around the page.
    HWND Sheet() const { return GetParent(Handle()); }

private:
    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnNotify(const NMHDR& header, LRESULT& result);

    UINT templateId_ = 0;
    const DLGTEMPLATE* template_ = nullptr;
    HINSTANCE module_;
    UINT iconId_ = 0;
    bool hasHelp_ = false;
};

class CPropertySheet {
public:
    explicit CPropertySheet(std::wstring caption, HINSTANCE module = nullptr);
    CPropertySheet(const CPropertySheet&) = delete;
    CPropertySheet& operator=(const CPropertySheet&) = delete;

    // The pages must outlive DoModal.
    void AddPage(CPropertyPage& page) { pages_.push_back(&page); }
    void SetIcon(UINT iconId) { iconId_ = iconId; }
    void SetHasHelp(bool hasHelp) { hasHelp_ = hasHelp; }
    void SetNoApplyButton(bool noApply) { noApply_ = noApply; }

    // PropertySheet's result: above 0 after OK, 0 after Cancel, -1 when the
    // sheet could not be made.
    INT_PTR DoModal(HWND parent);

private:
    std::wstring caption_;
    HINSTANCE module_;
    std::vector<CPropertyPage*> pages_;
    UINT iconId_ = 0;
    bool hasHelp_ = false;
    bool noApply_ = false;
};

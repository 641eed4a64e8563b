/*
 * Turns page objects into the PROPSHEETPAGEW descriptions that PropertySheetW takes, and routes
 * the sheet's notifications back to those objects. Each description carries the page's this
 * pointer in lParam. PageProc reads that pointer at WM_INITDIALOG and attaches the object, after
 * which CDialog's Route delivers messages to HandleMessage. DoModal builds the descriptions only
 * when it runs, so icon and help settings must be made before then.
 */
#include "framework/property_sheet_win.h"

CPropertyPage::CPropertyPage(UINT templateId, HINSTANCE module)
    : templateId_(templateId), module_(module ? module : GetModuleHandleW(nullptr))
{
}

CPropertyPage::CPropertyPage(const DLGTEMPLATE* pageTemplate)
    : template_(pageTemplate), module_(GetModuleHandleW(nullptr))
{
}

PROPSHEETPAGEW CPropertyPage::Description()
{
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = module_;
    // An in-memory template takes precedence over the resource id; the resource constructor leaves
    // template_ null.
    if (template_) {
        page.dwFlags |= PSP_DLGINDIRECT;
        page.pResource = template_;
    } else {
        page.pszTemplate = MAKEINTRESOURCEW(templateId_);
    }
    page.pfnDlgProc = &CPropertyPage::PageProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
    if (iconId_) {
        page.dwFlags |= PSP_USEICONID;
        page.pszIcon = MAKEINTRESOURCEW(iconId_);
    }
    if (hasHelp_)
        page.dwFlags |= PSP_HASHELP;
    return page;
}

bool CPropertyPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_NOTIFY && lParam)
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result);
    // OK and Cancel belong to the sheet: CDialog's handling would end the page.
    return false;
}

bool CPropertyPage::OnNotify(const NMHDR& header, LRESULT& result)
{
    // Only notifications sent by the parent sheet are translated; notifications from the page's
    // own controls return false here.
    if (header.hwndFrom != Sheet())
        return false;
    switch (header.code) {
    // For PSN_SETACTIVE, -1 makes the sheet skip the page. For PSN_KILLACTIVE, TRUE keeps the page
    // active, so the bool is inverted there.
    case PSN_SETACTIVE: result = OnSetActive() ? 0 : -1; return true;
    case PSN_KILLACTIVE: result = OnKillActive() ? FALSE : TRUE; return true;
    case PSN_APPLY: result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; return true;
    case PSN_RESET: OnReset(); result = 0; return true;
    case PSN_HELP: OnHelp(); result = 0; return true;
    }
    return false;
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The page's creation data is its PROPSHEETPAGE; its lParam is the object.
        auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        return page->Attach(hwnd);
    }
    return Route(hwnd, message, wParam, lParam);
}

CPropertySheet::CPropertySheet(std::wstring caption, HINSTANCE module)
    : caption_(std::move(caption)), module_(module ? module : GetModuleHandleW(nullptr))
{
}

INT_PTR CPropertySheet::DoModal(HWND parent)
{
    // The descriptions live in a local vector only for the PropertySheetW call; since that call is
    // modal, the vector outlives the sheet.
    std::vector<PROPSHEETPAGEW> pages;
    pages.reserve(pages_.size());
    for (CPropertyPage* page : pages_)
        pages.push_back(page->Description());

    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hwndParent = parent;
    header.hInstance = module_;
    header.pszCaption = caption_.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.nStartPage = 0;
    header.ppsp = pages.data();
    if (iconId_) {
        header.dwFlags |= PSH_USEICONID;
        header.pszIcon = MAKEINTRESOURCEW(iconId_);
    }
    if (hasHelp_)
        header.dwFlags |= PSH_HASHELP;
    if (noApply_)
        header.dwFlags |= PSH_NOAPPLYNOW;
    return PropertySheetW(&header);
}

/*
 * Runs the configuration sheet. It registers the common control classes and the link class, and
 * keeps OLE initialised for as long as the sheet exists. It then adds the Preferences and About
 * pages and shows the sheet modally. Only a positive DoModal result leads to SaveOptions.
 */
#include "config/config_dialog_win.h"

#include "config/about_page_win.h"
#include "config/hyperlink_win.h"
#include "config/preferences_page_win.h"
#include "framework/com_win.h"
#include "framework/test_log_win.h"
#include "shell/stored_options.h"

#include <commctrl.h>

namespace {

constexpr UINT kSheetIcon = 128;

} // namespace

ConfigOutcome RunConfigurationDialog(const AppData& data, OptionStore& store)
{
    // Hot key and standard control classes must be registered before the page templates that use
    // them are created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterHyperlinkClass();
    // The About page may hold the movie control.
    OleScope ole;

    CScrGeneralDlg general(data);
    CAboutPage about(data);
    CPropertySheet sheet(L"Configurations");
    sheet.SetIcon(kSheetIcon);
    sheet.SetNoApplyButton(true);
    sheet.SetHasHelp(data.settings->helpPresent != 0);
    sheet.AddPage(general);
    sheet.AddPage(about);
    INT_PTR result = sheet.DoModal(nullptr);
    // A result of 0 is Cancel; a negative result means the sheet could not be shown. In both cases
    // nothing is saved.
    if (result <= 0) {
        TestLog(result == 0 ? "configuration: cancelled" : "configuration: no dialog");
        return result == 0 ? ConfigOutcome::Cancelled : ConfigOutcome::Failed;
    }
    bool saved = SaveOptions(*data.settings, store);
    TestLog(saved ? "configuration: options stored" : "configuration: options not stored");
    // Stored is returned even when SaveOptions fails; only the test log tells the two cases apart.
    return ConfigOutcome::Stored;
}

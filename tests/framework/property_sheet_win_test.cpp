// Property sheets and pages: a page's object is attached when its dialog is
// made, and the sheet's notifications reach it with the answers it gives.
#include "framework/property_sheet_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// A page template in memory: one check box (101).
std::vector<WORD> PageTemplate()
{
    // The header is 11 words and the title "Page" with its terminator adds 5, giving 16. The check
    // adds no pad now, but it keeps the item DWORD-aligned if the title changes.
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    dword(WS_CHILD | WS_CAPTION | DS_CONTROL);
    dword(0);
    t.push_back(1);  // items
    for (short v : {0, 0, 120, 60})
        t.push_back(static_cast<WORD>(v));
    t.push_back(0);  // no menu
    t.push_back(0);  // default class
    for (wchar_t c : std::wstring(L"Page"))
        t.push_back(c);
    t.push_back(0);
    if (t.size() % 2)
        t.push_back(0);
    dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    dword(0);
    for (short v : {5, 5, 100, 12})
        t.push_back(static_cast<WORD>(v));
    t.push_back(101);
    t.push_back(0xFFFF);
    t.push_back(0x0080);  // button
    t.push_back(0);       // no text
    t.push_back(0);       // no creation data
    return t;
}

// What the test asks of the sheet once the first page is up, posted in order.
struct SheetScript {
    // Each message is posted with its wParam and an lParam of 0.
    std::vector<std::pair<UINT, WPARAM>> messages;
};

class TestPage : public CPropertyPage {
public:
    TestPage(const std::vector<WORD>& pageTemplate, int number, std::vector<std::string>& log)
        : CPropertyPage(reinterpret_cast<const DLGTEMPLATE*>(pageTemplate.data())), number_(number), log_(log)
    {
    }
    const SheetScript* script = nullptr;  // run by the first page
    // Each call decrements the counter and refuses while the value it saw was above 0. With 1, the
    // first call refuses and leaves 0, and the second accepts.
    int refuseKills = 0;                  // times OnKillActive says no
    int refuseApplies = 0;
    bool checkedAtApply = false;

protected:
    bool OnInitDialog() override
    {
        Log("init");
        SetChecked(101, true);
        // Posting queues the script behind the sheet's own setup, so the messages act in order
        // once the first page is up.
        if (script)
            for (auto [message, wParam] : script->messages)
                PostMessageW(Sheet(), message, wParam, 0);
        return true;
    }
    bool OnSetActive() override
    {
        Log("set");
        return true;
    }
    bool OnKillActive() override
    {
        Log("kill");
        return refuseKills-- <= 0;
    }
    bool OnApply() override
    {
        Log("apply");
        checkedAtApply = IsChecked(101);
        return refuseApplies-- <= 0;
    }
    void OnReset() override { Log("reset"); }

private:
    void Log(const char* what) { log_.push_back(std::string(what) + " " + std::to_string(number_)); }

    int number_;
    std::vector<std::string>& log_;
};

// A refused kill keeps page 0 current, so page 1 is never made and only page 0 applies. A refused
// apply leaves the sheet open for the Cancel that follows, which resets page 0. OK gives 1 and
// Cancel gives 0.
TEST(PropertySheets, NotificationsReachThePagesWithTheirAnswers)
{
    const std::vector<WORD> pageTemplate = PageTemplate();
    struct Case {
        const char* what;
        SheetScript script;
        int refuseKills, refuseApplies;
        INT_PTR result;
        std::vector<std::string> log;
    } cases[] = {
        {"OK after visiting both pages",
         {{{PSM_SETCURSEL, 1}, {PSM_PRESSBUTTON, PSBTN_OK}}},
         0, 0, 1,
         {"init 0", "set 0", "kill 0", "init 1", "set 1", "kill 1", "apply 0", "apply 1"}},
        {"a page that keeps the focus, then OK",
         {{{PSM_SETCURSEL, 1}, {PSM_PRESSBUTTON, PSBTN_OK}}},
         1, 0, 1,
         {"init 0", "set 0", "kill 0", "kill 0", "apply 0"}},
        {"a page that refuses OK, then Cancel",
         {{{PSM_PRESSBUTTON, PSBTN_OK}, {PSM_PRESSBUTTON, PSBTN_CANCEL}}},
         0, 1, 0,
         {"init 0", "set 0", "kill 0", "apply 0", "reset 0"}},
        {"Cancel", {{{PSM_PRESSBUTTON, PSBTN_CANCEL}}}, 0, 0, 0, {"init 0", "set 0", "reset 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        TestPage first(pageTemplate, 0, log), second(pageTemplate, 1, log);
        first.script = &c.script;
        first.refuseKills = c.refuseKills;
        first.refuseApplies = c.refuseApplies;
        CPropertySheet sheet(L"Sheet");
        sheet.SetNoApplyButton(true);
        sheet.AddPage(first);
        sheet.AddPage(second);
        EXPECT_EQ(sheet.DoModal(nullptr), c.result);
        EXPECT_EQ(log, c.log);
        if (c.result > 0) {
            EXPECT_TRUE(first.checkedAtApply) << "the page's controls are read at apply";
        }
        // Each time, both pages are detached once DoModal returns, whatever the outcome.
        EXPECT_EQ(first.Handle(), nullptr) << "detached when the page went";
    }
}

} // namespace

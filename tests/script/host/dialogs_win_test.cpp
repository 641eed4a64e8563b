// Dialogs on the real system: the message box answers with the button a
// person presses, the open dialog gives the path typed into it, and a dialog
// that is cancelled gives false.
#include "tests/script/host/modal_driver_win.h"
#include "tests/support/host_engine_win.h"
#include "tests/support/xdotool_win.h"

#include "script/vm/string_record.h"

#include <filesystem>
#include <fstream>

namespace zelph::test {
namespace {

class DialogsTest : public HostEngineTest {
protected:
    std::u16string ResultText() const
    {
        return ctx->result.tag == kString ? std::u16string(ctx->result.s->View()) : u"(not a string)";
    }
};

struct BoxSeen {
    std::wstring caption;
    std::vector<std::wstring> texts;
    bool byInput = false;  // the key closed it (not the fallback click)
};

// Presses the key in the box (its button's mnemonic or Enter) through
// xdotool, from the display's side; clicks the button with the text when the
// key did not close it.
std::function<void(HWND)> PressInBox(BoxSeen& seen, WORD key, std::wstring button)
{
    return [&seen, key, button](HWND box) {
        seen.caption = WindowText(box);
        seen.texts = ChildTexts(box, L"Static");
        const std::string keyName = key == VK_RETURN ? "Return" : std::string(1, static_cast<char>(key | 0x20));
        if (unsigned long x = XWindowOf(box); x && Xdotool("windowfocus --sync " + std::to_string(x)) &&
                                              Xdotool("key " + keyName))
            seen.byInput = WaitGone(box, 3000);
        if (!seen.byInput) {
            if (HWND b = FindButton(box, button))
                SendMessageW(b, BM_CLICK, 0, 0);
        }
    };
}

bool Has(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(DialogsTest, MessageBoxAnswersWithTheButtonPressed)
{
    struct Case {
        const char* script;
        WORD key;
        const wchar_t* button;
        const char* result;
        const wchar_t* caption;
        const wchar_t* text;
    } cases[] = {
        {"Dialogs.msgBox(\"Hi\")", VK_RETURN, L"OK", "1", L"Vexpak", L"Hi"},
        {"Dialogs.msgBox(\"Q\", \"Title\", 4)", 'N', L"&No", "7", L"Title", L"Q"},
        {"new Dialogs().msgBox(\"Q\", \"Title\", 4)", 'Y', L"&Yes", "6", L"Title", L"Q"},
        {"Dialogs().msgBox(\"Q\", 5)", VK_RETURN, L"OK", "1", L"5", L"Q"},
        {"Dialogs.msgBox(12, null, 2.5)", VK_RETURN, L"OK", "1", L"undefined", L"12"},  // String(null)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        BoxSeen seen;
        {
            ModalDriver driver(PressInBox(seen, c.key, c.button));
            EXPECT_EQ(Run(c.script), c.result);
            EXPECT_EQ(driver.Dismissed(), 0);
        }
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_TRUE(Has(seen.texts, c.text));
        EXPECT_TRUE(seen.byInput) << "the key did not reach the box";
        EXPECT_TRUE(ThreadDialogs(GetCurrentThreadId()).empty());
    }
}

TEST_F(DialogsTest, OpenDialogGivesThePathTypedIntoIt)
{
    // The dialog makes the folder it opened the current one.
    const std::filesystem::path start = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelph_dialogs_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "picked file.txt";
    std::ofstream(file) << "x";

    bool byInput = false;
    std::wstring title;
    {
        ModalDriver driver([&](HWND dialog) {
            title = WindowText(dialog);
            // The name field has the focus once the dialog is ready.
            WaitFor([&] { return FocusOf(dialog) != nullptr; }, 5000);
            if (BringToFront(dialog)) {
                TypeUnicode(file.wstring());
                PressKey(VK_RETURN);
                byInput = WaitGone(dialog, 5000);
            }
            if (!byInput) {
                SetWindowTextW(FocusOf(dialog), file.wstring().c_str());
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        });
        ASSERT_EQ(Run("Dialogs.fileOpen(\"Text|*.txt|All|*.*\", \"txt\")").substr(0, 1), "\"");
    }
    EXPECT_EQ(ResultText(), std::u16string(file.u16string()));
    EXPECT_TRUE(byInput) << "typing did not reach the dialog";
    EXPECT_FALSE(title.empty());

    // The same file chosen with multiple selection: an array with its path.
    {
        ModalDriver driver([&](HWND dialog) {
            WaitFor([&] { return FocusOf(dialog) != nullptr; }, 5000);
            SetWindowTextW(FocusOf(dialog), file.wstring().c_str());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        ASSERT_EQ(Run("r = Dialogs.fileOpen(\"Text|*.txt|\", \"\", \"\", true); r.length + \":\" + r[0]")
                      .substr(0, 1),
                  "\"");
    }
    EXPECT_EQ(ResultText(), u"1:" + file.u16string());

    // The save dialog adds the default extension. Flag bits that need a hook
    // or template, or that change the buffer, change nothing (this system's
    // dialog tolerates them anyway; Windows' would crash without the mask).
    const std::filesystem::path saved = folder / "new name";
    {
        ModalDriver driver([&](HWND dialog) {
            WaitFor([&] { return FocusOf(dialog) != nullptr; }, 5000);
            bool typed = false;
            if (BringToFront(dialog)) {
                TypeUnicode(saved.wstring());
                PressKey(VK_RETURN);
                typed = WaitGone(dialog, 5000);
            }
            if (!typed) {
                SetWindowTextW(FocusOf(dialog), saved.wstring().c_str());
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        });
        const int flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT;
        ASSERT_EQ(Run("Dialogs.fileSave(\"Text|*.txt|\", \"txt\", \"\", " + std::to_string(flags) + ")").substr(0, 1),
                  "\"");
    }
    EXPECT_EQ(ResultText(), saved.u16string() + u".txt");
    std::filesystem::current_path(start);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

TEST_F(DialogsTest, CancelledDialogsGiveFalse)
{
    const char* const scripts[] = {
        "Dialogs.fileOpen(\"Text|*.txt|\")",
        "Dialogs.fileSave(\"Text|*.txt\", \"txt\", \"a\", -1)",
        "Dialogs.fileOpen()",
        "Dialogs.browse(\"Pick\", \"C:\\\\\")",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        SetMessage(ctx, "");
        ModalDriver driver([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(Run(script), "false");
        // The file dialogs leave the system's text for their error code.
        if (std::string(script).find("file") != std::string::npos)
            EXPECT_STRNE(Message(ctx), "");
    }
    EXPECT_TRUE(ThreadDialogs(GetCurrentThreadId()).empty());
}

} // namespace
} // namespace zelph::test

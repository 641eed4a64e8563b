/*
 * Opens a help file according to its extension. A ".chm" goes through HtmlHelpA from HHCTRL.OCX,
 * which is loaded on first use into a function-local static Library and kept until UnloadHtmlHelp.
 * A ".hlp" goes through WinHelpA, looked up in user32.dll.
 */
#include "config/help_win.h"

#include "base/ascii_case.h"
#include "framework/handle_win.h"
#include "framework/test_log_win.h"
#include "framework/text_win.h"

#include <string>

namespace {

constexpr UINT kHtmlHelpDisplayTopic = 0x0000;  // HH_DISPLAY_TOPIC
constexpr UINT kWinHelpContents = 0x0003;       // HELP_CONTENTS

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
using WinHelpFunction = BOOL(WINAPI*)(HWND, LPCSTR, UINT, ULONG_PTR);

Library& HtmlHelpLibrary()
{
    static Library library;
    return library;
}

bool HasExtension(const std::filesystem::path& file, std::u16string_view extension)
{
    std::u16string text = file.u16string();
    // Compares only the tail, ignoring ASCII case, so "GUIDE.CHM" matches u".chm". A name shorter
    // than the extension never matches.
    return text.size() >= extension.size() &&
           EqualsIgnoringAsciiCase(std::u16string_view(text).substr(text.size() - extension.size()), extension);
}

} // namespace

void OpenHelpFile(const std::filesystem::path& file, HWND owner)
{
    std::error_code ec;
    // The error_code overload keeps is_regular_file from throwing; an error counts as not being a
    // file.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return;
    std::string path = Ansi(file.wstring());
    if (HasExtension(file, u".chm")) {
        Library& library = HtmlHelpLibrary();
        // Loads the library once. A failed load leaves it empty, and the next call tries again.
        if (!library)
            library.Reset(LoadLibraryW(L"HHCTRL.OCX"));
        auto htmlHelp = library ? ProcAddress<HtmlHelpFunction>(library.Get(), "HtmlHelpA") : nullptr;
        TestLog(std::string("help: html help ") + (htmlHelp ? "opened " : "missing for ") + path);
        if (htmlHelp)
            htmlHelp(owner, path.c_str(), kHtmlHelpDisplayTopic, 0);
    } else if (HasExtension(file, u".hlp")) {
        auto winHelp = ProcAddress<WinHelpFunction>(GetModuleHandleW(L"user32.dll"), "WinHelpA");
        TestLog(std::string("help: windows help ") + (winHelp ? "opened " : "missing for ") + path);
        if (winHelp)
            winHelp(owner, path.c_str(), kWinHelpContents, 0);
    }
}

void UnloadHtmlHelp()
{
    // Frees the viewer library; the next ".chm" request loads it again.
    HtmlHelpLibrary().Reset();
}

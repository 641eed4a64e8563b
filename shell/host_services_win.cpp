/*
 * Supplies the script host's services by passing each call on to the application object, the
 * current player window, the copied AppData and the menu helpers. Calls that need a player look it
 * up each time through CMainWnd::Current() and return null, a zero size or nothing when there is
 * none, so modes without a player can use them too. Preferences and SetPreferences read and change
 * the settings record through the pointer in data_, so changes reach the record that the rest of
 * the application uses.
 */
#include "shell/host_services_win.h"

#include "base/byte_io.h"
#include "framework/app_win.h"
#include "framework/text_win.h"
#include "menus/menu_support_win.h"
#include "player/cd_autorun.h"
#include "player/machine_settings_win.h"
#include "player/main_wnd_win.h"
#include "shell/attachment_archive.h"
#include "shell/mav_exception.h"
#include "shell/resources_win.h"
#include "shell/working_folder_win.h"

#include <fstream>

namespace {

CFlashHostWnd* PlayerHost()
{
    CMainWnd* player = CMainWnd::Current();
    // Host() gives a reference, so the only null case is when there is no current player.
    return player ? &player->Host() : nullptr;
}

} // namespace

HWND ScrHostServices::MainWindow()
{
    return app_.MainWindow();
}

IMovieControl* ScrHostServices::MovieControl()
{
    CFlashHostWnd* host = PlayerHost();
    return host ? host->Movie() : nullptr;
}

HWND ScrHostServices::MovieControlWindow()
{
    CFlashHostWnd* host = PlayerHost();
    // The control window is given only once a movie control exists, even when a host window is
    // present.
    return host && host->Movie() ? host->ControlWindow() : nullptr;
}

SIZE ScrHostServices::MovieFrameSize()
{
    CFlashHostWnd* host = PlayerHost();
    // Without a player the frame size is 0 by 0.
    return host ? SIZE{host->MovieWidth(), host->MovieHeight()} : SIZE{0, 0};
}

std::string ScrHostServices::ExecutablePath()
{
    return Ansi(::ExecutablePath().wstring());
}

std::string ScrHostServices::WorkingFolder()
{
    return ::WorkingFolder();
}

std::vector<std::string> ScrHostServices::MoviePaths()
{
    std::vector<std::string> paths;
    // Only movies are listed; plug-ins and extra files are skipped, and without a Movie list the
    // result is empty.
    if (data_.movies)
        for (const MovieEntry& entry : data_.movies->entries)
            if (entry.kind == kMovieFile)
                paths.push_back(Ansi(entry.path.wstring()));
    return paths;
}

bool ScrHostServices::HasAttachments()
{
    // The trailer's last word: non-zero when an archive is present.
    std::ifstream in(::ExecutablePath(), std::ios::binary);
    std::uint8_t flag[4];
    // The executable is opened again on every call; a file shorter than four bytes or one that
    // cannot be read gives false.
    if (!in.seekg(-4, std::ios::end) || !in.read(reinterpret_cast<char*>(flag), 4))
        return false;
    return ReadU32LE(flag) != 0;
}

std::optional<std::string> ScrHostServices::ExtractAttachment(const std::string& name)
{
    // Without a working folder there is nowhere to extract to, so nothing is tried.
    if (::WorkingFolder().empty())
        return std::nullopt;
    std::wstring wide = Wide(name);
    // On Windows wchar_t is 16 bits of UTF-16, so the wide text can be viewed as char16_t without
    // converting it.
    std::filesystem::path path = ::ExtractAttachment(
        ::ExecutablePath(), std::filesystem::path(Wide(::WorkingFolder())),
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
    // An empty path covers both a missing attachment and a failure, which ExtractAttachment has
    // already reported.
    if (path.empty())
        return std::nullopt;
    return Ansi(path.wstring());
}

std::optional<std::vector<std::uint8_t>> ScrHostServices::LoadPackagedResource(const std::string& name,
                                                                                const std::string& type)
{
    try {
        return LoadPackedResource(name.c_str(), type.c_str(), true);
    } catch (const CMavBaseException&) {
        // A missing resource gives nothing and no message.
        return std::nullopt;  // no such resource: the caller says nothing either
    }
}

std::optional<std::string> ScrHostServices::ReadProfile(const std::string& section, const std::string& entry)
{
    return app_.UserProfile().FindString(section, entry);
}

void ScrHostServices::WriteProfile(const std::string& section, const std::string& entry, const std::string& value)
{
    app_.UserProfile().WriteString(section, entry, value);
}

void ScrHostServices::RunPackagedModule(const std::string& name)
{
    if (CMainWnd* player = CMainWnd::Current())
        player->Bridge().RunPackagedModule(name);
}

bool ScrHostServices::PreTranslateMessage(MSG& message)
{
    return app_.PreTranslateMessage(&message);
}

void ScrHostServices::BeginScriptRun()
{
    if (CMainWnd* player = CMainWnd::Current())
        player->Bridge().BeginHostRun();
}

void ScrHostServices::EndScriptRun()
{
    if (CMainWnd* player = CMainWnd::Current())
        player->Bridge().EndHostRun();
}

zelph::HostPreferences ScrHostServices::Preferences()
{
    zelph::HostPreferences p;
    if (const Settings* s = data_.settings) {
        p.wakeUpMethod = s->wakeUpMethod;
        p.hotKeyKey = s->hotKeyKey;
        p.hotKeyModifiers = s->hotKeyModifiers;
        // Each boolean preference is one bit of optionFlags.
        p.disableCursor = (s->optionFlags & kOptionHideCursor) != 0;
        p.disableCdAutorun = (s->optionFlags & kOptionNoCdAutorun) != 0;
    }
    return p;
}

void ScrHostServices::SetPreferences(const zelph::HostPreferences& p)
{
    Settings* s = data_.settings;
    // Without a settings record the new preferences are dropped.
    if (!s)
        return;
    s->wakeUpMethod = p.wakeUpMethod;
    s->hotKeyKey = p.hotKeyKey;
    s->hotKeyModifiers = p.hotKeyModifiers;
    // The two preference bits are cleared and then set again from p, so every other option bit
    // keeps its value; with neither flag set the result is optionFlags minus those two bits.
    std::uint32_t flags = s->optionFlags & ~std::uint32_t(kOptionHideCursor | kOptionNoCdAutorun);
    if (p.disableCursor)
        flags |= kOptionHideCursor;
    if (p.disableCdAutorun)
        flags |= kOptionNoCdAutorun;
    s->optionFlags = flags;
}

void ScrHostServices::ApplyCdAutorun(bool disable)
{
    // The state found at start-up stays recorded; the exit puts that back.
    std::unique_ptr<RegistryKey> policies = OpenExplorerPolicies();
    // The policies key is opened for this call only and closed again when policies goes out of
    // scope.
    SwitchCdAutorun(policies.get(), !disable);
}

void ScrHostServices::SetMenuCommandIcon(UINT command, HICON icon)
{
    menus::SetItemIcon(command, icon);
}

void ScrHostServices::MenuBarChanged(HWND window)
{
    // A window with the flat menus prepares the bar's new items and redraws it.
    if (menus::HasMenuStyle(window))
        menus::PrepareMenuBar(window);
    else
        DrawMenuBar(window);
}

std::wstring ScrHostServices::MenuItemCaption(HMENU menu, int position)
{
    return menus::ItemCaption(menu, position);
}

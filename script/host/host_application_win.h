// What the running screensaver offers its host classes: the player window, the
// movie control, the movie list, the profile, attachments and the preferences.
// The application object installs one before it makes the shared script
// engine; without one (an engine of a test, or of the install hooks) the
// classes answer as when there is no window and no control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct IMovieControl;  // control/moviectl_h.h

namespace zelph {

// The options the Preferences object reads and changes, shared with the
// settings record and the wake-up rules (settings.h names the bits).
struct HostPreferences {
    std::uint32_t wakeUpMethod = 0;
    std::uint16_t hotKeyKey = 0;
    std::uint16_t hotKeyModifiers = 0;  // 0x01 Shift, 0x02 Ctrl, 0x04 Alt, 0x08 extended key
    bool disableCursor = false;
    bool disableCdAutorun = false;
};

class HostApplication {
public:
    virtual ~HostApplication() = default;

    // The player's main window, null when there is none.
    virtual HWND MainWindow() = 0;
    // The movie control hosted by the player window (not add-ref'd), and its
    // window; null when there is none.
    virtual IMovieControl* MovieControl() = 0;
    virtual HWND MovieControlWindow() = 0;
    // The movie's frame size in pixels recorded when the movie was loaded;
    // zeros when there is none.
    virtual SIZE MovieFrameSize() = 0;

    // The executable's full path, and the working folder (with its trailing backslash).
    virtual std::string ExecutablePath() = 0;
    virtual std::string WorkingFolder() = 0;
    // The paths of the movie-list entries that are movies, in list order.
    virtual std::vector<std::string> MoviePaths() = 0;
    // Whether the executable carries attachments, and one of them extracted
    // into the working folder (its path), or nothing when it cannot be found.
    virtual bool HasAttachments() = 0;
    virtual std::optional<std::string> ExtractAttachment(const std::string& name) = 0;
    // A packaged resource of the executable unpacked from its SM container, or
    // nothing when there is none. A damaged container is reported to the user
    // (an error box) and gives nothing.
    virtual std::optional<std::vector<std::uint8_t>> LoadPackagedResource(const std::string& name,
                                                                          const std::string& type) = 0;

    // The application profile (the registry key or INI file the settings name).
    virtual std::optional<std::string> ReadProfile(const std::string& section, const std::string& entry) = 0;
    virtual void WriteProfile(const std::string& section, const std::string& entry, const std::string& value) = 0;

    // Runs a packaged compiled module in the shared engine as "Zelph_Run" does,
    // without counting a run; nothing happens for a name that is not packaged.
    virtual void RunPackagedModule(const std::string& name) = 0;

    // The application's pre-translation of a message (accelerators, dialog
    // keys); true when it consumed the message.
    virtual bool PreTranslateMessage(MSG& message) = 0;

    // A call into a script that the host classes make on their own (a timer
    // tick, a window's event, an application event) begins and ends: the
    // application counts it as a run, so that a close request or the end of
    // the shared engine that arrives meanwhile waits until it has returned.
    virtual void BeginScriptRun() = 0;
    virtual void EndScriptRun() = 0;

    virtual HostPreferences Preferences() = 0;
    virtual void SetPreferences(const HostPreferences& preferences) = 0;
    // Sets or clears the "no autorun on CD-ROM drives" bit of the system's
    // autorun policy, when that value exists.
    virtual void ApplyCdAutorun(bool disable) = 0;

    // Menus that the application draws itself. A command's 16 x 16 icon was
    // loaded, or is about to be destroyed (null); the icon stays the caller's.
    virtual void SetMenuCommandIcon(UINT command, HICON icon);
    // The window's menu bar was set or its items changed.
    virtual void MenuBarChanged(HWND window);
    // The caption of the item at the position as the user sees it (a menu
    // drawn by the application may keep its texts away from the system).
    virtual std::wstring MenuItemCaption(HMENU menu, int position);
};

// The application's services, or null. The application installs them before
// it makes an engine and removes them (null) before it goes.
void SetHostApplication(HostApplication* application);
HostApplication* CurrentHostApplication();

// The caption the system's menu holds for the item at the position.
std::wstring SystemMenuItemCaption(HMENU menu, int position);

// Scoped: a script run of the host classes, counted by the application (when
// there is one) from construction to destruction.
class HostScriptRun {
public:
    HostScriptRun() : application_(CurrentHostApplication())
    {
        if (application_)
            application_->BeginScriptRun();
    }
    ~HostScriptRun()
    {
        if (application_)
            application_->EndScriptRun();
    }
    HostScriptRun(const HostScriptRun&) = delete;
    HostScriptRun& operator=(const HostScriptRun&) = delete;

private:
    HostApplication* application_;
};

} // namespace zelph

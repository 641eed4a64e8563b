// The fixture of the host-class suites: an engine with the portable and the
// Windows host classes, and an application whose services the test sets and
// reads (a window, a movie control, a profile, attachments, preferences).
#pragma once

#include "tests/support/context_test.h"

#include "script/host/host_application_win.h"
#include "script/host/windows_hosts_win.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zelph::test {

class FakeHostApplication : public HostApplication {
public:
    HWND mainWindow = nullptr;
    IMovieControl* movieControl = nullptr;
    HWND movieControlWindow = nullptr;
    SIZE movieFrameSize{0, 0};
    std::string executablePath = "C:\\saver\\saver.scr";
    std::string workingFolder = "C:\\saver\\";
    std::vector<std::string> moviePaths;
    bool hasAttachments = false;
    std::map<std::string, std::string> attachments;  // name -> path it extracts to
    std::map<std::pair<std::string, std::string>, std::string> profile;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> packagedResources;  // (name, type)
    std::vector<std::string> modulesRun;
    int runsBegun = 0, runsEnded = 0;  // script runs of the host classes
    HostPreferences preferences;
    std::vector<bool> cdAutorunApplied;

    HWND MainWindow() override { return mainWindow; }
    IMovieControl* MovieControl() override { return movieControl; }
    HWND MovieControlWindow() override { return movieControlWindow; }
    SIZE MovieFrameSize() override { return movieFrameSize; }
    std::string ExecutablePath() override { return executablePath; }
    std::string WorkingFolder() override { return workingFolder; }
    std::vector<std::string> MoviePaths() override { return moviePaths; }
    bool HasAttachments() override { return hasAttachments; }
    std::optional<std::string> ExtractAttachment(const std::string& name) override
    {
        auto it = attachments.find(name);
        if (it == attachments.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<std::vector<std::uint8_t>> LoadPackagedResource(const std::string& name,
                                                                  const std::string& type) override
    {
        auto it = packagedResources.find({name, type});
        if (it == packagedResources.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<std::string> ReadProfile(const std::string& section, const std::string& entry) override
    {
        auto it = profile.find({section, entry});
        if (it == profile.end())
            return std::nullopt;
        return it->second;
    }
    void WriteProfile(const std::string& section, const std::string& entry, const std::string& value) override
    {
        profile[{section, entry}] = value;
    }
    void RunPackagedModule(const std::string& name) override { modulesRun.push_back(name); }
    bool PreTranslateMessage(MSG&) override { return false; }
    void BeginScriptRun() override { ++runsBegun; }
    void EndScriptRun() override { ++runsEnded; }
    HostPreferences Preferences() override { return preferences; }
    void SetPreferences(const HostPreferences& p) override { preferences = p; }
    void ApplyCdAutorun(bool disable) override { cdAutorunApplied.push_back(disable); }

    // Menus are the system's unless a test routes them (as the screensaver
    // does to its flat menus).
    std::function<void(UINT, HICON)> menuIcon;
    std::function<void(HWND)> menuBarChanged;
    std::function<std::wstring(HMENU, int)> menuItemCaption;
    void SetMenuCommandIcon(UINT command, HICON icon) override
    {
        if (menuIcon)
            menuIcon(command, icon);
    }
    void MenuBarChanged(HWND window) override
    {
        if (menuBarChanged)
            menuBarChanged(window);
        else
            HostApplication::MenuBarChanged(window);
    }
    std::wstring MenuItemCaption(HMENU menu, int position) override
    {
        return menuItemCaption ? menuItemCaption(menu, position) : HostApplication::MenuItemCaption(menu, position);
    }
};

class HostEngineTest : public ContextTest {
protected:
    HostEngineTest()
    {
        SetHostApplication(&app);
        NewHostEngine();
    }
    ~HostEngineTest() override
    {
        CloseContext();
        SetHostApplication(nullptr);
    }

    // A fresh engine with every host class; ctx is its context.
    void NewHostEngine()
    {
        EngineOptions options;
        options.hostClasses = ScreensaverHostRegistrations();
        NewEngine(options);
    }

    // Runs the text and gives its outcome as one line (see Outcome).
    std::string Run(const std::string& text) { return Outcome(RunText(engine_.get(), text.c_str())); }

    FakeHostApplication app;
};

} // namespace zelph::test

// What the screensaver offers the host classes of its scripts: the player
// window and its control, the movie list, the profile, attachments and the
// preferences of the settings record. The application object installs it for
// the whole run.
#pragma once

#include "script/host/host_application_win.h"
#include "shell/app_data.h"

class CWinApp;

class ScrHostServices : public zelph::HostApplication {
public:
    // The services read and change the application's data; a null cdAutorun
    // change leaves the policy alone (modes without a player).
    ScrHostServices(CWinApp& app, const AppData& data) : app_(app), data_(data) {}

    HWND MainWindow() override;
    IMovieControl* MovieControl() override;
    HWND MovieControlWindow() override;
    SIZE MovieFrameSize() override;
    std::string ExecutablePath() override;
    std::string WorkingFolder() override;
    std::vector<std::string> MoviePaths() override;
    bool HasAttachments() override;
    std::optional<std::string> ExtractAttachment(const std::string& name) override;
    std::optional<std::vector<std::uint8_t>> LoadPackagedResource(const std::string& name,
                                                                  const std::string& type) override;
    std::optional<std::string> ReadProfile(const std::string& section, const std::string& entry) override;
    void WriteProfile(const std::string& section, const std::string& entry, const std::string& value) override;
    void RunPackagedModule(const std::string& name) override;
    bool PreTranslateMessage(MSG& message) override;
    void BeginScriptRun() override;
    void EndScriptRun() override;
    zelph::HostPreferences Preferences() override;
    void SetPreferences(const zelph::HostPreferences& preferences) override;
    void ApplyCdAutorun(bool disable) override;
    void SetMenuCommandIcon(UINT command, HICON icon) override;
    void MenuBarChanged(HWND window) override;
    std::wstring MenuItemCaption(HMENU menu, int position) override;

private:
    CWinApp& app_;
    AppData data_;
};

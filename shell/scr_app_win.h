// The screensaver's application object: reads the command line, prepares what
// every mode shares (identity, profile, working folder), opens what the mode
// asks for, and undoes at exit what start-up changed.
#pragma once

#include "framework/app_win.h"
#include "player/speaker_mute.h"
#include "shell/app_data.h"
#include "shell/command_line.h"
#include "shell/host_services_win.h"
#include "framework/com_win.h"

#include <optional>
#include <string>

class CScrApp : public CWinApp {
public:
    CScrApp(int argc, char** argv);

    bool InitInstance() override;
    int ExitInstance() override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnIdle(long count) override;

    ScrMode Mode() const { return command_.mode; }
    const AppData& Data() const { return appData_; }

private:
    // The packaged "AfterInstall" or "BeforeUninst" module, run on a fresh
    // engine; every failure is quiet.
    void RunInstallHook(const char* moduleName);
    bool ApplyIdentity();
    // The packaged settings, or the user's stored options when they belong to
    // this package. False when the package carries no settings.
    bool LoadSettingsStep();
    void LoadMoviesStep();
    void ShowInvalidData();
    // Undoes machine settings that a full-screen run which died left changed.
    void RestoreLeftovers();
    // The full-screen steps: the player window, the machine settings it
    // switches, the Initialize script, the movie.
    bool StartPlayer();
    // The preview inside the window named on the command line; false (a quiet
    // end) when there is no such window.
    bool StartPreview();

    std::vector<std::string> args_;
    ScrCommand command_;
    bool installHook_ = false;
    bool setDefault_ = false;
    bool menuSupport_ = false;  // the flat menus' hook is counted for this run
    std::string identityText_;
    Settings settings_;
    MovieList movies_;
    AppData appData_;
    HACCEL accelerators_ = nullptr;  // table 128, loaded in full-screen mode only
    bool cdAutorunSwitched_ = false;
    int savedCdAutorun_ = 1;
    SpeakerMuteState speakerMute_;
    // OLE for the modes that host the movie control, from their start to
    // their end.
    std::optional<OleScope> ole_;
    // What the scripts' host classes reach, from the shared data's
    // publication to the exit.
    std::optional<ScrHostServices> hostServices_;
};

// The application name: string resource 57344, the caption of the
// application's own message boxes.
std::string AppName();

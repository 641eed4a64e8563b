/*
 * Runs the screensaver in the mode its command line names. The constructor parses at most two
 * arguments. InitInstance then dispatches: the install modes run a packaged script and end, and
 * set-default registers the executable. The other modes apply the packaged identity to the
 * profile, create the working folder, load settings and movies, publish them to the scripts' host
 * services, and open the player, the preview or the settings dialog. StartPlayer records the
 * machine settings it switches. ExitInstance destroys the window, drops the host services,
 * restores those settings, releases OLE, unloads the private player and deletes the working
 * folder, in that order.
 */
#include "shell/scr_app_win.h"

#include "framework/com_win.h"
#include "framework/test_log_win.h"
#include "framework/text_win.h"
#include "script/host/application_state_win.h"
#include "script/host/menu_class_win.h"
#include "script/host/windows_hosts_win.h"
#include "script/vm/conversions.h"
#include "script/vm/engine.h"
#include "base/file_system.h"
#include "config/config_dialog_win.h"
#include "config/help_win.h"
#include "menus/menu_support_win.h"
#include "player/cd_autorun.h"
#include "player/machine_settings_win.h"
#include "player/main_wnd_win.h"
#include "shell/default_saver_win.h"
#include "shell/mav_exception.h"
#include "shell/preview_wnd_win.h"
#include "shell/private_player_win.h"
#include "shell/profile_option_store_win.h"
#include "shell/report_error.h"
#include "shell/resources_win.h"
#include "shell/stored_options.h"
#include "shell/working_folder_win.h"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>

namespace {

// String resource id of the application name, read by AppName.
constexpr UINT kAppNameString = 57344;

const char* ModeName(ScrMode mode)
{
    switch (mode) {
    case ScrMode::kAfterInstall: return "after install";
    case ScrMode::kBeforeUninst: return "before uninstall";
    case ScrMode::kSetDefault: return "set default";
    case ScrMode::kSettings: return "settings";
    case ScrMode::kPreview: return "preview";
    case ScrMode::kFullScreen: return "full screen";
    case ScrMode::kNothing: return "nothing";
    }
    return "?";
}

// The executable's file name without folder and extension, then ".INI".
std::string DefaultProfileName()
{
    // An executable named Saver.scr gives "Saver.INI". This stays the profile name until
    // ApplyIdentity replaces it.
    return Ansi(ExecutablePath().stem().wstring()) + ".INI";
}

// Windows Sockets 1.1 for the scope.
class SocketsScope {
public:
    // data_ is declared before ok_, so it exists when WSAStartup fills it. ok_ lets the destructor
    // call WSACleanup only to balance a successful start.
    SocketsScope() : ok_(WSAStartup(MAKEWORD(1, 1), &data_) == 0) {}
    SocketsScope(const SocketsScope&) = delete;
    SocketsScope& operator=(const SocketsScope&) = delete;
    ~SocketsScope()
    {
        if (ok_)
            WSACleanup();
    }

private:
    WSADATA data_{};
    bool ok_;
};

// For the test log's start-up cost.
long long MillisecondsSinceProcessStart()
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-nanosecond units, so dividing by 10000 gives milliseconds: 25,000,000
    // ticks give 2500 ms. The result is -1 when the process times cannot be read.
    auto ticks = [](const FILETIME& t) { return static_cast<long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    return (ticks(now) - ticks(created)) / 10000;
}

} // namespace

std::string AppName()
{
    wchar_t buffer[256];
    int n = LoadStringW(GetModuleHandleW(nullptr), kAppNameString, buffer, 256);
    // LoadStringW returns the character count without the terminator, or 0 when the string is
    // absent, which gives an empty name.
    return n > 0 ? Ansi(std::wstring_view(buffer, static_cast<std::size_t>(n))) : std::string();
}

CScrApp::CScrApp(int argc, char** argv)
{
    // Only the first two arguments are looked at.
    for (int i = 1; i < argc && i <= 2; ++i)
        args_.emplace_back(argv[i]);
    command_ = ParseScrCommandLine(args_);
}

void CScrApp::RunInstallHook(const char* moduleName)
{
    using namespace zelph;
    // Sockets and OLE stay up for the whole hook run and are released in reverse order when the
    // scopes end.
    SocketsScope sockets;
    OleScope ole;
    // Stays "missing" when the resource yields no module, or when an exception is caught before an
    // outcome is set.
    const char* outcome = "missing";
    try {
        // reportErrors is false, so a damaged container shows no message box.
        if (auto module = LoadPackedResource(moduleName, "ZELPH", false)) {
            EngineOptions options;
            options.hostClasses = ScreensaverHostRegistrations();
            EnginePtr engine(CreateEngine(&options));
            if (!engine) {
                outcome = "no engine";
            } else {
                RunOutcome r = RunCompiledMemory(engine.get(), module->data(), module->size());
                // Any result other than done or failed is logged as "not run".
                outcome = r == RunOutcome::kDone ? "done" : r == RunOutcome::kFailed ? "failed" : "not run";
                if (TestLogActive() && r == RunOutcome::kDone)
                    TestLog(std::string("install hook: ") + moduleName + ": done: " +
                            WideToAnsi(ToText(engine->ctx.get(), engine->ctx->result)));
            }
        }
    } catch (const CException&) {
        // A missing or damaged module ends the hook without a message.
    } catch (const std::bad_alloc&) {
    }
    // The done case was already logged above with the script's result.
    if (std::string_view(outcome) != "done")
        TestLog(std::string("install hook: ") + moduleName + ": " + outcome);
}

void CScrApp::ShowInvalidData()
{
    std::string caption = UserProfile().ProfileName();
    // Backslashes in the profile name become spaces in the caption.
    std::replace(caption.begin(), caption.end(), '\\', ' ');
    AppMessageBox(nullptr, "Invalid application data", caption, MB_OK | MB_ICONERROR);
}

bool CScrApp::ApplyIdentity()
{
    // The identity is either "key", which takes the profile name from AppName, or "key/name". Only
    // the first slash splits it: "A/B/C" gives registry key "A" and profile name "B/C".
    if (!CheckIdentity(identityText_)) {
        ShowInvalidData();
        return false;
    }
    std::size_t slash = identityText_.find('/');
    if (slash == std::string::npos) {
        UserProfile().SetRegistryKey(identityText_);
        UserProfile().SetProfileName(AppName());
    } else {
        UserProfile().SetRegistryKey(identityText_.substr(0, slash));
        UserProfile().SetProfileName(identityText_.substr(slash + 1));
    }
    return true;
}

bool CScrApp::LoadSettingsStep()
{
    Bytes packed, fingerprint;
    try {
        // Both ST and CS are needed. LoadRawResource throws when either is absent or empty.
        packed = LoadRawResource("ST", "VEXPAK");
        fingerprint = LoadRawResource("CS", "VEXPAK");
    } catch (const CException&) {
        // A package without settings is as damaged as one without an identity.
        ShowInvalidData();
        return false;
    }
    ProfileOptionStore store(UserProfile());
    // The working folder is passed for the files that the settings stream carries.
    SettingsSource source =
        LoadSettings(settings_, store, packed, fingerprint, std::filesystem::path(Wide(WorkingFolder())));
    if (TestLogActive()) {
        const char* from = source == SettingsSource::Stored ? "stored" : source == SettingsSource::Packaged ? "packaged"
                                                                                                            : "none";
        TestLog(std::string("settings: ") + from + ": " + settings_.productName.value_or("") + " " +
                settings_.version.value_or(""));
    }
    return true;
}

void CScrApp::LoadMoviesStep()
{
    try {
        // With reportErrors set, UnpackContainer reports a damaged container. When nothing comes
        // back, movies_ keeps its value.
        if (auto data = LoadPackedResource("ML", "VEXPAK", true)) {
            movies_ = LoadMovieList(*data, std::filesystem::path(Wide(WorkingFolder())), ExecutablePath().parent_path());
        }
    } catch (const CException& error) {
        ReportError(error);  // no movie list: the list stays empty
    }
    if (TestLogActive()) {
        for (const MovieEntry& entry : movies_.entries) {
            std::error_code ec;
            // The error_code overload logs a missing movie instead of throwing.
            auto size = std::filesystem::file_size(entry.path, ec);
            TestLog("movie: " + PathText(entry.path) + " (" + (ec ? std::string("missing") : std::to_string(size) + " bytes") +
                    ")");
        }
    }
}

bool CScrApp::InitInstance()
{
    TestLog(std::string("mode: ") + ModeName(command_.mode));
    if (TestLogActive())
        TestLog("start: " + std::to_string(MillisecondsSinceProcessStart()) + " ms after the process started");
    // The executable-based name serves the install and set-default modes, which never reach
    // ApplyIdentity.
    UserProfile().SetProfileName(DefaultProfileName());

    // The install modes end here, before menus, identity or working folder. installHook_ makes
    // ExitInstance skip the cleanup of those.
    if (command_.mode == ScrMode::kAfterInstall || command_.mode == ScrMode::kBeforeUninst) {
        RunInstallHook(command_.mode == ScrMode::kAfterInstall ? "AfterInstall" : "BeforeUninst");
        installHook_ = true;
        return false;
    }
    // Taken for every remaining mode. ExitInstance releases it when menuSupport_ is set.
    menuSupport_ = menus::InitMenuSupport();
    if (command_.mode == ScrMode::kSetDefault) {
        setDefault_ = true;
        bool named = SetAsDefaultScreensaver(ExecutablePath());
        TestLog(std::string("set default: ") + (named ? "done" : "failed"));
        return true;
    }
    if (!ApplyIdentity())
        return false;
    // Leftovers from a run that died are undone before this run changes anything.
    RestoreLeftovers();
    try {
        CreateWorkingFolder();
    } catch (const CException& error) {
        ReportError(error);
        return false;
    }
    TestLog("working folder: " + WorkingFolder());

    settings_ = Settings();
    // Only full-screen prepares the control. It does so after the working folder exists, as
    // PrepareMovieControlSources requires, and once, since InitInstance runs once.
    if (command_.mode == ScrMode::kFullScreen)
        PrepareMovieControlSources();
    movies_ = MovieList();
    if (!LoadSettingsStep())
        return false;
    if (movies_.entries.empty())
        LoadMoviesStep();
    // appData_ points at movies_ and settings_. ExitInstance clears it before resetting them.
    appData_ = AppData{&movies_, &settings_};
    hostServices_.emplace(*this, appData_);
    // Scripts reach the host services through this pointer until ExitInstance clears it.
    zelph::SetHostApplication(&*hostServices_);

    if (command_.mode == ScrMode::kFullScreen) {
        ole_.emplace();
        return StartPlayer();
    }
    if (command_.mode == ScrMode::kPreview) {
        ole_.emplace();
        return StartPreview();
    }
    if (command_.mode == ScrMode::kSettings) {
        // The sheet runs its own loop; the program ends with it. The About page
        // may play the first movie in our control.
        ole_.emplace();
        ProfileOptionStore store(UserProfile());
        RunConfigurationDialog(appData_, store);
        return false;
    }
    // kNothing reaches this point.
    return true;
}

void CScrApp::RestoreLeftovers()
{
    ProfileOptionStore store(UserProfile());
    std::unique_ptr<RegistryKey> policies = OpenExplorerPolicies();
    // Each restore is logged only when it changed something.
    if (RestoreLeftoverCdAutorun(policies.get(), store))
        TestLog("restored: cd autorun");
    MixerSpeakerMute mixer;
    if (RestoreLeftoverSpeakerMute(mixer, store))
        TestLog("restored: speaker mute");
}

bool CScrApp::StartPlayer()
{
    // The player covers the primary screen, sized from its metrics.
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    CMainWnd* player = CMainWnd::Create(appData_, screen);
    if (!player)
        return false;
    // The table PreTranslateMessage uses. A failed load leaves it null, which turns that
    // translation off.
    accelerators_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));

    ProfileOptionStore store(UserProfile());
    std::unique_ptr<RegistryKey> policies = OpenExplorerPolicies();
    // Autorun is enabled unless kOptionNoCdAutorun is set. The saved value and cdAutorunSwitched_
    // let ExitInstance put it back even when a later step returns false.
    savedCdAutorun_ = ChangeCdAutorun(policies.get(), !(settings_.optionFlags & kOptionNoCdAutorun), store);
    cdAutorunSwitched_ = true;

    // The window becomes main before RunInitialize, so a failing Initialize still leaves it for
    // ExitInstance to destroy.
    SetMainWindow(player->Handle());
    if (!player->RunInitialize())
        return false;

    CFlashHostWnd& host = player->Host();
    // Keep-movie-size picks scale mode 3, otherwise 2.
    host.SetScaleMode(settings_.optionFlags & kOptionKeepMovieSize ? 3 : 2);
    std::optional<std::string> scriptChoice = zelph::RaiseGetMovie();
    // A movie the script names goes to ChooseMovie, otherwise an empty path. std::rand supplies
    // the random numbers it may use.
    std::filesystem::path movie = ChooseMovie(movies_, scriptChoice ? std::filesystem::path(Wide(*scriptChoice)) : std::filesystem::path(),
                                              [] { return static_cast<std::uint32_t>(std::rand()); });
    // An empty result loads nothing, but the player is still shown.
    if (!movie.empty()) {
        bool loaded = host.LoadMovie(movie);
        TestLog("movie loaded: " + PathText(movie.filename()) + (loaded ? "" : " (refused)"));
    }
    if (settings_.optionFlags & kOptionBackgroundColour)
        host.SetBackgroundColor(static_cast<long>(FlashBackgroundColour(settings_.backgroundColour)));

    MixerSpeakerMute mixer;
    // speakerMute_ records what this changed. ExitInstance restores the mute only when its changed
    // flag is set.
    MuteSpeakers(mixer, speakerMute_, settings_.optionFlags & kOptionMuteSpeakers, store);

    player->ShowPlayer();
    if (TestLogActive())
        TestLog("first frame: " + std::to_string(MillisecondsSinceProcessStart()) + " ms after the process started");
    return true;
}

bool CScrApp::StartPreview()
{
    // previewParent holds a window handle number taken from the command line.
    HWND parent = command_.previewParent ? reinterpret_cast<HWND>(*command_.previewParent) : nullptr;
    // Without a window to draw in there is nothing to do: a quiet end.
    if (!parent || !IsWindow(parent)) {
        TestLog("preview: no parent window");
        return false;
    }
    CPreviewWnd* preview = CPreviewWnd::Create(appData_, parent);
    if (!preview)
        return false;
    // The preview ends with its parent: the end of the main window ends the run.
    SetMainWindow(preview->Handle());
    return true;
}

bool CScrApp::PreTranslateMessage(MSG* msg)
{
    // The scripts' menu accelerators come first, with the main window as target.
    if (zelph::TranslateMenuAccelerators(*msg))
        return true;
    // Only messages numbered 0x100 to 0x109 are offered to the table, and only when it loaded.
    if (!accelerators_ || msg->message < 0x100 || msg->message > 0x109)
        return false;
    CMainWnd* player = CMainWnd::Current();
    // Accelerators are translated toward the movie control's window.
    HWND target = player ? player->Host().ControlWindow() : nullptr;
    return target && TranslateAcceleratorW(target, accelerators_, msg);
}

bool CScrApp::OnIdle(long count)
{
    // Pending script work runs only while the player is the main window and its bridge reports
    // idle work. Otherwise the base OnIdle decides.
    if (CMainWnd* player = CMainWnd::Current(); player && MainWindow() == player->Handle() &&
                                                player->Bridge().IdleWork())
        return player->RunPendingScript();
    return CWinApp::OnIdle(count);
}

int CScrApp::ExitInstance()
{
    // A quit that a script's message pump let through can end the loop while
    // the player lives: its engine goes first, while the services it may use
    // in its finalizers are still there.
    if (HWND window = MainWindow(); window && IsWindow(window))
        DestroyWindow(window);
    zelph::SetHostApplication(nullptr);
    hostServices_.reset();
    // The install and set-default modes built no working folder and switched no settings. For them
    // only menu support and the base cleanup apply.
    if (!installHook_ && !setDefault_) {
        // Cleared before the movies and settings it points at.
        appData_ = AppData();
        movies_ = MovieList();
        settings_ = Settings();
        ProfileOptionStore store(UserProfile());
        if (cdAutorunSwitched_) {
            std::unique_ptr<RegistryKey> policies = OpenExplorerPolicies();
            RestoreCdAutorun(policies.get(), savedCdAutorun_, store);
        }
        if (speakerMute_.changed) {
            MixerSpeakerMute mixer;
            RestoreSpeakerMute(mixer, speakerMute_, store);
        }
        UnloadHtmlHelp();
        // OLE is released before the control file is unloaded. The working folder, which holds
        // that file, is deleted last.
        ole_.reset();
        UnloadPrivatePlayer();
        DeleteWorkingFolder();
    }
    if (menuSupport_) {
        menus::ReleaseMenuSupport();
        menuSupport_ = false;
    }
    return CWinApp::ExitInstance();
}

/*
 * Implements the full-screen player window, which owns the movie control's host, the script bridge
 * and the covers of other monitors. Create makes a hidden popup, and WM_CREATE then builds the
 * control and routes its events through OnFsCommand to the bridge. Script menu commands go to the
 * shared engine, and idle time drives queued runs through RunPendingScript. Closing first hides
 * every window, then either re-posts itself while a script runs, or tells the bridge to quit and
 * destroys the windows. A global pointer tracks the most recently constructed window for Current.
 */
#include "player/main_wnd_win.h"

#include "framework/test_log_win.h"
#include "framework/text_win.h"
#include "base/ansi_text.h"
#include "base/ascii_case.h"
#include "menus/menu_support_win.h"
#include "script/host/menu_class_win.h"
#include "script/host/menu_command_map.h"
#include "script/host/windows_hosts_win.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/value.h"
#include "shell/mav_exception.h"
#include "shell/private_player_win.h"
#include "shell/resources_win.h"
#include "shell/scr_app_win.h"

#include <cstdio>

namespace {

const wchar_t kClassName[] = L"ZelphPlayer";
CMainWnd* g_current = nullptr;

std::optional<std::vector<std::uint8_t>> PackagedModule(const std::string& name)
{
    try {
        // Any CMavBaseException from reading or unpacking the resource becomes nothing, so the
        // caller sees a missing module rather than an exception.
        return LoadPackedResource(name.c_str(), "ZELPH", true);
    } catch (const CMavBaseException&) {
        return std::nullopt;  // no such module
    }
}

std::string AnsiArgument(const VARIANT& v)
{
    // An argument that is not a non-null BSTR gives an empty string. The length comes from
    // SysStringLen, so embedded nulls are kept.
    if (V_VT(&v) != VT_BSTR || !V_BSTR(&v))
        return {};
    return Ansi(std::wstring_view(V_BSTR(&v), SysStringLen(V_BSTR(&v))));
}

// For the test log: what a request left in the shared engine's result register
// and message buffer.
void LogRun(const std::string& request, zelph::Engine* engine)
{
    if (!TestLogActive())
        return;
    if (!engine) {
        TestLog("run: " + request + ": no engine");
        return;
    }
    std::string line = "run: " + request + ": " + WideToAnsi(zelph::ToText(engine->ctx.get(), engine->ctx->result));
    std::string message = zelph::Message(engine->ctx.get());
    if (!message.empty())
        line += " (" + message + ")";
    TestLog(line);
}

BridgeHost MakeBridgeHost(CMainWnd* window)
{
    BridgeHost host;
    host.modules = &PackagedModule;
    // The shutdown itself, which waits for the run in progress by posting its
    // request again.
    host.quit = [window] { SendMessageW(window->Handle(), WM_CLOSE, 0, 0); };
    host.exec = [](const std::string& commandLine) { WinExec(commandLine.c_str(), SW_SHOWNORMAL); };
    host.engineOptions.hostClasses = zelph::ScreensaverHostRegistrations();
    return host;
}

} // namespace

CMainWnd::CMainWnd(const AppData& data) : data_(data), bridge_(MakeBridgeHost(this))
{
    // The latest construction wins. The destructor clears the pointer only if it still names this
    // object.
    g_current = this;
}

CMainWnd::~CMainWnd()
{
    if (g_current == this)
        g_current = nullptr;
}

CMainWnd* CMainWnd::Current()
{
    return g_current;
}

CMainWnd* CMainWnd::Create(const AppData& data, const RECT& area)
{
    auto window = std::make_unique<CMainWnd>(data);
    // On either failure the unique_ptr deletes the object, which is why the caller can treat it as
    // gone.
    if (!CWindow::RegisterClass(kClassName, CS_HREDRAW | CS_VREDRAW))
        return nullptr;
    // A popup without caption, shown once the movie is in (ShowPlayer).
    if (!window->CWindow::Create(kClassName, 0, L"", WS_POPUP, area.left, area.top, area.right - area.left,
                                 area.bottom - area.top, nullptr, nullptr))
        return nullptr;
    // Only after a successful Create does OnFinalMessage delete the object. From here the window
    // owns it, so the pointer is released.
    window->ownedByWindow_ = true;
    return window.release();
}

bool CMainWnd::RunInitialize()
{
    bridge_.OnFSCommand("Zelph_Run", "Initialize");
    zelph::Engine* engine = bridge_.SharedEngine();
    if (!engine)
        return true;
    const zelph::Value& result = engine->ctx->result;
    // Any non-boolean result counts as go on, and so does the lack of a shared engine. Only the
    // boolean false stops.
    bool answer = result.tag != zelph::kBoolean || result.BooleanValue();
    TestLog(std::string("initialize: ") + (answer ? "go on" : "false"));
    return answer;
}

bool CMainWnd::CreateControl()
{
    HRESULT error = S_OK;
    bool created = false;
    // Tries each source in order and stops at the first that works. error keeps the last failure
    // code for the log, and an empty file name is logged as the registered control.
    for (const std::wstring& file : MovieControlSources()) {
        if (host_.CreateWithControl(Handle(), file, &error)) {
            TestLog("control: " + (file.empty() ? std::string("registered")
                                                : Ansi(std::filesystem::path(file).filename().wstring())));
            created = true;
            break;
        }
    }
    if (!created) {
        char text[48];
        std::snprintf(text, sizeof text, "control: none (0x%08lX)", static_cast<unsigned long>(error));
        TestLog(text);
        return false;
    }
    host_.SetAppData(data_);
    host_.AdviseEvents(nullptr, [this](DISPID id, const DISPPARAMS& params) { OnFsCommand(id, params); }, &error);
    if (HWND control = host_.ControlWindow())
        SetFocus(control);
    menus::EnableMenuStyle(Handle(), true);
    return true;
}

bool CMainWnd::OnCreate()
{
    // When the control cannot be made, Initialize still runs, so a script answering false silences
    // the error box. WM_CREATE then fails with -1 either way.
    if (CreateControl())
        return true;
    // Without a control the screensaver cannot play; a script may still
    // decide that nothing is to be said.
    if (RunInitialize())
        AppMessageBox(Handle(), "Failed to load the Macromedia Flash Player!", AppName(), MB_OK);
    return false;
}

void CMainWnd::ShowPlayer()
{
    // Covers are made only when the settings ask, with a policy that has no custom cursor. They
    // are shown without taking activation from the player.
    if (data_.settings && (data_.settings->optionFlags & kOptionCoverOtherMonitors))
        covers_ = CoverOtherMonitors(Handle(), WakePolicy::From(*data_.settings, false));
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
    for (auto& cover : covers_)
        ShowWindow(cover->Handle(), SW_SHOWNOACTIVATE);
}

bool CMainWnd::RunPendingScript()
{
    // Logs only when a queued run actually ran. The return value tells the idle loop whether more
    // work waits.
    if (bridge_.RunPending())
        LogRun("idle", bridge_.SharedEngine());
    return bridge_.IdleWork();
}

void CMainWnd::OnFsCommand(DISPID id, const DISPPARAMS& params)
{
    // Only event id 150 with exactly two arguments is handled; every other event is ignored.
    if (id != 150 || params.cArgs != 2)
        return;
    // Arguments come last first.
    std::string command = AnsiArgument(params.rgvarg[1]);
    std::string argument = AnsiArgument(params.rgvarg[0]);
    TestLog("fscommand: " + command + " " + argument);
    bridge_.OnFSCommand(command.c_str(), argument.c_str());
    // Logs the result only for the commands that run script, matched without regard to ASCII case.
    for (const char* run : {"Zelph_Run", "Zelph_Eval", "Zelph_File"})
        if (EqualsIgnoringAsciiCase(command, run))
            LogRun(command + " " + argument, bridge_.SharedEngine());
}

void CMainWnd::OnClose()
{
    HWND hwnd = Handle();
    // While a modal dialog disables the window, close requests are dropped rather than queued.
    if (!IsWindowEnabled(hwnd))
        return;  // a modal dialog is open
    // Hides the player, its owned popups and the covers at once, so the screen clears even when
    // the shutdown has to wait.
    ShowOwnedPopups(hwnd, FALSE);
    ShowWindow(hwnd, SW_HIDE);
    SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    for (auto& cover : covers_)
        ShowWindow(cover->Handle(), SW_HIDE);
    if (bridge_.Running()) {
        // A script runs: cancel a dialog it may show, and try again when it returns.
        HWND active = GetActiveWindow();
        // Cancels a dialog of the script so the run can return, then re-posts WM_CLOSE. Each retry
        // repeats the hiding and checks Running again.
        if (active && active != hwnd)
            PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return;
    }
    TestLog("shutdown");
    bridge_.OnFSCommand("Zelph_Quit", "");
    // The covers go before the host and the main window. Destroying the main window leads to
    // OnFinalMessage, which deletes this object when Create made it.
    covers_.clear();
    DestroyWindow(host_.Handle());
    DestroyWindow(hwnd);  // the message loop ends with the main window
}

void CMainWnd::OnSize()
{
    RECT client;
    GetClientRect(Handle(), &client);
    if (host_.Handle())
        SetWindowPos(host_.Handle(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Commands of script menus go to the Menu class's handler (which counts the
// run, so that a close request waits for it).
void CMainWnd::OnCommand(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    // Only IDs inside the script menu range are dispatched. The message still reaches Default
    // afterwards.
    if (id < zelph::kFirstMenuCommand || id > zelph::kLastMenuCommand)
        return;
    if (zelph::Engine* engine = bridge_.SharedEngine())
        zelph::DispatchMenuCommand(engine->ctx.get(), id);
}

LRESULT CMainWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate() ? 0 : -1;
    case WM_CLOSE:
    case kCloseMessage:
        OnClose();
        return 0;
    case WM_SIZE: {
        // Default handling runs first, and the host is then fitted to the new client area.
        LRESULT result = Default(message, wParam, lParam);
        OnSize();
        return result;
    }
    case WM_ACTIVATEAPP:
        // Losing activation to another application closes the player through a posted WM_CLOSE.
        if (!wParam)
            PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return Default(message, wParam, lParam);
    case WM_COMMAND:
        OnCommand(wParam);
        return Default(message, wParam, lParam);
    case WM_INITMENUPOPUP:
        menus::OnInitMenuPopup(Handle(), reinterpret_cast<HMENU>(wParam), HIWORD(lParam) != 0);
        return Default(message, wParam, lParam);
    case WM_MEASUREITEM:
        if (menus::OnMeasureItem(Handle(), *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
            return TRUE;
        return Default(message, wParam, lParam);
    case WM_DRAWITEM:
        if (menus::OnDrawItem(Handle(), *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
            return TRUE;
        return Default(message, wParam, lParam);
    case WM_MENUCHAR: {
        LRESULT answer = 0;
        if (menus::OnMenuChar(Handle(), static_cast<wchar_t>(LOWORD(wParam)), HIWORD(wParam),
                              reinterpret_cast<HMENU>(lParam), answer))
            return answer;
        return Default(message, wParam, lParam);
    }
    case WM_SYSCOMMAND:
        // Windows asks the foreground window to start the screensaver: it runs.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE)
            return 0;
        return Default(message, wParam, lParam);
    default:
        return Default(message, wParam, lParam);
    }
}

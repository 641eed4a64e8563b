#include "shell/private_player_win.h"

#include "base/file_system.h"
#include "control/moviectl_h.h"
#include "framework/com_win.h"
#include "framework/handle_win.h"
#include "framework/text_win.h"
#include "shell/mav_exception.h"
#include "shell/player_choice.h"
#include "shell/report_error.h"
#include "shell/resources_win.h"
#include "shell/working_folder_win.h"
#include "script/host/application_state_win.h"

#include <future>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path WorkingFolderPath()
{
    return WorkingFolder().empty() ? fs::path() : fs::path(Wide(WorkingFolder()));
}

std::optional<FileVersion> FileVersionOf(const fs::path& file)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof *fixed || fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    return FileVersion::FromHalves(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}

// The file the registration names as the control's in-process server.
fs::path RegisteredControlFile()
{
    wchar_t guid[40];
    StringFromGUID2(CLSID_MovieControl, guid, 40);
    std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InProcServer32";
    DWORD size = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t))
        return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                     text.data(), &size) != ERROR_SUCCESS)
        return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

bool InstalledControlIsRecent()
{
    // The registered file's version first: creating the control (which loads
    // it and starts its drawing) is only worth it when the version would do.
    std::optional<FileVersion> version;
    if (fs::path file = RegisteredControlFile(); !file.empty())
        version = FileVersionOf(file);
    if (!InstalledControlSuffices(true, version))
        return false;
    ComScope com;
    ComPtr<IDispatch> control;
    bool created = SUCCEEDED(CoCreateInstance(CLSID_MovieControl, nullptr, CLSCTX_SERVER, IID_IDispatch,
                                              control.PutVoid()));
    return InstalledControlSuffices(created, version);
}

// Whether the process finds the library: loaded already, or a file the loader
// would take (mapped as data only: its code and its own imports need not run
// for the answer).
bool CanLoad(const wchar_t* name)
{
    if (GetModuleHandleW(name))
        return true;
    Library library(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return static_cast<bool>(library);
}

// The working folder joins the end of the process path once, so that the
// control written there finds the libraries written beside it.
void AddWorkingFolderToPath(const fs::path& folder)
{
    DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(size, L'\0');
    if (size > 0) {
        DWORD n = GetEnvironmentVariableW(L"PATH", path.data(), size);
        path.resize(n < size ? n : 0);
    }
    std::wstring folderText = folder.wstring();
    std::optional<std::u16string> joined =
        PathWithFolder(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()),
                       std::u16string_view(reinterpret_cast<const char16_t*>(folderText.data()), folderText.size()));
    if (joined)
        SetEnvironmentVariableW(L"PATH", reinterpret_cast<const wchar_t*>(joined->c_str()));
}

} // namespace

bool EnsureLibrary(const wchar_t* name, const char* resourceName, HMODULE resources)
{
    if (CanLoad(name))
        return true;
    fs::path folder = WorkingFolderPath();
    try {
        std::optional<Bytes> library = LoadPackedResource(resourceName, "SUPPORT", true, resources);
        if (!library)
            return false;  // reported by the unpacking
        if (folder.empty() || !WriteFileReplacing(folder / name, *library))
            throw CMavBaseException("Cannot write " + Ansi(name));
    } catch (const CMavBaseException& error) {
        ReportError(error);
        return false;
    }
    return true;
}

bool EnsureOleAutomationLibrary(HMODULE resources)
{
    Library library(LoadLibraryW(L"OLEAUT32.DLL"));
    std::optional<FileVersion> version;
    if (library) {
        wchar_t path[MAX_PATH + 1];
        DWORD n = GetModuleFileNameW(library.Get(), path, MAX_PATH + 1);
        if (n > 0 && n <= MAX_PATH)
            version = FileVersionOf(std::wstring(path, n));
    }
    if (OleAutomationSuffices(static_cast<bool>(library), version))
        return true;
    // An older system copy is not replaced, and the user is not asked to:
    // current Windows protects its libraries (the copy fails, or is undone),
    // changing one needs elevation, running programs hold it loaded, and a
    // copy made for another architecture breaks every process that loads it.
    // A copy beside the program cannot stand in either: the process has the
    // system's copy loaded already. So an old one ends the private path here.
    if (library)
        return false;
    return EnsureLibrary(L"OLEAUT32.DLL", "$2", resources);
}

namespace {

// LocatePrivatePlayer without asking the scripts: the installed control, or
// the packaged one written into the working folder.
fs::path LocateUnpackedPlayer(HMODULE resources)
{
    if (InstalledControlIsRecent())
        return {};
    fs::path folder = WorkingFolderPath();
    if (folder.empty())
        return {};
    const fs::path control = folder / kPrivateControlName;
    std::error_code ec;
    if (fs::exists(control, ec))
        return control;  // put in place by an earlier call of this run

    std::optional<Bytes> packaged;
    try {
        packaged = LoadPackedResource("FP", "VEXPAK", false, resources);
    } catch (const CMavBaseException&) {
        return {};  // not packaged
    }
    if (!packaged)
        return {};  // a placeholder: not packaged either
    // The libraries the packaged control needs, each only where the process
    // cannot load the system's own.
    if (!EnsureLibrary(L"MSVCRT.DLL", "$1", resources) || !EnsureOleAutomationLibrary(resources) ||
        !EnsureLibrary(L"URLMON.DLL", "$3", resources) || !EnsureLibrary(L"WININET.DLL", "$4", resources))
        return {};
    AddWorkingFolderToPath(folder);
    if (!WriteFileReplacing(control, *packaged))
        return {};
    return control;
}

} // namespace

fs::path LocatePrivatePlayer(HMODULE resources)
{
    if (std::optional<std::string> chosen = zelph::RaiseGetFlashPlayer())
        return fs::path(Wide(*chosen));
    return LocateUnpackedPlayer(resources);
}

namespace {

struct PreparedControl {
    fs::path file;
    Library mapped;  // the file loaded ahead of the control's creation
};

std::future<PreparedControl> g_prepared;
PreparedControl g_preparedResult;

// The preparation's answer once it has ended; nothing when none was started.
std::optional<fs::path> TakePrepared()
{
    if (g_prepared.valid())
        g_preparedResult = g_prepared.get();
    else if (g_preparedResult.file.empty() && !g_preparedResult.mapped)
        return std::nullopt;
    return g_preparedResult.file;
}

} // namespace

void PrepareMovieControlSources()
{
    if (g_prepared.valid())
        return;
    // A script's choice (Application.onGetFlashPlayer) is asked for on this
    // thread, by MovieControlSources, before the prepared answer is taken.
    g_prepared = std::async(std::launch::async, [] {
        PreparedControl prepared;
        prepared.file = LocateUnpackedPlayer(nullptr);
        if (!prepared.file.empty())
            prepared.mapped.Reset(LoadLibraryW(prepared.file.c_str()));
        return prepared;
    });
}

void UnloadPrivatePlayer()
{
    TakePrepared();
    g_preparedResult.mapped.Reset();
    fs::path folder = WorkingFolderPath();
    if (folder.empty())
        return;
    if (HMODULE module = GetModuleHandleW((folder / kPrivateControlName).c_str()))
        FreeLibrary(module);
}

std::vector<std::wstring> MovieControlSources()
{
    std::vector<std::wstring> sources;
    std::optional<std::string> chosen = zelph::RaiseGetFlashPlayer();
    std::optional<fs::path> prepared = TakePrepared();
    fs::path file = chosen ? fs::path(Wide(*chosen)) : prepared ? *prepared : LocateUnpackedPlayer(nullptr);
    if (!file.empty())
        sources.push_back(file.wstring());
    sources.push_back(L"");
    return sources;
}

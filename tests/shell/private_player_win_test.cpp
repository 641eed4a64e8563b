// Where the movie control comes from: the registered control when its file is
// recent enough, else the packaged one written into the working folder. The
// registered control is a copy of our moviectl.dll whose version resource is
// rewritten for the case; the packaged resources sit in a packaged copy of
// this program, loaded as a data module.
#include "control/moviectl_h.h"
#include "framework/ax/control_file_win.h"
#include "framework/com_win.h"
#include "framework/handle_win.h"
#include "shell/player_choice.h"
#include "shell/private_player_win.h"
#include "shell/sm_container.h"
#include "shell/working_folder_win.h"
#include "tests/support/class_registration_win.h"
#include "tools/scrpack/packager_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path HostPath(std::string path)
{
    if (!path.empty() && path[0] == '/') {  // a build path of the host: drive Z: under Wine
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return path;
}

fs::path ThisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

Bytes ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring EnvironmentVariable(const wchar_t* name)
{
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    std::wstring value(size, L'\0');
    DWORD n = size ? GetEnvironmentVariableW(name, value.data(), size) : 0;
    value.resize(n < size ? n : 0);
    return value;
}

const Bytes kPlaceholder{0};

class PrivatePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("zelph-player-" + std::to_string(GetCurrentProcessId()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        savedTmp_ = EnvironmentVariable(L"TMP");
        savedPath_ = EnvironmentVariable(L"PATH");
        SetEnvironmentVariableW(L"TMP", (dir_ / "tmp").c_str());
        control_ = HostPath(ZELPH_MOVIECTL_DLL);
    }
    void TearDown() override
    {
        EndRun();
        modules_.clear();
        SetEnvironmentVariableW(L"TMP", savedTmp_.c_str());
        SetEnvironmentVariableW(L"PATH", savedPath_.c_str());
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A run's working folder, made afresh.
    fs::path StartRun()
    {
        EndRun();
        CreateWorkingFolder();
        EXPECT_FALSE(WorkingFolder().empty());
        return fs::path(WorkingFolder());
    }
    void EndRun()
    {
        UnloadPrivatePlayer();
        DeleteWorkingFolder();
    }

    std::set<std::string> FilesInWorkingFolder() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(WorkingFolder()), ec))
            names.insert(entry.path().filename().string());
        return names;
    }

    // A packaged copy of this program with the resources, opened as data.
    HMODULE Package(std::vector<PackageResource> resources)
    {
        fs::path out = dir_ / ("packaged" + std::to_string(modules_.size()) + ".exe");
        PackageExecutable({ThisProgram().u16string(), out.u16string(), std::move(resources)});
        modules_.emplace_back(LoadLibraryExW(out.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_TRUE(modules_.back()) << out;
        return modules_.back().Get();
    }

    // VEXPAK/FP (the control or a placeholder) and the four support libraries
    // as placeholders, as a packaging without support libraries stores them.
    HMODULE PackageControl(bool withControl)
    {
        std::vector<PackageResource> resources;
        resources.push_back({u"VEXPAK", u"FP", withControl ? PackContainer(ReadAll(control_)) : kPlaceholder});
        for (const char16_t* name : {u"$1", u"$2", u"$3", u"$4"})
            resources.push_back({u"SUPPORT", name, kPlaceholder});
        return Package(std::move(resources));
    }

    // A copy of the movie control whose file version is `version`.
    fs::path ControlWithVersion(const FileVersion& version)
    {
        Bytes info;
        {
            Library dll(LoadLibraryExW(control_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
            HRSRC found = dll ? FindResourceW(dll.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)) : nullptr;
            EXPECT_TRUE(found) << "the control has a version resource";
            if (!found)
                return {};
            auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(dll.Get(), found)));
            info.assign(bytes, bytes + SizeofResource(dll.Get(), found));
        }
        const std::uint32_t signature = VS_FFI_SIGNATURE;
        auto at = std::search(info.begin(), info.end(), reinterpret_cast<const std::uint8_t*>(&signature),
                              reinterpret_cast<const std::uint8_t*>(&signature) + 4);
        EXPECT_TRUE(at != info.end() && info.end() - at >= static_cast<std::ptrdiff_t>(sizeof(VS_FIXEDFILEINFO)));
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, &*at, sizeof fixed);
        fixed.dwFileVersionMS = static_cast<DWORD>(version.major) << 16 | version.minor;
        fixed.dwFileVersionLS = static_cast<DWORD>(version.build) << 16 | version.revision;
        std::memcpy(&*at, &fixed, sizeof fixed);

        fs::path copy = dir_ / ("moviectl-" + std::to_string(version.major) + "." + std::to_string(version.minor) +
                                "." + std::to_string(version.build) + "." + std::to_string(version.revision) + ".dll");
        PackageExecutable({control_.u16string(), copy.u16string(), {{u"#16", u"#1", info}}});
        return copy;
    }

    fs::path dir_, control_;
    std::wstring savedTmp_, savedPath_;
    std::vector<Library> modules_;
};

TEST_F(PrivatePlayer, ARecentRegisteredControlIsUsedElseThePackagedOneIsWritten)
{
    HMODULE packaged = PackageControl(true);
    HMODULE placeholders = PackageControl(false);
    const fs::path recent = ControlWithVersion({7, 0, 32, 0});
    const fs::path older = ControlWithVersion({7, 0, 31, 0});
    struct Case {
        const char* name;
        fs::path registered;  // empty: no registration
        HMODULE resources;
        bool packagedControlUsed;
    } cases[] = {
        {"a recent registered control", recent, packaged, false},
        {"an older registered control", older, packaged, true},
        {"no registered control", {}, packaged, true},
        {"no registered control, nothing packaged", {}, placeholders, false},
        {"an older registered control, nothing packaged", older, placeholders, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = StartRun();
        zelph::test::PerUserClass registration(CLSID_MovieControl);
        if (!c.registered.empty()) {
            ASSERT_TRUE(registration.RegisterServer(c.registered.wstring()));
        }

        fs::path located = LocatePrivatePlayer(c.resources);
        if (!c.packagedControlUsed) {
            EXPECT_EQ(located, fs::path());
            EXPECT_TRUE(FilesInWorkingFolder().empty()) << "nothing is unpacked";
            continue;
        }
        EXPECT_EQ(located, folder / "flash.ocx");
        EXPECT_EQ(FilesInWorkingFolder(), std::set<std::string>{"flash.ocx"});
        EXPECT_EQ(ReadAll(located), ReadAll(control_));
        // The control is made from that file, without its registration.
        ComScope com;
        ControlFile file;
        HRESULT error = S_OK;
        ASSERT_TRUE(file.Load(located.wstring(), &error)) << std::hex << error;
        ComPtr<IUnknown> object;
        EXPECT_EQ(file.CreateInstance(CLSID_MovieControl, &object), S_OK);
        object = ComPtr<IUnknown>();
        EXPECT_TRUE(file.Unload());
    }
}

TEST_F(PrivatePlayer, ASecondCallInARunWritesNothingAgain)
{
    HMODULE packaged = PackageControl(true);
    const fs::path folder = StartRun();
    zelph::test::PerUserClass registration(CLSID_MovieControl);  // held: no registration meanwhile
    fs::path first = LocatePrivatePlayer(packaged);
    ASSERT_EQ(first, folder / "flash.ocx");
    // Marked as written long ago: a second write would renew the time.
    FILETIME old{0x12345678u, 0x01B00000u};
    {
        FileHandle file(CreateFileW(first.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
        ASSERT_TRUE(file);
        ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &old));
    }
    EXPECT_EQ(LocatePrivatePlayer(packaged), first);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(first.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &old), 0) << "written once";

    // The working folder joined the process path once.
    std::wstring path = EnvironmentVariable(L"PATH");
    std::wstring entry = folder.wstring();
    std::size_t count = 0;
    for (std::size_t at = path.find(entry); at != std::wstring::npos; at = path.find(entry, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << fs::path(path).string();
}

TEST_F(PrivatePlayer, AMissingLibraryIsWrittenIntoTheWorkingFolderOnly)
{
    const Bytes library{'M', 'Z', 1, 2, 3};
    HMODULE resources = Package({{u"SUPPORT", u"$1", PackContainer(library)}, {u"SUPPORT", u"$3", kPlaceholder}});
    struct Case {
        const wchar_t* name;
        const char* resource;
        bool ok;
        bool written;
    } cases[] = {
        {L"kernel32.dll", "$1", true, false},         // loads: nothing to do
        {L"oleaut32.dll", "$4", true, false},         // loads, though nothing is packaged
        {L"zelphmissing.dll", "$1", true, true},      // written beside the control
        {L"zelphmissing.dll", "$3", false, false},    // a placeholder
        {L"zelphmissing.dll", "$4", false, false},    // not packaged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fs::path(c.name).string() + " " + c.resource);
        const fs::path folder = StartRun();
        EXPECT_EQ(EnsureLibrary(c.name, c.resource, resources), c.ok);
        if (c.written) {
            EXPECT_EQ(FilesInWorkingFolder(), std::set<std::string>{fs::path(c.name).string()});
            EXPECT_EQ(ReadAll(folder / c.name), library);
        } else {
            EXPECT_TRUE(FilesInWorkingFolder().empty());
        }
    }
    // The system's OLE Automation library is recent: nothing is written.
    StartRun();
    EXPECT_TRUE(EnsureOleAutomationLibrary(resources));
    EXPECT_TRUE(FilesInWorkingFolder().empty());
}

} // namespace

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
#include "script/host/windows_hosts_win.h"
#include "script/vm/engine.h"
#include "tests/shell/run_files_fixture_win.h"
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

using zelph::test::HostPath;
using zelph::test::ReadAll;

const Bytes kPlaceholder{0};

class PrivatePlayer : public zelph::test::RunFilesTest {
protected:
    void SetUp() override
    {
        RunFilesTest::SetUp();
        control_ = HostPath(ZELPH_MOVIECTL_DLL);
    }
    void BeforeRunEnds() override { UnloadPrivatePlayer(); }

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
        if (at == info.end() || info.end() - at < static_cast<std::ptrdiff_t>(sizeof(VS_FIXEDFILEINFO))) {
            ADD_FAILURE() << "no fixed file information in the version resource";
            return {};
        }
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

    fs::path control_;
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
    ASSERT_TRUE(MarkOld(first));  // a second write would renew the time
    EXPECT_EQ(LocatePrivatePlayer(packaged), first);
    EXPECT_TRUE(StillOld(first)) << "written once";

    // The working folder joined the process path once.
    std::wstring path = zelph::test::EnvironmentVariable(L"PATH");
    std::wstring entry = folder.wstring();
    std::size_t count = 0;
    for (std::size_t at = path.find(entry); at != std::wstring::npos; at = path.find(entry, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << fs::path(path).string();
}

// A script's Application.onGetFlashPlayer names the control file; a handler
// that declines, or none, leaves the usual answer.
TEST_F(PrivatePlayer, AScriptsChoiceComesFirst)
{
    HMODULE packaged = PackageControl(true);
    struct Case {
        const char* handler;  // null: no handler
        bool chosen;
    } cases[] = {
        {"function (o) { o.value = 'C:\\\\chosen\\\\player.ocx'; return true; }", true},
        {"function (o) { o.value = 'C:\\\\chosen\\\\player.ocx'; return false; }", false},
        {"function (o) { o.value = 7; return true; }", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler ? c.handler : "no handler");
        const fs::path folder = StartRun();
        zelph::test::PerUserClass registration(CLSID_MovieControl);
        zelph::EngineOptions options;
        options.hostClasses = zelph::ScreensaverHostRegistrations();
        zelph::EnginePtr engine(zelph::CreateEngine(&options));
        ASSERT_TRUE(engine);
        if (c.handler) {
            std::string script = std::string("Application.onGetFlashPlayer = ") + c.handler + ";";
            ASSERT_EQ(zelph::RunText(engine.get(), script.c_str()), zelph::RunOutcome::kDone);
        }
        fs::path located = LocatePrivatePlayer(packaged);
        if (c.chosen) {
            EXPECT_EQ(located, fs::path("C:\\chosen\\player.ocx"));
            EXPECT_TRUE(FilesInWorkingFolder().empty()) << "nothing is unpacked";
        } else {
            EXPECT_EQ(located, folder / "flash.ocx");
        }
        engine.reset();
    }
}

// The full-screen start prepares the control on a worker thread; the sources
// take its answer once, and the file it mapped goes at the end of the run.
TEST_F(PrivatePlayer, APreparedControlIsTheFirstSource)
{
    const fs::path folder = StartRun();
    zelph::test::PerUserClass registration(CLSID_MovieControl);
    // The running test program carries no control: the prepared answer is
    // empty and the registration is the only source.
    PrepareMovieControlSources();
    EXPECT_EQ(MovieControlSources(), std::vector<std::wstring>{L""});
    EXPECT_EQ(MovieControlSources(), std::vector<std::wstring>{L""}) << "asked again, the same";
    EXPECT_TRUE(FilesInWorkingFolder().empty());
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

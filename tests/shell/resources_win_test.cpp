// Packaged resources read back from a real executable: a copy of this test
// program, packaged by the packager and loaded as a data module.
#include "framework/app_win.h"
#include "shell/identity.h"
#include "shell/mav_exception.h"
#include "shell/report_error_win.h"
#include "shell/resources_win.h"
#include "shell/sm_container.h"
#include "tools/scrpack/packager_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies each char of the string into Bytes as it is, with no code-page conversion, so results
// compare directly with the bytes LoadRawResource returns.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// 20000 bytes whose values run 0 to 250 and then start again (i % 251), so byte 251 is 0 again; a
// lost or shifted byte changes the comparison after unpacking.
Bytes Movie()
{
    Bytes data;
    for (int i = 0; i < 20000; ++i)
        data.push_back(static_cast<std::uint8_t>(i % 251));
    return data;
}

std::u16string U16(const fs::path& p)
{
    return p.u16string();
}

// Passing nullptr asks for the path of the running test executable; Package copies it as the
// runtime unless told otherwise.
fs::path ThisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Deleter for Module: each data-file load is released with FreeLibrary when its Module is
// destroyed.
struct ModuleFree {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// Each test packages into its own temporary folder, named by process id and test name, so
// concurrent test processes and different tests never write the same files.
class PackagedResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("zelph-res-" + std::to_string(GetCurrentProcessId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // Modules are freed before the folder goes, because a mapped data module keeps its file
        // open; removal errors are ignored so teardown never fails a test.
        modules_.clear();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Packages the resources into a copy of this program and opens the result.
    HMODULE Package(std::vector<PackageResource> resources, const fs::path& runtime = ThisProgram())
    {
        // Numbered by modules_.size(), so calls within one test write packaged0.exe, packaged1.exe
        // and so on, and never overwrite a file that is still mapped.
        fs::path out = dir_ / ("packaged" + std::to_string(modules_.size()) + ".exe");
        PackageExecutable({U16(runtime), U16(out), std::move(resources)});
        // Kept so a later call can package on top of an earlier result, as RepackagingReplaces
        // does with outputs_.back().
        outputs_.push_back(out);
        // LOAD_LIBRARY_AS_DATAFILE maps the file for resource lookup only, and no code from it
        // runs; EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value, so a failed load returns nullptr.
        modules_.emplace_back(LoadLibraryExW(out.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_TRUE(modules_.back()) << out;
        return modules_.back().get();
    }

    fs::path dir_;
    std::vector<fs::path> outputs_;
    std::vector<Module> modules_;
};

TEST_F(PackagedResources, IdentityTextComesBackInTheAnsiCodePage)
{
    // U+0100 has a best-fit look-alike ("A") in code page 1252: the identity
    // converts by the same rule as script text, without it.
    HMODULE m = Package({{u"VEXPAK", u"ID", MakeIdentity(u"Caf\u00e9 Soft/\u0100 Saver")}});
    std::string text;
    ASSERT_TRUE(CheckIdentity(text, m));
    EXPECT_EQ(text, "Caf\xe9 Soft/? Saver");
}

TEST_F(PackagedResources, IdentityFailures)
{
    // Three bad forms built from one good identity: byte 3 with bit 0x20 flipped, and only the
    // identity's last 32 bytes.
    Bytes good = MakeIdentity(u"Acme/Sample");
    Bytes changed = good;
    changed[3] ^= 0x20;
    Bytes digestOnly(good.end() - 32, good.end());  // 32 bytes

    // A sentinel value: the final check proves that none of the failing calls writes to the output
    // string.
    std::string text = "unchanged";
    // A copy with no added resources, so there is no ID to find at all; the last case stores valid
    // data under another name.
    EXPECT_FALSE(CheckIdentity(text, Package({})));
    EXPECT_FALSE(CheckIdentity(text, Package({{u"VEXPAK", u"ID", changed}})));
    EXPECT_FALSE(CheckIdentity(text, Package({{u"VEXPAK", u"ID", digestOnly}})));
    EXPECT_FALSE(CheckIdentity(text, Package({{u"VEXPAK", u"NOTID", good}})));
    EXPECT_EQ(text, "unchanged");
}

TEST_F(PackagedResources, RawAndPackedResourcesRoundTrip)
{
    Bytes movie = Movie();
    HMODULE m = Package({
        {u"VEXPAK", u"ML", PackContainer(movie)},
        {u"VEXPAK", u"CS", Text("0123456789abcdef")},
        {u"Zelph", u"Initialize", PackContainer(Text("module bytes"))},
    });
    // CS is stored as raw bytes and read back unchanged, while ML and Initialize are stored as
    // containers that LoadPackedResource unpacks; the arguments are name first, then type.
    EXPECT_EQ(LoadRawResource("CS", "VEXPAK", m), Text("0123456789abcdef"));
    EXPECT_EQ(LoadPackedResource("ML", "VEXPAK", true, m), movie);
    // Types and names are matched without regard to case.
    EXPECT_EQ(LoadPackedResource("INITIALIZE", "ZELPH", true, m), Text("module bytes"));
    EXPECT_EQ(LoadPackedResource("initialize", "zelph", true, m), Text("module bytes"));
}

TEST_F(PackagedResources, MissingResourceRaisesTheSystemText)
{
    HMODULE m = Package({{u"VEXPAK", u"CS", Text("x")}});
    // Covers a name missing under a type that exists, and a type that does not exist at all.
    for (auto [name, type] : {std::pair{"ML", "VEXPAK"}, std::pair{"ML", "NOSUCHTYPE"}}) {
        try {
            LoadRawResource(name, type, m);
            ADD_FAILURE() << "no exception for " << type << "/" << name;
        } catch (const CMavBaseException& e) {
            EXPECT_FALSE(e.Text().empty());
            // A non-empty text without "Unknown error" shows that the message was taken from the
            // system error of the failed lookup.
            EXPECT_EQ(e.Text().find("Unknown error"), std::string::npos) << e.Text();
        }
        // The packed loader throws the same exception type for a missing resource, whereas a
        // damaged container gives an empty result instead.
        EXPECT_THROW(LoadPackedResource(name, type, true, m), CMavBaseException);
    }
}

// Callback for EnumResourceLanguagesA: the LONG_PTR carries the address of an int counter, and
// returning TRUE keeps the enumeration going so every language is counted.
BOOL CALLBACK CountLanguage(HMODULE, LPCSTR, LPCSTR, WORD, LONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(PackagedResources, RepackagingReplaces)
{
    HMODULE first = Package({{u"VEXPAK", u"ID", MakeIdentity(u"Old/Name")}, {u"VEXPAK", u"CS", Text("one")}});
    (void)first;
    // Packages on top of the first output, with the type and name in lower case: the ID is
    // replaced despite the case, and CS from the first package stays.
    HMODULE second = Package({{u"vexpak", u"id", MakeIdentity(u"New/Name")}}, outputs_.back());
    std::string text;
    ASSERT_TRUE(CheckIdentity(text, second));
    EXPECT_EQ(text, "New/Name");
    EXPECT_EQ(LoadRawResource("CS", "VEXPAK", second), Text("one"));

    int languages = 0;
    // Exactly one language under VEXPAK/ID shows the identity was replaced, not stored a second
    // time beside the old one.
    EnumResourceLanguagesA(second, "VEXPAK", "ID", CountLanguage, reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, 1);
}

// Damaged containers: reported through the main window when there is one,
// silently dropped otherwise, and never half used.
struct Shown {
    // Hook is a plain function pointer with no state of its own, so every call is recorded in this
    // inline static list; the test clears it first.
    static inline std::vector<std::pair<std::string, std::string>> boxes;
    static void Hook(const std::string& text, const std::string& caption) { boxes.emplace_back(text, caption); }
};

TEST_F(PackagedResources, DamagedContainerIsReportedOnlyWithAMainWindow)
{
    Bytes damaged = PackContainer(Movie());
    // Overwriting byte 2 damages the container header; the loader reports this as "Bad compressed
    // data header" below.
    damaged[2] = 2;
    HMODULE m = Package({{u"VEXPAK", u"BK", damaged}});
    Shown::boxes.clear();
    SetErrorBoxHook(&Shown::Hook);

    CWinApp app;
    // The report flag is true, but the app has no main window yet: the result is empty and no box
    // is recorded.
    EXPECT_FALSE(LoadPackedResource("BK", "VEXPAK", true, m).has_value());
    EXPECT_TRUE(Shown::boxes.empty()) << "no main window yet";

    // HWND_MESSAGE makes a message-only window that is never shown; its title becomes the caption
    // expected at the end of the test.
    HWND window = CreateWindowExA(0, "STATIC", "Sample Saver", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    app.SetMainWindow(window);
    EXPECT_FALSE(LoadPackedResource("BK", "VEXPAK", false, m).has_value());
    EXPECT_TRUE(Shown::boxes.empty()) << "silent form";
    EXPECT_FALSE(LoadPackedResource("BK", "VEXPAK", true, m).has_value());
    ASSERT_EQ(Shown::boxes.size(), 1u);
    EXPECT_EQ(Shown::boxes[0].first, "Bad compressed data header");
    EXPECT_EQ(Shown::boxes[0].second, "Sample Saver");

    // The main window is cleared before it is destroyed, and the hook is removed, so later tests
    // neither reach a dead window nor record into Shown.
    app.SetMainWindow(nullptr);
    DestroyWindow(window);
    SetErrorBoxHook(nullptr);
}

TEST(MavException, DefaultTextIsTheSystemMessageForTheLastError)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    CMavBaseException e;
    char expected[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0,
                   expected, sizeof expected, nullptr);
    std::string want = expected;
    // System messages end with a line break, so trailing CR, LF and spaces are stripped before
    // comparing with the exception text.
    while (!want.empty() && (want.back() == '\n' || want.back() == '\r' || want.back() == ' '))
        want.pop_back();
    // Guards against an empty comparison if FormatMessageA itself failed.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(e.Text(), want);
}

} // namespace

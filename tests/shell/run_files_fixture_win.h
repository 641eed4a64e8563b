// A fixture for code that writes the files of one run into the working
// folder: a scratch folder as TMP (the process path and TMP are put back at the
// end), runs started and ended at will, and packaged resources in a packaged
// copy of this program loaded as a data module.
#pragma once

#include "base/byte_io.h"
#include "framework/handle_win.h"
#include "shell/working_folder_win.h"
#include "tools/scrpack/packager_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace zelph::test {

inline std::filesystem::path ThisProgram()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A build path of the host as the program under Wine sees it (drive Z:).
inline std::filesystem::path HostPath(std::string path)
{
    if (!path.empty() && path[0] == '/') {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        path = "Z:" + path;
    }
    return path;
}

inline Bytes ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::wstring EnvironmentVariable(const wchar_t* name)
{
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    std::wstring value(size, L'\0');
    DWORD n = size ? GetEnvironmentVariableW(name, value.data(), size) : 0;
    value.resize(n < size ? n : 0);
    return value;
}

class RunFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("zelph-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "tmp");
        savedTmp_ = EnvironmentVariable(L"TMP");
        savedPath_ = EnvironmentVariable(L"PATH");
        SetEnvironmentVariableW(L"TMP", (dir_ / "tmp").c_str());
    }
    void TearDown() override
    {
        EndRun();
        modules_.clear();
        SetEnvironmentVariableW(L"TMP", savedTmp_.c_str());
        SetEnvironmentVariableW(L"PATH", savedPath_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Ends what the run leaves loaded before its folder goes.
    virtual void BeforeRunEnds() {}

    // A run's working folder, made afresh.
    std::filesystem::path StartRun()
    {
        EndRun();
        CreateWorkingFolder();
        EXPECT_FALSE(WorkingFolder().empty());
        return std::filesystem::path(WorkingFolder());
    }
    void EndRun()
    {
        BeforeRunEnds();
        DeleteWorkingFolder();
    }

    std::set<std::string> FilesInWorkingFolder() const
    {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(WorkingFolder()), ec))
            names.insert(entry.path().filename().string());
        return names;
    }

    // A packaged copy of this program with the resources, opened as data.
    HMODULE Package(std::vector<PackageResource> resources)
    {
        std::filesystem::path out = dir_ / ("packaged" + std::to_string(modules_.size()) + ".exe");
        PackageExecutable({ThisProgram().u16string(), out.u16string(), std::move(resources)});
        modules_.emplace_back(LoadLibraryExW(out.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        EXPECT_TRUE(modules_.back()) << out;
        return modules_.back().Get();
    }

    // Marks the file as written long ago; true when it still is (not written since).
    static bool MarkOld(const std::filesystem::path& file)
    {
        FileHandle handle(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
        return handle && SetFileTime(handle.Get(), nullptr, nullptr, &kLongAgo);
    }
    static bool StillOld(const std::filesystem::path& file)
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        return GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) &&
               CompareFileTime(&data.ftLastWriteTime, &kLongAgo) == 0;
    }

    static constexpr FILETIME kLongAgo{0x12345678u, 0x01B00000u};
    std::filesystem::path dir_;

private:
    std::wstring savedTmp_, savedPath_;
    std::vector<Library> modules_;
};

} // namespace zelph::test

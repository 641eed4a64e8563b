// A fresh folder under the system's temporary folder, removed with everything in
// it when the test ends.
#pragma once

#include "base/byte_io.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Not copyable: a copy's destructor would remove the folder while the original still uses it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        // Two draws from std::random_device make the name, so tests running side by side are
        // unlikely to share a folder.
        path_ = std::filesystem::temp_directory_path() /
                ("zelph_test_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Joins a name under the folder; the file itself is not created.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    // Everything below the folder, sorted, as relative paths with "/" ("dir/" for
    // folders), each followed by a blank.
    std::string Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
            names.push_back(entry.path().lexically_relative(path_).generic_string() +
                            (entry.is_directory() ? "/" : ""));
        // Sorting makes the listing independent of the order the directory iterator walks.
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names)
            out += name + " ";
        return out;
    }

private:
    std::filesystem::path path_;
};

inline void WriteTestFile(const std::filesystem::path& path, const std::string& content)
{
    // Binary mode writes the content byte for byte, with no newline translation.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string ReadTestFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

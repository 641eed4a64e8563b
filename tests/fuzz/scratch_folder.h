// A working folder that exists only while one input runs (libFuzzer may end
// the process without running destructors, so none is kept across inputs).
#pragma once

#include <filesystem>
#include <random>
#include <string>

struct ScratchFolder {
    explicit ScratchFolder(const char* prefix)
        : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

    std::filesystem::path path;
};

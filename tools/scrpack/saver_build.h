// `scrpack build`: everything a saver folder packages into, made from the
// folder alone (saver.ini, the files it names, scripts/*.zps, menus/*.menu). Writing the
// executable is the packager's part.
#pragma once

#include "base/byte_io.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct SaverBuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BuiltResource {
    std::u16string type;
    std::u16string name;
    Bytes data;
};

struct BuiltSaver {
    // VEXPAK/ID, ST (packed), CS (the settings' fingerprint), ML (packed), BK
    // (the preview picture, packed, when it is a bitmap), FP
    // (the movie control's file, packed) unless saver.ini keeps it out, and
    // one packed ZELPH module per script and one packed MENUS definition per
    // menu file, each named after its file in upper case.
    std::vector<BuiltResource> resources;
    // What to append to the executable: the attachment archive and its
    // trailer, or without attachments a trailer that says so (length and
    // present flag 0), so that whatever the runtime's last bytes are, they
    // are never taken for an archive.
    Bytes trailer;
};

// Throws SaverIniError for saver.ini's mistakes and SaverBuildError for the
// rest ("scripts/initialize.zps: error: line 3: ...", unreadable files).
// controlFile is the movie control to package; without one no FP is made.
BuiltSaver BuildSaver(const std::filesystem::path& folder, const std::filesystem::path& controlFile = {});

// The unpacked VEXPAK/ML resource for the given flags and files: each entry's
// kind and file name, and its content when the flags carry files.
Bytes MovieListResource(std::uint32_t flags, const std::vector<std::pair<std::uint32_t, std::filesystem::path>>& files);

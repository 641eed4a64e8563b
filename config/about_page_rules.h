// What the About page shows, decided from the Settings record and the Movie
// list: the version line, the mail link's target, the memory lines, and which
// picture (a movie or a bitmap) goes into its picture area.
#pragma once

#include "base/appended_movie.h"
#include "shell/movie_list.h"
#include "shell/settings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// "Version " put in front unless the text already begins with "Version", case
// ignored. No version text, no line.
std::string VersionLine(std::string_view version);

// "mailto:" put in front unless the address already begins with it, case ignored.
std::string MailTarget(std::string_view address);

// "Physical memory available to Windows:\t<total in KB> KB" and
// "Memory usage:\t\t\t\t<100 - load>% Free".
std::string PhysicalMemoryLine(std::uint64_t totalBytes);
std::string MemoryUsageLine(std::uint32_t memoryLoadPercent);

// The About file with kAboutShowFile, else the first movie with
// kAboutShowMovie, else nothing (empty).
std::filesystem::path AboutPicturePath(const Settings& record, const MovieList& movies);

enum class PictureKind { None, Movie, Bitmap };

// A path ending in ".swf" (case ignored), or in ".exe" for a file that
// carries a movie at its end, is a movie; any other non-empty path a bitmap.
PictureKind AboutPictureKind(const std::filesystem::path& path);

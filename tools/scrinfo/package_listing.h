// What scrinfo shows of a packaged screensaver's settings stream and movie
// list: one "  key: value" line per field, in the words saver.ini uses.
#pragma once

#include "base/byte_io.h"

#include <string>

// The unpacked VEXPAK/ST; a damaged stream gives one "  damaged: ..." line.
std::string ListSettings(ByteView stream);
// The unpacked VEXPAK/ML; likewise.
std::string ListMovieList(ByteView data);

// saver.ini: the readable description of a screensaver that `scrpack build`
// packages from a folder. Sections and keys (case ignored; "#" or ";" starts a
// comment line; values are UTF-8 and must be representable in the ANSI code
// page where they become texts):
//
//   [identity]     company, product                          (both required)
//   [texts]        product name, company name (default: the identity's),
//                  legal notice, version, extra text 1, extra text 2, extra text 3
//   [general]      wake up = words from: left click, right click, mouse move,
//                    any key, esc, hot key (default: the first four)
//                  hot key = a hot-key text ("ctrl+alt+f5")
//                  background colour = #RRGGBB (the movie's background is replaced)
//                  options = words from: mute speakers, hide cursor,
//                    no cd autorun, keep movie size, cover other monitors
//   [preview]      show = icon | movie | file;  file = NAME (implies show = file)
//   [help]         file = NAME
//   [about]        site caption, site address, mail caption, mail address,
//                  site link colour, mail link colour = #RRGGBB,
//                  site link font, mail link font = FACE, HEIGHT[, bold][, italic][, underline]
//                  show = nothing | movie | file;  file = NAME (implies show = file);
//                  transparent = yes | no (a bitmap's bottom-left colour is see-through);
//                  text = at most 259 characters
//   [movies]       choose = first | random;  packaged = yes | no (default yes: the
//                  files travel inside the screensaver; no: only movie names,
//                  the files lie beside it);  movie = NAME, plug-in = NAME,
//                  extra = NAME (repeatable, in order)
//   [attachments]  folder = NAME (a folder whose tree is appended to the screensaver)
//   [player]       control = packaged | installed (default packaged: the movie
//                    control travels inside the screensaver and plays from
//                    the working folder; installed: only a registered one is used)
//
// NAME is a plain file name in the saver folder. Every mistake is an error
// naming its line.
#pragma once

#include "shell/movie_list.h"
#include "shell/settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct SaverIniError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PackagedMovie {
    std::uint32_t kind = 0;  // MovieKind
    std::filesystem::path file;
};

struct SaverDescription {
    std::string company;  // UTF-8, as written
    std::string product;
    Settings settings;    // path fields name files in the saver folder
    std::uint32_t movieFlags = kMovieListCarriesFiles;
    std::vector<PackagedMovie> movies;
    std::optional<std::filesystem::path> attachments;
    bool packageControl = true;
};

// Reads the text of saver.ini; files it names are looked for in folder.
// Throws SaverIniError "saver.ini: line N: ..." (or without a line for what
// is missing as a whole).
SaverDescription ReadSaverIni(std::string_view text, const std::filesystem::path& folder);

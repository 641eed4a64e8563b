// The settings stream: the stored form of the Settings record, both packaged
// (VEXPAK/ST inside an SM container) and as the user's "Options". Integers are
// little-endian, fields back to back:
//
//   texts       7 wide texts: product name, extra text 1, company name, legal
//               notice, extra text 2, extra text 3, version
//   general     u32 wake-up method, u32 option flags, u16 hot-key key,
//               u16 hot-key modifiers, u32 background colour
//   reserved    empty in this layout
//   preview     u32 preview kind, embedded file; u32 help present, embedded file
//   About page  4 wide texts (site caption, site address, mail caption, mail
//               address), u32 site colour, u32 mail colour, 2 font records,
//               u32 About flags, u32 About value, embedded file, wide text
//   build       u32, wide text, u32, 8 x u16 time stamp, u32, wide text, u16, u16
//
// A wide text is u32 n (UTF-16 units with the final NUL, 0 for none) and the
// units. A font record is five i32 (height, width, escapement, orientation,
// weight), eight bytes (italic, underline, strike-out, character set, output
// precision, clip precision, quality, pitch and family) and the face name as a
// wide text. An embedded file is its name (a wide text, no folder part), u32
// size and the content.
#pragma once

#include "base/byte_io.h"
#include "shell/settings.h"

#include <filesystem>
#include <string>
#include <vector>

// A file carried by the stream, not yet written anywhere.
struct EmbeddedFile {
    std::filesystem::path Settings::*field;  // previewFile, helpFile or aboutFile
    std::u16string name;                     // a plain name (file_name_rules.h)
    ByteView content;                        // inside the parsed stream; not empty
};

struct ParsedSettings {
    Settings record;
    std::vector<EmbeddedFile> files;
};

// Parses a whole stream over a copy of base: a text the stream leaves out
// (n = 0) and the path of an embedded file of size 0 keep base's values; a fixed
// text left out becomes empty. Path fields of carried files are not set yet.
// Throws CMavBaseException "Damaged settings data: ..." when the stream is cut
// short, has bytes after its end, a text without its NUL, a text too long for a
// fixed field or a face name, or a carried file without a plain name.
ParsedSettings ParseSettingsStream(ByteView stream, const Settings& base);

// Parses the stream, writes its files into workingFolder (an absolute path),
// replacing files of the same names, and only then replaces record, whose path
// fields then name those files. Throws CMavBaseException; record is unchanged
// when anything fails, and no half-written file is left.
void ReadSettingsStream(Settings& record, ByteView stream, const std::filesystem::path& workingFolder);

// The stream of record. The file each path field names, when it exists, is
// carried with its name part; a field naming nothing (or a folder) carries an
// empty name and size 0. Throws CMavBaseException when a fixed text or face name is too long
// for its field or a file exists but cannot be read.
Bytes WriteSettingsStream(const Settings& record);

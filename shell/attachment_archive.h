// The attachment archive: a compressed folder tree appended to the executable,
// extracted on request into "_extra" in the working folder.
//
// Trailer, at the very end of the file (little-endian):
//   end - 8 - L   the archive, L bytes: "SAF" and a NUL, then the root entry, a
//                 folder named "Application"
//   end - 8       u32 L
//   end - 4       u32 present flag; 0: no archive
// Entry: u32 kind (0 file, anything else folder), wide text name, u32 size,
// then size bytes: a folder's child entries back to back, or a file's zlib
// stream followed by the u32 CRC-32 of its content.
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kExtractionFolder[] = "_extra";

// The full path of the extracted file or folder named by relativePath ("/" and
// "\" both separate, components match ignoring ASCII case), or an empty path.
// A folder is extracted with everything in it. A file that exists already is
// not extracted again. Files are written under a temporary name and renamed
// once their CRC-32 matches; on a mismatch nothing is left and nothing is
// shown. Without an archive, the path beside the executable when something
// exists there. A relative path that is not a plain relative path (absolute,
// drive letter, "..", device names, 260+ characters) gives an empty path.
// A damaged archive, zlib failures and file errors are reported with
// ReportError and give an empty path. Nothing is written outside
// workingFolder / "_extra".
std::filesystem::path ExtractAttachment(const std::filesystem::path& executable,
                                        const std::filesystem::path& workingFolder,
                                        std::u16string_view relativePath);

// The same over an executable already open: size is its length in bytes, and
// executableFolder is where the files beside it lie.
std::filesystem::path ExtractAttachment(std::istream& executable, std::uint64_t size,
                                        const std::filesystem::path& executableFolder,
                                        const std::filesystem::path& workingFolder,
                                        std::u16string_view relativePath);

// One entry of the archive, for showing what a packaged screensaver carries.
struct AttachmentListing {
    std::u16string path;        // below the root, components joined by "\"
    bool folder = false;
    std::uint32_t storedSize = 0;  // a file's compressed bytes and CRC, a folder's entries

    bool operator==(const AttachmentListing&) const = default;
};

// Every entry of the executable's archive, depth first in archive order;
// nothing when it carries no archive. Throws CMavBaseException when the
// archive is damaged.
std::optional<std::vector<AttachmentListing>> ListAttachments(std::istream& executable, std::uint64_t size);

// Building an archive, as the packaging step does.
// A file entry: name, the zlib stream of content and its CRC-32.
Bytes AttachmentFileEntry(std::u16string_view name, ByteView content);
// A folder entry holding the given entries.
Bytes AttachmentFolderEntry(std::u16string_view name, const std::vector<Bytes>& children);
// The bytes to append to an executable: the archive with the root folder entry
// given (normally named "Application") and the trailer.
Bytes AttachmentTrailer(ByteView rootEntry);
// The archive of everything in folder, children sorted by name, for appending.
// Throws CMavBaseException when a file cannot be read or a name is not plain.
Bytes PackAttachmentFolder(const std::filesystem::path& folder);

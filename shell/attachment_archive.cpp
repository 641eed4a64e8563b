/*
 * Reads and writes a tree of files and folders stored at the end of an executable. The last 8
 * bytes give the archive length and a nonzero presence word. The archive is a 4-byte magic and a
 * root folder entry; each entry is a kind word, a unit count, a 0-terminated UTF-16 name, a byte
 * size and that many bytes (a folder's child entries, or a file's zlib stream plus the CRC-32 of
 * its content). ArchiveReader bounds every read by the enclosing extent. Extract locates the
 * requested entry before creating any folder, and Extractor inflates files into temporaries
 * renamed into place once their CRC matches.
 */
#include "shell/attachment_archive.h"

#include "base/file_system.h"
#include "shell/file_name_rules.h"
#include "shell/mav_exception.h"
#include "shell/report_error.h"
#include "shell/stored_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// These are the archive's first 4 bytes; without them FindRoot reports no archive rather than
// damage.
constexpr std::uint8_t kMagic[4] = {'S', 'A', 'F', 0};
constexpr std::u16string_view kRootName = u"Application";
// Two little-endian words end the file: the archive length (magic plus root entry), then a word
// that is nonzero when an archive is present.
constexpr std::size_t kTrailerSize = 8;
constexpr std::size_t kCrcSize = 4;
// A longer name cannot be plain, so it is refused before it is read.
constexpr std::uint32_t kMaxNameUnits = 256;
constexpr std::size_t kInputBlock = 4096;

// One entry as ReadEntry decodes it. The range data..end holds a file's compressed stream and CRC,
// or a folder's child entries.
struct Entry {
    bool folder = false;
    std::u16string name;
    std::uint64_t data = 0;  // offset of the entry's bytes in the file
    std::uint64_t end = 0;   // offset just past them
};

// The executable's bytes from archiveStart on; every read stays inside the
// extent it is given.
class ArchiveReader {
public:
    ArchiveReader(std::istream& in, std::uint64_t archiveStart) : in_(in), start_(archiveStart) {}

    [[noreturn]] void Fail(std::uint64_t at, const std::string& detail) const
    {
        // The reported offset is counted from the archive start, not from the start of the file.
        throw CMavBaseException("Damaged attachment archive: " + detail + " at byte " +
                                std::to_string(at - start_));
    }

    void Read(std::uint64_t at, std::uint64_t end, void* buffer, std::size_t n)
    {
        // Comparing end - at only after checking at <= end rejects both a start past end and a
        // length crossing end, with no wraparound.
        if (at > end || end - at < n)
            Fail(at, "truncated");
        // This clears eof or fail left by an earlier short read, which would otherwise make the
        // seek and read fail.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
        if (static_cast<std::size_t>(in_.gcount()) != n)
            Fail(at, "unreadable");
    }

    std::uint32_t U32(std::uint64_t at, std::uint64_t end)
    {
        std::uint8_t bytes[4];
        Read(at, end, bytes, 4);
        return ReadU32LE(bytes);
    }

    // The entry at offset at, whose bytes must lie before end.
    Entry ReadEntry(std::uint64_t at, std::uint64_t end)
    {
        Entry entry;
        // Any nonzero kind means folder. The unit count includes the terminating 0, so 1 is an
        // empty name.
        entry.folder = U32(at, end) != 0;
        const std::uint32_t units = U32(at + 4, end);
        if (units == 0 || units > kMaxNameUnits)
            Fail(at, "bad entry name");
        Bytes name(units * 2);
        Read(at + 8, end, name.data(), name.size());
        // The last unit must be 0, and copying stops at the first 0: with units = 4, at most 3
        // characters are kept, and an earlier 0 shortens the name.
        if (ReadU16LE(name.data() + name.size() - 2) != 0)
            Fail(at, "bad entry name");
        for (std::size_t i = 0; i + 2 < name.size(); i += 2) {
            char16_t c = static_cast<char16_t>(ReadU16LE(name.data() + i));
            if (c == 0)
                break;
            entry.name.push_back(c);
        }
        // Reading the size word checks sizeAt + 4 <= end, so entry.data <= end and the subtraction
        // below cannot wrap.
        const std::uint64_t sizeAt = at + 8 + name.size();
        const std::uint32_t size = U32(sizeAt, end);
        entry.data = sizeAt + 4;
        if (end - entry.data < size)
            Fail(at, "entry larger than its folder");
        entry.end = entry.data + size;
        return entry;
    }

    std::istream& Stream() { return in_; }

private:
    std::istream& in_;
    std::uint64_t start_;
};

// Removes a temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        // Removal errors are ignored. A path cleared by Release means the file became the target
        // and must stay.
        std::error_code ec;
        if (!path_.empty())
            fs::remove(path_, ec);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& path() const { return path_; }
    void Release() { path_.clear(); }

private:
    fs::path path_;
};

class Inflater {
public:
    Inflater()
    {
        // stream_ is zero-initialised, so zalloc, zfree and opaque are null (zlib's default
        // allocator) and no input is pending when inflateInit runs.
        int rc = inflateInit(&stream_);
        if (rc != Z_OK)
            throw CZipException(rc);
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream* operator->() { return &stream_; }
    z_stream* get() { return &stream_; }

private:
    z_stream stream_{};
};

class Extractor {
public:
    explicit Extractor(ArchiveReader& archive) : archive_(archive) {}

    // Extracts the entry to target; false on a CRC mismatch somewhere.
    bool Extract(const Entry& entry, const fs::path& target)
    {
        // This check runs at every level of recursion, so a deep tree stops at the first entry
        // whose path is too long, after its parent folders have been made.
        if (!FitsPathLimit(target))
            throw CMavBaseException("Path too long: " + PathText(target));
        return entry.folder ? ExtractFolder(entry, target) : ExtractFile(entry, target);
    }

    // Creates folder unless it exists; refuses anything there that is not a
    // folder of its own.
    void MakeFolder(const fs::path& folder)
    {
        std::error_code ec;
        // An existing folder is not an error here. The checks after it use symlink_status, so a
        // link or reparse point with the folder's name is refused rather than followed.
        fs::create_directory(folder, ec);
        if (ec || IsLinkOrReparsePoint(folder) || !fs::is_directory(fs::symlink_status(folder, ec)))
            throw CMavBaseException("Cannot create " + PathText(folder));
    }

private:
    bool ExtractFolder(const Entry& folder, const fs::path& target)
    {
        MakeFolder(target);
        // Each child starts where the previous one ended, and ReadEntry bounds it by folder.end,
        // so damaged sizes cannot read past the folder.
        for (std::uint64_t at = folder.data; at < folder.end;) {
            Entry child = archive_.ReadEntry(at, folder.end);
            if (!IsPlainName(child.name))
                archive_.Fail(at, "bad entry name");
            // A CRC mismatch anywhere below stops the walk; files already extracted stay in place.
            if (!Extract(child, target / fs::path(child.name)))
                return false;
            at = child.end;
        }
        return true;
    }

    bool ExtractFile(const Entry& file, const fs::path& target)
    {
        std::error_code ec;
        fs::file_status status = fs::symlink_status(target, ec);
        // A regular file already at target counts as extracted and is neither rewritten nor
        // checked against the archive. Anything else there is refused.
        if (fs::exists(status)) {
            if (fs::is_regular_file(status))
                return true;
            throw CMavBaseException("Cannot extract over " + PathText(target));
        }
        // The data must at least hold the trailing CRC word; the compressed stream is whatever
        // precedes it.
        if (file.end - file.data < kCrcSize)
            archive_.Fail(file.data, "file entry too short");

        // Content goes to a sibling and is renamed only after the CRC matches, so target never
        // holds partial or mismatching bytes. Any early return or throw removes the temporary.
        TemporaryFile temporary(TemporarySibling(target));
        std::ofstream out(temporary.path(), std::ios::binary | std::ios::trunc);
        if (!out)
            throw CMavBaseException("Cannot create " + PathText(temporary.path()));
        const uLong crc = Inflate(file.data, file.end - kCrcSize, out);
        // Closing flushes the stream, and a failed flush shows up in fail().
        out.close();
        if (out.fail())
            throw CMavBaseException("Cannot write " + PathText(temporary.path()));
        if (crc != archive_.U32(file.end - kCrcSize, file.end))
            return false;
        fs::rename(temporary.path(), target, ec);
        if (ec)
            throw CMavBaseException("Cannot create " + PathText(target));
        temporary.Release();
        return true;
    }

    // Inflates the stream in [begin, end) into out; the CRC-32 of what was written.
    uLong Inflate(std::uint64_t begin, std::uint64_t end, std::ofstream& out)
    {
        Inflater stream;
        std::array<std::uint8_t, kInputBlock> input;
        std::array<std::uint8_t, 4 * kInputBlock> output;
        // crc32 with a null buffer returns the starting CRC value.
        uLong crc = crc32(0, nullptr, 0);
        std::uint64_t at = begin;
        bool outputFull = false;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            // zlib may still hold output after a call that filled the buffer.
            if (stream->avail_in == 0 && at < end) {
                // Input is read in blocks of at most 4096 bytes, and only after zlib has consumed
                // the previous block.
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), end - at));
                archive_.Read(at, end, input.data(), n);
                at += n;
                stream->next_in = input.data();
                stream->avail_in = static_cast<uInt>(n);
            } else if (stream->avail_in == 0 && !outputFull) {
                // There is no input left and the last call did not fill the output, so zlib needs
                // bytes the extent does not contain.
                archive_.Fail(at, "compressed data cut short");
            }
            stream->next_out = output.data();
            stream->avail_out = static_cast<uInt>(output.size());
            rc = inflate(stream.get(), Z_NO_FLUSH);
            // Z_BUF_ERROR means no progress was possible; with fresh output space, that means the
            // input ran out.
            if (rc == Z_BUF_ERROR)
                archive_.Fail(at, "compressed data cut short");
            if (rc != Z_OK && rc != Z_STREAM_END)
                throw CZipException(rc == Z_NEED_DICT ? Z_DATA_ERROR : rc);
            const std::size_t produced = output.size() - stream->avail_out;
            out.write(reinterpret_cast<const char*>(output.data()), static_cast<std::streamsize>(produced));
            crc = crc32(crc, output.data(), static_cast<uInt>(produced));
            // A full output buffer means another call may yield more without new input, which is
            // why the cut-short check above is skipped.
            outputFull = stream->avail_out == 0;
        }
        // Bytes in the extent after the end of the stream are never read.
        return crc;
    }

    ArchiveReader& archive_;
};

// The root folder entry, or nothing when the file carries no archive.
std::optional<Entry> FindRoot(ArchiveReader& archive, std::uint64_t size, std::uint64_t archiveStart)
{
    // ReadTrailer guarantees size >= 8 and archiveStart <= archiveEnd, so neither subtraction
    // wraps.
    const std::uint64_t archiveEnd = size - kTrailerSize;
    std::uint8_t magic[4];
    if (archiveEnd - archiveStart < sizeof magic)
        return std::nullopt;
    archive.Read(archiveStart, archiveEnd, magic, sizeof magic);
    if (!std::equal(magic, magic + 4, kMagic))
        return std::nullopt;
    const std::uint64_t rootAt = archiveStart + sizeof magic;
    // The root's kind must say folder before the entry is decoded. A file root means no archive,
    // whereas a malformed root entry throws.
    if (archiveEnd - rootAt < 4 || archive.U32(rootAt, archiveEnd) == 0)
        return std::nullopt;
    Entry root = archive.ReadEntry(rootAt, archiveEnd);
    // A root with another name means no archive, so the caller falls back to files beside the
    // executable.
    if (!EqualsIgnoringAsciiCase(root.name, kRootName))
        return std::nullopt;
    return root;
}

// The archive's start, or nothing when the trailer says there is none.
std::optional<std::uint64_t> ReadTrailer(std::istream& in, std::uint64_t size)
{
    if (size < kTrailerSize)
        return std::nullopt;
    std::uint8_t trailer[kTrailerSize];
    in.clear();
    in.seekg(static_cast<std::streamoff>(size - kTrailerSize));
    in.read(reinterpret_cast<char*>(trailer), kTrailerSize);
    if (static_cast<std::size_t>(in.gcount()) != kTrailerSize)
        throw CMavBaseException("Cannot read the attachment archive");
    // A zero presence word means no archive, whatever the length word says.
    if (ReadU32LE(trailer + 4) == 0)
        return std::nullopt;
    const std::uint32_t length = ReadU32LE(trailer);
    // Example: a 10000-byte file whose length word is 500 has its archive in [9492, 9992).
    if (length > size - kTrailerSize)
        throw CMavBaseException("Damaged attachment archive: longer than the file");
    return size - kTrailerSize - length;
}

void ListFolder(ArchiveReader& archive, const Entry& folder, const std::u16string& prefix,
                std::vector<AttachmentListing>& out)
{
    // The walk is pre-order and depth-first: each folder is listed before its contents, and paths
    // are joined with backslashes.
    for (std::uint64_t at = folder.data; at < folder.end;) {
        Entry child = archive.ReadEntry(at, folder.end);
        if (!IsPlainName(child.name))
            archive.Fail(at, "bad entry name");
        std::u16string path = prefix.empty() ? child.name : prefix + u"\\" + child.name;
        // A joined path of kMaxPath units or more counts as damage.
        if (path.size() >= kMaxPath)
            archive.Fail(at, "path too long");
        // The listed size is the entry's data extent; for a file, that is the compressed stream
        // plus its 4-byte CRC, not the content size.
        out.push_back({path, child.folder, static_cast<std::uint32_t>(child.end - child.data)});
        if (child.folder)
            ListFolder(archive, child, path, out);
        at = child.end;
    }
}

fs::path Beside(const fs::path& executableFolder, const std::vector<std::u16string>& parts)
{
    fs::path path = executableFolder;
    for (const std::u16string& part : parts)
        path /= fs::path(part);
    std::error_code ec;
    // Without an archive, the attachment is looked for beside the executable. The result is empty
    // when that path is too long or nothing exists there.
    return FitsPathLimit(path) && fs::exists(path, ec) ? path : fs::path();
}

fs::path Extract(std::istream& in, std::uint64_t size, const fs::path& executableFolder,
                 const fs::path& workingFolder, const std::vector<std::u16string>& parts)
{
    const std::optional<std::uint64_t> start = ReadTrailer(in, size);
    // A missing trailer or unrecognised archive falls back to the executable's folder, whereas a
    // damaged archive throws.
    if (!start)
        return Beside(executableFolder, parts);
    const std::uint64_t archiveStart = *start;

    ArchiveReader archive(in, archiveStart);
    std::optional<Entry> root = FindRoot(archive, size, archiveStart);
    if (!root)
        return Beside(executableFolder, parts);

    // Find the entry first; folders on the way are created only when it exists.
    Entry current = *root;
    std::vector<std::u16string> names;
    // Each part matches the first child with an equal name, ignoring ASCII case. A missing name,
    // or a file reached before the last part, gives an empty path.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!current.folder)
            return {};
        std::optional<Entry> match;
        for (std::uint64_t at = current.data; at < current.end && !match;) {
            Entry child = archive.ReadEntry(at, current.end);
            if (EqualsIgnoringAsciiCase(child.name, parts[i]))
                match = std::move(child);
            else
                at = child.end;
        }
        if (!match)
            return {};
        current = std::move(*match);
        // The archive's spelling is kept, so the created paths follow the archive, not the
        // request.
        names.push_back(current.name);
    }

    // The working folder is checked only after a match, so a missing attachment returns empty even
    // without a working folder.
    if (!workingFolder.is_absolute())
        throw CMavBaseException("No working folder for attachments");
    fs::path target = workingFolder / kExtractionFolder;
    Extractor extractor(archive);
    extractor.MakeFolder(target);
    // Intermediate folders go through MakeFolder one by one, so a link on the way is refused. For
    // a folder entry, the final Extract writes its whole subtree.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        target /= fs::path(names[i]);
        if (!FitsPathLimit(target))
            throw CMavBaseException("Path too long: " + PathText(target));
        extractor.MakeFolder(target);
    }
    target /= fs::path(names.back());
    // The result is empty when any CRC below mismatched.
    return extractor.Extract(current, target) ? target : fs::path();
}

// ---- writing ----

void AppendName(Bytes& out, std::uint32_t kind, std::u16string_view name)
{
    // ReadEntry expects here a unit count that includes a terminating 0 unit, then the units
    // little-endian.
    AppendU32LE(out, kind);
    AppendWideText(out, std::u16string(name));
}

} // namespace

fs::path ExtractAttachment(std::istream& executable, std::uint64_t size, const fs::path& executableFolder,
                           const fs::path& workingFolder, std::u16string_view relativePath)
{
    std::optional<std::vector<std::u16string>> parts = SplitRelativePath(relativePath);
    // A path that SplitRelativePath refuses gives an empty result with no report.
    if (!parts)
        return {};
    // Every failure below is reported once and becomes an empty path.
    try {
        return Extract(executable, size, executableFolder, workingFolder, *parts);
    } catch (const CException& error) {
        ReportError(error);
        return {};
    } catch (const std::exception& error) {
        // The file system's own failures (std::filesystem, allocation).
        ReportError(CMavBaseException(error.what()));
        return {};
    }
}

std::optional<std::vector<AttachmentListing>> ListAttachments(std::istream& executable, std::uint64_t size)
{
    // Unlike ExtractAttachment, this throws damage to the caller instead of reporting it; nullopt
    // means only that no archive is present.
    const std::optional<std::uint64_t> start = ReadTrailer(executable, size);
    if (!start)
        return std::nullopt;
    ArchiveReader archive(executable, *start);
    const std::optional<Entry> root = FindRoot(archive, size, *start);
    if (!root)
        return std::nullopt;
    std::vector<AttachmentListing> entries;
    ListFolder(archive, *root, u"", entries);
    return entries;
}

fs::path ExtractAttachment(const fs::path& executable, const fs::path& workingFolder,
                           std::u16string_view relativePath)
{
    std::error_code ec;
    // Both a failed size query and a failed open produce the same report.
    const std::uintmax_t size = fs::file_size(executable, ec);
    std::ifstream in(executable, std::ios::binary);
    if (ec || !in) {
        ReportError(CMavBaseException("Cannot open " + PathText(executable)));
        return {};
    }
    return ExtractAttachment(in, size, executable.parent_path(), workingFolder, relativePath);
}

Bytes AttachmentFileEntry(std::u16string_view name, ByteView content)
{
    // compressBound sizes a buffer that compress cannot overflow. It is then cut to the real size,
    // and the CRC-32 of the uncompressed content, which ExtractFile compares after inflating, is
    // appended.
    uLongf packedSize = compressBound(static_cast<uLong>(content.size()));
    Bytes packed(packedSize);
    int rc = compress(packed.data(), &packedSize, content.data(), static_cast<uLong>(content.size()));
    if (rc != Z_OK)
        throw CZipException(rc);
    packed.resize(packedSize);
    AppendU32LE(packed, static_cast<std::uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size()))));

    Bytes out;
    AppendName(out, 0, name);
    // The size word counts the stream and its CRC together.
    AppendU32LE(out, static_cast<std::uint32_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Bytes AttachmentFolderEntry(std::u16string_view name, const std::vector<Bytes>& children)
{
    std::uint64_t size = 0;
    for (const Bytes& child : children)
        size += child.size();
    // The size word is 32 bits, so children totalling more are refused.
    if (size > 0xFFFFFFFFu)
        throw CMavBaseException("Attachments too large");
    Bytes out;
    AppendName(out, 1, name);
    AppendU32LE(out, static_cast<std::uint32_t>(size));
    for (const Bytes& child : children)
        out.insert(out.end(), child.begin(), child.end());
    return out;
}

Bytes AttachmentTrailer(ByteView rootEntry)
{
    // The length word written below covers the magic and the root and must fit in 32 bits.
    if (rootEntry.size() > 0xFFFFFFFFu - sizeof kMagic)
        throw CMavBaseException("Attachments too large");
    Bytes out;
    out.reserve(sizeof kMagic + rootEntry.size() + kTrailerSize);
    out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
    out.insert(out.end(), rootEntry.begin(), rootEntry.end());
    // The last 8 bytes are the archive length, then presence word 1, matching what ReadTrailer
    // reads.
    AppendU32LE(out, static_cast<std::uint32_t>(rootEntry.size() + sizeof kMagic));
    AppendU32LE(out, 1);
    return out;
}

namespace {

Bytes PackEntry(const fs::path& path)
{
    const std::u16string name = path.filename().u16string();
    // Names must pass the same IsPlainName rule that extraction and listing apply to every child.
    if (!IsPlainName(name))
        throw CMavBaseException("Not a plain name: " + PathText(path));
    if (IsLinkOrReparsePoint(path))
        throw CMavBaseException("Links are not packed: " + PathText(path));
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        Bytes content;
        // A file's content is limited to 0xFFFFFFFF bytes.
        if (!ReadWholeFile(path, 0xFFFFFFFFu, content))
            throw CMavBaseException("Cannot read " + PathText(path));
        return AttachmentFileEntry(name, content);
    }
    std::vector<fs::path> items;
    for (const auto& item : fs::directory_iterator(path, ec))
        items.push_back(item.path());
    if (ec)
        throw CMavBaseException("Cannot read " + PathText(path));
    // Children are sorted by path, so the same tree always packs in the same order.
    std::sort(items.begin(), items.end());
    std::vector<Bytes> children;
    for (const fs::path& item : items)
        children.push_back(PackEntry(item));
    return AttachmentFolderEntry(name, children);
}

} // namespace

Bytes PackAttachmentFolder(const fs::path& folder)
{
    std::error_code ec;
    std::vector<fs::path> items;
    for (const auto& item : fs::directory_iterator(folder, ec))
        items.push_back(item.path());
    if (ec)
        throw CMavBaseException("Cannot read " + PathText(folder));
    std::sort(items.begin(), items.end());
    std::vector<Bytes> children;
    for (const fs::path& item : items)
        children.push_back(PackEntry(item));
    // The root gets kRootName, the name FindRoot requires, ignoring ASCII case.
    return AttachmentTrailer(AttachmentFolderEntry(kRootName, children));
}

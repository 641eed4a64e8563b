/*
 * Replaces a file's contents on Windows by writing a fresh sibling file and renaming it over the
 * target, and tells whether two paths name one file. ReplaceFileContents converts the path to wide
 * text, makes the sibling through CreateTemporary, then writes it with WriteAll, flushes, closes
 * and moves it. Any failure is reported with SystemText and the sibling is deleted. Handle closes
 * a Win32 handle when it leaves scope, unless Close already did. SameFile compares the volume
 * serial number and file index of handles opened on both paths.
 */
#include "tools/zelph/file_system.h"

#include "base/ansi_text.h"

#include <windows.h>

#include <string>

namespace zelph {
namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    // Marks the handle closed before closing it, so neither the destructor nor a second Close
    // touches it again. Returns false when it was already closed or CloseHandle failed.
    bool Close()
    {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h != INVALID_HANDLE_VALUE && CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

std::wstring Wide(const std::string& ansi)
{
    std::u16string w = AnsiToWide(ansi);
    // Copies each UTF-16 unit into wchar_t, which is 16 bits on Windows.
    return std::wstring(w.begin(), w.end());
}

std::string SystemText(DWORD code)
{
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, hence the pointer-to-pointer cast and the LocalFree below.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = n ? std::string(text, n) : "error " + std::to_string(code);
    LocalFree(text);
    // Trailing CR, LF and periods are stripped so the text reads well after "can't write OUT: ".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    return result;
}

bool WriteAll(HANDLE h, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count, so a large span goes in pieces of at most 0x40000000
        // bytes. A span of 0x90000000 bytes needs at least three calls.
        DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        // A call that writes zero bytes would loop forever, so it counts as a failure.
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

// A new file beside the target, under a name no one else has: CREATE_NEW never
// opens a file someone else made.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temporary)
{
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only ERROR_FILE_EXISTS moves on to the next name. Any other failure returns at once,
        // with its code still in GetLastError for the caller. For target "out.zpc" in process 42,
        // the names tried are "out.zpc.42-0", then "out.zpc.42-1", and so on.
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    const std::wstring target = Wide(path);
    DWORD attributes = GetFileAttributesW(target.c_str());
    // A directory target is refused up front. A target that doesn't exist
    // (INVALID_FILE_ATTRIBUTES) is fine, because the move creates it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "is a directory";
        return false;
    }
    std::wstring temporary;
    Handle file(CreateTemporary(target, temporary));
    if (file.get() == INVALID_HANDLE_VALUE) {
        error = SystemText(GetLastError());
        return false;
    }
    // The && chain stops at the first step that fails, so GetLastError below reports that step.
    // The handle must be closed before the move, because it was opened with no sharing.
    // MOVEFILE_WRITE_THROUGH makes the move return only once it is done on disk.
    bool ok = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) && file.Close() &&
              MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        error = SystemText(GetLastError());
        // Needed when a write or flush failed with the handle still open, because the handle was
        // opened without sharing and would stand in the way of the delete.
        file.Close();
        DeleteFileW(temporary.c_str());  // ours: CREATE_NEW made it
    }
    return ok;
}

bool SameFile(const std::string& a, const std::string& b)
{
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 with every share mode opens the file only to read its identity, without
        // blocking others. FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too.
        Handle h(CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return h.get() != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION ia, ib;
    // If either path cannot be opened, the answer is false, so an output that does not exist yet
    // never matches its source.
    return identity(a, ia) && identity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

} // namespace zelph

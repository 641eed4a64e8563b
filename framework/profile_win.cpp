/*
 * Reads and writes the profile's values as registry values under HKEY_CURRENT_USER, at the path
 * SectionPath builds. Every read goes through Query, which opens the section read-only and fetches
 * the value's type and bytes. The Find and Get methods accept only their own registry type and
 * turn those bytes into a result. Every write goes through Store, which creates the section's key
 * when needed. While no registry key is set, SectionPath is empty, so reads give nothing and
 * writes fail.
 */
#include "framework/profile_win.h"

#include "framework/handle_win.h"
#include "framework/text_win.h"

#include <windows.h>

#include <cstring>

namespace {

// The registry call fills the key through Put, and a failed call leaves it empty, so callers only
// test the key.
RegKey OpenSection(const Profile& profile, std::string_view section, bool create)
{
    RegKey key;
    std::string path = profile.SectionPath(section);
    if (path.empty())
        return key;
    std::wstring wide = Wide(path);
    if (create)
        RegCreateKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Put(), nullptr);
    else
        RegOpenKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, KEY_READ, key.Put());
    return key;
}

// The value's type and bytes, or nothing.
std::optional<std::pair<DWORD, std::vector<std::uint8_t>>> Query(const Profile& profile, std::string_view section,
                                                                 std::string_view entry)
{
    RegKey key = OpenSection(profile, section, false);
    if (!key)
        return std::nullopt;
    std::wstring name = Wide(entry);
    DWORD type = 0, size = 0;
    // The value may change size between the two calls: ask again while it grows.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The first call passes no buffer and only learns the size; the loop gives up after four
        // rounds in which the value kept growing.
        if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(size);
        LONG rc = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, bytes.data(), &size);
        if (rc == ERROR_SUCCESS) {
            // The second call writes back the size it actually filled, which can be smaller than
            // the buffer.
            bytes.resize(size);
            return std::make_pair(type, std::move(bytes));
        }
        if (rc != ERROR_MORE_DATA)
            return std::nullopt;
    }
    return std::nullopt;
}

bool Store(Profile& profile, std::string_view section, std::string_view entry, DWORD type, const void* data,
           std::size_t size)
{
    // RegSetValueEx takes a DWORD size, so larger data is refused before the key is created rather
    // than cut short by the cast.
    if (size > 0xFFFFFFFFu)
        return false;
    RegKey key = OpenSection(profile, section, true);
    if (!key)
        return false;
    return RegSetValueExW(key.Get(), Wide(entry).c_str(), 0, type, static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

} // namespace

std::string Profile::SectionPath(std::string_view section) const
{
    if (registryKey_.empty())
        return {};
    // For example, key "Tools", profile "Main" and section "Window" give
    // "Software\Tools\Main\Window"; an empty section gives the profile's own key.
    std::string path = "Software\\" + registryKey_ + "\\" + profileName_;
    if (!section.empty())
        path += "\\" + std::string(section);
    return path;
}

std::string Profile::GetString(std::string_view section, std::string_view entry, std::string_view fallback) const
{
    return FindString(section, entry).value_or(std::string(fallback));
}

std::optional<std::string> Profile::FindString(std::string_view section, std::string_view entry) const
{
    auto value = Query(*this, section, entry);
    if (!value || (value->first != REG_SZ && value->first != REG_EXPAND_SZ))
        return std::nullopt;
    const auto& bytes = value->second;
    // Registry strings are UTF-16 bytes; the division drops an odd trailing byte.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    // Stored strings need not end in a NUL; stop at the first one there is.
    if (auto nul = text.find(L'\0'); nul != std::wstring::npos)
        text.resize(nul);
    return Ansi(text);
}

int Profile::GetInt(std::string_view section, std::string_view entry, int fallback) const
{
    auto value = FindInt(section, entry);
    // The DWORD's bits are read back as an int, so a stored 0xFFFFFFFF gives -1, matching
    // WriteInt's cast.
    return value ? static_cast<int>(*value) : fallback;
}

std::optional<std::uint32_t> Profile::FindInt(std::string_view section, std::string_view entry) const
{
    auto value = Query(*this, section, entry);
    // Only a REG_DWORD of exactly four bytes counts; a REG_QWORD or a short value gives nothing.
    if (!value || value->first != REG_DWORD || value->second.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD v;
    std::memcpy(&v, value->second.data(), sizeof v);
    return v;
}

std::optional<std::vector<std::uint8_t>> Profile::GetBinary(std::string_view section, std::string_view entry) const
{
    auto value = Query(*this, section, entry);
    if (!value || value->first != REG_BINARY)
        return std::nullopt;
    return std::move(value->second);
}

bool Profile::WriteString(std::string_view section, std::string_view entry, std::string_view value)
{
    std::wstring wide = Wide(value);
    // The size includes the terminating NUL, so an empty string stores two bytes.
    return Store(*this, section, entry, REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

bool Profile::WriteInt(std::string_view section, std::string_view entry, int value)
{
    DWORD v = static_cast<DWORD>(value);
    return Store(*this, section, entry, REG_DWORD, &v, sizeof v);
}

bool Profile::WriteBinary(std::string_view section, std::string_view entry, const std::uint8_t* data, std::size_t size)
{
    return Store(*this, section, entry, REG_BINARY, data, size);
}

bool Profile::DeleteEntry(std::string_view section, std::string_view entry)
{
    // A section that cannot be opened, including when no registry key is set, has no such entry,
    // so the call reports success.
    RegKey key = OpenSection(*this, section, false);
    if (!key)
        return true;
    // The first key was opened read-only, so the value is removed through a second key opened with
    // KEY_SET_VALUE.
    RegKey writable;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(SectionPath(section)).c_str(), 0, KEY_SET_VALUE, writable.Put()) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = RegDeleteValueW(writable.Get(), Wide(entry).c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

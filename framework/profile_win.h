// The per-user profile: values under HKCU\Software\<registry key>\<profile
// name>\<section>. Until a registry key is set nothing is read or written
// (reads give the default, writes fail): the profile never falls back to an
// INI file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Profile {
public:
    void SetRegistryKey(std::string_view key) { registryKey_ = key; }
    void SetProfileName(std::string_view name) { profileName_ = name; }
    const std::string& RegistryKey() const { return registryKey_; }
    const std::string& ProfileName() const { return profileName_; }

    // A string value (REG_SZ), or the default when it is missing or of another type.
    std::string GetString(std::string_view section, std::string_view entry, std::string_view fallback = {}) const;
    // A DWORD value, or the default.
    int GetInt(std::string_view section, std::string_view entry, int fallback) const;
    // The same, with nothing for a value that is missing or of another type.
    std::optional<std::string> FindString(std::string_view section, std::string_view entry) const;
    std::optional<std::uint32_t> FindInt(std::string_view section, std::string_view entry) const;
    // A binary value, or nothing.
    std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section, std::string_view entry) const;

    // Each creates the section's key when needed; false when the value could not be stored.
    bool WriteString(std::string_view section, std::string_view entry, std::string_view value);
    bool WriteInt(std::string_view section, std::string_view entry, int value);
    bool WriteBinary(std::string_view section, std::string_view entry, const std::uint8_t* data, std::size_t size);
    // Removes one value; true when it is gone (also when it never existed).
    bool DeleteEntry(std::string_view section, std::string_view entry);

    // "Software\<registry key>\<profile name>\<section>", or empty while no key is set.
    std::string SectionPath(std::string_view section) const;

private:
    std::string registryKey_;
    std::string profileName_;
};

// The user's options kept in the application's per-user profile (the
// registry, below HKCU\Software\<registry key>\<profile name>).
#pragma once

#include "framework/profile_win.h"
#include "shell/option_store.h"

// Adapts OptionStore to a borrowed Profile: each call forwards to the matching Profile read or
// write. The Profile must outlive the store.
class ProfileOptionStore : public OptionStore {
public:
    explicit ProfileOptionStore(Profile& profile) : profile_(profile) {}

    std::optional<Bytes> GetBinary(std::string_view section, std::string_view key) const override
    {
        return profile_.GetBinary(section, key);
    }
    std::optional<std::uint32_t> GetInt(std::string_view section, std::string_view key) const override
    {
        return profile_.FindInt(section, key);
    }
    std::optional<std::string> GetString(std::string_view section, std::string_view key) const override
    {
        return profile_.FindString(section, key);
    }
    bool PutBinary(std::string_view section, std::string_view key, ByteView value) override
    {
        return profile_.WriteBinary(section, key, value.data(), value.size());
    }
    bool PutInt(std::string_view section, std::string_view key, std::uint32_t value) override
    {
        // The cast keeps the 32-bit pattern, because C++20 conversion is modular. Values above
        // INT_MAX therefore reach WriteInt as negative ints.
        return profile_.WriteInt(section, key, static_cast<int>(value));
    }
    bool PutString(std::string_view section, std::string_view key, std::string_view value) override
    {
        return profile_.WriteString(section, key, value);
    }

private:
    // Held by reference, not owned.
    Profile& profile_;
};

// Where the user's options are kept: values by section and key. On Windows the
// framework's per-user profile implements it; MemoryOptionStore holds them in
// memory.
#pragma once

#include "base/byte_io.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

class OptionStore {
public:
    virtual ~OptionStore() = default;

    // Nothing when the value is absent or of another type.
    virtual std::optional<Bytes> GetBinary(std::string_view section, std::string_view key) const = 0;
    virtual std::optional<std::uint32_t> GetInt(std::string_view section, std::string_view key) const = 0;
    virtual std::optional<std::string> GetString(std::string_view section, std::string_view key) const = 0;

    // False when the value could not be stored.
    virtual bool PutBinary(std::string_view section, std::string_view key, ByteView value) = 0;
    virtual bool PutInt(std::string_view section, std::string_view key, std::uint32_t value) = 0;
    virtual bool PutString(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// Sections and keys are matched ignoring ASCII case, as the registry matches them.
class MemoryOptionStore : public OptionStore {
public:
    using Value = std::variant<Bytes, std::uint32_t, std::string>;

    std::optional<Bytes> GetBinary(std::string_view section, std::string_view key) const override;
    std::optional<std::uint32_t> GetInt(std::string_view section, std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view section, std::string_view key) const override;
    bool PutBinary(std::string_view section, std::string_view key, ByteView value) override;
    bool PutInt(std::string_view section, std::string_view key, std::uint32_t value) override;
    bool PutString(std::string_view section, std::string_view key, std::string_view value) override;

    // Removes a value; tests use it to stand for a user who deleted one.
    void Remove(std::string_view section, std::string_view key);
    // While set, every Put fails, as a registry that refuses writes.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    using Key = std::pair<std::string, std::string>;
    static Key MakeKey(std::string_view section, std::string_view key);
    const Value* Find(std::string_view section, std::string_view key) const;
    bool Put(std::string_view section, std::string_view key, Value value);

    std::map<Key, Value> values_;
    bool readOnly_ = false;
};

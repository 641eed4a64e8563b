/*
 * Keeps option values in memory in a map whose key is the section and key each passed through
 * AsciiUpper, so two spellings that differ only in ASCII case reach the same entry. Every getter
 * goes through Find and returns a copy only when the stored variant holds the requested type.
 * Every setter converts its argument to a Value and goes through Put, which refuses all writes
 * while the store is read-only. Remove erases whether or not the store is read-only.
 */
#include "shell/option_store.h"

#include "base/ascii_case.h"

namespace {

// Maps each byte through AsciiUpper, so "Options" and "OPTIONS" fold to the same string.
std::string FoldAscii(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = AsciiUpper(c);
    return folded;
}

} // namespace

MemoryOptionStore::Key MemoryOptionStore::MakeKey(std::string_view section, std::string_view key)
{
    // Section and key are folded separately, and the map orders the pairs by section first, then
    // by key.
    return {FoldAscii(section), FoldAscii(key)};
}

const MemoryOptionStore::Value* MemoryOptionStore::Find(std::string_view section, std::string_view key) const
{
    // Both Put and Find fold their arguments the same way, so a value written under ("Main",
    // "Speed") is found by ("MAIN", "speed").
    auto it = values_.find(MakeKey(section, key));
    return it == values_.end() ? nullptr : &it->second;
}

bool MemoryOptionStore::Put(std::string_view section, std::string_view key, Value value)
{
    if (readOnly_)
        return false;
    // operator[] inserts or overwrites, and a new Value replaces the old one whatever its type:
    // PutInt and then PutString under the same key leaves only the string, and GetInt then returns
    // nothing.
    values_[MakeKey(section, key)] = std::move(value);
    return true;
}

std::optional<Bytes> MemoryOptionStore::GetBinary(std::string_view section, std::string_view key) const
{
    const Value* v = Find(section, key);
    // A value of another type gives nothing; it is not converted.
    return v && std::holds_alternative<Bytes>(*v) ? std::optional(std::get<Bytes>(*v)) : std::nullopt;
}

std::optional<std::uint32_t> MemoryOptionStore::GetInt(std::string_view section, std::string_view key) const
{
    const Value* v = Find(section, key);
    return v && std::holds_alternative<std::uint32_t>(*v) ? std::optional(std::get<std::uint32_t>(*v))
                                                          : std::nullopt;
}

std::optional<std::string> MemoryOptionStore::GetString(std::string_view section, std::string_view key) const
{
    const Value* v = Find(section, key);
    return v && std::holds_alternative<std::string>(*v) ? std::optional(std::get<std::string>(*v))
                                                        : std::nullopt;
}

bool MemoryOptionStore::PutBinary(std::string_view section, std::string_view key, ByteView value)
{
    // Copies the viewed bytes into a Bytes so that the map holds its own copy.
    return Put(section, key, Bytes(value.begin(), value.end()));
}

bool MemoryOptionStore::PutInt(std::string_view section, std::string_view key, std::uint32_t value)
{
    return Put(section, key, value);
}

bool MemoryOptionStore::PutString(std::string_view section, std::string_view key, std::string_view value)
{
    return Put(section, key, std::string(value));
}

void MemoryOptionStore::Remove(std::string_view section, std::string_view key)
{
    // Erasing a key that is absent does nothing.
    values_.erase(MakeKey(section, key));
}

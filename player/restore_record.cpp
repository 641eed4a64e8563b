#include "player/restore_record.h"

namespace {

// The stored numbers. The profile has no way to remove a value, so "nothing
// recorded" is a value of its own.
enum RecordValue : std::uint32_t {
    kNothingRecorded = 0,
    kWasOff = 1,
    kWasOn = 2,
};

} // namespace

std::optional<bool> RecordedState(const OptionStore& profile, std::string_view key)
{
    std::optional<std::uint32_t> value = profile.GetInt(kRestoreSection, key);
    if (value == kWasOff)
        return false;
    if (value == kWasOn)
        return true;
    return std::nullopt;
}

bool RecordState(OptionStore& profile, std::string_view key, bool wasOn)
{
    return profile.PutInt(kRestoreSection, key, wasOn ? kWasOn : kWasOff);
}

bool ClearRecord(OptionStore& profile, std::string_view key)
{
    return profile.PutInt(kRestoreSection, key, kNothingRecorded);
}

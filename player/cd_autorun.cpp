#include "player/cd_autorun.h"

#include "player/restore_record.h"

#include <functional>

namespace {

enum class Switched {
    kNoKey,        // the key could not be opened
    kNoValue,      // the value could not be read: nothing to switch
    kWritten,      // the value now says what was asked
    kNotWritten,   // the write failed or was held back
};

struct SwitchResult {
    int previous = 1;
    Switched outcome = Switched::kNoKey;
};

// beforeWrite sees the value read and the value about to be written; false
// holds the write back.
SwitchResult Switch(RegistryKey* policies, bool enable,
                    const std::function<bool(std::uint32_t from, std::uint32_t to)>& beforeWrite = {})
{
    SwitchResult result;
    if (!policies)
        return result;
    std::optional<RegistryDword> read = policies->ReadDword(kNoDriveTypeAutoRun);
    if (!read) {
        result.outcome = Switched::kNoValue;
        return result;
    }
    result.previous = (read->value & kNoCdRomAutorun) ? 0 : 1;
    RegistryDword write = *read;
    write.value = CdAutorunPolicy(read->value, enable);
    bool written = (!beforeWrite || beforeWrite(read->value, write.value)) &&
                   policies->WriteDword(kNoDriveTypeAutoRun, write);
    result.outcome = written ? Switched::kWritten : Switched::kNotWritten;
    return result;
}

// Puts the bit as wasOn says; the record goes once nothing is left to undo
// (an unopened key or a failed write keep it for the next start).
bool Undo(RegistryKey* policies, bool wasOn, OptionStore& profile)
{
    Switched outcome = Switch(policies, wasOn).outcome;
    if (outcome != Switched::kWritten && outcome != Switched::kNoValue)
        return false;
    ClearRecord(profile, kCdAutorunRecord);
    return true;
}

} // namespace

std::uint32_t CdAutorunPolicy(std::uint32_t value, bool enable)
{
    return enable ? value & ~kNoCdRomAutorun : value | kNoCdRomAutorun;
}

int SwitchCdAutorun(RegistryKey* policies, bool enable)
{
    return Switch(policies, enable).previous;
}

int ChangeCdAutorun(RegistryKey* policies, bool enable, OptionStore& profile)
{
    return Switch(policies, enable, [&](std::uint32_t from, std::uint32_t to) {
               if (from == to || RecordedState(profile, kCdAutorunRecord))
                   return true;
               return RecordState(profile, kCdAutorunRecord, (from & kNoCdRomAutorun) == 0);
           }).previous;
}

void RestoreCdAutorun(RegistryKey* policies, int previous, OptionStore& profile)
{
    std::optional<bool> recorded = RecordedState(profile, kCdAutorunRecord);
    if (!recorded) {
        SwitchCdAutorun(policies, previous != 0);
        return;
    }
    Undo(policies, *recorded, profile);
}

bool RestoreLeftoverCdAutorun(RegistryKey* policies, OptionStore& profile)
{
    std::optional<bool> recorded = RecordedState(profile, kCdAutorunRecord);
    if (!recorded)
        return false;
    return Undo(policies, *recorded, profile);
}

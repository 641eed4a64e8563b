// The CD autorun policy that the full-screen player switches for its lifetime:
// bit 0x20 (no autorun on CD-ROM drives) of the per-user value
// "NoDriveTypeAutoRun". The Windows side opens the registry key; the value
// logic and the record that undoes a change after a crash live here.
#pragma once

#include "shell/option_store.h"

#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr char kExplorerPoliciesKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
inline constexpr char kNoDriveTypeAutoRun[] = "NoDriveTypeAutoRun";
inline constexpr std::uint32_t kNoCdRomAutorun = 0x20;

// A value read into a zeroed 32-bit word, with the type and length it is
// stored with, so that it is written back as it was found.
struct RegistryDword {
    std::uint32_t value = 0;
    std::uint32_t type = 4;  // REG_DWORD
    std::uint32_t length = 4;

    bool operator==(const RegistryDword&) const = default;
};

// A registry key opened for reading and writing.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // Nothing when the value is absent or cannot be read into 32 bits.
    virtual std::optional<RegistryDword> ReadDword(std::string_view name) = 0;
    virtual bool WriteDword(std::string_view name, const RegistryDword& value) = 0;
};

// The policy value with CD autorun allowed (enable) or disallowed; other bits kept.
std::uint32_t CdAutorunPolicy(std::uint32_t value, bool enable);

// Allows or disallows CD autorun. policies is the Explorer policies key, or
// null when it could not be opened (nothing changes). Answers the previous
// state: 0 when autorun was disallowed, 1 otherwise (also when the value could
// not be read); passing it back as enable puts the bit back as it was.
int SwitchCdAutorun(RegistryKey* policies, bool enable);

// SwitchCdAutorun at the player's start: a change is recorded in the profile
// first, and a change that cannot be recorded is not made. A record already
// there (from a run whose exit undid nothing) is kept: it holds the older state.
int ChangeCdAutorun(RegistryKey* policies, bool enable, OptionStore& profile);
// At the player's exit: puts the bit back as the record says (else as
// previous says) and clears the record once nothing is left to undo.
void RestoreCdAutorun(RegistryKey* policies, int previous, OptionStore& profile);
// At any start: undoes a change that a run left recorded. True when the record
// is settled (the bit put back, or the value gone) and cleared.
bool RestoreLeftoverCdAutorun(RegistryKey* policies, OptionStore& profile);

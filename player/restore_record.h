// What the full-screen player changed on the machine, kept in the
// application's profile: written before a change, cleared once the change is
// undone, so that the next start in any mode can undo what a run that died
// left changed.
#pragma once

#include "shell/option_store.h"

#include <optional>
#include <string_view>

inline constexpr char kRestoreSection[] = "Restore";
inline constexpr char kCdAutorunRecord[] = "CdAutorun";
inline constexpr char kSpeakerMuteRecord[] = "SpeakerMute";

// Whether the setting was on before the change, or nothing when no change is
// recorded (a value of another type or an unknown number counts as none).
std::optional<bool> RecordedState(const OptionStore& profile, std::string_view key);
// False when the profile refuses the value.
bool RecordState(OptionStore& profile, std::string_view key, bool wasOn);
bool ClearRecord(OptionStore& profile, std::string_view key);

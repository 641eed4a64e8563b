// The speaker mute that the full-screen player may switch on for its lifetime,
// with the record that undoes it after a crash. The mixer itself is the
// Windows side's; NoMixer stands for a machine without one (as under Wine).
#pragma once

#include "shell/option_store.h"

#include <optional>

// The first mixer device's speaker line mute control, opened afresh by each call.
class SpeakerMuteControl {
public:
    virtual ~SpeakerMuteControl() = default;
    // Nothing when there is no mixer, no speaker line or no mute control.
    virtual std::optional<bool> Read() = 0;
    virtual bool Write(bool mute) = 0;
};

class NoMixer final : public SpeakerMuteControl {
public:
    std::optional<bool> Read() override { return std::nullopt; }
    bool Write(bool) override { return false; }
};

struct SpeakerMuteState {
    bool changed = false;  // the start changed the mute
    bool saved = false;    // the mute found at the start
};

// Start form (apply set): with wantMute, saves the mute found and sets it when
// it differs; true when it changed it. Exit form (apply clear): sets the saved
// mute; true when it could. Without a mixer nothing changes and it answers false.
bool SetSpeakerMute(SpeakerMuteControl& mixer, SpeakerMuteState& state, bool apply, bool wantMute);

// SetSpeakerMute's start form with the change recorded in the profile first;
// a change that cannot be recorded is not made. Sets state.changed.
void MuteSpeakers(SpeakerMuteControl& mixer, SpeakerMuteState& state, bool wantMute, OptionStore& profile);
// At the player's exit, when the start changed the mute: puts back the saved
// mute and clears the record once it is back.
void RestoreSpeakerMute(SpeakerMuteControl& mixer, const SpeakerMuteState& state, OptionStore& profile);
// At any start: puts back a mute that a run left recorded. True when it did
// and the record is cleared.
bool RestoreLeftoverSpeakerMute(SpeakerMuteControl& mixer, OptionStore& profile);

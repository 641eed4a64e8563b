// The machine settings the full-screen player switches for its lifetime, on
// the real system: the Explorer policies key of the current user and the first
// mixer's speaker mute.
#pragma once

#include "player/cd_autorun.h"
#include "player/speaker_mute.h"

#include <memory>

// HKCU\Software\Microsoft\Windows\CurrentVersion\Policies\Explorer opened for
// reading and writing; null when it cannot be opened.
std::unique_ptr<RegistryKey> OpenExplorerPolicies();

// The first mixer device's speaker line mute, through the multimedia mixer
// functions; every call opens the mixer afresh and closes it again.
class MixerSpeakerMute final : public SpeakerMuteControl {
public:
    std::optional<bool> Read() override;
    bool Write(bool mute) override;
};

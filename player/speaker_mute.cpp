/*
 * Switches the speaker mute for the player's lifetime and keeps a record in the profile, so that a
 * later start can undo a change a dead run left. The record is written before the mute changes and
 * cleared only after the mixer takes the old value back.
 */
#include "player/speaker_mute.h"

#include "player/restore_record.h"

namespace {

bool PutBack(SpeakerMuteControl& mixer, bool mute, OptionStore& profile)
{
    if (!mixer.Write(mute))
        return false;
    // The record is cleared only once the mixer took the value, so a failed put-back is tried
    // again at the next start.
    ClearRecord(profile, kSpeakerMuteRecord);
    return true;
}

} // namespace

bool SetSpeakerMute(SpeakerMuteControl& mixer, SpeakerMuteState& state, bool apply, bool wantMute)
{
    if (!apply)
        return mixer.Write(state.saved);
    if (!wantMute)
        return false;
    std::optional<bool> current = mixer.Read();
    if (!current)
        return false;
    state.saved = *current;
    return *current != wantMute && mixer.Write(wantMute);
}

void MuteSpeakers(SpeakerMuteControl& mixer, SpeakerMuteState& state, bool wantMute, OptionStore& profile)
{
    state.changed = false;
    if (!wantMute)
        return;
    std::optional<bool> current = mixer.Read();
    if (!current)
        return;
    state.saved = *current;
    if (*current == wantMute)
        return;
    // A record left by an earlier run holds the older state: keep it.
    const bool recordNow = !RecordedState(profile, kSpeakerMuteRecord);
    // When an older record exists, recordNow is false: that record is left in place and is not
    // cleared if the write fails.
    if (recordNow && !RecordState(profile, kSpeakerMuteRecord, *current))
        return;
    state.changed = mixer.Write(wantMute);
    if (!state.changed && recordNow)
        ClearRecord(profile, kSpeakerMuteRecord);
}

void RestoreSpeakerMute(SpeakerMuteControl& mixer, const SpeakerMuteState& state, OptionStore& profile)
{
    if (!state.changed)
        return;
    // A record in the profile takes precedence over the state saved at this start.
    PutBack(mixer, RecordedState(profile, kSpeakerMuteRecord).value_or(state.saved), profile);
}

bool RestoreLeftoverSpeakerMute(SpeakerMuteControl& mixer, OptionStore& profile)
{
    std::optional<bool> recorded = RecordedState(profile, kSpeakerMuteRecord);
    return recorded && PutBack(mixer, *recorded, profile);
}

#include "player/speaker_mute.h"

#include "player/restore_record.h"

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

bool MuteSpeakers(SpeakerMuteControl& mixer, bool wantMute, OptionStore& profile)
{
    if (!wantMute)
        return false;
    std::optional<bool> current = mixer.Read();
    if (!current || *current == wantMute)
        return false;
    const bool recordNow = !RecordedState(profile, kSpeakerMuteRecord);
    if (recordNow && !RecordState(profile, kSpeakerMuteRecord, *current))
        return false;
    if (mixer.Write(wantMute))
        return true;
    if (recordNow)
        ClearRecord(profile, kSpeakerMuteRecord);
    return false;
}

bool RestoreSpeakerMute(SpeakerMuteControl& mixer, OptionStore& profile)
{
    std::optional<bool> recorded = RecordedState(profile, kSpeakerMuteRecord);
    if (!recorded || !mixer.Write(*recorded))
        return false;
    ClearRecord(profile, kSpeakerMuteRecord);
    return true;
}

/*
 * Tests muting the speakers while a form runs and putting the mute back afterwards. FakeMixer
 * keeps the mute in a plain flag, and MemoryOptionStore serves as the profile. SetSpeakerMute is
 * checked alone first. MuteSpeakers and RestoreSpeakerMute add a record of the state found, under
 * kSpeakerMuteRecord, which RestoreLeftoverSpeakerMute uses on the next start to undo a run that
 * never restored. The tests fix the order: the record is written before the mixer is muted and
 * removed after the mute is put back.
 */
#include "player/speaker_mute.h"

#include "player/restore_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts reads and successful writes. onWrite runs at the top of every Write, even one that is
// then refused, so a test can inspect the profile at the moment the mixer is about to change.
class FakeMixer : public SpeakerMuteControl {
public:
    explicit FakeMixer(bool muted) : muted(muted) {}

    std::optional<bool> Read() override
    {
        ++reads;
        return muted;
    }
    bool Write(bool mute) override
    {
        if (onWrite)
            onWrite();
        // A refused write reports false and leaves muted and writes untouched.
        if (refuseWrites)
            return false;
        muted = mute;
        ++writes;
        return true;
    }

    bool muted;
    bool refuseWrites = false;
    int reads = 0;
    int writes = 0;
    std::function<void()> onWrite;
};

TEST(SpeakerMute, StartFormMutesOnlyWhenAskedAndNotMutedAlready)
{
    struct Case {
        const char* name;
        bool mutedBefore;
        bool wantMute;
        bool changed;
        bool saved;
        bool mutedAfter;
    } cases[] = {
        {"unmuted, mute wanted", false, true, true, false, true},
        {"muted already", true, true, false, true, true},
        {"not wanted", false, false, false, false, false},
        {"not wanted, muted", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        FakeMixer mixer(c.mutedBefore);
        SpeakerMuteState state;
        // With true as the third argument the call acts as the form's start. state.saved holds the
        // mute found when muting is wanted: false for an unmuted mixer, true for one already
        // muted. When muting is not wanted the mixer is neither read nor written, so saved stays
        // false.
        EXPECT_EQ(SetSpeakerMute(mixer, state, true, c.wantMute), c.changed) << c.name;
        EXPECT_EQ(state.saved, c.saved) << c.name;
        EXPECT_EQ(mixer.muted, c.mutedAfter) << c.name;
        if (!c.wantMute) {
            EXPECT_EQ(mixer.reads + mixer.writes, 0) << c.name;
        }
    }
}

TEST(SpeakerMute, ExitFormPutsTheSavedMuteBack)
{
    FakeMixer mixer(false);
    SpeakerMuteState state;
    ASSERT_TRUE(SetSpeakerMute(mixer, state, true, true));
    ASSERT_TRUE(mixer.muted);
    // The exit call writes back state.saved, here false, and reports the change.
    EXPECT_TRUE(SetSpeakerMute(mixer, state, false, false));
    EXPECT_FALSE(mixer.muted);
}

TEST(SpeakerMute, WithoutAMixerNothingChangesAndNothingIsRecorded)
{
    NoMixer mixer;
    SpeakerMuteState state;
    MemoryOptionStore profile;
    // With NoMixer both forms report no change and no record is written, so a later start has
    // nothing to restore.
    EXPECT_FALSE(SetSpeakerMute(mixer, state, true, true));
    EXPECT_FALSE(SetSpeakerMute(mixer, state, false, true));
    MuteSpeakers(mixer, state, true, profile);
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
    RestoreSpeakerMute(mixer, state, profile);
    EXPECT_FALSE(RestoreLeftoverSpeakerMute(mixer, profile));
}

TEST(SpeakerMute, RunRecordsBeforeMutingAndClearsAfterPuttingItBack)
{
    FakeMixer mixer(false);
    MemoryOptionStore profile;
    SpeakerMuteState state;
    // The hook runs inside Write, so it proves the record of the unmuted state is already in the
    // profile when the mute is applied.
    mixer.onWrite = [&] { EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::optional(false)); };
    MuteSpeakers(mixer, state, true, profile);
    mixer.onWrite = nullptr;
    EXPECT_TRUE(state.changed);
    EXPECT_TRUE(mixer.muted);
    RestoreSpeakerMute(mixer, state, profile);
    EXPECT_FALSE(mixer.muted);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
    EXPECT_FALSE(RestoreLeftoverSpeakerMute(mixer, profile));
    EXPECT_FALSE(mixer.muted);
}

TEST(SpeakerMute, NextStartUnmutesWhatAKilledRunMuted)
{
    FakeMixer mixer(false);
    MemoryOptionStore profile;
    SpeakerMuteState state;
    MuteSpeakers(mixer, state, true, profile);
    ASSERT_TRUE(mixer.muted);
    // The process dies here. A start without a mixer keeps the record.
    NoMixer none;
    EXPECT_FALSE(RestoreLeftoverSpeakerMute(none, profile));
    // While the mixer refuses, the leftover record survives: the later successful call still finds
    // it, unmutes and clears it.
    mixer.refuseWrites = true;
    EXPECT_FALSE(RestoreLeftoverSpeakerMute(mixer, profile));
    EXPECT_TRUE(mixer.muted);
    mixer.refuseWrites = false;
    EXPECT_TRUE(RestoreLeftoverSpeakerMute(mixer, profile));
    EXPECT_FALSE(mixer.muted);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
}

TEST(SpeakerMute, NothingRecordedWhenNothingChanges)
{
    struct Case {
        const char* name;
        bool mutedBefore;
        bool wantMute;
        bool readOnlyProfile;
        bool refuseWrites;
    } cases[] = {
        {"muted already", true, true, false, false},
        {"not wanted", false, false, false, false},
        {"profile refuses the record", false, true, true, false},
        {"mixer refuses the mute", false, true, false, true},
    };
    for (const Case& c : cases) {
        FakeMixer mixer(c.mutedBefore);
        mixer.refuseWrites = c.refuseWrites;
        MemoryOptionStore profile;
        profile.SetReadOnly(c.readOnlyProfile);
        SpeakerMuteState state;
        // A mute happens only after a record is stored: with a read-only profile the mixer is left
        // alone. When the mixer refuses, no record is left behind. In every case
        // RestoreSpeakerMute afterwards changes nothing.
        MuteSpeakers(mixer, state, c.wantMute, profile);
        EXPECT_FALSE(state.changed) << c.name;
        EXPECT_EQ(mixer.muted, c.mutedBefore) << c.name;
        EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt) << c.name;
        RestoreSpeakerMute(mixer, state, profile);
        EXPECT_EQ(mixer.muted, c.mutedBefore) << c.name;
    }
}

TEST(SpeakerMute, OlderRecordWinsOverTheStateARunFound)
{
    // A dead run left the speakers muted and the record; this run finds them
    // muted, changes nothing, and its exit leaves them as found, while the
    // next start still unmutes them.
    FakeMixer mixer(true);
    MemoryOptionStore profile;
    ASSERT_TRUE(RecordState(profile, kSpeakerMuteRecord, false));
    SpeakerMuteState state;
    MuteSpeakers(mixer, state, true, profile);
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::optional(false));
    EXPECT_TRUE(RestoreLeftoverSpeakerMute(mixer, profile));
    EXPECT_FALSE(mixer.muted);

    // A run that mutes while an older record says unmuted puts back the
    // recorded state, not the one it found.
    FakeMixer other(false);
    ASSERT_TRUE(RecordState(profile, kSpeakerMuteRecord, true));
    MuteSpeakers(other, state, true, profile);
    ASSERT_TRUE(state.changed);
    // The restore writes true, the older record's value, although this run found the mixer
    // unmuted, and then clears the record.
    RestoreSpeakerMute(other, state, profile);
    EXPECT_TRUE(other.muted);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);

    // A mute that fails keeps an older record.
    FakeMixer refusing(false);
    refusing.refuseWrites = true;
    ASSERT_TRUE(RecordState(profile, kSpeakerMuteRecord, true));
    MuteSpeakers(refusing, state, true, profile);
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::optional(true));
}

} // namespace

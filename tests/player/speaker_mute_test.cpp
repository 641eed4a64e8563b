#include "player/speaker_mute.h"

#include "player/restore_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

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
    EXPECT_TRUE(SetSpeakerMute(mixer, state, false, false));
    EXPECT_FALSE(mixer.muted);
}

TEST(SpeakerMute, WithoutAMixerNothingChangesAndNothingIsRecorded)
{
    NoMixer mixer;
    SpeakerMuteState state;
    MemoryOptionStore profile;
    EXPECT_FALSE(SetSpeakerMute(mixer, state, true, true));
    EXPECT_FALSE(SetSpeakerMute(mixer, state, false, true));
    EXPECT_FALSE(MuteSpeakers(mixer, true, profile));
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
    EXPECT_FALSE(RestoreSpeakerMute(mixer, profile));
}

TEST(SpeakerMute, RunRecordsBeforeMutingAndClearsAfterPuttingItBack)
{
    FakeMixer mixer(false);
    MemoryOptionStore profile;
    mixer.onWrite = [&] { EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::optional(false)); };
    EXPECT_TRUE(MuteSpeakers(mixer, true, profile));
    mixer.onWrite = nullptr;
    EXPECT_TRUE(mixer.muted);
    EXPECT_TRUE(RestoreSpeakerMute(mixer, profile));
    EXPECT_FALSE(mixer.muted);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
    // The next start finds nothing to undo.
    EXPECT_FALSE(RestoreSpeakerMute(mixer, profile));
    EXPECT_EQ(mixer.writes, 2);
}

TEST(SpeakerMute, NextStartUnmutesWhatAKilledRunMuted)
{
    FakeMixer mixer(false);
    MemoryOptionStore profile;
    ASSERT_TRUE(MuteSpeakers(mixer, true, profile));
    // The process dies here. A start without a mixer, or whose mixer refuses,
    // keeps the record.
    NoMixer none;
    EXPECT_FALSE(RestoreSpeakerMute(none, profile));
    mixer.refuseWrites = true;
    EXPECT_FALSE(RestoreSpeakerMute(mixer, profile));
    EXPECT_TRUE(mixer.muted);
    mixer.refuseWrites = false;
    EXPECT_TRUE(RestoreSpeakerMute(mixer, profile));
    EXPECT_FALSE(mixer.muted);
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
}

TEST(SpeakerMute, StartThatChangedNothingRecordsNothingAndExitLeavesTheMuteAlone)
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
        EXPECT_FALSE(MuteSpeakers(mixer, c.wantMute, profile)) << c.name;
        EXPECT_EQ(mixer.muted, c.mutedBefore) << c.name;
        profile.SetReadOnly(false);
        EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt) << c.name;
        mixer.refuseWrites = false;
        EXPECT_FALSE(RestoreSpeakerMute(mixer, profile)) << c.name;
        EXPECT_EQ(mixer.writes, 0) << c.name;
    }
}

TEST(SpeakerMute, OlderRecordWinsOverTheStateARunFound)
{
    // A dead run left the speakers muted and the record, and the next start
    // had no mixer; this run finds them muted and changes nothing, and its
    // exit still unmutes them.
    FakeMixer mixer(true);
    MemoryOptionStore profile;
    ASSERT_TRUE(RecordState(profile, kSpeakerMuteRecord, false));
    EXPECT_FALSE(MuteSpeakers(mixer, true, profile));
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::optional(false));
    EXPECT_TRUE(RestoreSpeakerMute(mixer, profile));
    EXPECT_FALSE(mixer.muted);

    // A mute that fails keeps an older record.
    FakeMixer refusing(false);
    refusing.refuseWrites = true;
    ASSERT_TRUE(RecordState(profile, kSpeakerMuteRecord, true));
    EXPECT_FALSE(MuteSpeakers(refusing, true, profile));
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::optional(true));
}

} // namespace

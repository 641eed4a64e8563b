/*
 * Tests the switch for CD autorun in the Explorer policy value and the crash-safe record around
 * it, using an in-memory key and an in-memory profile. SwitchCdAutorun changes one bit and answers
 * the state it found. ChangeCdAutorun writes a record to the profile before it writes to the key.
 * RestoreCdAutorun undoes the change at exit. RestoreLeftoverCdAutorun undoes, at the next start,
 * what a killed run left behind. The record stays until the setting is put back or nothing is left
 * to undo; an older record outranks the state a later run finds.
 */
#include "player/cd_autorun.h"

#include "player/restore_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// A registry type code that differs from the four used by KeyWith. A value read with it must be
// written back with it unchanged.
constexpr std::uint32_t kRegBinary = 3;

// The Explorer policies key in memory.
class FakeKey : public RegistryKey {
public:
    // An absent name reads as nullopt, which the code under test treats as a missing value.
    std::optional<RegistryDword> ReadDword(std::string_view name) override
    {
        auto it = values.find(std::string(name));
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    // onWrite runs before the refusal check, so a test sees every attempted write. A refused write
    // changes neither values nor writes.
    bool WriteDword(std::string_view name, const RegistryDword& value) override
    {
        if (onWrite)
            onWrite();
        if (refuseWrites)
            return false;
        values[std::string(name)] = value;
        ++writes;
        return true;
    }

    // std::map::at throws when the value is absent, so this is called only while the value exists.
    std::uint32_t Policy() const { return values.at(kNoDriveTypeAutoRun).value; }

    std::map<std::string, RegistryDword> values;
    bool refuseWrites = false;
    int writes = 0;
    std::function<void()> onWrite;
};

FakeKey KeyWith(std::uint32_t policy)
{
    FakeKey key;
    // The fields are value, type and length, as the write-back test shows: here a four-byte value
    // of type 4.
    key.values[kNoDriveTypeAutoRun] = {policy, 4, 4};
    return key;
}

// previous is 1 when the cleared 0x20 bit allowed autorun on CDs. For example, 0x91 disabled gives
// 0x91 | 0x20 = 0xB1 and answers 1. Enabling 0xFFFFFFFF clears only that bit, giving 0xFFFFFFDF.
// No other bit changes, even at the top of the range.
TEST(CdAutorun, SwitchSetsOrClearsOnlyTheCdRomBitAndAnswersTheStateFound)
{
    struct Case {
        std::uint32_t before;
        bool enable;
        int previous;
        std::uint32_t after;
    } cases[] = {
        {0x91, false, 1, 0xB1},  // the usual default: autorun on CDs allowed, now disallowed
        {0x91, true, 1, 0x91},
        {0xB1, true, 0, 0x91},
        {0xB1, false, 0, 0xB1},
        {0x00, false, 1, 0x20},
        {0xFF, true, 0, 0xDF},
        {0xFFFFFFFF, true, 0, 0xFFFFFFDF},
        {0xFFFFFFDF, false, 1, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        FakeKey key = KeyWith(c.before);
        EXPECT_EQ(SwitchCdAutorun(&key, c.enable), c.previous) << std::hex << c.before << " " << c.enable;
        EXPECT_EQ(key.Policy(), c.after) << std::hex << c.before << " " << c.enable;
        // The answer given back as enable puts the value back as it was.
        SwitchCdAutorun(&key, c.previous != 0);
        EXPECT_EQ(key.Policy(), c.before) << std::hex << c.before << " " << c.enable;
    }
}

TEST(CdAutorun, ValueIsWrittenBackWithTheTypeAndLengthItWasReadWith)
{
    FakeKey key;
    key.values[kNoDriveTypeAutoRun] = {0x91, kRegBinary, 1};
    EXPECT_EQ(SwitchCdAutorun(&key, false), 1);
    // A one-byte value of type kRegBinary comes back as one byte of the same type with only the
    // value changed.
    EXPECT_EQ(key.values[kNoDriveTypeAutoRun], (RegistryDword{0xB1, kRegBinary, 1}));
}

TEST(CdAutorun, MissingKeyOrValueChangesNothingAndAnswersAllowed)
{
    // A null key and a key without the value both answer 1, meaning allowed. They write nothing
    // and create no value.
    EXPECT_EQ(SwitchCdAutorun(nullptr, false), 1);
    EXPECT_EQ(SwitchCdAutorun(nullptr, true), 1);
    FakeKey empty;
    EXPECT_EQ(SwitchCdAutorun(&empty, false), 1);
    EXPECT_EQ(empty.writes, 0);
    EXPECT_TRUE(empty.values.empty());
}

TEST(CdAutorun, RunThatDisallowsAutorunRecordsFirstAndPutsItBackAtExit)
{
    FakeKey key = KeyWith(0x91);
    MemoryOptionStore profile;
    // Every write to the key checks that the profile already records autorun as allowed. A crash
    // between the two steps therefore always leaves a record behind.
    key.onWrite = [&] { EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::optional(true)); };
    int saved = ChangeCdAutorun(&key, false, profile);  // option 0x08 set
    key.onWrite = nullptr;
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(key.Policy(), 0xB1u);
    // Restoring with the saved answer puts back 0x91 and clears the record, so the next start's
    // leftover check finds nothing and returns false.
    RestoreCdAutorun(&key, saved, profile);
    EXPECT_EQ(key.Policy(), 0x91u);
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
    EXPECT_FALSE(RestoreLeftoverCdAutorun(&key, profile));
    EXPECT_EQ(key.Policy(), 0x91u);
}

TEST(CdAutorun, NextStartUndoesWhatAKilledRunLeftChanged)
{
    struct Case {
        const char* name;
        std::uint32_t before;
        bool enable;
        std::uint32_t userChangeAfterCrash;  // other bits a user may change meanwhile (xor)
        std::uint32_t restored;
    } cases[] = {
        {"autorun disallowed by the run", 0x91, false, 0, 0x91},
        {"autorun allowed by the run", 0xB5, true, 0, 0xB5},
        {"other bits changed since", 0x91, false, 0x04, 0x95},
    };
    for (const Case& c : cases) {
        FakeKey key = KeyWith(c.before);
        MemoryOptionStore profile;
        ChangeCdAutorun(&key, c.enable, profile);
        EXPECT_NE(key.Policy(), c.before) << c.name;
        // The process dies here: no exit sequence.
        key.values[kNoDriveTypeAutoRun].value ^= c.userChangeAfterCrash;
        EXPECT_TRUE(RestoreLeftoverCdAutorun(&key, profile)) << c.name;
        EXPECT_EQ(key.Policy(), c.restored) << c.name;
        EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt) << c.name;
    }
}

TEST(CdAutorun, RecordStaysUntilTheSettingIsBack)
{
    FakeKey key = KeyWith(0x91);
    MemoryOptionStore profile;
    ChangeCdAutorun(&key, false, profile);

    // A start that cannot open the key, or whose write fails, keeps the record.
    EXPECT_FALSE(RestoreLeftoverCdAutorun(nullptr, profile));
    key.refuseWrites = true;
    EXPECT_FALSE(RestoreLeftoverCdAutorun(&key, profile));
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::optional(true));
    key.refuseWrites = false;
    EXPECT_TRUE(RestoreLeftoverCdAutorun(&key, profile));
    EXPECT_EQ(key.Policy(), 0x91u);

    // A value removed meanwhile leaves nothing to undo: the record goes.
    ChangeCdAutorun(&key, false, profile);
    key.values.clear();
    EXPECT_TRUE(RestoreLeftoverCdAutorun(&key, profile));
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
    // The three counted writes are the change at the start, the successful leftover restore and
    // the second change. Refused attempts return before the count, and the cleared value needs no
    // write.
    EXPECT_EQ(key.writes, 3);  // none for the removed value
}

TEST(CdAutorun, ChangeThatCannotBeRecordedIsNotMade)
{
    FakeKey key = KeyWith(0x91);
    MemoryOptionStore profile;
    profile.SetReadOnly(true);
    // The profile is read-only, so the record cannot be written. The call still answers 1, the
    // state found, and never touches the key.
    EXPECT_EQ(ChangeCdAutorun(&key, false, profile), 1);
    EXPECT_EQ(key.Policy(), 0x91u);
    EXPECT_EQ(key.writes, 0);
}

TEST(CdAutorun, NothingIsRecordedWhenTheValueAlreadySaysSo)
{
    FakeKey key = KeyWith(0xB1);
    MemoryOptionStore profile;
    profile.SetReadOnly(true);  // a record would fail: none is needed
    int saved = ChangeCdAutorun(&key, false, profile);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(key.Policy(), 0xB1u);
    profile.SetReadOnly(false);
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
    // The saved answer 0 with no record means the restore leaves 0xB1 as it is.
    RestoreCdAutorun(&key, saved, profile);
    EXPECT_EQ(key.Policy(), 0xB1u);
}

TEST(CdAutorun, OlderRecordWinsOverTheStateARunFound)
{
    // A run died with autorun disallowed, and the next start could not open
    // the key; this run finds the bit set by the dead run.
    FakeKey key = KeyWith(0xB1);
    MemoryOptionStore profile;
    // The record says autorun was allowed before a run that died. The key now shows 0xB1, which
    // that dead run set.
    ASSERT_TRUE(RecordState(profile, kCdAutorunRecord, true));
    EXPECT_FALSE(RestoreLeftoverCdAutorun(nullptr, profile));
    // This run finds the bit already set and answers 0, yet the older record is kept rather than
    // replaced.
    int saved = ChangeCdAutorun(&key, false, profile);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::optional(true));
    RestoreCdAutorun(&key, saved, profile);
    // The restore goes by the record, not by the saved 0, so the key returns to the state before
    // the dead run.
    EXPECT_EQ(key.Policy(), 0x91u);
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
}

TEST(RestoreRecord, UnknownOrForeignValuesCountAsNoRecord)
{
    MemoryOptionStore profile;
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
    // Only what RecordState writes counts as a record. A string "1" or an integer 7 under the same
    // name reads as no record.
    profile.PutString(kRestoreSection, kCdAutorunRecord, "1");
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
    profile.PutInt(kRestoreSection, kCdAutorunRecord, 7);
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
    ASSERT_TRUE(RecordState(profile, kCdAutorunRecord, false));
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::optional(false));
    // Records are kept per name: the CD record leaves the speaker record empty.
    EXPECT_EQ(RecordedState(profile, kSpeakerMuteRecord), std::nullopt);
    ASSERT_TRUE(ClearRecord(profile, kCdAutorunRecord));
    EXPECT_EQ(RecordedState(profile, kCdAutorunRecord), std::nullopt);
}

} // namespace

/*
 * Checks how LoadSettings picks the settings record: packaged settings come from a container and
 * are stored with a fingerprint, and stored options are used only while that fingerprint matches
 * and they parse. Each test fixture builds one package whose preview file lives only inside the
 * container, then loads through a MemoryOptionStore and a working folder where the embedded files
 * are written. The tests cover the first run, saved options, a new fingerprint, damaged stored
 * options, a damaged package, a read-only store and the store's key rules.
 */
#include "shell/settings_stream.h"
#include "shell/sm_container.h"
#include "shell/stored_options.h"

#include "tests/shell/temp_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Two different 16-byte fingerprints; only whether they are equal matters.
const Bytes kFingerprint(16, 0xA1);
const Bytes kOtherFingerprint(16, 0xB2);

// Packaged settings with a preview file, as the packaging step makes them.
struct Package {
    Settings record;
    Bytes container;

    explicit Package(const std::string& product)
    {
        // The source folder is removed when the constructor returns, so the preview survives only
        // in the packed stream.
        TempFolder source;
        record.productName = product;
        record.wakeUpMethod = kWakeAnyKey;
        record.previewKind = kPreviewFile;
        record.previewFile = source / "preview.bmp";
        WriteTestFile(record.previewFile, "preview of " + product);
        container = PackContainer(WriteSettingsStream(record));
    }
};

std::optional<Bytes> Stored(const MemoryOptionStore& store, const char* key)
{
    return store.GetBinary(kSettingsSection, key);
}

// The record the stored "Options" describe.
Settings StoredRecord(const MemoryOptionStore& store)
{
    // Parses the stored "Options" from empty defaults; the value must be there as binary.
    return ParseSettingsStream(*Stored(store, kOptionsKey), Settings{}).record;
}

class StoredOptionsTest : public ::testing::Test {
protected:
    SettingsSource Load(Settings& record, const Package& package, const Bytes& fingerprint)
    {
        // Each load writes the package's files into the fixture's working folder.
        return LoadSettings(record, store, package.container, fingerprint, working.path());
    }

    MemoryOptionStore store;
    TempFolder working;
    // Built after store and working, once per test.
    Package package{"Aquarium"};
};

TEST_F(StoredOptionsTest, FirstRunStoresThePackagedSettingsWithTheirFiles)
{
    Settings record;
    EXPECT_EQ(Load(record, package, kFingerprint), SettingsSource::Packaged);
    EXPECT_EQ(record.productName, std::optional<std::string>("Aquarium"));
    // The preview path now points into the working folder, where the file was written from the
    // stream.
    EXPECT_EQ(record.previewFile, working / "preview.bmp");
    EXPECT_EQ(ReadTestFile(record.previewFile), "preview of Aquarium");

    EXPECT_EQ(Stored(store, kFingerprintKey), kFingerprint);
    ASSERT_TRUE(Stored(store, kOptionsKey));
    EXPECT_EQ(*Stored(store, kOptionsKey), WriteSettingsStream(record));
    TempFolder elsewhere;
    Settings again;
    // Reading the stored stream into another folder recreates the file, so the stored options
    // carry its content too.
    ReadSettingsStream(again, *Stored(store, kOptionsKey), elsewhere.path());
    EXPECT_EQ(ReadTestFile(again.previewFile), "preview of Aquarium");
}

TEST_F(StoredOptionsTest, SavedOptionsWinWhileTheFingerprintMatches)
{
    Settings first;
    Load(first, package, kFingerprint);
    first.wakeUpMethod = kWakeEscape | kWakeHotKey;
    first.hotKeyKey = 0x51;
    ASSERT_TRUE(SaveOptions(first, store));

    Settings second;
    // The same fingerprint makes the saved options win over the package, with every field as
    // saved.
    EXPECT_EQ(Load(second, package, kFingerprint), SettingsSource::Stored);
    EXPECT_EQ(second, first);
}

TEST_F(StoredOptionsTest, NewFingerprintDiscardsTheUsersOptions)
{
    Settings first;
    Load(first, package, kFingerprint);
    first.wakeUpMethod = kWakeEscape;
    SaveOptions(first, store);

    Package update("Aquarium 2");
    Settings second;
    // A new fingerprint gives the package's values again (the wake-up method back to kWakeAnyKey)
    // and stores both the package and the new fingerprint.
    EXPECT_EQ(Load(second, update, kOtherFingerprint), SettingsSource::Packaged);
    EXPECT_EQ(second.productName, std::optional<std::string>("Aquarium 2"));
    EXPECT_EQ(second.wakeUpMethod, kWakeAnyKey);
    EXPECT_EQ(Stored(store, kFingerprintKey), kOtherFingerprint);
    EXPECT_EQ(StoredRecord(store).productName, std::optional<std::string>("Aquarium 2"));
}

// Stored options that are missing or do not parse count as absent: the record
// gets the packaged settings, never half of the stored ones, and they are stored
// again.
TEST_F(StoredOptionsTest, UnusableStoredOptionsFallBackToThePackage)
{
    Settings user;
    user.productName = "user's";
    const Bytes userStream = WriteSettingsStream(user);

    const struct {
        const char* what;
        std::function<void(MemoryOptionStore&)> damage;
    } cases[] = {
        {"Options deleted", [](MemoryOptionStore& s) { s.Remove(kSettingsSection, kOptionsKey); }},
        {"Options truncated", [&](MemoryOptionStore& s) { s.PutBinary(kSettingsSection, kOptionsKey, ByteView(userStream).first(20)); }},
        {"Options empty", [](MemoryOptionStore& s) { s.PutBinary(kSettingsSection, kOptionsKey, Bytes{}); }},
        {"Options turned into text", [](MemoryOptionStore& s) { s.PutString(kSettingsSection, kOptionsKey, "text"); }},
        {"crc of another length", [](MemoryOptionStore& s) { s.PutBinary(kSettingsSection, kFingerprintKey, Bytes(15, 0xA1)); }},
        {"crc deleted", [](MemoryOptionStore& s) { s.Remove(kSettingsSection, kFingerprintKey); }},
    };
    for (const auto& c : cases) {
        // A fresh store per case holds the user's options under the matching fingerprint, before
        // the damage.
        MemoryOptionStore fresh;
        fresh.PutBinary(kSettingsSection, kFingerprintKey, kFingerprint);
        fresh.PutBinary(kSettingsSection, kOptionsKey, userStream);
        c.damage(fresh);
        Settings record;
        EXPECT_EQ(LoadSettings(record, fresh, package.container, kFingerprint, working.path()), SettingsSource::Packaged) << c.what;
        EXPECT_EQ(record.productName, std::optional<std::string>("Aquarium")) << c.what;
        EXPECT_EQ(fresh.GetBinary(kSettingsSection, kFingerprintKey), kFingerprint) << c.what;
        EXPECT_EQ(StoredRecord(fresh).productName, std::optional<std::string>("Aquarium")) << c.what;
    }
}

// A damaged package neither fills the record nor replaces what is stored.
TEST_F(StoredOptionsTest, DamagedPackageStoresNothing)
{
    // A valid container whose settings stream, cut to 30 bytes, does not parse; badContainer
    // instead fails at its version byte.
    Bytes truncatedStream = PackContainer(ByteView(WriteSettingsStream(package.record)).first(30));
    Bytes badContainer = package.container;
    badContainer[2] = 2;

    Settings user;
    user.productName = "user's";
    const Bytes userStream = WriteSettingsStream(user);

    for (const Bytes* damaged : {&truncatedStream, &badContainer}) {
        MemoryOptionStore fresh;
        fresh.PutBinary(kSettingsSection, kFingerprintKey, kFingerprint);
        fresh.PutBinary(kSettingsSection, kOptionsKey, userStream);
        Settings record;
        // kOtherFingerprint would normally replace the stored options; with a bad package nothing
        // changes and the record keeps its defaults.
        EXPECT_EQ(LoadSettings(record, fresh, *damaged, kOtherFingerprint, working.path()), SettingsSource::None);
        EXPECT_EQ(record, Settings{});
        EXPECT_EQ(fresh.GetBinary(kSettingsSection, kFingerprintKey), kFingerprint);
        EXPECT_EQ(fresh.GetBinary(kSettingsSection, kOptionsKey), userStream);

        MemoryOptionStore empty;
        // An empty store stays empty, so nothing half-written is left behind.
        EXPECT_EQ(LoadSettings(record, empty, *damaged, kFingerprint, working.path()), SettingsSource::None);
        EXPECT_FALSE(empty.GetBinary(kSettingsSection, kFingerprintKey));
        EXPECT_FALSE(empty.GetBinary(kSettingsSection, kOptionsKey));
    }
}

TEST_F(StoredOptionsTest, StoreThatRefusesWritesStillGivesThePackagedSettings)
{
    store.SetReadOnly(true);
    Settings record;
    EXPECT_EQ(Load(record, package, kFingerprint), SettingsSource::Packaged);
    EXPECT_EQ(record.productName, std::optional<std::string>("Aquarium"));
    // Writes fail in read-only mode, yet the load above still gave the packaged settings.
    EXPECT_FALSE(SaveOptions(record, store));
    store.SetReadOnly(false);
    EXPECT_FALSE(Stored(store, kFingerprintKey));
}

TEST(OptionStore, KeysIgnoreAsciiCaseAndTypesAreKeptApart)
{
    MemoryOptionStore store;
    store.PutBinary("SSettings", "Options", Bytes{1, 2});
    store.PutInt("Player", "Volume", 7);
    store.PutString("Player", "Name", "x");
    // Section and key names match whatever their ASCII case.
    EXPECT_EQ(store.GetBinary("ssettings", "OPTIONS"), (Bytes{1, 2}));
    EXPECT_EQ(store.GetInt("player", "volume"), 7u);
    EXPECT_EQ(store.GetString("PLAYER", "name"), std::optional<std::string>("x"));
    // A value is found only through the type it was stored as.
    EXPECT_FALSE(store.GetString("SSettings", "Options"));
    EXPECT_FALSE(store.GetBinary("Player", "Volume"));
    EXPECT_FALSE(store.GetInt("Player", "Missing"));
}

} // namespace

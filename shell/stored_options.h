// The user's stored options and the rule that decides whether they or the
// packaged settings fill the Settings record. Section "SSettings" of the option
// store holds two binary values: "crc", the package fingerprint the options
// belong to, and "Options", the whole record as a settings stream.
#pragma once

#include "base/byte_io.h"
#include "shell/option_store.h"
#include "shell/settings.h"

#include <filesystem>

inline constexpr char kSettingsSection[] = "SSettings";
inline constexpr char kFingerprintKey[] = "crc";
inline constexpr char kOptionsKey[] = "Options";

// True when the stored "crc" has the same length and bytes as fingerprint.
bool CheckFingerprint(const OptionStore& store, ByteView fingerprint);

// Stores record as "Options". False when the record cannot be written as a
// stream (reported with ReportError) or the store refuses the value.
bool SaveOptions(const Settings& record, OptionStore& store);

enum class SettingsSource {
    Stored,    // the user's options
    Packaged,  // the packaged settings, now also stored as the user's
    None,      // neither could be read; the record is unchanged
};

// Fills record at start-up. packedSettings is VEXPAK/ST (an SM container),
// fingerprint is VEXPAK/CS; embedded files are written into workingFolder.
// When the stored "crc" matches the fingerprint and the stored "Options" parse
// completely, they win. Otherwise the packaged settings are read and, only when
// they parse completely, stored: "Options" first, then "crc", so that a failed
// write never pairs old options with a new fingerprint. A damaged packaged
// stream is reported with ReportError and stores nothing.
SettingsSource LoadSettings(Settings& record, OptionStore& store, ByteView packedSettings,
                            ByteView fingerprint, const std::filesystem::path& workingFolder);

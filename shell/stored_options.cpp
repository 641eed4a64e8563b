/*
 * Decides at start-up whether the user's stored options or the packaged settings fill the record.
 * Stored options win only when the stored fingerprint matches and they parse completely. Otherwise
 * the packaged container is unpacked and parsed, and on success it is saved back, options first
 * and fingerprint second.
 */
#include "shell/stored_options.h"

#include "shell/mav_exception.h"
#include "shell/report_error.h"
#include "shell/settings_stream.h"
#include "shell/sm_container.h"

#include <algorithm>

bool CheckFingerprint(const OptionStore& store, ByteView fingerprint)
{
    std::optional<Bytes> stored = store.GetBinary(kSettingsSection, kFingerprintKey);
    // std::equal with four iterators also compares lengths, so a stored value longer or shorter
    // than fingerprint never matches; a missing value never matches either.
    return stored && std::equal(stored->begin(), stored->end(), fingerprint.begin(), fingerprint.end());
}

bool SaveOptions(const Settings& record, OptionStore& store)
{
    Bytes stream;
    try {
        stream = WriteSettingsStream(record);
    } catch (const CMavBaseException& error) {
        ReportError(error);
        return false;
    }
    return store.PutBinary(kSettingsSection, kOptionsKey, stream);
}

SettingsSource LoadSettings(Settings& record, OptionStore& store, ByteView packedSettings,
                            ByteView fingerprint, const std::filesystem::path& workingFolder)
{
    if (CheckFingerprint(store, fingerprint)) {
        if (std::optional<Bytes> options = store.GetBinary(kSettingsSection, kOptionsKey)) {
            // Options that do not parse count as absent: the packaged ones replace them.
            try {
                ReadSettingsStream(record, *options, workingFolder);
                return SettingsSource::Stored;
            } catch (const CMavBaseException&) {
            }
        }
    }

    // UnpackContainer reports its own failures, so only a parse failure needs ReportError below.
    std::optional<Bytes> stream = UnpackContainer(packedSettings, true);
    if (!stream)
        return SettingsSource::None;
    try {
        ReadSettingsStream(record, *stream, workingFolder);
    } catch (const CMavBaseException& error) {
        ReportError(error);
        return SettingsSource::None;
    }
    // Write failures leave the packaged settings in use for this run only.
    if (SaveOptions(record, store))
        store.PutBinary(kSettingsSection, kFingerprintKey, fingerprint);
    return SettingsSource::Packaged;
}

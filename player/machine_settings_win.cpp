/*
 * Backs the player's machine-settings interfaces with the Win32 registry and the multimedia mixer.
 * OpenExplorerPolicies opens the current user's policies key for query and set, and wraps it in
 * Win32RegistryKey. That wrapper reads and writes values of up to four bytes as little-endian
 * numbers and keeps their registry type and length. MixerSpeakerMute builds a temporary
 * SpeakerMute for every Read or Write, so the mixer is opened, searched for the speaker line's
 * mute control, used once and closed again.
 */
#include "player/machine_settings_win.h"

#include "framework/handle_win.h"
#include "framework/text_win.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

class Win32RegistryKey final : public RegistryKey {
public:
    explicit Win32RegistryKey(RegKey key) : key_(std::move(key)) {}

    std::optional<RegistryDword> ReadDword(std::string_view name) override
    {
        std::wstring wide = Wide(name);
        DWORD type = 0, length = 0;
        // The first query only sizes the value. A value that is missing, or longer than four
        // bytes, answers nothing rather than being read as a number.
        if (RegQueryValueExW(key_.Get(), wide.c_str(), nullptr, &type, nullptr, &length) != ERROR_SUCCESS ||
            length > 4)
            return std::nullopt;
        RegistryDword value;
        BYTE bytes[4] = {};
        // The second query reads at most four bytes. A shorter value leaves the upper bytes at
        // zero, so two bytes give a number below 0x10000.
        length = sizeof bytes;
        if (RegQueryValueExW(key_.Get(), wide.c_str(), nullptr, &type, bytes, &length) != ERROR_SUCCESS)
            return std::nullopt;
        // Little-endian assembly: bytes 0x01 0x02 0x00 0x00 give 0x201. The fourth byte is widened
        // to unsigned first, so shifting it by 24 cannot overflow a signed int.
        value.value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        value.type = type;
        // Type and length are kept so that WriteDword can store the value back in the same form.
        value.length = length;
        return value;
    }

    bool WriteDword(std::string_view name, const RegistryDword& value) override
    {
        const BYTE bytes[4] = {static_cast<BYTE>(value.value), static_cast<BYTE>(value.value >> 8),
                               static_cast<BYTE>(value.value >> 16), static_cast<BYTE>(value.value >> 24)};
        // Writes the recorded type with no more than four bytes, so a value read from a shorter
        // entry goes back at its own length.
        return RegSetValueExW(key_.Get(), Wide(name).c_str(), 0, value.type, bytes,
                              std::min<DWORD>(value.length, 4)) == ERROR_SUCCESS;
    }

private:
    RegKey key_;
};

// The first mixer's speaker destination line and its mute control, open for
// the scope.
class SpeakerMute {
public:
    SpeakerMute()
    {
        // Without a mixer device, or when it cannot be opened, found_ stays false and every Read
        // and Write fails. mixer_ is cleared so that the destructor closes nothing.
        if (mixerGetNumDevs() == 0 || mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
            mixer_ = nullptr;
            return;
        }
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        // Finds the destination line by its component type. On failure the mixer stays open until
        // the destructor, but found_ stays false.
        if (mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer_), &line, MIXER_GETLINEINFOF_COMPONENTTYPE) !=
            MMSYSERR_NOERROR)
            return;
        MIXERLINECONTROLSW controls{};
        controls.cbStruct = sizeof controls;
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
        controls.cControls = 1;
        // Asks for exactly one control of type mute, written into control_, whose ID Details then
        // uses.
        controls.cbmxctrl = sizeof control_;
        controls.pamxctrl = &control_;
        control_.cbStruct = sizeof control_;
        found_ = mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(mixer_), &controls,
                                       MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
    }
    SpeakerMute(const SpeakerMute&) = delete;
    SpeakerMute& operator=(const SpeakerMute&) = delete;
    ~SpeakerMute()
    {
        if (mixer_)
            mixerClose(mixer_);
    }

    std::optional<bool> Read()
    {
        if (!found_)
            return std::nullopt;
        MIXERCONTROLDETAILS_BOOLEAN value{};
        MIXERCONTROLDETAILS details = Details(&value);
        if (mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(mixer_), &details, MIXER_GETCONTROLDETAILSF_VALUE) !=
            MMSYSERR_NOERROR)
            return std::nullopt;
        return value.fValue != 0;
    }

    bool Write(bool mute)
    {
        if (!found_)
            return false;
        MIXERCONTROLDETAILS_BOOLEAN value{};
        value.fValue = mute;
        MIXERCONTROLDETAILS details = Details(&value);
        return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer_), &details,
                                      MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    }

private:
    // One value for all channels: the mute is uniform.
    MIXERCONTROLDETAILS Details(MIXERCONTROLDETAILS_BOOLEAN* value) const
    {
        MIXERCONTROLDETAILS details{};
        details.cbStruct = sizeof details;
        details.dwControlID = control_.dwControlID;
        details.cChannels = 1;
        details.cbDetails = sizeof *value;
        details.paDetails = value;
        return details;
    }

    HMIXER mixer_ = nullptr;
    MIXERCONTROLW control_{};
    bool found_ = false;
};

} // namespace

std::unique_ptr<RegistryKey> OpenExplorerPolicies()
{
    RegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(kExplorerPoliciesKey).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      key.Put()) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32RegistryKey>(std::move(key));
}

std::optional<bool> MixerSpeakerMute::Read()
{
    return SpeakerMute().Read();
}

bool MixerSpeakerMute::Write(bool mute)
{
    return SpeakerMute().Write(mute);
}

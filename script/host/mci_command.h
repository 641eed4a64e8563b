// How an MCI object's settings become device commands: the command names
// scripts assign, the default device alias, the play and record range, and
// the audio channels a channel number switches.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zelph {

enum class MciVerb {
    kNone,  // not a command: nothing is sent
    kOpen,
    kClose,
    kPlay,
    kPause,
    kStop,
    kResume,
    kStep,
    kBack,
    kPrev,
    kNext,
    kSeek,
    kRecord,
    kEject,
    kSave,
    kUpdate,
    kWhere,
};

// The command a text names, compared with ASCII letters folded to one case.
MciVerb ParseMciVerb(std::u16string_view text);

// The alias "open" gives a device when the script set none: "_Zelph_MCI_<n>"
// for the class's counter n.
std::string DefaultMciAlias(std::int32_t counter);

// The positions a play or record command names: a stored position below 0
// names none.
struct MciRange {
    std::optional<std::uint32_t> from;
    std::optional<std::uint32_t> to;
};
MciRange PlayRange(std::int32_t from, std::int32_t to);

// What a channel number does to the device's audio: each entry switches one
// side (or both) on or off, in order. Nothing for numbers other than 0 (both
// on), 1 (left only) and 2 (right only).
enum class MciAudioSide { kAll, kLeft, kRight };
struct MciAudioSwitch {
    MciAudioSide side;
    bool on;
};
std::span<const MciAudioSwitch> ChannelAudio(std::int64_t channel);

} // namespace zelph

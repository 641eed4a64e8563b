/*
 * Turns MCI object settings into command pieces with pure functions over constant tables: a verb
 * lookup that ignores ASCII case, a numbered default alias, optional play bounds, and a fixed
 * audio switch sequence for each channel number.
 */
#include "script/host/mci_command.h"

#include <algorithm>
#include <cstdio>

namespace zelph {
namespace {

struct VerbName {
    // Must stay lower case, because ParseMciVerb folds only the script's text.
    std::u16string_view name;  // lower case
    MciVerb verb;
};

constexpr VerbName kVerbs[] = {
    {u"open", MciVerb::kOpen},     {u"close", MciVerb::kClose},   {u"play", MciVerb::kPlay},
    {u"pause", MciVerb::kPause},   {u"stop", MciVerb::kStop},     {u"resume", MciVerb::kResume},
    {u"step", MciVerb::kStep},     {u"back", MciVerb::kBack},     {u"prev", MciVerb::kPrev},
    {u"next", MciVerb::kNext},     {u"seek", MciVerb::kSeek},     {u"record", MciVerb::kRecord},
    {u"eject", MciVerb::kEject},   {u"save", MciVerb::kSave},     {u"update", MciVerb::kUpdate},
    {u"where", MciVerb::kWhere},
};

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

constexpr MciAudioSwitch kBoth[] = {{MciAudioSide::kAll, true}};
// Left is switched on first, then right off, in this order.
constexpr MciAudioSwitch kLeftOnly[] = {{MciAudioSide::kLeft, true}, {MciAudioSide::kRight, false}};
constexpr MciAudioSwitch kRightOnly[] = {{MciAudioSide::kLeft, false}, {MciAudioSide::kRight, true}};

} // namespace

MciVerb ParseMciVerb(std::u16string_view text)
{
    // Non-ASCII characters compare exactly, and the size check first keeps std::equal within
    // v.name.
    auto same = [](char16_t a, char16_t lower) { return FoldAscii(a) == lower; };
    for (const VerbName& v : kVerbs)
        if (text.size() == v.name.size() && std::equal(text.begin(), text.end(), v.name.begin(), same))
            return v.verb;
    return MciVerb::kNone;
}

std::string DefaultMciAlias(std::int32_t counter)
{
    char text[32];
    // Counter 7 gives "_Zelph_MCI_7", and 32 bytes hold any int.
    std::snprintf(text, sizeof text, "_Zelph_MCI_%d", static_cast<int>(counter));
    return text;
}

MciRange PlayRange(std::int32_t from, std::int32_t to)
{
    MciRange range;
    // A stored -1 leaves the bound empty, so the command names no position.
    if (from >= 0)
        range.from = static_cast<std::uint32_t>(from);
    if (to >= 0)
        range.to = static_cast<std::uint32_t>(to);
    return range;
}

std::span<const MciAudioSwitch> ChannelAudio(std::int64_t channel)
{
    switch (channel) {
    case 0: return kBoth;
    case 1: return kLeftOnly;
    case 2: return kRightOnly;
    // The span is empty, so no side is switched.
    default: return {};
    }
}

} // namespace zelph

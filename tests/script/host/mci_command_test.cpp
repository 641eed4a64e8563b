// The MCI class's commands: which texts name a command, the default alias,
// the positions play and record name, and what a channel number switches.
#include "script/host/mci_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelph {
namespace {

// Each case pairs a text with the command it must name; only whole, exact texts match, with ASCII
// letters compared without case.
TEST(MciCommand, NamesCommandsWhateverTheirAsciiCase)
{
    struct Case {
        const char16_t* text;
        MciVerb verb;
    };
    const Case cases[] = {
        {u"open", MciVerb::kOpen},     {u"OPEN", MciVerb::kOpen},     {u"oPeN", MciVerb::kOpen},
        {u"close", MciVerb::kClose},   {u"play", MciVerb::kPlay},     {u"Pause", MciVerb::kPause},
        {u"stop", MciVerb::kStop},     {u"resume", MciVerb::kResume}, {u"step", MciVerb::kStep},
        {u"back", MciVerb::kBack},     {u"prev", MciVerb::kPrev},     {u"next", MciVerb::kNext},
        {u"seek", MciVerb::kSeek},     {u"record", MciVerb::kRecord}, {u"eject", MciVerb::kEject},
        {u"save", MciVerb::kSave},     {u"UPDATE", MciVerb::kUpdate}, {u"where", MciVerb::kWhere},
        // Not commands: nothing is sent for them.
        {u"rewind", MciVerb::kNone},   {u"", MciVerb::kNone},         {u" open", MciVerb::kNone},
        {u"open ", MciVerb::kNone},    {u"ope", MciVerb::kNone},      {u"opens", MciVerb::kNone},
        // Only ASCII letters fold: a dotless or dotted capital I is another letter.
        {u"\u0130nfo", MciVerb::kNone}, {u"r\u0130cord", MciVerb::kNone}, {u"st\u00D6p", MciVerb::kNone},
    };
    for (const Case& c : cases) {
        // The length comes from the first null, so the view holds just the characters before it;
        // the streamed copy only labels a failing case.
        const std::u16string_view text(c.text, std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(ParseMciVerb(text), c.verb) << std::string(text.begin(), text.end());
    }
    // With an explicit length of 6, the null and the x belong to the text, so the parse must read
    // the whole view rather than stop at a null.
    EXPECT_EQ(ParseMciVerb(std::u16string_view(u"play\0x", 6)), MciVerb::kNone);
}

TEST(MciCommand, DefaultAliasCountsFromZero)
{
    EXPECT_EQ(DefaultMciAlias(0), "_Zelph_MCI_0");
    EXPECT_EQ(DefaultMciAlias(1), "_Zelph_MCI_1");
    EXPECT_EQ(DefaultMciAlias(2147483647), "_Zelph_MCI_2147483647");
    // The minimum is spelled -2147483647 - 1 because 2147483648 does not fit an int literal; the
    // alias keeps the minus sign.
    EXPECT_EQ(DefaultMciAlias(-2147483647 - 1), "_Zelph_MCI_-2147483648");
}

// Each optional end prints as its number, or "-" when empty; a from of 1000 with an empty to gives
// "1000..-".
std::string RangeText(const MciRange& r)
{
    return (r.from ? std::to_string(*r.from) : "-") + ".." + (r.to ? std::to_string(*r.to) : "-");
}

TEST(MciCommand, PositionsBelowZeroNameNone)
{
    struct Case {
        std::int32_t from, to;
        const char* range;
    };
    // A negative position leaves that end empty, while zero and above are kept as given, up to the
    // largest int.
    const Case cases[] = {
        {-1, -1, "-..-"},   {1000, -1, "1000..-"},  {-1, 500, "-..500"},
        {0, 0, "0..0"},     {-2147483647 - 1, 7, "-..7"}, {2147483647, 2147483647, "2147483647..2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeText(PlayRange(c.from, c.to)), c.range) << c.from << " " << c.to;
}

// Each switch becomes its side plus "+" for on or "-" for off, then a space; no switches give an
// empty text.
std::string AudioText(std::int64_t channel)
{
    std::string text;
    for (const MciAudioSwitch& s : ChannelAudio(channel)) {
        text += s.side == MciAudioSide::kAll ? "all" : s.side == MciAudioSide::kLeft ? "left" : "right";
        text += s.on ? "+ " : "- ";
    }
    return text;
}

TEST(MciCommand, ChannelNumbersSwitchTheSides)
{
    EXPECT_EQ(AudioText(0), "all+ ");
    EXPECT_EQ(AudioText(1), "left+ right- ");
    EXPECT_EQ(AudioText(2), "left- right+ ");
    // 4294967296 and 4294967297 are 2^32 and 2^32+1; both give no switches, so the channel is not
    // cut to 32 bits, where they would read as 0 and 1.
    for (std::int64_t other : {3LL, -1LL, 4294967296LL, 4294967297LL})
        EXPECT_EQ(AudioText(other), "") << other;
}

} // namespace
} // namespace zelph

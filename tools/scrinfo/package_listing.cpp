/*
 * Turns an unpacked settings stream and an unpacked movie list into text for scrinfo. Each
 * function calls its parser once; a parse exception becomes a single "damaged" line, and otherwise
 * every field is appended through Line as an indented "key: value" line in a fixed order. Small
 * helpers render texts, colours, bit sets, fonts and carried files. Words names each known bit and
 * shows any remaining bits in hex, so unknown flags still appear in the listing.
 */
#include "tools/scrinfo/package_listing.h"

#include "shell/mav_exception.h"
#include "shell/movie_list.h"
#include "shell/settings_stream.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>

namespace {

std::string Utf8(const std::u16string& s)
{
    std::u8string u8 = std::filesystem::path(s).u8string();
    return std::string(u8.begin(), u8.end());
}

std::string Hex(std::uint32_t v, int digits)
{
    char buffer[16];
    // "%0*X" pads to at least digits places. For example, Hex(0xA, 2) gives "0A", and a wider
    // value is printed in full.
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, v);
    return buffer;
}

// Stored colours have red in the lowest byte; shown as #RRGGBB.
std::string Colour(std::uint32_t c)
{
    // Swaps the low and third bytes and drops the top byte. For example, a stored 0x00332211 (red
    // 0x11, green 0x22, blue 0x33) becomes "#112233".
    return "#" + Hex((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF), 6);
}

// Each named bit that is set is reported once and cleared, in list order; whatever is left prints
// in hex. For example, bits 0x13 with names for 0x1 and 0x2 give "a, b, 0x10", and zero gives
// "none".
std::string Words(std::uint32_t bits, std::initializer_list<std::pair<std::uint32_t, const char*>> names)
{
    std::string out;
    for (const auto& [bit, name] : names) {
        if (bits & bit) {
            out += (out.empty() ? "" : ", ") + std::string(name);
            bits &= ~bit;
        }
    }
    if (bits)
        out += (out.empty() ? "" : ", ") + std::string("0x") + Hex(bits, 1);
    return out.empty() ? "none" : out;
}

void Line(std::string& out, const char* key, const std::string& value)
{
    out += "  ";
    out += key;
    out += ": ";
    out += value;
    out += "\n";
}

void Text(std::string& out, const char* key, const SettingsText& text)
{
    // An absent text prints "absent", while a present empty text prints as a pair of quotes, so
    // the two cases stay distinct.
    Line(out, key, text ? "\"" + *text + "\"" : "absent");
}

std::string Font(const LinkFont& f)
{
    std::string s = "\"" + f.faceName + "\", " + std::to_string(f.height);
    // Any weight of 700 or more is shown as bold.
    if (f.weight >= 700)
        s += ", bold";
    if (f.italic)
        s += ", italic";
    if (f.underline)
        s += ", underline";
    return s;
}

// The carried file of a path field, or "none".
std::string File(const ParsedSettings& parsed, std::filesystem::path Settings::*field)
{
    for (const EmbeddedFile& f : parsed.files)
        if (f.field == field)
            return Utf8(f.name) + " (" + std::to_string(f.content.size()) + " bytes)";
    return "none";
}

} // namespace

std::string ListSettings(ByteView stream)
{
    std::string out;
    ParsedSettings parsed;
    try {
        // The parser receives a default-constructed Settings as its second argument; a
        // CMavBaseException from it ends the listing after one "damaged" line.
        parsed = ParseSettingsStream(stream, Settings());
    } catch (const CMavBaseException& e) {
        Line(out, "damaged", e.Text());
        return out;
    }
    const Settings& s = parsed.record;
    Text(out, "product name", s.productName);
    Text(out, "company name", s.companyName);
    Text(out, "legal notice", s.legalNotice);
    Text(out, "version", s.version);
    Text(out, "extra text 1", s.extraText1);
    Text(out, "extra text 2", s.extraText2);
    Text(out, "extra text 3", s.extraText3);
    Line(out, "wake up",
         Words(s.wakeUpMethod, {{kWakeLeftClick, "left click"},
                                {kWakeRightClick, "right click"},
                                {kWakeMouseMove, "mouse move"},
                                {kWakeAnyKey, "any key"},
                                {kWakeEscape, "esc"},
                                {kWakeHotKey, "hot key"}}));
    Line(out, "hot key",
         Words(s.hotKeyModifiers, {{kHotKeyCtrl, "ctrl"}, {kHotKeyShift, "shift"}, {kHotKeyAlt, "alt"},
                                   {kHotKeyExtended, "extended"}}) +
             ", key 0x" + Hex(s.hotKeyKey, 2));
    Line(out, "options",
         Words(s.optionFlags, {{kOptionBackgroundColour, "background colour"},
                               {kOptionMuteSpeakers, "mute speakers"},
                               {kOptionHideCursor, "hide cursor"},
                               {kOptionNoCdAutorun, "no cd autorun"},
                               {kOptionKeepMovieSize, "keep movie size"},
                               {kOptionCoverOtherMonitors, "cover other monitors"}}));
    Line(out, "background colour", Colour(s.backgroundColour));
    static const char* const kPreview[] = {"icon", "movie", "file"};
    // Preview kinds beyond the three named ones print as their number.
    Line(out, "preview", s.previewKind < 3 ? kPreview[s.previewKind] : std::to_string(s.previewKind));
    Line(out, "preview file", File(parsed, &Settings::previewFile));
    // The help file is looked up only when helpPresent is set; otherwise it shows "none".
    Line(out, "help", s.helpPresent ? File(parsed, &Settings::helpFile) : "none");
    Text(out, "site caption", s.siteCaption);
    Text(out, "site address", s.siteAddress);
    Text(out, "mail caption", s.mailCaption);
    Text(out, "mail address", s.mailAddress);
    Line(out, "site link colour", Colour(s.siteLinkColour));
    Line(out, "mail link colour", Colour(s.mailLinkColour));
    Line(out, "site link font", Font(s.siteLinkFont));
    Line(out, "mail link font", Font(s.mailLinkFont));
    Line(out, "about", Words(s.aboutFlags, {{kAboutShowMovie, "movie"},
                                            {kAboutShowFile, "file"},
                                            {kAboutTransparentBitmap, "transparent"}}));
    Line(out, "about file", File(parsed, &Settings::aboutFile));
    Line(out, "about text", "\"" + s.aboutText + "\"");
    return out;
}

std::string ListMovieList(ByteView data)
{
    std::string out;
    ParsedMovieList parsed;
    try {
        parsed = ParseMovieList(data);
    } catch (const CMavBaseException& e) {
        Line(out, "damaged", e.Text());
        return out;
    }
    Line(out, "choose", parsed.flags & kMovieListRandom ? "random" : "first");
    Line(out, "packaged", parsed.flags & kMovieListCarriesFiles ? "yes" : "no");
    for (const MovieListItem& item : parsed.items) {
        // Any kind other than movie or plug-in is labelled "extra".
        const char* kind = item.kind == kMovieFile ? "movie" : item.kind == kPlugInFile ? "plug-in" : "extra";
        std::string value = Utf8(item.name);
        // Sizes appear only when the list carries the files' contents.
        if (parsed.flags & kMovieListCarriesFiles)
            value += " (" + std::to_string(item.content.size()) + " bytes)";
        Line(out, kind, value);
    }
    return out;
}

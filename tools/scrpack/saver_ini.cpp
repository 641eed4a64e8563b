/*
 * Parses the text of saver.ini into a SaverDescription, one line at a time. Reader::Read splits
 * the lines, skips blank and comment lines, and tracks the current section and the keys already
 * given. It hands each KEY = VALUE to Apply, which checks the value with the small parsers (Ansi,
 * Colour, YesNo, File, Bits, Font) and stores it. Every check fails through Fail, which throws
 * SaverIniError naming line_, the line being read. After the loop line_ goes back to 0, so the
 * checks on the file as a whole carry no line, and defaults set before reading are completed after
 * it.
 */
#include "tools/scrpack/saver_ini.h"

#include "base/ansi_text.h"
#include "base/ascii_case.h"
#include "shell/file_name_rules.h"
#include "base/hot_key_text.h"
#include "tools/scrpack/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Any kind but a movie or a plug-in is an extra file.
constexpr std::uint32_t kExtraFile = 3;

// Lower-cases byte by byte through AsciiLower; keys, section names and word values pass through
// here so that their case is ignored.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

// Strips blanks and tabs at both ends but a carriage return only at the end, so lines of a file
// with CRLF endings lose their trailing \r.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Lower case, blanks and tabs between words as one blank.
std::string Words(std::string_view s)
{
    // Trim runs first, so the result never starts or ends with a blank; for example "  Wake\t\tUP
    // " becomes "wake up".
    std::string out;
    for (char c : Lower(Trim(s))) {
        if (c == '\t')
            c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

// Holds the text being read, the saver folder that file names are looked up in, and line_, the
// 1-based number of the current line that Fail puts into its message.
class Reader {
public:
    Reader(std::string_view text, const fs::path& folder) : text_(text), folder_(folder) {}

    SaverDescription Read()
    {
        SaverDescription d;
        // The default wake-up set, in force unless [general] gives wake up, whose words replace it
        // rather than add to it.
        d.settings.wakeUpMethod = kWakeLeftClick | kWakeRightClick | kWakeMouseMove | kWakeAnyKey;
        bool sawCompany = false, sawProduct = false;
        std::string section;
        std::set<std::string> seen;
        std::size_t pos = 0;
        // Using <= reads the last line even without a final newline; when no newline is left pos
        // becomes size + 1, which ends the loop. For "a\nb" the lines are "a" (pos becomes 2) and
        // "b" (pos becomes 4); for "a\n" the second pass reads an empty line and skips it.
        while (pos <= text_.size()) {
            ++line_;
            std::size_t end = text_.find('\n', pos);
            std::string_view raw = text_.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end == std::string_view::npos ? text_.size() + 1 : end + 1;
            // A UTF-8 byte order mark is removed, and only from the first line.
            if (line_ == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF")
                raw.remove_prefix(3);
            std::string_view l = Trim(raw);
            // Only a whole line is a comment; a # or ; later in a line stays part of the value.
            if (l.empty() || l[0] == '#' || l[0] == ';')
                continue;
            if (l.front() == '[') {
                // A lone "[" fails here too, since its last character is the [ itself.
                if (l.back() != ']')
                    Fail("a section name ends with ]");
                // The name between the brackets goes through Words, so "[ Movies ]" and "[movies]"
                // are the same section; "[]" gives an empty name, which the set below rejects.
                section = Words(l.substr(1, l.size() - 2));
                static const std::set<std::string> kSections = {"identity", "texts",  "general",     "preview",
                                                                "help",     "about",  "movies",      "attachments",
                                                                "player"};
                if (!kSections.count(section))
                    Fail("unknown section [" + std::string(l.substr(1, l.size() - 2)) + "]");
                continue;
            }
            // Splits at the first =, so a value may itself hold = signs.
            std::size_t eq = l.find('=');
            if (eq == std::string_view::npos)
                Fail("expected KEY = VALUE or [SECTION]");
            std::string key = Words(l.substr(0, eq));
            std::string_view value = Trim(l.substr(eq + 1));
            if (section.empty())
                Fail("\"" + key + "\" comes before any [section]");
            // Duplicates are found by section/key after Words, so "Company" and "company " count
            // as one key; only the three file keys of [movies] may repeat, each adding one more
            // entry in order.
            bool repeatable = section == "movies" && (key == "movie" || key == "plug-in" || key == "extra");
            if (!repeatable && !seen.insert(section + "/" + key).second)
                Fail("\"" + key + "\" is given twice in [" + section + "]");
            Apply(d, section, key, value, sawCompany, sawProduct);
        }
        // From here on errors concern the file as a whole, so Fail leaves out the line.
        line_ = 0;
        if (!sawCompany || !sawProduct)
            Fail("[identity] needs both company and product");
        // A company or product name that the settings do not yet hold falls back to the identity
        // value, converted to ANSI.
        if (!d.settings.companyName)
            d.settings.companyName = Ansi(d.company);
        if (!d.settings.productName)
            d.settings.productName = Ansi(d.product);
        // Checked after reading because hot key and wake up may come in either order; a hot key
        // counts as given when its key or its modifiers are nonzero.
        if ((d.settings.wakeUpMethod & kWakeHotKey) && d.settings.hotKeyKey == 0 && d.settings.hotKeyModifiers == 0)
            Fail("wake up lists hot key but [general] gives no hot key");
        return d;
    }

private:
    // Prefixes "saver.ini: " and, while a line is being read, "line N: ", then throws; it never
    // returns, so callers need no value after it.
    [[noreturn]] void Fail(const std::string& why) const
    {
        if (line_ > 0)
            throw SaverIniError("saver.ini: line " + std::to_string(line_) + ": " + why);
        throw SaverIniError("saver.ini: " + why);
    }

    // Converts UTF-8 to the ANSI code page and back again; if the round trip does not give the
    // same UTF-16, some character had no ANSI form, and the text is refused instead of being
    // stored altered.
    std::string Ansi(std::string_view utf8) const
    {
        auto wide = Utf8ToUtf16(utf8);
        if (!wide)
            Fail("the text is not UTF-8");
        std::string ansi = WideToAnsi(*wide);
        if (AnsiToWide(ansi) != *wide)
            Fail("\"" + std::string(utf8) + "\" has characters the ANSI code page cannot hold");
        return ansi;
    }

    // The length limit is checked on the ANSI bytes, after conversion.
    std::string FixedText(std::string_view utf8) const
    {
        std::string ansi = Ansi(utf8);
        if (ansi.size() > kMaxFixedText)
            Fail("the text is longer than " + std::to_string(kMaxFixedText) + " characters");
        return ansi;
    }

    // Needs exactly # and six hex digits, as from_chars must stop at the very end. For "#336699"
    // rgb is 0x336699 and the result 0x996633.
    std::uint32_t Colour(std::string_view v) const
    {
        std::uint32_t rgb = 0;
        if (v.size() != 7 || v[0] != '#' ||
            std::from_chars(v.data() + 1, v.data() + 7, rgb, 16).ptr != v.data() + 7)
            Fail("a colour is written #RRGGBB, not \"" + std::string(v) + "\"");
        // Stored with red in the lowest byte.
        return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }

    // Case and surrounding blanks are ignored; anything but yes or no fails, so the function never
    // falls off its end.
    bool YesNo(std::string_view v) const
    {
        std::string w = Words(v);
        if (w == "yes")
            return true;
        if (w == "no")
            return false;
        Fail("expected yes or no, not \"" + std::string(v) + "\"");
    }

    // A plain name of a file (or folder) that exists in the saver folder.
    fs::path File(std::string_view v, bool folder = false, bool mustExist = true) const
    {
        // The name must decode as UTF-8 and pass IsPlainName before it is joined to the saver
        // folder.
        auto wide = Utf8ToUtf16(v);
        if (!wide || !IsPlainName(*wide))
            Fail("\"" + std::string(v) + "\" is not a plain file name in the saver folder");
        fs::path p = folder_ / fs::path(*wide);
        // With mustExist the path must be a regular file, or a folder when folder is set; the
        // error_code keeps these checks from throwing, and a path that cannot be examined counts
        // as missing.
        std::error_code ec;
        if (mustExist && (folder ? !fs::is_directory(p, ec) : !fs::is_regular_file(p, ec)))
            Fail(std::string(folder ? "no folder " : "no file ") + "\"" + std::string(v) + "\" in the saver folder");
        return p;
    }

    // Comma-separated words, each from the table.
    std::uint32_t Bits(std::string_view v, const std::map<std::string, std::uint32_t>& table) const
    {
        // Empty words are skipped, so a trailing comma or ",," is allowed and an empty value gives
        // 0. For "Left Click, ESC" the result is kWakeLeftClick | kWakeEscape; an unknown word
        // fails, listing the table's words in the map's sorted order.
        std::uint32_t bits = 0;
        while (true) {
            std::size_t comma = v.find(',');
            std::string word = Words(v.substr(0, comma));
            if (!word.empty()) {
                auto it = table.find(word);
                if (it == table.end()) {
                    std::string known;
                    for (const auto& [name, bit] : table)
                        known += (known.empty() ? "" : ", ") + name;
                    Fail("unknown word \"" + word + "\" (known: " + known + ")");
                }
                bits |= it->second;
            }
            if (comma == std::string_view::npos)
                return bits;
            v.remove_prefix(comma + 1);
        }
    }

    LinkFont Font(std::string_view v) const
    {
        LinkFont font;
        // Splits on commas and trims each part. For "Arial, 12, bold, italic" the face is "Arial",
        // height 12, weight 700 and italic 1; without bold the weight stays 400. The height must
        // use all of its part, so "12px" fails.
        std::vector<std::string_view> parts;
        for (std::size_t comma; (comma = v.find(',')) != std::string_view::npos; v.remove_prefix(comma + 1))
            parts.push_back(Trim(v.substr(0, comma)));
        parts.push_back(Trim(v));
        if (parts.size() < 2 || parts[0].empty())
            Fail("a font is written FACE, HEIGHT[, bold][, italic][, underline]");
        font.faceName = Ansi(parts[0]);
        if (font.faceName.size() > kMaxFaceName)
            Fail("a face name has at most " + std::to_string(kMaxFaceName) + " characters");
        auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), font.height);
        if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size())
            Fail("a font's height is a whole number, not \"" + std::string(parts[1]) + "\"");
        font.weight = 400;
        for (std::size_t i = 2; i < parts.size(); ++i) {
            std::string w = Words(parts[i]);
            if (w == "bold")
                font.weight = 700;
            else if (w == "italic")
                font.italic = 1;
            else if (w == "underline")
                font.underline = 1;
            else
                Fail("unknown font style \"" + std::string(parts[i]) + "\" (known: bold, italic, underline)");
        }
        return font;
    }

    // Stores one key's value in d; section is always one of the names Read checked, and each
    // branch rejects keys it does not know through unknown, which throws.
    void Apply(SaverDescription& d, const std::string& section, const std::string& key, std::string_view v,
               bool& sawCompany, bool& sawProduct)
    {
        Settings& s = d.settings;
        auto unknown = [&] { Fail("unknown key \"" + key + "\" in [" + section + "]"); };
        if (section == "identity") {
            if (key != "company" && key != "product")
                unknown();
            // Company and product must be nonempty and hold no slash, backslash or control
            // character below 0x20.
            if (v.empty() || v.find_first_of("/\\") != std::string_view::npos)
                Fail(key + " is not empty and holds no / or \\");
            for (unsigned char c : v)
                if (c < 0x20)
                    Fail(key + " holds a control character");
            // Called only so that text with no ANSI form fails; the value itself is kept as UTF-8.
            Ansi(v);
            (key == "company" ? d.company : d.product) = std::string(v);
            (key == "company" ? sawCompany : sawProduct) = true;
        } else if (section == "texts") {
            // Maps each key to the Settings member it fills, so one lookup covers all seven texts.
            static const std::map<std::string, SettingsText Settings::*> kTexts = {
                {"product name", &Settings::productName}, {"company name", &Settings::companyName},
                {"legal notice", &Settings::legalNotice}, {"version", &Settings::version},
                {"extra text 1", &Settings::extraText1},  {"extra text 2", &Settings::extraText2},
                {"extra text 3", &Settings::extraText3}};
            auto it = kTexts.find(key);
            if (it == kTexts.end())
                unknown();
            s.*(it->second) = Ansi(v);
        } else if (section == "general") {
            if (key == "wake up") {
                // Assigns rather than ORs, so the listed words replace the default set; an empty
                // value sets no bits at all.
                s.wakeUpMethod = Bits(v, {{"left click", kWakeLeftClick},
                                          {"right click", kWakeRightClick},
                                          {"mouse move", kWakeMouseMove},
                                          {"any key", kWakeAnyKey},
                                          {"esc", kWakeEscape},
                                          {"hot key", kWakeHotKey}});
            } else if (key == "hot key") {
                // The text is converted to ANSI before ParseHotKeyText reads it; a result with key
                // 0 is refused.
                HotKey k = ParseHotKeyText(Ansi(v));
                if (k.key == 0)
                    Fail("the hot key names no key");
                s.hotKeyKey = k.key;
                s.hotKeyModifiers = k.modifiers;
            } else if (key == "background colour" || key == "background color") {
                s.backgroundColour = Colour(v);
                // Giving a colour also sets its option flag, and options below ORs into
                // optionFlags, so neither key clears what the other set.
                s.optionFlags |= kOptionBackgroundColour;
            } else if (key == "options") {
                s.optionFlags |= Bits(v, {{"mute speakers", kOptionMuteSpeakers},
                                          {"hide cursor", kOptionHideCursor},
                                          {"no cd autorun", kOptionNoCdAutorun},
                                          {"keep movie size", kOptionKeepMovieSize},
                                          {"cover other monitors", kOptionCoverOtherMonitors}});
            } else {
                unknown();
            }
        } else if (section == "preview") {
            if (key == "show") {
                std::string w = Words(v);
                if (w == "icon")
                    s.previewKind = kPreviewIcon;
                else if (w == "movie")
                    s.previewKind = kPreviewFirstMovie;
                else if (w == "file")
                    s.previewKind = kPreviewFile;
                else
                    Fail("show is icon, movie or file");
            } else if (key == "file") {
                // Naming a file also selects kPreviewFile, but a show given on a later line still
                // overrides the kind while the file stays recorded.
                s.previewFile = File(v);
                s.previewKind = kPreviewFile;
            } else {
                unknown();
            }
        } else if (section == "help") {
            if (key != "file")
                unknown();
            s.helpFile = File(v);
            s.helpPresent = 1;
        } else if (section == "about") {
            static const std::map<std::string, SettingsText Settings::*> kTexts = {
                {"site caption", &Settings::siteCaption}, {"site address", &Settings::siteAddress},
                {"mail caption", &Settings::mailCaption}, {"mail address", &Settings::mailAddress}};
            if (auto it = kTexts.find(key); it != kTexts.end()) {
                s.*(it->second) = Ansi(v);
            } else if (key == "site link colour" || key == "site link color") {
                s.siteLinkColour = Colour(v);
            } else if (key == "mail link colour" || key == "mail link color") {
                s.mailLinkColour = Colour(v);
            } else if (key == "site link font") {
                s.siteLinkFont = Font(v);
            } else if (key == "mail link font") {
                s.mailLinkFont = Font(v);
            } else if (key == "show") {
                std::string w = Words(v);
                // Clears both show bits first so that one of them, or for nothing neither, is set;
                // the transparent bit is left alone.
                s.aboutFlags &= ~(kAboutShowMovie | kAboutShowFile);
                if (w == "movie")
                    s.aboutFlags |= kAboutShowMovie;
                else if (w == "file")
                    s.aboutFlags |= kAboutShowFile;
                else if (w != "nothing")
                    Fail("show is nothing, movie or file");
            } else if (key == "file") {
                s.aboutFile = File(v);
                // Acts like show = file: the movie bit is cleared and the file bit set, keeping
                // the other flags.
                s.aboutFlags = (s.aboutFlags & ~kAboutShowMovie) | kAboutShowFile;
            } else if (key == "transparent") {
                s.aboutFlags = YesNo(v) ? s.aboutFlags | kAboutTransparentBitmap : s.aboutFlags & ~kAboutTransparentBitmap;
            } else if (key == "text") {
                s.aboutText = FixedText(v);
            } else {
                unknown();
            }
        } else if (section == "movies") {
            if (key == "choose") {
                std::string w = Words(v);
                if (w != "first" && w != "random")
                    Fail("choose is first or random");
                d.movieFlags = w == "random" ? d.movieFlags | kMovieListRandom : d.movieFlags & ~kMovieListRandom;
            } else if (key == "packaged") {
                // packaged must come before the first movie because each movie line reads the flag
                // when it is met, both to allow plug-in and extra and to decide whether its file
                // must exist.
                if (!d.movies.empty())
                    Fail("packaged comes before the first movie");
                d.movieFlags = YesNo(v) ? d.movieFlags | kMovieListCarriesFiles : d.movieFlags & ~kMovieListCarriesFiles;
            } else if (key == "movie" || key == "plug-in" || key == "extra") {
                bool carried = d.movieFlags & kMovieListCarriesFiles;
                // Without packaged files only movie entries are allowed, and their files need not
                // exist, since mustExist is passed carried.
                if (!carried && key != "movie")
                    Fail(key + " files travel only with packaged = yes");
                std::uint32_t kind = key == "movie"     ? std::uint32_t{kMovieFile}
                                     : key == "plug-in" ? std::uint32_t{kPlugInFile}
                                                        : kExtraFile;
                d.movies.push_back({kind, File(v, false, carried)});
            } else {
                unknown();
            }
        } else if (section == "attachments") {
            if (key != "folder")
                unknown();
            // Must name an existing folder, not a file.
            d.attachments = File(v, true);
        } else if (section == "player") {
            if (key != "control")
                unknown();
            std::string w = Words(v);
            if (w != "packaged" && w != "installed")
                Fail("control is packaged or installed");
            d.packageControl = w == "packaged";
        }
    }

    // A view of the caller's text, which must outlive the Reader; ReadSaverIni keeps the Reader
    // within its own call.
    std::string_view text_;
    fs::path folder_;
    int line_ = 0;
};

} // namespace

SaverDescription ReadSaverIni(std::string_view text, const fs::path& folder)
{
    // A fresh Reader per call, so line_ always starts at 0.
    return Reader(text, folder).Read();
}

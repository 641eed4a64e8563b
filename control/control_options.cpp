/*
 * Converts control options between text and values: scale mode and quality names, "#RRGGBB"
 * colours, query-style variable pairs and file URLs. Name lookups ignore case and go through small
 * name-to-value tables. URL-style text is percent-decoded by one shared helper.
 */
#include "control/control_options.h"

#include "control/text_case.h"

#include <cstdio>

namespace swf {

namespace {

struct Named {
    const char* name;
    int value;
};

constexpr Named kScaleModes[] = {{"ShowAll", 0}, {"NoBorder", 1}, {"ExactFit", 2}, {"NoScale", 3}};
// Medium and Best read as High, so QualityText gives them back as "High". The first four entries
// sit at the positions of their values, and QualityText relies on this.
constexpr Named kQualities[] = {{"Low", 0}, {"High", 1}, {"AutoLow", 2}, {"AutoHigh", 3}, {"Medium", 1}, {"Best", 1}};

// The first entry whose name matches, ignoring case, wins; no match gives nothing.
template <std::size_t N>
std::optional<int> Find(const Named (&table)[N], std::string_view text)
{
    for (const Named& n : table)
        if (EqualsNoCase(text, n.name))
            return n.value;
    return std::nullopt;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// %XX decoded; '+' is a space only in query pairs.
std::string Decode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A '%' without two hex digits after it is kept as it is: "a%2" stays "a%2", while
        // "a%20b+c" with plusIsSpace gives "a b c".
        if (c == '%' && i + 2 < text.size()) {
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

} // namespace

std::optional<int> ScaleModeFromText(std::string_view text)
{
    return Find(kScaleModes, text);
}

std::string ScaleModeText(int mode)
{
    for (const Named& n : kScaleModes)
        if (n.value == mode)
            return n.name;
    // An unknown mode falls back to the name of ShowAll.
    return kScaleModes[0].name;
}

std::optional<Quality> QualityFromText(std::string_view text)
{
    if (auto q = Find(kQualities, text))
        return static_cast<Quality>(*q);
    return std::nullopt;
}

std::string QualityText(Quality quality)
{
    // The low two bits of the value pick among the first four entries.
    return kQualities[static_cast<int>(quality) & 3].name;
}

bool Antialiased(Quality quality)
{
    // True only for kHigh and kAutoHigh.
    return quality == Quality::kHigh || quality == Quality::kAutoHigh;
}

std::optional<long> ColorFromText(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // Exactly six hex digits after an optional '#': "#ff8000" gives 0xFF8000, while "fff" is
    // refused.
    if (text.size() != 6)
        return std::nullopt;
    long rgb = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        rgb = rgb * 16 + d;
    }
    return rgb;
}

std::string ColorText(long rgb)
{
    char text[8];
    // Only the low 24 bits are written, as six upper-case digits: 0xFF8000 gives "#FF8000".
    std::snprintf(text, sizeof text, "#%06lX", static_cast<unsigned long>(rgb) & 0xFFFFFFul);
    return text;
}

std::vector<std::pair<std::string, std::string>> ParseVariablePairs(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        std::size_t eq = pair.find('=');
        std::string name = Decode(pair.substr(0, eq), true);
        // Empty pairs and names are skipped, and duplicates are kept in order, so "a=1&&a=2&b"
        // gives a=1, a=2 and b with an empty value.
        if (name.empty())
            continue;
        std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true);
        pairs.emplace_back(std::move(name), std::move(value));
    }
    return pairs;
}

std::string FilePathFromUrl(std::string_view url)
{
    // Text without a file: scheme is returned unchanged.
    if (!StartsWithNoCase(url, "file:"))
        return std::string(url);
    url.remove_prefix(5);
    std::size_t slashes = 0;
    while (slashes < url.size() && (url[slashes] == '/' || url[slashes] == '\\'))
        ++slashes;
    // "file:///C:/x" and "file://C:/x" name a drive; "file://server/share" a share.
    bool drive = url.size() >= slashes + 2 && url[slashes + 1] == ':';
    if (drive)
        url.remove_prefix(slashes);
    else if (slashes == 2)
        return "//" + Decode(url.substr(2), false);
    // Other forms keep their leading slashes, so "file:/x/y" gives "/x/y"; a '+' stays a plus in
    // paths.
    return Decode(url, false);
}

} // namespace swf

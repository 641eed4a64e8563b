// The INI text of DataFile files, read and written as the system's profile
// functions do: "[section]" lines, "key=value" lines, blanks around names and
// values trimmed, a value between matching quotes read without them, section
// and key names compared without regard to ASCII case. Lines this reader does
// not understand (comments, text before the first section) are kept as they
// are. Bytes in the ANSI code page; nothing is interpreted beyond ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelph {

// Largest data file read (larger ones are left alone, neither read nor rewritten).
inline constexpr std::size_t kMaxDataFileSize = 64u << 20;

class IniDocument {
public:
    IniDocument() : sections_(1) {}
    static IniDocument Parse(std::string_view bytes);
    // The whole file: every line ended by CR LF.
    std::string Text() const;

    // Section names in file order (a name found twice is listed once).
    std::vector<std::string> SectionNames() const;
    // The value of the first such key in the first such section; nothing when
    // there is none.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key (and the section at the end).
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the section `name` and every section whose name starts "name.".
    void RemoveTree(std::string_view name);

private:
    struct Section {
        std::string name;                // empty for the lines before the first section
        std::vector<std::string> lines;  // the header first (when named)
    };
    Section* Find(std::string_view name);
    const Section* Find(std::string_view name) const;
    void Reindex();

    std::vector<Section> sections_;  // the unnamed lines first
    // The first section of each name, by its ASCII-lower-cased name: files
    // with many thousands of sections load in linear time.
    std::unordered_map<std::string, std::size_t> index_;
};

// A section or key name as the file can hold it: no line break, no NUL, no
// "]" (it would end the header early) and no blanks at either end.
bool IsStorableName(std::string_view name);

// Value texts.
// A float: the fewest significant digits, six or more, that read back as the
// same number, written as "%g" writes them with a 3-digit exponent ("2.5",
// "3.14159265", "1e+021"); infinities and NaN as "1.#INF", "-1.#INF",
// "-1.#IND", "1.#QNAN". Texts of six digits read the same way everywhere, so
// files stay readable by every reader of this format; only values that six
// digits cannot hold get more.
std::string FloatValueText(double x);
// A float value text as atof reads it (blanks, sign, digits, fraction, e/E/d/D
// exponent; 0 without digits), and the infinity and NaN spellings above.
double ParseFloatValue(std::string_view text);
// A 64-bit decimal as _atoi64 reads it (0 without digits; clamped on overflow).
std::int64_t ParseIntegerValue(std::string_view text);
// A string's text as the file holds it: encodeURI's text, with a leading quote
// escaped when the text also ends in it (a reader would strip the pair).
// Nothing when encodeURI rejects the text.
std::optional<std::string> StringValueText(std::u16string_view text);
// The text back (decodeURI), or nothing for an invalid escape.
std::optional<std::u16string> ParseStringValue(std::string_view text);

} // namespace zelph

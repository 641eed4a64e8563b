/*
 * Reads INI text into sections of raw lines, reads and changes key values in place, and writes the
 * lines back; it also turns float, integer and string values to and from the text the file holds.
 * Parse keeps every line as it was, starting a new section at each header line, so lines it cannot
 * read survive Text(). Find looks names up in an index from the lower-cased name to the first
 * section of that name. Reindex rebuilds that index after Parse and RemoveTree, while Set adds its
 * new section to the index itself. Section 0 holds the lines before the first header and is never
 * indexed or removed.
 */
#include "script/host/data_file_format.h"

#include "base/ansi_text.h"
#include "base/ascii_case.h"
#include "script/builtins/uri.h"
#include "script/vm/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelph {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name of a "[name]" line (up to its last "]"), or nothing for any other line.
std::optional<std::string_view> HeaderName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    // The last "]" closes the name, so "[a]b]" names "a]b"; text after it is ignored, and "[]"
    // gives an empty name.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// A "key=value" line; nothing for a comment, a header or a line without "=".
std::optional<KeyLine> SplitKeyLine(std::string_view line)
{
    line = Trim(line);
    // Header lines are skipped here, so a section's first line never reads as a key.
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // Only the first "=" splits: "a = b=c" gives key "a" and value "b=c".
    return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = AsciiLower(c);
    return folded;
}

std::string_view Unquoted(std::string_view value)
{
    // A value needs two characters and the same quote at both ends: "'x'" gives x, while "'x\""
    // stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

IniDocument IniDocument::Parse(std::string_view bytes)
{
    IniDocument doc;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", i);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(i, end - i);
        i = end;
        // CR LF, a lone CR or a lone LF each end one line, and a last line without an end is still
        // kept.
        if (i < bytes.size() && bytes[i] == '\r')
            ++i;
        if (i < bytes.size() && bytes[i] == '\n')
            ++i;
        // A name seen twice makes a second section; the index serves only the first.
        if (std::optional<std::string_view> name = HeaderName(line))
            doc.sections_.push_back({std::string(*name), {}});
        doc.sections_.back().lines.emplace_back(line);
    }
    doc.Reindex();
    return doc;
}

std::string IniDocument::Text() const
{
    std::string text;
    for (const Section& s : sections_) {
        for (const std::string& line : s.lines) {
            text += line;
            // Every line gets CR LF, the last one too, so a file with LF endings or no final line
            // end changes on write.
            text += "\r\n";
        }
    }
    return text;
}

void IniDocument::Reindex()
{
    index_.clear();
    // Starts at 1 because section 0 has no header and no name.
    for (std::size_t i = 1; i < sections_.size(); ++i)
        index_.emplace(Folded(sections_[i].name), i);  // the first of a name stays
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        // A later section with an already seen name is not the one Find returns, so it is skipped.
        if (Find(sections_[i].name) == &sections_[i])
            names.push_back(sections_[i].name);
    }
    return names;
}

IniDocument::Section* IniDocument::Find(std::string_view name)
{
    return const_cast<Section*>(static_cast<const IniDocument*>(this)->Find(name));
}

const IniDocument::Section* IniDocument::Find(std::string_view name) const
{
    auto it = index_.find(Folded(name));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    const Section* s = Find(section);
    if (!s)
        return std::nullopt;
    // Only the first section of the name is searched; keys in later sections of that name are
    // never read.
    for (const std::string& line : s->lines) {
        std::optional<KeyLine> k = SplitKeyLine(line);
        if (k && EqualsIgnoringAsciiCase(k->key, key))
            return std::string(Unquoted(k->value));
    }
    return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = Find(section);
    if (!s) {
        // A new section goes at the end with only its header line.
        sections_.push_back({std::string(section), {"[" + std::string(section) + "]"}});
        index_.emplace(Folded(section), sections_.size() - 1);
        s = &sections_.back();
    }
    // The value is written as given, without quotes, so values should come from the value-text
    // functions.
    std::string line = std::string(key) + "=" + std::string(value);
    // A new key goes after the last key line, so trailing comments and blanks stay at the end. For
    // lines "[s]", "a=1", "; x", it lands at position 2, after "a=1".
    std::size_t lastKey = 0;  // the header
    for (std::size_t i = 1; i < s->lines.size(); ++i) {
        std::optional<KeyLine> k = SplitKeyLine(s->lines[i]);
        if (!k)
            continue;
        if (EqualsIgnoringAsciiCase(k->key, key)) {
            // The whole line is replaced, so the caller's key spelling replaces the file's.
            s->lines[i] = std::move(line);
            return;
        }
        lastKey = i;
    }
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), std::move(line));
}

void IniDocument::RemoveTree(std::string_view name)
{
    auto inTree = [name](const Section& section) {
        const std::string& s = section.name;
        if (s.size() < name.size() ||
            !EqualsIgnoringAsciiCase(std::string_view(s).substr(0, name.size()), name))
            return false;
        // RemoveTree("a") removes "A" and "a.b" but not "ab".
        return s.size() == name.size() || s[name.size()] == '.';
    };
    const std::size_t before = sections_.size();
    // remove_if starts at 1, so section 0 stays; the indices shift, hence Reindex.
    sections_.erase(std::remove_if(sections_.begin() + 1, sections_.end(), inTree), sections_.end());
    if (sections_.size() != before)
        Reindex();
}

bool IsStorableName(std::string_view name)
{
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()))
        return false;
    // The explicit length keeps the NUL in the set; a plain literal would end before it.
    return name.find_first_of(std::string_view("\r\n]\0", 4)) == std::string_view::npos;
}

std::string FloatValueText(double x)
{
    std::string text = FormatFloatDigits(x, 6);
    // NaN never equals itself, so the loop below would run to 17 digits for nothing.
    if (!std::isfinite(x))
        return text;
    // For example, 0.1 reads back from "0.1" at six digits, while 3.14159265 needs nine; 17 digits
    // round-trip every double.
    for (int digits = 7; digits <= 17 && ParseFloatValue(text) != x; ++digits)
        text = FormatFloatDigits(x, digits);
    return text;
}

double ParseFloatValue(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && (IsBlank(t.front()) || IsScanSpace(static_cast<char16_t>(t.front()))))
        t.remove_prefix(1);
    // The spellings the number-to-text conversion gives infinities and NaN.
    struct Special {
        std::string_view text;
        double value;
    };
    static const Special kSpecials[] = {
        {"1.#INF", std::numeric_limits<double>::infinity()},
        {"-1.#INF", -std::numeric_limits<double>::infinity()},
        {"-1.#IND", -std::numeric_limits<double>::quiet_NaN()},
        {"1.#QNAN", std::numeric_limits<double>::quiet_NaN()},
        {"-1.#QNAN", -std::numeric_limits<double>::quiet_NaN()},
        {"1.#IND", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Special& s : kSpecials) {
        // A prefix match, so anything after the spelling is ignored.
        if (t.substr(0, s.text.size()) == s.text)
            return s.value;
    }
    std::optional<double> value = ParseDecimal(std::u16string(t.begin(), t.end()));
    // Text without a number reads as 0, as atof gives.
    return value.value_or(0.0);
}

std::int64_t ParseIntegerValue(std::string_view text)
{
    std::u16string wide(text.begin(), text.end());
    IntegerScan scan = ScanInteger(wide, 10);
    if (!scan.found)
        return 0;
    if (scan.fits)
        return scan.integer;
    // On overflow the scanned number's sign picks which limit is returned.
    return scan.number < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

std::optional<std::string> StringValueText(std::u16string_view text)
{
    std::optional<std::u16string> encoded = EncodeUriText(text);
    if (!encoded)
        return std::nullopt;
    // encodeURI leaves only ASCII.
    std::string bytes(encoded->begin(), encoded->end());
    // Escaping the leading quote is enough, because Unquoted strips only a matching pair: 'a' is
    // stored as %27a' and decodes back to 'a'.
    if (bytes.size() >= 2 && (bytes.front() == '\'' || bytes.front() == '"') && bytes.back() == bytes.front())
        bytes.replace(0, 1, bytes.front() == '\'' ? "%27" : "%22");
    return bytes;
}

std::optional<std::u16string> ParseStringValue(std::string_view text)
{
    // The bytes go through the ANSI code page to wide text before decodeURI.
    return DecodeUriText(AnsiToWide(text));
}

} // namespace zelph

/*
 * Parses a description file line by line into a Descriptions record. Lines starting with '#' are
 * skipped wherever they appear. A "title: " line is taken only before any section or introduction
 * text, "= NAME" opens a section, and member lines are matched by one regex and must carry a known
 * kind. Any failure throws std::runtime_error naming the file and line.
 */
#include "tools/refdoc/descriptions.h"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace zelph::refdoc {
namespace {

const char* const kKinds[] = {"method", "property", "constant", "event", "new", "call", "function", "value"};

bool KnownKind(const std::string& kind)
{
    for (const char* k : kKinds)
        if (kind == k)
            return true;
    return false;
}

} // namespace

Descriptions ReadDescriptions(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    // Groups: 1 kind, 2 optional star, 3 signature, 4 its leading name, 5 result, 6 text; e.g.
    // "method* get(key) -> string: Reads it." gives method, "*", "get(key)", get, string, "Reads
    // it.".
    const std::regex member(R"(^([a-z]+)(\*?) (([A-Za-z_$][A-Za-z0-9_$.]*).*?)(?: -> (.+?))?: (.+)$)");
    auto fail = [&](int line, const std::string& why) {
        throw std::runtime_error(path + ": line " + std::to_string(line) + ": " + why);
    };
    Descriptions d;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // Drops a trailing CR so CRLF files parse like LF files.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (!text.empty() && text[0] == '#')
            continue;
        // A later "title: " line falls through and becomes introduction text; substr(7) drops the
        // prefix.
        if (d.sections.empty() && d.intro.empty() && text.rfind("title: ", 0) == 0) {
            d.title = text.substr(7);
            continue;
        }
        if (text.rfind("= ", 0) == 0) {
            d.sections.push_back({text.substr(2), {}, {}, line});
            continue;
        }
        std::smatch m;
        if (!d.sections.empty() && std::regex_match(text, m, member) && KnownKind(m[1])) {
            d.sections.back().members.push_back(
                {m[1], m[2].length() > 0, m[4], m[3], m[5], m[6], line});
            continue;
        }
        // Once a section has a member, any later nonblank non-member line is an error, so a
        // section's introduction must precede its members; blank lines still reach the section's
        // intro.
        if (!d.sections.empty() && !d.sections.back().members.empty() && !text.empty())
            fail(line, "not a member line (KIND SIGNATURE -> RESULT: TEXT): " + text);
        if (d.sections.empty())
            d.intro.push_back(text);
        else
            d.sections.back().intro.push_back(text);
    }
    if (d.title.empty())
        fail(1, "no \"title:\" line");
    return d;
}

} // namespace zelph::refdoc

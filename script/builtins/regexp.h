// RegExp values: the instance record, the class record shared by a context's
// RegExp values, and the search that the String forms drive.
//
// Expressions are Boost.Regex expressions over UTF-16 code units (char16_t, on
// every target) with a traits class of our own, so that classification and case
// folding never depend on the platform or its locale: the character classes and
// case-insensitive matching know the ASCII letters, digits, punctuation and
// blanks only, as String's toLowerCase does.
#pragma once

#include "script/vm/native_class.h"
#include "script/vm/value.h"

#include <boost/regex.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelph {

// The traits class of our expressions.
class RegExpTraits {
public:
    using char_type = char16_t;
    using size_type = std::size_t;
    using string_type = std::u16string;
    struct locale_type {};
    using char_class_type = std::uint32_t;
    struct boost_extensions_tag {};

    static size_type length(const char_type* p);
    char_type translate(char_type c) const { return c; }
    char_type translate_nocase(char_type c) const { return tolower(c); }
    char_type translate(char_type c, bool icase) const { return icase ? translate_nocase(c) : c; }
    char_type tolower(char_type c) const { return c >= u'A' && c <= u'Z' ? static_cast<char_type>(c + 32) : c; }
    char_type toupper(char_type c) const { return c >= u'a' && c <= u'z' ? static_cast<char_type>(c - 32) : c; }
    string_type transform(const char_type* p1, const char_type* p2) const { return string_type(p1, p2); }
    string_type transform_primary(const char_type* p1, const char_type* p2) const;
    char_class_type lookup_classname(const char_type* p1, const char_type* p2) const;
    string_type lookup_collatename(const char_type* p1, const char_type* p2) const;
    bool isctype(char_type c, char_class_type mask) const;
    int value(char_type c, int radix) const;
    std::intmax_t toi(const char_type*& p1, const char_type* p2, int radix) const;
    boost::regex_constants::syntax_type syntax_type(char_type c) const;
    boost::regex_constants::escape_syntax_type escape_syntax_type(char_type c) const;
    std::string error_string(boost::regex_constants::error_type e) const;
    locale_type imbue(locale_type l) { return l; }
    locale_type getloc() const { return {}; }
};

using RegExpEngine = boost::basic_regex<char16_t, RegExpTraits>;

// Flag bits of a RegExp, as the lexer encodes them.
inline constexpr std::uint8_t kRegExpGlobal = 1;
inline constexpr std::uint8_t kRegExpIgnoreCase = 2;
inline constexpr std::uint8_t kRegExpMultiLine = 4;

// The instance data of a RegExp value.
struct RegExpRecord {
    std::u16string pattern;  // the literal's text ("^" for an empty one)
    std::uint8_t flags = 0;
    RegExpEngine expression;
    std::uint32_t lastIndex = 0;  // used by global expressions only
};

// A match-table entry: code-unit positions, -1 for an entry that holds no match.
struct MatchSpan {
    std::int64_t start = -1;
    std::int64_t end = -1;
    bool Used() const { return start >= 0; }
};
inline constexpr std::size_t kMatchTableSize = 256;

// The private record of the RegExp class, shared by its values: the text most
// recently searched and the match table (entry 0 the whole match, entry n the
// n-th group).
struct RegExpClassData {
    Value input;
    std::array<MatchSpan, kMatchTableSize> table;
    Atom index = 0;
    Atom inputName = 0;
};

// The record of a RegExp value, or null for any other value.
RegExpRecord* RegExpOf(const Value& v);
// The class record of a RegExp value (RegExpOf(v) not null).
RegExpClassData& RegExpClassOf(const Value& v);

// Searches text from position p (where `^` matches) and fills the match table
// with absolute positions; with firstOnly only entry 0 is filled. A search the
// engine gives up on (too complex) writes "RegExp runtime error: " and the
// engine's message to the trace output and counts as no match.
bool RegExpSearch(Context* ctx, RegExpRecord& re, RegExpClassData& data, std::u16string_view text,
                  std::size_t p, bool firstOnly = false);

// The line written to the trace output for a failure of the engine.
void RegExpWarn(Context* ctx, std::string_view message);

// Installs String's RegExp forms (regexp_string_forms.cpp).
void InstallRegExpStringForms(Context* ctx);

} // namespace zelph

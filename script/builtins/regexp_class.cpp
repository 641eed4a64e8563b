// The RegExp class: values made from the regular-expression constants of loaded
// modules. Scripts cannot construct, call or inspect them; String's match,
// replace, search and split use them (regexp_string_forms.cpp).
#include "script/builtins/class_util.h"
#include "script/builtins/regexp.h"
#include "script/builtins/registry.h"
#include "script/vm/collector.h"
#include "script/vm/error.h"

#include <memory>
#include <new>
#include <stdexcept>

namespace zelph {

// ---- traits ----

namespace {

// Classes of code units (ASCII only; see regexp.h).
enum : std::uint32_t {
    kClassAlpha = 1u << 0,
    kClassDigit = 1u << 1,
    kClassSpace = 1u << 2,
    kClassUpper = 1u << 3,
    kClassLower = 1u << 4,
    kClassPunct = 1u << 5,
    kClassCntrl = 1u << 6,
    kClassPrint = 1u << 7,
    kClassXdigit = 1u << 8,
    kClassBlank = 1u << 9,
    kClassWord = 1u << 10,   // the underscore (\w is alnum | word)
    kClassUnicode = 1u << 11,  // above 0xFF
    kClassVertical = 1u << 12,
    kClassHorizontal = 1u << 13,
    kClassAlnum = kClassAlpha | kClassDigit,
    kClassGraph = kClassAlnum | kClassPunct,
};

bool IsSeparator(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

std::size_t RegExpTraits::length(const char_type* p)
{
    std::size_t n = 0;
    while (p[n])
        ++n;
    return n;
}

RegExpTraits::string_type RegExpTraits::transform_primary(const char_type* p1, const char_type* p2) const
{
    string_type s(p1, p2);
    for (char16_t& c : s)
        c = tolower(c);
    return s;
}

RegExpTraits::char_class_type RegExpTraits::lookup_classname(const char_type* p1, const char_type* p2) const
{
    // In the order of Boost's class names: alnum alpha blank cntrl d digit graph
    // h l lower print punct s space u unicode upper v w word xdigit.
    static const char_class_type masks[] = {
        0,
        kClassAlnum,
        kClassAlpha,
        kClassBlank,
        kClassCntrl,
        kClassDigit,
        kClassDigit,
        kClassGraph,
        kClassHorizontal,
        kClassLower,
        kClassLower,
        kClassPrint,
        kClassPunct,
        kClassSpace,
        kClassSpace,
        kClassUpper,
        kClassUnicode,
        kClassUpper,
        kClassVertical,
        kClassAlnum | kClassWord,
        kClassAlnum | kClassWord,
        kClassXdigit,
    };
    int id = boost::BOOST_REGEX_DETAIL_NS::get_default_class_id(p1, p2);
    if (id < 0) {
        string_type lower(p1, p2);
        for (char16_t& c : lower)
            c = tolower(c);
        id = boost::BOOST_REGEX_DETAIL_NS::get_default_class_id(lower.data(), lower.data() + lower.size());
    }
    std::size_t slot = static_cast<std::size_t>(id + 1);
    return slot < std::size(masks) ? masks[slot] : 0;
}

RegExpTraits::string_type RegExpTraits::lookup_collatename(const char_type* p1, const char_type* p2) const
{
    std::string name;
    for (const char_type* p = p1; p != p2; ++p) {
        if (*p >= 0x80)
            return p2 - p1 == 1 ? string_type(1, *p1) : string_type();
        name.push_back(static_cast<char>(*p));
    }
    name = boost::BOOST_REGEX_DETAIL_NS::lookup_default_collate_name(name);
    if (!name.empty())
        return string_type(name.begin(), name.end());
    if (p2 - p1 == 1)
        return string_type(1, *p1);
    return string_type();
}

bool RegExpTraits::isctype(char_type c, char_class_type mask) const
{
    bool upper = c >= u'A' && c <= u'Z';
    bool lower = c >= u'a' && c <= u'z';
    bool digit = c >= u'0' && c <= u'9';
    bool space = c == u' ' || (c >= 0x09 && c <= 0x0D);
    bool print = c >= 0x20 && c < 0x7F;
    std::uint32_t classes = 0;
    if (upper)
        classes |= kClassUpper | kClassAlpha;
    if (lower)
        classes |= kClassLower | kClassAlpha;
    if (digit)
        classes |= kClassDigit;
    if (space)
        classes |= kClassSpace;
    if (print)
        classes |= kClassPrint;
    if (print && c != u' ' && !upper && !lower && !digit)
        classes |= kClassPunct;
    if (c < 0x20 || c == 0x7F)
        classes |= kClassCntrl;
    if (digit || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
        classes |= kClassXdigit;
    if (c == u' ' || c == u'\t')
        classes |= kClassBlank | kClassHorizontal;
    if (c == u'_')
        classes |= kClassWord;
    if (c > 0xFF)
        classes |= kClassUnicode;
    if (IsSeparator(c) || c == u'\v')
        classes |= kClassVertical;
    return (classes & mask) != 0;
}

int RegExpTraits::value(char_type c, int radix) const
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'z')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        v = c - u'A' + 10;
    return v < radix ? v : -1;
}

std::intmax_t RegExpTraits::toi(const char_type*& p1, const char_type* p2, int radix) const
{
    // (Boost's own reader looks at *p1 before it compares p1 with p2.)
    if (p1 == p2)
        return -1;
    return boost::BOOST_REGEX_DETAIL_NS::global_toi(p1, p2, radix, *this);
}

boost::regex_constants::syntax_type RegExpTraits::syntax_type(char_type c) const
{
    return c > 0 && c < 0x7F ? boost::BOOST_REGEX_DETAIL_NS::get_default_syntax_type(static_cast<char>(c))
                             : boost::regex_constants::syntax_char;
}

boost::regex_constants::escape_syntax_type RegExpTraits::escape_syntax_type(char_type c) const
{
    return c > 0 && c < 0x7F ? boost::BOOST_REGEX_DETAIL_NS::get_default_escape_syntax_type(static_cast<char>(c))
                             : boost::regex_constants::escape_type_identity;
}

std::string RegExpTraits::error_string(boost::regex_constants::error_type e) const
{
    return boost::BOOST_REGEX_DETAIL_NS::get_default_error_string(e);
}

// ---- values ----

namespace {

constexpr std::size_t kMaxMessage = 511;

void FinalizeRegExp(NativeClass*, void* data)
{
    std::unique_ptr<RegExpRecord> owned(static_cast<RegExpRecord*>(data));
}

// The input is the only Value the class holds; every path that marks the class
// comes through here.
void TraceRegExp(Context* ctx, NativeClass* cls, void*)
{
    MarkValue(ctx, ClassData<RegExpClassData>(cls).input);
}

NativeClass* NewRegExpClass(Context* ctx)
{
    NativeClass* cls = NewNativeClass(ctx);
    auto data = std::make_unique<RegExpClassData>();
    data->index = InternAtom(ctx, "index");
    data->inputName = InternAtom(ctx, "input");
    cls->finalize = FinalizeRegExp;
    cls->trace = TraceRegExp;
    AttachClassData(cls, std::move(data));
    return cls;
}

// The class for new values: the registered global while it holds the class.
// A script may have replaced that global; values made after that get a class
// of their own, which works the same (a value counts as a RegExp by its class's
// operations, not by the global).
NativeClass* CurrentClass(Context* ctx)
{
    Value g = GlobalNamed(ctx, "RegExp");
    if (g.tag == kNative && !g.n->data && g.n->cls->finalize == FinalizeRegExp)
        return g.n->cls;
    return NewRegExpClass(ctx);
}

// Builds a RegExp from a module's constant; null when the pattern does not
// compile.
Value MakeRegExp(Context* ctx, std::u16string_view pattern, std::uint8_t flags)
{
    auto re = std::make_unique<RegExpRecord>();
    // The pattern ends at a code unit 0.
    re->pattern = pattern.substr(0, pattern.find(u'\0'));
    if (re->pattern.empty())
        re->pattern = u"^";
    re->flags = flags;
    // Perl syntax. `^` and `$` match at line breaks only with `m`; `.` never
    // matches a line break.
    auto syntax = boost::regex_constants::perl | boost::regex_constants::no_mod_s;
    if (flags & kRegExpIgnoreCase)
        syntax |= boost::regex_constants::icase;
    if (!(flags & kRegExpMultiLine))
        syntax |= boost::regex_constants::no_mod_m;
    try {
        re->expression.assign(re->pattern.data(), re->pattern.data() + re->pattern.size(), syntax);
    } catch (const boost::regex_error& e) {
        RegExpWarn(ctx, RegExpTraits().error_string(e.code()));
        return Value::Null();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        RegExpWarn(ctx, e.what());
        return Value::Null();
    }
    NativeClass* cls = CurrentClass(ctx);
    return DefineOwnedValue(ctx, cls, std::move(re));
}

} // namespace

void RegExpWarn(Context* ctx, std::string_view message)
{
    std::string line = "RegExp runtime error: ";
    line += message;
    if (line.size() > kMaxMessage)
        line.resize(kMaxMessage);
    Warn(ctx, line);
}

RegExpRecord* RegExpOf(const Value& v)
{
    if (v.tag != kNative || v.n->cls->finalize != FinalizeRegExp)
        return nullptr;
    return static_cast<RegExpRecord*>(v.n->data);
}

RegExpClassData& RegExpClassOf(const Value& v)
{
    return ClassData<RegExpClassData>(v.n->cls);
}

bool RegExpSearch(Context* ctx, RegExpRecord& re, RegExpClassData& data, std::u16string_view text,
                  std::size_t p, bool firstOnly)
{
    for (MatchSpan& span : data.table)
        span = MatchSpan();
    if (p > text.size())
        return false;
    const char16_t* begin = text.data() + p;
    const char16_t* end = text.data() + text.size();
    boost::match_results<const char16_t*> m;
    bool found;
    try {
        found = boost::regex_search(begin, end, m, re.expression, boost::regex_constants::match_default);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        RegExpWarn(ctx, e.what());
        return false;
    }
    if (!found)
        return false;
    std::size_t used = firstOnly ? 1 : std::min<std::size_t>(m.size(), kMatchTableSize);
    for (std::size_t i = 0; i < used; ++i) {
        if (m[i].matched) {
            data.table[i].start = static_cast<std::int64_t>(p) + (m[i].first - begin);
            data.table[i].end = static_cast<std::int64_t>(p) + (m[i].second - begin);
        }
    }
    return true;
}

void RegisterRegExp(Context* ctx)
{
    NativeClass* cls = NewRegExpClass(ctx);
    DefineGlobalClass(ctx, "RegExp", cls);
    ctx->makeRegExp = MakeRegExp;
    InstallRegExpStringForms(ctx);
}

} // namespace zelph

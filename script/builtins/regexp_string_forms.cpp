// String's match, replace, search and split with a RegExp argument. Every
// search starts at some position p of the receiver, and `^` matches at p.
// lastIndex is used and moved by global expressions only.
#include "script/builtins/regexp.h"
#include "script/builtins/string_internal.h"
#include "script/vm/array.h"
#include "script/vm/context.h"
#include "script/vm/object.h"
#include "script/vm/property.h"
#include "script/vm/string_record.h"

#include <algorithm>
#include <string>

namespace zelph {
namespace {

bool Global(const RegExpRecord& re)
{
    return (re.flags & kRegExpGlobal) != 0;
}

// lastIndex limited to the length of the text.
std::size_t StartOf(const RegExpRecord& re, std::u16string_view text)
{
    return std::min<std::size_t>(re.lastIndex, text.size());
}

std::u16string_view Piece(std::u16string_view text, std::int64_t start, std::int64_t end)
{
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void Append(Context* ctx, ArrayRecord* a, std::u16string_view text)
{
    ArraySet(ctx, a, NewString(ctx, text), a->length);
    ++a->length;
}

// Prepares an operation: the receiver becomes the input, the table is reset.
RegExpClassData& Begin(const Value& self, const Value& regexp)
{
    RegExpClassData& data = RegExpClassOf(regexp);
    data.input = self;
    for (MatchSpan& span : data.table)
        span = MatchSpan();
    return data;
}

// One match from lastIndex: the array of the whole match and the groups up to
// the first group that did not match, with `index` and `input`; null when
// nothing matches. A global expression's lastIndex moves to the end of the
// match (0 when nothing matched).
Value SingleMatch(Context* ctx, const Value& self, RegExpRecord& re, RegExpClassData& data)
{
    std::u16string_view text = self.s->View();
    if (!RegExpSearch(ctx, re, data, text, StartOf(re, text))) {
        if (Global(re))
            re.lastIndex = 0;
        return Value::Null();
    }
    std::size_t count = 0;
    while (count < kMatchTableSize - 1 && data.table[count].Used())
        ++count;
    ValueRoot result(ctx, Value::Array(NewArray(ctx)));
    for (std::size_t i = 0; i < count; ++i)
        Append(ctx, result.value.a, Piece(text, data.table[i].start, data.table[i].end));
    if (Global(re))
        re.lastIndex = static_cast<std::uint32_t>(data.table[0].end);
    ObjectRecord* props = ValuePropertyObject(ctx, result.value, true);
    ObjectSetOwn(ctx, props, data.index, Value::Integer(data.table[0].start));
    ObjectSetOwn(ctx, props, data.inputName, self);
    return result.value;
}

bool IsRegExp(Context*, const Value& v)
{
    return RegExpOf(v) != nullptr;
}

// match: without `g` the single match; with `g` an array of every matched text
// (empty when nothing matched). The next search starts at the end of a match,
// one code unit after an empty one (so no empty match is found twice), and the
// scan ends once it has passed the end of the text.
Value Match(Context* ctx, const Value& self, const Value& regexp)
{
    RegExpRecord& re = *RegExpOf(regexp);
    RegExpClassData& data = Begin(self, regexp);
    if (!Global(re))
        return SingleMatch(ctx, self, re, data);
    std::u16string_view text = self.s->View();
    ValueRoot result(ctx, Value::Array(NewArray(ctx)));
    std::size_t pos = 0;
    while (pos <= text.size() && RegExpSearch(ctx, re, data, text, pos)) {
        Append(ctx, result.value.a, Piece(text, data.table[0].start, data.table[0].end));
        auto start = static_cast<std::size_t>(data.table[0].start);
        auto end = static_cast<std::size_t>(data.table[0].end);
        pos = end > start ? end : end + 1;
    }
    re.lastIndex = 0;
    return result.value;
}

// search: the position of the first match at or after lastIndex, or -1.
Value Search(Context* ctx, const Value& self, const Value& regexp)
{
    RegExpRecord& re = *RegExpOf(regexp);
    RegExpClassData& data = Begin(self, regexp);
    std::u16string_view text = self.s->View();
    if (!RegExpSearch(ctx, re, data, text, StartOf(re, text))) {
        if (Global(re))
            re.lastIndex = 0;
        return Value::Integer(-1);
    }
    if (Global(re))
        re.lastIndex = static_cast<std::uint32_t>(data.table[0].end);
    return Value::Integer(data.table[0].start);
}

// split: the pieces between matches, at most limit of them (none for a limit
// of 0 or below). The next search starts at the end of a match, one code unit
// after an empty one, so empty matches separate single code units; groups are
// not included.
Value Split(Context* ctx, const Value& self, const Value& regexp, std::int64_t limit)
{
    RegExpRecord& re = *RegExpOf(regexp);
    RegExpClassData& data = Begin(self, regexp);
    std::u16string_view text = self.s->View();
    ValueRoot result(ctx, Value::Array(NewArray(ctx)));
    ArrayRecord* a = result.value.a;
    if (limit <= 0)
        return result.value;
    std::size_t d = 0;
    std::size_t e = 0;
    while (a->length < limit && d <= text.size() && RegExpSearch(ctx, re, data, text, d, true)) {
        auto s = static_cast<std::size_t>(data.table[0].start);
        auto t = static_cast<std::size_t>(data.table[0].end);
        Append(ctx, a, text.substr(e, s - e));
        e = t;
        d = t > s ? t : t + 1;
    }
    if (a->length < limit)
        Append(ctx, a, text.substr(e));
    return result.value;
}

// The text of a table entry, or nothing for an entry that did not match.
std::u16string_view Group(std::u16string_view text, const RegExpClassData& data, std::size_t n)
{
    const MatchSpan& span = data.table[n];
    return span.Used() ? Piece(text, span.start, span.end) : std::u16string_view();
}

// Appends the replacement with its $ substitutions for the match in the table;
// `rest` is where the remaining text began (for $`).
void Substitute(std::u16string& out, std::u16string_view replacement, std::u16string_view text,
                const RegExpClassData& data, std::size_t rest)
{
    auto start = static_cast<std::size_t>(data.table[0].start);
    auto end = static_cast<std::size_t>(data.table[0].end);
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        char16_t c = replacement[i];
        if (c != u'$' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        char16_t next = replacement[++i];
        switch (next) {
        case u'$': out += u'$'; break;
        case u'&': out += text.substr(start, end - start); break;
        case u'`': out += text.substr(rest, start - rest); break;
        case u'\'': out += text.substr(end); break;
        case u'+': {
            std::size_t last = 0;
            while (last + 1 < kMatchTableSize && data.table[last + 1].Used())
                ++last;
            if (last > 0)
                out += Group(text, data, last);
            break;
        }
        default:
            if (next >= u'1' && next <= u'9') {
                out += Group(text, data, static_cast<std::size_t>(next - u'0'));
            } else {
                out += u'$';
                out += next;
            }
        }
    }
}

// replace: each match (the first only without `g`) replaced by the replacement
// with its $ substitutions. Empty matches are not replaced.
Value Replace(Context* ctx, const Value& self, const Value& regexp, const Value& replacement)
{
    RegExpRecord& re = *RegExpOf(regexp);
    RegExpClassData& data = Begin(self, regexp);
    std::u16string_view text = self.s->View();
    std::u16string_view with = replacement.s->View();
    std::u16string out;
    out.reserve(text.size());
    std::size_t pos = Global(re) ? 0 : StartOf(re, text);
    out += text.substr(0, pos);
    while (pos < text.size() && RegExpSearch(ctx, re, data, text, pos)) {
        auto a = static_cast<std::size_t>(data.table[0].start);
        auto b = static_cast<std::size_t>(data.table[0].end);
        out += text.substr(pos, a - pos);
        if (a == b) {
            if (a >= text.size()) {
                pos = text.size();
                break;
            }
            out += text[a];
            pos = a + 1;
            continue;
        }
        Substitute(out, with, text, data, pos);
        pos = b;
        if (!Global(re))
            break;
    }
    out += text.substr(pos);
    if (Global(re))
        re.lastIndex = 0;
    return NewString(ctx, out);
}

} // namespace

void InstallRegExpStringForms(Context* ctx)
{
    StringRegExpForms forms;
    forms.isRegExp = IsRegExp;
    forms.match = Match;
    forms.replace = Replace;
    forms.search = Search;
    forms.split = Split;
    InstallStringRegExpForms(ctx, forms);
}

} // namespace zelph

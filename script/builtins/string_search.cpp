// String's searching methods: indexOf, lastIndexOf, and the string forms of
// match, replace, search and split (RegExp arguments go to the forms the RegExp
// class installs). Texts are compared code unit by code unit.
#include "script/builtins/string_internal.h"
#include "script/vm/array.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/string_record.h"

#include <limits>
#include <string>

namespace zelph {
namespace {

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int32_t>::max();

bool IsRegExp(Context* ctx, const Value& v)
{
    const StringRegExpForms& forms = StringRegExp(ctx);
    return forms.isRegExp && forms.isRegExp(ctx, v);
}

Value Position(std::size_t pos)
{
    return Value::Integer(pos == std::u16string_view::npos ? -1 : static_cast<std::int64_t>(pos));
}

// Text up to its first code unit 0.
std::u16string_view UpToNul(std::u16string_view text)
{
    return text.substr(0, text.find(u'\0'));
}

void Append(Context* ctx, ArrayRecord* a, std::u16string_view text)
{
    ArraySet(ctx, a, NewString(ctx, text), a->length);
    ++a->length;
}

// split's array of the receiver alone.
Value Whole(Context* ctx, const Value& self)
{
    ArrayRecord* a = NewArray(ctx);
    ArraySet(ctx, a, self, 0);
    a->length = 1;
    return Value::Array(a);
}

// The search argument's text: a string is read in place (no script can run),
// anything else converted first.
class SearchText {
public:
    SearchText(Context* ctx, const Value& v)
    {
        if (v.tag == kString) {
            view_ = v.s->View();
        } else {
            owned_ = ToText(ctx, v);
            view_ = owned_;
        }
    }
    std::u16string_view View() const { return view_; }

private:
    std::u16string owned_;
    std::u16string_view view_;
};

} // namespace

// indexOf(search, start): the first occurrence at or after an integer start
// (else 0); -1 when the search text cannot fit there.
Value StringIndexOf(Context* ctx, const Value* self, const Value* args)
{
    if (ArgCount(args) <= 0)
        return Value::Integer(-1);
    SearchText searchText(ctx, Arg(args, 0));
    std::u16string_view search = searchText.View();
    std::int64_t start = IntegerArg(args, 1).value_or(0);
    std::u16string_view text = self->s->View();
    std::int64_t lastStart = static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(search.size());
    if (start < 0 || start > lastStart)
        return Value::Integer(-1);
    return Position(text.find(search, static_cast<std::size_t>(start)));
}

// lastIndexOf(search, start): the last occurrence at or before an integer start
// (else, and at most, the last position where the search text fits).
Value StringLastIndexOf(Context* ctx, const Value* self, const Value* args)
{
    if (ArgCount(args) <= 0)
        return Value::Integer(-1);
    SearchText searchText(ctx, Arg(args, 0));
    std::u16string_view search = searchText.View();
    std::u16string_view text = self->s->View();
    std::int64_t lastStart = static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(search.size());
    std::int64_t start = IntegerArg(args, 1).value_or(lastStart);
    if (start > lastStart)
        start = lastStart;
    if (start < 0)
        return Value::Integer(-1);
    return Position(text.rfind(search, static_cast<std::size_t>(start)));
}

// match(regexp): only RegExp arguments match anything.
Value StringMatch(Context* ctx, const Value* self, const Value* args)
{
    if (ArgCount(args) > 0 && IsRegExp(ctx, Arg(args, 0)))
        return StringRegExp(ctx).match(ctx, *self, Arg(args, 0));
    return Value::Array(NewArray(ctx));
}

// replace(pattern, replacement): a string pattern's first occurrence replaced by
// the replacement text as it is. The search treats both texts as ending at a
// code unit 0. No occurrence, or unsuitable arguments, give "".
Value StringReplace(Context* ctx, const Value* self, const Value* args)
{
    if (ArgCount(args) < 2 || Arg(args, 1).tag != kString)
        return NewString(ctx, u"");
    const Value& pattern = Arg(args, 0);
    const Value& replacement = Arg(args, 1);
    if (IsRegExp(ctx, pattern))
        return StringRegExp(ctx).replace(ctx, *self, pattern, replacement);
    if (pattern.tag != kString)
        return NewString(ctx, u"");
    std::u16string_view text = self->s->View();
    std::u16string_view find = UpToNul(pattern.s->View());
    std::size_t pos = UpToNul(text).find(find);
    if (pos == std::u16string_view::npos)
        return NewString(ctx, u"");
    std::u16string result(text.substr(0, pos));
    result += replacement.s->View();
    result += text.substr(pos + find.size());
    return NewString(ctx, result);
}

// search(pattern): where a string pattern first occurs, or -1.
Value StringSearch(Context* ctx, const Value* self, const Value* args)
{
    if (ArgCount(args) <= 0)
        return Value::Integer(-1);
    const Value& pattern = Arg(args, 0);
    if (IsRegExp(ctx, pattern))
        return StringRegExp(ctx).search(ctx, *self, pattern);
    if (pattern.tag != kString)
        return Value::Integer(-1);
    return Position(self->s->View().find(pattern.s->View()));
}

// split(separator, limit): at most limit pieces (an integer argument, else
// 2^31 - 1); the rest after the last separator found is the last piece when
// the limit was not reached. An empty separator gives single units.
Value StringSplit(Context* ctx, const Value* self, const Value* args)
{
    if (ArgCount(args) <= 0)
        return Whole(ctx, *self);
    const Value& separator = Arg(args, 0);
    std::int64_t limit = IntegerArg(args, 1).value_or(kNoLimit);
    if (IsRegExp(ctx, separator))
        return StringRegExp(ctx).split(ctx, *self, separator, limit);
    if (separator.tag != kString)
        return Whole(ctx, *self);

    ArrayRecord* a = NewArray(ctx);
    std::u16string_view text = self->s->View();
    std::u16string_view sep = separator.s->View();
    if (sep.empty()) {
        for (std::size_t i = 0; i < text.size() && a->length < limit; ++i)
            Append(ctx, a, text.substr(i, 1));
        return Value::Array(a);
    }
    std::size_t from = 0;
    while (a->length < limit) {
        std::size_t at = text.find(sep, from);
        if (at == std::u16string_view::npos)
            break;
        Append(ctx, a, text.substr(from, at - from));
        from = at + sep.size();
    }
    if (a->length < limit)
        Append(ctx, a, text.substr(from));
    return Value::Array(a);
}

} // namespace zelph

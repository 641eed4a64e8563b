// String's character, piece, case and conversion methods. Positions come only
// from integer-typed arguments; unsuitable arguments give "" or NaN, never an
// error.
#include "script/builtins/class_util.h"
#include "script/builtins/string_internal.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/number_text.h"
#include "script/vm/vm_config.h"

#include <string>

namespace zelph {
namespace {

std::u16string_view TextOf(const Value* self)
{
    return self->s->View();
}

std::int64_t LengthOf(const Value* self)
{
    return self->s->length;
}

Value Piece(Context* ctx, const Value* self, std::int64_t start, std::int64_t end)
{
    return NewString(ctx, TextOf(self).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

Value Empty(Context* ctx)
{
    return NewString(ctx, u"");
}

// A code unit mapped through an ASCII-only case change.
template <char16_t From, char16_t To>
Value MapAsciiCase(Context* ctx, const Value* self)
{
    std::u16string text(TextOf(self));
    for (char16_t& c : text)
        if (c >= From && c <= From + 25)
            c = static_cast<char16_t>(c - From + To);
    return NewString(ctx, text);
}

// fromCharCode's code unit for one argument.
char16_t CodeUnitOf(const Value& v)
{
    switch (v.tag) {
    case kInteger: return static_cast<char16_t>(v.i);
    case kString: return static_cast<char16_t>(ReadWtoi(v.s->View()));
    case kFloat: return static_cast<char16_t>(TruncateToInt64(v.f));
    default: return 0;
    }
}

} // namespace

std::int64_t ReadWtoi(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsScanSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i] - u'0');
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

// charAt(i): the unit at an integer index below the length, else "".
Value StringCharAt(Context* ctx, const Value* self, const Value* args)
{
    std::optional<std::int64_t> i = IntegerArg(args, 0);
    if (!i || *i < 0 || *i >= LengthOf(self))
        return Empty(ctx);
    return Piece(ctx, self, *i, *i + 1);
}

// charCodeAt(i): index 0 without argument, the length (out of range) for a
// non-integer one; NaN out of range.
Value StringCharCodeAt(Context*, const Value* self, const Value* args)
{
    std::int64_t i = 0;
    if (ArgCount(args) > 0)
        i = IntegerArg(args, 0).value_or(LengthOf(self));
    if (i < 0 || i >= LengthOf(self))
        return Value::NaN();
    return Value::Integer(TextOf(self)[static_cast<std::size_t>(i)]);
}

// concat(...): the receiver, then the text of every argument.
Value StringConcat(Context* ctx, const Value* self, const Value* args)
{
    std::u16string text(TextOf(self));
    for (std::int64_t i = 0; i < ArgCount(args); ++i) {
        std::u16string_view piece = ToString(ctx, Arg(args, i)).s->View();
        if (piece.size() > kMaxStringLength - text.size())
            RaiseError(ctx, "Out of memory");
        text += piece;
    }
    return NewString(ctx, text);
}

// fromCharCode(...): one unit per argument, with or without a receiver.
Value StringFromCharCode(Context* ctx, const Value*, const Value* args)
{
    std::int64_t n = ArgCount(args);
    std::u16string text;
    text.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::int64_t i = 0; i < n; ++i)
        text += CodeUnitOf(Arg(args, i));
    return NewString(ctx, text);
}

// slice(start, end): negative positions count from the end; both must be
// integer arguments (end may be missing).
Value StringSlice(Context* ctx, const Value* self, const Value* args)
{
    std::int64_t length = LengthOf(self);
    std::optional<std::int64_t> start = IntegerArg(args, 0);
    std::optional<std::int64_t> end = ArgCount(args) > 1 ? IntegerArg(args, 1) : length;
    if (!start || !end)
        return Empty(ctx);
    auto clamp = [length](std::int64_t p) {
        if (p < 0)
            p += length;
        return p < 0 ? 0 : (p > length ? length : p);
    };
    std::int64_t from = clamp(*start);
    std::int64_t to = clamp(*end);
    return to < from ? Empty(ctx) : Piece(ctx, self, from, to);
}

// substr(start, count): a negative start counts from the end; the count runs to
// the end unless it is an integer argument.
Value StringSubstr(Context* ctx, const Value* self, const Value* args)
{
    std::int64_t length = LengthOf(self);
    std::optional<std::int64_t> start = IntegerArg(args, 0);
    if (!start)
        return Empty(ctx);
    std::int64_t from = *start < 0 ? *start + length : *start;
    from = from < 0 ? 0 : (from > length ? length : from);
    std::int64_t count = IntegerArg(args, 1).value_or(length - from);
    count = count < 0 ? 0 : (count > length - from ? length - from : count);
    return Piece(ctx, self, from, from + count);
}

// substring(start, end): the arguments are never swapped; a start above the
// end gives "".
Value StringSubstring(Context* ctx, const Value* self, const Value* args)
{
    std::int64_t length = LengthOf(self);
    std::optional<std::int64_t> start = IntegerArg(args, 0);
    if (!start)
        return Empty(ctx);
    std::int64_t from = *start < 0 ? 0 : *start;
    std::int64_t to = IntegerArg(args, 1).value_or(length);
    to = to > length ? length : to;
    return from > to ? Empty(ctx) : Piece(ctx, self, from, to);
}

Value StringToLowerCase(Context* ctx, const Value* self, const Value*)
{
    return MapAsciiCase<u'A', u'a'>(ctx, self);
}

Value StringToUpperCase(Context* ctx, const Value* self, const Value*)
{
    return MapAsciiCase<u'a', u'A'>(ctx, self);
}

Value StringToString(Context* ctx, const Value* self, const Value*)
{
    return self ? *self : StaticString(ctx, u"[Object String]");
}

Value StringValueOf(Context* ctx, const Value* self, const Value*)
{
    return self ? *self : GlobalNamed(ctx, "String");
}

} // namespace zelph

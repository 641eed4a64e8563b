/*
 * Builds and edits string records in three text layouts: inline after the record, static text used
 * in place, and a growable buffer that several strings share as prefixes. Within this file, buffer
 * strings come only from ConcatStrings, which appends in place when its left operand ends where
 * the buffer's used count ends. OwnStringText gives a buffer string a private block, and
 * ResizeStringInPlace calls it first so that in-place edits never touch shared text. The
 * constructors refuse lengths past kMaxStringLength before allocating.
 */
#include "script/vm/string_record.h"

#include "base/ansi_text.h"
#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/heap.h"

#include <algorithm>
#include <cstring>

namespace zelph {

// The record and its text are one allocation: sizeof(StringRecord) plus two bytes per unit. This
// is why kStringInlineText text must never be freed on its own.
StringRecord* NewStringOfLength(Context* ctx, std::uint32_t length)
{
    if (length > kMaxStringLength)
        RaiseError(ctx, "Out of memory");
    auto* s = static_cast<StringRecord*>(HeapAlloc(ctx, sizeof(StringRecord) + std::size_t(length) * 2));
    s->flags = kStringInlineText;
    s->length = length;
    s->text = reinterpret_cast<char16_t*>(s + 1);
    s->props = nullptr;
    return s;
}

Value NewString(Context* ctx, std::u16string_view text)
{
    if (text.size() > kMaxStringLength)
        RaiseError(ctx, "Out of memory");
    StringRecord* s = NewStringOfLength(ctx, static_cast<std::uint32_t>(text.size()));
    if (!text.empty())
        std::memcpy(s->text, text.data(), text.size() * 2);
    return Value::String(s);
}

Value StaticString(Context* ctx, std::u16string_view text)
{
    if (text.size() > kMaxStringLength)
        RaiseError(ctx, "Out of memory");
    // Only the record is allocated. The text pointer refers to the caller's memory, so that memory
    // must outlive the string.
    auto* s = static_cast<StringRecord*>(HeapAlloc(ctx, sizeof(StringRecord)));
    s->flags = kStringStatic;
    s->length = static_cast<std::uint32_t>(text.size());
    s->text = const_cast<char16_t*>(text.data());
    s->props = nullptr;
    return Value::String(s);
}

Value StringFromAnsi(Context* ctx, std::string_view text)
{
    return NewString(ctx, AnsiToWide(text));
}

std::string StringToAnsi(const StringRecord* s)
{
    return WideToAnsi(s->View());
}

int CompareText(std::u16string_view a, std::u16string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    // When one text is a prefix of the other, the shorter sorts first: "ab" against "abc" gives
    // -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareStrings(const StringRecord* a, const StringRecord* b)
{
    return CompareText(a->View(), b->View());
}

namespace {

// Results at least this long get a buffer with room to grow.
constexpr std::uint32_t kBufferThreshold = 32;

std::uint32_t& BufferUsed(char16_t* text)
{
    // The used count is stored at the end of the block as BlockSize reports it, not at the size
    // that was requested, so BufferUsed and BufferCapacity agree on where it lives.
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) + BlockSize(text) - 4);
}

std::size_t BufferCapacity(char16_t* text)
{
    // This is the number of units that fit before the count: a 164-byte block gives (164 - 4) / 2
    // = 80.
    return (BlockSize(text) - 4) / 2;
}

StringRecord* NewBufferString(Context* ctx, char16_t* text, std::uint32_t length)
{
    auto* s = static_cast<StringRecord*>(HeapAlloc(ctx, sizeof(StringRecord)));
    s->flags = kStringBuffer;
    s->length = length;
    s->text = text;
    s->props = nullptr;
    return s;
}

} // namespace

Value ConcatStrings(Context* ctx, const StringRecord* l, const StringRecord* r)
{
    const std::uint64_t length = std::uint64_t(l->length) + r->length;
    if (length > kMaxStringLength)
        RaiseError(ctx, "Out of memory");
    const auto n = static_cast<std::uint32_t>(length);
    // The fast path requires l to end exactly at the used count; otherwise a longer string already
    // occupies the buffer past l. Example: l has 40 units, used 40, capacity 80, and r has 10
    // units. r goes to units 40..49, used becomes 50, and a new record of length 50 shares the
    // buffer. A second concat onto the same l then sees used 50, not 40, and copies.
    if ((l->flags & kStringBuffer) && BufferUsed(l->text) == l->length && BufferCapacity(l->text) >= n) {
        // r's text is l's buffer at most up to l's length: nothing it reads is
        // written here.
        std::memcpy(l->text + l->length, r->text, std::size_t(r->length) * 2);
        BufferUsed(l->text) = n;
        return Value::String(NewBufferString(ctx, l->text, n));
    }
    // Short results get an inline copy with no spare room.
    if (n < kBufferThreshold) {
        StringRecord* s = NewStringOfLength(ctx, n);
        std::memcpy(s->text, l->text, std::size_t(l->length) * 2);
        std::memcpy(s->text + l->length, r->text, std::size_t(r->length) * 2);
        return Value::String(s);
    }
    // The buffer holds twice the result length, capped at the limit, plus 4 bytes for the used
    // count: n = 40 gives room 80 and a 164-byte block.
    const std::size_t room = std::min<std::size_t>(std::size_t(n) * 2, kMaxStringLength);
    auto* text = static_cast<char16_t*>(HeapAlloc(ctx, room * 2 + 4));
    std::memcpy(text, l->text, std::size_t(l->length) * 2);
    std::memcpy(text + l->length, r->text, std::size_t(r->length) * 2);
    BufferUsed(text) = n;
    return Value::String(NewBufferString(ctx, text, n));
}

void OwnStringText(Context* ctx, StringRecord* s)
{
    // Only buffer text can be shared, so every other layout is left as it is.
    if (!(s->flags & kStringBuffer))
        return;
    // At least 2 bytes are allocated, so even an empty string gets a block. The new block is
    // separate from the record, and kStringInlineText stays clear.
    auto* text = static_cast<char16_t*>(HeapAlloc(ctx, std::max<std::size_t>(std::size_t(s->length) * 2, 2)));
    std::memcpy(text, s->text, std::size_t(s->length) * 2);
    s->text = text;
    s->flags &= ~kStringBuffer;
}

void ResizeStringInPlace(Context* ctx, StringRecord* s, std::uint32_t length, char16_t fill)
{
    if (length > kMaxStringLength)
        RaiseError(ctx, "Out of memory");
    OwnStringText(ctx, s);
    // Capacity is what the current block already holds: for inline text, the record's block minus
    // the record; otherwise the whole text block.
    std::size_t capacity = (s->flags & kStringInlineText) ? (BlockSize(s) - sizeof(StringRecord)) / 2
                                                           : BlockSize(s->text) / 2;
    if (length > capacity) {
        // Growth is at least double: an inline string with capacity 10 resized to 15 gets max(15,
        // 20) = 20 units, a 40-byte block.
        std::size_t grown = std::min<std::size_t>(std::max<std::size_t>(length, capacity * 2), kMaxStringLength);
        auto* text = static_cast<char16_t*>(HeapAlloc(ctx, grown * 2));
        std::memcpy(text, s->text, std::size_t(s->length) * 2);
        if (!(s->flags & kStringInlineText))
            HeapFree(ctx, s->text);
        s->text = text;
        s->flags &= ~kStringInlineText;
    }
    // Only units past the old length are filled. Shrinking just lowers length and keeps the block.
    for (std::uint32_t i = s->length; i < length; ++i)
        s->text[i] = fill;
    s->length = length;
}

} // namespace zelph

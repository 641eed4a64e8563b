// concat, pop, push, reverse, shift, slice, splice and unshift.
#include "script/builtins/array_methods.h"

#include "script/builtins/class_util.h"
#include "script/vm/array.h"
#include "script/vm/native_class.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace zelph {
namespace {

constexpr std::int64_t kMaxLength = std::numeric_limits<std::int64_t>::max();
// push stores nothing once the length has reached this (or is negative).
constexpr std::int64_t kPushLimit = 4294967295;

// The length as positions are computed from it: a negative length counts as 0.
std::int64_t Extent(const ArrayRecord* a)
{
    return a->length > 0 ? a->length : 0;
}

// A position argument: negative counts from the end, and is 0 when still
// negative; not an integer argument: the fallback.
std::int64_t Position(const Value* args, std::int64_t i, std::int64_t length, std::int64_t fallback)
{
    std::optional<std::int64_t> given = IntegerArg(args, i);
    if (!given)
        return fallback;
    std::int64_t p = *given;
    if (p < 0)
        p += length;
    return p < 0 ? 0 : p;
}

// Index plus delta, wrapping instead of overflowing (only elements stored past
// the length can get that far).
std::int64_t Moved(std::int64_t index, std::int64_t delta)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(index) + static_cast<std::uint64_t>(delta));
}

// Stores every element of `from` whose index is in [begin, end) into `to`, at
// its index - begin + at, in index order.
void CopyRange(Context* ctx, ArrayRecord* from, std::int64_t begin, std::int64_t end, ArrayRecord* to, std::int64_t at)
{
    for (const ArrayElement& e : ArrayElementsByIndex(from))
        if (e.index >= begin && e.index < end)
            ArraySet(ctx, to, e.value, e.index - begin + at);
}

} // namespace

void RemoveElements(Context* ctx, ArrayRecord* a, const std::vector<ArrayElement>& byIndex)
{
    for (auto e = byIndex.rbegin(); e != byIndex.rend(); ++e)
        ArrayRemove(ctx, a, e->index);
}

namespace {

// Gives every element the index `to` maps its index to (one to one over the
// elements). The elements are stored again in the order in which the table's
// chains held them, as a renumbering does, so the order in which sort gathers
// them stays that of a renumbered table. The table keeps its size: nothing is
// allocated between the removals and the stores.
template <typename Fn>
void Rekey(Context* ctx, ArrayRecord* a, Fn to)
{
    std::vector<ArrayElement> elements = ArrayElementsInChainOrder(a);
    RemoveElements(ctx, a, ArrayElementsByIndex(a));
    for (const ArrayElement& e : elements)
        ArraySet(ctx, a, e.value, to(e.index));
}

} // namespace

// A new array: the receiver's elements, then each argument: an array adds its
// elements behind the running length and its length to it; anything else is one
// element. Arguments that would take the length past 2^63 - 1 end the list.
Value ArrayConcat(Context* ctx, ArrayRecord* a, const Value* args)
{
    ArrayRecord* result = NewArray(ctx);
    std::int64_t length = Extent(a);
    CopyRange(ctx, a, 0, length, result, 0);
    for (std::int64_t i = 0; i < ArgCount(args); ++i) {
        const Value& item = Arg(args, i);
        if (item.tag == kArray) {
            std::int64_t more = Extent(item.a);
            if (more > kMaxLength - length)
                break;
            CopyRange(ctx, item.a, 0, more, result, length);
            length += more;
        } else {
            if (length == kMaxLength)
                break;
            ArraySet(ctx, result, item, length);
            ++length;
        }
    }
    result->length = length;
    return Value::Array(result);
}

// The last element (undefined when absent), removed; the length shrinks by one.
// An empty array (or a negative length) gives undefined and stays as it is.
Value ArrayPop(Context* ctx, ArrayRecord* a)
{
    if (a->length <= 0)
        return Value();
    std::int64_t last = a->length - 1;
    Value* element = ArrayGet(a, last);
    Value v = element ? *element : Value();
    ArrayRemove(ctx, a, last);
    a->length = last;
    return v;
}

// Stores the arguments at the end, one by one, while the length is below
// 4294967295; the length that results.
Value ArrayPush(Context* ctx, ArrayRecord* a, const Value* args)
{
    for (std::int64_t i = 0; i < ArgCount(args); ++i) {
        if (a->length < 0 || a->length >= kPushLimit)
            break;
        ArraySet(ctx, a, Arg(args, i), a->length);
        ++a->length;
    }
    return Value::Integer(a->length);
}

// The element at i moves to length - 1 - i. Elements stored outside 0 to
// length - 1 stay where they are.
Value ArrayReverse(Context* ctx, ArrayRecord* a)
{
    const std::int64_t length = Extent(a);
    if (length > 0)
        Rekey(ctx, a, [length](std::int64_t i) { return i >= 0 && i < length ? length - 1 - i : i; });
    return Value();
}

// The first element (undefined when absent), removed; every later element moves
// down by one. An empty array gives undefined and stays as it is.
Value ArrayShift(Context* ctx, ArrayRecord* a)
{
    if (a->length <= 0)
        return Value();
    Value* element = ArrayGet(a, 0);
    Value v = element ? *element : Value();
    ArrayDeleteShift(ctx, a, 0);
    return v;
}

// slice(start, end): the elements from start up to end as a new array of length
// end - start (which the receiver's length does not limit).
Value ArraySlice(Context* ctx, ArrayRecord* a, const Value* args)
{
    const std::int64_t length = Extent(a);
    std::int64_t start = Position(args, 0, length, 0);
    std::int64_t end = IntegerArg(args, 1).value_or(length);
    if (end < 0 && (end += length) < 0)
        end = start;
    if (end < start)
        std::swap(start, end);
    ArrayRecord* result = NewArray(ctx, end - start);
    CopyRange(ctx, a, start, end, result, 0);
    return Value::Array(result);
}

// splice(start, count, items...): removes count elements at start (to the end
// without an integer count), moves the later elements to make room for the
// items, stores them, and gives the removed elements as a new array. A start
// at or past the end removes nothing and sets the length to start (plus the
// items). When the length would pass 2^63 - 1 nothing changes and the result is
// an empty array.
Value ArraySplice(Context* ctx, ArrayRecord* a, const Value* args)
{
    const std::int64_t length = Extent(a);
    const std::int64_t start = Position(args, 0, length, 0);
    std::int64_t count = IntegerArg(args, 1).value_or(kMaxLength);
    if (count < 0)
        count = 0;
    std::int64_t newLength;
    if (start < length) {
        if (count > length - start)
            count = length - start;
        newLength = length - count;
    } else {
        count = 0;
        newLength = start;
    }
    const std::int64_t inserted = ArgCount(args) > 2 ? ArgCount(args) - 2 : 0;
    if (newLength > kMaxLength - inserted)
        return Value::Array(NewArray(ctx));

    ArrayRecord* removed = NewArray(ctx, count);
    const std::int64_t end = start + count;
    if (count > 0) {
        CopyRange(ctx, a, start, end, removed, 0);
        std::vector<ArrayElement> inRange = ArrayElementsByIndex(a);
        std::erase_if(inRange, [start, end](const ArrayElement& e) { return e.index < start || e.index >= end; });
        RemoveElements(ctx, a, inRange);
    }
    const std::int64_t delta = inserted - count;
    if (delta != 0)
        Rekey(ctx, a, [end, delta](std::int64_t i) { return i >= end ? Moved(i, delta) : i; });
    for (std::int64_t i = 0; i < inserted; ++i)
        ArraySet(ctx, a, Arg(args, 2 + i), start + i);
    a->length = newLength + inserted;
    return Value::Array(removed);
}

// Moves every element up by the argument count and stores the arguments at 0,
// 1, ... in reverse order (the last at 0); the new length. A negative length
// counts as 0. When an index or the length would pass 2^63 - 1 nothing changes.
Value ArrayUnshift(Context* ctx, ArrayRecord* a, const Value* args)
{
    const std::int64_t n = ArgCount(args);
    if (n <= 0)
        return Value::Integer(a->length);
    std::int64_t highest = Extent(a) - 1;
    ForEachElement(a, [&highest](const ArrayElement& e) {
        if (e.index > highest)
            highest = e.index;
    });
    if (highest > kMaxLength - 1 - n)
        return Value::Integer(a->length);
    if (a->length < 0)
        a->length = 0;
    ArrayRenumber(ctx, a, n);
    for (std::int64_t i = 0; i < n; ++i)
        ArraySet(ctx, a, Arg(args, n - 1 - i), i);
    return Value::Integer(a->length);
}

} // namespace zelph

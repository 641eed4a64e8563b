#include "script/vm/array.h"

#include "script/vm/context.h"
#include "script/vm/heap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zelph {
namespace {

using array_detail::Probe;
using array_detail::Slot;

constexpr std::uint32_t kFirstCapacity = 8;

// A table whose entries are not yet cleared.
ElementTable* AllocTable(Context* ctx, std::uint32_t capacity)
{
    auto* t = static_cast<ElementTable*>(HeapAlloc(ctx, sizeof(ElementTable) + std::size_t(capacity) * sizeof(ArrayElement)));
    t->capacity = capacity;
    t->count = 0;
    t->nextSeq = 1;
    return t;
}

ElementTable* NewTable(Context* ctx, std::uint32_t capacity)
{
    ElementTable* t = AllocTable(ctx, capacity);
    std::memset(static_cast<void*>(t->Entries()), 0, std::size_t(capacity) * sizeof(ArrayElement));
    return t;
}

void PutNew(ElementTable* t, const ArrayElement& element)
{
    t->Entries()[Probe(t, element.index)] = element;
    ++t->count;
}

// The table at twice the capacity. An element in its own slot below the old
// capacity keeps that slot (indices below the capacity are their own slots),
// so the old entries are copied as they stand and only the others are placed
// again.
ElementTable* Grown(Context* ctx, ElementTable* t)
{
    const std::uint32_t old = t->capacity;
    ElementTable* bigger = AllocTable(ctx, old * 2);
    bigger->nextSeq = t->nextSeq;
    bigger->count = t->count;
    ArrayElement* e = bigger->Entries();
    std::memcpy(static_cast<void*>(e), t->Entries(), std::size_t(old) * sizeof(ArrayElement));
    std::memset(static_cast<void*>(e + old), 0, std::size_t(old) * sizeof(ArrayElement));
    std::vector<ArrayElement> moved;
    for (std::uint32_t i = 0; i < old; ++i) {
        if (e[i].seq && e[i].index != static_cast<std::int64_t>(i)) {
            moved.push_back(e[i]);
            e[i].seq = 0;
        }
    }
    bigger->count -= static_cast<std::uint32_t>(moved.size());
    for (const ArrayElement& m : moved)
        PutNew(bigger, m);
    return bigger;
}

// A table with room for `count` elements at a load of at most 3/4.
std::uint32_t CapacityFor(std::uint32_t count)
{
    std::uint32_t capacity = kFirstCapacity;
    while (count > capacity / 4 * 3)
        capacity *= 2;
    return capacity;
}

bool ChainOrder(const ArrayElement& a, const ArrayElement& b)
{
    std::uint64_t ca = static_cast<std::uint64_t>(a.index) % kArrayChains;
    std::uint64_t cb = static_cast<std::uint64_t>(b.index) % kArrayChains;
    return ca != cb ? ca < cb : a.seq > b.seq;
}

// Rebuilds the table from elements given in the old chain order, numbering them
// as chains rebuilt by pushing each element on the head of its new chain.
void Rebuild(Context* ctx, ArrayRecord* a, std::vector<ArrayElement>& elements)
{
    if (elements.empty()) {
        HeapFree(ctx, a->table);
        a->table = nullptr;
        return;
    }
    ElementTable* t = NewTable(ctx, CapacityFor(static_cast<std::uint32_t>(elements.size())));
    for (ArrayElement& e : elements) {
        e.seq = t->nextSeq++;
        PutNew(t, e);
    }
    HeapFree(ctx, a->table);
    a->table = t;
}

} // namespace

ArrayRecord* NewArray(Context* ctx, std::int64_t length)
{
    auto* a = static_cast<ArrayRecord*>(HeapAlloc(ctx, sizeof(ArrayRecord)));
    *a = {length, nullptr, nullptr};
    return a;
}

void ArraySet(Context* ctx, ArrayRecord* a, const Value& v, std::int64_t index)
{
    Value value = v;  // v may live in the table, which can move
    ElementTable* t = a->table;
    if (!t) {
        t = a->table = NewTable(ctx, kFirstCapacity);
    } else {
        ArrayElement& e = t->Entries()[Probe(t, index)];
        if (e.seq) {
            e.value = value;
            return;
        }
        if (t->count + 1 <= t->capacity / 4 * 3) {
            e = {index, t->nextSeq++, value};
            ++t->count;
            return;
        }
        ElementTable* bigger = Grown(ctx, t);
        HeapFree(ctx, t);
        t = a->table = bigger;
    }
    PutNew(t, {index, t->nextSeq++, value});
}

void ArrayRemove(Context*, ArrayRecord* a, std::int64_t index)
{
    ElementTable* t = a->table;
    if (!t)
        return;
    ArrayElement* e = t->Entries();
    std::uint32_t mask = t->capacity - 1;
    std::uint32_t i = Probe(t, index);
    if (!e[i].seq)
        return;
    // Backward-shift deletion keeps every probe sequence unbroken.
    for (std::uint32_t j = (i + 1) & mask; e[j].seq; j = (j + 1) & mask) {
        std::uint32_t home = Slot(t, e[j].index);
        bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
        if (movable) {
            e[i] = e[j];
            i = j;
        }
    }
    e[i].seq = 0;
    --t->count;
}

void ArrayDeleteShift(Context* ctx, ArrayRecord* a, std::int64_t index)
{
    if (index >= a->length)
        return;
    if (index < 0) {
        // Below the elements that shift: only this one goes. (Renumbering
        // would move element 0 to -1 and shorten the array.)
        ArrayRemove(ctx, a, index);
        return;
    }
    std::vector<ArrayElement> elements = ArrayElementsInChainOrder(a);
    std::erase_if(elements, [index](const ArrayElement& e) { return e.index == index; });
    for (ArrayElement& e : elements)
        if (e.index > index)
            --e.index;
    Rebuild(ctx, a, elements);
    --a->length;
}

void ArrayRenumber(Context* ctx, ArrayRecord* a, std::int64_t delta)
{
    std::vector<ArrayElement> elements = ArrayElementsInChainOrder(a);
    for (ArrayElement& e : elements)
        e.index = static_cast<std::int64_t>(static_cast<std::uint64_t>(e.index) + static_cast<std::uint64_t>(delta));
    Rebuild(ctx, a, elements);
    a->length = static_cast<std::int64_t>(static_cast<std::uint64_t>(a->length) + static_cast<std::uint64_t>(delta));
}

std::uint32_t ArrayElementCount(const ArrayRecord* a)
{
    return a->table ? a->table->count : 0;
}

std::vector<ArrayElement> ArrayElementsInChainOrder(const ArrayRecord* a)
{
    std::vector<ArrayElement> elements;
    ForEachElement(const_cast<ArrayRecord*>(a), [&](const ArrayElement& e) { elements.push_back(e); });
    std::sort(elements.begin(), elements.end(), ChainOrder);
    return elements;
}

std::vector<ArrayElement> ArrayElementsByIndex(const ArrayRecord* a)
{
    std::vector<ArrayElement> elements;
    ForEachElement(const_cast<ArrayRecord*>(a), [&](const ArrayElement& e) { elements.push_back(e); });
    std::sort(elements.begin(), elements.end(),
              [](const ArrayElement& x, const ArrayElement& y) { return x.index < y.index; });
    return elements;
}

void* ElementTableBlock(ArrayRecord* a)
{
    return a->table;
}

} // namespace zelph

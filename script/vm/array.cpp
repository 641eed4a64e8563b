#include "script/vm/array.h"

#include "script/vm/context.h"
#include "script/vm/heap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace zelph {
namespace {

using array_detail::DenseSeqs;
using array_detail::Probe;
using array_detail::Slot;

constexpr std::uint32_t kFirstCapacity = 8;      // of a hash table
constexpr std::uint32_t kFirstDense = 8;         // of a dense part
constexpr std::uint32_t kMaxDense = 1u << 30;    // indices from here on are always hashed

// A table whose entries are not yet cleared.
ElementTable* AllocTable(Context* ctx, std::uint32_t capacity)
{
    auto* t = static_cast<ElementTable*>(HeapAlloc(ctx, sizeof(ElementTable) + std::size_t(capacity) * sizeof(ArrayElement)));
    t->capacity = capacity;
    t->count = 0;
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

// A table holding exactly these elements (null for none).
ElementTable* TableOf(Context* ctx, const std::vector<ArrayElement>& elements)
{
    if (elements.empty())
        return nullptr;
    ElementTable* t = NewTable(ctx, CapacityFor(static_cast<std::uint32_t>(elements.size())));
    for (const ArrayElement& e : elements)
        PutNew(t, e);
    return t;
}

// A dense part of `capacity` absent elements.
Value* NewDense(Context* ctx, std::uint32_t capacity)
{
    auto* dense = static_cast<Value*>(HeapAlloc(ctx, std::size_t(capacity) * (sizeof(Value) + sizeof(std::uint64_t))));
    for (std::uint32_t i = 0; i < capacity; ++i)
        dense[i].tag = kNoElement;
    return dense;
}

// Counts of the indices 0 to kMaxDense - 1 by bit width: counts[0] for index 0,
// counts[b] for 2^(b-1) <= index < 2^b.
struct WidthCounts {
    std::uint32_t counts[32] = {};
    void Add(std::int64_t index)
    {
        if (index >= 0 && index < kMaxDense)
            ++counts[std::bit_width(static_cast<std::uint64_t>(index))];
    }
    // The largest power of two n above `from` such that more than n/2 of the
    // indices below n are in use, given `below` of them below `from` (a power
    // of two or 0); `from` itself when there is none.
    std::uint32_t DenseCapacity(std::uint32_t from, std::uint64_t below) const
    {
        std::uint32_t best = from;
        std::uint64_t total = below;
        for (int b = from ? std::bit_width(from) : 0; b <= 30; ++b) {
            total += counts[b];
            std::uint32_t n = 1u << b;
            if (total > n / 2)
                best = n;
        }
        return best && best < kFirstDense ? kFirstDense : best;
    }
};

// Widens the dense part to `capacity` and moves the table's elements below it
// in. Everything is allocated before anything changes.
void GrowDense(Context* ctx, ArrayRecord* a, std::uint32_t capacity)
{
    std::vector<ArrayElement> moving, staying;
    if (ElementTable* t = a->table) {
        ArrayElement* e = t->Entries();
        for (std::uint32_t i = 0; i < t->capacity; ++i)
            if (e[i].seq)
                (static_cast<std::uint64_t>(e[i].index) < capacity ? moving : staying).push_back(e[i]);
    }
    Value* dense = NewDense(ctx, capacity);
    ElementTable* table = moving.empty() ? a->table : TableOf(ctx, staying);
    auto* seqs = reinterpret_cast<std::uint64_t*>(dense + capacity);
    std::copy(a->dense, a->dense + a->denseCapacity, dense);
    std::copy(DenseSeqs(a), DenseSeqs(a) + a->denseCapacity, seqs);
    for (const ArrayElement& e : moving) {
        dense[e.index] = e.value;
        seqs[e.index] = e.seq;
    }
    if (table != a->table)
        HeapFree(ctx, a->table);
    HeapFree(ctx, a->dense);
    a->dense = dense;
    a->denseCapacity = capacity;
    a->denseCount += static_cast<std::uint32_t>(moving.size());
    a->table = table;
}

// The dense capacity the table's elements and one more index call for.
std::uint32_t WantedDense(const ArrayRecord* a, std::int64_t index)
{
    WidthCounts widths;
    widths.Add(index);
    ElementTable* t = a->table;
    ArrayElement* e = t->Entries();
    for (std::uint32_t i = 0; i < t->capacity; ++i)
        if (e[i].seq)
            widths.Add(e[i].index);
    return widths.DenseCapacity(a->denseCapacity, a->denseCount);
}

bool ChainOrder(const ArrayElement& a, const ArrayElement& b)
{
    std::uint64_t ca = static_cast<std::uint64_t>(a.index) % kArrayChains;
    std::uint64_t cb = static_cast<std::uint64_t>(b.index) % kArrayChains;
    return ca != cb ? ca < cb : a.seq > b.seq;
}

// Rebuilds the elements from a list in the old chain order, numbering them as
// chains rebuilt by pushing each element on the head of its new chain.
void Rebuild(Context* ctx, ArrayRecord* a, std::vector<ArrayElement>& elements)
{
    WidthCounts widths;
    for (const ArrayElement& e : elements)
        widths.Add(e.index);
    const std::uint32_t capacity = widths.DenseCapacity(0, 0);
    std::uint64_t seq = 1;
    std::vector<ArrayElement> hashed;
    for (ArrayElement& e : elements) {
        e.seq = seq++;
        if (static_cast<std::uint64_t>(e.index) >= capacity)
            hashed.push_back(e);
    }
    Value* dense = capacity ? NewDense(ctx, capacity) : nullptr;
    ElementTable* table = TableOf(ctx, hashed);
    auto* seqs = reinterpret_cast<std::uint64_t*>(dense + capacity);
    for (const ArrayElement& e : elements) {
        if (static_cast<std::uint64_t>(e.index) < capacity) {
            dense[e.index] = e.value;
            seqs[e.index] = e.seq;
        }
    }
    HeapFree(ctx, a->dense);
    HeapFree(ctx, a->table);
    a->dense = dense;
    a->denseCapacity = capacity;
    a->denseCount = static_cast<std::uint32_t>(elements.size() - hashed.size());
    a->table = table;
    a->nextSeq = seq;
}

} // namespace

ArrayRecord* NewArray(Context* ctx, std::int64_t length)
{
    auto* a = static_cast<ArrayRecord*>(HeapAlloc(ctx, sizeof(ArrayRecord)));
    *a = {length, nullptr, 0, 0, nullptr, nullptr, 1};
    return a;
}

void ArraySet(Context* ctx, ArrayRecord* a, const Value& v, std::int64_t index)
{
    const Value value = v;  // v may live in the elements, which can move
    const auto u = static_cast<std::uint64_t>(index);
    for (;;) {
        if (u < a->denseCapacity) {
            Value& slot = a->dense[u];
            if (slot.tag == kNoElement) {
                DenseSeqs(a)[u] = a->nextSeq++;
                ++a->denseCount;
            }
            slot = value;
            return;
        }
        // Just past a dense part that is at least half full: widen it.
        const std::uint32_t next = a->denseCapacity ? a->denseCapacity * 2 : kFirstDense;
        if (u < next && next <= kMaxDense && a->denseCount >= a->denseCapacity / 2) {
            GrowDense(ctx, a, next);
            continue;
        }
        ElementTable* t = a->table;
        if (!t) {
            t = a->table = NewTable(ctx, kFirstCapacity);
            PutNew(t, {index, a->nextSeq++, value});
            return;
        }
        ArrayElement& e = t->Entries()[Probe(t, index)];
        if (e.seq) {
            e.value = value;
            return;
        }
        if (t->count + 1 <= t->capacity / 4 * 3) {
            e = {index, a->nextSeq++, value};
            ++t->count;
            return;
        }
        // The table is full: the dense part may take over some of it instead.
        if (std::uint32_t wanted = WantedDense(a, index); wanted > a->denseCapacity) {
            GrowDense(ctx, a, wanted);
            continue;
        }
        ElementTable* bigger = Grown(ctx, t);
        HeapFree(ctx, t);
        a->table = bigger;
        PutNew(bigger, {index, a->nextSeq++, value});
        return;
    }
}

void ArrayRemove(Context*, ArrayRecord* a, std::int64_t index)
{
    if (static_cast<std::uint64_t>(index) < a->denseCapacity) {
        if (a->dense[index].tag != kNoElement) {
            a->dense[index].tag = kNoElement;
            --a->denseCount;
        }
        return;
    }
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
    return a->denseCount + (a->table ? a->table->count : 0);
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
    // The hashed elements sorted, with the dense part (already in order) in
    // its place among them: after the negative indices.
    std::vector<ArrayElement> hashed;
    if (ElementTable* t = a->table) {
        ArrayElement* e = t->Entries();
        for (std::uint32_t i = 0; i < t->capacity; ++i)
            if (e[i].seq)
                hashed.push_back(e[i]);
    }
    std::sort(hashed.begin(), hashed.end(),
              [](const ArrayElement& x, const ArrayElement& y) { return x.index < y.index; });
    auto firstNonNegative = std::partition_point(hashed.begin(), hashed.end(),
                                                 [](const ArrayElement& e) { return e.index < 0; });
    std::vector<ArrayElement> elements;
    elements.reserve(hashed.size() + a->denseCount);
    elements.insert(elements.end(), hashed.begin(), firstNonNegative);
    if (a->dense) {
        const std::uint64_t* seqs = DenseSeqs(const_cast<ArrayRecord*>(a));
        for (std::uint32_t i = 0; i < a->denseCapacity; ++i)
            if (a->dense[i].tag != kNoElement)
                elements.push_back({i, seqs[i], a->dense[i]});
    }
    elements.insert(elements.end(), firstNonNegative, hashed.end());
    return elements;
}

void* ElementTableBlock(ArrayRecord* a)
{
    return a->table;
}

void* DenseBlock(ArrayRecord* a)
{
    return a->dense;
}

} // namespace zelph

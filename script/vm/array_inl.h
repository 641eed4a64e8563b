// Element storage layout, shared with the inline lookup and the collector's walk.
#pragma once

#include <bit>

namespace zelph {

struct ElementTable {
    std::uint32_t capacity;   // a power of two
    std::uint32_t count;
    ArrayElement* Entries() { return reinterpret_cast<ArrayElement*>(this + 1); }
};

namespace array_detail {

// The sequence numbers of the dense part follow its values.
inline std::uint64_t* DenseSeqs(ArrayRecord* a)
{
    return reinterpret_cast<std::uint64_t*>(a->dense + a->denseCapacity);
}

// Indices below the capacity keep their order in the table; beyond it, each run
// of `capacity` indices starts at a slot scattered by a multiplicative hash of
// the run's number.
inline std::uint32_t Slot(const ElementTable* t, std::int64_t index)
{
    const int bits = std::countr_zero(t->capacity);
    const std::uint64_t i = static_cast<std::uint64_t>(index);
    const std::uint64_t run = i >> bits;
    const std::uint64_t offset = run ? (run * 0x9E3779B97F4A7C15ull) >> (64 - bits) : 0;
    return static_cast<std::uint32_t>((i + offset) & (t->capacity - 1));
}

// Position of index in the table, or of the empty entry where it would go.
inline std::uint32_t Probe(const ElementTable* t, std::int64_t index)
{
    const ArrayElement* e = const_cast<ElementTable*>(t)->Entries();
    std::uint32_t mask = t->capacity - 1;
    std::uint32_t i = Slot(t, index);
    while (e[i].seq && e[i].index != index)
        i = (i + 1) & mask;
    return i;
}

} // namespace array_detail

inline Value* ArrayGet(ArrayRecord* a, std::int64_t index)
{
    if (static_cast<std::uint64_t>(index) < a->denseCapacity) {
        Value* v = a->dense + index;
        return v->tag != kNoElement ? v : nullptr;
    }
    ElementTable* t = a->table;
    if (!t)
        return nullptr;
    ArrayElement& e = t->Entries()[array_detail::Probe(t, index)];
    return e.seq ? &e.value : nullptr;
}

template <typename Fn>
void ForEachElement(ArrayRecord* a, Fn&& fn)
{
    if (a->dense) {
        const std::uint64_t* seqs = array_detail::DenseSeqs(a);
        for (std::uint32_t i = 0; i < a->denseCapacity; ++i)
            if (a->dense[i].tag != kNoElement)
                fn(static_cast<const ArrayElement&>(ArrayElement{i, seqs[i], a->dense[i]}));
    }
    if (ElementTable* t = a->table) {
        ArrayElement* e = t->Entries();
        for (std::uint32_t i = 0; i < t->capacity; ++i)
            if (e[i].seq)
                fn(static_cast<const ArrayElement&>(e[i]));
    }
}

template <typename Fn>
void ForEachElementValue(ArrayRecord* a, Fn&& fn)
{
    for (std::uint32_t i = 0; i < a->denseCapacity; ++i)
        if (a->dense[i].tag != kNoElement)
            fn(a->dense[i]);
    if (ElementTable* t = a->table) {
        ArrayElement* e = t->Entries();
        for (std::uint32_t i = 0; i < t->capacity; ++i)
            if (e[i].seq)
                fn(e[i].value);
    }
}

} // namespace zelph

// Arrays: a 64-bit length and elements keyed by 64-bit index.
//
// Elements 0 to denseCapacity - 1 live in a dense part: a plain vector of Values
// (an absent element has the tag kNoElement), followed in the same block by the
// elements' sequence numbers. Every other element lives in an open-addressing
// hash table. The dense part grows when an element is stored just past it while
// it is at least half full, and when the hash table must grow and more than half
// of the indices below some power of two are in use (the elements below it then
// move into the dense part).
//
// Where an order of the elements shows (sort gathers them "in chain order"), it
// is the order of 127 chains keyed by index mod 127, newest element first within
// a chain: every element carries the sequence number of its creation, and
// renumbering assigns new numbers in the order a rebuild of those chains would
// visit the elements.
#pragma once

#include "script/vm/value.h"

#include <cstdint>
#include <vector>

namespace zelph {

struct ElementTable;

// The tag of an absent element in the dense part; never the tag of a value.
inline constexpr std::int32_t kNoElement = -1;

struct ArrayRecord {
    std::int64_t length;
    Value* dense;                 // null while the dense part is empty
    std::uint32_t denseCapacity;
    std::uint32_t denseCount;     // present elements in the dense part
    ElementTable* table;          // the other elements; null while there are none
    ObjectRecord* props;          // null until needed
    std::uint64_t nextSeq;        // sequence number of the next new element
};

struct ArrayElement {
    std::int64_t index;
    std::uint64_t seq;     // 0: empty table entry
    Value value;
};

ArrayRecord* NewArray(Context* ctx, std::int64_t length = 0);

// The element at index, or null when there is none. The pointer is valid until
// the array's elements next change. (Inline, in array_inl.h.)
Value* ArrayGet(ArrayRecord* a, std::int64_t index);
// Stores a copy of v at index; the length is not changed.
void ArraySet(Context* ctx, ArrayRecord* a, const Value& v, std::int64_t index);
// Removes the element at index; nothing else changes.
void ArrayRemove(Context* ctx, ArrayRecord* a, std::int64_t index);
// With 0 <= index < length: removes the element at index, moves every later
// element down by one and shortens the length by one. A negative index only
// removes its element.
void ArrayDeleteShift(Context* ctx, ArrayRecord* a, std::int64_t index);
// Adds delta to every index and to the length.
void ArrayRenumber(Context* ctx, ArrayRecord* a, std::int64_t delta);

std::uint32_t ArrayElementCount(const ArrayRecord* a);
// Copies of the elements in chain order (chain 0 to 126, newest first).
std::vector<ArrayElement> ArrayElementsInChainOrder(const ArrayRecord* a);
// Copies of the elements in ascending index order.
std::vector<ArrayElement> ArrayElementsByIndex(const ArrayRecord* a);

// Every element (index, sequence number, value), in no order a script can see.
template <typename Fn>
void ForEachElement(ArrayRecord* a, Fn&& fn);

// For the collector: the blocks that hold the elements, and every element value.
void* ElementTableBlock(ArrayRecord* a);
void* DenseBlock(ArrayRecord* a);
template <typename Fn>
void ForEachElementValue(ArrayRecord* a, Fn&& fn);

} // namespace zelph

#include "script/vm/array_inl.h"

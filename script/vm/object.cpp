#include "script/vm/object.h"

#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/heap.h"
#include "script/vm/string_hash.h"
#include "script/vm/string_record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace zelph {

// The name index: 128 chains of entries, newest first, with a count per chain.
// Entries live in the same heap block after the header, recycled through a free
// chain. An entry names its slot by the slot's Atom (names are the Atoms' names).
// The chains link both ways, so that an entry the slot lookup finds leaves its
// chain without a walk along it.
struct NameEntry {
    std::int32_t next;
    std::int32_t prev;  // -1 at the head of its chain
    std::uint32_t slot;
    std::uint32_t atom;
};

struct NameIndex {
    std::int32_t heads[kNameIndexBuckets];
    std::uint32_t counts[kNameIndexBuckets];
    std::uint32_t capacity;
    std::uint32_t used;       // entries ever handed out
    std::int32_t freeEntry;   // recycled entries, -1 when none
    // Where the last enumeration step stopped: the entry at position cursorN
    // of the enumeration order (bucket and entry), so that the next step walks
    // on from there. cursorN is -1 when unset; every change of the chains unsets it.
    std::int32_t cursorBucket;
    std::int32_t cursorEntry;
    std::int64_t cursorN;
};

// The slot lookup: open addressing with linear probing, at most half full; a
// cell holds a slot number, keyed by that slot's Atom, and the slot's entry in
// the name index. Beside the table, the count of unnamed slots (deleted, or
// made by position without a name) and a bound above which there is none, so
// that a new name finds the slot the scan would reuse (the last unnamed one)
// without scanning every slot.
struct SlotLookup {
    std::uint32_t mask;       // table entries - 1
    std::uint32_t named;      // entries in use
    std::uint32_t holes;      // unnamed slots
    std::uint32_t holeBound;  // no unnamed slot lies above this one
};

namespace {

NameEntry* Entries(NameIndex* index)
{
    return reinterpret_cast<NameEntry*>(index + 1);
}

std::uint32_t Bucket(Context* ctx, Atom atom)
{
    return ctx->atoms.Hash(atom) & (kNameIndexBuckets - 1);
}

NameIndex* NewIndex(Context* ctx, std::uint32_t capacity)
{
    auto* index = static_cast<NameIndex*>(HeapAlloc(ctx, sizeof(NameIndex) + capacity * sizeof(NameEntry)));
    std::memset(index->heads, 0xFF, sizeof index->heads);
    std::memset(index->counts, 0, sizeof index->counts);
    index->capacity = static_cast<std::uint32_t>((BlockSize(index) - sizeof(NameIndex)) / sizeof(NameEntry));
    index->used = 0;
    index->freeEntry = -1;
    index->cursorBucket = 0;
    index->cursorEntry = -1;
    index->cursorN = -1;
    return index;
}

// A table position: the slot, or kEmptyEntry; and the slot's name-index entry,
// or -1 while the object has no index.
struct LookupCell {
    std::int32_t slot;
    std::int32_t entry;
};
constexpr std::int32_t kEmptyEntry = -1;

LookupCell* Table(SlotLookup* lookup)
{
    return reinterpret_cast<LookupCell*>(lookup + 1);
}

std::uint32_t AtomHash(std::int32_t atom)
{
    std::uint32_t h = static_cast<std::uint32_t>(atom) * 0x9E3779B1u;
    return h ^ (h >> 15);
}

// The table position that holds the Atom's slot, or the empty one where its
// probe ends.
std::uint32_t LookupPosition(const ObjectRecord* o, std::int32_t atom)
{
    SlotLookup* lookup = o->lookup;
    const LookupCell* table = Table(lookup);
    for (std::uint32_t i = AtomHash(atom) & lookup->mask;; i = (i + 1) & lookup->mask) {
        std::int32_t slot = table[i].slot;
        if (slot == kEmptyEntry || o->slots[slot].atom == atom)
            return i;
    }
}

// The own slot of the Atom by the lookup, or -1.
std::int64_t LookupSlot(const ObjectRecord* o, std::int32_t atom)
{
    return Table(o->lookup)[LookupPosition(o, atom)].slot;
}

// Enters a named slot whose Atom the table does not hold yet (there is room:
// see ReserveLookup).
void LookupInsert(ObjectRecord* o, std::uint32_t slot)
{
    Table(o->lookup)[LookupPosition(o, o->slots[slot].atom)] = {static_cast<std::int32_t>(slot), -1};
    ++o->lookup->named;
}

// Empties a table position, moving later entries of the probe back so that no
// probe ends early.
void LookupErase(ObjectRecord* o, std::uint32_t i)
{
    SlotLookup* lookup = o->lookup;
    LookupCell* table = Table(lookup);
    --lookup->named;
    for (std::uint32_t j = i;;) {
        table[i] = {kEmptyEntry, -1};
        for (;;) {
            j = (j + 1) & lookup->mask;
            if (table[j].slot == kEmptyEntry)
                return;
            std::uint32_t home = AtomHash(o->slots[table[j].slot].atom) & lookup->mask;
            bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays) {
                table[i] = table[j];
                i = j;
                break;
            }
        }
    }
}

// The last unnamed slot (there is one).
std::uint32_t LastHole(ObjectRecord* o)
{
    SlotLookup* lookup = o->lookup;
    std::uint32_t i = std::min(lookup->holeBound, o->slotCount - 1);
    while (o->slots[i].atom != kDeletedSlot)
        --i;
    lookup->holeBound = i;
    return i;
}

void NoteHole(ObjectRecord* o, std::uint32_t slot)
{
    SlotLookup* lookup = o->lookup;
    lookup->holeBound = lookup->holes++ ? std::max(lookup->holeBound, slot) : slot;
}

// Makes room in the lookup for one more name and one more slot, building it
// when the object reaches kSlotLookupMin slots. Allocates before the caller
// changes anything, so that running out of memory leaves the object whole.
void ReserveLookup(Context* ctx, ObjectRecord* o)
{
    SlotLookup* old = o->lookup;
    if (old ? (old->named + 1) * 2 <= old->mask + 1 : o->slotCount + 1 < kSlotLookupMin)
        return;
    std::uint32_t size = std::bit_ceil(std::max(o->slotCount + 1, kSlotLookupMin) * 2);
    auto* lookup = static_cast<SlotLookup*>(HeapAlloc(ctx, sizeof(SlotLookup) + size * sizeof(LookupCell)));
    *lookup = {size - 1, 0, 0, 0};
    std::memset(Table(lookup), 0xFF, size * sizeof(LookupCell));
    o->lookup = lookup;
    for (std::uint32_t i = 0; i < o->slotCount; ++i) {
        if (o->slots[i].atom == kDeletedSlot)
            NoteHole(o, i);
        else
            LookupInsert(o, i);
    }
    if (NameIndex* index = o->index) {
        for (int b = 0; b < kNameIndexBuckets; ++b)
            for (std::int32_t e = index->heads[b]; e >= 0; e = Entries(index)[e].next)
                Table(lookup)[LookupPosition(o, static_cast<std::int32_t>(Entries(index)[e].atom))].entry = e;
    }
    HeapFree(ctx, old);
}

void IndexEnter(Context* ctx, ObjectRecord* o, Atom atom, std::uint32_t slot)
{
    NameIndex* index = o->index;
    std::int32_t e;
    if (index->freeEntry >= 0) {
        e = index->freeEntry;
        index->freeEntry = Entries(index)[e].next;
    } else {
        if (index->used == index->capacity) {
            std::size_t bytes = sizeof(NameIndex) + std::size_t(index->capacity) * 2 * sizeof(NameEntry);
            index = static_cast<NameIndex*>(HeapRealloc(ctx, index, bytes));
            index->capacity = static_cast<std::uint32_t>((BlockSize(index) - sizeof(NameIndex)) / sizeof(NameEntry));
            o->index = index;
        }
        e = static_cast<std::int32_t>(index->used++);
    }
    std::uint32_t b = Bucket(ctx, atom);
    Entries(index)[e] = {index->heads[b], -1, slot, atom};
    if (index->heads[b] >= 0)
        Entries(index)[index->heads[b]].prev = e;
    index->heads[b] = e;
    ++index->counts[b];
    index->cursorN = -1;
    if (o->lookup)
        Table(o->lookup)[LookupPosition(o, static_cast<std::int32_t>(atom))].entry = e;
}

void IndexRemove(Context* ctx, ObjectRecord* o, Atom atom, std::uint32_t slot)
{
    NameIndex* index = o->index;
    if (!index)
        return;
    std::uint32_t b = Bucket(ctx, atom);
    std::int32_t e = o->lookup ? Table(o->lookup)[LookupPosition(o, static_cast<std::int32_t>(atom))].entry : -1;
    if (e < 0) {
        for (e = index->heads[b]; e >= 0 && Entries(index)[e].slot != slot; e = Entries(index)[e].next) {
        }
        if (e < 0)
            return;
    }
    NameEntry& entry = Entries(index)[e];
    if (entry.prev >= 0)
        Entries(index)[entry.prev].next = entry.next;
    else
        index->heads[b] = entry.next;
    if (entry.next >= 0)
        Entries(index)[entry.next].prev = entry.prev;
    entry.next = index->freeEntry;
    index->freeEntry = e;
    --index->counts[b];
    index->cursorN = -1;
}

// Built from the slots in slot order, so the newest slot heads its chain as
// later entries do.
void EnsureIndex(Context* ctx, ObjectRecord* o)
{
    if (o->index)
        return;
    o->index = NewIndex(ctx, o->slotCount > 8 ? o->slotCount : 8);
    for (std::uint32_t i = 0; i < o->slotCount; ++i)
        if (o->slots[i].atom != kDeletedSlot)
            IndexEnter(ctx, o, static_cast<Atom>(o->slots[i].atom), i);
}

// The slot of a name among the own slots, by the index; -1 when absent.
std::int64_t FindByName(Context* ctx, ObjectRecord* o, const std::string& name)
{
    EnsureIndex(ctx, o);
    std::int64_t atom = ctx->atoms.Find(name);
    if (atom < 0)
        return -1;
    if (o->lookup)
        return LookupSlot(o, static_cast<std::int32_t>(atom));
    NameIndex* index = o->index;
    for (std::int32_t e = index->heads[Bucket(ctx, static_cast<Atom>(atom))]; e >= 0; e = Entries(index)[e].next)
        if (Entries(index)[e].atom == atom)
            return Entries(index)[e].slot;
    return -1;
}

// A named slot's Atom is not among the own slots yet.
std::uint32_t AppendSlot(Context* ctx, ObjectRecord* o, std::int32_t atom, const Value& v)
{
    ReserveLookup(ctx, o);
    if (o->slotCount == o->slotCapacity) {
        std::size_t bytes = (std::size_t(o->slotCount) + 1) * sizeof(PropertySlot);
        o->slots = static_cast<PropertySlot*>(HeapRealloc(ctx, o->slots, bytes));
        o->slotCapacity = static_cast<std::uint32_t>(BlockSize(o->slots) / sizeof(PropertySlot));
    }
    std::uint32_t slot = o->slotCount++;
    o->slots[slot] = {atom, 0, v};
    if (o->lookup) {
        if (atom == kDeletedSlot)
            NoteHole(o, slot);
        else
            LookupInsert(o, slot);
    }
    return slot;
}

// Gives an unnamed slot a name no own slot has.
void NameSlot(Context* ctx, ObjectRecord* o, std::uint32_t slot, Atom atom)
{
    ReserveLookup(ctx, o);
    o->slots[slot].atom = static_cast<std::int32_t>(atom);
    if (o->lookup) {
        --o->lookup->holes;
        LookupInsert(o, slot);
    }
}

void DeleteSlot(Context* ctx, ObjectRecord* o, std::uint32_t slot)
{
    PropertySlot& s = o->slots[slot];
    if (s.atom != kDeletedSlot) {
        IndexRemove(ctx, o, static_cast<Atom>(s.atom), slot);
        if (o->lookup) {
            LookupErase(o, LookupPosition(o, s.atom));
            NoteHole(o, slot);
        }
    }
    s.atom = kDeletedSlot;
    s.value = Value();
}

} // namespace

void* NameIndexBlock(ObjectRecord* o)
{
    return o->index;
}

void* SlotLookupBlock(ObjectRecord* o)
{
    return o->lookup;
}

ObjectRecord* NewObject(Context* ctx)
{
    auto* o = static_cast<ObjectRecord*>(HeapAlloc(ctx, sizeof(ObjectRecord)));
    *o = {nullptr, 0, 0, nullptr, nullptr};
    return o;
}

PropertySlot* ObjectFindOwn(ObjectRecord* o, Atom atom)
{
    if (o->lookup) {
        std::int64_t slot = LookupSlot(o, static_cast<std::int32_t>(atom));
        return slot >= 0 ? &o->slots[slot] : nullptr;
    }
    for (std::uint32_t i = 0; i < o->slotCount; ++i)
        if (o->slots[i].atom == static_cast<std::int32_t>(atom))
            return &o->slots[i];
    return nullptr;
}

ObjectRecord* ObjectProto(ObjectRecord* o)
{
    if (o->lookup) {
        std::int64_t slot = LookupSlot(o, static_cast<std::int32_t>(kAtomProto));
        return slot >= 0 && o->slots[slot].value.tag == kObject ? o->slots[slot].value.o : nullptr;
    }
    ObjectRecord* proto = nullptr;
    for (std::uint32_t i = 0; i < o->slotCount; ++i)
        if (o->slots[i].atom == static_cast<std::int32_t>(kAtomProto) && o->slots[i].value.tag == kObject)
            proto = o->slots[i].value.o;
    return proto;
}

bool ObjectGet(Context*, ObjectRecord* o, Atom atom, Value* out)
{
    // Brent's cycle detection: a checkpoint moved at powers of two steps.
    ObjectRecord* checkpoint = o;
    std::uint64_t steps = 0, limit = 2;
    while (o) {
        ObjectRecord* proto = nullptr;
        if (o->lookup) {
            // Names are unique among the own slots: the scan would stop at the
            // name's slot, and find at most one __proto__ slot.
            std::int64_t slot = LookupSlot(o, static_cast<std::int32_t>(atom));
            if (slot >= 0) {
                *out = o->slots[slot].value;
                return true;
            }
            proto = ObjectProto(o);
        } else {
            for (std::uint32_t i = 0; i < o->slotCount; ++i) {
                const PropertySlot& s = o->slots[i];
                if (s.atom == static_cast<std::int32_t>(atom)) {
                    *out = s.value;
                    return true;
                }
                if (s.atom == static_cast<std::int32_t>(kAtomProto) && s.value.tag == kObject)
                    proto = s.value.o;
            }
        }
        o = proto;
        if (o == checkpoint)
            break;  // the chain loops
        if (++steps == limit) {
            checkpoint = o;
            limit *= 2;
            steps = 0;
        }
    }
    *out = Value();
    return false;
}

void ObjectSetOwn(Context* ctx, ObjectRecord* o, Atom atom, const Value& v)
{
    Value value = v;  // v may live in the slot array, which can move
    if (o->lookup) {
        if (PropertySlot* own = ObjectFindOwn(o, atom)) {
            own->value = value;
            return;
        }
        ReserveLookup(ctx, o);
        std::uint32_t slot;
        if (o->lookup->holes) {
            slot = LastHole(o);
            o->slots[slot].value = value;
            NameSlot(ctx, o, slot, atom);
        } else {
            slot = AppendSlot(ctx, o, static_cast<std::int32_t>(atom), value);
        }
        if (o->index)
            IndexEnter(ctx, o, atom, slot);
        return;
    }
    std::int64_t reuse = -1;
    for (std::uint32_t i = 0; i < o->slotCount; ++i) {
        PropertySlot& s = o->slots[i];
        if (s.atom == static_cast<std::int32_t>(atom)) {
            s.value = value;
            return;
        }
        if (s.atom == kDeletedSlot)
            reuse = i;
    }
    std::uint32_t slot;
    if (reuse >= 0) {
        slot = static_cast<std::uint32_t>(reuse);
        o->slots[slot] = {static_cast<std::int32_t>(atom), 0, value};
    } else {
        slot = AppendSlot(ctx, o, static_cast<std::int32_t>(atom), value);
    }
    if (o->index)
        IndexEnter(ctx, o, atom, slot);
}

void ObjectDelete(Context* ctx, ObjectRecord* o, Atom atom)
{
    if (o->lookup) {
        std::int64_t slot = LookupSlot(o, static_cast<std::int32_t>(atom));
        if (slot >= 0)
            DeleteSlot(ctx, o, static_cast<std::uint32_t>(slot));
        return;
    }
    for (std::uint32_t i = 0; i < o->slotCount; ++i) {
        if (o->slots[i].atom == static_cast<std::int32_t>(atom)) {
            DeleteSlot(ctx, o, i);
            return;
        }
    }
}

Value ObjectGetKeyed(Context* ctx, ObjectRecord* o, const Value& key)
{
    if (key.tag == kInteger) {
        if (key.i >= 0 && key.i < static_cast<std::int64_t>(o->slotCount))
            return o->slots[key.i].value;
        return Value();
    }
    if (key.tag == kString) {
        std::int64_t slot = FindByName(ctx, o, StringToAnsi(key.s));
        return slot >= 0 ? o->slots[slot].value : Value();
    }
    return Value();
}

void ObjectSetKeyed(Context* ctx, ObjectRecord* o, const Value& key, const Value& v)
{
    Value value = v;
    if (key.tag == kInteger) {
        std::int64_t k = key.i;
        if (k < 0)
            return;
        if (k >= kMaxPositionalSlots)
            RaiseError(ctx, "Out of memory");
        while (static_cast<std::int64_t>(o->slotCount) <= k)
            AppendSlot(ctx, o, kDeletedSlot, Value());
        PropertySlot& s = o->slots[k];
        s.value = value;
        if (s.atom == kDeletedSlot) {
            // A slot made or filled by position is named by its decimal text,
            // unless an own property already has that name.
            Atom atom = InternAtom(ctx, std::to_string(k));
            if (!ObjectFindOwn(o, atom)) {
                NameSlot(ctx, o, static_cast<std::uint32_t>(k), atom);
                if (o->index)
                    IndexEnter(ctx, o, atom, static_cast<std::uint32_t>(k));
            }
        }
        return;
    }
    if (key.tag == kString) {
        std::string name = StringToAnsi(key.s);
        std::int64_t slot = FindByName(ctx, o, name);
        if (slot >= 0) {
            o->slots[slot].value = value;
            return;
        }
        Atom atom = InternAtom(ctx, name);
        std::uint32_t s = AppendSlot(ctx, o, static_cast<std::int32_t>(atom), value);
        IndexEnter(ctx, o, atom, s);
    }
}

void ObjectDeleteKeyed(Context* ctx, ObjectRecord* o, const Value& key)
{
    if (key.tag == kInteger) {
        if (key.i >= 0 && key.i < static_cast<std::int64_t>(o->slotCount))
            DeleteSlot(ctx, o, static_cast<std::uint32_t>(key.i));
        return;
    }
    if (key.tag == kString) {
        std::int64_t slot = FindByName(ctx, o, StringToAnsi(key.s));
        if (slot >= 0)
            DeleteSlot(ctx, o, static_cast<std::uint32_t>(slot));
    }
}

bool ObjectEntryName(Context* ctx, ObjectRecord* o, std::int64_t n, Value* out)
{
    if (n < 0)
        return false;
    EnsureIndex(ctx, o);
    NameIndex* index = o->index;
    // Walk on from the last step when it lies behind (for-in asks for 0, 1, 2
    // ...); otherwise skip whole buckets by their counts.
    int b = 0;
    std::int32_t e = -1;
    std::int64_t at = 0;
    if (index->cursorN >= 0 && index->cursorN <= n) {
        b = index->cursorBucket;
        e = index->cursorEntry;
        at = index->cursorN;
    } else {
        for (; b < kNameIndexBuckets && n - at >= static_cast<std::int64_t>(index->counts[b]); ++b)
            at += index->counts[b];
        if (b == kNameIndexBuckets)
            return false;
        e = index->heads[b];
    }
    for (; at < n; ++at) {
        e = Entries(index)[e].next;
        while (e < 0) {
            if (++b == kNameIndexBuckets)
                return false;
            e = index->heads[b];
        }
    }
    Atom atom = Entries(index)[e].atom;
    index->cursorBucket = b;
    index->cursorEntry = e;
    index->cursorN = n;
    *out = StringFromAnsi(ctx, AtomName(ctx, atom));
    return true;
}

} // namespace zelph

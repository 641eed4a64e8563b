/*
 * Interns names into a chained hash table whose record index is the Atom number, and keeps one
 * global slot per Atom in the context. Find and Intern cut the name at its first NUL, hash it, and
 * walk the bucket's chain through each record's next index until -1. Intern puts each new record
 * at the head of its bucket and doubles the bucket array once records reach twice the bucket
 * count. InternAtom grows the globals before interning, so every new Atom gets a slot holding an
 * unset marker with its own number.
 */
#include "script/vm/atoms.h"

#include "script/vm/context.h"
#include "script/vm/string_hash.h"

#include <algorithm>

namespace zelph {

namespace {
// Set in the payload of an unset global slot, above the Atom number.
constexpr std::uint64_t kUnsetMarker = std::uint64_t(1) << 32;
} // namespace

// Every bucket starts empty, with -1 as the end of its chain.
AtomTable::AtomTable() : heads_(kAtomBuckets, -1) {}

std::int64_t AtomTable::Find(std::string_view name) const
{
    // Text after an embedded NUL is ignored, so "ab\0c" and "ab" find the same Atom.
    name = name.substr(0, name.find('\0'));
    std::uint32_t hash = StringHash(name);
    for (std::int32_t i = *Bucket(hash); i >= 0; i = records_[i].next)
        if (records_[i].hash == hash && records_[i].name == name)
            return i;
    return -1;
}

Atom AtomTable::Intern(std::string_view name, bool* added)
{
    name = name.substr(0, name.find('\0'));
    std::uint32_t hash = StringHash(name);
    for (std::int32_t i = *Bucket(hash); i >= 0; i = records_[i].next) {
        if (records_[i].hash == hash && records_[i].name == name) {
            if (added)
                *added = false;
            return static_cast<Atom>(i);
        }
    }
    // Growth happens before Bucket(hash) is taken, because assigning the bucket vector would leave
    // the head pointer aimed at the old storage.
    if (records_.size() >= 2 * heads_.size())
        Grow();
    std::int32_t* head = Bucket(hash);
    records_.push_back({std::string(name), hash, *head});
    *head = static_cast<std::int32_t>(records_.size() - 1);
    if (added)
        *added = true;
    return static_cast<Atom>(records_.size() - 1);
}

void AtomTable::Grow()
{
    // Relinks from the stored hashes without rehashing any text; records pushed in index order
    // leave each chain newest first.
    heads_.assign(heads_.size() * 2, -1);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        std::int32_t* head = Bucket(records_[i].hash);
        records_[i].next = *head;
        *head = static_cast<std::int32_t>(i);
    }
}

const char* AtomTable::Name(Atom atom) const
{
    return atom < records_.size() ? records_[atom].name.c_str() : "???";
}

Atom InternAtom(Context* ctx, std::string_view name)
{
    // Room for a new global first, so that a failed allocation leaves no Atom
    // without its slot.
    if (ctx->globals.size() == ctx->globals.capacity())
        ctx->globals.reserve(ctx->globals.capacity() + std::max(kGlobalGrowth, ctx->globals.capacity()));
    bool added = false;
    Atom atom = ctx->atoms.Intern(name, &added);
    if (added)
        ctx->globals.push_back(UnsetGlobal(atom));
    return atom;
}

const char* AtomName(const Context* ctx, Atom atom)
{
    return ctx->atoms.Name(atom);
}

Value UnsetGlobal(Atom atom)
{
    Value v;
    // The low 32 bits hold the Atom and bit 32 the marker; Atom 5, for example, gives bits
    // 0x100000005.
    v.bits = kUnsetMarker | atom;
    return v;
}

std::int64_t UnsetGlobalAtom(const Value& v)
{
    // Returns -1 for any other Value, including an undefined Value that lacks the marker bit.
    if (v.tag != kUndefined || !(v.bits & kUnsetMarker))
        return -1;
    return static_cast<std::int64_t>(v.bits & 0xFFFFFFFFu);
}

} // namespace zelph

/*
 * Tests atoms, globals and object records: interning, own slots, prototype lookup through
 * __proto__ slots, keyed and positional access, deletion with slot reuse, and for-in enumeration
 * order. The Objects fixture stores each test object in a named global, which keeps it reachable
 * across Collect. Names reads an object's names by calling ObjectEntryName with rising indexes
 * until it reports no entry. ObjectModel restates the slot and name-index rules with plain
 * vectors. A randomized test applies the same operations to real objects and to the model,
 * comparing slot atoms, values, lookups and enumeration after every step.
 */
#include "tests/script/vm/vm_test_util.h"

#include "script/vm/collector.h"
#include "script/vm/error.h"
#include "script/vm/number_text.h"
#include "script/vm/object.h"
#include "script/vm/string_hash.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zelph::test {
namespace {

class Objects : public VmTest {
protected:
    Atom A(const char* name) { return InternAtom(ctx, name); }
    Value I(std::int64_t x) { return Value::Integer(x); }
    // Assigning to the global before returning keeps the new object reachable for the Collect
    // calls later in these tests.
    ObjectRecord* Rooted(const char* name)
    {
        Value o = Global(name) = Value::Object(NewObject(ctx));
        return o.o;
    }
    // Unnamed slots produce no entry, so fillers from positional writes do not appear (see
    // PositionalKeys).
    std::vector<std::u16string> Names(ObjectRecord* o)
    {
        std::vector<std::u16string> names;
        Value name;
        for (std::int64_t n = 0; ObjectEntryName(ctx, o, n, &name); ++n)
            names.emplace_back(name.s->View());
        return names;
    }
};

TEST_F(Objects, AtomsAndTheirGlobals)
{
    const char* first[] = {"__proto__", "prototype", "toSource", "toString", "valueOf"};
    // The first five atoms have fixed numbers 0 to 4, in this order.
    for (Atom a = 0; a < 5; ++a)
        EXPECT_STREQ(AtomName(ctx, a), first[a]);
    Atom x = A("someName");
    EXPECT_EQ(A("someName"), x);
    // A 13-byte view whose text continues past an embedded NUL still maps to someName's atom.
    EXPECT_EQ(InternAtom(ctx, std::string_view("someName\0tail", 13)), x);
    // An atom number past the table gives a placeholder name instead of failing.
    EXPECT_STREQ(AtomName(ctx, 1'000'000), "???");
    // There is one global slot per interned atom.
    EXPECT_EQ(ctx->globals.size(), ctx->atoms.Count());
    EXPECT_EQ(UnsetGlobalAtom(ctx->globals[x]), x) << "an unset global names its Atom";
    EXPECT_EQ(ctx->globals[x].tag, kUndefined);
    // Growing the globals keeps every slot.
    ctx->globals[x] = I(5);
    // Interning 3000 more atoms grows the globals vector. x's value must survive the reallocation,
    // and capacity must stay a multiple of kGlobalGrowth.
    for (int i = 0; i < 3000; ++i)
        A(("g" + std::to_string(i)).c_str());
    EXPECT_EQ(ctx->globals[x].i, 5);
    EXPECT_EQ(ctx->globals.capacity() % kGlobalGrowth, 0u);
}

TEST_F(Objects, InheritedByNameOwnOnlyByKey)
{
    ObjectRecord* proto = Rooted("proto");
    ObjectRecord* o = Rooted("o");
    ObjectSetOwn(ctx, proto, A("x"), I(1));
    ObjectSetOwn(ctx, o, kAtomProto, Value::Object(proto));
    Value v;
    // ObjectGet reaches x through o's __proto__ slot.
    EXPECT_TRUE(ObjectGet(ctx, o, A("x"), &v));
    EXPECT_EQ(v.i, 1);
    EXPECT_EQ(ObjectGetKeyed(ctx, o, Str(u"x")).tag, kUndefined) << "o[\"x\"] looks at own slots only";
    EXPECT_FALSE(ObjectGet(ctx, o, A("y"), &v));
    EXPECT_EQ(v.tag, kUndefined);
}

TEST_F(Objects, TheLastProtoSlotHoldingAnObjectWins)
{
    // Only slots named __proto__ link to prototypes. Slot 1 holds p2 but is named "1", so the
    // lookup still goes through slot 0 to p1.
    ObjectRecord* p1 = Rooted("p1");
    ObjectRecord* p2 = Rooted("p2");
    ObjectRecord* o = Rooted("o");
    ObjectSetOwn(ctx, p1, A("which"), I(1));
    ObjectSetOwn(ctx, p2, A("which"), I(2));
    ObjectSetOwn(ctx, o, kAtomProto, Value::Object(p1));
    ObjectSetKeyed(ctx, o, I(1), Value::Object(p2));  // slot 1, named "1"
    Value v;
    ASSERT_TRUE(ObjectGet(ctx, o, A("which"), &v));
    EXPECT_EQ(v.i, 1) << "a positional slot is not a __proto__ slot";
    // Renaming slot 1 by hand gives o two __proto__ slots, and the later one, p2, then supplies
    // which.
    o->slots[1].atom = static_cast<std::int32_t>(kAtomProto);
    ASSERT_TRUE(ObjectGet(ctx, o, A("which"), &v));
    EXPECT_EQ(v.i, 2);
}

TEST_F(Objects, PositionalKeys)
{
    ObjectRecord* o = Rooted("o");
    // Writing key 3 on an empty object adds unnamed filler slots 0 to 2, so slotCount becomes 4.
    ObjectSetKeyed(ctx, o, I(3), I(1));
    ASSERT_EQ(o->slotCount, 4u);
    EXPECT_EQ(ObjectGetKeyed(ctx, o, I(3)).i, 1);
    for (int k : {0, 1, 2, 4, 99, -1})
        EXPECT_EQ(ObjectGetKeyed(ctx, o, I(k)).tag, kUndefined) << k;
    // The written slot is named by its decimal text; the fillers have no name
    // (never __proto__: an object stored at 0 is no prototype).
    EXPECT_EQ(Names(o), std::vector<std::u16string>{u"3"});
    ObjectRecord* other = Rooted("other");
    ObjectSetOwn(ctx, other, A("p"), I(5));
    // Storing an object at position 0 also gives slot 0 the name "0", so the string key "0" finds
    // it, while ObjectGet still misses p.
    ObjectSetKeyed(ctx, o, I(0), Value::Object(other));
    Value v;
    EXPECT_FALSE(ObjectGet(ctx, o, A("p"), &v));
    EXPECT_EQ(ObjectGetKeyed(ctx, o, Str(u"0")).o, other);

    // Negative keys read undefined and change nothing; absurd keys raise.
    ObjectSetKeyed(ctx, o, I(-1), I(7));
    ObjectDeleteKeyed(ctx, o, I(-1));
    EXPECT_EQ(o->slotCount, 4u);
    // Key 2147483647 would need that many slots. The write raises Out of memory, which Protected
    // catches.
    EXPECT_FALSE(Protected(ctx, [&] { ObjectSetKeyed(ctx, o, I(2147483647), I(1)); }));
    EXPECT_STREQ(Message(ctx), "Runtime error: Out of memory");
    // Other key types do nothing.
    ObjectSetKeyed(ctx, o, Value::Float(1.0), I(1));
    EXPECT_EQ(ObjectGetKeyed(ctx, o, Value::Float(3.0)).tag, kUndefined);
}

TEST_F(Objects, StringKeysAndDeletion)
{
    ObjectRecord* o = Rooted("o");
    // A string key works without a prior InternAtom call; "a" lands in slot 0 and "b" in slot 1.
    ObjectSetKeyed(ctx, o, Str(u"a"), I(1));
    ObjectSetOwn(ctx, o, A("b"), I(2));  // entered in the existing index
    EXPECT_EQ(ObjectGetKeyed(ctx, o, Str(u"b")).i, 2);
    // Writing a again through a string key updates its slot in place, so slotCount stays 2.
    ObjectSetKeyed(ctx, o, Str(u"a"), I(3));
    EXPECT_EQ(o->slotCount, 2u);
    EXPECT_EQ(ObjectFindOwn(o, A("a"))->value.i, 3);

    // Deleting a leaves slot 0 empty, and c then takes slot 0 instead of appending a third slot.
    ObjectDelete(ctx, o, A("a"));
    EXPECT_EQ(ObjectGetKeyed(ctx, o, Str(u"a")).tag, kUndefined);
    ObjectSetOwn(ctx, o, A("c"), I(4));
    EXPECT_EQ(o->slotCount, 2u) << "the deleted slot is reused";
    EXPECT_EQ(o->slots[0].atom, static_cast<std::int32_t>(A("c")));
    ObjectDeleteKeyed(ctx, o, Str(u"b"));
    // Position 0 now holds c, so deleting by position removes the last remaining name.
    ObjectDeleteKeyed(ctx, o, I(0));
    EXPECT_TRUE(Names(o).empty());
    // A name the program never interned cannot be a property.
    EXPECT_EQ(ObjectGetKeyed(ctx, o, Str(u"never seen")).tag, kUndefined);
}

// for-in order: name-index buckets (hash & 127) in order, newest first within
// a bucket, whether the index was built lazily or kept up to date.
TEST_F(Objects, EnumerationFollowsTheNameIndex)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("name" + std::to_string(i));
    // Reference order from the rule itself.
    std::vector<std::pair<std::uint32_t, int>> keyed;
    for (int i = 0; i < 300; ++i)
        keyed.push_back({StringHash(names[i]) & 127, -i});
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::u16string> expected;
    for (auto& [bucket, negIndex] : keyed)
        expected.push_back(Widen(names[-negIndex]));

    ObjectRecord* lazy = Rooted("lazy");
    ObjectRecord* eager = Rooted("eager");
    ObjectGetKeyed(ctx, eager, Str(u"x"));  // builds the (empty) index first
    for (const std::string& n : names) {
        ObjectSetOwn(ctx, lazy, A(n.c_str()), I(1));
        ObjectSetOwn(ctx, eager, A(n.c_str()), I(1));
    }
    EXPECT_EQ(Names(lazy), expected);
    EXPECT_EQ(Names(eager), expected);
    Value v;
    // Index 300 is one past the last of 300 names, and -1 is below range; both report no entry.
    EXPECT_FALSE(ObjectEntryName(ctx, lazy, 300, &v));
    EXPECT_FALSE(ObjectEntryName(ctx, lazy, -1, &v));
    Collect(ctx);
    EXPECT_EQ(Names(lazy), expected) << "the index survives a collection";
}

// A plain model of the rules objects follow: the slots a scan would find and
// reuse, and the name index (chains by bucket, newest entry first, built from
// the slots on first keyed access or enumeration).
class ObjectModel {
public:
    // chains_ holds one list of slot numbers per bucket; the lists stay empty until EnsureIndex
    // sets indexed_.
    explicit ObjectModel(Context* ctx) : ctx_(ctx), chains_(kNameIndexBuckets) {}

    // An existing name is overwritten in place. Otherwise the scan picks the last deleted slot,
    // e.g. slot 3 of [a, deleted, b, deleted], or appends one. The slot is entered only if the
    // index exists; EnsureIndex picks it up later otherwise.
    void SetOwn(Atom atom, std::int64_t v)
    {
        if (std::int64_t f = Find(atom); f >= 0) {
            values_[f] = v;
            return;
        }
        std::int64_t reuse = -1;
        for (std::size_t i = 0; i < atoms_.size(); ++i)
            if (atoms_[i] == kDeletedSlot)
                reuse = static_cast<std::int64_t>(i);
        std::size_t slot = reuse >= 0 ? static_cast<std::size_t>(reuse) : Append(kDeletedSlot);
        atoms_[slot] = static_cast<std::int32_t>(atom);
        values_[slot] = v;
        if (indexed_)
            Enter(slot);
    }
    // Keyed writes build the index first and never reuse deleted slots: a new name always appends.
    void SetKeyed(Atom atom, std::int64_t v)
    {
        EnsureIndex();
        if (std::int64_t f = Find(atom); f >= 0) {
            values_[f] = v;
            return;
        }
        std::size_t slot = Append(static_cast<std::int32_t>(atom));
        values_[slot] = v;
        Enter(slot);
    }
    // Pads with unnamed slots up to k, then stores v even if slot k already has a name. An unnamed
    // slot k takes the decimal name of k only when no other slot has it; e.g. if "3" sits in slot
    // 0, writing position 3 leaves slot 3 unnamed.
    void SetPosition(std::size_t k, std::int64_t v)
    {
        while (atoms_.size() <= k)
            Append(kDeletedSlot);
        values_[k] = v;
        if (atoms_[k] != kDeletedSlot)
            return;
        Atom atom = InternAtom(ctx_, std::to_string(k));
        if (Find(atom) < 0) {
            atoms_[k] = static_cast<std::int32_t>(atom);
            if (indexed_)
                Enter(k);
        }
    }
    // A name that is not present changes nothing.
    void Delete(Atom atom)
    {
        if (std::int64_t f = Find(atom); f >= 0)
            DeleteSlot(static_cast<std::size_t>(f));
    }
    // The index is built first, as a keyed access does on a real object.
    void DeleteKeyed(Atom atom)
    {
        EnsureIndex();
        Delete(atom);
    }
    // A position past the end does nothing; an in-range slot is cleared even if it is already
    // unnamed.
    void DeletePosition(std::size_t k)
    {
        if (k < atoms_.size())
            DeleteSlot(k);
    }
    // The n-th name in enumeration order, or "" past the end.
    std::string Nth(std::size_t n)
    {
        // Skips whole chains by subtracting their lengths; e.g. chains of sizes 2 and 3 with n = 3
        // give the second entry of the second chain.
        EnsureIndex();
        for (const auto& chain : chains_) {
            if (n < chain.size())
                return AtomName(ctx_, static_cast<Atom>(atoms_[chain[n]]));
            n -= chain.size();
        }
        return "";
    }
    // This is a linear scan that returns the first matching slot or -1. The randomized test
    // compares it with the slot offset from ObjectFindOwn.
    std::int64_t Find(Atom atom) const
    {
        for (std::size_t i = 0; i < atoms_.size(); ++i)
            if (atoms_[i] == static_cast<std::int32_t>(atom))
                return static_cast<std::int64_t>(i);
        return -1;
    }
    const std::vector<std::int32_t>& Atoms() const { return atoms_; }
    const std::vector<std::int64_t>& Values() const { return values_; }  // -1: undefined

private:
    // A new slot starts with the given atom and the value -1, meaning undefined.
    std::size_t Append(std::int32_t atom)
    {
        atoms_.push_back(atom);
        values_.push_back(-1);
        return atoms_.size() - 1;
    }
    void DeleteSlot(std::size_t slot)
    {
        // Only named slots are in a chain. The erase must come before the atom is overwritten,
        // because Bucket reads the slot's atom.
        if (atoms_[slot] != kDeletedSlot && indexed_) {
            auto& chain = chains_[Bucket(slot)];
            chain.erase(std::find(chain.begin(), chain.end(), slot));
        }
        atoms_[slot] = kDeletedSlot;
        values_[slot] = -1;
    }
    // Masks the atom's hash to its low 7 bits, the same rule the reference order uses in
    // EnumerationFollowsTheNameIndex.
    std::size_t Bucket(std::size_t slot) const { return ctx_->atoms.Hash(static_cast<Atom>(atoms_[slot])) & 127; }
    void Enter(std::size_t slot)
    {
        auto& chain = chains_[Bucket(slot)];
        // Inserting at the front makes the newest entry enumerate first within its bucket.
        chain.insert(chain.begin(), slot);
    }
    void EnsureIndex()
    {
        if (indexed_)
            return;
        indexed_ = true;
        // Entering the slots in ascending order, each at its chain front, gives the order that
        // one-by-one entry would have produced.
        for (std::size_t i = 0; i < atoms_.size(); ++i)
            if (atoms_[i] != kDeletedSlot)
                Enter(i);
    }

    Context* ctx_;
    std::vector<std::int32_t> atoms_;
    std::vector<std::int64_t> values_;
    // This turns true on the first keyed access or enumeration and never turns back.
    bool indexed_ = false;
    std::vector<std::vector<std::size_t>> chains_;
};

// Objects small and large (with and without the slot lookup) against the model,
// under a random mix of writes by name, by key and by position, deletions, and
// enumeration steps taken between the changes (as a for-in whose body changes
// the object takes them).
TEST_F(Objects, LargeAndSmallObjectsFollowTheSameRules)
{
    std::vector<Atom> pool;
    // 70 plain names, three digit names that can collide with positional names, and __proto__.
    for (int i = 0; i < 70; ++i)
        pool.push_back(A(("n" + std::to_string(i)).c_str()));
    for (const char* digits : {"3", "12", "30"})
        pool.push_back(A(digits));
    pool.push_back(kAtomProto);

    // Odd seeds keep positions below 24 and even seeds below 40. Every third seed draws from only
    // 12 names.
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        ObjectRecord* o = Rooted("o");
        ObjectModel model(ctx);
        std::size_t step = 0;
        const std::size_t poolSize = seed % 3 == 0 ? 12 : pool.size();  // some stay small
        for (int op = 0; op < 600; ++op) {
            Atom atom = pool[pick(poolSize)];
            std::int64_t v = op;
            std::size_t k = pick(seed % 2 ? 24 : 40);
            // Cases 0 to 6 change the object and the model in the same way; cases 7 and 8 take one
            // enumeration step.
            switch (pick(9)) {
            case 0:
            case 1: ObjectSetOwn(ctx, o, atom, I(v)); model.SetOwn(atom, v); break;
            case 2: ObjectSetKeyed(ctx, o, Str(Widen(AtomName(ctx, atom))), I(v)); model.SetKeyed(atom, v); break;
            case 3: ObjectSetKeyed(ctx, o, I(static_cast<std::int64_t>(k)), I(v)); model.SetPosition(k, v); break;
            case 4: ObjectDelete(ctx, o, atom); model.Delete(atom); break;
            case 5: ObjectDeleteKeyed(ctx, o, Str(Widen(AtomName(ctx, atom)))); model.DeleteKeyed(atom); break;
            case 6: ObjectDeleteKeyed(ctx, o, I(static_cast<std::int64_t>(k))); model.DeletePosition(k); break;
            default: {
                Value name;
                std::string expected = model.Nth(step);
                bool found = ObjectEntryName(ctx, o, static_cast<std::int64_t>(step), &name);
                ASSERT_EQ(found, !expected.empty()) << "seed " << seed << " op " << op;
                if (found) {
                    ASSERT_EQ(name.s->View(), Widen(expected)) << "seed " << seed << " op " << op;
                }
                // A found entry advances the step. Running off the end restarts at 0, so
                // enumeration interleaves with changes as a for-in body would.
                step = found ? step + 1 : 0;
                break;
            }
            }
            // After each operation the slot count, each slot's atom and its value must match the
            // model. Values are read by position, with non-integers counted as -1, and each pool
            // name's own slot is compared too.
            ASSERT_EQ(o->slotCount, model.Atoms().size()) << "seed " << seed << " op " << op;
            for (std::size_t i = 0; i < model.Atoms().size(); ++i) {
                ASSERT_EQ(o->slots[i].atom, model.Atoms()[i]) << "seed " << seed << " op " << op << " slot " << i;
                Value at = ObjectGetKeyed(ctx, o, I(static_cast<std::int64_t>(i)));
                ASSERT_EQ(at.tag == kInteger ? at.i : -1, model.Values()[i]) << "seed " << seed << " slot " << i;
            }
            for (Atom a : pool) {
                PropertySlot* own = ObjectFindOwn(o, a);
                ASSERT_EQ(own ? own - o->slots : -1, model.Find(a)) << "seed " << seed << " " << AtomName(ctx, a);
            }
        }
        // Every fourth seed ends with a collection, so later seeds run after the collector has
        // walked the earlier objects.
        if (seed % 4 == 0)
            Collect(ctx);
    }
}

// Values found along a prototype chain of large objects.
TEST_F(Objects, LargeObjectsInheritAndShadow)
{
    ObjectRecord* base = Rooted("base");
    ObjectRecord* o = Rooted("o");
    for (int i = 0; i < 40; ++i) {
        ObjectSetOwn(ctx, base, A(("b" + std::to_string(i)).c_str()), I(i));
        ObjectSetOwn(ctx, o, A(("o" + std::to_string(i)).c_str()), I(100 + i));
    }
    // o's own b7 shadows base's b7 once the prototype is set.
    ObjectSetOwn(ctx, o, A("b7"), I(-7));
    Value v;
    EXPECT_FALSE(ObjectGet(ctx, o, A("b3"), &v)) << "no prototype yet";
    ObjectSetOwn(ctx, o, kAtomProto, Value::Object(base));
    const std::pair<const char*, std::int64_t> found[] = {{"b3", 3}, {"b7", -7}, {"o39", 139}, {"b39", 39}};
    for (const auto& [name, value] : found) {
        ASSERT_TRUE(ObjectGet(ctx, o, A(name), &v)) << name;
        EXPECT_EQ(v.i, value) << name;
    }
    EXPECT_FALSE(ObjectGet(ctx, o, A("neither"), &v));
    EXPECT_EQ(ObjectProto(o), base);
    ObjectSetOwn(ctx, o, kAtomProto, I(1));
    EXPECT_EQ(ObjectProto(o), nullptr) << "a __proto__ slot that holds no object";
    EXPECT_FALSE(ObjectGet(ctx, o, A("b3"), &v));
    // base and o now point at each other, so a missing name must end the search instead of
    // looping.
    ObjectSetOwn(ctx, base, kAtomProto, Value::Object(o));
    ObjectSetOwn(ctx, o, kAtomProto, Value::Object(base));
    EXPECT_FALSE(ObjectGet(ctx, o, A("neither"), &v)) << "a loop of large objects";
}

TEST_F(Objects, ProtoCyclesCountAsNotFound)
{
    ObjectRecord* a = Rooted("a");
    ObjectRecord* b = Rooted("b");
    ObjectSetOwn(ctx, a, kAtomProto, Value::Object(b));
    ObjectSetOwn(ctx, b, kAtomProto, Value::Object(a));
    ObjectSetOwn(ctx, b, A("inB"), I(2));
    Value v;
    EXPECT_FALSE(ObjectGet(ctx, a, A("missing"), &v));
    // A name held by an object on the cycle is still found.
    EXPECT_TRUE(ObjectGet(ctx, a, A("inB"), &v));
    ObjectRecord* self = Rooted("self");
    ObjectSetOwn(ctx, self, kAtomProto, Value::Object(self));
    EXPECT_FALSE(ObjectGet(ctx, self, A("missing"), &v));
    // A long chain that ends in a loop.
    ObjectRecord* head = Rooted("head");
    ObjectRecord* at = head;
    // 1000 fresh objects hang off head, reachable only through __proto__ slots.
    for (int i = 0; i < 1000; ++i) {
        ObjectRecord* next = NewObject(ctx);
        ObjectSetOwn(ctx, at, kAtomProto, Value::Object(next));
        at = next;
    }
    // head's slot 0 is its __proto__ slot, so the last object points back to the first object
    // after head. This closes a loop of 1000 objects that excludes head.
    ObjectSetOwn(ctx, at, kAtomProto, Value::Object(head->slots[0].value.o));
    EXPECT_FALSE(ObjectGet(ctx, head, A("missing"), &v));
}

} // namespace
} // namespace zelph::test

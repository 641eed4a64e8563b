#include "tests/script/vm/vm_test_util.h"

#include "script/vm/array.h"
#include "script/vm/collector.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <random>

namespace zelph::test {
namespace {

class Arrays : public VmTest {
protected:
    ArrayRecord* Rooted(const char* name, std::int64_t length = 0)
    {
        return (Global(name) = Value::Array(NewArray(ctx, length))).a;
    }
};

// The element structure as 127 chains of entries, new entries at the head of
// their chain, renumbering by walking the chains in order and pushing every
// entry on the head of its new chain: the order sort and renumbering must keep.
class ChainModel {
public:
    void Set(std::int64_t index, std::int64_t value)
    {
        auto& chain = chains_[Chain(index)];
        for (auto& e : chain)
            if (e.first == index) {
                e.second = value;
                return;
            }
        chain.push_front({index, value});
    }
    void Remove(std::int64_t index)
    {
        chains_[Chain(index)].remove_if([index](auto& e) { return e.first == index; });
    }
    template <typename F>
    void Renumber(F&& newIndex, std::int64_t dropIndex, bool drop)
    {
        std::list<std::pair<std::int64_t, std::int64_t>> fresh[127];
        for (auto& chain : chains_)
            for (auto& e : chain) {
                if (drop && e.first == dropIndex)
                    continue;
                std::int64_t k = newIndex(e.first);
                fresh[Chain(k)].push_front({k, e.second});
            }
        for (int i = 0; i < 127; ++i)
            chains_[i] = std::move(fresh[i]);
    }
    std::vector<std::int64_t> Order() const
    {
        std::vector<std::int64_t> out;
        for (auto& chain : chains_)
            for (auto& e : chain)
                out.push_back(e.first);
        return out;
    }
    std::int64_t ValueAt(std::int64_t index) const
    {
        for (auto& e : chains_[Chain(index)])
            if (e.first == index)
                return e.second;
        return -999;
    }

private:
    static int Chain(std::int64_t index) { return static_cast<int>(static_cast<std::uint64_t>(index) % kArrayChains); }
    std::list<std::pair<std::int64_t, std::int64_t>> chains_[kArrayChains];
};

TEST_F(Arrays, SetGetAndOverwrite)
{
    ArrayRecord* a = Rooted("a");
    EXPECT_EQ(ArrayGet(a, 0), nullptr);
    ArraySet(ctx, a, Value::Integer(1), 0);
    ArraySet(ctx, a, Value::Integer(2), 0);
    EXPECT_EQ(ArrayElementCount(a), 1u);
    EXPECT_EQ(ArrayGet(a, 0)->i, 2);
    EXPECT_EQ(a->length, 0) << "ArraySet leaves the length to the caller";
    ArraySet(ctx, a, Value::Integer(3), -5);
    ArraySet(ctx, a, Value::Integer(4), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ArrayGet(a, -5)->i, 3);
    EXPECT_EQ(ArrayGet(a, std::numeric_limits<std::int64_t>::max())->i, 4);
    ArrayRemove(ctx, a, 0);
    EXPECT_EQ(ArrayGet(a, 0), nullptr);
    EXPECT_EQ(ArrayElementCount(a), 2u);
}

TEST_F(Arrays, DeleteShiftMovesLaterElementsDown)
{
    ArrayRecord* a = Rooted("a", 3);
    for (int i = 0; i < 3; ++i)
        ArraySet(ctx, a, Value::Integer(i + 1), i);
    ArrayDeleteShift(ctx, a, 0);
    EXPECT_EQ(a->length, 2);
    EXPECT_EQ(ArrayGet(a, 0)->i, 2);
    EXPECT_EQ(ArrayGet(a, 1)->i, 3);
    EXPECT_EQ(ArrayGet(a, 2), nullptr);
    ArrayDeleteShift(ctx, a, 5);  // not below the length: nothing
    EXPECT_EQ(a->length, 2);
    ArraySet(ctx, a, Value::Integer(-7), -1);
    ArrayDeleteShift(ctx, a, -1);  // a negative index: only that element goes
    EXPECT_EQ(a->length, 2);
    EXPECT_EQ(ArrayGet(a, -1), nullptr);
    EXPECT_EQ(ArrayGet(a, 0)->i, 2);
    ArrayRenumber(ctx, a, 10);
    EXPECT_EQ(a->length, 12);
    EXPECT_EQ(ArrayGet(a, 11)->i, 3);
    ArrayRenumber(ctx, a, -10);
    EXPECT_EQ(ArrayGet(a, 0)->i, 2);
}

// Random operations against the chain model: the same elements and the same
// chain order after every step. The indices come from `next`; stores dominate,
// so the elements move between the hash table and the dense part.
template <typename NextIndex>
void CheckAgainstChainModel(Context* ctx, ArrayRecord* a, NextIndex&& next, std::mt19937_64& random)
{
    ChainModel model;
    std::int64_t length = 0;
    for (int step = 0; step < 4000; ++step) {
        std::int64_t index = next(step);
        switch (random() % 10) {
        case 0:
            ArrayRemove(ctx, a, index);
            model.Remove(index);
            break;
        case 1:
            if (index < 0) {
                ArrayDeleteShift(ctx, a, index);
                model.Remove(index);
            } else if (index < length) {
                ArrayDeleteShift(ctx, a, index);
                model.Renumber([index](std::int64_t k) { return k > index ? k - 1 : k; }, index, true);
                --length;
            }
            break;
        case 2: {
            std::int64_t delta = static_cast<std::int64_t>(random() % 7) - 3;
            ArrayRenumber(ctx, a, delta);
            model.Renumber([delta](std::int64_t k) { return k + delta; }, 0, false);
            length += delta;
            break;
        }
        default:
            ArraySet(ctx, a, Value::Integer(step), index);
            model.Set(index, step);
            if (index >= length)
                length = index + 1;
            a->length = length;
        }
        std::vector<std::int64_t> order;
        for (const ArrayElement& e : ArrayElementsInChainOrder(a))
            order.push_back(e.index);
        ASSERT_EQ(order, model.Order()) << "step " << step;
        ASSERT_EQ(ArrayElementCount(a), order.size()) << "step " << step;
        if (step % 500 == 0)
            Collect(ctx);
    }
    std::vector<std::int64_t> sorted = model.Order();
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int64_t> byIndex;
    for (const ArrayElement& e : ArrayElementsByIndex(a)) {
        byIndex.push_back(e.index);
        ASSERT_EQ(ArrayGet(a, e.index)->i, model.ValueAt(e.index)) << e.index;
        ASSERT_EQ(e.value.i, model.ValueAt(e.index)) << e.index;
    }
    EXPECT_EQ(byIndex, sorted);
    EXPECT_EQ(a->length, length);
}

TEST_F(Arrays, ChainOrderMatchesTheChainModel)
{
    struct Pattern {
        const char* name;
        std::int64_t (*index)(std::mt19937_64&, int step);
    };
    const Pattern patterns[] = {
        {"scattered over -20..579", [](std::mt19937_64& r, int) { return static_cast<std::int64_t>(r() % 600) - 20; }},
        // Mostly appends just past the end, with some holes and a few negatives.
        {"ascending", [](std::mt19937_64& r, int step) { return r() % 16 ? std::int64_t(step) : -std::int64_t(r() % 5); }},
        // From the top down: the hash table fills first, then the dense part
        // takes its lower indices over.
        {"descending", [](std::mt19937_64& r, int step) { return std::int64_t(3000 - step) + std::int64_t(r() % 3); }},
        // Every third index, then every one: density around the half mark.
        {"strided", [](std::mt19937_64&, int step) { return step < 2000 ? std::int64_t(step) * 3 : std::int64_t(step - 2000); }},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        std::mt19937_64 random(12345);
        ArrayRecord* a = Rooted(p.name, 0);
        CheckAgainstChainModel(ctx, a, [&](int step) { return p.index(random, step); }, random);
    }
}

TEST_F(Arrays, ManyElementsStayReachable)
{
    ArrayRecord* a = Rooted("big", 100000);
    for (int i = 0; i < 100000; ++i)
        ArraySet(ctx, a, Str(u"element"), i);
    Collect(ctx);
    std::size_t ok = 0;
    for (int i = 0; i < 100000; ++i)
        ok += ArrayGet(a, i)->s->View() == u"element";
    EXPECT_EQ(ok, 100000u);
    EXPECT_EQ(ArrayElementsByIndex(a).front().index, 0);
    EXPECT_EQ(ArrayElementsByIndex(a).back().index, 99999);
}

// Indices that share their low bits (multiples of a power of two), negative
// ones and ones near the 64-bit limits all land in the table's probing runs;
// none may shadow or lose another as the table grows and elements go.
TEST_F(Arrays, SparseIndicesSharingLowBits)
{
    ArrayRecord* a = Rooted("sparse", 0);
    std::map<std::int64_t, std::int64_t> model;
    const std::int64_t strides[] = {8, 1024, 1048576, std::int64_t(1) << 40, -1, -4096};
    std::int64_t n = 0;
    for (std::int64_t stride : strides) {
        for (std::int64_t k = 0; k < 300; ++k, ++n) {
            ArraySet(ctx, a, Value::Integer(n), k * stride);
            model[k * stride] = n;
        }
    }
    for (std::int64_t k = 0; k < 50; ++k) {
        ArraySet(ctx, a, Value::Integer(-k), INT64_MAX - k);
        model[INT64_MAX - k] = -k;
    }
    for (std::int64_t k = 0; k < 300; k += 3) {
        ArrayRemove(ctx, a, k * 1048576);
        model.erase(k * 1048576);
    }
    Collect(ctx);
    for (const auto& [index, value] : model) {
        Value* v = ArrayGet(a, index);
        ASSERT_TRUE(v) << index;
        ASSERT_EQ(v->i, value) << index;
    }
    for (std::int64_t k = 0; k < 300; k += 3)
        EXPECT_FALSE(ArrayGet(a, k * 1048576)) << k;
    EXPECT_EQ(ArrayElementsByIndex(a).size(), model.size());
}

} // namespace
} // namespace zelph::test

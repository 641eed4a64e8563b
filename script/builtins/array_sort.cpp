// sort: a stable top-down merge sort of the elements that exist, gathered in
// chain order, stored back at 0, 1, ..., n - 1.
//
// The sort works on a snapshot: the gathered Values stay rooted while a script
// comparator runs (it may collect), and the array is written only once the
// sort has finished. So an error or throw in the comparator leaves the array as
// the comparator left it, and a comparator that changes the array (removes,
// adds, shortens) cannot make the sort read freed or missing elements: when the
// sort ends, the array holds exactly the sorted snapshot at 0 to n - 1, whatever
// the comparator stored in the meantime, and its length is at least n.
#include "script/builtins/array_methods.h"

#include "script/vm/array.h"
#include "script/vm/collector.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/function.h"
#include "script/vm/interp.h"
#include "script/vm/native_class.h"
#include "script/vm/string_record.h"

#include <cstdint>
#include <vector>

namespace zelph {
namespace {

// The sign of a comparator's answer: a float by its sign; undefined, null and
// NaN are 0; integers and booleans by the sign of their payload; strings,
// arrays, objects and other references count as positive.
int AnswerSign(const Value& v)
{
    switch (v.tag) {
    case kFloat:
        return v.f > 0 ? 1 : v.f < 0 ? -1 : 0;
    case kUndefined:
    case kNull:
    case kNaN:
        return 0;
    case kBoolean:
    case kInteger:
    case kAtom:
        return v.i > 0 ? 1 : v.i < 0 ? -1 : 0;
    default:
        return 1;
    }
}

// Calls the comparator with two elements. The call is not protected: an error
// or throw inside it unwinds through the sort to the script's own handler.
class ScriptOrder {
public:
    ScriptOrder(Context* ctx, const Value& comparator) : ctx_(ctx), comparator_(ctx, comparator) {}

    int operator()(const Value& left, const Value& right)
    {
        const Value args[3] = {Value::Integer(2), left, right};
        const Value& fn = comparator_.value;
        if (ctx_->gcStress)
            Collect(ctx_);
        if (fn.tag == kFunction) {
            RunCode(ctx_, nullptr, fn.c->code, args);
            return AnswerSign(ctx_->result);
        }
        NativeClass* cls = fn.n->cls;
        if (!cls->call)
            return 0;  // a native object that cannot be called answers "equal"
        Value out;
        cls->call(ctx_, cls, fn.n->data, &out, args);
        return AnswerSign(out);
    }

private:
    Context* ctx_;
    ValueRoot comparator_;
};

// The default order: undefined after everything (the left one first, so two
// undefined compare as left greater), otherwise the string forms code unit by
// code unit, a proper prefix first. The string forms are made once per element
// before sorting.
class StringOrder {
public:
    StringOrder(Context* ctx, const std::vector<Value>& values) : texts_(values.size()), keep_(ctx, texts_)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i].tag != kUndefined)
                texts_[i] = ToString(ctx, values[i]);  // rooted: texts_ keeps its size
    }

    int operator()(std::uint32_t left, std::uint32_t right) const
    {
        const Value& l = texts_[left];
        const Value& r = texts_[right];
        if (l.tag == kUndefined)
            return 1;
        if (r.tag == kUndefined)
            return -1;
        int c = l.s->View().compare(r.s->View());
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    }

private:
    std::vector<Value> texts_;  // undefined for undefined elements
    ValuesRoot keep_;
};

// Stable top-down merge sort of positions; compare(l, r) > 0 takes the right
// one first. The recursion halves the range, so its depth is about log2(n).
template <typename Compare>
class MergeSort {
public:
    MergeSort(std::vector<std::uint32_t>& order, Compare& compare)
        : order_(order), scratch_(order.size()), compare_(compare)
    {
    }

    void Sort(std::size_t begin, std::size_t end)
    {
        if (end - begin < 2)
            return;
        const std::size_t middle = begin + (end - begin) / 2;
        Sort(begin, middle);
        Sort(middle, end);
        std::size_t l = begin, r = middle, out = begin;
        while (l < middle && r < end) {
            if (compare_(order_[l], order_[r]) <= 0)
                scratch_[out++] = order_[l++];
            else
                scratch_[out++] = order_[r++];
        }
        while (l < middle)
            scratch_[out++] = order_[l++];
        while (r < end)
            scratch_[out++] = order_[r++];
        for (std::size_t i = begin; i < end; ++i)
            order_[i] = scratch_[i];
    }

private:
    std::vector<std::uint32_t>& order_;
    std::vector<std::uint32_t> scratch_;
    Compare& compare_;
};

template <typename Compare>
void SortPositions(std::vector<std::uint32_t>& order, Compare& compare)
{
    MergeSort<Compare> sort(order, compare);
    sort.Sort(0, order.size());
}

} // namespace

Value ArraySort(Context* ctx, ArrayRecord* a, const Value* args)
{
    ValueRoot keepArray(ctx, Value::Array(a));
    std::vector<Value> values;
    for (const ArrayElement& e : ArrayElementsInChainOrder(a))
        values.push_back(e.value);
    ValuesRoot keepValues(ctx, values);

    std::vector<std::uint32_t> order(values.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;

    const Value comparator = ArgCount(args) > 0 ? Arg(args, 0) : Value();
    if (comparator.tag == kFunction || comparator.tag == kNative) {
        NativeDepthGuard depth(ctx);  // a comparator may sort in turn
        ScriptOrder script(ctx, comparator);
        auto compare = [&](std::uint32_t l, std::uint32_t r) { return script(values[l], values[r]); };
        SortPositions(order, compare);
    } else {
        StringOrder strings(ctx, values);
        SortPositions(order, strings);
    }

    RemoveElements(ctx, a, ArrayElementsByIndex(a));
    for (std::uint32_t i = 0; i < order.size(); ++i)
        ArraySet(ctx, a, values[order[i]], i);
    const auto n = static_cast<std::int64_t>(order.size());
    if (a->length < n)
        a->length = n;
    return Value();
}

} // namespace zelph

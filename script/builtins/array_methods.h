// The methods of arrays. Each takes the receiver and the argument vector (count
// first) and gives the method's result. None raises an error of its own for
// unsuitable arguments: positions and counts that are not integers fall back to
// 0 or the length. Only the Values of integer arguments count as positions and
// counts, by their low 32 bits read as a signed number.
//
// A negative length (arithmetic on `length` can leave one) counts as 0 wherever
// a position is computed from it; no method walks a range of indexes, only the
// elements that exist, so huge lengths cost nothing.
#pragma once

#include "script/vm/array.h"
#include "script/vm/value.h"

#include <vector>

namespace zelph {

// Removes the given elements of the array (listed in ascending index order),
// the highest index first: the table's entries then never have to move.
void RemoveElements(Context* ctx, ArrayRecord* a, const std::vector<ArrayElement>& byIndex);

Value ArrayConcat(Context* ctx, ArrayRecord* a, const Value* args);
Value ArrayPop(Context* ctx, ArrayRecord* a);
Value ArrayPush(Context* ctx, ArrayRecord* a, const Value* args);
Value ArrayReverse(Context* ctx, ArrayRecord* a);
Value ArrayShift(Context* ctx, ArrayRecord* a);
Value ArraySlice(Context* ctx, ArrayRecord* a, const Value* args);
Value ArraySplice(Context* ctx, ArrayRecord* a, const Value* args);
Value ArrayUnshift(Context* ctx, ArrayRecord* a, const Value* args);

// Sorts in place with the comparator of the first argument (a function or a
// native object), else in string order with undefined last. An error or throw
// inside the comparator unwinds to the caller's handler and leaves the array as
// it was.
Value ArraySort(Context* ctx, ArrayRecord* a, const Value* args);

} // namespace zelph

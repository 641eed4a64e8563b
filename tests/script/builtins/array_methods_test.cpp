/*
 * Script-level tests of the Array built-ins: the constructor, length, join, concat, push and pop,
 * shift and unshift, reverse, slice, splice and sort. Most tests hand Check a table of ScriptCase
 * pairs, each a script and the expected printed form of its last value. In that form strings are
 * quoted, floats carry an f, holes print as empty slots and an uncaught throw prints as "failed:"
 * followed by its value. Several cases set lengths such as 2^40, far beyond the stored elements.
 * The sort tests cover comparator answers, stability, throws, changes the comparator makes, and
 * collections that happen while the sort holds the elements.
 */
#include "tests/script/builtins/script_test.h"

#include <string>

namespace zelph::test {
namespace {

using ArrayMethodsTest = ScriptTest;

TEST_F(ArrayMethodsTest, Constructor)
{
    // A lone integer argument sets the length and leaves holes, and a negative one gives length 0.
    // A lone string or float is stored as the single element instead, so new Array(3.0) is [3f].
    const ScriptCase cases[] = {
        {"a = new Array(3); [a.length, a];", "[3, [, , ]]"},
        {"new Array('3');", "[\"3\"]"},
        {"new Array(1, 2);", "[1, 2]"},
        {"new Array(3.0);", "[3f]"},
        {"Array(2, 'x');", "[2, \"x\"]"},
        {"Array(4).length;", "4"},
        {"new Array().length;", "0"},
        {"new Array(-4).length;", "0"},
        {"Array.length;", "1"},
        {"Array.toString();", "\"[object Array]\""},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, Length)
{
    // Only a non-negative number small enough to be a length is taken: 2.9 truncates to 2 and 0.0
    // empties the array. -1, -0.5, '1', null, 1e300 and 1 / 0 leave the array alone. Growing the
    // length adds holes, and push then writes at the new end, index 4. Array's own length stays 1.
    const ScriptCase cases[] = {
        {"a = [1, 2, 3]; a.length = 1; a;", "[1]"},
        {"a = [1, 2, 3]; a.length = 1; a.length = 3; a;", "[1, , ]"},
        {"a = [1, 2, 3]; a.length = 2.9; a;", "[1, 2]"},
        {"a = [1, 2, 3]; a.length = -1; a;", "[1, 2, 3]"},
        {"a = [1, 2, 3]; a.length = -0.5; a;", "[1, 2, 3]"},
        {"a = [1, 2, 3]; a.length = '1'; a;", "[1, 2, 3]"},
        {"a = [1, 2, 3]; a.length = null; a;", "[1, 2, 3]"},
        {"a = [1, 2, 3]; a.length = 1e300; a;", "[1, 2, 3]"},
        {"a = [1, 2, 3]; a.length = 1 / 0; a;", "[1, 2, 3]"},
        {"a = [1, 2, 3]; a.length = 0.0; a;", "[]"},
        {"a = []; a.length = 4; a.push('x'); a;", "[, , , , \"x\"]"},
        {"Array.length = 5; Array.length;", "1"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, Join)
{
    // The separator is turned into a string, so join(0) puts "0" between elements. Holes join as
    // "", and so does an array met again inside itself. With length 2^40, join('') still gives
    // "123", but join() would need 2^40 - 1 commas and throws an out-of-memory error that the
    // script can catch.
    const ScriptCase cases[] = {
        {"[1, 2, 3].join();", "\"1,2,3\""},
        {"a = [1]; a[2] = 3; a.join('-');", "\"1--3\""},
        {"[].join();", "\"\""},
        {"[1, 2].join('');", "\"12\""},
        {"[1, 2].join(0);", "\"102\""},
        {"[1, 2].join(', ');", "\"1, 2\""},
        {"a = []; a[3] = 'x'; a.join();", "\",,,x\""},
        {"a = ['a']; a.length = 3; a.join('<>');", "\"a<><>\""},
        {"[1, [2, [3, 4]]].join(';');", "\"1;2,3,4\""},
        {"[1, 2].toString();", "\"1,2\""},
        {"'' + [1, 2];", "\"1,2\""},
        // An array inside itself joins as "" there.
        {"a = [1, 2]; a[2] = a; a.join('-');", "\"1-2-\""},
        {"a = [1]; b = [a, 2]; a[1] = b; a.join('+');", "\"1+,2\""},
        // A long length walks only the elements there are.
        {"a = [1, 2, 3]; a.length = 1099511627776; a.join('');", "\"123\""},
        {"a = []; a[1099511627775] = 'z'; a.join('') == 'z';", "true"},
        // Separators past the longest string are refused, not built.
        {"a = [1]; a.length = 1099511627776; r = 0; try { a.join(); } catch (e) { r = e; } r;",
         "\"Runtime error: Out of memory\""},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, Concat)
{
    // With n = 2^62, a.length = n + (n - 1) = 2^63 - 1. [1].concat(a, 2) would pass that, so a and
    // the 2 after it are both dropped, leaving [1]. [].concat(a, 2) reaches 2^63 - 1 exactly, so
    // only the 2 is dropped.
    const ScriptCase cases[] = {
        {"[1, 2].concat(3, [4, 5]);", "[1, 2, 3, 4, 5]"},
        {"a = [1]; a.length = 2; b = []; b[1] = 'y'; a.concat(b, 'z');", "[1, , , \"y\", \"z\"]"},
        {"[1].concat([[2, 3]], []);", "[1, [2, 3]]"},
        {"a = [1]; b = a.concat(); b[0] = 2; [a, b];", "[[1], [2]]"},
        {"a = [1, 2]; a.concat(a);", "[1, 2, 1, 2]"},
        {"a = [1]; a.concat(2); a;", "[1]"},
        // The length cannot pass 2^63 - 1: the arguments that would take it
        // there end the list.
        {"n = 4611686018427387904; a = []; a.length = n + (n - 1); b = [1].concat(a, 2); [b.length, b[0]];",
         "[1, 1]"},
        {"n = 4611686018427387904; a = []; a.length = n + (n - 1); [].concat(a, 2).length;",
         "9223372036854775807"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, PopAndPush)
{
    // pop on a trailing hole returns undefined and still shortens the length. push stops at 2^32 -
    // 1 = 4294967295: from length 4294967294 it stores 'x' and drops 'y'. A length already above
    // that limit stays and is returned.
    const ScriptCase cases[] = {
        {"a = [1, 2, 3]; [a.pop(), a];", "[3, [1, 2]]"},
        {"a = []; r = [a.pop()]; [r[0], a.length];", "[undefined, 0]"},
        {"a = [1]; a.length = 3; r = [a.pop()]; [r[0], a.length];", "[undefined, 2]"},
        {"a = [1]; [a.push(2, 'x'), a];", "[3, [1, 2, \"x\"]]"},
        {"a = [1]; [a.push(), a];", "[1, [1]]"},
        // push stops at length 4294967295.
        {"a = []; a.length = 4294967294; r = a.push('x', 'y'); [r, a.length, a[4294967294]];",
         "[4294967295, 4294967295, \"x\"]"},
        {"a = []; a.length = 4294967296; r = a.push('x'); [r, a.length];", "[4294967296, 4294967296]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, ShiftAndUnshift)
{
    // unshift puts its arguments in front one at a time, so the last ends first: unshift('x', 'y')
    // on [1, 2] gives ["y", "x", 1, 2]. Holes move along as holes, and unshift on length 2^40
    // gives 2^40 + 1.
    const ScriptCase cases[] = {
        {"a = [1, 2, 3]; [a.shift(), a];", "[1, [2, 3]]"},
        {"a = []; r = [a.shift()]; [r[0], a.length];", "[undefined, 0]"},
        {"a = []; a[1] = 'b'; a[3] = 'd'; [a.shift(), a];", "[undefined, [\"b\", , \"d\"]]"},
        {"a = [1, 2]; [a.unshift('x', 'y'), a];", "[4, [\"y\", \"x\", 1, 2]]"},
        {"a = []; a[1] = 1; [a.unshift(0), a];", "[3, [0, , 1]]"},
        {"a = [1]; [a.unshift(), a];", "[1, [1]]"},
        {"a = [1]; a.length = 1099511627776; a.unshift(0); [a.length, a[1]];", "[1099511627777, 1]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, Reverse)
{
    // reverse returns undefined and mirrors holes as well. With length 2^40 the two elements move
    // to the last two indices, and index 0 becomes undefined.
    const ScriptCase cases[] = {
        {"a = [3, 1, 2]; [a.reverse(), a];", "[undefined, [2, 1, 3]]"},
        {"a = [1]; a[3] = 4; a.reverse(); a;", "[4, , , 1]"},
        {"a = [1, 2]; a.length = 3; a.reverse(); a;", "[, 2, 1]"},
        {"a = []; a.reverse(); a;", "[]"},
        {"a = [1, 2]; a.length = 1099511627776; a.reverse(); [a[1099511627775], a[1099511627774], a[0], a.length];",
         "[1, 2, undefined, 1099511627776]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, Slice)
{
    // A negative argument counts from the length, so slice(-2, -1) on three elements is index 1 to
    // 2. The end is not clamped: slice(1, 10) has length 9. Non-integer arguments count as
    // missing, and integers are cut to their low 32 bits: 4294967297 acts as 1, 4294967295 as -1
    // and -4294967295 as 1. slice(2, 0) gives the same as slice(0, 2).
    const ScriptCase cases[] = {
        {"[1, 2, 3].slice(0, 2);", "[1, 2]"},
        {"[1, 2, 3].slice(2, 0);", "[1, 2]"},
        {"[1, 2, 3].slice(-1);", "[3]"},
        {"[1, 2, 3].slice(-2, -1);", "[2]"},
        {"[1, 2, 3].slice();", "[1, 2, 3]"},
        {"a = [1, 2, 3].slice(1, 10); [a.length, a[0], a[1], a[2]];", "[9, 2, 3, undefined]"},
        // Only integer arguments count, by their low 32 bits.
        {"[1, 2, 3].slice('1');", "[1, 2, 3]"},
        {"[1, 2, 3].slice(1.5);", "[1, 2, 3]"},
        {"[1, 2, 3].slice(0, 2.5);", "[1, 2, 3]"},
        {"[1, 2, 3].slice(4294967297);", "[2, 3]"},
        {"[1, 2, 3].slice(4294967295);", "[3]"},
        // Still negative: start 0, end = start.
        {"[1, 2, 3].slice(-5);", "[1, 2, 3]"},
        {"[1, 2, 3].slice(1, -6);", "[]"},
        {"a = [1]; a[3] = 4; a.slice(0);", "[1, , , 4]"},
        {"a = [1, 2, 3]; a.slice(1); a;", "[1, 2, 3]"},
        {"[1, 2, 3].slice(-4294967295);", "[2, 3]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, Splice)
{
    // A start past the length pads with holes and raises the length even when nothing is inserted,
    // so splice(3) on [0, 1] leaves length 3. A negative start counts from the end and stops at 0,
    // so -9 gives 0. A negative count removes nothing, and a count past the end stops there. A
    // non-integer count such as '1' acts as missing and removes the rest, and splice() removes
    // everything.
    const ScriptCase cases[] = {
        {"a = [0, 1, 2, 3, 4]; [a.splice(1, 2), a];", "[[1, 2], [0, 3, 4]]"},
        {"a = [0, 1, 2]; [a.splice(1), a];", "[[1, 2], [0]]"},
        {"a = [0, 1]; a.splice(5, 0, 'x'); a;", "[0, 1, , , , \"x\"]"},
        {"a = [0, 1]; r = a.splice(3); [r, a.length];", "[[], 3]"},
        {"a = [0, 1, 2]; [a.splice(1, 1, 'a', 'b'), a];", "[[1], [0, \"a\", \"b\", 2]]"},
        {"a = [0, 1, 2, 3]; [a.splice(1, 3, 'x'), a];", "[[1, 2, 3], [0, \"x\"]]"},
        {"a = [0, 1, 2, 3]; [a.splice(-2, 1), a];", "[[2], [0, 1, 3]]"},
        {"a = [0, 1, 2]; [a.splice(-9, 1), a];", "[[0], [1, 2]]"},
        {"a = [0, 1, 2]; [a.splice(1, -3, 'x'), a];", "[[], [0, \"x\", 1, 2]]"},
        {"a = [0, 1, 2]; [a.splice(1, 99), a];", "[[1, 2], [0]]"},
        {"a = [0, 1, 2]; [a.splice(1, '1'), a];", "[[1, 2], [0]]"},
        {"a = [0, 1, 2]; [a.splice(), a];", "[[0, 1, 2], []]"},
        // Holes stay holes, in the removed part and in the part that moves.
        {"a = [0]; a[2] = 2; a[3] = 3; a[5] = 5; [a.splice(0, 3, 'n'), a];", "[[0, , 2], [\"n\", 3, , 5]]"},
        {"a = [0, 1]; a.length = 4; r = a.splice(0, 1); [r, a.length];", "[[0], 3]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, SortDefaultOrder)
{
    // Without a comparator, elements compare by their string forms code unit by code unit: 10
    // sorts before 9, "B" before "a", and true after 2 because "true" follows "2". undefined
    // elements go last, holes stay at the end and the length is kept. Nested arrays compare by
    // their joins, so "1,9" comes before "2,1".
    const ScriptCase cases[] = {
        {"a = [10, 9, 1]; [a.sort(), a];", "[undefined, [1, 10, 9]]"},
        {"a = [undefined, 'b', undefined, 'a']; a.sort(); a;", "[\"a\", \"b\", undefined, undefined]"},
        {"a = ['b', 'ab', 'a', 'B', '']; a.sort(); a;", "[\"\", \"B\", \"a\", \"ab\", \"b\"]"},
        {"a = [true, 2, 'x', 1.5]; a.sort(); a;", "[1.5f, 2, true, \"x\"]"},
        // Holes end up after the sorted elements; the length stays.
        {"a = ['c']; a[3] = 'a'; a.sort(); a;", "[\"a\", \"c\", , ]"},
        {"a = []; a[10] = 'b'; a[3] = 'a'; a.sort(); [a.length, a[0], a[1], a[3], a[10]];", "[11, \"a\", \"b\", undefined, undefined]"},
        {"a = [2, 1]; a.length = 1099511627776; a.sort(); [a[0], a[1], a.length];", "[1, 2, 1099511627776]"},
        {"a = [[2, 1], [1, 9]]; a.sort(); a[0][1];", "9"},
        {"a = []; a.sort(); a;", "[]"},
        // Objects by their own toString.
        {"function ts() { return this.k; } function mk(k) { o = new Object(); o.k = k; o.toString = ts; return o; }"
         "a = [mk('b'), mk('c'), mk('a')]; a.sort(); a.join();",
         "\"a,b,c\""},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, SortWithComparator)
{
    // In the 120-element case the keys are (i * 5) % 7. Stability puts i = 0 first; 5i ≡ 6 mod 7
    // holds for i ≡ 4, so the last element with key 6 is i = 116. With a comparator that always
    // answers 0, the result is the gathering order: chain 0 holds indices 127 and 0, latest first,
    // so 'q' and 'p', then 'r' from chain 1. A non-function comparator such as 5 leaves the
    // default order.
    const ScriptCase cases[] = {
        {"function cmp(x, y) { return x - y; } a = [3, 1, 10, 2]; a.sort(cmp); a;", "[1, 2, 3, 10]"},
        {"function cmp(x, y) { return y - x; } a = [3, 1, 10, 2]; a.sort(cmp); a;", "[10, 3, 2, 1]"},
        {"function cmp(x, y) { return x - y; } a = [0.3, 0.1, 0.2]; a.sort(cmp); a;", "[0.1f, 0.2f, 0.3f]"},
        {"function cmp(x, y) { return x > y; } a = [3, 1, 2]; a.sort(cmp); a;", "[1, 2, 3]"},
        // Answers that are not numbers: undefined, null and NaN are 0, references
        // positive.
        {"function cmp(x, y) { } a = [3, 1, 2]; a.sort(cmp); a;", "[3, 1, 2]"},
        {"function cmp(x, y) { return null; } a = [3, 1, 2]; a.sort(cmp); a;", "[3, 1, 2]"},
        {"function cmp(x, y) { return 'a'; } a = [1, 2, 3]; a.sort(cmp); a;", "[3, 2, 1]"},
        {"a = [1, 2, 3]; a.sort(Array); a;", "[3, 2, 1]"},
        // Stable: equal elements keep the order in which they were gathered.
        {"a = [[1, 'a'], [0, 'b'], [1, 'c'], [0, 'd'], [1, 'e']];"
         "function cmp(x, y) { return x[0] - y[0]; } a.sort(cmp);"
         "s = ''; for (i = 0; i < a.length; i++) s = s + a[i][1]; s;",
         "\"bdace\""},
        {"function cmp(x, y) { return x[0] - y[0]; }"
         "a = []; for (i = 0; i < 120; i++) a[i] = [(i * 5) % 7, i]; a.sort(cmp);"
         "ok = true; for (i = 1; i < 120; i++) {"
         "  if (a[i - 1][0] > a[i][0]) ok = false;"
         "  if (a[i - 1][0] == a[i][0] && a[i - 1][1] > a[i][1]) ok = false; }"
         "[ok, a[0][1], a[119][1]];",
         "[true, 0, 116]"},
        // Gathered by chains of index mod 127, the latest stored first in each.
        {"a = []; a[0] = 'p'; a[127] = 'q'; a[1] = 'r';"
         "function cmp(x, y) { return 0; } a.sort(cmp); [a[0], a[1], a[2], a.length];",
         "[\"q\", \"p\", \"r\", 128]"},
        {"a = ['b', 'a']; a.sort(5); a;", "[\"a\", \"b\"]"},
        // A comparator may sort in turn.
        {"function cmp(x, y) { b.sort(); return x - y; } b = [2, 1]; a = [3, 1, 2]; a.sort(cmp); [a, b];",
         "[[1, 2, 3], [1, 2]]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, SortComparatorFailures)
{
    // Since the sort works on a snapshot, a throw at any comparison, even the second, leaves the
    // array as it was. An uncaught throw ends the run and prints as "failed: out". Endless
    // recursion in the comparator, directly or by sorting the same array again, ends in a stack
    // overflow error that the script catches like a thrown value.
    const ScriptCase cases[] = {
        // A throw reaches the script's try with its own Value; the array is as it was.
        {"function cmp(x, y) { throw 'boom'; } a = [3, 1, 2]; r = 0; try { a.sort(cmp); } catch (e) { r = e; } [r, a];",
         "[\"boom\", [3, 1, 2]]"},
        {"function cmp(x, y) { throw [7]; } a = [3, 1, 2]; r = 0; try { a.sort(cmp); } catch (e) { r = e; } r;", "[7]"},
        {"a = [3, 1, 2]; n = 0; r = 0;"
         "function cmp(x, y) { if (++n == 2) throw 'late'; return x - y; } try { a.sort(cmp); } catch (e) { r = e; }"
         "[r, n, a];",
         "[\"late\", 2, [3, 1, 2]]"},
        {"function cmp(x, y) { throw 'out'; } a = [3, 1, 2]; a.sort(cmp); 5;", "failed: out"},
        // Runtime errors too, and sorts nested without end stop with one.
        {"function cmp(x, y) { return cmp(x, y); } a = [2, 1]; r = 0; try { a.sort(cmp); } catch (e) { r = e; } [r, a];",
         "[\"Runtime error: stack overflow\", [2, 1]]"},
        {"function cmp(x, y) { a.sort(cmp); return 0; } a = [2, 1]; r = 0; try { a.sort(cmp); } catch (e) { r = e; }"
         "[r, a];",
         "[\"Runtime error: stack overflow\", [2, 1]]"},
        // The script's later code runs normally after the catch.
        {"function cmp(x, y) { throw 1; } a = [2, 1]; try { a.sort(cmp); } catch (e) { } a.sort(); a;", "[1, 2]"},
    };
    Check(cases);
}

TEST_F(ArrayMethodsTest, SortComparatorChangesArray)
{
    // The comparator's own changes are overwritten: emptying or shifting the array still ends with
    // all the sorted values in place. After the pushes the length stays 6, yet indices 3 to 5 join
    // as empty.
    const ScriptCase cases[] = {
        // The sorted snapshot is what the array holds afterwards.
        {"function cmp(x, y) { a.length = 0; return x - y; } a = [5, 4, 3, 2, 1]; a.sort(cmp); a;", "[1, 2, 3, 4, 5]"},
        {"function cmp(x, y) { a.push(99); return x - y; } a = [3, 1, 2]; a.sort(cmp); [a.length, a.join()];",
         "[6, \"1,2,3,,,\"]"},
        {"function cmp(x, y) { a.shift(); a[0] = 'z'; return x - y; } a = [3, 1, 2]; a.sort(cmp); a;", "[1, 2, 3]"},
    };
    Check(cases);
}

// Elements that only the sort still holds (the comparator empties the array)
// survive the collections that the comparator's allocations cause.
TEST_F(ArrayMethodsTest, SortSurvivesCollections)
{
    const std::uint64_t before = ctx->heap.collections;
    // (i * 37) % 60 visits each of 0 to 59 once, because 37 and 60 share no factor, so after
    // sorting by key, a[i] must hold i and 'item' + i. The comparator empties a, which leaves the
    // sort as the only holder of the elements, and builds strings to force collections meanwhile.
    EXPECT_EQ(Run("function cmp(x, y) {"
                  "  a.length = 0; t = ''; for (k = 0; k < 40; k++) t = t + 'garbage' + k + x[1] + y[1];"
                  "  return x[0] - y[0]; }"
                  "a = []; for (i = 0; i < 60; i++) a[i] = [(i * 37) % 60, 'item' + ((i * 37) % 60)];"
                  "a.sort(cmp);"
                  "ok = a.length == 60; for (i = 0; i < 60; i++) if (a[i][1] != 'item' + i) ok = false; ok;"),
              "true");
    // More than the one at the end of the run: some ran while the sort held the elements.
    EXPECT_GT(ctx->heap.collections, before + 1);
}

// Large sorts: with a comparator and in string order. Under collection stress
// (every safe point collects) the arrays are smaller, so the run stays short.
TEST_F(ArrayMethodsTest, SortLarge)
{
    // (i * 7919) % n visits each of 0 to n - 1 once for both sizes, because 7919 shares no factor
    // with 100000 or 300, so the numeric sort must give a[i] == i. In string order the first five
    // are "0,1,10,100,1000"; with n = 300 there is no 1000, so 101 follows 100.
    const int n = ctx->gcStress ? 300 : 100000;
    const std::string size = std::to_string(n);
    const std::string fill = "n = " + size + "; a = []; for (i = 0; i < n; i++) a[i] = (i * 7919) % n;";

    EXPECT_EQ(Run(fill + "function cmp(x, y) { return x - y; } a.sort(cmp);"
                         "ok = a.length == n; for (i = 0; i < n; i++) if (a[i] != i) ok = false; ok;"),
              "true");
    EXPECT_EQ(Run(fill + "a.sort(); a.slice(0, 5).join();"), ctx->gcStress ? "\"0,1,10,100,101\"" : "\"0,1,10,100,1000\"");
    EXPECT_EQ(TakeTrace(), "");
}

} // namespace
} // namespace zelph::test

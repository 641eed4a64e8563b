// The language as programs see it: sources compiled, loaded and run, each in a
// fresh context, with their results and what they logged.
#include "tests/script/compiler/compile_util.h"

#include "script/vm/array.h"
#include "script/vm/object.h"
#include "script/vm/operators.h"
#include "script/vm/string_record.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace zelph::test {
namespace {

// One program of a table: its source, the text CompileTest::Run must return for it, and what `log`
// must have recorded. The log defaults to empty, so a program that calls `log` must state its log.
struct Program {
    const char* source;
    const char* result;  // the run's result, described
    // Each call of `log` adds its arguments joined by blanks and a line feed, as in "in f\n".
    const char* log = "";
};

// Runs tables of programs, each on its own, and compares both the outcome and the log of each.
class LanguageTest : public CompileTest {
protected:
    // Every program gets a fresh context from NewContext before it runs. The tables reuse globals
    // such as x, r, o and n, and a value left by one program would change the next one's result.
    void Check(const Program* begin, const Program* end)
    {
        for (const Program* p = begin; p != end; ++p) {
            // Tags any failure below with the program's source, so a failing entry of a long table
            // can be found.
            SCOPED_TRACE(p->source);
            NewContext();
            EXPECT_EQ(Run(p->source), p->result);
            // TakeLog also empties the log, so each program is compared only with what it logged
            // itself.
            EXPECT_EQ(TakeLog(), p->log);
        }
    }
    // Takes the array by reference so N is deduced and a table can be passed as it stands.
    template <std::size_t N>
    void Check(const Program (&programs)[N])
    {
        Check(programs, programs + N);
    }
};

TEST_F(LanguageTest, Expressions)
{
    // Some results traced: x goes 10, 7, 14, 14 % 5 = 4. The bitwise sum is 1 + 7*10 + 6*100 +
    // 16*1000 + (-4) = 16667. For "0 || 'd'", x is 'd', y is 2 and z is 0, giving "d20"; f is
    // never called because `&&` stops at 0, although f is not defined anywhere.
    const Program programs[] = {
        {"1 + 2 * 3;", "7"},
        {"(1 + 2) * 3 - 4 / 2;", "7f"},  // division gives a float
        {"'a' + 1 + 2;", "\"a12\""},
        {"x = 10; x -= 3; x *= 2; x %= 5; x;", "4"},
        {"i = 5; j = i++; k = ++i; j + ':' + k + ':' + i;", "\"5:7:7\""},
        {"o = {n: 1}; o.n++; ++o.n; o.n += 10; o.n;", "13"},
        {"a = [5]; a[0] += 2; a[0]--; a[0];", "6"},
        {"x = 0 || 'd'; y = 1 && 2; z = 0 && f(); x + y + z;", "\"d20\""},
        {"n = 0; function side() { n++; return true; } false && side(); true || side(); n;", "0"},
        {"a = 3; a > 2 ? 'big' : 'small';", "\"big\""},
        {"x = ~5; y = -x; z = !0; x + ':' + y + ':' + z;", "\"-6:6:true\""},
        {"typeof 1 + typeof 'a' + typeof undefined;", "\"numberstringundefined\""},
        {"void 5;", "undefined"},
        {"1 < 2 == 2 > 1;", "true"},
        {"1 === 1 && '1' !== 1 && 1 == '1';", "true"},
        {"(5 & 3) + (5 | 3) * 10 + (5 ^ 3) * 100 + (1 << 4) * 1000 + (-16 >> 2);", "16667"},
        {"a = [1, , 3]; a.length + ':' + a[2] + ':' + a[1];", "\"3:3:undefined\""},
        {"o = {a: 1, 'b c': 2, 7: 3}; o.a + o['b c'] + o[7];", "6"},
        {"o = {a: 1, a: 2}; o.a;", "1"},  // the first of equal keys is set last
        {"o = {p: 1}; delete o.p; o.p;", "undefined"},
        {"x = 5;", "5"},
        {"var x;", "undefined"},
        {"if (1) 5;", "undefined"},  // only a final expression statement gives the result
        {"c = 1; L: { if (c) break L; 5; }", "undefined"},
        {"c = 0; L: { if (c) break L; 5; }", "undefined"},
    };
    Check(programs);
}

TEST_F(LanguageTest, Functions)
{
    // fact(10) = 3628800. A missing argument reads as undefined. A function declared inside o is
    // reached as the property o.i. In the sixth program, the `var y` inside the nested block does
    // not hide the global from `return y`.
    const Program programs[] = {
        {"function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } fact(10);", "3628800"},
        {"function f(a, b) { return b; } f(1);", "undefined"},
        {"function f() { return arguments.length + ':' + arguments[1]; } f(1, 'b', 3);", "\"3:b\""},
        {"function f() { return arguments.callee == f; } f();", "true"},
        {"function f(a) { a = a * 2; var b = a + 1; return b; } f(4);", "9"},
        {"function P(x) { this.x = x; } p = new P(4); p.x;", "4"},
        {"function o() { function i() { return 'inner'; } return o.i(); } o();", "\"inner\""},
        {"f = function (x) { return x + 1; }; f(1);", "2"},
        {"function f() { log('in f'); } f(); 'after';", "\"after\"", "in f\n"},
        {"function f() { if (true) { var y = 1; } return y; } y = 'global'; f();", "\"global\""},
        {"for (var i = 0; i < 3; i++) {} i = 'global'; i;", "\"global\""},
        {"o = {v: 2}; o.m = function (k) { return this.v * k; }; o.m(21);", "42"},
    };
    Check(programs);
}

TEST_F(LanguageTest, Exceptions)
{
    // Guarded clauses `catch (e if cond)` are tried in order. When none matches, the exception
    // goes on to the enclosing try, as the sixth program shows (r becomes 3). An uncaught throw
    // makes the outcome "failed: " followed by the thrown value.
    const Program programs[] = {
        {"try { throw 5; } catch (e) { r = e + 1; } r;", "6"},
        {"log(1); try { log(2); } finally { log(3); }", "undefined", "1\n2\n3\n"},
        {"try { try { throw 'x'; } finally { log('f'); } } catch (e) { log('c' + e); }", "undefined", "f\ncx\n"},
        {"try { try { throw 1; } catch (e) { throw e + 1; } finally { log('f'); } } catch (e) { log(e); }",
         "undefined", "f\n2\n"},
        {"try { throw 2; } catch (e if e == 1) { r = 'one'; } catch (e if e == 2) { r = 'two'; } r;", "\"two\""},
        {"try { try { throw 3; } catch (e if e == 1) { r = 1; } } catch (e) { r = e; } r;", "3"},
        // An exception inside a condition counts as a false condition.
        {"function bad() { throw 'z'; } try { throw 1; } catch (e if bad()) { r = 'a'; } catch (e) { r = 'b' + e; } r;",
         "\"b1\""},
        {"function f() { try { return g(); } catch (e) { return 'caught ' + e; } } function g() { throw 'x'; } f();",
         "\"caught x\""},
        // The catch clause sees what the try block stored before the exception.
        {"function f() { var a = 0; try { a = g(); h(a); } catch (e) { return a; } } "
         "function g() { return 7; } function h(x) { throw x + 1; } f();",
         "7"},
        {"function f() { try { throw 1; } catch (e) { return e; } finally { log('skipped'); } } f();", "1"},
        {"r = ''; for (i = 0; i < 3; i++) { try { if (i == 1) throw i; r += 't'; } catch (e) { r += 'c'; } } r;",
         "\"tct\""},
        {"throw 'boom';", "failed: boom"},
    };
    Check(programs);
}

TEST_F(LanguageTest, Statements)
{
    // Switch trace: s(1) matches case 1 and falls through into case 2 until the break, logging
    // "one" and "two". s('1') skips case 1 because cases compare strictly, and logs "str". s(3)
    // takes default and falls through into case '1'. In the first with program, x is written to
    // o.x, while y, which o lacks, becomes a global. In the second, typeof x after the loop shows
    // that continue left the with scope.
    const Program programs[] = {
        {"i = 0; s = 0; while (i < 5) { s += i; i++; } s;", "10"},
        {"i = 0; do { i++; } while (i < 5); i;", "5"},
        {"s = 0; for (i = 0; i < 10; i++) { if (i % 2) continue; if (i > 6) break; s += i; } s;", "12"},
        {"if (0) r = 'a'; else if (1) r = 'b'; else r = 'c'; r;", "\"b\""},
        {"function s(x) { switch (x) { case 1: log('one'); case 2: log('two'); break; "
         "default: log('other'); case '1': log('str'); } } s(1); s(2); s('1'); s(3);",
         "undefined", "one\ntwo\ntwo\nstr\nother\nstr\n"},
        {"r = 0; switch (5) { case 1: r = 1; } r;", "0"},
        {"o = {a: 1, b: 2}; s = ''; for (k in o) s += k + o[k]; s;", "\"a1b2\""},
        {"function f() { var s = ''; for (var k in [7, 8]) s += k; return s; } f();", "\"78\""},  // the values
        {"s = ''; outer: for (i = 0; i < 3; i++) { for (j = 0; j < 3; j++) { "
         "if (j == 1) continue outer; if (i == 2) break outer; s += i + '' + j + ' '; } } s;",
         "\"00 10 \""},
        {"n = 0; L: while (n < 10) { n++; if (n < 5) continue L; break L; } n;", "5"},
        {"o = {x: 1}; with (o) { x = 5; y = 2; } o.x + ':' + y + ':' + o.y;", "\"5:2:undefined\""},
        {"o = {x: 1}; s = ''; for (i = 0; i < 3; i++) { with (o) { if (i == 1) continue; s += x; } } s + ':' + typeof x;",
         "\"11:undefined\""},
    };
    Check(programs);
}

// Leaving a statement that keeps values on the stack (a for-in loop, a switch,
// a catch clause, a finally block) drops them: a hundred thousand rounds would
// overflow the stack otherwise.
TEST_F(LanguageTest, JumpsOutOfStatementsLeaveTheStackBalanced)
{
    // 33334 is the count of multiples of 3 from 0 to 99999. In the "1" case the break leaves after
    // the first round. The last program returns from inside a try, a with and a for-in at once, so
    // all three statements must give back their stack slots.
    const Program programs[] = {
        {"n = 0; o = {a: 1, b: 2}; for (i = 0; i < 100000; i++) { for (k in o) { n++; break; } } n;", "100000"},
        {"n = 0; o = {a: 1}; for (i = 0; i < 100000; i++) { for (k in o) { n++; continue; } } n;", "100000"},
        {"n = 0; o = {a: 1}; L: for (i = 0; i < 100000; i++) { for (k in o) { n++; continue L; } } n;",
         "100000"},
        {"n = 0; for (i = 0; i < 100000; i++) { switch (i % 3) { case 0: n++; continue; default: break; } } n;",
         "33334"},
        {"n = 0; for (i = 0; i < 100000; i++) { try { throw i; } catch (e) { n++; continue; } } n;", "100000"},
        {"n = 0; while (n < 100000) { try { n++; } finally { continue; } } n;", "100000"},
        {"n = 0; while (n < 100000) { try { throw n; } catch (e) { n++; break; } } n;", "1"},
        {"n = 0; while (true) { try { throw 1; } finally { if (++n < 100000) continue; break; } } n;", "100000"},
        {"function f(o) { for (k in o) { with (o) { try { return k; } catch (e) {} } } } "
         "for (i = 0; i < 100000; i++) r = f({z: 1}); r;",
         "\"z\""},
    };
    Check(programs);
}

// DIV, NEG, EQ and NE decide pairs of numbers (and, for equality, pairs that
// need no conversion) inline; every pair must give, to the bit, what the
// operator rules give.
TEST_F(LanguageTest, InlineOperatorsAgreeWithTheOperatorRules)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A Float holding NaN is listed next to Value::NaN(), so both forms are checked.
    Value nanFloat = Value::Float(std::numeric_limits<double>::quiet_NaN());
    // The list covers the int64 extremes, 2^53 + 1 (which a double cannot hold exactly), both
    // signed zeros, the infinities, the smallest denormal and 1e300. It also has non-numbers: a
    // boolean, null, undefined (Value()), a numeric and an empty string, an object and an array.
    std::vector<Value> vals = {
        Value::Integer(0), Value::Integer(1), Value::Integer(-1), Value::Integer(7), Value::Integer(6),
        Value::Integer(std::numeric_limits<std::int64_t>::min()), Value::Integer(std::numeric_limits<std::int64_t>::max()),
        Value::Integer(std::int64_t(1) << 53 | 1), Value::Float(2.5), Value::Float(-0.5), Value::Float(0.0),
        Value::Float(-0.0), Value::Float(3.0), Value::Float(inf), Value::Float(-inf), nanFloat, Value::Float(1e300),
        Value::Float(5e-324), Value::Float(9007199254740993.0), Value::NaN(), Value::Boolean(true), Value::Null(),
        Value(), NewString(ctx, u"3"), NewString(ctx, u""), Value::Object(NewObject(ctx)), Value::Array(NewArray(ctx)),
    };
    // Every value is also put in a global array, so the context holds a reference to each one,
    // strings and objects included, across all the runs below.
    Value& keep = ctx->globals[InternAtom(ctx, "vals")];
    keep = Value::Array(NewArray(ctx));
    for (std::size_t i = 0; i < vals.size(); ++i)
        ArraySet(ctx, keep.a, vals[i], static_cast<std::int64_t>(i));

    // Compares tag and raw bits, so 0 and -0, or integer 3 and float 3, count as different. This
    // is stricter than any script comparison.
    auto same = [](const Value& a, const Value& b) { return a.tag == b.tag && a.bits == b.bits; };
    // The atoms are interned once. gx and gy are the globals the script reads; q, e, n and m are
    // the ones it writes.
    const Atom gx = InternAtom(ctx, "gx"), gy = InternAtom(ctx, "gy");
    const Atom quotient = InternAtom(ctx, "q"), equal = InternAtom(ctx, "e"), unequal = InternAtom(ctx, "n"),
               negated = InternAtom(ctx, "m");
    for (std::size_t i = 0; i < vals.size(); ++i) {
        for (std::size_t j = 0; j < vals.size(); ++j) {
            // The operands are set straight into the context's globals, and the one context is
            // reused for every pair.
            ctx->globals[gx] = vals[i];
            ctx->globals[gy] = vals[j];
            // The script ends with `0;`, so "0" only says it ran. ASSERT stops at the first pair
            // whose run fails.
            ASSERT_EQ(Run("q = gx / gy; e = gx == gy; n = gx != gy; m = -gx; 0;"), "0");
            const Value x = vals[i], y = vals[j];
            // The reference results come from calling OpDiv, LooseEquals and OpNeg directly. The
            // messages name the positions of the operands in vals.
            EXPECT_TRUE(same(ctx->globals[quotient], OpDiv(ctx, x, y))) << i << " / " << j;
            EXPECT_TRUE(same(ctx->globals[equal], Value::Boolean(LooseEquals(ctx, x, y)))) << i << " == " << j;
            EXPECT_TRUE(same(ctx->globals[unequal], Value::Boolean(!LooseEquals(ctx, x, y)))) << i << " != " << j;
            EXPECT_TRUE(same(ctx->globals[negated], OpNeg(ctx, x))) << "-" << i;
        }
    }
}

// Runs of simple instructions on locals are fused when linked, with integer
// and floating fast paths. Every operand pair must give what the unfused globals
// give, whether the pair takes the fast path or falls back to the first
// instruction; the result is the list of pairs that differ.
TEST_F(LanguageTest, FusedInstructionsAgreeWithUnfusedCode)
{
    // m is 2^62, so m + (m - 1) is the largest int64 and -m - m the smallest. inf - inf and 0 / 0
    // give NaN. viaGlobals applies operation k to the globals gx and gy. viaLocals applies the
    // same operation to copies in the locals a and b, sometimes mixed with the parameter y, so
    // that different operand forms are covered. Each result is turned into "type:value:" followed
    // by the state of vals[18], and bad collects the i,j,k triples where the two differ.
    const char* source = R"(
        m = 4611686018427387904;
        inf = 1 / 0;
        vals = [0, 1, -1, 7, 2.5, -0.5, 0 / 0, inf, -inf, inf - inf, 1e300, 'a', '3', true, null, undefined,
                m + (m - 1), -m - m, [4, 5], {}];
        function viaGlobals(k) {
            switch (k) {
            case 0: return gx + gy; case 1: return gx - gy; case 2: return gx * gy;
            case 3: if (gx < gy) return true; return false;
            case 4: return gx <= gy && true; case 5: return gx > gy;
            case 6: while (gx >= gy) return true; return false; case 7: return gx + 100; case 8: return gx - 2.5;
            case 9: return gx * 3; case 10: return gx[gy]; case 11: gx++; return gx;
            case 12: return gx - 2; case 13: if (gx > 1) return true; return false;
            case 14: return gx * gy * gx;
            case 15: gx[gy] = 'w'; return gx[gy];
            case 16: return gx % gy; case 17: return gx % 3; case 18: return gx & gy;
            case 19: return gx | gy; case 20: return gx ^ gy; case 21: return gx % gy;
            }
        }
        function viaLocals(x, y, k) {
            var a = x; var b = y; var r;
            switch (k) {
            case 0: r = a + b; return r;
            case 1: return a - b;
            case 2: r = a * y; return r;
            case 3: if (a < b) return true; return false;
            case 4: r = a <= b && true; return r;
            case 5: return a > y;
            case 6: while (a >= b) return true; return false;
            case 7: return a + 100;
            case 8: return a - 2.5;
            case 9: r = a * 3; return r;
            case 10: return a[b];
            case 11: a++; return a;
            case 12: return a - 2;
            case 13: if (a > 1) return true; return false;
            case 14: r = a * b; r = r * a; return r;
            case 15: a[b] = 'w'; return a[b];
            case 16: r = a % b; return r;  // by 0 and -1 too
            case 17: return a % 3;
            case 18: r = a & b; return r;
            case 19: return a | b;
            case 20: r = a ^ y; return r;
            case 21: return a % y;
            }
        }
        bad = '';
        for (i = 0; i < vals.length; i++) {
            for (j = 0; j < vals.length; j++) {
                for (k = 0; k < 22; k++) {
                    // Element stores (15) start from the same array each time;
                    // what they leave in it is compared too. (An object fails
                    // the script on an index as large as vals[16].)
                    if (k == 15 && i == 19)
                        continue;
                    vals[18] = [4, 5];
                    gx = vals[i]; gy = vals[j];
                    g = viaGlobals(k);
                    g = typeof g + ':' + g + ':' + vals[18][0] + vals[18][1] + vals[18].length;
                    vals[18] = [4, 5];
                    l = viaLocals(vals[i], vals[j], k);
                    l = typeof l + ':' + l + ':' + vals[18][0] + vals[18][1] + vals[18].length;
                    if (g != l)
                        bad += i + ',' + j + ',' + k + ' ';
                }
            }
        }
        bad;
    )";
    // The big source runs in a context of its own, apart from the tables that follow.
    NewContext();
    // The quoted empty string means no triple was added to bad.
    EXPECT_EQ(Run(source), "\"\"");

    // Traces: f(100000) sums 0..99999 = 4999950000, and f(2.5) adds i = 0, 1, 2 for 3. The while
    // loop stops at 'x' with 1 + 2 + 3 = 6, and f([1.5, 2]) gives 3.5.
    const Program programs[] = {
        // A jump into the middle of a fused run (the join after "?:") lands
        // on intact instructions.
        {"function f(c) { var a = 1; var a2 = 5; var b = 3; return (c ? a : a2) < b; } f(true) + ':' + f(false);",
         "\"true:false\""},
        // Loops on a fused condition, with integers and then floats.
        {"function f(n) { var s = 0; for (var i = 0; i < n; i++) s = s + i; return s; } f(100000) + ':' + f(2.5);",
         "\"4999950000:3\""},
        {"function f(a) { var s = 0; var i = 0; var n = a.length; while (i < n && a[i] != 'x') { s = s + a[i]; i++; } "
         "return s; } f([1, 2, 3, 'x', 5]) + ':' + f([1.5, 2]);",
         "\"6:3.5\""},
    };
    Check(programs);
}

} // namespace
} // namespace zelph::test

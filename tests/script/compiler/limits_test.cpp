// Sources at the compiler's limits: chains of any length, deep nesting, and
// counts that fill the instructions' operands.
#include "tests/script/compiler/compile_util.h"

#include "script/compiler/compiler_state.h"
#include "script/vm/disassembler.h"

#include <gtest/gtest.h>

#include <string>

namespace zelph::test {
namespace {

using LimitsTest = CompileTest;

// first, then `count` times separator and term.
std::string Repeated(const std::string& first, const std::string& separator, const std::string& term, int count)
{
    std::string s = first;
    s.reserve(s.size() + (separator.size() + term.size()) * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        s += separator + term;
    return s;
}

constexpr int kLongChain = 200000;

// Left-associative chains nest to the left without a guard in the parser:
// every walk over them (code generation, the optimizer, the listing) goes along
// them without recursion.
TEST_F(LimitsTest, LongChainsCompileListAndRun)
{
    const struct {
        const char* what;
        std::string source;
        const char* result;
    } cases[] = {
        {"+", "x = " + Repeated("1", " + ", "1", kLongChain) + "; x;", "200001"},
        {"string +", "x = " + Repeated("'a'", "+", "'a'", kLongChain) + "; x.length;", "200001"},
        {"-", "x = " + Repeated("0", "-", "1", kLongChain) + "; x;", "-200000"},
        {"&&", "x = " + Repeated("true", "&&", "1", kLongChain) + "; x;", "1"},
        {"||", "x = " + Repeated("0", "||", "false", kLongChain) + "; x;", "false"},
        {"comma", "x = (" + Repeated("0", ",", "2", kLongChain) + "); x;", "2"},
        {"===", "x = " + Repeated("1", "===", "1", kLongChain) + "; x;", "false"},
        {"member", "a = {}; a.b = a; a" + Repeated("", ".", "b", kLongChain) + " === a;", "true"},
        {"index", "a = [0]; a[0] = a; a" + Repeated("", "", "[0]", kLongChain) + " === a;", "true"},
        {"store", "a = {}; a.b = a; a" + Repeated("", ".", "b", kLongChain) + ".c = 5; a.c;", "5"},
        // The arguments of every call are pushed before the first call: the
        // operand stack runs out, and the run says so.
        {"call", "function f() { return f; } f" + Repeated("", "", "()", kLongChain) + ";",
         "failed: Runtime error: stack overflow"},
        {"method", "a = {m: 1}; a" + Repeated("", "", ".m()", kLongChain) + ";", "failed: Runtime error: stack overflow"},
        {"short call", "function f() { return f; } f" + Repeated("", "", "()", 1000) + " === f;", "true"},
        {"short method", "a = {}; a.m = function() { return this; }; a" + Repeated("", "", ".m()", 1000) + " === a;",
         "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewContext();
        std::string failure;
        auto module = Compiled(c.source, kCompileDebugInfo, failure);
        ASSERT_TRUE(module) << failure;
        EXPECT_EQ(Disassemble(*module).find("<"), std::string::npos);  // nothing malformed
        EXPECT_EQ(Outcome(LoadModule(ctx, *module)), c.result);
    }
}

// The branches of an else-if chain follow each other; statements nested in
// statements have a limit of their own, and the error names statements.
TEST_F(LimitsTest, ElseIfChainsDoNotNestAndStatementsHaveTheirOwnLimit)
{
    auto chain = [](int branches) {
        std::string s = "x = " + std::to_string(branches - 1) + "; r = -1; if (x == 0) r = 0;";
        for (int i = 1; i < branches; ++i)
            s += " else if (x == " + std::to_string(i) + ") r = " + std::to_string(i) + ";";
        return s + " else r = -2; r;";
    };
    // if (1) ... nested `depth` times around `inner`.
    auto nested = [](int depth, const std::string& inner) { return Repeated("", "", "if (1) ", depth) + inner; };
    const std::string deepExpression = "x = " + std::string(998, '(') + "5" + std::string(998, ')') + "; x;";
    const struct {
        const char* what;
        std::string source;
        const char* result;
    } cases[] = {
        {"1000 branches", chain(1000), "999"},
        {"100000 branches", chain(100000), "99999"},
        {"statements at the limit", nested(999, "x = 5; x;"), "5"},
        {"one statement more", nested(1000, "x = 5;"),
         "not run: error: line 0: syntax error: statement too deeply nested\r\n"},
        {"both at their limits", nested(998, deepExpression), "5"},
        {"one expression more", "x = " + std::string(1000, '(') + "5" + std::string(1000, ')') + ";",
         "not run: error: line 0: syntax error: expression too deeply nested\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewContext();
        EXPECT_EQ(Run(c.source), c.result);
    }
}

// "name0, name1, ..." with `count` names.
std::string Names(const char* name, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i ? ", " : "") + std::string(name) + std::to_string(i);
    return s;
}

// `statement` run `loops` times, on a line of its own.
std::string Loop(int loops, const std::string& statement)
{
    return "for (k = 0; k < " + std::to_string(loops) + "; k++) " + statement + "\n";
}

// Counts that go into 8- and 16-bit operands: the most that fits compiles and
// runs; one more is an error at its line.
TEST_F(LimitsTest, CountsThatFillAnOperandAndOneMore)
{
    auto parameters = [](int n) {
        return "x = 1;\nfunction f(" + Names("p", n) + ") { return p" + std::to_string(n - 1) + "; }\nf(" +
               Names("", n) + ");";
    };
    auto locals = [](int n) {
        return "function f() {\nvar " + Names("v", n) + ";\nv" + std::to_string(n - 1) + " = 7; return v" +
               std::to_string(n - 1) + "; }\nf();";
    };
    // return inside n nested try statements.
    auto tries = [](int n) {
        return "function f() {\n" + Repeated("", "", "try { ", n) + "return 5;" + Repeated("", "", " } catch (e) {}", n) +
               "\n}\nf();";
    };
    // break out of n nested with statements.
    auto withs = [](int n) {
        return "o = {}; x = 0;\nL: { " + Repeated("", "", "with (o) ", n) + "{ x = 5;\nbreak L; } }\nx;";
    };
    // break out of n nested switch statements, each holding its discriminant.
    auto switches = [](int n) {
        return "x = 0;\nL: { " + Repeated("", "", "switch (1) { default: ", n) + "x = 5;\nbreak L;" +
               Repeated("", "", " }", n) + " }\nx;";
    };
    const struct {
        const char* what;
        std::string (*source)(int n);
        int most;
        const char* result;  // with the most that fits
        const char* error;   // with one more
        std::uint32_t stack = kDefaultStackSize;
    } cases[] = {
        {"parameters", +parameters, 125, "124", "line 1: too many parameters (at most 125)"},
        {"locals", +locals, 32767, "7", "line 1: too many local variables (at most 32767)",
         1 << 16},  // the locals take the VM stack
        {"try statements left by return", +tries, 127, "5", "line 1: too many nested try statements"},
        {"with statements left by break", +withs, 127, "5", "line 2: too many nested with statements"},
        {"values dropped by break", +switches, 127, "5",
         "line 2: break or continue leaves too many nested statements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewContext();
        ContextPtr larger;
        if (c.stack != kDefaultStackSize) {
            larger.reset(CreateContext(c.stack, 0, false, StandardRegistrations()));
            ctx = larger.get();
        }
        EXPECT_EQ(Run(c.source(c.most)), c.result);
        EXPECT_EQ(Run(c.source(c.most + 1)), "not run: error: " + std::string(c.error) + "\r\n");
        NewContext();  // before the larger context goes
    }
}

// Arguments and array elements are counted by a value on the stack, not an
// operand: the drop after the call spans several instructions when it must.
TEST_F(LimitsTest, ArgumentsAndArrayElementsAreNotBoundByAnOperand)
{
    const struct {
        const char* what;
        std::string (*source)(int n, int loops);
        std::string (*result)(int n);
    } cases[] = {
        {"arguments",
         [](int n, int loops) {
             return "function f() { return arguments.length; }\n" + Loop(loops, "r = f(" + Names("", n) + ");") + "r;";
         },
         [](int n) { return std::to_string(n); }},
        {"arguments of a call statement",
         [](int n, int loops) {
             return "function f() { r = arguments.length; }\n" + Loop(loops, "f(" + Names("", n) + ");") + "r;";
         },
         [](int n) { return std::to_string(n); }},
        {"arguments of new",
         [](int n, int loops) {
             return "function F() { this.n = arguments.length; }\n" + Loop(loops, "x = new F(" + Names("", n) + ");") +
                    "x.n;";
         },
         [](int n) { return std::to_string(n); }},
        {"array elements",
         [](int n, int loops) {
             return Loop(loops, "x = [" + Names("", n) + "];") + "x.length + ':' + x[x.length - 1];";
         },
         [](int n) { return "\"" + std::to_string(n) + ":" + std::to_string(n - 1) + "\""; }},
    };
    for (const auto& c : cases) {
        // Around each multiple of the largest 8-bit drop, and well beyond it.
        for (int n : {125, 126, 253, 254, 1000}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(n));
            // A stack with room for the arguments and 64 values more, and 80
            // runs: a drop one slot short fills it.
            NewContext();
            ContextPtr tight(CreateContext(static_cast<std::uint32_t>(n) + 64, 0, false, StandardRegistrations()));
            ctx = tight.get();
            EXPECT_EQ(Run(c.source(n, 80)), c.result(n));
            NewContext();  // before the tight context goes
        }
    }
}

} // namespace
} // namespace zelph::test

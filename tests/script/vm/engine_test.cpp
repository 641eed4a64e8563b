// The embedding interface: engines, the run operations, eval and evals, calls
// from native code and the diagnostic queries.
#include "script/vm/engine.h"

#include "tests/support/context_test.h"

#include "script/compiler/compile.h"
#include "script/vm/call.h"
#include "script/vm/error.h"
#include "script/vm/source_position.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelph::test {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test an engine and a scratch directory for script files; Run reduces an
// outcome to one comparable string.
class EngineTest : public ContextTest {
protected:
    EngineTest()
    {
        NewEngine();
        // The directory is named after the running test, so tests never share files.
        dir_ = fs::temp_directory_path() /
               ("zelph_engine_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    ~EngineTest() override
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor;
        // leftovers are ignored.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs the text: its outcome.
    std::string Run(const char* text) { return Outcome(RunText(engine_.get(), text)); }

    // Writes the bytes verbatim in binary mode so module bytes and 0 bytes reach the file
    // unchanged; the temporary stream closes at the end of its statement, so the file is complete
    // before its path is returned.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Compiles the source with options 0 into module bytes; on failure it records a test failure
    // and returns an empty string so the calling test keeps running.
    std::string Compiled(const char* source)
    {
        auto bytes = CompileString(ctx, source, 0);
        EXPECT_TRUE(bytes);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    fs::path dir_;
};

// eval compiles its text as a top-level module of its own; a non-string argument comes back
// unchanged and no argument gives undefined.
TEST_F(EngineTest, EvalRunsTextAsTopLevelCodeOfItsOwn)
{
    EXPECT_EQ(Run("eval('1+2');"), "3");
    EXPECT_EQ(Run("eval(5);"), "5");
    EXPECT_EQ(Run("eval();"), "undefined");
    // Both typeof results are "object", and the two strings concatenate.
    EXPECT_EQ(Run("typeof eval + typeof evals;"), "\"objectobject\"");
    // Functions and globals it defines stay; it does not see the caller's locals.
    EXPECT_EQ(Run("eval('function g() { return 4; } y = 2;'); g() * y;"), "8");
    EXPECT_EQ(Run("function f() { var local = 1; return eval('typeof local'); } f();"), "\"undefined\"");
}

// b is 3 because 'x = ' does not compile, and eval then yields the result left by the earlier
// eval.
TEST_F(EngineTest, EvalOfTextThatDoesNotCompileKeepsThePreviousResult)
{
    EXPECT_EQ(Run("a = eval('1+2'); b = eval('x = '); a + ':' + b;"), "\"3:3\"");
    // The run succeeded; the failed compilation's diagnostics are left.
    EXPECT_STREQ(Message(ctx), "error: line 0: syntax error: invalid expression\r\n");
    // In a new run with no earlier result, the same failing eval gives undefined.
    EXPECT_EQ(Run("eval('x = ');"), "undefined");
}

TEST_F(EngineTest, RunTextReportsHowTheRunWent)
{
    // A compile error stops the run before it starts and the outcome carries the diagnostic; a
    // throw reports the thrown value.
    EXPECT_EQ(Run("x = ;"), "not run: error: line 0: syntax error: invalid expression\r\n");
    EXPECT_EQ(Run("throw 'boom';"), "failed: boom");
    EXPECT_EQ(Run("1;"), "1");
    // A successful run leaves no message behind.
    EXPECT_STREQ(Message(ctx), "");
    // These are 14 bytes with a 0 byte after "3;". The result 3 shows that the text ends at the
    // first 0 byte, although the length passed covers the rest.
    std::string withNul("2; 3;\0 garbage", 14);
    EXPECT_EQ(RunTextN(engine_.get(), withNul.data(), withNul.size()), RunOutcome::kDone);
    EXPECT_EQ(Show(ctx->result), "3");
}

// The extension is compared without regard to case (b.ZPC is a module). Without a known extension
// the content decides, after an optional leading # line.
TEST_F(EngineTest, RunFileDecidesBetweenSourceAndModule)
{
    const std::string module = Compiled("'compiled';");
    const struct {
        const char* name;
        std::string bytes;
        const char* result;
    } cases[] = {
        {"a.zps", "'source';", "\"source\""},
        {"b.ZPC", module, "\"compiled\""},
        {"c.txt", "#!/usr/bin/zelph\n" + module, "\"compiled\""},
        {"d", module, "\"compiled\""},
        {"e.txt", "'source' + 1;", "\"source1\""},
        {"f.txt", "#", "not run"},  // a "#" line running to the end: compiled as source
        // The extension decides even against the content. As source, a module
        // ends at its first 0 byte: what is left, "ZP1b", is a name.
        {"g.zps", module, "undefined"},
        {"h.zpc", "'source';", "not run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = WriteFile(c.name, c.bytes);
        RunOutcome outcome = RunFile(engine_.get(), path);
        // Maps the outcome to the shown result or to a fixed word, so every case compares as one
        // string.
        std::string got = outcome == RunOutcome::kDone ? Show(ctx->result)
                                                         : outcome == RunOutcome::kNotRun ? "not run" : "failed";
        EXPECT_EQ(got, c.result) << Message(ctx);
    }
    // A missing file never runs; the message names the path.
    EXPECT_EQ(RunFile(engine_.get(), (dir_ / "missing.txt").string()), RunOutcome::kNotRun);
    EXPECT_EQ(std::string(Message(ctx)), "can't open the script file: " + (dir_ / "missing.txt").string() + "\n");
    // Three bytes are too few for a module header, so nothing runs.
    EXPECT_EQ(RunCompiledMemory(engine_.get(), reinterpret_cast<const std::uint8_t*>("ZP1"), 3), RunOutcome::kNotRun);
}

// Passing the same ModuleBase again reuses the constants appended by the first load instead of
// appending them again. The global n counts the runs (k1, k2, k3) because it survives between
// them.
TEST_F(EngineTest, ModuleRunFromKeptBytesAppendsItsConstantsOnce)
{
    std::string bytes = Compiled("n = (typeof n == 'number' ? n : 0) + 1; f = function () { return 'k' + n; }; f();");
    auto data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    ModuleBase base;
    ASSERT_EQ(Outcome(RunCompiledMemory(engine_.get(), data, bytes.size(), base)), "\"k1\"");
    ASSERT_TRUE(base.loaded);
    const std::size_t constants = ctx->constants.size();
    const std::uint32_t anonymous = ctx->anonymousFunctions;
    // Right after the first load, the module's constants are the last ones appended.
    EXPECT_EQ(base.constantBase + base.constantCount, constants);
    // Other code in between appends constants of its own after the module's.
    EXPECT_EQ(Run("'other' + 'constants';"), "\"otherconstants\"");
    const std::size_t afterOther = ctx->constants.size();
    const ModuleBase first = base;
    // The second run appends nothing: neither the constants nor the anonymous function numbers
    // grow, and the record keeps its values.
    EXPECT_EQ(Outcome(RunCompiledMemory(engine_.get(), data, bytes.size(), base)), "\"k2\"");
    EXPECT_EQ(ctx->constants.size(), afterOther);
    EXPECT_EQ(ctx->anonymousFunctions, anonymous);
    EXPECT_EQ(base.constantBase, first.constantBase);
    EXPECT_EQ(base.constantCount, first.constantCount);

    // A record that reaches past the engine's constants (one kept from another
    // engine) runs nothing; an empty record loads the module anew.
    ModuleBase stale = base;
    // Starting at the current size, the record's range lies wholly past the end of the constants.
    stale.constantBase = static_cast<std::uint32_t>(ctx->constants.size());
    EXPECT_EQ(RunCompiledMemory(engine_.get(), data, bytes.size(), stale), RunOutcome::kNotRun);
    EXPECT_STREQ(Message(ctx), "the module's constants are not in this engine");
    ModuleBase fresh;
    EXPECT_EQ(Outcome(RunCompiledMemory(engine_.get(), data, bytes.size(), fresh)), "\"k3\"");
    // The new load appends again, after the constants of the other run.
    EXPECT_GE(fresh.constantBase, afterOther);

    ModuleBase untouched;
    // A truncated module leaves the record unloaded.
    EXPECT_EQ(RunCompiledMemory(engine_.get(), data, 3, untouched), RunOutcome::kNotRun);
    EXPECT_FALSE(untouched.loaded);
}

TEST_F(EngineTest, EvalsRunsASourceFile)
{
    // Forward slashes: a backslash would start an escape in the script's string.
    std::string path = fs::path(WriteFile("lib.zps", "function twice(x) { return 2 * x; } 'loaded';")).generic_string();
    std::string script = "r = evals('" + path + "'); r + twice(21);";
    EXPECT_EQ(Run(script.c_str()), "\"loaded42\"");
    // A non-string argument loads nothing and gives undefined.
    EXPECT_EQ(Run("evals(5);"), "undefined");
}

TEST_F(EngineTest, ModulesLoadedApartKeepTheirOwnFunctions)
{
    // Each Run loads a separate module, yet the two anonymous functions stay distinct: f1 still
    // returns 1 after f2 is loaded.
    EXPECT_EQ(Run("f1 = function () { return 1; };"), "function");
    EXPECT_EQ(Run("f2 = function () { return 2; };"), "function");
    EXPECT_EQ(Run("f1() * 10 + f2();"), "12");
    // A function declared again is the one loaded last.
    EXPECT_EQ(Run("function h() { return 'first'; }"), "undefined");
    EXPECT_EQ(Run("function h() { return 'second'; }"), "undefined");
    EXPECT_EQ(Run("h();"), "\"second\"");
}

TEST_F(EngineTest, CallsFromNativeCode)
{
    ASSERT_EQ(Run("function add(a, b) { return a + b; } function fail() { throw 'inside'; } notAFunction = 3;"),
              "3");
    Value args[] = {Value::Integer(2), Value::Integer(40), Value::Integer(2)};
    EXPECT_TRUE(CallGlobal(ctx, "add", Value(), args));
    EXPECT_EQ(Show(ctx->result), "42");

    // Cleared first, so the check below shows that the failed call leaves undefined and not the
    // earlier 42.
    ctx->result = Value();
    // The global holds a number, so the call fails at once with only a warning as its message.
    EXPECT_FALSE(CallGlobal(ctx, "notAFunction", Value(), nullptr));
    EXPECT_STREQ(Message(ctx), "Warning: call a undefined function");
    EXPECT_EQ(Show(ctx->result), "undefined");

    // A failure ends only that call.
    Value* sp = ctx->sp;
    EXPECT_FALSE(CallGlobal(ctx, "fail", Value(), nullptr));
    EXPECT_STREQ(Message(ctx), "inside");
    EXPECT_EQ(ctx->sp, sp);
    // The context still accepts calls after the failure; CallValue takes the function value
    // itself, here read from the globals by atom.
    EXPECT_TRUE(CallValue(ctx, nullptr, ctx->globals[InternAtom(ctx, "add")], args));
    EXPECT_EQ(Show(ctx->result), "42");
}

TEST_F(EngineTest, PositionOfAFailure)
{
    EngineOptions options;
    options.flags |= kEngineDebugInfo;
    EnginePtr engine(CreateEngine(&options));
    Context* c = engine->ctx.get();
    const struct {
        const char* source;
        const char* function;
        std::uint32_t line;
    } cases[] = {
        {"function f() {\n  x = 1;\n  throw 'x';\n}\nf();", "f", 2},
        {"x = 1;\n\nthrow 'top';", ".main", 2},
        // The function is found although its global no longer names it.
        {"function g() {\n  g = 0;\n  throw 1;\n}\ng();", "g", 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.source);
        ASSERT_EQ(RunText(engine.get(), k.source), RunOutcome::kFailed);
        SourceLocation where = SourcePosition(c);
        EXPECT_EQ(where.file, std::optional<std::string>("string"));
        EXPECT_EQ(where.line, k.line);
        // savedIp locates the failing instruction, and the name is that of the function containing
        // it; top-level code is ".main".
        EXPECT_EQ(FunctionNameAt(c, c->savedIp), k.function);
    }
    // Without debug information there is no file.
    ASSERT_EQ(Run("function f() { throw 1; } f();"), "failed: 1");
    EXPECT_FALSE(SourcePosition(ctx).file);
    EXPECT_EQ(FunctionNameAt(ctx, ctx->savedIp), "f");
    // A null position counts as top-level code.
    EXPECT_EQ(FunctionNameAt(ctx, nullptr), ".main");
}

// CompileOptionsOf translates the engine flags and userValue into compiler flags; the table pins
// each translation, with flags 0 giving 0 and userValue 7 alone giving 0x1.
TEST_F(EngineTest, OptionsMapToTheContextAndTheCompiler)
{
    EXPECT_TRUE(ctx->options & kOptionWarnUndefined);  // on by default
    const struct {
        std::uint32_t flags;
        std::uint32_t userValue;
        std::uint32_t compile;
    } cases[] = {
        {0, 0, 0},
        {0x58200, 0, 0x20 | 0x40 | 0x100},
        {0x20, 0, 0x4},
        {0x1000 | 0x2000, 0, 0x100000 | 0x200000},
        {0x8000 | 0x10000 | 0x20000 | 0x40000, 0, 0x1E0},
        {0, 7, 0x1},
    };
    for (const auto& c : cases) {
        EngineOptions o;
        o.flags = c.flags;
        o.userValue = c.userValue;
        // std::hex makes a failure print the flags in hex, the way the table writes them.
        EXPECT_EQ(CompileOptionsOf(o), c.compile) << std::hex << c.flags;
    }
    // This combination must clear kOptionWarnUndefined, which is on by default; hostWord2, not set
    // here, keeps 0xFFFFFFFF.
    EngineOptions o;
    o.flags = 0x2 | 0xC;
    o.stackSize = 100;
    o.hostWord1 = 5;
    EnginePtr engine(CreateEngine(&o));
    ASSERT_TRUE(engine);
    Context* c = engine->ctx.get();
    EXPECT_EQ(c->options & kOptionWarnUndefined, 0u);
    EXPECT_TRUE(c->options & kOptionBit0);
    EXPECT_EQ(c->options2, 3u);
    EXPECT_EQ(c->stackSize, 100u);
    EXPECT_EQ(c->hostWord1, 5u);
    EXPECT_EQ(c->hostWord2, 0xFFFFFFFFu);
}

// ProtectedRun reports whether the callable returned normally; RaiseError ends it, and the message
// gains the "Runtime error: " prefix.
TEST_F(EngineTest, ProtectedRunEndsAtARuntimeError)
{
    EXPECT_TRUE(ProtectedRun(engine_.get(), [] {}));
    EXPECT_FALSE(ProtectedRun(engine_.get(), [&] { RaiseError(ctx, "stop"); }));
    EXPECT_STREQ(Message(ctx), "Runtime error: stop");
}

TEST_F(EngineTest, TraceWritesItsArgumentsAsOneLine)
{
    // trace joins its arguments with no separator and ends each call with CRLF: no arguments
    // writes a bare line, and an array prints as "1,2".
    EXPECT_EQ(Run("trace('a', 1, 2.5, true); trace(); trace([1, 2]);"), "undefined");
    EXPECT_EQ(TakeTrace(), "a12.5true\r\n\r\n1,2\r\n");
}

} // namespace
} // namespace zelph::test

/*
 * Drives FSCommandBridge the way the movie's fscommand events would. A fixture gives it a package
 * of compiled modules, a quit hook and an exec hook, and registers a script-side fscommand that
 * sends back into the same bridge, so commands can arrive while a script runs. The bridge creates
 * its shared engine lazily on Eval, File or Run. It keeps unpacked modules cached across engines,
 * queues AsynRun names for idle steps, and counts nesting so a quit during a run waits until the
 * run ends. Each test reads the engine's result register, or its error text, after the request.
 */
#include "player/fs_command_bridge.h"

#include "tests/support/value_text.h"

#include "base/ascii_case.h"

#include "script/vm/context.h"
#include "script/vm/error.h"
#include "script/vm/native_class.h"
#include "script/vm/string_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelph::test::Show;

// The bridge the scripts' fscommand(command, argument) reaches: a script
// calling it stands for the movie sending an event while the script runs (a
// message pumped inside a run).
FSCommandBridge* gBridge = nullptr;

// A missing argument or one that is not a string becomes the empty string, so OnFSCommand always
// gets a valid C string.
std::string StringArg(const zelph::Value* args, int i)
{
    if (zelph::ArgCount(args) <= i || zelph::Arg(args, i).tag != zelph::kString)
        return {};
    return zelph::StringToAnsi(zelph::Arg(args, i).s);
}

// Reaches the bridge through gBridge, so it works only while a fixture is alive. The script-side
// call always yields an empty value.
void FsCommandCall(zelph::Context*, zelph::NativeClass*, void*, zelph::Value* out, const zelph::Value* args)
{
    gBridge->OnFSCommand(StringArg(args, 0).c_str(), StringArg(args, 1).c_str());
    *out = zelph::Value();
}

void RegisterFsCommand(zelph::Context* ctx)
{
    zelph::NativeClass* cls = zelph::NewNativeClass(ctx);
    cls->call = FsCommandCall;
    zelph::DefineGlobalClass(ctx, "fscommand", cls);
}

// Passed through engineOptions.hostClasses, so every engine the bridge creates, including those
// made after a quit, gets fscommand.
const zelph::Registration kHostClasses[] = {&RegisterFsCommand};

// Compiled modules, made the way the packager makes them.
std::vector<std::uint8_t> Compile(const char* source)
{
    // Uses its own throwaway engine, so compiling never creates or touches the bridge's shared
    // engine. A failed compile records a test failure with the engine's message and returns no
    // bytes.
    zelph::EnginePtr compiler(zelph::CreateEngine());
    auto bytes = zelph::CompileText(compiler.get(), source);
    EXPECT_TRUE(bytes) << zelph::Message(compiler->ctx.get());
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

class BridgeTest : public ::testing::Test {
protected:
    BridgeTest()
    {
        BridgeHost host;
        host.modules = [this](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            // Counts every lookup by the exact requested name, hit or miss. Tests use this count
            // to show that a cached module is not unpacked again.
            ++unpacked[name];
            // Resource names are found ignoring case.
            for (const auto& [packaged, bytes] : package)
                if (EqualsIgnoringAsciiCase(packaged, name))
                    return bytes;
            return std::nullopt;
        };
        // Records the nesting at the moment quit arrives, which is how tests see that the quit
        // came while runs were counted.
        host.quit = [this] { events.push_back("quit at nesting " + std::to_string(bridge->RunNesting())); };
        host.exec = [this](const std::string& commandLine) { events.push_back("exec " + commandLine); };
        host.engineOptions.hostClasses = kHostClasses;
        bridge = std::make_unique<FSCommandBridge>(std::move(host));
        // gBridge is set only after the bridge exists, because scripts reach it through gBridge.
        gBridge = bridge.get();

        package["count"] = Compile("runs = (typeof runs == 'number' ? runs : 0) + 1; 'ran ' + runs;");
        package["greet"] = Compile(
            "function greeting(who) { return 'hello ' + who + '!'; } last = greeting('world'); last;");
        for (const char* name : {"first", "second", "third"})
            package[name] = Compile((std::string("order = (typeof order == 'string' ? order + ',' : '') + '") +
                                     name + "';")
                                        .c_str());
    }
    ~BridgeTest() override
    {
        // The bridge and its engine go first, while gBridge still points at it, so any teardown
        // calls find a live bridge before the pointer is cleared.
        bridge.reset();
        gBridge = nullptr;
        std::error_code ignored;
        if (!dir_.empty())
            fs::remove_all(dir_, ignored);
    }

    void Send(const char* command, const char* argument = "") { bridge->OnFSCommand(command, argument); }

    // nullptr until the first request that creates an engine, and again after a quit destroys it.
    zelph::Context* Ctx() const { return bridge->SharedEngine() ? bridge->SharedEngine()->ctx.get() : nullptr; }

    // The result register after the last request, or why there is none.
    std::string Result() const
    {
        zelph::Context* ctx = Ctx();
        if (!ctx)
            return "no engine";
        const char* message = zelph::Message(ctx);
        // A non-empty message takes precedence, so a failed compile or run shows its text rather
        // than a stale result.
        return message[0] ? std::string("message: ") + message : Show(ctx->result);
    }

    // Evaluates through the bridge, as the movie would.
    std::string Eval(const char* text)
    {
        Send("Zelph_Eval", text);
        return Result();
    }

    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        if (dir_.empty()) {
            // One directory per test, named after the test, created on first use and removed with
            // the fixture.
            dir_ = fs::temp_directory_path() /
                   ("zelph_bridge_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
            fs::create_directories(dir_);
        }
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::map<std::string, std::vector<std::uint8_t>> package;
    std::map<std::string, int> unpacked;
    std::vector<std::string> events;
    std::unique_ptr<FSCommandBridge> bridge;

private:
    fs::path dir_;
};

TEST_F(BridgeTest, RunCommandInAnyLetterCaseRunsAPackagedModule)
{
    int runs = 0;
    for (const char* command : {"Zelph_Run", "zelph_run", "ZELPH_RUN", "zElPh_rUn"}) {
        Send(command, "count");
        // Every letter case of the command runs the module, and the global runs counts up to 4.
        EXPECT_EQ(Result(), "\"ran " + std::to_string(++runs) + "\"") << command;
    }
    // Near misses are other commands: nothing runs.
    for (const char* command : {"Zelph_Run ", " Zelph_Run", "ZelphRun", "Zelph_Runs", "Zelph_Ru"})
        Send(command, "count");
    EXPECT_EQ(Eval("runs;"), "4");
    // All four runs used the same cached module, so the package was asked for "count" once.
    EXPECT_EQ(unpacked["count"], 1);
}

TEST_F(BridgeTest, MissingModuleRunsNothingAndCreatesNoEngine)
{
    Send("Zelph_Run", "absent");
    Send("Zelph_Run", "");
    Send("Zelph_Run", nullptr);
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    EXPECT_EQ(bridge->FindModule("absent"), nullptr);
    EXPECT_FALSE(bridge->RunPackagedModule("absent"));
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    EXPECT_EQ(bridge->RunNesting(), 0);
}

TEST_F(BridgeTest, SameModuleRunTwiceAppendsItsConstantsOnce)
{
    Send("Zelph_Run", "greet");
    ASSERT_EQ(Result(), "\"hello world!\"");
    const CachedModule* greet = bridge->FindModule("greet");
    ASSERT_TRUE(greet && greet->base.loaded);
    const std::size_t constants = Ctx()->constants.size();
    // greet is the first module loaded into a fresh engine, so its constants end exactly at the
    // table's size.
    EXPECT_EQ(greet->base.constantBase + greet->base.constantCount, constants);

    Send("Zelph_Run", "GREET");
    EXPECT_EQ(Result(), "\"hello world!\"");
    EXPECT_EQ(Ctx()->constants.size(), constants);
    // "GREET" finds the cached module regardless of case: no second lookup and no constants
    // appended.
    EXPECT_EQ(unpacked.size(), 1u);
}

TEST_F(BridgeTest, EvalAndFileRunOnTheSharedEngineAndSeeEachOthersGlobals)
{
    Send("Zelph_Eval", "total = 40;");
    zelph::Engine* engine = bridge->SharedEngine();
    ASSERT_TRUE(engine);
    // A .zps file is source text, compiled on the shared engine, so total goes from 40 to 41.
    Send("Zelph_File", WriteFile("add.zps", {'t', 'o', 't', 'a', 'l', ' ', '+', '=', ' ', '1', ';'}).c_str());
    EXPECT_EQ(Result(), "41");
    // A .zpc file is already compiled. It adds 1 again, to 42, and defines twice, so twice(total)
    // is 84. After the count module sets runs to 1, runs plus total is 43.
    Send("Zelph_File", WriteFile("add.zpc", Compile("total += 1; function twice(x) { return 2 * x; }")).c_str());
    EXPECT_EQ(Eval("twice(total);"), "84");
    Send("Zelph_Run", "count");
    EXPECT_EQ(Eval("runs + total;"), "43");
    EXPECT_EQ(bridge->SharedEngine(), engine);

    // A failed compile or run leaves its text in the engine and nothing else.
    EXPECT_EQ(Eval("total = ;"), "message: error: line 0: syntax error: invalid expression\r\n");
    EXPECT_EQ(Eval("total;"), "42");
}

TEST_F(BridgeTest, EvalAndFileCreateTheEngineThemselves)
{
    const std::string source = "seen = 7; seen;";
    Send("Zelph_File", WriteFile("one.zps", {source.begin(), source.end()}).c_str());
    EXPECT_EQ(Result(), "7");
    // Quit destroys an engine that Eval or File created, just as one created by Run.
    Send("Zelph_Quit");
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    // A new engine: the old one's globals are gone.
    EXPECT_EQ(Eval("typeof seen;"), "\"undefined\"");
}

TEST_F(BridgeTest, QuitDestroysTheEngineAndTheCachedModuleRunsRightInTheNextOne)
{
    Send("Zelph_Run", "greet");
    ASSERT_EQ(Result(), "\"hello world!\"");
    // Keeps the module's constant placement from the first engine to compare with the next one.
    const zelph::ModuleBase old = bridge->FindModule("greet")->base;
    Send("zelph_quit");
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    EXPECT_FALSE(bridge->FindModule("greet")->base.loaded);

    // The next engine fills its constant table differently first, so that the
    // old engine's base now names other constants.
    Send("Zelph_Eval", "a = ['v1', 'v2', 'v3', 'v4', 'v5', 'v6', 'v7', 'v8', 'v9', 'v10', 'v11', 'v12'];");
    ASSERT_TRUE(Ctx());
    // Twelve strings placed first make the new table at least as long as the old base plus count.
    // The old offsets would now name other constants, so greet can only run right if its constants
    // are appended again.
    ASSERT_GE(Ctx()->constants.size(), std::size_t(old.constantBase) + old.constantCount);
    EXPECT_EQ(Eval("typeof last;"), "\"undefined\"");
    Send("Zelph_Run", "greet");
    EXPECT_EQ(Result(), "\"hello world!\"");
    EXPECT_EQ(Eval("greeting('again') + a[11];"), "\"hello again!v12\"");
    // The rerun used the cached bytes: still one lookup for greet.
    EXPECT_EQ(unpacked["greet"], 1);

    // Quit without an engine does nothing.
    Send("Zelph_Quit");
    Send("Zelph_Quit");
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
}

TEST_F(BridgeTest, QueuedRunsRunOnePerIdleStepInOrder)
{
    Send("Zelph_AsynRun", "first");
    Send("ZELPH_ASYNRUN", "second");
    Send("zelph_asynrun", "third");
    // Queuing neither creates an engine nor runs anything.
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    EXPECT_EQ(bridge->PendingRuns(), 3u);

    const char* expected[] = {"\"first\"", "\"first,second\"", "\"first,second,third\""};
    for (const char* order : expected) {
        // Each idle step runs one queued name in the order sent. A step with an empty queue
        // returns false.
        ASSERT_TRUE(bridge->RunPending());
        EXPECT_EQ(Eval("order;"), order);
    }
    EXPECT_FALSE(bridge->RunPending());
    EXPECT_EQ(Eval("order;"), "\"first,second,third\"");

    // A queued name that is not packaged is used up and runs nothing.
    Send("Zelph_AsynRun", "absent");
    Send("Zelph_AsynRun", "count");
    // The unpackaged name still uses up a step that returns true. The count module then runs on
    // the following step.
    EXPECT_TRUE(bridge->RunPending());
    EXPECT_EQ(Eval("typeof runs;"), "\"undefined\"");
    EXPECT_TRUE(bridge->RunPending());
    EXPECT_EQ(Eval("runs;"), "1");
}

TEST_F(BridgeTest, TraceUnknownAndNullCommandsDoNothing)
{
    Send("Zelph_Eval", "kept = 1;");
    for (const char* command : {"Zelph_Trace", "ZELPH_TRACE", "", "Zelph", "Zelph_", "trace", "quit2", "execute",
                                "Zelph_Eval2", "FSCommand:quit"}) {
        // The script text would set kept to 2 and send a quit if it ran. Near-miss names, an empty
        // name and other commands run nothing, so kept stays 1 and no event is recorded.
        Send(command, "kept = 2; fscommand('quit', '');");
    }
    bridge->OnFSCommand(nullptr, "kept = 3;");
    EXPECT_EQ(Eval("kept;"), "1");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(bridge->PendingRuns(), 0u);
    EXPECT_EQ(bridge->RunNesting(), 0);
}

TEST_F(BridgeTest, QuitAndExecGoToTheWindowWhileCountedAsARun)
{
    Send("quit");
    Send("QUIT", "ignored");
    Send("exec", "notepad.exe readme.txt");
    Send("Exec", nullptr);
    // Each quit or exec counts itself as a run, which shows as nesting 1. An exec with a null
    // argument passes an empty command line.
    EXPECT_EQ(events, (std::vector<std::string>{"quit at nesting 1", "quit at nesting 1",
                                                "exec notepad.exe readme.txt", "exec "}));
    EXPECT_FALSE(bridge->Running());
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
}

TEST_F(BridgeTest, CommandsSentDuringARunNestAndAreCounted)
{
    package["nested"] = Compile(
        "fscommand('Zelph_Run', 'count');"
        "fscommand('quit', '');"
        "fscommand('Zelph_AsynRun', 'first');"
        "fscommand('Zelph_Eval', 'inner = runs * 10;');"
        "after = inner + 1;");
    // Inside the run, count sets runs to 1 and inner becomes 10, so after is 11. The quit arrives
    // at nesting 2: the outer run plus its own call. The AsynRun only queues.
    Send("Zelph_Run", "nested");
    // The quit came while the outer run and its own call were counted: the
    // window defers its close.
    EXPECT_EQ(events, (std::vector<std::string>{"quit at nesting 2"}));
    EXPECT_FALSE(bridge->Running());
    EXPECT_EQ(Eval("runs + ':' + inner + ':' + after;"), "\"1:10:11\"");
    // Queued, not run, until the idle step.
    EXPECT_EQ(Eval("typeof order;"), "\"undefined\"");
    EXPECT_EQ(bridge->PendingRuns(), 1u);

    // An Eval whose script sends an Eval whose script sends quit gives three counted levels at the
    // quit. The count returns to 0 afterwards.
    Send("Zelph_Eval", "fscommand('Zelph_Eval', \"fscommand('quit', '')\");");
    EXPECT_EQ(events.back(), "quit at nesting 3");
    EXPECT_EQ(bridge->RunNesting(), 0);
}

TEST_F(BridgeTest, QuitDuringARunDestroysTheEngineOnlyAfterTheRun)
{
    package["leaving"] = Compile(
        "var words = ['still', 'here'];"
        "fscommand('Zelph_Quit', '');"
        "fscommand('Zelph_Eval', 'nested = words.length;');"
        "words.join(' ') + ' ' + nested;");
    // The quit inside the run is deferred. The nested Eval still sees words, and the engine is
    // destroyed only after the run ends.
    Send("Zelph_Run", "leaving");
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    EXPECT_EQ(bridge->RunNesting(), 0);
    // A later request makes a new engine, where the cached module runs anew.
    EXPECT_EQ(Eval("typeof words;"), "\"undefined\"");
    // The rerun creates a new engine for the cached module, and its own quit destroys that engine
    // again. The following greet then runs on a fresh engine.
    Send("Zelph_Run", "leaving");
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    Send("Zelph_Run", "greet");
    EXPECT_EQ(Result(), "\"hello world!\"");
}

// A run the host classes start themselves (a timer tick) counts as a run:
// a close waits for it, and "Zelph_Quit" sent from inside it leaves the engine
// until the idle step after it.
TEST_F(BridgeTest, HostRunsCountAndKeepTheEngineUntilTheyEnd)
{
    Send("Zelph_Eval", "kept = 1;");
    zelph::Engine* engine = bridge->SharedEngine();
    ASSERT_TRUE(engine);
    bridge->BeginHostRun();
    EXPECT_TRUE(bridge->Running());
    Send("Zelph_Quit", "");
    // A host run counts like a script run, so the quit cannot destroy the engine under it.
    EXPECT_EQ(bridge->SharedEngine(), engine) << "gone under a running script";
    bridge->EndHostRun();
    EXPECT_FALSE(bridge->Running());
    // Ending the host run does not destroy the engine either. The deferred quit waits for the next
    // idle step.
    EXPECT_EQ(bridge->SharedEngine(), engine) << "the host class still holds the context";
    // The idle step has no queued run to report, so it returns false, yet it destroys the engine.
    EXPECT_FALSE(bridge->RunPending());
    EXPECT_EQ(bridge->SharedEngine(), nullptr) << "gone at the idle step";
}

TEST_F(BridgeTest, RunOnTheSharedEngineOnlyWhenItExists)
{
    int calls = 0;
    auto count = [&](zelph::Engine&) {
        ++calls;
        EXPECT_TRUE(bridge->Running());
    };
    // Without an engine the callback is not called and none is created. With one, the call counts
    // as a run for its duration.
    EXPECT_FALSE(bridge->WithSharedEngine(count));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bridge->SharedEngine(), nullptr);
    Send("Zelph_Eval", "1;");
    EXPECT_TRUE(bridge->WithSharedEngine(count));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bridge->Running());

    // The packaged-module run of host objects counts no run of its own.
    package["nesting"] = Compile("fscommand('quit', '');");
    EXPECT_TRUE(bridge->RunPackagedModule("nesting"));
    // Only the quit command's own call is counted, showing that RunPackagedModule adds no level of
    // its own.
    EXPECT_EQ(events, (std::vector<std::string>{"quit at nesting 1"}));
}

} // namespace

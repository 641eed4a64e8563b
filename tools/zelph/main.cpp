// zelph: runs, evaluates, compiles and disassembles Zelph Script, and offers an
// interactive prompt.
#include "tools/zelph/file_system.h"
#include "tools/zelph/prompt_input.h"
#include "tools/zelph/script_file.h"
#include "tools/zelph/unfinished.h"

#include "script/compiler/compile.h"
#include "script/compiler/stream.h"
#include "script/host/portable_hosts.h"
#include "script/vm/conversions.h"
#include "script/vm/disassembler.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"
#include "script/vm/module.h"
#include "script/vm/source_position.h"
#include "script/vm/string_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// Picks the platform's terminal test. main applies it to descriptor 0 to decide whether the prompt
// may start.
#define ZELPH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define ZELPH_ISATTY(fd) isatty(fd)
#endif

namespace {

using namespace zelph;

// Exit statuses as the help text gives them: 0 success; 1 a compile error, runtime error or
// uncaught exception; 2 usage errors, and files or trace output that cannot be read or written.
constexpr int kOk = 0;
constexpr int kScriptFailed = 1;
constexpr int kUsage = 2;

// Compiler diagnostics end their lines in CR LF; on the command line they end
// as the system's text does.
#ifdef _WIN32
constexpr char kDiagnosticLineEnd[] = "\r\n";
#else
constexpr char kDiagnosticLineEnd[] = "\n";
#endif

const char kHelp[] = R"(usage:
  zelph run [--trace FILE] FILE
      Runs FILE: a compiled module (".zpc", or a file starting with the module
      magic, after an optional "#" line) or a source file. Compiled with debug
      information, in a fresh engine. FILE "-" is standard input; FILE may be
      a pipe. The trace file must not be FILE.
  zelph eval [--trace FILE] TEXT
      Runs TEXT and prints the result of its last expression statement.
  zelph compile [-g] [-o OUT] FILE
      Compiles the source FILE to a compiled module, by default FILE with the
      extension ".zpc" (FILE "-", standard input, needs -o). -g writes debug
      information (source name and lines). OUT is replaced only once the whole
      module is written, and must not be FILE.
  zelph dis FILE
      Lists a compiled module: constants, functions and instructions. A source
      file is compiled first (with debug information).
  zelph
      On a terminal: an interactive prompt. Each entry runs in one engine and
      its result is printed; an entry that is unfinished (an open bracket or
      comment) continues on the next line. Ctrl-C drops an unfinished entry, or
      stops the running one when the engine next consults its hook (after a
      collection: a loop that allocates nothing runs on). End with end of file.
  zelph --help
      This text; also COMMAND --help. "--" ends the options of a command.

Output: the trace output (trace() and warnings, lines ending in CR LF) goes to
standard output, or to the file --trace names; standard output also carries
the result of eval and of the prompt. Compiler diagnostics go to standard
error; those about a file begin with its name ("FILE: error: line N: ...").

Exit status: 0 on success; 1 when the script fails: its compile errors, or the
runtime error or uncaught exception, on standard error, followed where known by
the place ("at FILE line N, in FUNCTION"; lines count from 0, as in compiler
diagnostics); 2 for usage errors, files that cannot be read (a directory
among them) or written, and trace output that cannot be written.
)";

// Prints the problem with a pointer to the help, and returns kUsage so a command can return the
// call directly.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "zelph: %s\n(zelph --help for usage)\n", problem.c_str());
    return kUsage;
}

// Gives the same status as Usage but without the help hint. It is used for problems with files and
// output rather than with the command line.
int Failed(const std::string& problem)
{
    std::fprintf(stderr, "zelph: %s\n", problem.c_str());
    return kUsage;
}

// A command's arguments: the options it takes, anywhere before "--", and its
// operands. "-" alone is an operand (standard input), and so is anything that
// is no option of the command.
struct Arguments {
    bool help = false;
    bool debug = false;                // -g
    std::optional<std::string> out;    // -o OUT
    std::optional<std::string> trace;  // --trace FILE
    std::vector<std::string> operands;
};

// Bit flags that ParseArguments tests against `accepted`. dis passes 0, so for it only --help, -h
// and "--" are options.
enum OptionSet : unsigned { kTraceOption = 1, kCompileOptions = 2 };

// An option the command doesn't accept becomes an operand: "eval -g x" gives two operands and
// fails its caller's one-operand check. A repeated --trace or -o keeps the last value. After "--",
// even "--help" is an operand. The result is false only when --trace or -o is the last argument.
bool ParseArguments(const std::vector<std::string>& args, unsigned accepted, Arguments& parsed)
{
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valueFollows = i + 1 < args.size();
        if (!options) {
            parsed.operands.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help" || a == "-h") {
            parsed.help = true;
        } else if ((accepted & kTraceOption) && a == "--trace") {
            if (!valueFollows)
                return false;
            // ++i consumes the value, so it is never read as an option or operand. In "--trace
            // --help", the trace file is named "--help".
            parsed.trace = args[++i];
        } else if ((accepted & kCompileOptions) && a == "-g") {
            parsed.debug = true;
        } else if ((accepted & kCompileOptions) && a == "-o") {
            if (!valueFollows)
                return false;
            parsed.out = args[++i];
        } else {
            parsed.operands.push_back(a);
        }
    }
    return true;
}

// The name diagnostics and debug information give a file.
std::string SourceName(const std::string& path)
{
    return path == kStandardInput ? "<stdin>" : path;
}

// What the compiler or a failed run left: the long diagnostics when there are
// any, else the message buffer.
std::string Diagnostics(const Context* ctx)
{
    // The long diagnostics, when there are any, win over the short message buffer.
    return ctx->longDiagnostics.empty() ? std::string(Message(ctx)) : ctx->longDiagnostics;
}

// Compiler diagnostics, each line after the file's name when there is one.
void PrintCompileDiagnostics(const Context* ctx, const std::string* file)
{
    const std::string text = Diagnostics(ctx);
    std::string out;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (file)
            out += *file + ": ";
        out.append(line);
        out += kDiagnosticLineEnd;
    }
    // All lines go out in one write, after the loop has built them.
    std::fwrite(out.data(), 1, out.size(), stderr);
}

// A failed run: its message, then where it happened when that is known.
int ReportFailure(const Context* ctx)
{
    std::string text = Diagnostics(ctx);
    std::fputs(text.c_str(), stderr);
    // Adds a line end when the message lacks one, so "at ..." starts its own line.
    if (!text.empty() && text.back() != '\n')
        std::fputc('\n', stderr);
    SourceLocation where = SourcePosition(ctx);
    // The place is printed only when SourcePosition knows a file. The function name comes from the
    // context's savedIp.
    if (where.file)
        std::fprintf(stderr, "at %s line %u, in %s\n", where.file->c_str(), where.line,
                     FunctionNameAt(ctx, ctx->savedIp).c_str());
    return kScriptFailed;
}

// Source text compiled in an engine, under the given source name: the module
// bytes, or nothing; the diagnostics stay in the context.
std::optional<std::vector<std::uint8_t>> CompileNamed(Engine* engine, std::string_view text, const std::string& name)
{
    auto source = ScriptStream::OpenString(text, name);
    // The compile options come from the engine's own options, so an engine created with
    // kEngineDebugInfo compiles with that flag's effect.
    return CompileStream(engine->ctx.get(), *source, CompileOptionsOf(engine->options));
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    // Views the bytes as characters without copying. The view is valid only while the vector lives
    // and is not resized.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        // Never closes stdout, so a Session can hold standard output and an opened trace file in
        // the same unique_ptr.
        if (f && f != stdout)
            std::fclose(f);
    }
};

int AnswerInterrupt(int event, void*)
{
    // Answers 1 only for a kHookAfterCollection event while an interrupt is pending, and 0 for
    // every other event. So a loop that never triggers a collection is not stopped.
    return event == kHookAfterCollection && Interrupted() ? 1 : 0;
}

// An engine with the default options plus debug information; its trace output
// is standard output or the named file.
struct Session {
    EnginePtr engine;
    std::unique_ptr<std::FILE, FileCloser> trace;
    std::string traceName;
    Context* ctx = nullptr;

    // Creates the engine before opening the trace file, so a failure of either prints its own
    // message and returns false; callers then exit with kUsage. When no file is named, the trace
    // goes to stdout, so the strerror message below is reached only for a named file.
    bool Open(const std::optional<std::string>& traceFile, bool stopOnInterrupt = false)
    {
        EngineOptions options;
        options.flags |= kEngineDebugInfo;
        options.hostClasses = PortableHostRegistrations();
        if (stopOnInterrupt)
            options.hook = AnswerInterrupt;
        engine.reset(CreateEngine(&options));
        if (!engine) {
            std::fprintf(stderr, "zelph: can't create the engine\n");
            return false;
        }
        ctx = engine->ctx.get();
        traceName = traceFile ? *traceFile : "standard output";
        // Binary mode writes the trace's CR LF line ends unchanged.
        trace.reset(traceFile ? std::fopen(traceFile->c_str(), "wb") : stdout);
        if (!trace) {
            std::fprintf(stderr, "zelph: can't open the trace file %s: %s\n", traceFile->c_str(),
                         std::strerror(errno));
            return false;
        }
        // The engine writes trace() output and warnings to this stream.
        ctx->traceFile = trace.get();
        return true;
    }

    RunOutcome Run(std::span<const std::uint8_t> module)
    {
        // The trace is flushed after every run, so its output comes before the result or failure
        // message printed next. A flush error is kept in traceError for Finish.
        RunOutcome outcome = RunCompiledMemory(engine.get(), module.data(), module.size());
        FlushTrace();
        return outcome;
    }

    void PrintResult()
    {
        // The result goes through the engine's ToString conversion, then to ANSI text, one line
        // per result. stdout is flushed so the result appears before the next prompt.
        Value text = ToString(ctx, ctx->result);
        std::string line = StringToAnsi(text.s) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }

    // The status, unless the trace output could not be written: then that is
    // the failure.
    int Finish(int status)
    {
        // Also catches write errors that ferror saw earlier but the flush didn't report. For
        // example, tracing to "t.txt" on a full disk, a script that would return 0 gives 2 and
        // "can't write the trace output to t.txt: ...".
        FlushTrace();
        bool ok = !std::ferror(trace.get());
        // release() hands the file to fclose so the FileCloser doesn't close it a second time. The
        // errno of a failed close is kept only when no earlier reason was.
        if (trace.get() != stdout && std::fclose(trace.release()) != 0) {
            ok = false;
            if (!traceError)
                traceError = errno;
        }
        if (ok && !traceError)
            return status;
        if (traceError)
            return Failed("can't write the trace output to " + traceName + ": " + std::strerror(traceError));
        return Failed("can't write the trace output to " + traceName);
    }

private:
    // Only the first failure is kept; later ones don't overwrite it.
    int traceError = 0;  // the first reason a write of the trace output failed

    void FlushTrace()
    {
        if (std::fflush(trace.get()) != 0 && !traceError)
            traceError = errno;
    }
};

// Reads the file a command names; false (with the message) when it cannot.
bool ReadOperand(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::string error;
    // On failure the message names "<stdin>" for "-" and is printed here, so the caller only
    // returns kUsage.
    if (ReadScriptFile(path, bytes, error))
        return true;
    std::fprintf(stderr, "zelph: can't read %s: %s\n", SourceName(path).c_str(), error.c_str());
    return false;
}

int Run(const std::vector<std::string>& args)
{
    Arguments a;
    // --help wins over the operand count, so "run --help" with no file prints the help.
    if (!ParseArguments(args, kTraceOption, a) || (!a.help && a.operands.size() != 1))
        return Usage("run takes [--trace FILE] FILE");
    if (a.help) {
        std::fputs(kHelp, stdout);
        return kOk;
    }
    const std::string& path = a.operands[0];
    std::vector<std::uint8_t> bytes;
    if (!ReadOperand(path, bytes))
        return kUsage;
    // Checked before Open, whose "wb" fopen would empty the script. Names are compared first, then
    // SameFile catches different names of one file. "-" is skipped because standard input names no
    // file.
    if (a.trace && path != kStandardInput && (*a.trace == path || SameFile(*a.trace, path)))
        return Failed("the trace file " + *a.trace + " is the script");
    Session s;
    if (!s.Open(a.trace))
        return kUsage;
    if (IsCompiledScript(path, bytes)) {
        // kNotRun means the bytes could not be loaded as a module, as opposed to a run that
        // started and failed.
        RunOutcome outcome = s.Run(ModulePart(bytes));
        if (outcome == RunOutcome::kNotRun)
            return Failed(SourceName(path) + " is no readable compiled module");
        // Finish may turn either status into 2 when the trace output could not be written.
        return s.Finish(outcome == RunOutcome::kDone ? kOk : ReportFailure(s.ctx));
    }
    const std::string name = SourceName(path);
    auto module = CompileNamed(s.engine.get(), AsText(bytes), name);
    // Printed whether or not compiling succeeded, so diagnostics left by a successful compile are
    // shown too.
    PrintCompileDiagnostics(s.ctx, &name);
    if (!module)
        return kScriptFailed;
    return s.Finish(s.Run(*module) == RunOutcome::kDone ? kOk : ReportFailure(s.ctx));
}

int Eval(const std::vector<std::string>& args)
{
    Arguments a;
    if (!ParseArguments(args, kTraceOption, a) || (!a.help && a.operands.size() != 1))
        return Usage("eval takes [--trace FILE] TEXT");
    if (a.help) {
        std::fputs(kHelp, stdout);
        return kOk;
    }
    Session s;
    if (!s.Open(a.trace))
        return kUsage;
    // Eval's text has no file name, so its diagnostics are printed without a prefix.
    auto module = CompileText(s.engine.get(), a.operands[0]);
    PrintCompileDiagnostics(s.ctx, nullptr);
    if (!module)
        return kScriptFailed;
    // The result is printed only after a completed run. A failed run reports through
    // ReportFailure, and its status still passes through Finish.
    if (s.Run(*module) != RunOutcome::kDone)
        return s.Finish(ReportFailure(s.ctx));
    s.PrintResult();
    return s.Finish(kOk);
}

// Compiles source bytes in a fresh engine, its diagnostics on standard error.
std::optional<std::vector<std::uint8_t>> CompileForTool(const std::string& path, const std::vector<std::uint8_t>& text,
                                                        bool debug, int& status)
{
    // Uses a separate engine with no host classes, hook or trace file, and debug information only
    // when asked. `status` is set only on failure: 2 when the engine cannot be created, 1 on
    // compile errors. So the caller must initialize it.
    EngineOptions options;
    if (debug)
        options.flags |= kEngineDebugInfo;
    EnginePtr engine(CreateEngine(&options));
    if (!engine) {
        status = Failed("can't create the engine");
        return std::nullopt;
    }
    const std::string name = SourceName(path);
    auto module = CompileNamed(engine.get(), AsText(text), name);
    PrintCompileDiagnostics(engine->ctx.get(), &name);
    if (!module)
        status = kScriptFailed;
    return module;
}

int Compile(const std::vector<std::string>& args)
{
    Arguments a;
    if (!ParseArguments(args, kCompileOptions, a) || (!a.help && a.operands.size() != 1))
        return Usage("compile takes [-g] [-o OUT] FILE");
    if (a.help) {
        std::fputs(kHelp, stdout);
        return kOk;
    }
    const std::string& path = a.operands[0];
    // A default output name is derived from the source path, and "-" has none to derive from.
    if (path == kStandardInput && !a.out)
        return Usage("compile - (standard input) needs -o OUT");
    const std::string out = a.out ? *a.out : DefaultOutput(path);
    // Checked before reading or compiling, since ReplaceFileContents would replace the source
    // itself. SameFile is false while OUT doesn't exist yet.
    if (out == path || SameFile(out, path))
        return Failed("won't write the compiled module over its source " + path + " (give -o OUT)");
    std::vector<std::uint8_t> text;
    if (!ReadOperand(path, text))
        return kUsage;
    int status = kOk;
    auto module = CompileForTool(path, text, a.debug, status);
    if (!module)
        return status;
    std::string error;
    // OUT is replaced only once the whole module is written. On failure, the old OUT stays as it
    // was.
    if (!ReplaceFileContents(out, *module, error))
        return Failed("can't write " + out + ": " + error);
    return kOk;
}

int Dis(const std::vector<std::string>& args)
{
    Arguments a;
    // With no accepted options, "-g", "-o" and "--trace" become operands, so "dis -g f" fails the
    // one-operand check.
    if (!ParseArguments(args, 0, a) || (!a.help && a.operands.size() != 1))
        return Usage("dis takes FILE");
    if (a.help) {
        std::fputs(kHelp, stdout);
        return kOk;
    }
    const std::string& path = a.operands[0];
    std::vector<std::uint8_t> bytes;
    if (!ReadOperand(path, bytes))
        return kUsage;
    std::unique_ptr<Module> module;
    if (IsCompiledScript(path, bytes)) {
        // A leading "#" line is skipped before the bytes are read as a module.
        if (!(module = ReadModuleFromMemory(ModulePart(bytes))))
            return Failed(SourceName(path) + " is no readable compiled module");
    } else {
        int status = kOk;
        // A source file is always compiled with debug information for the listing.
        auto compiled = CompileForTool(path, bytes, true, status);
        if (!compiled)
            return status;
        // The freshly compiled bytes are read back, because the disassembler works on a Module.
        module = ReadModuleFromMemory(*compiled);
    }
    std::string listing = Disassemble(*module);
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return kOk;
}

// The interactive prompt: one engine; each entry is compiled, run, and its
// result printed. Ctrl-C drops an unfinished entry, or makes the engine's hook
// stop the running one.
int Prompt()
{
    // Lives for the whole prompt; its destruction on return ends the catching of Ctrl-C.
    InterruptCatcher catcher;
    Session s;
    // true installs AnswerInterrupt as the engine's hook, so Ctrl-C can stop a running entry.
    if (!s.Open(std::nullopt, true))
        return kUsage;
    std::string entry, line;
    for (;;) {
        // Cleared at each prompt, so a Ctrl-C from an earlier entry doesn't cancel this read.
        ClearInterrupt();
        std::fputs(entry.empty() ? "> " : "... ", stdout);
        std::fflush(stdout);
        LineRead read = ReadPromptLine(line);
        if (read == LineRead::kEnd)
            break;
        if (read == LineRead::kInterrupted) {
            entry.clear();
            std::fputc('\n', stdout);
            continue;
        }
        // The line end is kept, so an entry spread over several lines compiles with its line
        // breaks. UnfinishedPart looks at the whole entry gathered so far.
        entry += line;
        entry += '\n';
        const Unfinished open = UnfinishedPart(entry);
        if (open == Unfinished::kOpenComment)
            continue;
        auto module = CompileText(s.engine.get(), entry);
        // An open bracket holds the entry back only when it also fails to compile, and its
        // diagnostics are not shown then. An entry that compiles despite the bracket runs as it
        // is.
        if (!module && open == Unfinished::kOpenBracket)
            continue;
        PrintCompileDiagnostics(s.ctx, nullptr);
        // Cleared before running, so the next prompt is "> " whether the entry succeeds or fails.
        entry.clear();
        if (!module)
            continue;
        // Cleared again, so a Ctrl-C that came while the entry was compiling doesn't stop the run
        // at once.
        ClearInterrupt();
        if (s.Run(*module) == RunOutcome::kDone)
            s.PrintResult();
        else if (Interrupted())
            std::fputs("interrupted\n", stderr);
        else
            ReportFailure(s.ctx);
    }
    // Ends the line after the last prompt, so whatever prints next starts on its own line.
    std::fputc('\n', stdout);
    return kOk;
}

} // namespace

// On Windows, both streams are set to binary, so the "\n" of CR LF is not widened into another CR
// LF.
int main(int argc, char** argv)
{
#ifdef _WIN32
    // The trace output and the diagnostics end their lines in CR LF already.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // With no command and standard input not a terminal, the result is a usage error with
        // status 2.
        if (!ZELPH_ISATTY(0))
            return Usage("no command (the prompt needs a terminal)");
        return Prompt();
    }
    std::string command = args[0];
    // The command's own arguments follow it. "help" is accepted as a command as well as --help and
    // -h.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return kOk;
    }
    if (command == "run")
        return Run(args);
    if (command == "eval")
        return Eval(args);
    if (command == "compile")
        return Compile(args);
    if (command == "dis")
        return Dis(args);
    // Anything else, including an option given before any command, is an unknown command.
    return Usage("unknown command " + command);
}

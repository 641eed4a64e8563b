/*
 * Builds an engine's context from its options, then compiles and runs source text, source files
 * and compiled modules in that context. Each run operation starts with BeginRun. It then either
 * compiles to module bytes and reads them back as a Module, or reads a Module directly, and hands
 * it to LoadModule, whose result is mapped onto RunOutcome. Each call rebuilds its compile options
 * from the engine's stored options through CompileOptionsOf. RunFile picks between source and
 * compiled by ClassifyFile, and a ModuleBase record lets repeated runs of the same compiled bytes
 * reuse the place of their constants in the context.
 */
#include "script/vm/engine.h"

#include "script/builtins/registry.h"
#include "script/compiler/compile.h"
#include "script/compiler/compiler_state.h"
#include "script/compiler/stream.h"
#include "script/vm/error.h"
#include "script/vm/loader.h"
#include "script/vm/module.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace zelph {
namespace {

// The stream is closed through fclose, so a File closes on every return path; a null pointer never
// reaches the deleter.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The start every run operation makes: no message, an undefined result, and no
// position left over from an earlier run.
void BeginRun(Context* ctx)
{
    SetMessage(ctx, "");
    ctx->result = Value();
    ctx->savedIp = nullptr;
    ctx->fault = Value();
}

// A successful LoadModule maps to kDone, and any failure maps to kFailed.
RunOutcome Load(Context* ctx, Module& module)
{
    return LoadModule(ctx, module) ? RunOutcome::kDone : RunOutcome::kFailed;
}

RunOutcome RunModuleBytes(Context* ctx, const std::vector<std::uint8_t>& bytes)
{
    // Bytes that do not parse as a module give kNotRun, and nothing is loaded.
    std::unique_ptr<Module> module = ReadModuleFromMemory(bytes);
    return module ? Load(ctx, *module) : RunOutcome::kNotRun;
}

RunOutcome RunTextIn(Context* ctx, std::string_view text, std::uint32_t compileOptions)
{
    BeginRun(ctx);
    // A failed compilation returns nothing and leaves its diagnostics in the message buffer, so
    // the outcome is kNotRun.
    auto bytes = CompileString(ctx, text, compileOptions);
    return bytes ? RunModuleBytes(ctx, *bytes) : RunOutcome::kNotRun;
}

bool EndsWithNoCase(const std::string& path, const char* extension)
{
    // The extension includes its dot and must be lowercase, and the part of the path from its last
    // dot must have the same length. For example, in "A.ZPC" the dot is at 1, the remaining 4
    // characters match ".zpc" in length, and 'Z', 'P', 'C' fold to lowercase.
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.size() - dot != std::strlen(extension))
        return false;
    for (std::size_t i = 0; extension[i]; ++i) {
        char c = path[dot + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i])
            return false;
    }
    return true;
}

} // namespace

std::uint32_t CompileOptionsOf(const EngineOptions& options)
{
    const std::uint32_t f = options.flags;
    // With the default flags 0x58200 no debug or warning bit is set, and 0x58200 & 0x78000 =
    // 0x58000, which shifted right by 10 gives 0x160; with a zero user value the compile options
    // are 0x160.
    std::uint32_t compile = 0;
    if (options.userValue)
        compile |= 0x1;
    if (f & kEngineDebugInfo)
        compile |= kCompileDebugInfo;
    if (f & kEngineSemicolonWarnings)
        compile |= kCompileSemicolonWarnings;
    if (f & kEngineStrictWarnings)
        compile |= kCompileStrictWarnings;
    compile |= (f & kEngineOptimizerPasses) >> 10;  // 0x8000..0x40000 to 0x20..0x100
    return compile;
}

Engine* CreateEngine(const EngineOptions* options)
{
    std::unique_ptr<Engine> engine;
    try {
        // Allocation failures during setup return null instead of throwing, and the unique_ptr
        // frees whatever was already built on every early return.
        engine = std::make_unique<Engine>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (options)
        engine->options = *options;
    const EngineOptions& o = engine->options;
    // The standard registrations come first and the host's classes follow, in the host's order.
    std::vector<Registration> registrations;
    try {
        const auto standard = StandardRegistrations();
        registrations.assign(standard.begin(), standard.end());
        registrations.insert(registrations.end(), o.hostClasses.begin(), o.hostClasses.end());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    engine->ctx.reset(
        CreateContext(o.stackSize, o.userValue, (o.flags & kEngineOptionBit0) != 0, registrations));
    Context* ctx = engine->ctx.get();
    if (!ctx)
        return nullptr;
    // The bit is explicitly set or cleared, so the context follows the flag rather than its own
    // default.
    if (o.flags & kEngineWarnUndefined)
        ctx->options |= kOptionWarnUndefined;
    else
        ctx->options &= ~kOptionWarnUndefined;
    // Flag bits 2 and 3 become bits 0 and 1 of options2; the default 0x58200 leaves options2 at 0.
    ctx->options2 = (o.flags & kEngineOptions2) >> 2;
    ctx->hook = o.hook;
    ctx->hookData = o.hookData;
    ctx->hostWord1 = o.hostWord1;
    ctx->hostWord2 = o.hostWord2;
    // Lets code that holds only the context run text through RunTextIn. The lambda captures
    // nothing and reports true only for kDone.
    ctx->runText = [](Context* c, std::string_view text, std::uint32_t compileOptions) {
        return RunTextIn(c, text, compileOptions) == RunOutcome::kDone;
    };
    // The eval globals are defined under a protected handler, so a runtime error while defining
    // them returns null and frees the engine instead of unwinding out of CreateEngine.
    if (!ProtectedRun(engine.get(), [&] { DefineEvalFunctions(engine.get()); }))
        return nullptr;
    // Ownership passes to the caller, who releases the engine with DestroyEngine or an EnginePtr.
    return engine.release();
}

void DestroyEngine(Engine* engine)
{
    delete engine;
}

std::optional<std::vector<std::uint8_t>> CompileText(Engine* engine, std::string_view text)
{
    return CompileString(engine->ctx.get(), text, CompileOptionsOf(engine->options));
}

std::optional<std::vector<std::uint8_t>> CompileSourceFile(Engine* engine, const std::string& path)
{
    return CompileFile(engine->ctx.get(), path, CompileOptionsOf(engine->options));
}

RunOutcome RunText(Engine* engine, const char* text)
{
    return RunTextIn(engine->ctx.get(), text, CompileOptionsOf(engine->options));
}

RunOutcome RunTextN(Engine* engine, const char* text, std::size_t length)
{
    return RunTextIn(engine->ctx.get(), std::string_view(text, length), CompileOptionsOf(engine->options));
}

RunOutcome RunSourceFile(Engine* engine, const std::string& path)
{
    Context* ctx = engine->ctx.get();
    BeginRun(ctx);
    auto bytes = CompileSourceFile(engine, path);
    return bytes ? RunModuleBytes(ctx, *bytes) : RunOutcome::kNotRun;
}

RunOutcome RunCompiledFile(Engine* engine, const std::string& path)
{
    Context* ctx = engine->ctx.get();
    BeginRun(ctx);
    std::unique_ptr<Module> module;
    // The file is closed as soon as the module has been read, before the module runs.
    if (File f{OpenFileForReading(path)})
        module = ReadModuleFromFile(f.get());
    if (!module) {
        SetMessage(ctx, "can't read the compiled module: " + path);
        return RunOutcome::kNotRun;
    }
    return Load(ctx, *module);
}

RunOutcome RunCompiledMemory(Engine* engine, const std::uint8_t* data, std::size_t length)
{
    ModuleBase firstRun;
    return RunCompiledMemory(engine, data, length, firstRun);
}

RunOutcome RunCompiledMemory(Engine* engine, const std::uint8_t* data, std::size_t length, ModuleBase& base)
{
    Context* ctx = engine->ctx.get();
    BeginRun(ctx);
    std::unique_ptr<Module> module = ReadModuleFromMemory({data, length});
    if (!module) {
        SetMessage(ctx, "not a compiled module");
        return RunOutcome::kNotRun;
    }
    // A record from an earlier run is checked against this context. The end is summed in 64 bits
    // so base plus count cannot wrap; e.g. base 10 with count 5 needs at least 15 constants.
    if (base.loaded) {
        const std::uint64_t end = std::uint64_t(base.constantBase) + base.constantCount;
        if (end > ctx->constants.size() || base.anonymousBase > ctx->anonymousFunctions) {
            SetMessage(ctx, "the module's constants are not in this engine");
            return RunOutcome::kNotRun;
        }
        module->loaded = true;
        module->constantBase = base.constantBase;
        module->constantCount = base.constantCount;
        module->anonymousBase = base.anonymousBase;
    }
    RunOutcome outcome = Load(ctx, *module);
    // The record is written back whatever the outcome, so a first run fills it in for the next
    // one.
    base = {module->loaded, module->constantBase, module->constantCount, module->anonymousBase};
    return outcome;
}

FileKind ClassifyFile(const std::string& path)
{
    if (EndsWithNoCase(path, ".zpc"))
        return FileKind::kCompiled;
    if (EndsWithNoCase(path, ".zps"))
        return FileKind::kSource;
    File f{OpenFileForReading(path)};
    if (!f)
        return FileKind::kSource;  // compiling reports that it cannot be opened
    int c = std::fgetc(f.get());
    // A first line starting with '#' is skipped through its newline. If the file ends there it
    // counts as source; otherwise the magic is read from the following line.
    if (c == '#') {
        do
            c = std::fgetc(f.get());
        while (c != EOF && c != '\n');
        if (c == EOF)
            return FileKind::kSource;
    } else if (c != EOF) {
        // Otherwise the first character is pushed back, so the magic is compared from the file's
        // first byte.
        std::ungetc(c, f.get());
    }
    char magic[4];
    // Fewer than four bytes, or four bytes that differ from the magic, count as source.
    if (std::fread(magic, 1, 4, f.get()) == 4 && std::memcmp(magic, kModuleMagic, 4) == 0)
        return FileKind::kCompiled;
    return FileKind::kSource;
}

RunOutcome RunFile(Engine* engine, const std::string& path)
{
    return ClassifyFile(path) == FileKind::kCompiled ? RunCompiledFile(engine, path)
                                                      : RunSourceFile(engine, path);
}

bool ProtectedRun(Engine* engine, const std::function<void()>& fn)
{
    return Protected(engine->ctx.get(), fn);
}

} // namespace zelph

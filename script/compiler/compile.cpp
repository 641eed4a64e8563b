#include "script/compiler/compile.h"

#include "script/compiler/codegen.h"
#include "script/compiler/compiler_state.h"
#include "script/compiler/diagnostics.h"
#include "script/compiler/lexer.h"
#include "script/compiler/module_writer.h"
#include "script/compiler/optimizer.h"
#include "script/compiler/parser.h"
#include "script/vm/context.h"
#include "script/vm/error.h"

namespace zelph {
namespace {

// The diagnostics replace the message buffer when they fit, else they go to the
// long-diagnostics text and the message buffer keeps what it held.
void LeaveDiagnostics(Context* ctx, const CompilerState& state)
{
    const auto& d = state.diagnostics->buffer();
    std::string text(d.begin(), d.end());
    if (text.size() + 1 < kMessageBufferSize)
        SetMessage(ctx, text);
    else
        ctx->longDiagnostics = std::move(text);
}

// Generates each function while the rest of the source is still being parsed,
// so that its syntax tree goes as soon as its code is written: a compilation
// holds the tree of the top-level code and of one or two functions, not of the
// whole source. What shows stays as if the whole source were parsed first: the
// diagnostics of generation follow every parser diagnostic (they are held
// aside until the parse succeeds, and dropped when it fails), and the units come
// in the same order. One function waits for the next: whether another unit
// follows it is known only then.
class EarlyFunctions {
public:
    EarlyFunctions(CompilerState& state, UnitGenerator& generator)
        : state_(state), generator_(generator), held_(ScriptStream::OpenSink())
    {
        state_.functionParsed = [this](Node* f, std::unique_ptr<Arena> nodes) {
            Generate(true);
            pending_ = f;
            pendingNodes_ = std::move(nodes);
        };
    }
    ~EarlyFunctions() { state_.functionParsed = nullptr; }

    // Generates the last function and hands on what generation reported; a
    // generation error ends the compilation now.
    void ParseDone()
    {
        state_.functionParsed = nullptr;
        Generate(state_.main.first != nullptr);
        const auto& held = held_->buffer();
        state_.diagnostics->WriteBytes(held.data(), held.size());
        if (failed_)
            throw CompileAbort{&state_};
    }
    bool Generated() const { return generated_; }

private:
    void Generate(bool moreUnits)
    {
        if (!pending_)
            return;
        if (!failed_) {
            struct Swap {
                CompilerState& state;
                std::unique_ptr<ScriptStream>& held;
                Swap(CompilerState& s, std::unique_ptr<ScriptStream>& h) : state(s), held(h) { std::swap(state.diagnostics, held); }
                ~Swap() { std::swap(state.diagnostics, held); }
            } swap(state_, held_);
            try {
                generator_.Function(pending_, moreUnits);
            } catch (const CompileAbort& abort) {
                if (abort.state != &state_)
                    throw;
                failed_ = true;  // reported once the parse is through
            }
            generated_ = true;
        }
        pending_ = nullptr;
        pendingNodes_.reset();
    }

    CompilerState& state_;
    UnitGenerator& generator_;
    std::unique_ptr<ScriptStream> held_;  // diagnostics of generation
    Node* pending_ = nullptr;
    std::unique_ptr<Arena> pendingNodes_;
    bool failed_ = false;
    bool generated_ = false;
};

} // namespace

std::optional<ModuleBytes> CompileStream(Context* ctx, ScriptStream& source, std::uint32_t options)
{
    if (!RegisterKeywords(ctx))
        RaiseError(ctx, "Out of memory");
    ctx->longDiagnostics.clear();
    try {
        CompilerState state(ctx, &source, options);
        state.strictJumps = true;
        try {
            // Each code unit is optimized, laid out and written while its
            // records are fresh; then they go.
            ModuleWriter writer(state);
            const std::uint32_t passes =
                options | kCompilePeepholes | kCompileThreadJumps | kCompileRemoveDeadCode | kCompileStoreLoadLocals;
            const UnitDone unitDone = [&](bool moreUnits) {
                Optimize(state, passes, moreUnits);
                LayOut(state);
                writer.AddUnit();
            };
            UnitGenerator generator(state, unitDone);
            EarlyFunctions early(state, generator);
            ParseProgram(state);
            early.ParseDone();
            generator.Main(early.Generated());
            ModuleBytes module = writer.Finish();
            LeaveDiagnostics(ctx, state);
            source.Close();
            return module;
        } catch (const CompileAbort& abort) {
            if (abort.state != &state)
                throw;  // another compilation's
            LeaveDiagnostics(ctx, state);
            source.Close();
            return std::nullopt;
        }
    } catch (const std::bad_alloc&) {
        RaiseError(ctx, "Out of memory");
    }
}

std::optional<ModuleBytes> CompileString(Context* ctx, std::string_view text, std::uint32_t options)
{
    auto source = ScriptStream::OpenString(text);
    return CompileStream(ctx, *source, options);
}

std::optional<ModuleBytes> CompileFile(Context* ctx, const std::string& path, std::uint32_t options)
{
    auto source = ScriptStream::OpenFile(ctx, path);
    if (!source)
        return std::nullopt;
    return CompileStream(ctx, *source, options);
}

} // namespace zelph

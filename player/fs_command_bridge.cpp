#include "player/fs_command_bridge.h"

#include "base/ascii_case.h"

#include <utility>

namespace {

// Raises a counter for its lifetime (a host callback may throw).
class Counted {
public:
    explicit Counted(int& counter) : counter_(counter) { ++counter_; }
    ~Counted() { --counter_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    int& counter_;
};

} // namespace

// A call running on the shared engine. A script that pumps messages can receive
// "Zelph_Quit" while it runs: the engine then goes when the outermost call has
// returned, never under a running script.
class FSCommandBridge::EngineUse {
public:
    explicit EngineUse(FSCommandBridge& bridge) : bridge_(bridge) { ++bridge_.engineUses_; }
    ~EngineUse()
    {
        if (--bridge_.engineUses_ == 0 && bridge_.destroyDeferred_)
            bridge_.DestroyEngine();
    }
    EngineUse(const EngineUse&) = delete;
    EngineUse& operator=(const EngineUse&) = delete;

private:
    FSCommandBridge& bridge_;
};

FSCommandBridge::FSCommandBridge(BridgeHost host) : host_(std::move(host)), modules_(host_.modules) {}

FSCommandBridge::~FSCommandBridge() = default;

void FSCommandBridge::OnFSCommand(const char* command, const char* argument)
{
    if (!command)
        return;
    const std::string_view word = command;
    const std::string arg = argument ? argument : "";
    Counted run(nesting_);
    auto is = [&](std::string_view name) { return EqualsIgnoringAsciiCase(word, name); };

    if (is("Zelph_Quit")) {
        if (engineUses_ > 0)
            destroyDeferred_ = true;
        else
            DestroyEngine();
    } else if (is("Zelph_Run")) {
        RunPackagedModule(arg);
    } else if (is("Zelph_AsynRun")) {
        pending_.push_back(arg);
    } else if (is("Zelph_Eval")) {
        if (zelph::Engine* engine = MakeEngine()) {
            EngineUse use(*this);
            zelph::RunText(engine, arg.c_str());
        }
    } else if (is("Zelph_File")) {
        if (zelph::Engine* engine = MakeEngine()) {
            EngineUse use(*this);
            zelph::RunFile(engine, arg);
        }
    } else if (is("quit")) {
        // The shutdown sees the raised counter and completes after this returns.
        if (host_.quit)
            host_.quit();
    } else if (is("exec")) {
        if (host_.exec)
            host_.exec(arg);
    }
    // "Zelph_Trace" and unknown commands: nothing.
}

CachedModule* FSCommandBridge::FindModule(std::string_view name)
{
    return modules_.Find(name);
}

bool FSCommandBridge::RunPackagedModule(std::string_view name)
{
    CachedModule* module = FindModule(name);
    if (!module || !MakeEngine())
        return false;
    RunModule(*module);
    return true;
}

void FSCommandBridge::RunModule(CachedModule& module)
{
    EngineUse use(*this);
    zelph::RunCompiledMemory(engine_.get(), module.bytes.data(), module.bytes.size(), module.base);
}

bool FSCommandBridge::RunPending()
{
    // An engine whose end a host run deferred goes here, outside every run.
    if (destroyDeferred_ && engineUses_ == 0)
        DestroyEngine();
    if (pending_.empty())
        return false;
    // Taken off first: a run that pumps messages may reach the idle step again.
    std::string name = std::move(pending_.front());
    pending_.pop_front();
    OnFSCommand("Zelph_Run", name.c_str());
    return true;
}

bool FSCommandBridge::WithSharedEngine(const std::function<void(zelph::Engine&)>& fn)
{
    if (!engine_)
        return false;
    Counted run(nesting_);
    EngineUse use(*this);
    fn(*engine_);
    return true;
}

void FSCommandBridge::BeginHostRun()
{
    ++nesting_;
    ++engineUses_;
}

void FSCommandBridge::EndHostRun()
{
    // A deferred end of the engine waits for the idle step: the host class
    // that ran the script still holds the context when this returns.
    --nesting_;
    --engineUses_;
}

zelph::Engine* FSCommandBridge::MakeEngine()
{
    // After a "Zelph_Quit" inside a run the engine is still busy: a request
    // nested there runs on it too, and it goes when the outermost run ends.
    if (!engine_)
        engine_.reset(zelph::CreateEngine(&host_.engineOptions));
    return engine_.get();
}

void FSCommandBridge::DestroyEngine()
{
    destroyDeferred_ = false;
    if (!engine_)
        return;
    engine_.reset();
    // The modules' constants went to that engine; a new one loads them anew.
    modules_.ResetConstantBases();
}

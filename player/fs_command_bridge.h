// The movie's FSCommand event and the player's own script runs: which engine
// runs a request (one shared engine, made on first use), the packaged modules
// already unpacked, the requests queued for idle time, and the count of runs in
// progress that a close request must wait for.
#pragma once

#include "player/module_cache.h"
#include "script/vm/engine.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>

// What the player window gives the bridge.
struct BridgeHost {
    ModuleSource modules;
    std::function<void()> quit;                                // the window's shutdown
    std::function<void(const std::string& commandLine)> exec;  // starts a program, normal show state
    zelph::EngineOptions engineOptions;                        // for the shared engine
};

class FSCommandBridge {
public:
    explicit FSCommandBridge(BridgeHost host);
    ~FSCommandBridge();
    FSCommandBridge(const FSCommandBridge&) = delete;
    FSCommandBridge& operator=(const FSCommandBridge&) = delete;

    // The commands, case ignored: "Zelph_Quit", "Zelph_Run", "Zelph_AsynRun",
    // "Zelph_Eval", "Zelph_File", "Zelph_Trace", "quit", "exec"; anything else
    // does nothing, and so does a null command. A null argument is empty.
    // Results of script runs are left in the engine for whoever asks.
    void OnFSCommand(const char* command, const char* argument);

    // The cached packaged module of that name, loaded on a miss; null when there is none.
    CachedModule* FindModule(std::string_view name);
    // Runs a packaged module in the shared engine as "Zelph_Run" does, without
    // counting a run. False when there is no such module or no engine.
    bool RunPackagedModule(std::string_view name);

    // The idle step: ends an engine whose end was deferred, then runs the
    // oldest request that "Zelph_AsynRun" queued, as "Zelph_Run". False when
    // none was waiting.
    bool RunPending();
    std::size_t PendingRuns() const { return pending_.size(); }
    // The idle step has work: queued runs, or an engine whose end was deferred.
    bool IdleWork() const { return !pending_.empty() || (destroyDeferred_ && engineUses_ == 0); }

    // Calls fn with the shared engine, counted as a run, when the engine exists
    // (menu commands of scripts). False when it does not.
    bool WithSharedEngine(const std::function<void(zelph::Engine&)>& fn);

    // A script run that the host classes start on their own (a timer tick, a
    // window's event) begins and ends: counted as a run on the shared engine.
    // Every Begin is followed by one End. A "Zelph_Quit" that came meanwhile
    // ends the engine at the next idle step (RunPending), once the host class
    // has let go of it.
    void BeginHostRun();
    void EndHostRun();

    // A close request that arrives while this is true must wait for the runs to end.
    bool Running() const { return nesting_ > 0; }
    int RunNesting() const { return nesting_; }
    // Null until a request makes it, and again after "Zelph_Quit".
    zelph::Engine* SharedEngine() const { return engine_.get(); }

private:
    class EngineUse;

    zelph::Engine* MakeEngine();
    void DestroyEngine();
    void RunModule(CachedModule& module);

    BridgeHost host_;
    ModuleCache modules_;
    zelph::EnginePtr engine_;
    std::deque<std::string> pending_;
    int nesting_ = 0;
    int engineUses_ = 0;           // calls running on the shared engine right now
    bool destroyDeferred_ = false; // "Zelph_Quit" arrived during one of them
};

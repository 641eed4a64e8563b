// What the registered classes really offer: an engine's registrations run one
// by one, and for each the globals it defined and the names of the member
// tables it made are recorded (Context::memberNames).
#pragma once

#include "script/vm/context.h"

#include <span>
#include <string>
#include <vector>

namespace zelph::refdoc {

struct LiveGlobal {
    std::string name;
    Value value;  // valid while the LiveClasses record lives
};

// One registration's work.
struct LiveRegistration {
    std::vector<LiveGlobal> globals;        // in the order of their Atoms
    std::vector<std::string> memberNames;  // every member table's names, in order
};

class LiveClasses {
public:
    // Runs the standard registrations (recorded only when recordStandard), then
    // the given ones, each recorded; with withEngineGlobals, a last record
    // holds the globals an engine adds to its context (eval, evals).
    LiveClasses(bool recordStandard, std::span<const Registration> registrations, bool withEngineGlobals);
    ~LiveClasses();
    LiveClasses(const LiveClasses&) = delete;
    LiveClasses& operator=(const LiveClasses&) = delete;

    const std::vector<LiveRegistration>& Registrations() const { return registrations_; }
    Context* ContextOf() const { return ctx_; }

private:
    Context* ctx_ = nullptr;
    std::vector<std::string> names_;
    std::vector<LiveRegistration> registrations_;
};

} // namespace zelph::refdoc

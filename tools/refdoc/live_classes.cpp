/*
 * Runs every registration on one private script context and records what each added, by comparing
 * the defined global names before and after it. While they run, the context's memberNames points
 * at names_, which collects the names of the member tables each registration makes. Standard
 * registrations run first, then the given ones, so a record holds only globals no earlier
 * registration defined. An optional last record lists the names a freshly created engine defines
 * beyond this context, with empty values.
 */
#include "tools/refdoc/live_classes.h"

#include "script/builtins/registry.h"
#include "script/vm/atoms.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"

#include <set>
#include <stdexcept>

namespace zelph::refdoc {
namespace {

bool Defined(const Value& v)
{
    // A global counts as defined only when UnsetGlobalAtom gives a negative result for it and its
    // tag is not kUndefined.
    return UnsetGlobalAtom(v) < 0 && v.tag != kUndefined;
}

std::set<std::string> DefinedNames(const Context* ctx)
{
    std::set<std::string> names;
    for (Atom a = 0; a < ctx->globals.size(); ++a)
        if (Defined(ctx->globals[a]))
            names.insert(AtomName(ctx, a));
    return names;
}

// The globals of ctx that were not defined before, in Atom order.
std::vector<LiveGlobal> NewGlobals(const Context* ctx, const std::set<std::string>& before)
{
    std::vector<LiveGlobal> added;
    for (Atom a = 0; a < ctx->globals.size(); ++a) {
        if (!Defined(ctx->globals[a]))
            continue;
        std::string name = AtomName(ctx, a);
        // Matching by name means a global an earlier registration already defined is not recorded
        // again, even if this one replaced its value.
        if (!before.count(name))
            added.push_back({std::move(name), ctx->globals[a]});
    }
    return added;
}

} // namespace

LiveClasses::LiveClasses(bool recordStandard, std::span<const Registration> registrations, bool withEngineGlobals)
{
    ctx_ = CreateContext(kDefaultStackSize, 0, false, {});
    if (!ctx_)
        throw std::runtime_error("cannot create a script context");
    // names_ collects table names only during the registration runs; the pointer is cleared at the
    // end of them.
    ctx_->memberNames = &names_;
    auto run = [&](Registration r, bool record) {
        const std::set<std::string> before = DefinedNames(ctx_);
        // Cleared before each registration so each record holds only its own tables' names.
        names_.clear();
        // On failure ctx_->message carries the context's explanation, which becomes part of the
        // thrown error.
        if (!Protected(ctx_, [&] { r(ctx_); }))
            throw std::runtime_error(std::string("a registration failed: ") + ctx_->message);
        if (record)
            registrations_.push_back({NewGlobals(ctx_, before), names_});
    };
    for (Registration r : StandardRegistrations())
        run(r, recordStandard);
    for (Registration r : registrations)
        run(r, true);
    ctx_->memberNames = nullptr;

    if (withEngineGlobals) {
        EngineOptions options;
        // The engine gets the same host registrations, so whatever it defines beyond this context
        // is the engine's own.
        options.hostClasses = registrations;
        EnginePtr engine(CreateEngine(&options));
        if (!engine)
            throw std::runtime_error("cannot create an engine");
        const std::set<std::string> here = DefinedNames(ctx_);
        LiveRegistration extra;
        for (const LiveGlobal& g : NewGlobals(engine->ctx.get(), here))
            extra.globals.push_back({g.name, Value()});  // the engine's values go with it
        registrations_.push_back(std::move(extra));
    }
}

LiveClasses::~LiveClasses()
{
    // LiveGlobal values taken from this context are usable only until this point.
    DestroyContext(ctx_);
}

} // namespace zelph::refdoc

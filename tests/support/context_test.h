// The fixture every script suite builds on: a context with the standard
// classes (or a whole engine), its trace output captured, and a run's outcome
// as one line of text.
#pragma once

#include "tests/support/trace_capture.h"
#include "tests/support/value_text.h"

#include "script/builtins/registry.h"
#include "script/vm/context.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"

#include <gtest/gtest.h>

#include <string>

namespace zelph::test {

class ContextTest : public ::testing::Test {
protected:
    ContextTest() { NewContext(); }
    ~ContextTest() override { trace_.Detach(); }

    // A fresh context with the standard classes.
    void NewContext()
    {
        CloseContext();
        context_.reset(CreateContext(kDefaultStackSize, 0, false, StandardRegistrations()));
        ASSERT_TRUE(context_) << "no context";
        ctx = context_.get();
        trace_.Attach(ctx);
    }

    // A fresh engine (the given options, or the defaults) in place of the
    // context: ctx is the engine's context. Only suites that link the engine
    // call this.
    void NewEngine(EngineOptions options = {})
    {
        CloseContext();
        engine_.reset(CreateEngine(&options));
        ASSERT_TRUE(engine_) << "no engine";
        ctx = engine_->ctx.get();
        trace_.Attach(ctx);
    }

    // What the trace output received since the last call.
    std::string TakeTrace() { return trace_.Take(); }

    // How a run went, as one line: Show() of the result register when it ran
    // to its end, else "failed: " (runtime error or uncaught exception) or
    // "not run: " (compile error, nothing loaded) and the message.
    std::string Outcome(RunOutcome outcome) const
    {
        switch (outcome) {
        case RunOutcome::kDone: return Show(ctx->result);
        case RunOutcome::kFailed: return std::string("failed: ") + Message(ctx);
        case RunOutcome::kNotRun: return std::string("not run: ") + Message(ctx);
        }
        return "?";
    }
    std::string Outcome(bool ran) const { return Outcome(ran ? RunOutcome::kDone : RunOutcome::kFailed); }

    // Destroys the context or engine now (finalizers run); ctx is null after.
    void CloseContext()
    {
        trace_.Detach();
        ctx = nullptr;
        engine_.reset();
        context_.reset();
    }

    EnginePtr engine_;
    Context* ctx = nullptr;

private:
    ContextPtr context_;
    TraceCapture trace_;
};

} // namespace zelph::test

// Built-in classes as scripts see them: each case is a source text run with
// RunText in a fresh engine, compared with its result shown as text, and with
// what it wrote to the trace output.
#pragma once

#include "tests/support/context_test.h"

#include <span>
#include <string>

namespace zelph::test {

struct ScriptCase {
    const char* source;
    const char* result;    // Show() of the result register, or "failed: " and the message
    const char* trace = "";  // the trace output, line ends as written ("\r\n")
};

class ScriptTest : public ContextTest {
protected:
    // The engines have the standard classes and these host classes.
    explicit ScriptTest(std::span<const Registration> hostClasses = {}) : hostClasses_(hostClasses) { NewEngine(); }

    // A fresh engine (default options).
    void NewEngine()
    {
        EngineOptions options;
        options.hostClasses = hostClasses_;
        ContextTest::NewEngine(options);
    }

    // Runs the text in the current engine: its outcome (see ContextTest::Outcome).
    std::string Run(const std::string& text) { return Outcome(RunText(engine_.get(), text.c_str())); }

    // Each case in a fresh engine.
    template <std::size_t N>
    void Check(const ScriptCase (&cases)[N])
    {
        for (const ScriptCase& c : cases) {
            SCOPED_TRACE(c.source);
            NewEngine();
            EXPECT_EQ(Run(c.source), c.result);
            EXPECT_EQ(TakeTrace(), c.trace);
        }
    }

private:
    std::span<const Registration> hostClasses_;
};

} // namespace zelph::test

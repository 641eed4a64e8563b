// Running assembled modules in a test context.
#pragma once

#include "tests/script/vm/assembler.h"
#include "tests/script/vm/vm_test_util.h"

#include "script/vm/collector.h"
#include "script/vm/loader.h"

namespace zelph::test {

class InterpTest : public VmTest {
public:
    // Loads and runs a module; false when the load failed.
    bool Run(const std::string& listing) { return RunBytes(Assemble(listing)); }
    bool RunBytes(const std::vector<std::uint8_t>& bytes)
    {
        std::unique_ptr<Module> m = ReadModuleFromMemory(bytes);
        if (!m)
            return false;
        return LoadModule(ctx, *m);
    }
    // The outcome of running the module (Show() of the result, or "failed: "
    // and the message).
    std::string Result(const std::string& listing) { return Outcome(Run(listing)); }
};

} // namespace zelph::test

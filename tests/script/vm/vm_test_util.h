// A Script context with the standard classes for tests, and stand-ins for
// script functions (C++ callables behind function Values).
#pragma once

#include "tests/support/context_test.h"

#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/function.h"
#include "script/vm/string_record.h"

#include <functional>
#include <map>
#include <string>

namespace zelph::test {

using ScriptFn = std::function<Value(Context* ctx, const Value* self, const Value* args)>;

class VmTest : public ContextTest {
protected:
    VmTest()
    {
        current_ = this;
        ctx->callFunction = &VmTest::Dispatch;
    }
    ~VmTest() override { current_ = nullptr; }

    Value Str(std::u16string_view text) { return NewString(ctx, text); }
    std::u16string Text(const Value& v) { return ToText(ctx, v); }

    // A function Value that runs fn when called; kept alive in a global.
    Value Function(ScriptFn fn)
    {
        Value f = NewFunction(ctx, nullptr);
        functions_[f.c] = std::move(fn);
        Atom slot = InternAtom(ctx, "@test" + std::to_string(functions_.size()));
        ctx->globals[slot] = f;
        return f;
    }

    // Keeps a Value alive in a global slot of the given name.
    Value& Global(const char* name) { return ctx->globals[InternAtom(ctx, name)]; }

private:
    static bool Dispatch(Context* c, const Value* self, const Value& callee, const Value* args)
    {
        auto it = current_->functions_.find(callee.c);
        if (it == current_->functions_.end())
            return false;
        c->result = it->second(c, self, args);
        return true;
    }

    static inline VmTest* current_ = nullptr;
    std::map<const Closure*, ScriptFn> functions_;
};

} // namespace zelph::test

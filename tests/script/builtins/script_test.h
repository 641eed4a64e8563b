// Built-in classes as scripts see them: each case is a source text run with
// RunText in a fresh engine, compared with its result shown as text, and with
// what it wrote to the trace output.
#pragma once

#include "script/vm/array.h"
#include "script/vm/engine.h"
#include "script/vm/error.h"
#include "script/vm/string_record.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace zelph::test {

struct ScriptCase {
    const char* source;
    const char* result;    // Show() of the result register, or "failed: " and the message
    const char* trace = "";  // the trace output, line ends as written ("\r\n")
};

// A value as text: undefined, null, true/false, 7 (integer), 2.5f (float: the
// shortest text that reads back, then "f"), NaN, "text" (non-ASCII as \uXXXX),
// [1, , "x"] (arrays by index, holes empty, at most 40 shown), object,
// native, function.
inline std::string Show(const Value& v, int depth = 0)
{
    switch (v.tag) {
    case kUndefined: return "undefined";
    case kNull: return "null";
    case kBoolean: return v.BooleanValue() ? "true" : "false";
    case kInteger: return std::to_string(v.i);
    case kFloat: {
        char buffer[64];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, v.f);
        return std::string(buffer, r.ptr) + "f";
    }
    case kNaN: return "NaN";
    case kString: {
        std::string s = "\"";
        for (char16_t c : v.s->View()) {
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
                s += static_cast<char>(c);
            } else {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
                s += buffer;
            }
        }
        return s + "\"";
    }
    case kArray: {
        if (depth > 2)
            return "[...]";
        std::string s = "[";
        std::int64_t shown = v.a->length < 40 ? v.a->length : 40;
        for (std::int64_t i = 0; i < shown; ++i) {
            if (i > 0)
                s += ", ";
            if (Value* e = ArrayGet(v.a, i))
                s += Show(*e, depth + 1);
        }
        if (shown < v.a->length)
            s += ", ... length " + std::to_string(v.a->length);
        return s + "]";
    }
    case kObject: return "object";
    case kNative: return "native";
    case kFunction: return "function";
    default: return "tag " + std::to_string(v.tag);
    }
}

class ScriptTest : public ::testing::Test {
protected:
    // The engines have the standard classes and these host classes.
    explicit ScriptTest(std::span<const Registration> hostClasses = {}) : hostClasses_(hostClasses)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        tracePath_ = std::filesystem::temp_directory_path() /
                     (std::string("zelph_trace_") + info->test_suite_name() + "_" + info->name());
        NewEngine();
    }
    ~ScriptTest() override
    {
        CloseTrace();
        std::error_code ignored;
        std::filesystem::remove(tracePath_, ignored);
    }

    // A fresh engine (default options) whose trace output goes to a file that
    // TakeTrace reads.
    void NewEngine()
    {
        CloseTrace();
        engine_.reset();
        EngineOptions options;
        options.hostClasses = hostClasses_;
        engine_.reset(CreateEngine(&options));
        ctx = engine_->ctx.get();
        trace_ = std::fopen(tracePath_.string().c_str(), "w+b");
        ASSERT_TRUE(trace_);
        ctx->traceFile = trace_;
    }

    // Runs the text in the current engine: Show() of the result, or "failed: "
    // (runtime error or uncaught exception) / "not run: " (compile error) and
    // the message.
    std::string Run(const std::string& text)
    {
        switch (RunText(engine_.get(), text.c_str())) {
        case RunOutcome::kDone: return Show(ctx->result);
        case RunOutcome::kFailed: return std::string("failed: ") + Message(ctx);
        case RunOutcome::kNotRun: return std::string("not run: ") + Message(ctx);
        }
        return "?";
    }

    // What the trace output received since the last call.
    std::string TakeTrace()
    {
        std::fflush(trace_);
        std::string text;
        std::fseek(trace_, 0, SEEK_SET);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, trace_)) > 0)
            text.append(buffer, n);
        std::fclose(trace_);
        trace_ = std::fopen(tracePath_.string().c_str(), "w+b");
        ctx->traceFile = trace_;
        return text;
    }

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

    EnginePtr engine_;
    Context* ctx = nullptr;

private:
    void CloseTrace()
    {
        if (trace_) {
            if (ctx)
                ctx->traceFile = nullptr;
            std::fclose(trace_);
            trace_ = nullptr;
        }
    }

    std::span<const Registration> hostClasses_;
    std::filesystem::path tracePath_;
    std::FILE* trace_ = nullptr;
};

} // namespace zelph::test

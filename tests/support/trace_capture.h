// The trace output of a context, captured in a temporary file for tests.
#pragma once

#include "script/vm/context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#define ZELPH_TEST_PID _getpid()
#else
#include <unistd.h>
#define ZELPH_TEST_PID getpid()
#endif

namespace zelph::test {

class TraceCapture {
public:
    TraceCapture() = default;
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    ~TraceCapture() { Detach(); }

    // From now on the context's trace output is captured (a context attached
    // before is released first).
    void Attach(Context* ctx)
    {
        Detach();
        // A name of our own in the temporary folder: the C library's tmpfile
        // makes its files in the drive's root on Windows, where it may not.
        static std::atomic<unsigned> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("zelph_trace_" + std::to_string(ZELPH_TEST_PID) + "_" + std::to_string(counter++));
        file_ = std::fopen(path_.string().c_str(), "w+b");
        ASSERT_TRUE(file_) << "cannot make " << path_.string() << " for the trace output";
        ctx_ = ctx;
        ctx_->traceFile = file_;
    }

    // The context writes no trace output any more; what was captured is dropped.
    void Detach()
    {
        if (ctx_ && ctx_->traceFile == file_)
            ctx_->traceFile = nullptr;
        if (file_) {
            std::fclose(file_);
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
        file_ = nullptr;
        ctx_ = nullptr;
    }

    // What the trace output received since attaching or the last call, line
    // ends as written ("\r\n").
    std::string Take()
    {
        if (!file_)
            return {};
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            text.append(buffer, n);
        Attach(ctx_);
        return text;
    }

private:
    Context* ctx_ = nullptr;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};

} // namespace zelph::test

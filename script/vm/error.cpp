/*
 * Keeps the message buffer, writes warnings and raises runtime errors. An error writes its text
 * into the context's fixed-size message buffer and unwinds by throwing RuntimeError.
 * ProtectedScope records the stack pointer, frame count and handler count on entry, so a handler
 * can restore them after catching. Warnings go only to the trace file and do nothing when there is
 * none.
 */
#include "script/vm/error.h"

#include "script/vm/context.h"
#include "script/vm/source_position.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace zelph {
namespace {

std::string Vformat(const char* format, va_list args)
{
    // Formats into a stack buffer first, and only text that does not fit is formatted again into a
    // string of the exact size; the first pass uses a copy because args is read twice. A
    // formatting error gives an empty string.
    char buffer[kMessageBufferSize];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

} // namespace

ProtectedScope::ProtectedScope(Context* ctx)
    : ctx_(ctx), sp_(ctx->sp), frames_(ctx->frames.size()), handler_(ctx->handlers.size())
{
    // Pushes a fresh handler entry. The destructor trims the handler stack back to the size seen
    // at construction, dropping this entry and any pushed after it.
    ctx->handlers.push_back({false, nullptr, 0, nullptr});
}

ProtectedScope::~ProtectedScope()
{
    if (ctx_->handlers.size() > handler_)
        ctx_->handlers.resize(handler_);
}

void ProtectedScope::Restore()
{
    // Puts back the stack pointer and drops every frame pushed since the scope began.
    ctx_->sp = sp_;
    DropFrames(ctx_, frames_);
}

void SetMessage(Context* ctx, std::string_view text)
{
    // Text longer than the buffer is cut to the buffer size minus one, which leaves room for the
    // terminating NUL.
    std::size_t n = std::min(text.size(), kMessageBufferSize - 1);
    std::memcpy(ctx->message, text.data(), n);
    ctx->message[n] = '\0';
}

void SetMessageFormat(Context* ctx, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Vformat(format, args);
    va_end(args);
    SetMessage(ctx, text);
}

const char* Message(const Context* ctx)
{
    return ctx->message;
}

void SetOutOfMemoryMessage(Context* ctx)
{
    SetMessage(ctx, "Runtime error: Out of memory");
}

[[noreturn]] void RaiseRuntimeError(Context* ctx)
{
    // Formatted apart from the buffer it reads.
    std::string text = std::string("Runtime error: ") + ctx->message;
    SetMessage(ctx, text);
    throw RuntimeError{};
}

[[noreturn]] void RaiseError(Context* ctx, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = Vformat(format, args);
    va_end(args);
    SetMessage(ctx, text);
    RaiseRuntimeError(ctx);
}

[[noreturn]] void BadBytecode(Context* ctx)
{
    RaiseError(ctx, "Unimplemented Zelph Script bytecode");
}

void Warn(Context* ctx, std::string_view text)
{
    // Without a trace file warnings are discarded; WarnFormat checks this first, so it also skips
    // the formatting.
    if (!ctx->traceFile)
        return;
    std::fwrite(text.data(), 1, text.size(), ctx->traceFile);
    std::fwrite("\r\n", 1, 2, ctx->traceFile);
    std::fflush(ctx->traceFile);
}

void WarnFormat(Context* ctx, const char* format, ...)
{
    if (!ctx->traceFile)
        return;
    va_list args;
    va_start(args, format);
    std::string text = Vformat(format, args);
    va_end(args);
    Warn(ctx, text);
}

} // namespace zelph

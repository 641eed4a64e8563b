#include "script/host/application_state_win.h"

#include "base/ansi_text.h"
#include "framework/handle_win.h"
#include "script/host/host_application_win.h"
#include "script/vm/atoms.h"
#include "script/vm/call.h"
#include "script/vm/collector.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/object.h"
#include "script/vm/string_record.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace zelph {
namespace {

struct CursorTraits {
    using Type = HCURSOR;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { DestroyCursor(h); }
};
using Cursor = UniqueHandle<CursorTraits>;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct IntervalRecord {
    Context* ctx;                // the context the target and arguments live in
    Value target;                // the function, or the object whose method is called
    std::optional<Atom> method;  // the method form
    std::vector<Value> args;     // the count, then the arguments
};

constexpr int kEventCount = 3;

struct ApplicationState {
    Context* registered = nullptr;     // events run here
    Value handlers[kEventCount] = {Value::Null(), Value::Null(), Value::Null()};
    std::vector<Context*> contexts;    // every live context with Application (they share the trace output)
    std::map<UINT_PTR, IntervalRecord> intervals;
    Cursor cursor;
    std::unique_ptr<std::FILE, FileCloser> trace;
};

ApplicationState& State()
{
    static ApplicationState state;
    return state;
}

void CALLBACK OnIntervalTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ApplicationState& s = State();
    auto it = s.intervals.find(id);
    if (it == s.intervals.end())
        return;
    // The record's context is alive: DetachApplication ends its timers before
    // the context goes. The call works on copies, rooted, because the script
    // may clear this very interval (or start others) while it runs.
    const IntervalRecord& record = it->second;
    Context* ctx = record.ctx;
    if (ctx->collecting)  // a finalizer's window message: no script runs in a half-swept heap
        return;
    ValueRoot target(ctx, record.target);
    const std::optional<Atom> method = record.method;
    const std::vector<Value> args = record.args;
    ValuesRoot argsRoot(ctx, args);
    // A failed call leaves its message (a runtime error, or the unknown-method
    // warning) in the message buffer, as any call from the host does; the
    // timer keeps running.
    HostScriptRun run;
    if (method)
        CallMethod(ctx, target.value, *method, args.data());
    else
        CallValue(ctx, nullptr, target.value, args.data());
}

int EventIndex(ApplicationEvent event)
{
    return static_cast<int>(event);
}

// Calls the handler of a choosing event with a new empty object; the string
// the handler put in its `value` when it returned a true value.
std::optional<std::string> RaiseChoice(ApplicationEvent event)
{
    ApplicationState& s = State();
    Context* ctx = s.registered;
    if (!ctx || ctx->collecting || s.handlers[EventIndex(event)].tag != kFunction)
        return std::nullopt;
    ValueRoot handler(ctx, s.handlers[EventIndex(event)]);
    ValueRoot object(ctx);
    Atom valueName = 0;
    if (!Protected(ctx, [&] {
            object.value = Value::Object(NewObject(ctx));
            valueName = InternAtom(ctx, "value");
        }))
        return std::nullopt;
    const Value args[2] = {Value::Integer(1), object.value};
    HostScriptRun run;
    if (!CallValue(ctx, nullptr, handler.value, args) || !ToBoolean(ctx->result))
        return std::nullopt;
    Value value;
    if (!ObjectGet(ctx, object.value.o, valueName, &value) || value.tag != kString)
        return std::nullopt;
    return StringToAnsi(value.s);
}

void KillIntervals(Context* ctx)
{
    auto& intervals = State().intervals;
    for (auto it = intervals.begin(); it != intervals.end();) {
        if (it->second.ctx == ctx) {
            KillTimer(nullptr, it->first);
            it = intervals.erase(it);
        } else {
            ++it;
        }
    }
}

// No context writes to the state's trace file any more.
void ForgetTraceFile()
{
    ApplicationState& s = State();
    if (!s.trace)
        return;
    for (Context* ctx : s.contexts)
        if (ctx->traceFile == s.trace.get())
            ctx->traceFile = nullptr;
    s.trace.reset();
}

} // namespace

std::optional<std::string> RaiseGetMovie()
{
    return RaiseChoice(ApplicationEvent::kGetMovie);
}

std::optional<std::string> RaiseGetFlashPlayer()
{
    return RaiseChoice(ApplicationEvent::kGetFlashPlayer);
}

void RaiseMovieLoaded(std::string_view path)
{
    ApplicationState& s = State();
    Context* ctx = s.registered;
    const int i = EventIndex(ApplicationEvent::kMovieLoaded);
    if (!ctx || ctx->collecting || s.handlers[i].tag != kFunction)
        return;
    ValueRoot handler(ctx, s.handlers[i]);
    ValueRoot text(ctx);
    if (!Protected(ctx, [&] { text.value = StringFromAnsi(ctx, path); }))
        return;
    const Value args[2] = {Value::Integer(1), text.value};
    HostScriptRun run;
    CallValue(ctx, nullptr, handler.value, args);
}

HCURSOR ApplicationCursor()
{
    return State().cursor.Get();
}

void CloseTraceOutput()
{
    ForgetTraceFile();
}

std::string ExecutablePath()
{
    if (HostApplication* app = CurrentHostApplication())
        return app->ExecutablePath();
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
}

void AttachApplication(Context* ctx)
{
    ApplicationState& s = State();
    s.registered = ctx;
    for (Value& handler : s.handlers)
        handler = Value::Null();
    if (std::find(s.contexts.begin(), s.contexts.end(), ctx) == s.contexts.end())
        s.contexts.push_back(ctx);
    if (s.trace)
        ctx->traceFile = s.trace.get();
}

void DetachApplication(Context* ctx)
{
    ApplicationState& s = State();
    KillIntervals(ctx);
    if (s.registered == ctx) {
        s.registered = nullptr;
        for (Value& handler : s.handlers)
            handler = Value::Null();
    }
    std::erase(s.contexts, ctx);
}

void MarkApplicationValues(Context* ctx)
{
    ApplicationState& s = State();
    if (s.registered == ctx)
        for (const Value& handler : s.handlers)
            MarkValue(ctx, handler);
    for (const auto& [id, record] : s.intervals) {
        if (record.ctx != ctx)
            continue;
        MarkValue(ctx, record.target);
        for (const Value& v : record.args)
            MarkValue(ctx, v);
    }
}

Value EventHandler(Context* ctx, ApplicationEvent event)
{
    ApplicationState& s = State();
    return s.registered == ctx ? s.handlers[EventIndex(event)] : Value::Null();
}

void SetEventHandler(Context* ctx, ApplicationEvent event, const Value& handler)
{
    ApplicationState& s = State();
    if (s.registered == ctx && (handler.tag == kFunction || handler.tag == kNull))
        s.handlers[EventIndex(event)] = handler;
}

UINT_PTR StartInterval(Context* ctx, UINT period, const Value& target, std::optional<Atom> method,
                       std::vector<Value> args)
{
    ApplicationState& s = State();
    const UINT_PTR id = SetTimer(nullptr, 0, period, OnIntervalTimer);
    if (id == 0)
        return 0;
    s.intervals.insert_or_assign(id, IntervalRecord{ctx, target, method, std::move(args)});
    return id;
}

void ClearInterval(UINT_PTR id)
{
    auto& intervals = State().intervals;
    auto it = intervals.find(id);
    if (it == intervals.end())
        return;
    KillTimer(nullptr, id);
    intervals.erase(it);
}

void EndIntervals(Context* ctx)
{
    KillIntervals(ctx);
}

std::size_t IntervalCount()
{
    return State().intervals.size();
}

bool ReplaceTraceOutput(Context* ctx, const std::optional<std::u16string>& path)
{
    ApplicationState& s = State();
    ForgetTraceFile();
    ctx->traceFile = nullptr;
    if (!path)
        return true;
    // Binary: the trace writes its own CR LF line ends.
    std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(path->c_str()), L"wb");
    if (!file)
        return false;
    s.trace.reset(file);
    ctx->traceFile = file;
    if (s.registered)
        s.registered->traceFile = file;
    return true;
}

void SetApplicationCursor(HCURSOR cursor)
{
    State().cursor.Reset(cursor);
}

} // namespace zelph

#include "script/host/window_subclass_win.h"

#include "script/host/host_application_win.h"
#include "script/host/window_object_win.h"
#include "script/vm/call.h"
#include "script/vm/context.h"
#include "script/vm/conversions.h"
#include "script/vm/error.h"
#include "script/vm/object.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zelph {
namespace {

constexpr std::size_t kChains = 17;
constexpr UINT_PTR kHoverTimer = 100;
constexpr UINT kHoverIntervalMs = 500;
constexpr UINT kHoverTrackingOff = 0x8291;
constexpr UINT kHoverTrackingOn = 0x8292;
// The player window's own shutdown message.
constexpr UINT kPlayerShutdown = 0x8064;

// Chains by handle modulo 17. A record stays in its chain until it is freed;
// records marked gone are never found by handle again.
std::vector<std::unique_ptr<SubclassRecord>> g_chains[kChains];

LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::vector<std::unique_ptr<SubclassRecord>>& ChainOf(HWND window)
{
    return g_chains[reinterpret_cast<std::uintptr_t>(window) % kChains];
}

template <typename Pred>
SubclassRecord* FindInChain(HWND window, Pred&& pred)
{
    for (const auto& record : ChainOf(window))
        if (record->window == window && !record->gone && pred(*record))
            return record.get();
    return nullptr;
}

// The record whose procedure the window runs.
SubclassRecord* SubclassingRecord(HWND window)
{
    return FindInChain(window, [](const SubclassRecord& r) { return r.subclassed; });
}

void FreeRecord(SubclassRecord* record)
{
    auto& chain = ChainOf(record->window);
    chain.erase(std::find_if(chain.begin(), chain.end(), [record](const auto& r) { return r.get() == record; }));
}

bool IsOurWindow(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

void Subclass(SubclassRecord* record)
{
    SetLastError(0);
    LONG_PTR previous =
        SetWindowLongPtrW(record->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SharedWindowProc));
    if (previous == 0 && GetLastError() != 0)
        return;
    record->previous = reinterpret_cast<WNDPROC>(previous);
    record->subclassed = true;
}

// Puts the previous procedure back when the shared one is still the window's
// own; when another party subclassed the window after us, its saved procedure
// is ours, so ours must stay and keep handing messages on.
bool Unsubclass(SubclassRecord* record)
{
    if (!record->subclassed)
        return true;
    if (IsWindow(record->window)) {
        if (GetWindowLongPtrW(record->window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&SharedWindowProc))
            return false;
        SetWindowLongPtrW(record->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->previous));
    }
    record->subclassed = false;
    return true;
}

// Hover tracking ends without an event: the timer and our capture go.
void StopHover(SubclassRecord* record)
{
    if (!record->hovering)
        return;
    record->hovering = false;
    if (IsWindow(record->window)) {
        KillTimer(record->window, kHoverTimer);
        if (GetCapture() == record->window)
            ReleaseCapture();
    }
}

// A record no Window object refers to any more, outside the shared procedure.
void Retire(SubclassRecord* record)
{
    if (record->gone || Unsubclass(record)) {
        StopHover(record);
        FreeRecord(record);
        return;
    }
    StopHover(record);  // kept only to hand messages on
}

bool HasHandler(const SubclassRecord* record, HandlerSlot slot)
{
    return record->handlers[slot].tag == kFunction;
}

// `this` for a handler: the newest Window object, or a fresh one when the
// newest was collected.
Value Receiver(SubclassRecord* record)
{
    if (record->receiver.tag == kUndefined)
        Protected(record->ctx, [&] { MakeWindowObject(record->ctx, record->window); });
    return record->receiver;
}

// Runs the handler of the slot with the record's receiver as `this` and the
// arguments; the result register is left as it was. Nothing runs while the
// context collects (a finalizer's window call sends messages). False when no
// handler ran to its end; its result in *answer otherwise.
bool CallHandler(SubclassRecord* record, HandlerSlot slot, std::initializer_list<Value> args,
                 Value* answer = nullptr)
{
    Context* ctx = record->ctx;
    if (record->references == 0 || ctx->collecting || !HasHandler(record, slot))
        return false;
    std::vector<Value> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(Value::Integer(static_cast<std::int64_t>(args.size())));
    argv.insert(argv.end(), args.begin(), args.end());
    ValuesRoot argvRoot(ctx, argv);
    ValueRoot handler(ctx, record->handlers[slot]);
    ValueRoot savedResult(ctx, ctx->result);
    ValueRoot self(ctx, Receiver(record));
    bool ok = false;
    HostScriptRun run;
    bool entered = Protected(ctx, [&] {
        NativeDepthGuard depth(ctx);  // a handler that moves its own window recurses
        ok = CallValue(ctx, &self.value, handler.value, argv.data());
    });
    if (!entered || !ok)
        Warn(ctx, Message(ctx));
    else if (answer)
        *answer = ctx->result;
    ctx->result = savedResult.value;
    return entered && ok;
}

// True: the message is swallowed.
bool OnClose(SubclassRecord* record)
{
    Value answer;
    // A handler that fails gives no answer: the window closes.
    if (CallHandler(record, kOnQueryClose, {}, &answer) && !ToBoolean(answer))
        return true;
    CallHandler(record, kOnClose, {});
    HostApplication* application = CurrentHostApplication();
    if (application && application->MainWindow() == record->window && IsWindow(record->window)) {
        Unsubclass(record);
        PostMessageW(record->window, kPlayerShutdown, 0, 0);
        return true;
    }
    return false;
}

Value RectObject(Context* ctx, const RECT& rect)
{
    ObjectRecord* o = NewObject(ctx);
    Value v = Value::Object(o);
    ObjectSetOwn(ctx, o, InternAtom(ctx, "left"), Value::Integer(rect.left));
    ObjectSetOwn(ctx, o, InternAtom(ctx, "top"), Value::Integer(rect.top));
    ObjectSetOwn(ctx, o, InternAtom(ctx, "right"), Value::Integer(rect.right));
    ObjectSetOwn(ctx, o, InternAtom(ctx, "bottom"), Value::Integer(rect.bottom));
    return v;
}

// WM_MOVING / WM_SIZING: the handler sees the drag rectangle as an object;
// the edges it leaves (or makes) integers go back into the rectangle.
void OnDragRect(SubclassRecord* record, HandlerSlot slot, WPARAM edge, LPARAM lParam)
{
    Context* ctx = record->ctx;
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect || !HasHandler(record, slot) || ctx->collecting)
        return;
    ValueRoot object(ctx);
    if (!Protected(ctx, [&] { object.value = RectObject(ctx, *rect); }))
        return;
    CallHandler(record, slot, {Value::Integer(static_cast<std::int64_t>(edge)), object.value});
    struct Edge {
        const char* name;
        LONG* field;
    };
    const Edge edges[] = {{"left", &rect->left}, {"top", &rect->top}, {"right", &rect->right}, {"bottom", &rect->bottom}};
    Protected(ctx, [&] {
        for (const Edge& e : edges) {
            Value v;
            if (ObjectGet(ctx, object.value.o, InternAtom(ctx, e.name), &v) && v.tag == kInteger)
                *e.field = static_cast<LONG>(v.i);
        }
    });
}

bool CursorInside(HWND window)
{
    POINT cursor;
    RECT rect;
    return GetCursorPos(&cursor) && GetWindowRect(window, &rect) && PtInRect(&rect, cursor);
}

void Leave(SubclassRecord* record)
{
    if (GetCapture() == record->window)
        ReleaseCapture();
    KillTimer(record->window, kHoverTimer);
    CallHandler(record, kOnLeave, {});
    record->hovering = false;
}

void OnMouseMove(SubclassRecord* record)
{
    if (!record->hoverTracking ||
        !(HasHandler(record, kOnEnter) || HasHandler(record, kOnLeave) || HasHandler(record, kOnHover)))
        return;
    if (CursorInside(record->window)) {
        if (GetCapture() != record->window)
            SetCapture(record->window);
        if (!record->hovering) {
            SetTimer(record->window, kHoverTimer, kHoverIntervalMs, nullptr);
            record->hovering = true;
            CallHandler(record, kOnEnter, {});
        }
    } else if (record->hovering) {
        // Only a hover we started ends here: a capture the window took for
        // itself (a drag) is not ours to release.
        Leave(record);
    }
}

void OnHoverTimer(SubclassRecord* record)
{
    // Timer 100 of the window's own is none of ours while no hover runs.
    if (!record->hovering)
        return;
    if (CursorInside(record->window))
        CallHandler(record, kOnHover, {});
    else
        Leave(record);
}

Value Int(std::int64_t v)
{
    return Value::Integer(v);
}

// The script side of one message; true when it is swallowed.
bool Dispatch(SubclassRecord* record, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: return OnClose(record);
    case WM_MOVE: CallHandler(record, kOnMove, {Int(LOWORD(lParam)), Int(HIWORD(lParam))}); return false;
    case WM_SIZE:
        CallHandler(record, kOnSize,
                    {Int(static_cast<std::int64_t>(wParam)), Int(LOWORD(lParam)), Int(HIWORD(lParam))});
        return false;
    case WM_MOVING: OnDragRect(record, kOnMoving, wParam, lParam); return false;
    case WM_SIZING: OnDragRect(record, kOnSizing, wParam, lParam); return false;
    case WM_ENTERSIZEMOVE: CallHandler(record, kOnEnterSizeMove, {}); return false;
    case WM_EXITSIZEMOVE: CallHandler(record, kOnExitSizeMove, {}); return false;
    case WM_ACTIVATEAPP: CallHandler(record, wParam ? kOnActivate : kOnDeactivate, {}); return false;
    case WM_RBUTTONDOWN:
        if (!HasHandler(record, kContextMenu))
            return false;
        CallHandler(record, kContextMenu, {});
        return true;
    case WM_MOUSEMOVE: OnMouseMove(record); return false;
    case WM_TIMER:
        if (wParam != kHoverTimer)
            break;
        OnHoverTimer(record);
        return false;
    case kHoverTrackingOff: record->hoverTracking = false; return false;
    case kHoverTrackingOn: record->hoverTracking = true; return false;
    default: break;
    }
    CallHandler(record, kOnMessage,
                {Int(message), Int(static_cast<std::int64_t>(wParam)), Int(static_cast<std::int64_t>(lParam))});
    return false;
}

LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SubclassRecord* record = SubclassingRecord(window);
    if (!record)
        return 0;
    ++record->dispatching;
    // A record no Window object refers to only hands messages on (its
    // context may be gone).
    bool swallowed = record->references > 0 && !record->ctx->collecting && Dispatch(record, message, wParam, lParam);
    LRESULT result = 0;
    if (!swallowed)
        result = record->previous ? CallWindowProcW(record->previous, window, message, wParam, lParam)
                                  : DefWindowProcW(window, message, wParam, lParam);
    --record->dispatching;
    if (message == WM_NCDESTROY) {
        record->gone = true;
        record->hovering = false;
        record->subclassed = false;
    }
    if (record->dispatching == 0 && record->references == 0)
        Retire(record);
    return result;
}

} // namespace

SubclassRecord* AcquireSubclassRecord(Context* ctx, HWND window)
{
    const bool live = window && IsWindow(window);
    SubclassRecord* record = nullptr;
    if (live)
        record = FindInChain(window, [ctx](const SubclassRecord& r) { return r.references == 0 || r.ctx == ctx; });
    if (!record) {
        auto made = std::make_unique<SubclassRecord>();
        made->window = window;
        made->gone = !live;
        record = made.get();
        ChainOf(window).push_back(std::move(made));
        // One procedure per window: a second context's record gets no events.
        if (live && IsOurWindow(window) && !SubclassingRecord(window))
            Subclass(record);
    }
    record->ctx = ctx;
    ++record->references;
    return record;
}

void ReleaseSubclassRecord(SubclassRecord* record)
{
    if (--record->references > 0)
        return;
    // Its Values belong to a context that may go before the record does.
    for (Value& handler : record->handlers)
        handler = Value();
    record->receiver = Value();
    record->receiverData = nullptr;
    if (record->dispatching == 0)
        Retire(record);
}

SubclassRecord* FindSubclassRecord(Context* ctx, HWND window)
{
    if (!window)
        return nullptr;
    return FindInChain(window, [ctx](const SubclassRecord& r) { return r.references > 0 && r.ctx == ctx; });
}

bool IsLiveRecord(const SubclassRecord* record)
{
    return !record->gone && IsWindow(record->window);
}

std::size_t SubclassRecordCount()
{
    std::size_t count = 0;
    for (const auto& chain : g_chains)
        count += chain.size();
    return count;
}

} // namespace zelph

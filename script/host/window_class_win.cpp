// Window: a script object for any window handle. Every object of a handle
// shares the handle's subclass record (its script handlers); the newest is
// `this` of the handlers. Operations on a handle that is no longer a window do
// nothing: methods give undefined, properties are not handled.
#include "script/host/window_class_win.h"

#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"
#include "script/host/window_geometry.h"
#include "script/host/window_mover_win.h"
#include "script/host/window_object_win.h"
#include "script/host/window_subclass_win.h"
#include "script/vm/array.h"
#include "script/vm/collector.h"
#include "script/vm/conversions.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelph {
namespace {

enum class Prop {
    kCaption,
    kLeft,
    kTop,
    kWidth,
    kHeight,
    kParent,
    kHandle,
    kClassName,
    kVisible,
    kEnable,
    kWindowState,
    kHandler,
};

struct PropertyEntry {
    const char* name;
    Prop prop;
    HandlerSlot slot = kHandlerSlots;  // of a handler property
};

const PropertyEntry kProperties[] = {
    {"caption", Prop::kCaption},
    {"left", Prop::kLeft},
    {"top", Prop::kTop},
    {"width", Prop::kWidth},
    {"height", Prop::kHeight},
    {"parent", Prop::kParent},
    {"handle", Prop::kHandle},
    {"className", Prop::kClassName},
    {"visible", Prop::kVisible},
    {"enable", Prop::kEnable},
    {"windowState", Prop::kWindowState},
    {"onClose", Prop::kHandler, kOnClose},
    {"onQueryClose", Prop::kHandler, kOnQueryClose},
    {"onEnter", Prop::kHandler, kOnEnter},
    {"onLeave", Prop::kHandler, kOnLeave},
    {"onHover", Prop::kHandler, kOnHover},
    {"onSize", Prop::kHandler, kOnSize},
    {"onMove", Prop::kHandler, kOnMove},
    {"onExitSizeMove", Prop::kHandler, kOnExitSizeMove},
    {"onEnterSizeMove", Prop::kHandler, kOnEnterSizeMove},
    {"onMoving", Prop::kHandler, kOnMoving},
    {"onSizing", Prop::kHandler, kOnSizing},
    {"onDeactivate", Prop::kHandler, kOnDeactivate},
    {"onActivate", Prop::kHandler, kOnActivate},
    {"onMessage", Prop::kHandler, kOnMessage},
};

enum class Method {
    kToString,
    kShow,
    kHide,
    kClose,
    kBringToTop,
    kUpdate,
    kCenter,
    kMove,
    kModifyStyle,
    kModifyStyleEx,
    kAnimate,
    kFly,
    kFly2,
    kGetChildren,
    kFind,
    kGetWindowsByName,
    kCreate,
};

struct MethodEntry {
    const char* name;
    Method method;
};

const MethodEntry kMethods[] = {
    {"toString", Method::kToString},
    {"show", Method::kShow},
    {"hide", Method::kHide},
    {"close", Method::kClose},
    {"bringToTop", Method::kBringToTop},
    {"update", Method::kUpdate},
    {"center", Method::kCenter},
    {"move", Method::kMove},
    {"modifyStyle", Method::kModifyStyle},
    {"modifyStyleEx", Method::kModifyStyleEx},
    {"animate", Method::kAnimate},
    {"fly", Method::kFly},
    {"fly2", Method::kFly2},
    {"getChildren", Method::kGetChildren},
    {"find", Method::kFind},
    {"getWindowsByName", Method::kGetWindowsByName},
    {"create", Method::kCreate},
};

// AnimateWindow's flags, as globals for scripts.
struct GlobalConstant {
    const char* name;
    std::int64_t value;
};
const GlobalConstant kAnimateFlags[] = {
    {"$AW_HOR_POSITIVE", 0x1}, {"$AW_HOR_NEGATIVE", 0x2}, {"$AW_VER_POSITIVE", 0x4},
    {"$AW_VER_NEGATIVE", 0x8}, {"$AW_CENTER", 0x10},      {"$AW_HIDE", 0x10000},
    {"$AW_ACTIVATE", 0x20000}, {"$AW_SLIDE", 0x40000},    {"$AW_BLEND", 0x80000},
};

struct WindowClassData {
    explicit WindowClassData(Context* ctx) : properties(ctx, kProperties), methods(ctx, kMethods) {}
    MemberTable properties;
    MemberTable methods;
};

// A Window object's instance data.
struct WindowObject {
    SubclassRecord* record;
};

constexpr DWORD kEdgeWriteFlags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
constexpr std::int64_t kDefaultFlyDelayMs = 10;

int WindowMethodOp(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args);

NativeClass* WindowClass(Context* ctx)
{
    for (NativeClass* cls : ctx->hostClasses)
        if (cls->method == WindowMethodOp)
            return cls;
    return nullptr;
}

HWND HandleOf(std::int64_t n)
{
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(n));
}

Value HandleValue(HWND window)
{
    return Value::Integer(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(window)));
}

int ClampToInt(std::int64_t n)
{
    return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX));
}

Value WideString(Context* ctx, const wchar_t* text, std::size_t length)
{
    return NewString(ctx, std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

const wchar_t* Wide(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The parent a child window's coordinates are relative to; null for a
// top-level window (screen coordinates).
HWND CoordinateParent(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
}

RECT RectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    if (HWND parent = CoordinateParent(window))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void PlaceRect(HWND window, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    SetWindowPos(window, nullptr, ClampToInt(left), ClampToInt(top), ClampToInt(right - left),
                 ClampToInt(bottom - top), kEdgeWriteFlags);
}

// ---- properties

Value Caption(Context* ctx, HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1);
    int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return WideString(ctx, text.data(), static_cast<std::size_t>(std::max(length, 0)));
}

Value ClassName(Context* ctx, HWND window)
{
    wchar_t name[256];
    int length = GetClassNameW(window, name, 256);
    return WideString(ctx, name, static_cast<std::size_t>(std::max(length, 0)));
}

Value WindowState(Context* ctx, HWND window)
{
    if (IsIconic(window))
        return StaticString(ctx, u"minimized");
    if (IsZoomed(window))
        return StaticString(ctx, u"maximized");
    return StaticString(ctx, u"normal");
}

bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view lower)
{
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [&](char16_t a, char16_t b) { return fold(a) == b; });
}

void SetWindowState(HWND window, const Value& v)
{
    int command = 0;
    if (v.tag == kInteger) {
        command = static_cast<std::int32_t>(v.i);
    } else if (v.tag == kString) {
        const std::u16string_view text = v.s->View();
        if (EqualsIgnoringAsciiCase(text, u"normal"))
            command = SW_SHOWNORMAL;
        else if (EqualsIgnoringAsciiCase(text, u"maximized"))
            command = SW_SHOWMAXIMIZED;
        else if (EqualsIgnoringAsciiCase(text, u"minimized"))
            command = SW_MINIMIZE;
    }
    if (command != 0)
        ShowWindow(window, command);
}

// Moves one edge; the opposite edge stays, so the size changes (width and
// height move the right and bottom edges).
void SetEdge(HWND window, Prop prop, const Value& v)
{
    if (v.tag != kInteger)
        return;
    const std::int64_t n = static_cast<std::int32_t>(v.i);
    const RECT r = RectInParent(window);
    std::int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    switch (prop) {
    case Prop::kLeft: left = n; break;
    case Prop::kTop: top = n; break;
    case Prop::kWidth: right = left + n; break;
    case Prop::kHeight: bottom = top + n; break;
    default: return;
    }
    PlaceRect(window, left, top, right, bottom);
}

Value ParentObject(Context* ctx, HWND window)
{
    HWND parent = GetAncestor(window, GA_PARENT);
    if (parent == GetDesktopWindow())
        parent = nullptr;
    return MakeWindowObject(ctx, parent);
}

Value GetProperty(Context* ctx, SubclassRecord* record, const PropertyEntry& entry)
{
    HWND window = record->window;
    switch (entry.prop) {
    case Prop::kCaption: return Caption(ctx, window);
    case Prop::kLeft: return Value::Integer(RectInParent(window).left);
    case Prop::kTop: return Value::Integer(RectInParent(window).top);
    case Prop::kWidth: {
        const RECT r = RectInParent(window);
        return Value::Integer(static_cast<std::int64_t>(r.right) - r.left);
    }
    case Prop::kHeight: {
        const RECT r = RectInParent(window);
        return Value::Integer(static_cast<std::int64_t>(r.bottom) - r.top);
    }
    case Prop::kParent: return ParentObject(ctx, window);
    case Prop::kHandle: return HandleValue(window);
    case Prop::kClassName: return ClassName(ctx, window);
    case Prop::kVisible: return Value::Boolean(IsWindowVisible(window));
    case Prop::kEnable: return Value::Boolean(IsWindowEnabled(window));
    case Prop::kWindowState: return WindowState(ctx, window);
    case Prop::kHandler: {
        const Value& handler = record->handlers[entry.slot];
        return handler.tag == kFunction ? handler : Value::Null();
    }
    }
    return Value();
}

void SetProperty(Context* ctx, SubclassRecord* record, const PropertyEntry& entry, const Value& v)
{
    HWND window = record->window;
    switch (entry.prop) {
    case Prop::kCaption: {
        const std::u16string text = ToText(ctx, v);
        if (IsLiveRecord(record))  // ToText may have run a script that destroyed it
            SetWindowTextW(window, Wide(text));
        return;
    }
    case Prop::kLeft:
    case Prop::kTop:
    case Prop::kWidth:
    case Prop::kHeight: SetEdge(window, entry.prop, v); return;
    case Prop::kParent: {
        HWND parent;
        if (WindowObjectHandle(v, &parent))
            SetParent(window, parent);
        return;
    }
    case Prop::kEnable: EnableWindow(window, ToBoolean(v)); return;
    case Prop::kWindowState: SetWindowState(window, v); return;
    case Prop::kHandler:
        // A handler cannot be removed: only functions are taken.
        if (v.tag == kFunction)
            record->handlers[entry.slot] = v;
        return;
    case Prop::kHandle:
    case Prop::kClassName:
    case Prop::kVisible: return;  // read-only
    }
}

int WindowProperty(Context* ctx, NativeClass* cls, void* self, Atom name, PropertyAccess access, Value* value)
{
    const int i = ClassData<WindowClassData>(cls).properties.Find(name);
    if (i == MemberTable::kNoMember || !self)
        return 0;
    SubclassRecord* record = static_cast<WindowObject*>(self)->record;
    if (!IsLiveRecord(record))
        return 0;
    if (access == PropertyAccess::kGet)
        *value = GetProperty(ctx, record, kProperties[i]);
    else
        SetProperty(ctx, record, kProperties[i], *value);
    return 1;
}

// ---- methods

// Centres over the owner (a top-level window) or in the parent's client area
// (a child), kept inside the work area or the parent's client area. An owner
// that is hidden or minimised does not count: then the work area of the
// application's main window's monitor is the reference.
void Center(HWND window)
{
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    RECT rect{}, over{}, area{};
    GetWindowRect(window, &rect);
    if (style & WS_CHILD) {
        HWND parent = GetParent(window);
        if (!parent)
            return;
        GetClientRect(parent, &area);
        over = area;
    } else {
        HWND owner = GetWindow(window, GW_OWNER);
        if (owner) {
            const LONG ownerStyle = GetWindowLongW(owner, GWL_STYLE);
            if (!(ownerStyle & WS_VISIBLE) || (ownerStyle & WS_MINIMIZE))
                owner = nullptr;
        }
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (owner) {
            GetWindowRect(owner, &over);
            GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
            area = monitor.rcWork;
        } else {
            HostApplication* application = CurrentHostApplication();
            HWND main = application ? application->MainWindow() : nullptr;
            GetMonitorInfoW(MonitorFromWindow(main ? main : window, MONITOR_DEFAULTTOPRIMARY), &monitor);
            over = area = monitor.rcWork;
        }
    }
    const PixelPoint p = CenteredPosition(rect.right - rect.left, rect.bottom - rect.top,
                                          {over.left, over.top, over.right, over.bottom},
                                          {area.left, area.top, area.right, area.bottom});
    SetWindowPos(window, nullptr, ClampToInt(p.x), ClampToInt(p.y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// move(left, top, right, bottom): each integer replaces its edge.
void Move(HWND window, const Value* args)
{
    const RECT r = RectInParent(window);
    const std::int64_t left = IntegerArg(args, 0).value_or(r.left);
    const std::int64_t top = IntegerArg(args, 1).value_or(r.top);
    const std::int64_t right = IntegerArg(args, 2).value_or(r.right);
    const std::int64_t bottom = IntegerArg(args, 3).value_or(r.bottom);
    MoveWindow(window, ClampToInt(left), ClampToInt(top), ClampToInt(right - left), ClampToInt(bottom - top), TRUE);
}

// Style bits: the low 32 bits of each argument, whatever its type.
void ModifyStyle(Context* ctx, HWND window, int index, const Value* args)
{
    const DWORD remove = static_cast<DWORD>(ToInt32(ctx, ArgCount(args) > 0 ? Arg(args, 0) : Value()));
    const DWORD add = static_cast<DWORD>(ToInt32(ctx, ArgCount(args) > 1 ? Arg(args, 1) : Value()));
    if (!IsWindow(window))  // a conversion may have run a script
        return;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, index));
    SetWindowLongW(window, index, static_cast<LONG>((style & ~remove) | add));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

Value Animate(HWND window, const Value* args)
{
    const auto time = IntegerArg(args, 0);
    const auto flags = IntegerArg(args, 1);
    if (!time || !flags)
        return Value::Boolean(false);
    using AnimateFn = BOOL(WINAPI*)(HWND, DWORD, DWORD);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto animate = user32 ? reinterpret_cast<AnimateFn>(
                                reinterpret_cast<void*>(GetProcAddress(user32, "AnimateWindow")))
                          : nullptr;
    if (!animate)
        return Value::Boolean(false);
    return Value::Boolean(animate(window, static_cast<DWORD>(*time), static_cast<DWORD>(*flags)));
}

DWORD DelayArg(const Value* args, std::int64_t i)
{
    const std::int64_t delay = IntegerArg(args, i).value_or(kDefaultFlyDelayMs);
    return static_cast<DWORD>(delay < 0 ? kDefaultFlyDelayMs : delay);
}

void Fly(HWND window, const Value* args)
{
    const FlyCorner corner = FlyCornerOf(IntegerArg(args, 0).value_or(0));
    const FlyDirection direction = FlyDirectionOf(IntegerArg(args, 1).value_or(0));
    const bool inward = ArgCount(args) > 2 ? ToBoolean(Arg(args, 2)) : true;
    FlyWindow(window, corner, direction, inward, DelayArg(args, 3));
}

// fly2(x1, y1, x2, y2, delay): nothing unless the four coordinates are integers.
void Fly2(HWND window, const Value* args)
{
    const auto x1 = IntegerArg(args, 0), y1 = IntegerArg(args, 1);
    const auto x2 = IntegerArg(args, 2), y2 = IntegerArg(args, 3);
    if (!x1 || !y1 || !x2 || !y2)
        return;
    MoveWindowBySteps(window, {*x1, *y1}, {*x2, *y2}, DelayArg(args, 4));
}

// An array of Window objects for the handles, in order.
Value WindowArray(Context* ctx, const std::vector<HWND>& windows)
{
    ValueRoot array(ctx, Value::Array(NewArray(ctx, static_cast<std::int64_t>(windows.size()))));
    std::int64_t i = 0;
    for (HWND window : windows)
        ArraySet(ctx, array.value.a, MakeWindowObject(ctx, window), i++);
    return array.value;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM found)
{
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

Value Children(Context* ctx, HWND window)
{
    std::vector<HWND> children;
    EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&children));
    return WindowArray(ctx, children);
}

std::optional<std::u16string> StringArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    return std::u16string(Arg(args, i).s->View());
}

Value Find(Context* ctx, const Value* args)
{
    const auto className = StringArg(args, 0);
    const auto windowName = StringArg(args, 1);
    HWND found = FindWindowW(className ? Wide(*className) : nullptr, windowName ? Wide(*windowName) : nullptr);
    return MakeWindowObject(ctx, found);
}

Value WindowsByName(Context* ctx, const Value* args)
{
    const std::u16string title = ArgCount(args) > 0 ? ToText(ctx, Arg(args, 0)) : std::u16string();
    std::vector<HWND> all;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
    if (title.empty())
        return WindowArray(ctx, all);
    std::vector<HWND> matching;
    for (HWND window : all) {
        const int length = GetWindowTextLengthW(window);
        if (length <= 0)
            continue;
        std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
        GetWindowTextW(window, text.data(), length + 1);
        if (lstrcmpiW(text.data(), Wide(title)) == 0)
            matching.push_back(window);
    }
    return WindowArray(ctx, matching);
}

Value Create(Context* ctx, const Value* args)
{
    const auto className = StringArg(args, 0);
    HostApplication* application = CurrentHostApplication();
    HWND main = application ? application->MainWindow() : nullptr;
    if (!className || !main)
        return Value::Null();
    HWND window = CreateWindowExW(0, Wide(*className), L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, main, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    return window ? MakeWindowObject(ctx, window) : Value::Null();
}

Value RunStatic(Context* ctx, Method method, const Value* args)
{
    switch (method) {
    case Method::kFind: return Find(ctx, args);
    case Method::kGetWindowsByName: return WindowsByName(ctx, args);
    case Method::kCreate: return Create(ctx, args);
    default: return StaticString(ctx, u"[object Window]");
    }
}

Value RunOnWindow(Context* ctx, Method method, HWND window, const Value* args)
{
    switch (method) {
    case Method::kShow: ShowWindow(window, SW_SHOW); break;
    case Method::kHide: ShowWindow(window, SW_HIDE); break;
    case Method::kClose: SendNotifyMessageW(window, WM_CLOSE, 0, 0); break;
    case Method::kBringToTop: SetForegroundWindow(window); break;
    case Method::kUpdate:
        return Value::Boolean(RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN));
    case Method::kCenter: Center(window); break;
    case Method::kMove: Move(window, args); break;
    case Method::kModifyStyle: ModifyStyle(ctx, window, GWL_STYLE, args); break;
    case Method::kModifyStyleEx: ModifyStyle(ctx, window, GWL_EXSTYLE, args); break;
    case Method::kAnimate: return Animate(window, args);
    case Method::kFly: Fly(window, args); break;
    case Method::kFly2: Fly2(window, args); break;
    case Method::kGetChildren: return Children(ctx, window);
    default: break;
    }
    return Value();
}

int WindowMethodOp(Context* ctx, NativeClass* cls, void* self, Atom name, Value* out, const Value* args)
{
    const int i = ClassData<WindowClassData>(cls).methods.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    const Method method = kMethods[i].method;
    switch (method) {
    case Method::kToString:
    case Method::kFind:
    case Method::kGetWindowsByName:
    case Method::kCreate: *out = RunStatic(ctx, method, args); return 1;
    default: break;
    }
    *out = Value();
    SubclassRecord* record = self ? static_cast<WindowObject*>(self)->record : nullptr;
    if (record && IsLiveRecord(record))
        *out = RunOnWindow(ctx, method, record->window, args);
    return 1;
}

// Window(h) and new Window(h): an object for an integer that is a window
// handle, else null.
Value ObjectForArgument(Context* ctx, const Value* args)
{
    if (ArgCount(args) < 1 || Arg(args, 0).tag != kInteger)
        return Value::Null();
    HWND window = HandleOf(Arg(args, 0).i);
    return window && IsWindow(window) ? MakeWindowObject(ctx, window) : Value::Null();
}

void WindowCall(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    *out = ObjectForArgument(ctx, args);
}

void WindowConstruct(Context* ctx, NativeClass*, const Value* args, Value* out)
{
    *out = ObjectForArgument(ctx, args);
}

void WindowFinalize(NativeClass*, void* data)
{
    if (!data)
        return;
    std::unique_ptr<WindowObject> object(static_cast<WindowObject*>(data));
    SubclassRecord* record = object->record;
    if (record->receiverData == object.get()) {
        record->receiver = Value();
        record->receiverData = nullptr;
    }
    ReleaseSubclassRecord(record);
}

// The handlers stay alive while a Window object of their window does, also
// when no global holds them any more. The receiver is not marked: it goes
// with its object (see WindowFinalize).
void WindowTrace(Context* ctx, NativeClass*, void* data)
{
    if (!data)
        return;
    for (const Value& handler : static_cast<WindowObject*>(data)->record->handlers)
        MarkValue(ctx, handler);
}

} // namespace

void RegisterWindow(Context* ctx)
{
    auto data = std::make_unique<WindowClassData>(ctx);
    NativeClass* cls = NewMethodClass(ctx, "Window", WindowMethodOp);
    AttachClassData(cls, std::move(data));
    cls->property = WindowProperty;
    cls->call = WindowCall;
    cls->construct = WindowConstruct;
    cls->finalize = WindowFinalize;
    cls->trace = WindowTrace;
    ctx->hostClasses.push_back(cls);
    for (const GlobalConstant& c : kAnimateFlags)
        ctx->globals[InternAtom(ctx, c.name)] = Value::Integer(c.value);
}

Value MakeWindowObject(Context* ctx, HWND window)
{
    NativeClass* cls = WindowClass(ctx);
    if (!cls)
        return Value::Null();
    auto object = std::make_unique<WindowObject>();
    SubclassRecord* record = AcquireSubclassRecord(ctx, window);
    object->record = record;
    WindowObject* data = object.get();
    Value v;
    try {
        v = DefineOwnedValue(ctx, cls, std::move(object));
    } catch (...) {
        ReleaseSubclassRecord(record);
        throw;
    }
    record->receiver = v;
    record->receiverData = data;
    return v;
}

bool WindowObjectHandle(const Value& value, HWND* window)
{
    if (value.tag != kNative || value.n->cls->method != WindowMethodOp || !value.n->data)
        return false;
    *window = static_cast<WindowObject*>(value.n->data)->record->window;
    return true;
}

bool SetContextMenuHandler(Context* ctx, HWND window, const Value& handler)
{
    if (!window || !IsWindow(window))
        return false;
    SubclassRecord* record = FindSubclassRecord(ctx, window);
    if (!record) {
        // The new object is the record's receiver; the handler lives as long
        // as some Window object of the window does.
        if (MakeWindowObject(ctx, window).tag != kNative)
            return false;
        record = FindSubclassRecord(ctx, window);
        if (!record)
            return false;
    }
    record->handlers[kContextMenu] = handler.tag == kFunction ? handler : Value();
    return true;
}

} // namespace zelph

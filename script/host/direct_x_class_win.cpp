// DirectX through the class value or any object of it
// (DirectX.setDisplayMode(800, 600, 32)). All share the class's one DirectDraw
// object: it is made by the first mode change and kept until restore() gives
// the main window its normal cooperative level back, or until the class goes
// (with its context, or when the script dropped every value of the class),
// which restores the mode and releases it exactly once. Wrong arguments give
// false; no error is raised.
#include "script/host/direct_x_win.h"

#include "framework/com_win.h"
#include "script/builtins/class_util.h"
#include "script/host/host_application_win.h"

#include <windows.h>

#include <ddraw.h>

#include <optional>

namespace zelph {
namespace {

enum class Op { kToString, kSetDisplayMode, kRestore, kCanSetDisplayMode };

struct DirectXMethod {
    const char* name;
    Op op;
};

const DirectXMethod kMethods[] = {
    {"toString", Op::kToString},
    {"setDisplayMode", Op::kSetDisplayMode},
    {"restore", Op::kRestore},
    {"canSetDisplayMode", Op::kCanSetDisplayMode},
};

// Largest width, height or depth passed on to the driver.
constexpr std::int64_t kMaxModeValue = 65535;

HWND MainWindow()
{
    HostApplication* app = CurrentHostApplication();
    return app ? app->MainWindow() : nullptr;
}

ComPtr<IDirectDraw> CreateDirectDraw()
{
    ComPtr<IDirectDraw> dd;
    if (FAILED(DirectDrawCreate(nullptr, dd.Put(), nullptr)))
        return {};
    return dd;
}

struct DirectXClass {
    explicit DirectXClass(Context* ctx) : members(ctx, kMethods) {}
    ~DirectXClass() { Release(); }
    DirectXClass(const DirectXClass&) = delete;
    DirectXClass& operator=(const DirectXClass&) = delete;

    // Gives the display back and lets the object go.
    void Release()
    {
        if (!directDraw)
            return;
        directDraw->SetCooperativeLevel(MainWindow(), DDSCL_NORMAL);
        directDraw->RestoreDisplayMode();
        directDraw.Reset();
        needCooperativeLevel = true;
    }

    MemberTable members;
    ComPtr<IDirectDraw> directDraw;
    bool needCooperativeLevel = true;
};

std::optional<DWORD> ModeArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kInteger)
        return std::nullopt;
    const std::int64_t v = Arg(args, i).i;
    if (v <= 0 || v > kMaxModeValue)
        return std::nullopt;
    return static_cast<DWORD>(v);
}

bool SetDisplayMode(DirectXClass& state, const Value* args)
{
    if (ArgCount(args) != 3)
        return false;
    const std::optional<DWORD> width = ModeArg(args, 0), height = ModeArg(args, 1), bits = ModeArg(args, 2);
    if (!width || !height || !bits)
        return false;
    if (!state.directDraw) {
        state.directDraw = CreateDirectDraw();
        if (!state.directDraw)
            return false;
    }
    if (state.needCooperativeLevel) {
        if (FAILED(state.directDraw->SetCooperativeLevel(MainWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
            return false;
        state.needCooperativeLevel = false;
    }
    return SUCCEEDED(state.directDraw->SetDisplayMode(*width, *height, *bits));
}

bool Restore(DirectXClass& state)
{
    if (!state.directDraw)
        return true;
    if (FAILED(state.directDraw->SetCooperativeLevel(MainWindow(), DDSCL_NORMAL)))
        return false;
    state.directDraw->RestoreDisplayMode();
    state.needCooperativeLevel = true;
    return true;
}

int DirectXMethodOp(Context* ctx, NativeClass* cls, void*, Atom name, Value* out, const Value* args)
{
    DirectXClass& state = ClassData<DirectXClass>(cls);
    const int i = state.members.Find(name);
    if (i == MemberTable::kNoMember)
        return 0;
    Value result;
    switch (kMethods[i].op) {
    case Op::kToString: result = StaticString(ctx, u"[object DirectX]"); break;
    case Op::kSetDisplayMode: result = Value::Boolean(SetDisplayMode(state, args)); break;
    case Op::kRestore: result = Value::Boolean(Restore(state)); break;
    case Op::kCanSetDisplayMode:
        result = Value::Boolean(state.directDraw || CreateDirectDraw());
        break;
    }
    *out = result;
    return 1;
}

int DirectXProperty(Context*, NativeClass*, void*, Atom, PropertyAccess, Value*)
{
    return 0;
}

} // namespace

void RegisterDirectX(Context* ctx)
{
    auto data = std::make_unique<DirectXClass>(ctx);
    NativeClass* cls = NewMethodClass(ctx, "DirectX", DirectXMethodOp);
    AttachClassData(cls, std::move(data));
    cls->property = DirectXProperty;
    cls->call = NewStatelessObject;
    cls->construct = ConstructStatelessObject;
}

} // namespace zelph

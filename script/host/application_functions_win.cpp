// The global application functions: the main window, the executable's name
// and folder, the movie list, the profile, the message queue, attachments and
// packaged modules. Without an application they answer as with no window, no
// movies, no profile and no attachments. Wrong argument types give the
// function's default; no error is raised.
#include "script/host/application_win.h"

#include "script/builtins/class_util.h"
#include "script/host/application_paths.h"
#include "script/host/application_state_win.h"
#include "script/host/host_application_win.h"
#include "script/host/window_object_win.h"
#include "script/vm/array.h"
#include "script/vm/conversions.h"

#include <windows.h>

#include <optional>
#include <string>

namespace zelph {
namespace {

// The message the application framework posts to itself to run its idle work.
constexpr UINT kIdleKickMessage = 0x036A;

std::optional<std::string> TextArg(const Value* args, std::int64_t i)
{
    if (ArgCount(args) <= i || Arg(args, i).tag != kString)
        return std::nullopt;
    return StringToAnsi(Arg(args, i).s);
}

// getMainWnd(): the Window object of the main window, kept in a global and
// made again only when the global holds no Window object of that window.
void GetMainWnd(Context* ctx, NativeClass*, void*, Value* out, const Value*)
{
    HostApplication* app = CurrentHostApplication();
    HWND main = app ? app->MainWindow() : nullptr;
    if (!main) {
        *out = Value::Null();
        return;
    }
    const Atom cache = InternAtom(ctx, "$_VEXPAK_MAIN_WINDOW_");
    HWND cached = nullptr;
    if (WindowObjectHandle(ctx->globals[cache], &cached) && cached == main) {
        *out = ctx->globals[cache];
        return;
    }
    Value window = MakeWindowObject(ctx, main);
    if (window.tag != kNative) {
        *out = Value::Null();
        return;
    }
    ctx->globals[cache] = window;
    *out = window;
}

void GetAppDir(Context* ctx, NativeClass*, void*, Value* out, const Value*)
{
    *out = StringFromAnsi(ctx, FolderOfPath(ExecutablePath()).value_or(std::string()));
}

void GetExeName(Context* ctx, NativeClass*, void*, Value* out, const Value*)
{
    *out = StringFromAnsi(ctx, ExecutablePath());
}

void GetMovies(Context* ctx, NativeClass*, void*, Value* out, const Value*)
{
    HostApplication* app = CurrentHostApplication();
    std::vector<std::string> movies = app ? app->MoviePaths() : std::vector<std::string>();
    ArrayRecord* array = NewArray(ctx, static_cast<std::int64_t>(movies.size()));
    *out = Value::Array(array);  // allocation never collects: no root needed
    for (std::size_t i = 0; i < movies.size(); ++i)
        ArraySet(ctx, array, StringFromAnsi(ctx, movies[i]), static_cast<std::int64_t>(i));
}

void ReadProfile(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    *out = Value();
    HostApplication* app = CurrentHostApplication();
    std::optional<std::string> section = TextArg(args, 0);
    std::optional<std::string> entry = TextArg(args, 1);
    if (!app || !section || !entry)
        return;
    std::optional<std::string> text = app->ReadProfile(*section, *entry);
    if (text && !text->empty())
        *out = StringFromAnsi(ctx, *text);
}

void WriteProfile(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    *out = Value();
    std::optional<std::string> section = TextArg(args, 0);
    std::optional<std::string> entry = TextArg(args, 1);
    if (ArgCount(args) < 3 || !section || !entry)
        return;
    // ToString may run a script's toString (and a collection): args stays
    // on the VM stack meanwhile.
    const Value text = ToString(ctx, Arg(args, 2));
    const std::string value = StringToAnsi(text.s);
    if (HostApplication* app = CurrentHostApplication())
        app->WriteProfile(*section, *entry, value);
}

// processMsg(): dispatches what is waiting; false when the quit message came
// (it is left for the application's loop).
void ProcessMsg(Context*, NativeClass*, void*, Value* out, const Value*)
{
    HostApplication* app = CurrentHostApplication();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit goes back into the queue with its code: the
            // application's own loop ends once the script has returned, and
            // its exit steps run there, once, never under a running script.
            PostQuitMessage(static_cast<int>(message.wParam));
            *out = Value::Boolean(false);
            return;
        }
        if (message.message == kIdleKickMessage)
            continue;
        if (app && app->PreTranslateMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    *out = Value::Boolean(true);
}

void GetAdditionalFile(Context* ctx, NativeClass*, void*, Value* out, const Value* args)
{
    *out = Value::Null();
    HostApplication* app = CurrentHostApplication();
    std::optional<std::string> name = TextArg(args, 0);
    if (!app || !name)
        return;
    if (std::optional<std::string> path = app->ExtractAttachment(*name))
        *out = StringFromAnsi(ctx, *path);
}

void Invoke(Context*, NativeClass*, void*, Value* out, const Value* args)
{
    *out = Value();
    HostApplication* app = CurrentHostApplication();
    if (std::optional<std::string> name = TextArg(args, 0); app && name)
        app->RunPackagedModule(*name);
}

struct FunctionEntry {
    const char* name;
    NativeCall call;
};

const FunctionEntry kFunctions[] = {
    {"getMainWnd", GetMainWnd},
    {"getAppDir", GetAppDir},
    {"getExeName", GetExeName},
    {"getMovies", GetMovies},
    {"readProfile", ReadProfile},
    {"writeProfile", WriteProfile},
    {"processMsg", ProcessMsg},
    {"getAdditionalFile", GetAdditionalFile},
    {"invoke", Invoke},
};

} // namespace

void RegisterApplicationFunctions(Context* ctx)
{
    for (const FunctionEntry& f : kFunctions)
        DefineGlobalFunction(ctx, f.name, f.call);
}

} // namespace zelph
